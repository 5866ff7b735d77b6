// The plant's own database server through ODBC, behind DriverID "Ora": used
// when the connection's Database starts with "odbc:", followed by an ODBC
// connection string ("Driver=...;Server=...") or a data-source name. The
// login (User_Name, Password) goes to the ODBC driver as UID and PWD and is
// never logged or shown.
//
// Statements go to the server in the dialect that the parameter
// ConnectionParams::SqlDialect names: "oracle" (the default) sends them as
// written, their named binds turned into positional markers.
#pragma once

#include "db/driver.h"

namespace db_odbc {

class OdbcDriver : public db::Driver {
public:
    QString driverId() const override;  // "Ora"
    bool accepts(const db::ConnectionParams &params) const override;
    // Throws DbError: ORA-01017 for a refused login, ORA-12541 for a server
    // that cannot be reached, ORA-12154 for an unknown data source.
    std::unique_ptr<db::DriverSession> connect(const db::ConnectionParams &params) override;
};

// Adds the ODBC driver to db::DriverRegistry once; later calls do nothing.
void registerOdbcDriver();

// The prefix of a Database served by this driver.
inline constexpr char kOdbcPrefix[] = "odbc:";

}  // namespace db_odbc
