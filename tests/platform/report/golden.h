#pragma once
// Golden files: output recorded under golden/ and reviewed by eye, so a change
// shows as a diff. REPORT_UPDATE_GOLDEN=1 rewrites them after a deliberate change.

#include <QFile>
#include <QString>

#include <gtest/gtest.h>

namespace testutil {

inline void expectGolden(const QString &fileName, const QString &actual)
{
    const QString path = QStringLiteral(REPORT_GOLDEN_DIR "/") + fileName;
    if (qEnvironmentVariableIsSet("REPORT_UPDATE_GOLDEN")) {
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(actual.toUtf8());
    }
    QFile in(path);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly)) << "missing golden file " << qPrintable(path);
    EXPECT_EQ(actual.toStdString(), QString::fromUtf8(in.readAll()).toStdString());
}

}  // namespace testutil
