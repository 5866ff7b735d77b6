// One r20-report run: connect as the plug-in does, run the report as the
// window does, and deliver its pages to a PDF file or a print queue.
#pragma once

#include "report_options.h"

class QTextStream;

namespace r20report {

enum ExitCode {
    kExitOk = 0,
    kExitOther = 1,     // a fault of the program itself
    kExitUsage = 2,     // a bad option or value (an unknown line or product included)
    kExitSettings = 3,  // the connection file or the deployment settings cannot be read
    kExitDatabase = 4,  // the database refused the login or a statement
    kExitOutput = 5,    // the PDF was not written or the print queue refused the job
    kExitNoData = 6,    // nothing matched the filters: no PDF written, nothing printed
};

// Runs the report; messages and progress (unless quiet) go to err.
int runJob(const Options &options, QTextStream &err);

}  // namespace r20report
