#pragma once
// A report's output file (PDF, XLSX, other formats the same way), written whole
// under a temporary name in the target's folder and put in place by rename()
// only once complete. What already stands at the name is replaced only when
// it is a regular file of the same format (it begins with the format's
// signature) or empty: a device, a FIFO, a folder, a symbolic link, or a file
// of another kind (a database, a settings file) is refused untouched. The
// rename replaces the name itself and never follows a link planted there.

#include "errors/error_kinds.h"

#include <QByteArray>
#include <QString>

#include <memory>

class QIODevice;

namespace report {

// The output could not be written or was refused; the message says why, in Portuguese.
using OutputError = errors::OutputError;

struct OutputFormat {
    QByteArray signature;  // the first bytes of every file of the format ("%PDF-")
    QString name;          // as the messages name it ("PDF")
    // For a format whose signature others share (a zip archive): whether the
    // open file (a descriptor) truly is one of the format. None: the signature says.
    bool (*recognises)(int fd) = nullptr;
};

const OutputFormat &pdfFormat();
// An Office Open XML workbook: a zip archive, so "PK\3\4" first, whose
// directory holds xl/workbook.xml (a document or a Java archive does not).
const OutputFormat &xlsxFormat();

// Throws OutputError when path may not receive an output of this format.
void checkOutputTarget(const QString &path, const OutputFormat &format);

// Told of each temporary file while it stands, for a program that removes
// them when a signal ends it (the library itself installs no handler and
// keeps no other process-wide state). Calls come from the thread writing.
class TemporaryFileWatch {
public:
    virtual ~TemporaryFileWatch() = default;
    virtual void made(const QString &path) = 0;  // the file exists from now
    virtual void gone(const QString &path) = 0;  // renamed or removed
};
// nullptr: nobody is told. Set by a program's main, before any output.
void setTemporaryFileWatch(TemporaryFileWatch *watch);

class OutputFile {
public:
    // Checks the target and opens the temporary file beside it.
    OutputFile(const QString &path, const OutputFormat &format);
    // Not committed: the temporary file goes, whatever stood at the name stays.
    ~OutputFile();
    OutputFile(const OutputFile &) = delete;
    OutputFile &operator=(const OutputFile &) = delete;

    QIODevice &device();
    // The temporary file's path, for a writer that opens the file by name
    // itself (a library that writes its own archive) instead of device().
    QString temporaryFileName() const;
    // Throws the OutputError that names the target and says why the writing failed.
    [[noreturn]] void fail(const QString &why) const;
    // Writes everything out and gives the file its name, checking the target
    // again; permissions as a new file's (umask) or as the replaced file's.
    void commit();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

}  // namespace report
