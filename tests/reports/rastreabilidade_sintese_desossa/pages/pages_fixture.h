// One R20 report window's worth of pages for the tests: a plant, the window's
// parameters, the run on them and ppRelatorio bound to it.
#pragma once

#include "scripted_plant.h"

#include "r20/ReportPages.h"
#include "r20/ReportRun.h"

#include "report/pagemodel.h"
#include "session/RegionalSettings.h"
#include "session/ShortDateFormat.h"

#include <QImage>
#include <QLocale>
#include <QRegularExpression>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

namespace r20test {

// The date the tests' reports print as today.
inline const QDate kToday(2026, 3, 9);

class PagesFixture {
public:
    // `readLogo` stands for LogotipoEmpresa; by default a plain blue picture.
    using LogoReader = std::function<std::optional<QImage>()>;
    explicit PagesFixture(db::Connection &connection, LogoReader readLogo = {})
        : run(connection),
          pages(
              run,
              [this, readLogo = std::move(readLogo)](QString *failure) -> std::optional<QImage> {
                  ++logoCalls;
                  if (logoFails) {
                      *failure = QStringLiteral("ORA-01403: no data found");
                      return std::nullopt;
                  }
                  return readLogo ? readLogo() : std::optional<QImage>(logo);
              },
              [this](const QString &warning) { warnings << warning; })
    {
        // The date switches start off here, so a test ticks what it asks for.
        parameters.productionDatesTicked = false;
        report().setToday(kToday);
    }

    report::Report &report() { return pages.ppRelatorio(); }

    // The window's preview: the run's preparation, then the pages.
    const report::PageModel &generate()
    {
        run.prepare(parameters);
        report().generate();
        return *report().pages();
    }

    r20::ReportParameters parameters;
    r20::ReportRun run;
    int logoCalls = 0;
    bool logoFails = false;
    QStringList warnings;
    QImage logo = [] {
        QImage image(40, 20, QImage::Format_RGB32);
        image.fill(QColor(20, 90, 160));
        return image;
    }();
    r20::ReportPages pages;
};

// The dates of a text, written in the tests as a Brazilian workstation
// writes them ("02/03/2026"), with the separator the regional settings give
// the library's short date format (still day, month, four-digit year).
inline QString regionalDates(QString brazilian)
{
    static const QRegularExpression date(QStringLiteral("\\b(\\d\\d)/(\\d\\d)/(\\d{4})\\b"));
    const QString separator = session::dateSeparator(session::regionalLocale());
    return brazilian.replace(
        date, QStringLiteral("\\1") + separator + QStringLiteral("\\2") + separator + QStringLiteral("\\3"));
}

// A number as the report prints it under the regional settings the suite
// runs in, written in the tests as a Brazilian workstation prints it
// ("1.525,750", "-2"); any other text with its dates as those settings write
// them (regionalDates).
inline QString regional(const QString &brazilian)
{
    static const QRegularExpression number(QStringLiteral("^-?\\d{1,3}(?:\\.\\d{3})*(?:,(\\d+))?$"));
    const QRegularExpressionMatch m = number.match(brazilian);
    bool ok = false;
    const double value = QLocale(QLocale::Portuguese, QLocale::Brazil).toDouble(brazilian, &ok);
    return m.hasMatch() && ok ? QLocale().toString(value, 'f', int(m.capturedLength(1)))
                              : regionalDates(brazilian);
}

inline QStringList regional(std::initializer_list<const char *> brazilian)
{
    QStringList out;
    for (const char *text : brazilian)
        out << regional(QString::fromUtf8(text));
    return out;
}

// Texts of the named object on a page (0-based), top to bottom.
inline QStringList textsOf(const report::PageModel &m, int page, const QString &object)
{
    QStringList out;
    for (const auto &t : m.textsOf(page, object))
        out << t.text;
    return out;
}

// Texts of the named object over every page.
inline QStringList allTextsOf(const report::PageModel &m, const QString &object)
{
    QStringList out;
    for (int p = 0; p < m.pageCount(); ++p)
        out << textsOf(m, p, object);
    return out;
}

// Pages (0-based) on which the object prints anything.
inline std::vector<int> pagesWith(const report::PageModel &m, const QString &object)
{
    std::vector<int> out;
    for (int p = 0; p < m.pageCount(); ++p)
        for (const auto &item : m.page(p).items)
            if (m.style(item).objectName == object) {
                out.push_back(p);
                break;
            }
    return out;
}

// The first primitive of the named object on a page, or none.
inline std::optional<report::Primitive> firstItem(const report::PageModel &m, int page, const QString &object)
{
    const auto &items = m.page(page).items;
    for (std::size_t i = 0; i < items.size(); ++i)
        if (m.style(items[i]).objectName == object)
            return m.item(page, i);
    return std::nullopt;
}

// The page model as text, one primitive a line: page, object, text, rectangle
// to 0.1 mm. Written so a change of layout or data shows as a readable diff.
QString pageModelText(const report::PageModel &m);

}  // namespace r20test
