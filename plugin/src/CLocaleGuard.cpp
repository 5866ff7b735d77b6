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
    if (!saved_.empty())
        std::setlocale(LC_ALL, saved_.c_str());
}
