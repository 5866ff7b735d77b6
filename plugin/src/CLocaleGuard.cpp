#include "CLocaleGuard.h"

#include <clocale>

CLocaleGuard::CLocaleGuard()
{
    // setlocale's answer is overwritten by the next call: keep a copy.
    if (const char *current = std::setlocale(LC_ALL, nullptr))
        saved_ = current;
}

CLocaleGuard::~CLocaleGuard()
{
    // Writing the locale races with the host's other threads that read it:
    // it is put back only when the call changed it.
    const char *current = std::setlocale(LC_ALL, nullptr);
    if (!saved_.empty() && (current == nullptr || saved_ != current))
        std::setlocale(LC_ALL, saved_.c_str());
}
