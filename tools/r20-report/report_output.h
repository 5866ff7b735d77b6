// Where r20-report delivers the pages.
#pragma once

#include "report/outputfile.h"

#include <QString>

namespace report {
class PageModel;
}

namespace r20report {

// The output could not be delivered; the message says why, in Portuguese.
using OutputError = report::OutputError;

// Checks before a run that a PDF may be written at path (its folder exists,
// and nothing stands there but an earlier PDF), so a run is not done for nothing.
void checkPdfPath(const QString &path);

// Sends the pages to a print queue of the system's print service, as one job
// named after the report. The pages travel as a PDF, the service's own format.
void printToQueue(const report::PageModel &pages, const QString &queue, const QString &jobTitle);

}  // namespace r20report
