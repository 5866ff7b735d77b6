#include "session/Failure.h"

#include "session/InputError.h"

#include "db/db_error.h"
#include "report/outputfile.h"

namespace session {

Failure classifyFailure(const std::exception_ptr &error) noexcept
{
    try {
        try {
            std::rethrow_exception(error);
        } catch (const InputError &e) {
            return {FailureKind::Input, e.message()};
        } catch (const db::DbError &e) {
            return {FailureKind::Database, e.message()};
        } catch (const report::OutputError &e) {
            return {FailureKind::Output, e.message()};
        } catch (const std::exception &e) {
            return {FailureKind::Internal,
                QStringLiteral("Erro interno da biblioteca: %1").arg(QString::fromUtf8(e.what()))};
        } catch (...) {
            return {FailureKind::Internal, QStringLiteral("Erro interno da biblioteca.")};
        }
    } catch (...) {
        // Building the message itself failed (no memory).
        return {};
    }
}

}  // namespace session
