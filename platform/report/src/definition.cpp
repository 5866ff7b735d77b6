/*
 * Builds report objects through named factories and finds bands, objects and groups by name
 * anywhere in a definition, including nested sub-reports. A recursive visitor walks the page
 * header, title, group headers and footers, detail, summary and page footer in that order. It
 * calls a callback with either a band or an object and stops at the first true result. Each lookup
 * is such a callback, so the first match in that order wins. Two helpers for the data walk follow:
 * the break-field text of each group, and the first level at which two key lists differ.
 */
#include "report/definition.h"

#include <algorithm>

#include <stdexcept>

namespace report {

ReportObject ReportObject::label(QString name, QString caption, QRectF mm, FontSpec font, Align align)
{
    ReportObject o;
    o.name = std::move(name);
    o.kind = ObjectKind::Label;
    o.caption = std::move(caption);
    o.geometryMm = mm;
    o.font = std::move(font);
    o.align = align;
    return o;
}

ReportObject ReportObject::dataText(
    QString name, QString field, QRectF mm, FontSpec font, Align align, QString mask)
{
    ReportObject o;
    o.name = std::move(name);
    o.kind = ObjectKind::DataText;
    o.field = std::move(field);
    o.geometryMm = mm;
    o.font = std::move(font);
    o.align = align;
    o.mask = std::move(mask);
    return o;
}

ReportObject ReportObject::memo(QString name, QString caption, QRectF mm, FontSpec font)
{
    // Built as a label and then retyped, so it takes the label's caption, geometry and font.
    ReportObject o = label(std::move(name), std::move(caption), mm, std::move(font));
    o.kind = ObjectKind::Memo;
    return o;
}

ReportObject ReportObject::dataMemo(QString name, QString field, QRectF mm, FontSpec font)
{
    // Built as a data text and then retyped, so it takes its field, geometry and font.
    ReportObject o = dataText(std::move(name), std::move(field), mm, std::move(font));
    o.kind = ObjectKind::DataMemo;
    return o;
}

ReportObject ReportObject::line(QString name, QRectF mm, double widthPt)
{
    ReportObject o;
    o.name = std::move(name);
    o.kind = ObjectKind::Line;
    o.geometryMm = mm;
    o.lineWidthPt = widthPt;
    return o;
}

ReportObject ReportObject::box(QString name, QRectF mm, QColor fill)
{
    ReportObject o;
    o.name = std::move(name);
    o.kind = ObjectKind::Box;
    o.geometryMm = mm;
    o.color = fill;
    return o;
}

ReportObject ReportObject::image(QString name, QRectF mm, QImage picture)
{
    ReportObject o;
    o.name = std::move(name);
    o.kind = ObjectKind::Picture;
    o.geometryMm = mm;
    o.picture = std::move(picture);
    return o;
}

ReportObject ReportObject::systemVariable(
    QString name, SystemVariable v, QRectF mm, FontSpec font, Align align)
{
    ReportObject o;
    o.name = std::move(name);
    o.kind = ObjectKind::SystemVariable;
    o.variable = v;
    o.geometryMm = mm;
    o.font = std::move(font);
    o.align = align;
    return o;
}

ReportObject ReportObject::total(
    QString name, QString field, QRectF mm, FontSpec font, Align align, QString mask, QString resetGroup)
{
    // A total is a data text whose kind is changed, keeping field, alignment and mask. resetGroup
    // names the group whose footer restarts it.
    ReportObject o = dataText(std::move(name), std::move(field), mm, std::move(font), align, std::move(mask));
    o.kind = ObjectKind::Total;
    o.resetGroup = std::move(resetGroup);
    return o;
}

ReportObject ReportObject::region(QString name, QRectF mm, std::vector<ReportObject> children)
{
    ReportObject o;
    o.name = std::move(name);
    o.kind = ObjectKind::Region;
    o.geometryMm = mm;
    o.children = std::move(children);
    return o;
}

ReportObject ReportObject::subReportObject(QString name, QRectF mm, std::shared_ptr<SubReportDefinition> sub)
{
    ReportObject o;
    o.name = std::move(name);
    o.kind = ObjectKind::SubReport;
    o.geometryMm = mm;
    o.subReport = std::move(sub);
    return o;
}

namespace {

// Visits every band of a sub-report and of the sub-reports inside it.
template <typename Fn> bool visitSub(SubReportDefinition &sub, Fn &&fn);

// The callback receives (nullptr, object) for objects and (band, nullptr) for bands. A true result
// stops the walk and propagates up through every level. An object's children are visited before
// its sub-report.
template <typename Fn> bool visitObjects(std::vector<ReportObject> &objects, Fn &&fn)
{
    for (auto &o : objects) {
        if (fn(nullptr, &o))
            return true;
        if (visitObjects(o.children, fn))
            return true;
        if (o.subReport && visitSub(*o.subReport, fn))
            return true;
    }
    return false;
}

template <typename Fn> bool visitBand(Band &band, Fn &&fn)
{
    if (fn(&band, nullptr))
        return true;
    return visitObjects(band.objects, fn);
}

template <typename Fn> bool visitSub(SubReportDefinition &sub, Fn &&fn)
{
    if (visitBand(sub.title, fn))
        return true;
    for (auto &g : sub.groups)
        if (visitBand(g.header, fn) || visitBand(g.footer, fn))
            return true;
    return visitBand(sub.detail, fn) || visitBand(sub.summary, fn);
}

template <typename Fn> bool visitAll(ReportDefinition &def, Fn &&fn)
{
    for (Band *b : {&def.pageHeader, &def.title})
        if (visitBand(*b, fn))
            return true;
    for (auto &g : def.groups)
        if (visitBand(g.header, fn) || visitBand(g.footer, fn))
            return true;
    for (Band *b : {&def.detail, &def.summary, &def.pageFooter})
        if (visitBand(*b, fn))
            return true;
    return false;
}

}  // namespace

ReportObject *ReportDefinition::findObject(const QString &objectName)
{
    ReportObject *found = nullptr;
    // Names compare exactly and case-sensitively; the first object in visit order is returned.
    visitAll(*this, [&](Band *, ReportObject *o) {
        if (o && o->name == objectName) {
            found = o;
            return true;
        }
        return false;
    });
    return found;
}

const ReportObject *ReportDefinition::findObject(const QString &objectName) const
{
    // Casting away const is sound here because the search only reads the objects.
    return const_cast<ReportDefinition *>(this)->findObject(objectName);
}

ReportObject &ReportDefinition::object(const QString &objectName)
{
    if (auto *o = findObject(objectName))
        return *o;
    throw std::out_of_range(("report object not found: " + objectName).toStdString());
}

Band *ReportDefinition::findBand(const QString &bandName)
{
    Band *found = nullptr;
    // Sub-report bands are searched too. A band inside a sub-report placed early in visit order is
    // found before a later main band with the same name.
    visitAll(*this, [&](Band *b, ReportObject *) {
        if (b && b->name == bandName) {
            found = b;
            return true;
        }
        return false;
    });
    return found;
}

const Band *ReportDefinition::findBand(const QString &bandName) const
{
    return const_cast<ReportDefinition *>(this)->findBand(bandName);
}

Band &ReportDefinition::band(const QString &bandName)
{
    if (auto *b = findBand(bandName))
        return *b;
    throw std::out_of_range(("report band not found: " + bandName).toStdString());
}

bool ReportDefinition::printsPageCount() const
{
    // True when any band, including those of sub-reports, holds the page-count variable or the
    // page N of M variable.
    return visitAll(const_cast<ReportDefinition &>(*this), [](Band *, ReportObject *o) {
        return o && o->kind == ObjectKind::SystemVariable
            && (o->variable == SystemVariable::PageCount || o->variable == SystemVariable::PageNofM);
    });
}

Group *ReportDefinition::findGroup(const QString &groupName)
{
    // The main report's groups are searched first, then those of every nested sub-report.
    for (auto &g : groups)
        if (g.name == groupName)
            return &g;
    Group *found = nullptr;
    visitAll(*this, [&](Band *, ReportObject *o) {
        if (o && o->subReport)
            for (auto &g : o->subReport->groups)
                if (g.name == groupName) {
                    found = &g;
                    return true;
                }
        return false;
    });
    return found;
}

std::vector<QString> groupKeys(
    const std::vector<Group> &groups, const std::function<QVariant(const QString &)> &valueOf)
{
    std::vector<QString> keys;
    keys.reserve(groups.size());
    for (const Group &g : groups)
        keys.push_back(valueOf(g.breakField).toString());
    return keys;
}

std::size_t breakLevel(const std::vector<QString> &before, const std::vector<QString> &after)
{
    // The index of the first differing key. Before {"A","X"} and after {"A","Y"} give 1. Equal
    // lists give their size, meaning no group broke. With unequal lengths, the comparison stops at
    // the shorter list.
    const auto [changed, unused] = std::mismatch(before.begin(), before.end(), after.begin(), after.end());
    return std::size_t(changed - before.begin());
}

}  // namespace report
