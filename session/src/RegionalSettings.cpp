#include "session/RegionalSettings.h"

#include "session/ShortDateFormat.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace session {

QLocale regionalLocale()
{
    const QLocale chosen = QLocale::system();
    if (chosen.language() == QLocale::C)
        return QLocale(QLocale::Portuguese, QLocale::Brazil);
    return chosen;
}

QtTranslations::QtTranslations() : translator_(std::make_unique<QTranslator>())
{
    if (!QCoreApplication::instance())
        return;
    if (translator_->load(QStringLiteral("qtbase_pt_BR"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        installed_ = QCoreApplication::installTranslator(translator_.get());
}

QtTranslations::~QtTranslations()
{
    if (installed_ && QCoreApplication::instance())
        QCoreApplication::removeTranslator(translator_.get());
}

void applyRegionalSettings()
{
    const QLocale locale = regionalLocale();
    QLocale::setDefault(locale);
    setShortDateFormat(QStringLiteral("dd/mm/yyyy"), locale);
}

}  // namespace session
