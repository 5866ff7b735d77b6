// The workstation's regional settings: how numbers and dates are shown to a
// person and read from what a person types. Only that follows them; numbers
// read or written as data (SQL values, CSV, settings, options) never do.
//
// The plants' workstations run a Brazilian Portuguese locale. A process with
// no regional settings chosen (the C or POSIX locale of services, containers
// and scheduled jobs) shows numbers and dates as such a workstation does, so a
// weight of 14,300 kg never prints as "14.300", which a Brazilian reads as
// fourteen thousand. A locale the user did choose is followed.
#pragma once

#include <QLocale>

#include <memory>

class QTranslator;

namespace session {

// The locale of the user's regional settings: the C library's locale as Qt
// reads it (LC_ALL, LC_NUMERIC, LANG), or pt_BR when none is chosen.
QLocale regionalLocale();

// Qt's own texts (dialog buttons, the print and file dialogs, the command-line
// parser's messages) in Brazilian Portuguese, like the rest of the product,
// for as long as the object lives. Installed into the running application.
class QtTranslations {
public:
    QtTranslations();
    ~QtTranslations();
    QtTranslations(const QtTranslations &) = delete;
    QtTranslations &operator=(const QtTranslations &) = delete;

    // False when Qt's translation files are not installed; Qt then speaks English.
    bool loaded() const noexcept { return installed_; }

private:
    std::unique_ptr<QTranslator> translator_;
    bool installed_ = false;
};

// What every program of the product does once its Qt application exists:
// Qt's default locale becomes regionalLocale() (the report, the windows and
// the numeric edit box follow QLocale()), and the short date format is set to
// day, month, four-digit year with the regional separator.
void applyRegionalSettings();

}  // namespace session
