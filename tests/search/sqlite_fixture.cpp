#include "sqlite_fixture.h"

#include "db/db_error.h"
#include "db/driver.h"

#include <sqlite3.h>

namespace searchtest {

namespace {

const QString kDriverId = QStringLiteral("SearchFixture");

[[noreturn]] void fail(sqlite3 *db)
{
    throw db::DbError(QString::fromUtf8(sqlite3_errmsg(db)));
}

class Cursor : public db::DriverCursor {
public:
    Cursor(sqlite3 *db, sqlite3_stmt *stmt) : db_(db), stmt_(stmt) {}
    ~Cursor() override { sqlite3_finalize(stmt_); }

    QList<db::FieldDef> fields() const override
    {
        QList<db::FieldDef> defs;
        for (int i = 0; i < sqlite3_column_count(stmt_); ++i) {
            db::FieldDef d;
            d.name = QString::fromUtf8(sqlite3_column_name(stmt_, i));
            const char *decl = sqlite3_column_decltype(stmt_, i);
            const QString type = decl ? QString::fromUtf8(decl).toUpper() : QString();
            if (type.startsWith(QLatin1String("INT")))
                d.type = db::FieldType::Int64;
            else if (type.startsWith(QLatin1String("REAL")))
                d.type = db::FieldType::Double;
            else if (type.startsWith(QLatin1String("TEXT")))
                d.type = db::FieldType::String;
            defs.append(d);
        }
        return defs;
    }

    bool fetch(QList<QVariant> &row) override
    {
        const int rc = sqlite3_step(stmt_);
        if (rc == SQLITE_DONE)
            return false;
        if (rc != SQLITE_ROW)
            fail(db_);
        row.clear();
        for (int i = 0; i < sqlite3_column_count(stmt_); ++i) {
            switch (sqlite3_column_type(stmt_, i)) {
            case SQLITE_INTEGER:
                row.append(QVariant(qint64(sqlite3_column_int64(stmt_, i))));
                break;
            case SQLITE_FLOAT:
                row.append(QVariant(sqlite3_column_double(stmt_, i)));
                break;
            case SQLITE_NULL:
                row.append(QVariant());
                break;
            default:
                row.append(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt_, i))));
            }
        }
        return true;
    }

private:
    sqlite3 *db_;
    sqlite3_stmt *stmt_;
};

class Session : public db::DriverSession {
public:
    explicit Session(const QString &path)
    {
        if (sqlite3_open_v2(path.toUtf8().constData(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
            const QString message = QString::fromUtf8(sqlite3_errmsg(db_));
            sqlite3_close(db_);
            throw db::DbError(message);
        }
        // Oracle's LIKE tells the letter case apart, and a double-quoted name is
        // always an identifier.
        sqlite3_exec(db_, "PRAGMA case_sensitive_like = ON", nullptr, nullptr, nullptr);
        sqlite3_db_config(db_, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    }
    ~Session() override { sqlite3_close(db_); }

    std::unique_ptr<db::DriverCursor> openCursor(const QString &statement, const db::Params &params) override
    {
        SqliteFixture::statementLog().append(statement);
        sqlite3_stmt *stmt = nullptr;
        if (sqlite3_prepare_v2(db_, statement.toUtf8().constData(), -1, &stmt, nullptr) != SQLITE_OK)
            fail(db_);
        auto cursor = std::make_unique<Cursor>(db_, stmt);
        for (int i = 1; i <= sqlite3_bind_parameter_count(stmt); ++i) {
            const QString name = QString::fromUtf8(sqlite3_bind_parameter_name(stmt, i)).mid(1);
            if (!params.contains(name))
                throw db::DbError(QStringLiteral("parâmetro não ligado: %1").arg(name));
            const db::TaggedValue v = params.value(name);
            if (v.isEmptyOrNull())
                sqlite3_bind_null(stmt, i);
            else if (v.isInteger())
                sqlite3_bind_int64(stmt, i, v.toInt64());
            else if (v.isNumeric())
                sqlite3_bind_double(stmt, i, v.toDouble());
            else
                sqlite3_bind_text(stmt, i, v.toString().toUtf8().constData(), -1, SQLITE_TRANSIENT);
        }
        return cursor;
    }

    qint64 execute(const QString &statement, const db::Params &) override
    {
        SqliteFixture::statementLog().append(statement);
        if (sqlite3_exec(db_, statement.toUtf8().constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
            fail(db_);
        return sqlite3_changes(db_);
    }

    QString nativeSql(const QString &statement) override { return statement; }

private:
    sqlite3 *db_ = nullptr;
};

class Driver : public db::Driver {
public:
    QString driverId() const override { return kDriverId; }
    bool accepts(const db::ConnectionParams &) const override { return true; }
    std::unique_ptr<db::DriverSession> connect(const db::ConnectionParams &params) override
    {
        return std::make_unique<Session>(params.value(db::ConnectionParams::Database));
    }
};

}  // namespace

QStringList &SqliteFixture::statementLog()
{
    static QStringList log;
    return log;
}

SqliteFixture::SqliteFixture(const QString &setupSql)
{
    if (!db::DriverRegistry::instance().has(kDriverId))
        db::DriverRegistry::instance().add(kDriverId, std::make_shared<Driver>());
    const QString path = dir_.filePath(QStringLiteral("fixture.db"));
    sqlite3 *raw = nullptr;
    sqlite3_open(path.toUtf8().constData(), &raw);
    char *error = nullptr;
    const int rc = sqlite3_exec(raw, setupSql.toUtf8().constData(), nullptr, nullptr, &error);
    const QString message = error ? QString::fromUtf8(error) : QString();
    sqlite3_free(error);
    sqlite3_close(raw);
    if (rc != SQLITE_OK)
        throw db::DbError(message);

    connection_ = std::make_unique<db::Connection>();
    connection_->params().set(db::ConnectionParams::DriverID, kDriverId);
    connection_->params().set(db::ConnectionParams::Database, path);
}

}  // namespace searchtest
