// The report's data pipelines under the names its layout gives them. The
// layout, the pages and the drill-down must agree on these, so they are spelt once.
#pragma once

#include <QString>

namespace r20::pipelines {

// One row per exit (output) of an order: the main band's rows.
inline const QString Exits = QStringLiteral("PipelineRelatorio");
// The entries sub-report's rows.
inline const QString Entries = QStringLiteral("ppBDEPipeline1");
// The entries totalled by certification, printed instead of the entries when grouped.
inline const QString EntriesByCertification = QStringLiteral("ppRelEntrTotalPorHabilit");

}  // namespace r20::pipelines
