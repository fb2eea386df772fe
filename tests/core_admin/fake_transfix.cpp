// Stands in for the outside FTP program: records its working folder and arguments, sends the
// status texts it is told to the class name of its second argument, and ends when told to.
//
// Environment: FAKE_TRANSFIX_RECORD  file that gets one line per start: the working folder and
//                                    each argument, separated by '|'
//              FAKE_TRANSFIX_SAY     status texts to send, separated by '|'
//              FAKE_TRANSFIX_RELEASE the program runs until this file exists (at most 30 s)
//              FAKE_TRANSFIX_DOWNLOAD a file copied over the event file (the first argument), as a
//                                    download brings it, before the status texts are sent
#include "platform/program_messages.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // A test that kills the program at one of its writes counts the program's writes, not these.
    qunsetenv("VELOCAN_IO_KILL_PATH");
    const QStringList args = QCoreApplication::arguments().mid(1);
    QFile record(qEnvironmentVariable("FAKE_TRANSFIX_RECORD"));
    if (record.open(QIODevice::WriteOnly | QIODevice::Append)) {
        record.write((QStringList(QDir::currentPath()) + args).join(u'|').toUtf8() + '\n');
        record.close();
    }
    const QString download = qEnvironmentVariable("FAKE_TRANSFIX_DOWNLOAD");
    if (!download.isEmpty() && !args.isEmpty()) {
        QFile::remove(args.first());
        if (!QFile::copy(download, args.first()))
            return 2;
    }
    const QString receiver = args.value(1);
    const QString say = qEnvironmentVariable("FAKE_TRANSFIX_SAY");
    if (!say.isEmpty()) {
        for (const QString& text : say.split(u'|'))
            velocan::platform::sendProgramMessage(receiver, text);
    }
    const QString release = qEnvironmentVariable("FAKE_TRANSFIX_RELEASE");
    if (!release.isEmpty()) {
        const QDeadlineTimer deadline(30000);
        while (!QFileInfo::exists(release) && !deadline.hasExpired())
            QThread::msleep(20);
    }
    return 0;
}
