// The R20 window on a tiny demo plant, reached as the plug-in reaches it: the
// library's session data module and its shared multi-selection dialog, set in
// the library's global references for the time of the test program.
#pragma once

#include "r20/U_RRastreabilidadeSinteseDesossaV6.h"

#include "error_box_spy.h"

#include <QStringList>
#include <QVariant>
#include <gtest/gtest.h>

#include <memory>
#include <ostream>

class TGlobal_Library;

// Readable failure messages for texts and lists of texts.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QStringList &texts, std::ostream *os)
{
    *os << '{' << texts.join(QStringLiteral(" | ")).toStdString() << '}';
}

namespace db {
class Connection;
}

namespace report {
class PageModel;
}

namespace r20test {

// The library-wide objects of one test program.
class PluginSession {
public:
    static PluginSession &shared();
    db::Connection &connection();

private:
    PluginSession();
    std::unique_ptr<TGlobal_Library> library_;
};

class WindowTest : public ::testing::Test {
protected:
    WindowTest();
    ~WindowTest() override;

    // Shows the window (FormShow runs) and waits until it is active.
    void showWindow();
    // After a modal dialog: the window active again, as the user finds it.
    void reactivate();
    // Moves the focus from the control to the next one, as Tab does.
    void leave(QWidget *control);
    // The staged values of a key, sorted.
    QStringList staged(int key, const char *column = "NUMERO");
    void stage(int key, const QVariant &value);
    // A single value of a statement on the plant.
    QVariant scalar(const QString &sql);
    // Every row of one column of a statement, as text.
    QStringList column(const QString &sql);

    db::Connection &connection() { return PluginSession::shared().connection(); }
    // The pages the window's "&Visualiza" shows for its controls as they
    // stand, taken from its preview window, which is then closed.
    std::shared_ptr<const report::PageModel> windowPages();

    ErrorBoxSpy errors;
    std::unique_ptr<TF_RRastreabilidadeSinteseDesossaV6> window;
};

}  // namespace r20test
