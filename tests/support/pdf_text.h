#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

namespace velocan::test {

// The text of a PDF file as `pdftotext -layout` gives it; empty when it cannot be read.
inline QString pdfText(const QString& pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), { QStringLiteral("-layout"), pdf, QStringLiteral("-") });
    if (!p.waitForFinished(30000))
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace velocan::test
