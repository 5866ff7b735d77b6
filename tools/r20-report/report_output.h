// Where r20-report delivers the pages.
#pragma once

#include <QString>

#include <stdexcept>

namespace report {
class PageModel;
}

namespace r20report {

// The output could not be delivered; the message says why, in Portuguese.
class OutputError : public std::runtime_error {
public:
    explicit OutputError(const QString &message)
        : std::runtime_error(message.toStdString()), message_(message)
    {}
    const QString &message() const noexcept { return message_; }

private:
    QString message_;
};

// Checks before a run that a PDF can be made at path (its folder exists and
// path is no folder), so a run is not done for nothing.
void checkPdfPath(const QString &path);

// Sends the pages to a print queue of the system's print service, as one job
// named after the report. The pages travel as a PDF, the service's own format.
void printToQueue(const report::PageModel &pages, const QString &queue, const QString &jobTitle);

}  // namespace r20report
