#pragma once
// A PDF read back with poppler's tools (poppler-utils), for every test that
// checks what a report wrote.

#include <QRectF>
#include <QString>
#include <QStringList>

#include <vector>

namespace testutil {

// Standard output of the program, empty when it fails.
QString run(const QString &program, const QStringList &args);

// Every test that reads a PDF back fails without the tools, rather than passing unseen.
bool havePoppler();
inline constexpr const char *kPopplerMissing = "poppler-utils missing: scripts/install-deps.sh installs it";

// What Ghostscript says reading every page of the file (its warnings and
// errors, with its exit status when it fails); empty for a file it reads cleanly.
bool haveGhostscript();
inline constexpr const char *kGhostscriptMissing = "ghostscript missing: scripts/install-deps.sh installs it";
QString ghostscriptComplaints(const QString &pdf);

// One word as pdftotext -bbox-layout places it; page counts from 0.
struct PdfWord {
    int page;
    QRectF mm;
    QString text;
};
std::vector<PdfWord> readWords(const QString &pdf);

// The text of one page (counted from 1) in pdftotext's layout mode, blanks squeezed.
QString pageText(const QString &pdf, int page);

// The page count pdfinfo reads; -1 when it cannot.
int pageCount(const QString &pdf);

}  // namespace testutil
