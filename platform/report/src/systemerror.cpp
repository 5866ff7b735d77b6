#include "report/systemerror.h"

#include <cstring>
#include <locale.h>

namespace report {

QString systemErrorText(int error)
{
    // The messages' language from the environment; the characters always
    // UTF-8, so the text reads the same whatever the host's own encoding.
    locale_t messages = ::newlocale(LC_MESSAGES_MASK, "", locale_t(nullptr));
    if (!messages)
        messages = ::newlocale(LC_MESSAGES_MASK, "C", locale_t(nullptr));
    locale_t user = messages ? ::newlocale(LC_CTYPE_MASK, "C.UTF-8", messages) : locale_t(nullptr);
    if (!user) {
        if (messages)
            ::freelocale(messages);
        return QString::fromLocal8Bit(std::strerror(error));
    }
    const QString text = QString::fromUtf8(::strerror_l(error, user));
    ::freelocale(user);
    return text;
}

}  // namespace report
