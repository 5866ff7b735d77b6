#pragma once
// Sample reports of the engine's own tests: a sales listing with two nested
// groups, a sub-report of targets per region, totals, memos, masks and events.

#include "report/report.h"

#include <memory>

namespace sample {

struct EventLog {
    int reportBeforePrint = 0;
    QStringList regionHeaders;  // REGIAO at each before-generate of the region header
    int detailBeforePrint = 0;
};

struct SalesReport {
    report::MemoryRowSource sales;    // main pipeline "Vendas"
    report::MemoryRowSource targets;  // sub-report pipeline "Metas", refilled per region
    std::unique_ptr<report::Report> report;
    EventLog log;
};

// Rows: region, client, product, description, quantity, value.
struct SaleRow {
    QString region, client, product, description;
    int quantity;
    double value;
};

std::vector<SaleRow> standardSales();
// Targets per region: type, month, value.
struct TargetRow {
    QString region, type, month;
    double value;
};
std::vector<TargetRow> standardTargets();

std::unique_ptr<SalesReport> makeSalesReport(
    const std::vector<SaleRow> &rows, const std::vector<TargetRow> &targets);

// A plain listing without groups: page header and footer, a detail row per item.
struct ListReport {
    report::MemoryRowSource items;
    std::unique_ptr<report::Report> report;
};
std::unique_ptr<ListReport> makeListReport(int rows);

// One row whose text is wider than every box that shows it, the boxes 40 mm
// apart. Top line: fixed data texts aligned left (`txtEsquerda`, 0 to 20 mm),
// right (`txtDireita`, 60 to 80) and centred (`txtCentro`, 120 to 140). Below:
// an auto-sizing data text (`txtAutomatico`), a caption (`lblLongo`), a memo
// (`memLongo`), a total (`totValor`) and the page number (`varPagina`).
struct WideTextsReport {
    report::MemoryRowSource row;
    std::unique_ptr<report::Report> report;
};
inline constexpr double kWideTextBoxes[] = {0, 60, 120};  // left edges of the top line's boxes, mm
inline constexpr double kWideTextBoxWidth = 20;
std::unique_ptr<WideTextsReport> makeWideTextsReport(const QString &text);

}  // namespace sample
