#include "session/Failure.h"

namespace session {

Failure classifyFailure(const std::exception_ptr &error) noexcept
{
    try {
        try {
            std::rethrow_exception(error);
        } catch (const errors::Error &e) {
            // Input, database and output failures each say their kind.
            return {e.kind(), e.message()};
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
