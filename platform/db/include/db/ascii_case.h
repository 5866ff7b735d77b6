// Case rules for identifiers (table, column, user and role names) and other
// words of the database's own language: ASCII letters only, whatever the
// locale. A locale's rules do not belong here: under Turkish ones "i" becomes
// "İ" and every name holding an "i" would name no table; Unicode's full rules
// would fold letters SQLite and Oracle keep apart ("ı", "ſ").
#pragma once

#include <QString>

#include <string>
#include <string_view>

namespace db {

constexpr char asciiUpper(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

constexpr char asciiLower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

constexpr bool isAsciiAlnum(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

inline std::string asciiUpper(std::string_view s)
{
    std::string out(s);
    for (char &c : out)
        c = asciiUpper(c);
    return out;
}

inline std::string asciiLower(std::string_view s)
{
    std::string out(s);
    for (char &c : out)
        c = asciiLower(c);
    return out;
}

inline QString asciiUpper(const QString &s)
{
    QString out(s);
    for (QChar &c : out)
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - u'a' + u'A');
    return out;
}

inline QString asciiLower(const QString &s)
{
    QString out(s);
    for (QChar &c : out)
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() - u'A' + u'a');
    return out;
}

}  // namespace db
