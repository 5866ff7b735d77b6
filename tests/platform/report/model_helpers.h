#pragma once
// Small queries over a page model for the tests.

#include "report/pagemodel.h"

#include <QStringList>

namespace testutil {

// Texts of the named object on a page, top to bottom.
inline QStringList textsOf(const report::PageModel& m, int page, const QString& object)
{
    QStringList out;
    for (const auto* t : m.textsOf(page, object))
        out << t->text;
    return out;
}

inline const report::TextRun* firstRun(const report::PageModel& m, int page, const QString& object)
{
    auto runs = m.textsOf(page, object);
    return runs.empty() ? nullptr : runs.front();
}

// Pages (0-based) on which the object prints.
inline std::vector<int> pagesWith(const report::PageModel& m, const QString& object)
{
    std::vector<int> out;
    for (int p = 0; p < m.pageCount(); ++p)
        for (const auto& item : m.page(p).items) {
            const QString* name = std::visit([](const auto& x) { return &x.objectName; }, item);
            if (*name == object) {
                out.push_back(p);
                break;
            }
        }
    return out;
}

inline QString dump(const report::PageModel& m)
{
    QString out;
    for (int p = 0; p < m.pageCount(); ++p) {
        out += QStringLiteral("--- page %1\n").arg(p + 1);
        for (const auto* t : m.texts(p))
            out += QStringLiteral("%1 %2 %3 [%4]\n").arg(t->rect.top(), 6, 'f', 1).arg(t->rect.left(), 6, 'f', 1).arg(t->objectName, -18).arg(t->text);
    }
    return out;
}

} // namespace testutil
