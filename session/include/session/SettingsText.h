// The one reader of name=value settings texts: the host's connection settings
// and the deployment settings file alike.
//
// Lines are separated by CR, LF or CR LF. A line's name is everything before
// its first "=", its value everything after it (a value may hold "="). Nothing
// is trimmed: a blank around the "=" belongs to the name or the value. Names
// are compared without regard to letter case; when a name occurs on several
// lines the first counts. Lines without "=" are ignored, and so is a line
// whose name matches nothing asked for (a "# comment" line, for instance).
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace session {

class SettingsText {
public:
    explicit SettingsText(const QString &text);
    // Bytes in the system's 8-bit encoding (UTF-8 here).
    static SettingsText fromBytes(const QByteArray &bytes);

    // The value of the first line named name; an empty text when absent.
    QString value(const QString &name) const;

    const QStringList &lines() const { return lines_; }

private:
    QStringList lines_;
};

}  // namespace session
