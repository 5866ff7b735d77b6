#include "session/Company.h"

#include "session/InputError.h"

#include <QLocale>
#include <cmath>
#include <limits>

namespace session {

double checkedCompany(double company)
{
    if (std::isnan(company)) {
        throw InputError(QStringLiteral("Código de empresa inválido: não é um número."));
    }
    constexpr double lowest = std::numeric_limits<qint32>::min();
    constexpr double highest = std::numeric_limits<qint32>::max();
    if (std::isinf(company) || company < lowest || company > highest) {
        throw InputError(
            QStringLiteral("Código de empresa inválido: %1 está fora do intervalo de %2 a %3.")
                .arg(std::isinf(company) ? QStringLiteral("infinito") : QString::number(company, 'f', 0))
                .arg(qint64(lowest))
                .arg(qint64(highest)));
    }
    return company;
}

double companyFromText(const QString &text)
{
    bool ok = false;
    // With the regional settings' decimal separator, on purpose: the session
    // set-up has always read DEFAULT COMPANY so. QLocale() is them (see
    // RegionalSettings.h), whatever LC_NUMERIC says.
    const double value = QLocale().toDouble(text, &ok);
    if (!ok || std::isnan(value))
        return 0.0;
    return checkedCompany(value);
}

}  // namespace session
