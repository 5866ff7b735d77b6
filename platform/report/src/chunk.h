#pragma once
// What the data walk hands the paginator: one band instance (or the part of a
// band around an inline sub-report) laid out with y measured from its own top.

#include "report/definition.h"
#include "report/pipeline.h"

#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace report {

inline constexpr double kEps = 0.001;

// A box that follows its band's final height, keeping its design distance to the bottom.
struct Stretch {
    std::size_t item;     // index in Chunk::items
    double designBottom;  // the box's design bottom in the band
};

struct Chunk {
    QString band;
    int row = -1;
    double height = 0;
    bool newPageBefore = false;
    std::vector<Primitive> items;  // y from the chunk's top
    std::vector<std::pair<std::size_t, SystemVariable>> pageVars;
    std::shared_ptr<const RowSource> pageRow;  // row shown by the page header
    std::vector<Stretch> bandStretch;          // boxes that follow the band's height
    std::vector<std::size_t> backgrounds;      // stretching boxes: cut at a page break, drawn again after it
    std::vector<std::size_t> repeats;          // printed again on the band's continuation
    bool columnar = false;                     // a main detail band laid out in page columns
    std::optional<RowLink> link;  // the row the band printed, when it keeps it (item range unset)
};

// Top and bottom of a primitive, mm.
std::pair<double, double> extent(const Primitive &item);
void translate(Primitive &item, double dx, double dy);

}  // namespace report
