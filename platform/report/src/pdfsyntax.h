#pragma once
// The small pieces of PDF syntax the writer is made of: numbers written the
// same on every workstation (never through the locale), hexadecimal glyph
// codes, text strings, compressed streams, and the numbered objects with the
// cross-reference table that finds them.

#include <QByteArray>
#include <QCryptographicHash>
#include <QString>

#include <vector>

namespace report {
class OutputFile;
}

namespace report::pdf {

// A number with at most `decimals` places, trailing zeros dropped ("12.5", "-3", "0.75").
void appendNumber(QByteArray &out, double value, int decimals = 2);
void appendInt(QByteArray &out, long long value);
// Four hexadecimal digits: a two-byte glyph code of an Identity-H string.
void appendHex4(QByteArray &out, unsigned value);
// A text string as UTF-16 with its byte order mark, in hexadecimal.
QByteArray textString(const QString &text);
// A name (after its slash) with every byte outside the regular characters escaped as #xx.
QByteArray name(const QByteArray &raw);
// Deflate (zlib) at a level that favours speed: report pages are text, where the
// faster levels give nearly the same size.
QByteArray deflate(const QByteArray &data);

// Objects written to the file as they come, each numbered, with the table of
// their offsets at the end. Write failures throw OutputError with the reason.
class ObjectWriter {
public:
    explicit ObjectWriter(OutputFile &file);

    int reserve();  // a number for an object written later
    void write(int id, const QByteArray &body);
    // A stream object: `dictionary` holds the entries but /Length, which is added.
    void writeStream(int id, const QByteArray &dictionary, const QByteArray &data);
    // A digest of everything written so far: the file's identifier, the same for the same content.
    QByteArray digest() const;
    // Cross-reference table and trailer with the identifier; every reserved object must be written by now.
    void finish(int catalog, int info, const QByteArray &id);

private:
    void begin(int id);  // the object's number, where it starts
    void put(const QByteArray &bytes);

    OutputFile &m_file;
    qint64 m_position = 0;
    QCryptographicHash m_hash{QCryptographicHash::Md5};
    std::vector<qint64> m_offsets;  // by object number - 1; -1 until written
};

}  // namespace report::pdf
