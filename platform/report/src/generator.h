#pragma once
// The data walk and pagination behind Report::generate().

#include "report/report.h"

#include <functional>
#include <memory>

namespace report {

class Generator {
public:
    // Called after each finished page; return false to cancel.
    using PageDone = std::function<bool(const PageModel&, int pagesDone)>;

    Generator(Report& report, PageDone onPage);
    ~Generator();
    std::unique_ptr<PageModel> run();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace report
