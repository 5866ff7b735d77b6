#include "session/RoleStatement.h"

#include "session/InputError.h"

namespace session {

namespace {

bool isPlainIdentifier(const QString &s)
{
    if (s.isEmpty())
        return false;
    const auto isAsciiLetter = [](QChar c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); };
    if (!isAsciiLetter(s.front()))
        return false;
    for (QChar c : s) {
        if (!(isAsciiLetter(c) || (c >= u'0' && c <= u'9') || c == u'_' || c == u'$' || c == u'#'))
            return false;
    }
    return true;
}

}  // namespace

QString roleStatement(const QString &rolePassword)
{
    static const QString prefix = QStringLiteral("SET ROLE QUELM_USER IDENTIFIED BY ");
    if (rolePassword.isEmpty()) {
        throw InputError(QStringLiteral("A configuração \"ROLE PASSWORD\" está vazia."));
    }
    // Oracle passwords hold at most 30 bytes.
    if (rolePassword.toUtf8().size() > 30) {
        throw InputError(
            QStringLiteral("A configuração \"ROLE PASSWORD\" é longa demais (mais de 30 bytes)."));
    }
    if (isPlainIdentifier(rolePassword))
        return prefix + rolePassword;
    for (QChar c : rolePassword) {
        if (c == u'"' || c.category() == QChar::Other_Control || c == QChar::LineSeparator
            || c == QChar::ParagraphSeparator) {
            throw InputError(QStringLiteral("A configuração \"ROLE PASSWORD\" contém aspas duplas ou "
                                            "caracteres de controle, que uma senha "
                                            "de papel do banco não pode ter."));
        }
    }
    return prefix + u'"' + rolePassword + u'"';
}

}  // namespace session
