/*
 * Gives the Oracle-SQL tests two interchangeable targets and a way to compare their answers.
 * SqliteTarget passes every call to a FixtureDb. PostgresqlTarget binds parameters through tagged,
 * runs the Oracle text over ODBC as the operador login, and flattens each row into text. Both
 * PostgreSQL paths share one process-wide Cluster, which is built on first use: it starts the
 * server and, as owner, installs orafce, the login, the fixture's schemas and tables and a few
 * routines. Each new PostgresqlTarget truncates every fixture table, so rows written through an
 * earlier target do not carry over. A gtest environment stops the cluster at teardown.
 */
#include "target_db.h"

#include "fixture_tables.h"
#include "postgres_server.h"

#include "db/db.h"
#include "db_odbc/odbc_driver.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QRegularExpression>

#include <charconv>
#include <cmath>
#include <optional>

namespace oracle_sql::testing {

namespace {

class SqliteTarget final : public TargetDb {
public:
    // The session runs as OPERADOR, the login the header names for the cluster, so both targets
    // see the same user.
    explicit SqliteTarget(const FixtureCatalog &catalog) : db_(catalog) { db_.session().user = "OPERADOR"; }
    Rows query(const std::string &oracle, const Params &params) override { return db_.query(oracle, params); }
    void execute(const std::string &oracle, const Params &params) override { db_.execute(oracle, params); }
    void loadPlant() override { db_.loadPlant(); }

private:
    FixtureDb db_;
};

// ---- the cluster ------------------------------------------------------------

const QString kLogin = QStringLiteral("operador");

// An Oracle column type as the plant on PostgreSQL declares it.
QString pgType(const std::string &oracleType)
{
    // Only the type's prefix is rewritten and any size is kept: "NUMBER(10,2)" gives
    // "numeric(10,2)", "VARCHAR2(40)" gives "varchar(40)", and any other type passes through
    // upper-cased.
    QString t = QString::fromStdString(oracleType).toUpper();
    if (t.startsWith(QLatin1String("NUMBER")))
        return QStringLiteral("numeric") + t.mid(6);
    if (t.startsWith(QLatin1String("VARCHAR2")))
        return QStringLiteral("varchar") + t.mid(8);
    if (t == QLatin1String("DATE"))
        return QStringLiteral("timestamp(0) without time zone");
    if (t == QLatin1String("BLOB"))
        return QStringLiteral("bytea");
    return t;
}

// The fixture's schema and routines on the cluster, run once as the
// cluster's owner; the routines behave as the fixture's SQLite fakes.
QStringList setUpStatements(const FixtureCatalog &catalog, const QString &password)
{
    // The extension and the role come first because every later schema is created with the role's
    // AUTHORIZATION.
    QStringList sql = {QStringLiteral("CREATE EXTENSION orafce"),
        QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD '%2'").arg(kLogin, password)};
    QStringList schemas;
    for (const TableInfo &t : catalog.tables()) {
        const QString schema = QString::fromStdString(t.schema).toLower();
        // Schema names are compared lower-cased, so a schema shared by several tables is created
        // only once.
        if (!schemas.contains(schema)) {
            schemas << schema;
            sql << QStringLiteral("CREATE SCHEMA %1 AUTHORIZATION %2").arg(schema, kLogin);
        }
        QStringList columns;
        for (const ColumnInfo &c : t.columns)
            columns << QString::fromStdString(c.name).toLower() + QLatin1Char(' ') + pgType(c.declaredType);
        sql << QStringLiteral("CREATE TABLE %1.%2 (%3)")
                   .arg(schema, QString::fromStdString(t.name).toLower(), columns.join(QStringLiteral(", ")));
        // The tables are handed to the login so that the operador connection can read and write
        // them.
        sql << QStringLiteral("ALTER TABLE %1.%2 OWNER TO %3")
                   .arg(schema, QString::fromStdString(t.name).toLower(), kLogin);
    }
    // These routines go into the quelm and quelm_pcp schemas, so the catalog must have produced
    // both. set_config with false keeps the value for the session rather than the transaction.
    // get_empresa gives 0 when the setting is unset or empty. formata with a=12 and b and c null
    // gives 'RAST/12/~/~'.
    sql << QStringLiteral("CREATE FUNCTION quelm.set_nls_parameters() RETURNS void LANGUAGE plpgsql AS $$ "
                          "BEGIN PERFORM set_config('orafce.nls_date_format', 'DD/MM/YYYY', false); END $$")
        << QStringLiteral("CREATE FUNCTION quelm.pkg_quelm__set_empresa(empresa numeric) RETURNS void "
                          "LANGUAGE plpgsql AS $$ BEGIN PERFORM set_config('quelm.empresa', "
                          "CAST(empresa AS text), false); END $$")
        << QStringLiteral("CREATE FUNCTION quelm.pkg_quelm__get_empresa() RETURNS numeric LANGUAGE sql AS "
                          "$$ SELECT CAST(COALESCE(NULLIF(current_setting('quelm.empresa', true), ''), '0') "
                          "AS numeric) $$")
        // The traceability codes as the fixture's SQLite routines write them.
        << QStringLiteral(
               "CREATE FUNCTION quelm_pcp.pkg_parametros__formata_cod_rastreabilidade(a numeric, "
               "b numeric, c timestamp) RETURNS text LANGUAGE sql AS $$ SELECT concat('RAST/', "
               "COALESCE(left(CAST(a AS text), 10), '~'), '/', COALESCE(left(CAST(b AS text), 10), "
               "'~'), '/', COALESCE(left(CAST(c AS text), 10), '~')) $$")
        << QStringLiteral(
               "CREATE FUNCTION quelm_pcp.pkg_parametros__reformata_cod_rastreabilidade(a numeric, "
               "b varchar) RETURNS text LANGUAGE sql AS $$ SELECT concat('REF/', COALESCE(b, '~')) "
               "$$");
    return sql;
}

class Cluster {
public:
    // Static local: the first call builds the cluster with its catalog, and later calls ignore
    // theirs.
    static Cluster &instance(const FixtureCatalog &catalog)
    {
        static Cluster cluster(catalog);
        return cluster;
    }
    // Lets the environment stop the cluster without building it; stays null when no PostgreSQL
    // target was opened.
    static inline Cluster *created = nullptr;

    const r20test::PostgresServer &server() const { return *server_; }
    QString error() const { return error_; }
    // The owner connection is dropped before the server so it closes while the server still runs.
    void stop()
    {
        owner_.reset();
        server_.reset();
    }
    // The cluster's own SQL, as its owner.
    void native(const QString &sql)
    {
        db::Query q(*owner_);
        q.setSql(sql);
        q.execSQL();
    }

private:
    // Failures are kept in error_ rather than thrown, so every PostgresqlTarget can report them. A
    // failed start skips all setup. A failing statement ends setup at that point and leaves the
    // later statements unrun.
    explicit Cluster(const FixtureCatalog &catalog)
        : server_(std::make_unique<r20test::PostgresServer>()), owner_(std::make_unique<db::Connection>())
    {
        created = this;
        if (!server_->start()) {
            error_ = server_->error();
            return;
        }
        owner_->params().set(db::ConnectionParams::DriverID, QStringLiteral("Ora"));
        owner_->params().set(
            db::ConnectionParams::Database, QStringLiteral("odbc:") + server_->connectionString());
        owner_->params().set(db::ConnectionParams::UserName, r20test::PostgresServer::User);
        owner_->params().set(db::ConnectionParams::Password, server_->password());
        try {
            db_odbc::registerOdbcDriver();
            for (const QString &statement : setUpStatements(catalog, server_->password()))
                native(statement);
        } catch (const db::DbError &e) {
            error_ = e.message();
        }
    }
    std::unique_ptr<r20test::PostgresServer> server_;
    std::unique_ptr<db::Connection> owner_;
    QString error_;
};

// The cluster stops with the test program, not at its exit.
class ClusterEnvironment : public ::testing::Environment {
public:
    // Runs when gtest finishes its tests, ahead of static destruction; the static Cluster is
    // destroyed later with its pointers already reset.
    void TearDown() override
    {
        if (Cluster::created)
            Cluster::created->stop();
    }
};

// Registered during static initialisation, before any test runs; only the side effect matters.
[[maybe_unused]] ::testing::Environment *const kClusterEnvironment
    = ::testing::AddGlobalTestEnvironment(new ClusterEnvironment);

// A string that exactly matches the "yyyy-MM-dd HH:mm:ss" form is bound as a date, and any other
// string is bound as text. Any variant other than long long, double or string is bound as null.
db::TaggedValue tagged(const Value &v)
{
    static const QRegularExpression dateForm(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$"));
    if (std::holds_alternative<long long>(v))
        return db::TaggedValue::fromInt64(std::get<long long>(v));
    if (std::holds_alternative<double>(v))
        return db::TaggedValue::fromFloat64(std::get<double>(v));
    if (std::holds_alternative<std::string>(v)) {
        const QString text = QString::fromStdString(std::get<std::string>(v));
        if (dateForm.match(text).hasMatch())
            return db::TaggedValue::fromDateTime(
                QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss")));
        return db::TaggedValue::fromText(text);
    }
    return db::TaggedValue::null();
}

class PostgresqlTarget final : public TargetDb {
public:
    // A cluster error becomes an exception here, in each target's constructor.
    explicit PostgresqlTarget(const FixtureCatalog &catalog)
    {
        Cluster &cluster = Cluster::instance(catalog);
        if (!cluster.error().isEmpty())
            throw std::runtime_error("the PostgreSQL cluster: " + cluster.error().toStdString());
        // The driver translates against the fixture's catalog.
        db_odbc::registerOdbcDriver({std::shared_ptr<const Catalog>(&catalog, [](const Catalog *) {}),
            QString(), QString(), QString()});
        conn_.params().set(db::ConnectionParams::DriverID, QStringLiteral("Ora"));
        conn_.params().set(
            db::ConnectionParams::Database, QStringLiteral("odbc:") + cluster.server().connectionString());
        conn_.params().set(db::ConnectionParams::UserName, kLogin);
        conn_.params().set(db::ConnectionParams::Password, cluster.server().password());
        conn_.params().set(db::ConnectionParams::SqlDialect, QStringLiteral("postgresql"));
        QStringList tables;
        for (const TableInfo &t : catalog.tables())
            tables << QString::fromStdString(t.schema + "." + t.name).toLower();
        // The truncation runs as the owner; this is what gives each new target empty tables.
        cluster.native(QStringLiteral("TRUNCATE ") + tables.join(QStringLiteral(", ")));
    }
    Rows query(const std::string &oracle, const Params &params) override
    {
        db::Query q(conn_);
        q.setSql(QString::fromStdString(oracle));
        for (const auto &[name, value] : params)
            q.bind(QString::fromStdString(name), tagged(value));
        Rows rows;
        try {
            // Fields are joined by "|" and null is written "~": the values 1, NULL and "a" give
            // "1|~|a". A DbError is rethrown as std::runtime_error with the same message.
            for (q.open(); !q.eof(); q.next()) {
                std::string row;
                for (int i = 0; i < q.fieldCount(); ++i) {
                    const db::Field f = q.field(i);
                    row += (i ? "|" : "") + (f.isNull() ? std::string("~") : f.asString().toStdString());
                }
                rows.push_back(row);
            }
        } catch (const db::DbError &e) {
            throw std::runtime_error(e.message().toStdString());
        }
        return rows;
    }
    // The SQLite rows with the plant's names on the cluster.
    void loadPlant() override
    {
        // The SQLite names quelm…__name become the schema-qualified quelm….name, so "quelm_pcp__t"
        // gives "quelm_pcp.t". SQLite blob literals X'0A1B' become decode('0A1B', 'hex'). The text
        // is then run piece by piece between semicolons as the owner.
        QString rows = QString::fromUtf8(plantRows());
        rows.replace(QRegularExpression(QStringLiteral("\\b(quelm\\w*)__(\\w+)")), QStringLiteral("\\1.\\2"));
        rows.replace(
            QRegularExpression(QStringLiteral("X'([0-9A-Fa-f]*)'")), QStringLiteral("decode('\\1', 'hex')"));
        for (const QString &statement : rows.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            if (!statement.trimmed().isEmpty())
                Cluster::created->native(statement);
        }
    }
    void execute(const std::string &oracle, const Params &params) override
    {
        db::Query q(conn_);
        q.setSql(QString::fromStdString(oracle));
        for (const auto &[name, value] : params)
            q.bind(QString::fromStdString(name), tagged(value));
        try {
            q.execSQL();
        } catch (const db::DbError &e) {
            throw std::runtime_error(e.message().toStdString());
        }
    }

private:
    db::Connection conn_;
};

// A trailing 'r' is dropped before parsing, so "1.5r" gives 1.5. Empty text, or any text with
// characters left after the number such as "1.5x", gives nullopt.
std::optional<double> number(std::string text)
{
    if (!text.empty() && text.back() == 'r')
        text.pop_back();
    double v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return v;
}

}  // namespace

// Any target other than Sqlite opens the PostgreSQL cluster.
std::unique_ptr<TargetDb> openTarget(Target target, const FixtureCatalog &catalog)
{
    if (target == Target::Sqlite)
        return std::make_unique<SqliteTarget>(catalog);
    return std::make_unique<PostgresqlTarget>(catalog);
}

std::string targetName(Target target)
{
    return target == Target::Sqlite ? "SQLite" : "PostgreSQL";
}

// Unequal texts match only when both parse as numbers within a relative 1e-6. "0.333333r" against
// "0.333333333" gives a difference of 3.33e-7, which is within 3.333e-7, so they match. Two zeros
// also match, because 0 ≤ 0.
bool sameAnswer(const std::string &expected, const std::string &got)
{
    if (expected == got)
        return true;
    const std::optional<double> e = number(expected), g = number(got);
    // Six significant digits: what the SQLite fixture writes of a REAL.
    return e && g && std::fabs(*e - *g) <= 1e-6 * std::max(std::fabs(*e), std::fabs(*g));
}

}  // namespace oracle_sql::testing
