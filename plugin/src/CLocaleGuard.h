// The host's C locale (setlocale), put back when the scope ends if it was
// changed. Creating a QApplication sets the locale from the environment
// (setlocale(LC_ALL, "")), which would make a host's own strtod and printf
// follow, say, pt_BR.
#pragma once

#include <string>

class CLocaleGuard {
public:
    CLocaleGuard();
    ~CLocaleGuard();
    CLocaleGuard(const CLocaleGuard &) = delete;
    CLocaleGuard &operator=(const CLocaleGuard &) = delete;

private:
    std::string saved_;
};
