// r20-sql: runs one statement on the plant database the way the plug-in
// connects, and prints a query's result as CSV.
#include "csv_output.h"
#include "session_setup.h"
#include "sql_command_line.h"

#include "db/db.h"
#include "oracle_sql/translator.h"
#include "plantdb/embedded_driver.h"
#include "plantdb/host_settings.h"
#include "plantdb/plant_catalog.h"
#include "plantdb/role_password.h"

#include <QCoreApplication>
#include <QRegularExpression>

#include <cstdio>

namespace {

void out(const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    std::fwrite(utf8.constData(), 1, size_t(utf8.size()), stdout);
}

int fail(const QString &message)
{
    std::fprintf(stderr, "%s\n", message.toUtf8().constData());
    return 1;
}

bool returnsRows(const QString &statement)
{
    static const QRegularExpression query(QStringLiteral("^\\s*\\(*\\s*(SELECT|WITH)\\b"),
                                          QRegularExpression::CaseInsensitiveOption);
    return query.match(statement).hasMatch();
}

// The SQLite text and the order of its parameters, from the schema this build
// creates: no database, login or secret needed.
int translate(const QString &statement)
{
    const plantdb::PlantCatalog catalog = plantdb::PlantCatalog::fromSchema();
    oracle_sql::Translator translator(catalog);
    const auto t = translator.translate(statement.toStdString());
    if (t->kind == oracle_sql::StatementKind::SetRole) {
        out(QStringLiteral("-- SET ROLE %1: checked by the session, never sent to SQLite\n")
                .arg(QString::fromStdString(t->role)));
        return 0;
    }
    out(QString::fromStdString(t->sql) + QLatin1Char('\n'));
    for (size_t i = 0; i < t->params.size(); ++i)
        out(QStringLiteral("-- ?%1 = :%2\n").arg(i + 1).arg(QString::fromStdString(t->params[i])));
    return 0;
}

int run(const r20sql::SqlCommand &command)
{
    const plantdb::HostSettings settings = plantdb::HostSettings::fromFile(command.settingsPath);
    plantdb::registerEmbeddedDriver();
    db::Connection connection;
    connection.params() = settings.toConnectionParams();
    r20sql::installSessionSetup(connection, [] { return plantdb::RolePassword::load(); });

    db::Query query(connection);
    query.setSql(command.statement);
    for (const auto &[name, value] : command.params)
        query.params().set(name, value);
    if (!returnsRows(command.statement)) {
        query.execSQL();
        return 0;
    }
    query.open();
    QStringList header;
    for (const db::FieldDef &f : query.fieldDefs())
        header << f.name;
    out(r20sql::csvLine(header));
    for (; !query.eof(); query.next()) {
        QStringList row;
        for (int i = 0; i < query.fieldCount(); ++i)
            row << r20sql::fieldText(query.field(i));
        out(r20sql::csvLine(row));
    }
    return 0;
}

}  // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments();
    args.removeFirst();
    r20sql::SqlCommand command;
    try {
        command = r20sql::parseArguments(args);
    } catch (const r20sql::UsageError &e) {
        std::fprintf(stderr, "r20-sql: %s\n%s", e.what(), r20sql::usageText().toUtf8().constData());
        return 2;
    }
    if (command.help) {
        out(r20sql::usageText());
        return 0;
    }
    try {
        return command.translate ? translate(command.statement) : run(command);
    } catch (const db::DbError &e) {
        return fail(e.message());
    } catch (const oracle_sql::OracleError &e) {
        return fail(QString::fromUtf8(e.what()));
    } catch (const std::exception &e) {
        return fail(QString::fromUtf8(e.what()));
    }
}
