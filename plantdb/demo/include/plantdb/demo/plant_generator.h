// Fills a freshly created plant database with a realistic demo plant: companies,
// lines, products, a period of slaughter, quartering, traced receipts, deboning
// orders with their weighings and output lots, separation lots, returns.
#pragma once

#include <QDate>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

struct sqlite3;

namespace plantdb::demo {

enum class DemoSize {
    Tiny,   // a few days and a handful of animals: for tests
    Small,  // a week, ending with a mixed order of every cut
    Large,  // a plant-month: thousands of lots, tens of thousands of weighings
};

std::optional<DemoSize> parseDemoSize(std::string_view name);  // "tiny", "small", "large"
std::string_view demoSizeName(DemoSize size);

struct DemoOptions {
    DemoSize size = DemoSize::Small;
    std::uint64_t seed = 1;
    // The last production day of the period; slaughter runs up to the day before.
    // The same seed and day give the same plant.
    QDate lastProductionDay;
};

// The first production day of the plant these options make.
QDate firstProductionDay(const DemoOptions &options);

// Rows written per table.
using RowCounts = std::map<std::string, std::int64_t>;

class PlantGenerator {
public:
    explicit PlantGenerator(DemoOptions options);

    // Writes the plant into db, which holds the empty schema, in the caller's
    // transaction. The login userName (upper case) may see every company.
    // Throws std::runtime_error with SQLite's message.
    RowCounts populate(sqlite3 *db, const std::string &userName);

private:
    DemoOptions options_;
};

}  // namespace plantdb::demo
