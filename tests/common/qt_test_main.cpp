// The main of every Qt test program: the offscreen platform (unless the
// environment names another), and the pt_BR locale pinned, so the decimal
// separator is a comma and thousands are grouped with a full stop. Built twice:
// with a widgets application, and on QtGui alone for programs that must not
// load Qt Widgets (the report engine's core and what stands on it).
#include <gtest/gtest.h>

#include <QLocale>
#ifdef R20_TEST_GUI_ONLY
#include <QGuiApplication>
using TestApplication = QGuiApplication;
#else
#include <QApplication>
using TestApplication = QApplication;
#endif

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    TestApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
