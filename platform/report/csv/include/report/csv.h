#pragma once
// Comma- (or semicolon-) separated text, RFC 4180 quoting: the one CSV writer
// of the project. A dialect says how the text is to be read: a program's
// plain CSV (comma, no mark), or a file a spreadsheet opens with a double
// click (semicolon, a UTF-8 byte-order mark so the accents read right, and
// texts that would start a formula kept as texts).

#include <QString>
#include <QStringList>

namespace report {

struct CsvDialect {
    QChar separator = QLatin1Char(',');
    // The text starts with U+FEFF, which UTF-8 writes as the byte-order mark.
    bool byteOrderMark = false;
    // A text cell starting with =, +, - or @ gets a leading apostrophe, so a
    // spreadsheet shows it and never runs it.
    bool guardFormulas = false;

    // What a Brazilian spreadsheet reads right.
    static CsvDialect spreadsheet();
};

// One cell, quoted when it holds the separator, a quote or a line break.
// `text` cells are the ones the formula guard looks at; numbers pass as they are.
QString csvField(const QString &value, const CsvDialect &dialect = {}, bool text = true);
// One line of cells, ending with "\n"; every cell is taken as a text.
QString csvLine(const QStringList &fields, const CsvDialect &dialect = {});
// The start of a file of this dialect: the mark, or nothing.
QString csvStart(const CsvDialect &dialect);

}  // namespace report
