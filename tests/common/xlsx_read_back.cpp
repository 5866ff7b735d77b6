#include "xlsx_read_back.h"

#include "ChildProcess.h"

#include <QDate>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace testutil {

namespace {

// The system's interpreter, for which python3-openpyxl installs the reader
// (another python3 first on the PATH would not see it).
const QString kPython = QStringLiteral("/usr/bin/python3");

}  // namespace

bool haveOpenpyxl()
{
    ChildProcess python(kPython, {QStringLiteral("-c"), QStringLiteral("import openpyxl")});
    return python.run().exitCode == 0;
}

namespace {

std::optional<XlsxCell> cell(const QJsonValue &v)
{
    if (v.isNull())
        return std::nullopt;
    const QJsonObject o = v.toObject();
    XlsxCell c;
    c.kind = o.value(QStringLiteral("t")).toString();
    const QJsonValue value = o.value(QStringLiteral("v"));
    if (c.kind == QLatin1String("d")) {
        // "2026-03-06T14:30:05": a day alone at midnight, else the day and its time (no zone).
        const QString text = value.toString();
        const QDate day = QDate::fromString(text.left(10), Qt::ISODate);
        const QTime time = text.size() > 11 ? QTime::fromString(text.mid(11), Qt::ISODate) : QTime(0, 0);
        c.value = time == QTime(0, 0) ? QVariant(day) : QVariant(QDateTime(day, time, Qt::UTC));
    } else {
        c.value = value.toVariant();
    }
    c.format = o.value(QStringLiteral("f")).toString();
    c.bold = o.value(QStringLiteral("b")).toBool();
    return c;
}

}  // namespace

std::vector<XlsxSheet> readWorkbook(const QString &path)
{
    ChildProcess python(kPython, {QStringLiteral(R20_XLSX_READER), path});
    const ChildResult result = python.run();
    if (result.exitCode != 0) {
        ADD_FAILURE() << "the reader refused " << path.toStdString() << ": " << result.err.toStdString();
        return {};
    }
    std::vector<XlsxSheet> sheets;
    const QJsonArray all = QJsonDocument::fromJson(result.out.toUtf8()).object().value("sheets").toArray();
    for (const QJsonValue &s : all) {
        const QJsonObject o = s.toObject();
        XlsxSheet sheet;
        sheet.name = o.value(QStringLiteral("name")).toString();
        sheet.freeze = o.value(QStringLiteral("freeze")).toString();
        sheet.filter = o.value(QStringLiteral("filter")).toString();
        sheet.widths = o.value(QStringLiteral("widths")).toObject();
        for (const QJsonValue &r : o.value(QStringLiteral("rows")).toArray()) {
            std::vector<std::optional<XlsxCell>> row;
            for (const QJsonValue &c : r.toArray())
                row.push_back(cell(c));
            sheet.rows.push_back(std::move(row));
        }
        sheets.push_back(std::move(sheet));
    }
    return sheets;
}

}  // namespace testutil
