#include "capture/ui/corrections/correction_entries.h"

#include "capture/ui/corrections/error_list_dialog.h"
#include "capture/ui/corrections/lap_windows.h"
#include "capture/ui/corrections/split_time_import_dialog.h"
#include "capture/ui/corrections/time_correction_window.h"
#include "capture/ui/time_reader_window.h"
#include "core/network/client_part.h"
#include "core/prompter.h"
#include "core/session.h"
#include "platform/sound.h"

namespace velocan {

void openTimeCorrection(Session& session, TimeReaderWindow& timing, QWidget* parent, TimeCorrectionTask task,
    int startnummer, std::function<QString(QWidget*)> participantSearch)
{
    // Owned by the timing window: it goes with it, and its lists outlive it.
    auto* w = new TimeCorrectionWindow(session, timing, task, startnummer, &timing, std::move(participantSearch));
    Q_UNUSED(parent)
    w->setWindowFlag(Qt::Window);
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->show();
}

std::optional<QList<TZwischenZeiten>> openErrorListEditor(Session& session, TimeReaderWindow& timing, QWidget* parent)
{
    ErrorListDialog dialog(session, timing.errorFile().records(), parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // Each finish goes into the station's list of results before the results file, and the list
    // sends it until the server confirms it. Connected, compare, ask and send are its one step:
    // what another station stored for a runner (at a workstation, or through this server) is
    // replaced only on "Ja"; on "Nein" his records stay in the error file. Without a connection the
    // list compares each value with what the server holds once it is back, before it goes.
    ResultOutbox& ausgang = timing.processing().ausgang();
    FehlerlistenFrage frage;
    if (session.client().isConnected() && session.client().ClientID() >= 0)
        frage = [&session](qint32 startnummer, const QString& zeit, const ResultOutbox::Abgleichfrage& f) {
            session.sound().warningBeep();
            return session.prompter().message(
                       fehlerlistenFrage(startnummer, zeit, f), MsgType::Warning, MsgButtons::YesNo, MsgResult::No)
                == MsgResult::Yes;
        };
    const FehlerlistenUebernahme u = fehlerlisteUebernehmen(timing.resultsFile(), timing.errorFile(),
        dialog.conversion(), zeitaufloesungFuerFamilie(session.state().Zeitmessfamilie), &ausgang, frage);
    if (!u.abgleichFehler.isEmpty())
        session.prompter().message(QStringLiteral("Die Fehlerliste wurde nicht übernommen: was der Server hält, kann "
                                                  "nicht gelesen werden, um es zu vergleichen:\n")
                + u.abgleichFehler,
            MsgType::Error);
    else if (!u.zeitdatei.ok())
        session.prompter().error(u.zeitdatei.message);
    else if (!u.fehlerdatei.ok())
        session.prompter().error(u.fehlerdatei.message);
    ausgang.sendeWartende();
    return QList<TZwischenZeiten> {};
}

void openSplitTimeImport(Session& session, TimeReaderWindow& timing, QWidget* parent)
{
    SplitTimeImportDialog dialog(session, timing, parent);
    dialog.exec();
}

void setCorrectionHooks(TimingWindowHooks& hooks, Session& session, TimeReaderWindow& timing)
{
    TimeReaderWindow* t = &timing;
    // The correction window searches with the participant search the timing window was given.
    const std::function<QString(QWidget*)> suche = hooks.participantSearch;
    hooks.timeCorrection = [&session, t, suche](QWidget* parent, TimeCorrectionTask task, int startnummer) {
        openTimeCorrection(session, *t, parent, task, startnummer, suche);
    };
    hooks.errorListEditor = [&session, t](QWidget* parent) { return openErrorListEditor(session, *t, parent); };
    hooks.splitTimeImport = [&session, t](QWidget* parent) { openSplitTimeImport(session, *t, parent); };
}

void openRemainingMetreCapture(Session& session, QWidget* parent, std::function<QString(QWidget*)> participantSearch)
{
    LapEntryDialog w(
        session, RundenModus::Restmeter, LapEntryOpener::CaptureCommand, 0, parent, {}, std::move(participantSearch));
    if (w.isOpen())
        w.exec();
}

void openLapAndRemainingMetreCapture(
    Session& session, QWidget* parent, std::function<QString(QWidget*)> participantSearch)
{
    if (session.state().Netzmodus == NetworkRole::Client) {
        session.prompter().information(
            QStringLiteral("Die Erfassung von Runden bzw. Restmetern kann nur am Server des Netzwerkes erfolgen."));
        return;
    }
    LapEntryDialog w(
        session, RundenModus::Stundenlauf, LapEntryOpener::CaptureCommand, 0, parent, {}, std::move(participantSearch));
    if (w.isOpen())
        w.exec();
}

void openLapAnalysis(Session& session, QWidget* parent, std::function<QString(QWidget*)> participantSearch)
{
    auto* w = new LapAnalysisWindow(session, parent, std::move(participantSearch));
    if (!w->isOpen()) {
        delete w;
        return;
    }
    w->show();
}

} // namespace velocan
