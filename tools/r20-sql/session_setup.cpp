/*
 * Installs an after-connect hook that prepares each new session. The hook enables a role with a
 * password fetched at that moment, runs the national-language set-up, and makes the default
 * company current, read from the connection's settings as a number.
 */
#include "session_setup.h"

#include "db/query.h"

#include <QLocale>

namespace r20sql {

double companyFromText(const QString &text)
{
    const QString t = text.trimmed();
    bool ok = false;
    // The system locale's number format is tried before the C locale's. Text that neither accepts
    // becomes 0.
    double v = QLocale::system().toDouble(t, &ok);
    if (!ok)
        v = QLocale::c().toDouble(t, &ok);
    return ok ? v : 0.0;
}

void installSessionSetup(db::Connection &connection, std::function<QString()> rolePassword)
{
    connection.setAfterConnect([rolePassword = std::move(rolePassword)](db::Connection &c) {
        db::Query q(c);
        q.setSql(QStringLiteral("SET ROLE QUELM_USER IDENTIFIED BY ") + rolePassword());
        q.execSQL();
        q.setSql(QStringLiteral("BEGIN QUELM.SET_NLS_PARAMETERS; END;"));
        q.execSQL();
        q.setSql(QStringLiteral("BEGIN QUELM.PKG_QUELM.SET_EMPRESA(:empresa); END;"));
        q.params().setFloat(QStringLiteral("empresa"), companyFromText(c.params().value(QStringLiteral("DEFAULT COMPANY"))));
        q.execSQL();
    });
}

}  // namespace r20sql
