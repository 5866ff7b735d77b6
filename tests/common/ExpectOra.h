// Checks of the database's errors, shared by the tests of the data-access
// layer, the session, the plug-in and the tools. An ORA error reads
// "ORA-01017: invalid username/password; logon denied": its code written with
// five digits, then the text.
#pragma once

#include "db/db_error.h"

#include <QString>
#include <gtest/gtest.h>

namespace r20test {

inline QString oraPrefix(int code)
{
    return QStringLiteral("ORA-%1").arg(code, 5, 10, QLatin1Char('0'));
}

// A message (an export's R20_UltimoErro, a tool's stderr) that reports ORA
// error code and contains text.
inline ::testing::AssertionResult isOra(int code, const QString &text, const QString &message)
{
    if (!message.contains(oraPrefix(code)) || !message.contains(text)) {
        return ::testing::AssertionFailure()
            << "expected " << oraPrefix(code).toStdString() << " with \"" << text.toStdString()
            << "\", got \"" << message.toStdString() << "\"";
    }
    return ::testing::AssertionSuccess();
}

// action throws db::DbError with ORA code and a message containing text.
template <class Action>::testing::AssertionResult throwsOra(int code, const QString &text, Action &&action)
{
    try {
        action();
    } catch (const db::DbError &e) {
        if (e.oraCode() != code) {
            return ::testing::AssertionFailure()
                << "ORA code " << e.oraCode() << " instead of " << code << ": " << e.message().toStdString();
        }
        return isOra(code, text, e.message());
    }
    return ::testing::AssertionFailure() << "no database error";
}

}  // namespace r20test

// EXPECT_TRUE with the caller's line: expectOra(1017, "logon denied", [&] { connection.open(); });
#define expectOra(code, text, ...) EXPECT_TRUE(::r20test::throwsOra((code), (text), __VA_ARGS__))
