#include "plantdb/traceability_code.h"

#include <QRegularExpression>

namespace plantdb {

int traceabilityCheckDigit(const QString &digits)
{
    int sum = 0;
    int weight = 2;
    for (int i = int(digits.size()) - 1; i >= 0; --i) {
        const QChar c = digits.at(i);
        if (!c.isDigit())
            continue;
        sum += c.digitValue() * weight;
        weight = weight == 9 ? 2 : weight + 1;
    }
    const int dv = 11 - sum % 11;
    return dv >= 10 ? 0 : dv;
}

namespace {
QString assemble(qint64 company, const QString &sif, const QString &ddmmyy)
{
    const QString companyText = QString::number(company).rightJustified(2, QLatin1Char('0'));
    const QString body = sif + ddmmyy + companyText;
    return QStringLiteral("%1-%2-%3-%4").arg(sif, ddmmyy, companyText).arg(traceabilityCheckDigit(body));
}
}  // namespace

std::optional<QString> formatTraceabilityCode(
    qint64 company, std::optional<qint64> inspectionNumber, const QDate &date)
{
    if (!inspectionNumber || *inspectionNumber < 0 || !date.isValid() || company < 0)
        return std::nullopt;
    const QString sif = QString::number(*inspectionNumber).rightJustified(4, QLatin1Char('0'));
    return assemble(company, sif, date.toString(QStringLiteral("ddMMyy")));
}

std::optional<QString> reformatTraceabilityCode(qint64 company, const QString &storedCode)
{
    const QString text = storedCode.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    if (company < 0)
        return text;
    // "SSSSDDMMAA" / "SSSS-DDMMAA", or a full code "SSSS-DDMMAA-EE-V".
    static const QRegularExpression stored(QStringLiteral(R"(^(\d{4,})[-./ ]?(\d{6})(?:-\d{2,}-\d)?$)"));
    const auto m = stored.match(text);
    if (!m.hasMatch())
        return text;
    const QString ddmmyy = m.captured(2);
    if (!QDate::fromString(ddmmyy, QStringLiteral("ddMMyy")).isValid())
        return text;
    return assemble(company, m.captured(1), ddmmyy);
}

}  // namespace plantdb
