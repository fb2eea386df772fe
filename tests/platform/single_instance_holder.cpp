// A second process for the single-instance tests: takes the guard given on the command line,
// reports "acquired" or "refused" on its output, then holds the guard until its input closes.
#include "platform/single_instance.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 3)
        return 2;
    velocan::platform::SingleInstance guard(args.at(1), args.at(2));
    const bool acquired = guard.tryAcquire();
    std::fputs(acquired ? "acquired\n" : "refused\n", stdout);
    std::fflush(stdout);
    if (!acquired)
        return 1;
    // Hold the guard until the test closes our input (or kills us).
    while (std::fgetc(stdin) != EOF) { }
    return 0;
}
