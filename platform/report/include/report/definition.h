#pragma once
// A report definition as plain data: page set-up, bands, groups and objects,
// every band and object reachable by name so event code can change captions,
// visibility, pictures, tags and font sizes while the report generates.
// Positions and sizes are millimetres: left from the left margin (or from the
// left of the enclosing sub-report), top from the top of the enclosing band;
// objects inside a region keep the band's coordinates. A region's height is
// its design height plus the growth of what it holds, so objects below it move
// down with it; a band holding a sub-report is split around it: what lies
// above prints first, then the sub-report's bands flow inline (across pages),
// then what lies below follows at its design distance to the sub-report's
// bottom (the sub-report's region grows as much as the sub-report does).

#include "report/pagemodel.h"

#include <QImage>
#include <QMarginsF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

namespace report {

struct PageSetup {
    QSizeF paperMm{210.0, 297.0};  // portrait size; landscape swaps it
    bool landscape = false;
    QMarginsF marginsMm{12.7, 12.7, 12.7, 12.7};
    int columns = 1;  // detail bands of the main report side by side, left to right, then down
    QString documentName = QStringLiteral("Report");

    QSizeF pageSizeMm() const { return landscape ? paperMm.transposed() : paperMm; }
    double printableWidthMm() const { return pageSizeMm().width() - marginsMm.left() - marginsMm.right(); }
    double columnWidthMm() const { return printableWidthMm() / (columns > 1 ? columns : 1); }
};

enum class ObjectKind {
    Label,           // fixed caption
    DataText,        // one field of the band's pipeline
    Memo,            // caption, word-wrapped, grows downwards
    DataMemo,        // field, word-wrapped, grows downwards
    Line,            // horizontal rule along the top of its rectangle (vertical when width is 0)
    Box,             // filled rectangle
    Picture,         // image stretched to its rectangle
    SystemVariable,  // date or page number
    Total,           // sum of a field, reset per group or per report
    Region,          // invisible container that stretches to its contents
    SubReport        // child report printed inline
};

enum class SystemVariable { Date, PageNumber, PageCount, PageNofM };

struct SubReportDefinition;

struct ReportObject {
    QString name;
    ObjectKind kind = ObjectKind::Label;
    QRectF geometryMm;
    bool visible = true;
    int tag = 0;

    QString caption;   // Label, Memo
    QString field;     // DataText, DataMemo, Total
    QString pipeline;  // empty: the band's own pipeline
    QString mask;      // display mask; empty: plain form
    FontSpec font;
    Align align = Align::Left;
    bool autoSize = false;     // grows rightwards to fit its text
    QColor color = Qt::black;  // text or line colour, fill of a box
    double lineWidthPt = 0.75;
    bool outline = false;            // boxes
    bool stretchWithParent = false;  // Box: follows the growth of its region (or band when outside one)
    bool reprintOnOverflow = false;  // printed again at the top of its band's continuation on a new page
    QImage picture;
    SystemVariable variable = SystemVariable::PageNumber;
    QString resetGroup;  // Total: group whose break restarts it; empty: the whole report

    std::vector<ReportObject> children;              // Region; placed in the band's coordinates
    std::shared_ptr<SubReportDefinition> subReport;  // SubReport

    static ReportObject label(
        QString name, QString caption, QRectF mm, FontSpec font = {}, Align align = Align::Left);
    static ReportObject dataText(QString name, QString field, QRectF mm, FontSpec font = {},
        Align align = Align::Left, QString mask = {});
    static ReportObject memo(QString name, QString caption, QRectF mm, FontSpec font = {});
    static ReportObject dataMemo(QString name, QString field, QRectF mm, FontSpec font = {});
    static ReportObject line(QString name, QRectF mm, double widthPt = 0.75);
    static ReportObject box(QString name, QRectF mm, QColor fill);
    static ReportObject image(QString name, QRectF mm, QImage picture = {});
    static ReportObject systemVariable(
        QString name, SystemVariable v, QRectF mm, FontSpec font = {}, Align align = Align::Left);
    static ReportObject total(QString name, QString field, QRectF mm, FontSpec font = {},
        Align align = Align::Right, QString mask = {}, QString resetGroup = {});
    static ReportObject region(QString name, QRectF mm, std::vector<ReportObject> children);
    static ReportObject subReportObject(QString name, QRectF mm, std::shared_ptr<SubReportDefinition> sub);
};

struct Band {
    QString name;
    double heightMm = 0;
    bool grows = true;  // false: fixed height, contents never push it
    bool visible = true;
    std::vector<ReportObject> objects;
    // Each instance of the band keeps the data row it printed (a RowLink in
    // the page model), so a viewer can tell which row was clicked.
    bool linksRows = false;
};

struct Group {
    QString name;
    QString breakField;  // breaks when the field's text differs from the previous row's
    Band header;
    Band footer;
    bool newPage = false;  // each group after the first starts a page
    bool keepTogether
        = false;  // a group that does not fit the rest of the page starts on the next (when it fits one page)
    // The header is not repeated at the top of a continuation page.
};

// A row's keys for nested groups (outer first): each break field's text.
std::vector<QString> groupKeys(
    const std::vector<Group> &groups, const std::function<QVariant(const QString &)> &valueOf);
// The outermost group that breaks between two rows' keys: the first whose
// text differs, inner groups breaking with it; the number of groups when none does.
std::size_t breakLevel(const std::vector<QString> &before, const std::vector<QString> &after);

struct SubReportDefinition {
    QString name;
    QString pipeline;
    Band title;
    std::vector<Group> groups;  // outer to inner
    Band detail;
    Band summary;
};

class ReportDefinition {
public:
    QString name = QStringLiteral("Report");
    PageSetup page;
    QString pipeline;  // main pipeline: drives the detail band and the groups
    Band pageHeader;
    Band pageFooter;
    Band title;
    std::vector<Group> groups;  // outer to inner
    Band detail;
    Band summary;

    // Lookup across the whole report, sub-reports and regions included.
    // The throwing forms raise std::out_of_range naming what is missing.
    ReportObject *findObject(const QString &name);
    const ReportObject *findObject(const QString &name) const;
    ReportObject &object(const QString &name);
    Band *findBand(const QString &name);
    const Band *findBand(const QString &name) const;
    Band &band(const QString &name);
    Group *findGroup(const QString &name);

    // Whether a page shows the page count, known only once every page is made.
    bool printsPageCount() const;
};

}  // namespace report
