// The second process of the kill tests of detection processing: a station that times an event
// without windows. It opens the event's results and error files and its timing log as the timing
// window does (with the program folder's recovery file and the station's list of results), takes
// the detection lines of a file into its queue, processes them in batches and reports on standard
// output after each batch, until its queue is empty. Its server cannot be reached, so every finish
// stays in the list of results. A test kills it on the way (SIGKILL, usually from the preloaded
// I/O library right after a chosen write).
//
// Arguments: the event file, the program folder (ending in "/"), the file of detection lines, and
// the options "--start" (the station takes net-timing start times), "--punkte=1,2" (the timing
// points released; "1" by default), "--sperre=<seconds>" (the lock interval), "--stapel=<n>"
// (lines per batch), "--letzte-nur-ins-protokoll" (the last line arrives once the others are
// processed, and the station is killed right after it reached the log) and "--bleiben" (it runs on,
// its event open, until it is killed).
#include "capture/capture_recovery.h"
#include "capture/detection_processing.h"
#include "capture/results_file.h"
#include "core/event_document.h"
#include "core/settings.h"
#include "core/text_file.h"
#include "core/timing_records.h"
#include "tests/support/test_session.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <csignal>
#include <cstdio>

using namespace velocan;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 4)
        return 2;
    const QString eventPath = args.at(1);
    const QString programFolder = args.at(2);
    QStringList detections;
    if (!textfile::readLines(args.at(3), detections).ok())
        return 2;
    bool startStation = false;
    QStringList punkte { QStringLiteral("1") };
    int sperre = 60;
    int stapel = 1;
    bool letzteNurInsProtokoll = false;
    bool bleiben = false;
    for (const QString& a : args.mid(4)) {
        if (a == u"--start")
            startStation = true;
        else if (a.startsWith(u"--punkte="))
            punkte = a.mid(9).split(u',');
        else if (a.startsWith(u"--sperre="))
            sperre = a.mid(9).toInt();
        else if (a.startsWith(u"--stapel="))
            stapel = a.mid(9).toInt();
        else if (a == u"--letzte-nur-ins-protokoll")
            letzteNurInsProtokoll = true;
        else if (a == u"--bleiben")
            bleiben = true;
    }

    test::TestSession t;
    // Every question gets its safe answer, as Escape gives it.
    t.prompter.setResponder([](const test::ScriptedPrompter::Prompt& p) { return p.safe; });
    t.state().ProgrammPfad = programFolder;
    QStringList lines;
    if (!textfile::readLines(eventPath, lines).ok())
        return 2;
    t.document().adopt(eventPath, lines, {});
    if (!t.session.settings().set(keys::Zordex::Sperrintervall, sperre))
        return 2;
    t.state().ZeitmessStrecken = DisziplinlisteErstellen(lines);
    t.state().ZeitmessPunkte = startStation ? QStringList { QStringLiteral("-1") } : punkte;

    ResultsFile zeiten(Zeitdateiname(eventPath));
    ResultsFile fehler(Fehlerdateiname(eventPath));
    TimingLog log(Logdateiname(eventPath));
    for (ResultsFile* f : { &zeiten, &fehler })
        if (!QFileInfo::exists(f->path()) ? !f->clear().ok() : !f->load().ok())
            return 3;
    const capturerecovery::Veranstaltung event = capturerecovery::Veranstaltung::aus(t.document());
    log.setRecoveryFile(capturerecovery::path(programFolder, eventPath, capturerecovery::kTimingLog), event);
    if (!log.load().ok())
        return 3;
    SessionResultLink link(t.session);
    DetectionView view;
    DetectionProcessing dp(t.session, zeiten, fehler, log, link, view);
    dp.setStartzeitNettozeitnahme(startStation);
    dp.setBatchLimit(stapel);
    (void)dp.wiederaufnehmen();
    if (!dp.startReading())
        return 3;
    dp.stopReading(); // batches are driven from here
    const QString letzte = letzteNurInsProtokoll && !detections.isEmpty() ? detections.takeLast() : QString();
    dp.appendLines(detections);
    int batch = 0;
    while (!dp.Empfangsliste().isEmpty()) {
        dp.processQueue();
        std::printf("%d\n", ++batch);
        std::fflush(stdout);
    }
    if (letzteNurInsProtokoll) {
        dp.appendLine(letzte);
        std::raise(SIGKILL);
    }
    std::printf("fertig\n");
    std::fflush(stdout);
    return bleiben ? QCoreApplication::exec() : 0;
}
