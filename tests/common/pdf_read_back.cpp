#include "pdf_read_back.h"

#include "ChildProcess.h"

#include <QStandardPaths>
#include <QXmlStreamReader>

namespace testutil {

QString run(const QString &program, const QStringList &args)
{
    const ChildResult r = ChildProcess(program, args).run();
    return r.exitCode == 0 ? r.out : QString();
}

bool havePoppler()
{
    return !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()
        && !QStandardPaths::findExecutable(QStringLiteral("pdffonts")).isEmpty()
        && !QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty();
}

bool haveGhostscript()
{
    return !QStandardPaths::findExecutable(QStringLiteral("gs")).isEmpty();
}

QString ghostscriptComplaints(const QString &pdf)
{
    const ChildResult r = ChildProcess(QStringLiteral("gs"),
        {QStringLiteral("-q"), QStringLiteral("-dNOPAUSE"), QStringLiteral("-dBATCH"),
            QStringLiteral("-dSAFER"), QStringLiteral("-sDEVICE=nullpage"), pdf})
                              .run();
    QString said = (r.out + r.err).trimmed();
    if (r.exitCode != 0)
        said += QStringLiteral(" (exit %1)").arg(r.exitCode);
    return said;
}

std::vector<PdfWord> readWords(const QString &pdf)
{
    const QString xhtml
        = run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox-layout"), pdf, QStringLiteral("-")});
    QXmlStreamReader xml(xhtml);
    std::vector<PdfWord> words;
    int page = -1;
    constexpr double ptToMm = 25.4 / 72.0;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("page")) {
            ++page;
        } else if (xml.name() == QLatin1String("word")) {
            const auto a = xml.attributes();
            const QRectF r(QPointF(a.value("xMin").toDouble() * ptToMm, a.value("yMin").toDouble() * ptToMm),
                QPointF(a.value("xMax").toDouble() * ptToMm, a.value("yMax").toDouble() * ptToMm));
            words.push_back({page, r, xml.readElementText()});
        }
    }
    return words;
}

QString pageText(const QString &pdf, int page)
{
    const QString n = QString::number(page);
    return run(QStringLiteral("pdftotext"),
        {QStringLiteral("-f"), n, QStringLiteral("-l"), n, QStringLiteral("-layout"), pdf,
            QStringLiteral("-")})
        .simplified();
}

int pageCount(const QString &pdf)
{
    for (const QString &line : run(QStringLiteral("pdfinfo"), {pdf}).split(u'\n'))
        if (line.startsWith(QLatin1String("Pages:")))
            return line.mid(6).trimmed().toInt();
    return -1;
}

}  // namespace testutil
