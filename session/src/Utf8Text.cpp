#include "session/Utf8Text.h"

#include <QStringDecoder>

namespace session {

std::optional<QString> utf8Text(QByteArrayView bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (utf8.hasError())
        return std::nullopt;
    return text;
}

QStringList utf8Arguments(int argc, const char *const *argv)
{
    QStringList args;
    for (int i = 1; i < argc; ++i) {
        const std::optional<QString> arg = utf8Text(QByteArrayView(argv[i]));
        if (!arg)
            throw InputError(QStringLiteral("o argumento %1 não é um texto UTF-8 válido").arg(i));
        args << *arg;
    }
    return args;
}

}  // namespace session
