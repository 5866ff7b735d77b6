// The session set-up of TGlobal_Library: first on a recording driver that
// shows exactly what runs in which order, then on the plant database.
#include "session/U_Global_Library.h"
#include "session/InputError.h"
#include "session/RotinasBanco.h"

#include "ExpectOra.h"
#include "PlantaTeste.h"

#include "db/db.h"
#include "plantdb/embedded_driver.h"

#include <QLocale>
#include <gtest/gtest.h>
#include <cmath>
#include <memory>
#include <vector>

namespace {

// One call as the driver received it: the statement text and its bound parameters.
struct Execucao {
    QString texto;
    db::Params params;
};

// Records every statement; fails the one containing falharEm, with a message
// that quotes the statement (as a careless driver might).
struct Gravador {
    // Every statement from both openCursor and execute, in call order.
    std::vector<Execucao> execucoes;
    // Counts connect calls, one per session opened.
    int sessoes = 0;
    db::ConnectionParams conexao;  // what the last connect was given
    // Empty means no statement fails.
    QString falharEm;
};

// Records each statement before the session runs it, so a failing statement is still listed.
// Cursors have one Int32 column X and yield no row, so every query sees an empty result.
class SessaoGravada : public db::DriverSession {
public:
    explicit SessaoGravada(Gravador &g) : g_(g) {}
    std::unique_ptr<db::DriverCursor> openCursor(const QString &statement, const db::Params &params) override
    {
        registra(statement, params);
        struct Vazio : db::DriverCursor {
            QList<db::FieldDef> fields() const override
            {
                return {db::FieldDef{QStringLiteral("X"), db::FieldType::Int32, {}}};
            }
            bool fetch(QList<QVariant> &) override { return false; }
        };
        return std::make_unique<Vazio>();
    }
    qint64 execute(const QString &statement, const db::Params &params) override
    {
        registra(statement, params);
        return 0;
    }
    QString nativeSql(const QString &statement) override { return statement; }

private:
    void registra(const QString &statement, const db::Params &params)
    {
        g_.execucoes.push_back({statement, params});
        // The message embeds the statement, so a failing SET ROLE carries the role password;
        // RejectedRoleLeavesTheConnectionClosedAndTheSecretOutOfTheMessage checks that it never
        // reaches the caller.
        if (!g_.falharEm.isEmpty() && statement.contains(g_.falharEm))
            throw db::DbError(
                QStringLiteral("ORA-01979: missing or invalid password for role: ") + statement, 1979);
    }
    Gravador &g_;
};

class DriverGravador : public db::Driver {
public:
    explicit DriverGravador(Gravador &g) : g_(g) {}
    // The id "Ora" matches what a new TGlobal_Library asks for, as
    // CreatedClosedWithDriverOraAndNoLogin shows.
    QString driverId() const override { return QStringLiteral("Ora"); }
    // Claims only connections whose database is "gravador", so tests that use the embedded driver
    // are left alone.
    bool accepts(const db::ConnectionParams &p) const override
    {
        return p.value(db::ConnectionParams::Database) == QStringLiteral("gravador");
    }
    std::unique_ptr<db::DriverSession> connect(const db::ConnectionParams &params) override
    {
        ++g_.sessoes;
        // The full parameters given to connect are kept, so tests can see what reached the driver
        // and nothing else.
        g_.conexao = params;
        return std::make_unique<SessaoGravada>(g_);
    }

private:
    Gravador &g_;
};

// 29 characters made only of capital letters and digits, so SET ROLE carries it unquoted.
const QString kSenhaPapel = QStringLiteral("PAPEL29CARACTERESABCDEFGH1234");

class SetUpGravado : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Registered once per suite with a reference to the static gravador_, which each SetUp
        // resets in place.
        db::DriverRegistry::instance().add(
            QStringLiteral("gravador"), std::make_shared<DriverGravador>(gravador_));
    }
    void SetUp() override
    {
        // The driver holds a reference to this same object, so reassigning it gives each test a
        // fresh record.
        gravador_ = Gravador{};
        qunsetenv("R20_CONFIG");
        // R20_CONFIG is unset, so this variable is the password's only source.
        qputenv("R20_ROLE_PASSWORD", kSenhaPapel.toUtf8());
        modulo_.DBXConnection.params().set(db::ConnectionParams::Database, QStringLiteral("gravador"));
    }
    QStringList textos() const
    {
        QStringList t;
        for (const auto &e : gravador_.execucoes)
            t << e.texto;
        return t;
    }
    static inline Gravador gravador_;  // outlives the registry's use of the driver
    TGlobal_Library modulo_;
};

TEST_F(SetUpGravado, CreatedClosedWithDriverOraAndNoLogin)
{
    TGlobal_Library novo;
    EXPECT_FALSE(novo.DBXConnection.isOpen());
    EXPECT_EQ(novo.DBXConnection.params().value(QStringLiteral("driverid")), QStringLiteral("Ora"));
    // A new module's connection holds only the driver id, with no database, user or password.
    EXPECT_EQ(novo.DBXConnection.params().count(), 1);
    EXPECT_EQ(novo.objectName(), QStringLiteral("Global_Library"));
}

TEST_F(SetUpGravado, QueryOnClosedConnectionOpensItAndRunsTheThreeStatementsFirst)
{
    modulo_.DBXConnection.params().set(QStringLiteral("DEFAULT COMPANY"), QStringLiteral("12"));
    // EmpresaAtual gives 0 here because the recording cursor returns no row.
    EXPECT_EQ(EmpresaAtual(modulo_.DBXConnection), 0);  // the recording driver returns no row
    EXPECT_TRUE(modulo_.DBXConnection.isOpen());
    EXPECT_EQ(gravador_.sessoes, 1);
    EXPECT_EQ(textos(),
        (QStringList{
            QStringLiteral("SET ROLE QUELM_USER IDENTIFIED BY ") + kSenhaPapel,
            QStringLiteral("BEGIN QUELM.SET_NLS_PARAMETERS; END;"),
            QStringLiteral("BEGIN QUELM.PKG_QUELM.SET_EMPRESA(:empresa); END;"),
            QStringLiteral("select QUELM.PKG_QUELM.Get_Empresa EMPRESA from dual"),
        }));
    // DEFAULT COMPANY "12" is bound as the Float64 12.0, not as text or an integer.
    const db::TaggedValue empresa = gravador_.execucoes[2].params.value(QStringLiteral("empresa"));
    EXPECT_EQ(empresa.kind(), db::TaggedValue::Kind::Float64);
    EXPECT_EQ(empresa.toDouble(), 12.0);
    EXPECT_TRUE(gravador_.execucoes[0].params.isEmpty());
    EXPECT_TRUE(gravador_.execucoes[1].params.isEmpty());
    // The role's password went with the login to the driver, and only there:
    // the connection's own parameters, which other sessions copy, lack it.
    EXPECT_EQ(gravador_.conexao.value(db::ConnectionParams::RolePassword), kSenhaPapel);
    EXPECT_FALSE(modulo_.DBXConnection.params().contains(db::ConnectionParams::RolePassword));
}

TEST_F(SetUpGravado, DefaultCompanyTextGivesTheCompanyOfEverySession)
{
    struct Caso {
        const char *texto;
        bool presente;
        double empresa;
    };
    const Caso casos[]
        = {{"12", true, 12}, {"", true, 0}, {"abc", true, 0}, {nullptr, false, 0}, {"7", true, 7}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.texto ? c.texto : "(ausente)");
        // The connection is closed and the record cleared, so each case counts only the three
        // set-up statements of its own open.
        modulo_.DBXConnection.close();
        gravador_.execucoes.clear();
        if (c.presente)
            modulo_.DBXConnection.params().set(QStringLiteral("DEFAULT COMPANY"), QString::fromUtf8(c.texto));
        else
            modulo_.DBXConnection.params().remove(QStringLiteral("DEFAULT COMPANY"));
        modulo_.DBXConnection.open();
        ASSERT_EQ(gravador_.execucoes.size(), 3u);
        EXPECT_EQ(gravador_.execucoes[2].params.value(QStringLiteral("EMPRESA")).toDouble(), c.empresa);
    }
}

TEST_F(SetUpGravado, DecimalCompanyUsesTheRegionalSeparator)
{
    const QLocale antes;
    // Under pt_BR the comma is the decimal separator, so "2,5" reads as 2.5.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    modulo_.DBXConnection.params().set(QStringLiteral("DEFAULT COMPANY"), QStringLiteral("2,5"));
    EXPECT_EQ(modulo_.DefaultCompany(), 2.5);
    // EXPECT_EQ does not abort, so the default locale is restored even when the check fails.
    QLocale::setDefault(antes);
}

TEST_F(SetUpGravado, RejectedRoleLeavesTheConnectionClosedAndTheSecretOutOfTheMessage)
{
    gravador_.falharEm = QStringLiteral("SET ROLE");
    try {
        modulo_.DBXConnection.open();
        ADD_FAILURE() << "opened";
    } catch (const db::DbError &e) {
        // The database's code survives, and the text still starts with ORA-01979, but the password
        // is removed from both message() and what().
        EXPECT_EQ(e.oraCode(), 1979);
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("ORA-01979")));
        EXPECT_FALSE(e.message().contains(kSenhaPapel));
        EXPECT_FALSE(QString::fromUtf8(e.what()).contains(kSenhaPapel));
    }
    EXPECT_FALSE(modulo_.DBXConnection.isOpen());
    // Only SET ROLE ran; the NLS and company statements never started.
    EXPECT_EQ(textos().size(), 1);  // nothing after the failed statement
}

TEST_F(SetUpGravado, SetEmpresaRefusesWhatIsNoCompanyBeforeRunningAnything)
{
    modulo_.DBXConnection.open();
    gravador_.execucoes.clear();
    // NaN, infinity and 4294967296 (2^32) are each refused with InputError before any statement is
    // sent.
    for (double empresa : {std::nan(""), HUGE_VAL, 4294967296.0}) {
        SCOPED_TRACE(empresa);
        EXPECT_THROW(modulo_.SetEmpresa(empresa), session::InputError);
    }
    EXPECT_TRUE(gravador_.execucoes.empty());
    // A negative company passes the check and is bound as it is.
    modulo_.SetEmpresa(-5);
    ASSERT_EQ(gravador_.execucoes.size(), 1u);
    EXPECT_EQ(gravador_.execucoes[0].params.value(QStringLiteral("empresa")).toDouble(), -5.0);
}

TEST_F(SetUpGravado, MissingRolePasswordFailsAtTheFirstConnection)
{
    qputenv("R20_ROLE_PASSWORD", QByteArray());  // set empty: no password, none kept
    // With R20_CONFIG unset, an empty password variable and a default folder that does not exist,
    // no source is left.
    qputenv("XDG_CONFIG_HOME", "/nonexistent-r20-test");
    EXPECT_ANY_THROW(modulo_.DBXConnection.open());
    EXPECT_FALSE(modulo_.DBXConnection.isOpen());
    EXPECT_TRUE(gravador_.execucoes.empty());
    qunsetenv("XDG_CONFIG_HOME");
}

// SetEmpresa on a closed connection first opens it, which runs the three set-up statements, then
// runs its own as the fourth. DEFAULT COMPANY stays "1".
TEST_F(SetUpGravado, SetEmpresaBindsAFloatAndKeepsTheDefault)
{
    modulo_.DBXConnection.params().set(QStringLiteral("DEFAULT COMPANY"), QStringLiteral("1"));
    modulo_.SetEmpresa(5);
    ASSERT_EQ(gravador_.execucoes.size(), 4u);
    EXPECT_EQ(
        gravador_.execucoes[3].texto, QStringLiteral("BEGIN QUELM.PKG_QUELM.SET_EMPRESA(:empresa); END;"));
    EXPECT_EQ(gravador_.execucoes[3].params.value(QStringLiteral("empresa")).kind(),
        db::TaggedValue::Kind::Float64);
    EXPECT_EQ(gravador_.execucoes[3].params.value(QStringLiteral("empresa")).toDouble(), 5.0);
    EXPECT_EQ(modulo_.DBXConnection.params().value(QStringLiteral("DEFAULT COMPANY")), QStringLiteral("1"));
}

// The same module on the plant database.
class SetUpPlanta : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Called in every SetUp; the embedded driver then serves connections whose database is the
        // plant file.
        plantdb::registerEmbeddedDriver();
        PlantaTeste::compartilhada().usaConfiguracao();
        conecta(modulo_);
    }
    static void conecta(TGlobal_Library &m, const QString &empresa = QStringLiteral("1"))
    {
        const PlantaTeste &p = PlantaTeste::compartilhada();
        auto &params = m.DBXConnection.params();
        params.set(db::ConnectionParams::Database, p.banco());
        params.set(db::ConnectionParams::UserName, p.usuario());
        params.set(db::ConnectionParams::Password, p.senha());
        params.set(QStringLiteral("DEFAULT COMPANY"), empresa);
    }
    TGlobal_Library modulo_;
};

// SetEmpresa changes only the current session; after close, the next query opens a new session
// that starts again at the default company 1.
TEST_F(SetUpPlanta, EverySessionStartsWithTheDefaultCompany)
{
    EXPECT_EQ(EmpresaAtual(modulo_.DBXConnection), 1);
    modulo_.SetEmpresa(5);
    EXPECT_EQ(EmpresaAtual(modulo_.DBXConnection), 5);
    modulo_.DBXConnection.close();
    EXPECT_EQ(EmpresaAtual(modulo_.DBXConnection), 1);
}

TEST_F(SetUpPlanta, WrongRolePasswordFailsWithTheDatabasesErrorAndStaysClosed)
{
    // Without a config file, the wrong password in the environment is the one used.
    qunsetenv("R20_CONFIG");
    const QString errada = QStringLiteral("ERRADA29CARACTERESABCDEFG1234");
    qputenv("R20_ROLE_PASSWORD", errada.toUtf8());
    expectOra(1979, QStringLiteral("QUELM_USER"), [&] { modulo_.DBXConnection.open(); });
    // Both paths that open a session are checked, and each must leave the connection closed with
    // neither password in the message.
    for (int tentativa = 0; tentativa < 2; ++tentativa) {  // the open, then a query's own open
        try {
            if (tentativa == 0)
                modulo_.DBXConnection.open();
            else
                EmpresaAtual(modulo_.DBXConnection);
            ADD_FAILURE() << "connected";
        } catch (const db::DbError &e) {
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("ORA-"))) << e.message().toStdString();
            EXPECT_FALSE(e.message().contains(errada));
            EXPECT_FALSE(e.message().contains(PlantaTeste::compartilhada().senhaPapel()));
        }
        EXPECT_FALSE(modulo_.DBXConnection.isOpen());
    }
    // Restoring the configuration is enough for the next query to open a working session with
    // company 1.
    PlantaTeste::compartilhada().usaConfiguracao();
    EXPECT_EQ(EmpresaAtual(modulo_.DBXConnection), 1);
}

TEST_F(SetUpPlanta, NationalLanguageSettingsReadDayMonthYear)
{
    db::Query q(modulo_.DBXConnection);
    // TO_DATE is given no format, so the session's NLS settings decide how '31/01/2026' is read,
    // here as 31 January 2026.
    q.setSql(QStringLiteral("SELECT TO_DATE('31/01/2026') D FROM DUAL"));
    q.open();
    EXPECT_EQ(q.fieldByName(QStringLiteral("D")).asDateTime().date(), QDate(2026, 1, 31));
}

}  // namespace
