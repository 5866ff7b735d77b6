#pragma once
// Printing on a printer: a page range, the print dialog, and the output that
// sends a report's pages to a printer when its device is the printer.

#include "report/pagemodel.h"

class QPrinter;
class QWidget;

namespace report {

class Report;

// Prints pages fromPage..toPage (1-based, inclusive; 0 means all) on a configured printer.
// A blank report sends nothing. Returns the number of pages sent.
int printPages(const PageModel &pages, QPrinter &printer, int fromPage = 0, int toPage = 0);

// Shows the print dialog (page range allowed) and prints; false when cancelled.
bool printWithDialog(const PageModel &pages, QPrinter &printer, QWidget *parent);

// The report's printer output: the given printer (which must outlive the
// report's runs), or with no printer the system default after the print dialog.
void usePrinter(Report &report, QPrinter *printer, QWidget *dialogParent = nullptr);

}  // namespace report
