// The host's connection settings: a text of name=value lines with the keys
// "SERVER NAME", "USER NAME", "PASSWORD" and "DEFAULT COMPANY", as the host
// hands them over and as r20-plantdb writes them to connection.txt.
#pragma once

#include "db/connection_params.h"

#include <QString>

namespace plantdb {

struct HostSettings {
    QString serverName;
    QString userName;
    QString password;        // secret: never log or show
    QString defaultCompany;  // empty when absent

    // A line splits at its first '=', so a password may hold '='. Keys are
    // compared without case; surrounding blanks of a key are ignored, values are kept whole.
    static HostSettings fromText(const QString &text);
    // Throws std::runtime_error (Portuguese text naming the file) when the file cannot be read.
    static HostSettings fromFile(const QString &path);

    // DriverID "Ora", Database, User_Name, Password, and "DEFAULT COMPANY" when not empty.
    db::ConnectionParams toConnectionParams() const;
};

}  // namespace plantdb
