// r20-sql: runs one statement, or a script of several in one session, on
// the plant database the way the plug-in connects (the same settings reader
// and the same session set-up), and prints each query's result as CSV.
#include "csv_output.h"
#include "sql_command_line.h"
#include "r20/version.h"

#include "session/ConnectionSettings.h"
#include "session/InputError.h"
#include "session/RegionalSettings.h"
#include "signal_cleanup.h"
#include "session/Utf8Text.h"
#include "session/U_Global_Library.h"

#include "db/db.h"
#include "errors/error_kinds.h"
#include "report/csv.h"
#include "oracle_sql/positional_binds.h"
#include "oracle_sql/translator.h"
#include "plantdb/plant_drivers.h"
#include "plantdb/plant_catalog.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// Standard output failed (a full disk, a closed pipe): what was asked for
// did not reach its reader.
void out(const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    if (std::fwrite(utf8.constData(), 1, size_t(utf8.size()), stdout) != size_t(utf8.size()))
        throw errors::OutputError(QString::fromLocal8Bit(std::strerror(errno)));
}

void finishOutput()
{
    if (std::fflush(stdout) != 0 || std::ferror(stdout))
        throw errors::OutputError(QString::fromLocal8Bit(std::strerror(errno)));
}

int fail(const QString &message)
{
    std::fprintf(stderr, "r20-sql: %s\n", message.toUtf8().constData());
    return 1;
}

// One translated dialect's text and its markers' names.
void printTranslation(const oracle_sql::Translation &t)
{
    out(QString::fromStdString(t.sql) + QLatin1Char('\n'));
    for (size_t i = 0; i < t.params.size(); ++i)
        out(QStringLiteral("-- ?%1 = :%2\n").arg(i + 1).arg(QString::fromStdString(t.params[i])));
}

// What the statement becomes in each dialect, from the schema this build
// creates: no database, login or secret needed. Oracle's text is the
// statement with its binds as markers; SQLite's and PostgreSQL's are the
// translations. A role's password is never shown.
void translate(const QString &statement)
{
    const plantdb::PlantCatalog catalog = plantdb::PlantCatalog::fromSchema();
    oracle_sql::Translator translator(catalog);
    std::shared_ptr<const oracle_sql::Translation> t;
    QString sqliteError;
    try {
        t = translator.translate(statement.toStdString());
    } catch (const oracle_sql::OracleError &e) {
        sqliteError = QString::fromUtf8(e.what());
    }
    const bool setRole = t && t->kind == oracle_sql::StatementKind::SetRole;
    out(QStringLiteral("-- dialeto oracle: o texto que vai ao servidor\n"));
    if (setRole) {
        out(QStringLiteral("-- SET ROLE %1 IDENTIFIED BY ********: como escrita, com a senha do papel\n")
                .arg(QString::fromStdString(t->role)));
    } else {
        const oracle_sql::PositionalStatement oracle = oracle_sql::toPositionalBinds(statement.toStdString());
        out(QString::fromStdString(oracle.sql) + QLatin1Char('\n'));
        for (size_t i = 0; i < oracle.params.size(); ++i)
            out(QStringLiteral("-- ? %1 = :%2\n").arg(i + 1).arg(QString::fromStdString(oracle.params[i])));
    }
    out(QStringLiteral("-- dialeto sqlite: a tradução (driver embutido e driver ODBC do SQLite)\n"));
    if (!t)
        throw db::DbError(sqliteError);
    if (setRole) {
        out(QStringLiteral("-- SET ROLE %1: conferida pela sessão, nunca enviada ao SQLite\n")
                .arg(QString::fromStdString(t->role)));
        out(QStringLiteral("-- dialeto postgresql: a tradução (PostgreSQL 15 com orafce, pelo psqlODBC)\n"));
        out(QStringLiteral("-- SET ROLE %1: conferida pela rotina quelm.r20_enable_role do servidor\n")
                .arg(QString::fromStdString(t->role)));
        return;
    }
    printTranslation(*t);
    // The parameters' types show only when a run binds them: as Oracle reads
    // them, a parameter is a number or a date where what it meets says so.
    oracle_sql::Translator postgresql(catalog, oracle_sql::Target::Postgresql);
    out(QStringLiteral("-- dialeto postgresql: a tradução (PostgreSQL 15 com orafce, pelo psqlODBC)\n"));
    printTranslation(*postgresql.translate(statement.toStdString()));
}

// Whether the statement gives rows, as the dialect's parser sees it (so a
// statement that begins with a comment is still a query). A statement it
// cannot parse is executed, and fails there with the database's error.
bool returnsRows(const QString &statement)
{
    static const plantdb::PlantCatalog catalog = plantdb::PlantCatalog::fromSchema();
    try {
        oracle_sql::Translator translator(catalog);
        return translator.translate(statement.toStdString())->kind == oracle_sql::StatementKind::Query;
    } catch (const oracle_sql::OracleError &) {
        return false;
    }
}

// Binds the parameters the statement names (":NAME", any case).
void bindNamed(db::Query &query, const QString &statement, const r20sql::SqlCommand &command)
{
    for (const auto &[name, value] : command.params) {
        const QRegularExpression named(QStringLiteral(":%1\\b").arg(QRegularExpression::escape(name)),
            QRegularExpression::CaseInsensitiveOption);
        if (command.scriptPath.isEmpty() || named.match(statement).hasMatch())
            query.params().set(name, value);
    }
}

// Runs one statement; a query prints its rows as CSV with a header.
void runStatement(db::Connection &connection, const QString &statement, const r20sql::SqlCommand &command)
{
    db::Query query(connection);
    query.setSql(statement);
    bindNamed(query, statement, command);
    if (!returnsRows(statement)) {
        query.execSQL();
        return;
    }
    query.open();
    QStringList header;
    for (const db::FieldDef &f : query.fieldDefs())
        header << f.name;
    out(report::csvLine(header));
    for (; !query.eof(); query.next()) {
        QStringList row;
        for (int i = 0; i < query.fieldCount(); ++i)
            row << r20sql::fieldText(query.field(i));
        out(report::csvLine(row));
    }
}

// A script is a text file of statements, not a data dump.
constexpr qint64 kScriptMaxBytes = 16 * 1024 * 1024;

QStringList scriptStatements(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw session::InputError(
            QStringLiteral("Não foi possível ler o script %1: %2").arg(path, file.errorString()));
    const QByteArray bytes = file.read(kScriptMaxBytes + 1);
    if (bytes.size() > kScriptMaxBytes)
        throw session::InputError(QStringLiteral("O script %1 passa de 16 MiB; recusado.").arg(path));
    const std::optional<QString> text = session::utf8Text(bytes);
    if (!text)
        throw session::InputError(
            QStringLiteral("O script %1 não é um texto UTF-8 válido (salve-o em UTF-8).").arg(path));
    const QStringList statements = r20sql::splitScript(*text);
    // Every EXEC is checked before anything runs.
    for (qsizetype i = 0; i < statements.size(); ++i) {
        try {
            r20sql::bindAssignment(statements[i]);
        } catch (const r20sql::UsageError &e) {
            throw r20sql::UsageError(QStringLiteral("instrução %1 do script: %2")
                                         .arg(i + 1)
                                         .arg(QString::fromUtf8(e.what()))
                                         .toStdString());
        }
    }
    return statements;
}

void run(const r20sql::SqlCommand &command)
{
    const session::ConnectionSettings settings = session::ConnectionSettings::fromFile(command.settingsPath);
    const QStringList statements = command.scriptPath.isEmpty() ? QStringList{command.statement}
                                                                : scriptStatements(command.scriptPath);
    plantdb::registerPlantDrivers();
    TGlobal_Library library;
    settings.applyTo(library.DBXConnection.params());
    r20sql::SqlCommand current = command;  // with the script's bind assignments so far
    bool firstResult = true;
    for (qsizetype i = 0; i < statements.size(); ++i) {
        if (const auto bind = r20sql::bindAssignment(statements[i])) {
            auto &params = current.params;
            const auto same
                = [&](const auto &p) { return p.first.compare(bind->first, Qt::CaseInsensitive) == 0; };
            params.erase(std::remove_if(params.begin(), params.end(), same), params.end());
            params.append(*bind);
            continue;
        }
        // Result sets of a script are told apart by a blank line.
        if (!firstResult && returnsRows(statements[i]))
            out(QStringLiteral("\n"));
        try {
            runStatement(library.DBXConnection, statements[i], current);
        } catch (const db::DbError &e) {
            if (statements.size() == 1)
                throw;
            throw db::DbError(
                QStringLiteral("instrução %1 do script: %2").arg(i + 1).arg(e.message()), e.oraCode());
        }
        firstResult = firstResult && !returnsRows(statements[i]);
    }
}

}  // namespace

int main(int argc, char *argv[])
{
    r20tools::installExitCleanup();
    const r20tools::RuntimeFolderOnSignal runtime;
    QCoreApplication app(argc, argv);
    session::applyRegionalSettings();
    const session::QtTranslations translations;
    r20sql::SqlCommand command;
    try {
        QStringList args;
        try {
            args = session::utf8Arguments(argc, argv);
        } catch (const session::InputError &e) {
            throw r20sql::UsageError(e.message().toStdString());
        }
        command = r20sql::parseArguments(args);
    } catch (const r20sql::UsageError &e) {
        std::fprintf(stderr, "r20-sql: %s\n%s", e.what(), r20sql::usageText().toUtf8().constData());
        return 2;
    }
    try {
        if (command.help)
            out(r20sql::usageText());
        else if (command.version)
            out(QStringLiteral("r20-sql " R20_VERSION "\n"));
        else if (command.translate)
            translate(command.statement);
        else
            run(command);
        finishOutput();
        return 0;
    } catch (const errors::OutputError &e) {
        return fail(QStringLiteral("não foi possível escrever a saída: %1").arg(e.message()));
    } catch (const r20sql::UsageError &e) {
        std::fprintf(stderr, "r20-sql: %s\n", e.what());
        return 2;
    } catch (const db::DbError &e) {
        return fail(e.message());
    } catch (const session::InputError &e) {
        return fail(e.message());
    } catch (const std::exception &e) {
        return fail(QString::fromUtf8(e.what()));
    }
}
