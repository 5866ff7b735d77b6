// Window tests run on the offscreen platform with the pt_BR locale pinned and
// the library's short date format, as library start-up sets it.
#include "session/ShortDateFormat.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLocale>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    QApplication app(argc, argv);
    session::setShortDateFormat(QStringLiteral("dd/mm/yyyy"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
