#include "pdfsyntax.h"

#include "report/outputfile.h"
#include "report/systemerror.h"

#include <QIODevice>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <cmath>
#include <zlib.h>

namespace report::pdf {

void appendNumber(QByteArray &out, double value, int decimals)
{
    if (!std::isfinite(value))
        value = 0;
    char buffer[64];
    auto [end, error]
        = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    if (error != std::errc()) {
        out += '0';
        return;
    }
    char *dot = std::find(buffer, end, '.');
    if (dot != end) {
        while (end[-1] == '0')
            --end;
        if (end[-1] == '.')
            --end;
    }
    if (end - buffer == 2 && buffer[0] == '-' && buffer[1] == '0') {
        buffer[0] = '0';  // "-0" after rounding
        end = buffer + 1;
    }
    out.append(buffer, end - buffer);
}

void appendInt(QByteArray &out, long long value)
{
    char buffer[24];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, error == std::errc() ? end - buffer : 0);
}

void appendHex4(QByteArray &out, unsigned value)
{
    static constexpr char digits[] = "0123456789ABCDEF";
    const char hex[4] = {
        digits[(value >> 12) & 15], digits[(value >> 8) & 15], digits[(value >> 4) & 15], digits[value & 15]};
    out.append(hex, 4);
}

QByteArray textString(const QString &text)
{
    QByteArray out("<FEFF");
    for (const QChar c : text)
        appendHex4(out, c.unicode());
    out += '>';
    return out;
}

QByteArray name(const QByteArray &raw)
{
    static constexpr char digits[] = "0123456789ABCDEF";
    QByteArray out;
    for (const char ch : raw) {
        const auto c = static_cast<unsigned char>(ch);
        const bool delimiter = QByteArrayView("()<>[]{}/%#").contains(ch);
        if (c > 32 && c < 127 && !delimiter) {
            out += ch;
        } else {
            out += '#';
            out += digits[c >> 4];
            out += digits[c & 15];
        }
    }
    return out;
}

QByteArray deflate(const QByteArray &data)
{
    constexpr int kLevel = 2;
    uLongf size = compressBound(static_cast<uLong>(data.size()));
    QByteArray out(static_cast<qsizetype>(size), Qt::Uninitialized);
    const int result = compress2(reinterpret_cast<Bytef *>(out.data()), &size,
        reinterpret_cast<const Bytef *>(data.constData()), static_cast<uLong>(data.size()), kLevel);
    if (result != Z_OK)
        throw std::bad_alloc();  // the only failure with a bound-sized buffer
    out.truncate(static_cast<qsizetype>(size));
    return out;
}

ObjectWriter::ObjectWriter(OutputFile &file) : m_file(file)
{
    // 1.5: words carry their text as marked content (ActualText). The binary
    // comment tells transfer programs the file is not text.
    put(QByteArrayLiteral("%PDF-1.5\n%\xE2\xE3\xCF\xD3\n"));
}

int ObjectWriter::reserve()
{
    m_offsets.push_back(-1);
    return static_cast<int>(m_offsets.size());
}

void ObjectWriter::begin(int id)
{
    m_offsets[static_cast<std::size_t>(id - 1)] = m_position;
    QByteArray head;
    appendInt(head, id);
    head += " 0 obj\n";
    put(head);
}

void ObjectWriter::write(int id, const QByteArray &body)
{
    begin(id);
    put(body);
    put(QByteArrayLiteral("\nendobj\n"));
}

void ObjectWriter::writeStream(int id, const QByteArray &dictionary, const QByteArray &data)
{
    QByteArray body = "<<" + dictionary + " /Length ";
    appendInt(body, data.size());
    body += ">>\nstream\n";
    begin(id);
    put(body);
    put(data);
    put(QByteArrayLiteral("\nendstream\nendobj\n"));
}

QByteArray ObjectWriter::digest() const
{
    return m_hash.resultView().toByteArray();
}

void ObjectWriter::finish(int catalog, int info, const QByteArray &id)
{
    const qint64 xref = m_position;
    QByteArray table = "xref\n0 ";
    appendInt(table, static_cast<long long>(m_offsets.size()) + 1);
    table += "\n0000000000 65535 f \n";
    for (const qint64 offset : m_offsets) {
        if (offset < 0)
            throw std::logic_error("PDF object reserved and never written");
        table += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    }
    table += "trailer\n<< /Size ";
    appendInt(table, static_cast<long long>(m_offsets.size()) + 1);
    table += " /Root ";
    appendInt(table, catalog);
    table += " 0 R /Info ";
    appendInt(table, info);
    const QByteArray hex = "<" + id.toHex().toUpper() + ">";
    table += " 0 R /ID [" + hex + ' ' + hex + "] >>\nstartxref\n";
    appendInt(table, xref);
    table += "\n%%EOF\n";
    put(table);
}

void ObjectWriter::put(const QByteArray &bytes)
{
    QIODevice &device = m_file.device();
    errno = 0;
    if (device.write(bytes) != bytes.size()) {
        // The file's own message is often "unknown error"; the system's says why (a full disk, a size limit).
        const int error = errno;
        m_file.fail(error ? systemErrorText(error) : device.errorString());
    }
    m_position += bytes.size();
    m_hash.addData(bytes);
}

}  // namespace report::pdf
