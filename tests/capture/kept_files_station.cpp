// The second process of the kill tests of the kept files: a station that opens an event over what
// its program folder keeps, as the program's opening does. Its list of results takes its lock,
// takes over its file, puts back, merges and removes what it finds beside it, and asks; every
// question is answered "Ja". Its server cannot be reached, so what it takes stays in its list.
// Then, as options say, it puts values of its own, corrects the event's date in its editor (the event file is
// written and read again, and the kept files follow) and closes the event. A test kills it on the
// way (SIGKILL from the preloaded I/O library after a chosen step in the program folder).
//
// Arguments: the event file, the program folder (ending in "/"), and the options "--wert=<start
// number>:<result>" (put after the opening; may come more than once), "--datum=<date>" (the date
// corrected after that), "--bleiben" (it runs on, its event open, until it is killed) and
// "--ohne-link" (its locks are made as in a folder that takes no hard link). Once open it says
// "liste=<the file its list holds>".
#include "capture/capture_recovery.h"
#include "capture/detection_processing.h"
#include "capture/result_outbox.h"
#include "core/event_document.h"
#include "core/text_file.h"
#include "tests/support/test_session.h"

#include <QCoreApplication>

#include <cstdio>

using namespace velocan;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3)
        return 2;
    const QString eventPath = args.at(1);
    const QString programFolder = args.at(2);
    QList<std::pair<qint32, QString>> werte;
    QString datum;
    bool bleiben = false;
    for (const QString& a : args.mid(3)) {
        if (a.startsWith(u"--wert="))
            werte.append({ a.mid(7).section(u':', 0, 0).toInt(), a.mid(7).section(u':', 1) });
        else if (a.startsWith(u"--datum="))
            datum = a.mid(8);
        else if (a == u"--bleiben")
            bleiben = true;
        else if (a == u"--ohne-link")
            capturerecovery::sperrenOhneLink(true);
    }

    test::TestSession t;
    t.prompter.setResponder([](const test::ScriptedPrompter::Prompt& p) {
        return p.buttons == MsgButtons::YesNo ? MsgResult::Yes : p.safe;
    });
    t.state().ProgrammPfad = programFolder;
    QStringList lines;
    if (!textfile::readLines(eventPath, lines).ok())
        return 2;
    ResultOutbox::einrichten(t.session);
    t.document().adopt(eventPath, lines, {});
    ResultOutbox::of(t.session).uebernahmeMelden();
    for (const auto& [nr, wert] : werte)
        (void)ResultOutbox::of(t.session).vormerken(DetectionProcessing::chipErgebnis(nr, wert));
    if (!datum.isEmpty()) {
        lines[5] = datum;
        if (!textfile::writeLines(eventPath, lines).ok() || !t.document().eigeneBearbeitungLaden().ok())
            return 3;
    }
    std::printf("liste=%s\n", qPrintable(ResultOutbox::of(t.session).pfad()));
    std::printf("offen\n");
    std::fflush(stdout);
    if (bleiben)
        return QCoreApplication::exec();
    t.document().clear();
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    std::printf("fertig\n");
    std::fflush(stdout);
    return 0;
}
