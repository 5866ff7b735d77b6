// The fixed texts of ppRelatorio's first page and where the layout puts them,
// in mm from the paper's top-left corner, worked out from the layout's own
// figures: margins 12.7 mm, page header 49.2 mm, page footer 24.1 mm at the
// bottom of the A4 page, the entries sub-report 1.3 mm into the order
// section's start, the exits headings after the entries block.
#pragma once

#include "report/pagemodel.h"

#include <QString>

#include <vector>

namespace r20test {

inline constexpr double kMargin = 12.7;
inline constexpr double kBodyTop = kMargin + 49.2;  // under the page header
inline constexpr double kFooterTop = 297.0 - kMargin - 24.1;
inline constexpr double kEntriesTop = kBodyTop + 1.3;  // the entries title

// Where the exits headings' band coordinates start when the entries block is
// `entriesMm` tall: rgnSubReports grows as much as its sub-report, whose design
// bottom is 5.3 mm, so the headings move down by the block's height less 4.0 mm.
inline double headingsOrigin(double entriesMm)
{
    return kEntriesTop + entriesMm - 5.3;
}

// The six filter labels are matched on the prefix they always begin with.
struct FixedText {
    const char *object;
    const char *text;
    report::Align align;
    double left;  // of the object's box
    double width;
    double top;
};

// Page one of a report whose first order has one detailed entries row
// (title 8.7 + row 4.2 + summary 5.8 mm).
inline std::vector<FixedText> fixedTextsOfPageOne()
{
    using report::Align;
    const double h = headingsOrigin(8.7 + 4.2 + 5.8);
    const double m = kMargin;
    return {
        {"ppLabel20", "Linha de Produção:", Align::Left, m + 2.1, 28.3, m + 19.3},
        {"ppLabel24", "Data Produção:", Align::Left, m + 7.4, 22.5, m + 23.3},
        {"ppLabel16", "Ordem Produção:", Align::Left, m + 4.2, 25.7, m + 27.3},
        {"pplbldestino", "Destino:", Align::Left, m + 16.9, 12.7, m + 31.2},
        {"pplblTipoPeca", "Tipo Peça:", Align::Left, m + 13.8, 16.1, m + 35.2},
        {"ppLabel25", "R20", Align::Right, m + 175.7, 7.1, m + 37.8},
        {"ppLblProduto", "Produto:", Align::Left, m + 16.9, 13.0, m + 39.2},
        {"ppLabel12", "Entradas", Align::Left, m + 0.3, 33.9, kEntriesTop + 4.0},
        {"ppLabel18", "O.P.", Align::Right, m + 44.7, 6.1, kEntriesTop + 4.0},
        {"ppLabel7", "Rastreabilidade", Align::Left, m + 52.4, 25.4, kEntriesTop + 4.0},
        {"ppLabel8", "Certificado", Align::Left, m + 79.1, 33.6, kEntriesTop + 4.0},
        {"ppLabel9", "Data Abate", Align::Left, m + 113.8, 16.4, kEntriesTop + 4.0},
        {"ppLabel14", "Embalagem", Align::Left, m + 131.0, 17.2, kEntriesTop + 4.0},
        {"ppLabel15", "Peças", Align::Right, m + 149.0, 9.3, kEntriesTop + 4.0},
        {"ppLabel17", "Peso", Align::Right, m + 159.0, 16.4, kEntriesTop + 4.0},
        {"ppLabel30", "SIF", Align::Right, m + 177.0, 8.2, kEntriesTop + 4.0},
        {"ppLabel26", "Código de", Align::Center, m + 59.8, 26.5, h + 7.7},
        {"ppLabel10", "Conservação", Align::Left, m + 138.6, 15.3, h + 10.6},
        {"ppLabel1", "Produto", Align::Left, m + 2.6, 9.3, h + 10.8},
        {"ppLabel2", "Descrição", Align::Left, m + 12.7, 46.8, h + 10.8},
        {"ppLabel19", "Rastreabilidade", Align::Center, m + 59.8, 26.5, h + 10.8},
        {"ppLabel4", "Peças", Align::Left, m + 86.8, 7.1, h + 10.8},
        {"ppLabel5", "Volume (cx)", Align::Left, m + 94.7, 13.8, h + 10.8},
        {"ppLabel6", "Peso", Align::Right, m + 109.0, 14.6, h + 10.8},
        {"ppLabel13", "O.P.", Align::Right, m + 123.8, 14.0, h + 10.8},
        {"ppLabel11", "Destino", Align::Left, m + 156.4, 15.3, h + 10.8},
        {"ppLabelAssinatura1", "Inspetor da Rastreabilidade", Align::Center, m + 10.1, 36.8,
            kFooterTop + 13.2},
        {"ppLabelAssinatura2", "Supervisor da Rastreabilidade", Align::Center, m + 134.1, 39.2,
            kFooterTop + 13.2},
        {"ppLabel21", "TARVOLIN Software", Align::Left, m + 0, 29.6, kFooterTop + 19.8},
        {"ppNomeUsuario", "Usuario:", Align::Right, m + 64.3, 13.5, kFooterTop + 19.8},
        {"ppLabelEmissao", "Emissão:", Align::Left, m + 131.2, 13.2, kFooterTop + 19.8},
        {"ppLabel23", "Pag.:", Align::Left, m + 170.4, 7.4, kFooterTop + 19.8},
    };
}

}  // namespace r20test
