// The second process of the crash test of the results file: appends records, updates records in
// place and appends timing-log lines without end (each open until it is marked done three steps
// later), and reports on stdout every step whose writes have all returned, until it is killed.
//
// Arguments: the results file, the timing log.
#include "capture/results_file.h"

#include <QString>

#include <cstdio>
#include <deque>

int main(int argc, char** argv)
{
    if (argc != 3)
        return 2;
    velocan::ResultsFile results(QString::fromLocal8Bit(argv[1]));
    velocan::TimingLog log(QString::fromLocal8Bit(argv[2]));
    if (!results.clear() || !log.clear())
        return 1;
    std::deque<quint64> offen;
    for (qint32 i = 0;; ++i) {
        velocan::TZwischenZeiten record;
        record.Startnr = i + 1;
        record.Disziplin = QStringLiteral("Halbmarathon");
        record.MaxZwischenZeiten = 2;
        record.ZwischenZeiten = 1;
        record.LaufZeit[0] = (i + 1) / 86400.0;
        record.Status = QStringLiteral("Zwzeit");
        if (!results.append(record))
            return 1;
        // An update in place of an earlier record, as a split time of a runner already under way.
        const qsizetype earlier = i / 2;
        velocan::TZwischenZeiten updated = results.at(earlier);
        updated.ZwischenZeiten = 2;
        updated.LaufZeit[1] = updated.LaufZeit[0] + 1.0 / 86400.0;
        if (!results.update(earlier, updated))
            return 1;
        // Taken in open, and done three steps later, as the queue would process it.
        if (!log.append(QStringLiteral("%1 10:15:30.4 S%2L0011010")
                            .arg(i, 6, 10, QLatin1Char('0'))
                            .arg(i + 1, 7, 10, QLatin1Char('0')),
                velocan::TimingLog::Verarbeitung::Offen))
            return 1;
        offen.push_back(log.lastId());
        if (offen.size() > 3) {
            log.erledigt(offen.front());
            offen.pop_front();
        }
        std::printf("%d\n", i);
        std::fflush(stdout);
    }
}
