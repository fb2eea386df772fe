// A program that writes one file through the program's writer, for the tests that kill a writer or
// write beside a running one. It opens the writer, writes a first piece and says "offen" on
// standard output; then it waits for a line on standard input: "weiter" writes the rest and commits
// (the exit code tells whether that succeeded), end of input drops the write. A test kills it while
// it waits, in the middle of its write.
//
//   file_writer_process <file> <bytes>
//
// With "--immer" instead of waiting it writes the file again and again until it is killed, so that
// a kill meets every step of a write: creating, writing, syncing, closing, renaming.
#include "core/file_writer.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>
#include <iostream>
#include <string>

using namespace velocan;

namespace {

constexpr qsizetype kPiece = 64 * 1024;

QByteArray content(qsizetype size, int round)
{
    QByteArray bytes(size, 'a');
    for (qsizetype i = 0; i < size; i += 100)
        bytes[i] = static_cast<char>('A' + (round % 26));
    return bytes;
}

bool writeRest(FileWriter& writer, const QByteArray& bytes, qsizetype from)
{
    for (qsizetype at = from; at < bytes.size(); at += kPiece) {
        if (!writer.write(QByteArrayView(bytes).sliced(at, std::min(kPiece, bytes.size() - at))))
            return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 3) {
        std::fputs("Aufruf: file_writer_process <Datei> <Bytes> [--immer]\n", stderr);
        return 2;
    }
    const QString path = args.at(1);
    const qsizetype size = args.at(2).toLongLong();
    if (args.value(3) == QStringLiteral("--immer")) {
        std::fputs("offen\n", stdout);
        std::fflush(stdout);
        for (int round = 0;; ++round) {
            FileWriter writer(path);
            if (!writer.open())
                return 1;
            (void)writeRest(writer, content(size, round), 0); // commit() says how it went
            if (!writer.commit())
                return 1;
        }
    }

    const QByteArray bytes = content(size, 0);
    FileWriter writer(path);
    if (const Status s = writer.open(); !s) {
        std::fprintf(stderr, "%s\n", s.message.toUtf8().constData());
        return 1;
    }
    if (!writer.write(QByteArrayView(bytes).first(std::min(kPiece, size))))
        return 1;
    std::fputs("offen\n", stdout);
    std::fflush(stdout);
    std::string line;
    if (!std::getline(std::cin, line) || line != "weiter")
        return 1; // the writer drops what it wrote
    (void)writeRest(writer, bytes, std::min(kPiece, size)); // commit() says how it went
    if (const Status s = writer.commit(); !s) {
        std::fprintf(stderr, "%s\n", s.message.toUtf8().constData());
        return 1;
    }
    return 0;
}
