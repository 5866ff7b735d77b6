// The main of every test program. It starts as the product's programs do, so
// the tests meet what users meet:
// - the C library's locale taken from the environment (every Qt application
//   does so when it is created), so a conversion that follows LC_NUMERIC
//   shows up under pt_BR;
// - Qt programs then take the product's regional settings and Qt's Portuguese
//   texts, on the offscreen platform unless the environment names another.
// When the test script names the locale the suite runs in (R20_TEST_LOCALE),
// a C library that lacks it fails every test program at once instead of
// running silently in "C".
//
// Built four ways: without Qt, with a core application, with a widgets
// application, and on QtGui alone for programs that must not load Qt Widgets.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#if defined(R20_TEST_CORE) || defined(R20_TEST_GUI_ONLY) || defined(R20_TEST_WIDGETS)
#define R20_TEST_QT
#include "session/RegionalSettings.h"

#include <QtGlobal>
#if defined(R20_TEST_CORE)
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#elif defined(R20_TEST_GUI_ONLY)
#include <QGuiApplication>
using TestApplication = QGuiApplication;
#else
#include <QApplication>
using TestApplication = QApplication;
#endif
#endif

namespace {

bool inTheNamedLocale()
{
    const char *wanted = std::getenv("R20_TEST_LOCALE");
    if (wanted == nullptr || *wanted == '\0')
        return true;
    const char *numeric = std::setlocale(LC_NUMERIC, nullptr);
    if (numeric != nullptr && std::strcmp(numeric, wanted) == 0)
        return true;
    std::fprintf(stderr,
        "the tests must run in the C library's locale %s, but LC_NUMERIC is %s: is the locale installed "
        "(locale -a)?\n",
        wanted, numeric ? numeric : "(none)");
    return false;
}

}  // namespace

int main(int argc, char **argv)
{
#ifdef R20_TEST_QT
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TestApplication app(argc, argv);
    session::applyRegionalSettings();
    const session::QtTranslations translations;
#else
    std::setlocale(LC_ALL, "");
#endif
    if (!inTheNamedLocale())
        return 1;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
