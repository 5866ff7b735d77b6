// Preloaded into r20-report by a test: the platform's reading of R20_CONFIG
// fails with an exception the program does not expect, a fault of its own
// kind that no input, database or output explains. Every other variable
// reads as usual.
#include <QString>

#include <dlfcn.h>
#include <stdexcept>
#include <string_view>

QString qEnvironmentVariable(const char *varName)
{
    if (std::string_view(varName) == "R20_CONFIG")
        throw std::logic_error("leitura de ambiente com falha");
    using Real = QString (*)(const char *);
    static const auto real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "_Z20qEnvironmentVariablePKc"));
    return real(varName);
}
