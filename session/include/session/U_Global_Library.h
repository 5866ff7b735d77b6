// The session data module: the one holder of the library's database
// connection, and how every new session on it is prepared.
#pragma once

#include "db/connection.h"

#include <QObject>
#include <QString>

class TGlobal_Library : public QObject {
    Q_OBJECT

public:
    static inline const QString DefaultCompanyParam = QStringLiteral("DEFAULT COMPANY");

    explicit TGlobal_Library(QObject *owner = nullptr);
    ~TGlobal_Library() override;
    TGlobal_Library(const TGlobal_Library &) = delete;
    TGlobal_Library &operator=(const TGlobal_Library &) = delete;

    // The main connection of every query in the library. DriverID "Ora"; no
    // server, user or password until the host's settings arrive. Its columns
    // arrive by the data-access layer's rules for this system's numbers:
    // NUMBER(p,s>0) as double, NUMBER(0..2) as 8-bit, (3..4) as 16-bit and
    // (5..8) as 32-bit signed integers, DATE as a timestamp.
    db::Connection DBXConnection;

    // Makes company current for the rest of the open session (opening it first
    // when closed). "DEFAULT COMPANY" stays as it is, so a later session starts
    // with the default company again. NaN, infinity and codes outside 32 bits
    // throw session::InputError before anything runs.
    void SetEmpresa(double empresa);

    // "DEFAULT COMPANY" read as the session set-up reads it: empty, absent or
    // not a number gives 0 (session::companyFromText).
    double DefaultCompany() const;

protected:
    // Leaves every connection closed.
    virtual void FormCreate();
    // Session set-up, run on every new session of DBXConnection before the
    // operation that opened it continues: enable the role, set the
    // national-language parameters, make the default company current; each
    // statement its own execution, in this order. The role password is read
    // afresh each time and never appears in an error: a database message that
    // quotes it has it masked. r20-sql and the other tools prepare their
    // sessions through this same module.
    virtual void DBXConnectionAfterConnect(db::Connection &connection);
    // Before each connect: the role's password joins the login's parameters
    // (given to the driver only, never kept in DBXConnection's).
    static void DBXConnectionBeforeConnect(db::ConnectionParams &params);
};

// The library-wide data module: set by library start-up, cleared by LibExit
// before the module is destroyed. Empty outside that span.
extern TGlobal_Library *Global_Library;
