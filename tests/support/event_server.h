#pragma once

#include "core/text_file.h"

#include <QProcess>
#include <QStringList>

#include <gtest/gtest.h>

namespace velocan::test {

// The participant lines of an event file on disk: what stands between "[Teilnehmer]" and "[Ende]"
// (nothing when either is missing).
inline QStringList participantsIn(const QString& path)
{
    QStringList lines;
    EXPECT_TRUE(textfile::readLines(path, lines).ok()) << path.toStdString();
    const qsizetype from = lines.indexOf("[Teilnehmer]");
    const qsizetype to = lines.indexOf("[Ende]");
    return from < 0 || to < 0 ? QStringList() : lines.mid(from + 1, to - from - 1);
}

// Starts a server process that writes the port it serves on as its first line, and returns that
// port (0 when the process did not start or wrote nothing within ten seconds).
inline quint16 startServerProcess(QProcess& server, const QString& program, const QStringList& arguments)
{
    server.start(program, arguments);
    if (!server.waitForStarted(10000))
        return 0;
    while (!server.canReadLine())
        if (!server.waitForReadyRead(10000))
            return 0;
    return static_cast<quint16>(server.readLine().trimmed().toUInt());
}

} // namespace velocan::test
