// What was thrown becomes one of four kinds, each with the user's message.
#include "session/Failure.h"
#include "session/InputError.h"

#include "db/db_error.h"
#include "report/outputfile.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

namespace {

// One table row: the name that becomes the test's suffix, the code that throws, and the kind and
// message expected.
struct FailureCase {
    const char *name;
    std::function<void()> thrower;
    session::FailureKind kind;
    QString message;
};

class Failures : public ::testing::TestWithParam<FailureCase> {};

// Everything thrown is caught into an exception_ptr, so classifyFailure sees the object exactly as
// thrown.
TEST_P(Failures, AreToldByKindWithTheirMessage)
{
    const FailureCase &c = GetParam();
    std::exception_ptr thrown;
    try {
        c.thrower();
    } catch (...) {
        thrown = std::current_exception();
    }
    // A thrower that returned would leave the pointer empty; the case then stops here.
    ASSERT_TRUE(thrown);
    const session::Failure failure = session::classifyFailure(thrown);
    EXPECT_EQ(failure.kind, c.kind);
    EXPECT_EQ(failure.message, c.message);
}

// Input, database and output errors keep their message unchanged. runtime_error and logic_error
// become Internal, with "Erro interno da biblioteca: " before what(). Anything else, such as the
// int 42, gets the fixed message ending in a period.
const FailureCase kFailureCases[] = {
    {"Input", [] { throw session::InputError(QStringLiteral("'12a' is not a valid integer value")); },
        session::FailureKind::Input, QStringLiteral("'12a' is not a valid integer value")},
    {"Database",
        [] { throw db::DbError(QStringLiteral("ORA-01017: invalid username/password; logon denied"), 1017); },
        session::FailureKind::Database, QStringLiteral("ORA-01017: invalid username/password; logon denied")},
    {"Output",
        [] { throw report::OutputError(QStringLiteral("Não foi possível gravar o arquivo PDF x.pdf")); },
        session::FailureKind::Output, QStringLiteral("Não foi possível gravar o arquivo PDF x.pdf")},
    // A plain runtime error is a fault of ours, never an output or database failure.
    {"RuntimeErrorIsInternal", [] { throw std::runtime_error("índice fora do intervalo"); },
        session::FailureKind::Internal,
        QStringLiteral("Erro interno da biblioteca: índice fora do intervalo")},
    {"LogicErrorIsInternal", [] { throw std::logic_error("o relatório já está sendo gerado"); },
        session::FailureKind::Internal,
        QStringLiteral("Erro interno da biblioteca: o relatório já está sendo gerado")},
    {"AnythingElseIsInternal", [] { throw 42; }, session::FailureKind::Internal,
        QStringLiteral("Erro interno da biblioteca.")},
};

// The generator names each case by its name field, so names must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Kinds, Failures, ::testing::ValuesIn(kFailureCases),
    [](const auto &info) { return std::string(info.param.name); });

}  // namespace
