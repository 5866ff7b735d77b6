#pragma once
// A workbook read back with a real spreadsheet reader (python3-openpyxl), for
// every test that checks what an XLSX export wrote.

#include <QJsonObject>
#include <QString>
#include <QVariant>

#include <optional>
#include <vector>

namespace testutil {

inline constexpr const char *kOpenpyxlMissing
    = "python3-openpyxl missing: scripts/install-deps.sh installs it";
bool haveOpenpyxl();

// One cell as the reader gives it: its kind (n number, d date, s text), its
// value (a number, a QDate at midnight or a QDateTime in UTC, a text), its
// number format and boldness.
struct XlsxCell {
    QString kind;
    QVariant value;
    QString format;
    bool bold = false;
};

struct XlsxSheet {
    QString name;
    QString freeze;      // the first unfrozen cell ("A2"), empty when nothing is frozen
    QString filter;      // the autofilter's range, empty without one
    QJsonObject widths;  // column letter -> width
    std::vector<std::vector<std::optional<XlsxCell>>> rows;
};

// The workbook's sheets in order; fails the test (and returns none) when the
// reader cannot read it.
std::vector<XlsxSheet> readWorkbook(const QString &path);

}  // namespace testutil
