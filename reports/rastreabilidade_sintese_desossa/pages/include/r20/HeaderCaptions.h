// The six filter captions of the R20 page header, written from what the
// parameter window holds when a generation starts.
#pragma once

#include "r20/ReportParameters.h"

#include <QString>

namespace r20 {

struct HeaderCaptions {
    QString ppLabel20;      // production line
    QString ppLabel24;      // production and slaughter date ranges
    QString ppLabel16;      // production orders
    QString pplbldestino;   // destinations
    QString pplblTipoPeca;  // quarter types
    QString ppLblProduto;   // product
};

HeaderCaptions headerCaptions(const ReportParameters &parameters, const RunFilters &filters);

// The document's title (a PDF's, a print job's): the report's title and the
// period it covers, when a date range filters it.
QString documentTitle(const ReportParameters &parameters, const RunFilters &filters);

// "Prefix" followed by the memo's non-blank lines, trimmed and joined by ", ";
// a memo that is blank as a whole shows `emptyCaption` instead.
QString memoCaption(const QString &prefix, const QString &memoText, const QString &emptyCaption);

}  // namespace r20
