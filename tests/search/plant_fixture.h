// A tiny demo plant in a temporary folder, reached the way the plug-in reaches
// it: the session data module's main connection, prepared by its session set-up
// (role, national-language parameters, default company).
#pragma once

#include "session/U_Global_Library.h"

#include <QTemporaryDir>
#include <memory>

namespace searchtest {

class PlantFixture {
public:
    // Destinations the tests add: "ZA" active, "ZI" inactive, "ZZ" not offered (type 'C').
    // A product with an accented description, and its code.
    static constexpr int kProdutoAcentuado = 990101;

    PlantFixture();
    db::Connection &connection() { return library_->DBXConnection; }

private:
    QTemporaryDir dir_;
    std::unique_ptr<TGlobal_Library> library_;
};

}  // namespace searchtest
