#pragma once
// poppler-utils for the tests that read a PDF back.

#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

namespace testutil {

// Standard output of the program, empty when it fails.
inline QString run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

inline bool havePoppler()
{
    return !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()
        && !QStandardPaths::findExecutable(QStringLiteral("pdffonts")).isEmpty();
}

}  // namespace testutil
