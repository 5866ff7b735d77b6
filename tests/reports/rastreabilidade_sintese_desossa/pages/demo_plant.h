// A demo plant of a given size, made in a temporary folder from a fixed seed
// and a fixed last production day, reached as the plug-in reaches it: the
// session data module's main connection with its session set-up.
#pragma once

#include "pages_fixture.h"

#include "plantdb/demo/plant_generator.h"
#include "session/U_Global_Library.h"

#include <QTemporaryDir>

#include <memory>

namespace r20test {

// The demo plants of the golden files and the pictures of docs/.
inline constexpr std::uint64_t kDemoSeed = 7;
inline const QDate kDemoLastProductionDay(2026, 3, 6);

class DemoPlant {
public:
    DemoPlant(plantdb::demo::DemoSize size, std::uint64_t seed, QDate lastProductionDay);
    ~DemoPlant();

    db::Connection &connection() { return library_->DBXConnection; }
    QDate firstProductionDay() const { return first_; }
    QDate lastProductionDay() const { return last_; }

private:
    QTemporaryDir dir_;
    std::unique_ptr<TGlobal_Library> library_;
    QDate first_, last_;
};

// The whole period of the plant, every line, product, quarter type and
// destination: what a user asking for "everything this week" gets.
void askForEverything(PagesFixture &f, const DemoPlant &plant);

}  // namespace r20test
