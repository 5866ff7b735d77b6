// The deployment setting ROLE PASSWORD: the password of the role QUELM_USER.
// Read from the settings file named by R20_CONFIG (else
// <user configuration folder>/r20/r20.conf), a name=value text with the key
// "ROLE PASSWORD", which must be readable and writable by its owner only;
// or, when R20_CONFIG is not set, from the environment variable R20_ROLE_PASSWORD.
// Never built in, logged or shown.
#pragma once

#include <QString>
#include <stdexcept>

namespace plantdb {

class RolePasswordError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class RolePassword {
public:
    // The default settings file when R20_CONFIG is not set.
    static QString defaultConfigPath();
    // The settings file in use: R20_CONFIG or the default.
    static QString configPath();

    // Reads "ROLE PASSWORD" from a settings file. Throws RolePasswordError when the
    // file is missing, unreadable, open to group or others, or has no such key.
    static QString fromFile(const QString &path);

    // The file of R20_CONFIG when that is set; else R20_ROLE_PASSWORD when set
    // and not empty; else the default file.
    static QString load();
};

}  // namespace plantdb
