// Logins, the role and what a session may touch before and after enabling it.
#include "server_fixture.h"

#include "plantdb/password_hash.h"

#include <gtest/gtest.h>

using namespace plantdbtest;

namespace {

struct LoginCase {
    const char *label;
    QString user;
    QString password;
    QString rolePassword;
    int oraCode;  // 0: opens
};

}  // namespace

TEST(ServerLogin, WrongLoginsAndRolePasswordsFailWithTheDatabasesErrorAndLeaveNothingOpen)
{
    const QString path = PlantFile::shared().path();
    const LoginCase cases[] = {
        {"right, user in lower case", "ana", Logins::anaPassword, Logins::rolePassword, 0},
        {"wrong password", "ANA", "ana=secret!2", Logins::rolePassword, 1017},
        {"password cut at '='", "ANA", "ana", Logins::rolePassword, 1017},
        {"another user's password", "BRUNO", Logins::anaPassword, Logins::rolePassword, 1017},
        {"wrong user", "CARLOS", Logins::anaPassword, Logins::rolePassword, 1017},
        {"empty user", "", "", Logins::rolePassword, 1017},
        {"wrong role password", "ana", Logins::anaPassword, "ROLEPW29CHARSABCDEFGHIJKLMN13", 1979},
        {"role password in lower case", "ana", Logins::anaPassword, Logins::rolePassword.toLower(), 1979},
    };
    // The role's password given with the login changes no outcome.
    for (const bool roleAhead : {false, true})
        for (const LoginCase &c : cases) {
            SCOPED_TRACE(c.label);
            SCOPED_TRACE(roleAhead ? "role's password with the login" : "role's password after it");
            db::Connection conn;
            conn.params() = params(path, c.user, c.password);
            if (roleAhead)
                conn.setBeforeConnect([&c](db::ConnectionParams &p) {
                    p.set(db::ConnectionParams::RolePassword, c.rolePassword);
                });
            const QString rolePassword = c.rolePassword;
            conn.setAfterConnect([rolePassword](db::Connection &cn) { prepareSession(cn, rolePassword); });
            db::Query q(conn);
            q.setSql("SELECT USER FROM DUAL");
            if (c.oraCode == 0) {
                q.open();
                EXPECT_EQ(q.fieldByName("USER").asString(), "ANA");
                continue;
            }
            try {
                q.open();
                ADD_FAILURE() << "opened";
            } catch (const db::DbError &e) {
                EXPECT_EQ(e.oraCode(), c.oraCode) << e.message().toStdString();
                if (c.oraCode == 1017)
                    EXPECT_EQ(e.message(), "ORA-01017: invalid username/password; logon denied");
                else
                    EXPECT_EQ(e.message(), "ORA-01979: missing or invalid password for role 'QUELM_USER'");
                EXPECT_FALSE(e.message().contains(c.rolePassword));
            }
            EXPECT_FALSE(conn.isOpen());
            EXPECT_FALSE(q.isOpen());
        }
}

TEST(ServerLogin, UntilTheRoleIsEnabledNoTableIsReadAndNoStagingRowWritten)
{
    db::Connection conn;
    conn.params() = params(PlantFile::shared().path(), "ana", Logins::anaPassword);
    // The role's right password given with the login enables nothing.
    conn.setBeforeConnect(
        [](db::ConnectionParams &p) { p.set(db::ConnectionParams::RolePassword, Logins::rolePassword); });
    db::Query q(conn);
    const char *refused[] = {
        "SELECT RAZAO_SOCIAL FROM QUELM_FIS.EMPRESA",
        "SELECT CODIGO_EMPRESA FROM QUELM.EMPRESAS_PERMITIDAS",
    };
    for (const char *sql : refused) {
        SCOPED_TRACE(sql);
        q.setSql(sql);
        try {
            q.open();
            ADD_FAILURE() << "read before the role";
        } catch (const db::DbError &e) {
            EXPECT_EQ(e.oraCode(), 1031);
            EXPECT_TRUE(e.message().contains("QUELM_USER")) << e.message().toStdString();
        }
    }
    q.setSql("INSERT INTO QUELM.CLAUSULA_IN ( CHAVE , CARACTER ) VALUES ( :CHAVE , :DADOS )");
    q.params().setInt32("CHAVE", 3).setText("DADOS", "MI");
    EXPECT_THROW(q.execSQL(), db::DbError);

    // The session routines and DUAL need no role.
    q.setSql("select QUELM.PKG_QUELM.Get_Empresa EMPRESA from dual");
    q.open();
    EXPECT_TRUE(q.fieldByName("EMPRESA").isNull());

    q.setSql("SET ROLE DBA IDENTIFIED BY " + Logins::rolePassword);
    try {
        q.execSQL();
        ADD_FAILURE() << "enabled a role that does not exist";
    } catch (const db::DbError &e) {
        EXPECT_EQ(e.message(), "ORA-01919: role 'DBA' does not exist");
    }
    q.setSql("SET ROLE QUELM_USER IDENTIFIED BY " + Logins::rolePassword);
    q.execSQL();
    q.setSql("SELECT RAZAO_SOCIAL FROM QUELM_FIS.EMPRESA WHERE CODIGO_EMPRESA = :E");
    q.params().clear();
    q.params().setInt32("E", 3);
    q.open();
    EXPECT_EQ(q.fieldByName("RAZAO_SOCIAL").asString(), QStringLiteral("Frigorífico Três"));
}

TEST(ServerLogin, APairVerifiedOnceIsKnownAgainAndNoOtherPairIs)
{
    const QString first = plantdb::hashPassword(QStringLiteral("primeira-senha"));
    const QString second = plantdb::hashPassword(QStringLiteral("segunda-senha"));
    struct Case {
        const char *label;
        QString hash;
        QString password;
        bool matches;
        bool paysArgon2;  // whether the check costs a full hash or is known again
    };
    // In this order: the process knows the first pair from its second check on.
    const Case cases[] = {
        {"first pair, hashed", first, QStringLiteral("primeira-senha"), true, true},
        {"first pair, known again", first, QStringLiteral("primeira-senha"), true, false},
        {"known password, other hash", second, QStringLiteral("primeira-senha"), false, true},
        {"known hash, other password", first, QStringLiteral("segunda-senha"), false, true},
        {"known hash, password cut short", first, QStringLiteral("primeira-senh"), false, true},
        {"second pair", second, QStringLiteral("segunda-senha"), true, true},
        {"first pair after the second", first, QStringLiteral("primeira-senha"), true, false},
        {"second pair, known again", second, QStringLiteral("segunda-senha"), true, false},
        {"hash with a zero byte inside", first + QChar(0) + QStringLiteral("x"),
            QStringLiteral("primeira-senha"), false, false},
    };
    for (const Case &c : cases) {
        const std::uint64_t before = plantdb::fullVerificationCount();
        EXPECT_EQ(plantdb::verifyPassword(c.hash, c.password), c.matches) << c.label;
        EXPECT_EQ(plantdb::fullVerificationCount() - before, c.paysArgon2 ? 1U : 0U) << c.label;
    }
}
