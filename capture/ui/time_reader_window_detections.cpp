/*
 * Opens the results and error files and offers to cut a torn end, then brings back unprocessed log
 * lines and unconfirmed results from an earlier run. The grid model shows the results file's
 * records, each joined with its participant line from the event document. Runners can be searched,
 * corrected, deleted, or merged in from the error-list editor. Results pass through the
 * processing's outbox: they are reserved before the results file is rewritten and taken back if
 * the rewrite fails. The remaining methods are callbacks from detection processing that update the
 * grid, the runner labels, the error count, the notices and the six status panels.
 */
#include "capture/ui/time_reader_window.h"

#include "capture/capture_recovery.h"
#include "capture/corrections/corrections_common.h"
#include "capture/result_outbox.h"
#include "capture/result_sending.h"
#include "capture/ui/time_reader_window_internal.h"
#include "capture/ui/timing_grid_model.h"
#include "core/controls/notice_list.h"
#include "core/event_document.h"
#include "core/event_lines.h"
#include "core/network/client_part.h"
#include "core/network/protocol_records.h"
#include "core/prompter.h"
#include "core/session.h"
#include "core/shared_state.h"
#include "core/teilnehmerzeile.h"

#include <QAction>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QTableView>
#include <QToolButton>

#include <algorithm>

// The timing window's display of the detections: the results and error files, the grid of the
// registered runners and its commands, the runner registered last and the status bar.

namespace velocan {

using namespace timereader;
namespace el = eventlines;

namespace {

    // The name label shows this text for a runner who was not found; editErrorList and
    // clearErrorList compare the label with it to decide whether to clear the runner display.
    const QString kNotFound = QStringLiteral("Startnummer nicht gefunden");

} // namespace

// --- Files ------------------------------------------------------------------------------------

void TimeReaderWindow::loadFile(ResultsFile& file)
{
    Prompter& prompter = m_session.prompter();
    const ResultsFile::LoadResult r = file.load();
    // Only a repairable result goes on to the question. Otherwise any message is shown as an
    // error, and an empty message means the file loaded without trouble.
    if (!r.repairable()) {
        if (!r.message.isEmpty())
            prompter.error(r.message);
        return;
    }
    // A torn end is cut only on the user's "Ja"; any other answer leaves the file as it is.
    if (!prompter.confirm(ResultsFile::repairQuestion(r), SafeAnswer::No))
        return;
    const ResultsFile::RepairResult repariert = file.repairTornEnd();
    if (repariert.ok())
        prompter.information(repariert.message);
    else
        prompter.error(repariert.message);
}

void TimeReaderWindow::openFiles()
{
    Prompter& prompter = m_session.prompter();
    if (QFileInfo::exists(m_resultsFile.path())) {
        loadFile(m_resultsFile);
    } else {
        // When no results file exists, NeueVeranstaltung is called with the event lines, and its
        // messages are shown joined with HTML line breaks.
        const NeueVeranstaltungErgebnis r = NeueVeranstaltung(m_session.document().Wettkampfdatei(), m_resultsFile);
        if (r.keineZeitWettbewerbe)
            prompter.notice(keineZeitWettbewerbeMeldung());
        if (!r.messages.isEmpty())
            prompter.notice(r.messages.join(QStringLiteral("<br />")));
    }
    // The grid is built from the results file before the error file is handled.
    showGrid();

    if (QFileInfo::exists(m_errorFile.path())) {
        loadFile(m_errorFile);
    } else {
        // A missing error file is cleared instead of loaded; a failed clear is shown as an error.
        const FileStatus s = m_errorFile.clear();
        if (!s.ok())
            prompter.error(s.message);
    }
    errorListChanged(m_errorFile.count());

    // What an earlier run took in and had not finished comes back: the log's lines that were never
    // processed (and those the data folder refused, kept in the program folder), and the finishes
    // the server had not confirmed. The user is told once the window is on screen.
    const capturerecovery::Veranstaltung event = capturerecovery::Veranstaltung::aus(m_session);
    const QString programFolder = m_session.state().ProgrammPfad;
    m_log.setRecoveryFile(capturerecovery::path(programFolder, event.pfad, capturerecovery::kTimingLog), event);
    const FileStatus s = m_log.load();
    if (!s.ok()) {
        prompter.error(s.message);
    } else {
        QStringList notice { m_log.recoveryNotice(),
            DetectionProcessing::wiederaufnahmeMeldung(m_processing->wiederaufnehmen()) };
        // Dropping the empty parts means an absent notice leaves no blank separator.
        notice.removeAll(QString());
        m_recoveryNotice = notice.join(QStringLiteral("\n\r\n\r"));
        // The notice and the questions are only kept here; per the comment above, the user is told
        // once the window is on screen.
        m_recoveryQuestions = m_log.recoveryQuestions();
    }
    rebuildLogView();
    if (m_linkKind == LinkKind::PacemarkNetwork) {
        // The decoder goes on after the last passing in the log.
        const qint64 naechste = m_log.naechsteDurchgangsnummer();
        if (m_link)
            m_link->setNaechstePassage(naechste);
        setStatusText(kPanelPassing, QString::number(naechste - 1));
    }
}

QString TimeReaderWindow::participantLineOf(qint32 startnummer) const
{
    const QStringList& lines = m_session.document().Wettkampfdatei();
    const el::Section s = el::readingSection(lines, el::Teilnehmer);
    if (!s.valid())
        return {};
    // The scan stops at the section's end or at its end line, and the first match wins. An empty
    // string means not registered, which is how deleteRunner reads it.
    for (int i = s.begin; i < s.end && lines.at(i) != el::Ende; ++i)
        if (el::startNumber(lines.at(i)) == startnummer)
            return lines.at(i);
    return {};
}

void TimeReaderWindow::showGrid()
{
    const QStringList& lines = m_session.document().Wettkampfdatei();
    // Maps each start number to its first participant line; later duplicates are ignored.
    QHash<qint32, int> zeilen;
    const el::Section s = el::readingSection(lines, el::Teilnehmer);
    if (s.valid()) {
        for (int i = s.begin; i < s.end && lines.at(i) != el::Ende; ++i)
            if (const std::optional<int> nr = el::startNumber(lines.at(i)); nr && !zeilen.contains(*nr))
                zeilen.insert(*nr, i);
    }
    QList<TimingGridModel::Entry> eintraege;
    eintraege.reserve(m_resultsFile.count());
    for (const TZwischenZeiten& r : m_resultsFile.records()) {
        // A runner without a participant line gets -1 and an empty line in the grid.
        const int z = zeilen.value(r.Startnr, -1);
        eintraege.append(
            { r, z >= 0 ? lines.at(z) : QString(), TimingGridModel::splitTimeText(r, isNetCourse(r.Disziplin)) });
    }
    m_grid->setEntries(eintraege);
    // After a rebuild the last row is selected.
    if (m_grid->rowCount() > 0)
        m_runnerGrid->selectRow(m_grid->rowCount() - 1);
    showParticipantCount();
}

void TimeReaderWindow::clearGrid() { m_grid->clear(); }

// --- Runners ----------------------------------------------------------------------------------------

int TimeReaderWindow::selectedStartnummer() const
{
    // Only the first selected row counts; 0 stands for no selection in gridSelectionChanged and
    // deleteRunner.
    const QModelIndexList rows = m_runnerGrid->selectionModel()->selectedRows();
    if (rows.isEmpty())
        return 0;
    return m_grid->startnummerAt(rows.first().row());
}

void TimeReaderWindow::gridSelectionChanged()
{
    const bool nummer = selectedStartnummer() != 0;
    m_deleteButton->setEnabled(nummer);
    m_deleteRunnerAction->setEnabled(nummer);
    // Correcting also needs the time-correction hook; deleting needs only a selection.
    const bool korrektur = nummer && static_cast<bool>(m_hooks.timeCorrection);
    m_correctButton->setEnabled(korrektur);
    m_correctRunnerAction->setEnabled(korrektur);
}

void TimeReaderWindow::searchParticipant()
{
    if (!m_hooks.participantSearch)
        return;
    // An empty answer from the search hook cancels the search.
    QString nummer = m_hooks.participantSearch(this).trimmed();
    if (nummer.isEmpty())
        return;
    bool ok = false;
    const int nr = nummer.toInt(&ok);
    // Text that is not a number and a number not in the grid both lead to the same notice.
    const int row = ok ? m_grid->rowOf(nr) : -1;
    if (row < 0) {
        m_session.prompter().notice(QStringLiteral("<br />Für die Startnummer %1 wurde noch keine Laufzeit gemessen."
                                                   "<br />&nbsp;")
                                        .arg(nummer));
        return;
    }
    m_runnerGrid->selectRow(row);
    m_runnerGrid->scrollTo(m_grid->index(row, 0));
}

void TimeReaderWindow::addRunner()
{
    if (m_hooks.timeCorrection)
        m_hooks.timeCorrection(this, TimeCorrectionTask::AddRunners, -1);
}

void TimeReaderWindow::correctRunner()
{
    if (m_hooks.timeCorrection)
        m_hooks.timeCorrection(this, TimeCorrectionTask::CorrectRunner, selectedStartnummer());
}

void TimeReaderWindow::deleteRunner()
{
    const qint32 nr = selectedStartnummer();
    if (nr == 0)
        return;
    if (!m_session.prompter().question(QStringLiteral("Möchten Sie die Laufzeit der<br /><br /><b>Startnummer %1</b>"
                                                      "<br /><br />wirklich aus der Einlaufliste löschen?")
                                           .arg(nr),
            SafeAnswer::No))
        return;
    // Every record with this start number is dropped from the list to be written.
    QList<TZwischenZeiten> rest;
    rest.reserve(m_resultsFile.count());
    for (const TZwischenZeiten& r : m_resultsFile.records())
        if (r.Startnr != nr)
            rest.append(r);
    // The deletion is the runner's newest result: in the station's list before the results file
    // loses him, so that no older finish of his follows it to the server.
    const bool registered = !participantLineOf(nr).isEmpty();
    SentRequest request(
        ergebnisAnfrage(m_session.client().ClientID(), commands::LoeschErgebnis, nr, kNoResult.toString()));
    request.task = QStringLiteral("die Löschung der Laufzeit der Startnummer %1").arg(nr);
    ResultOutbox& outbox = m_processing->ausgang();
    // Only a registered runner gets an outbox reservation; otherwise a default one is kept, and
    // that is what a failed rewrite passes back.
    const ResultOutbox::Vormerkung vormerkung
        = registered ? outbox.vormerken(request.anfrage) : ResultOutbox::Vormerkung {};
    // The file is rewritten after the reservation, so a failure takes the reservation back and
    // leaves the grid unchanged.
    const FileStatus s = m_resultsFile.rewrite(rest);
    if (!s.ok()) {
        outbox.zuruecknehmen(vormerkung);
        m_session.prompter().error(s.message);
        return;
    }
    if (registered) {
        // What the server makes of it comes while the window reads on: told in the window.
        ergebnisSendenUndMelden(outbox, m_session, request,
            QStringLiteral("Die Zeitdatei dieser Station enthält den Läufer nicht mehr. Bitte prüfen Sie das Ergebnis "
                           "in der Teilnehmerverwaltung und löschen Sie es dort gegebenenfalls."),
            imFensterMelden(m_session, this, [this](const QString& text, bool) { notice(text); }));
    }
    // The grid removes the row itself instead of being rebuilt from the file.
    m_grid->remove(nr);
    clearRunnerLabels();
    showParticipantCount();
}

void TimeReaderWindow::editErrorList()
{
    if (!m_hooks.errorListEditor)
        return;
    // Reading is stopped while the editor is open and restarted afterwards only if it was running
    // before.
    const bool lief = m_reading;
    if (lief)
        stopReading();
    // An empty optional means the editor was cancelled: no file is touched, and reading resumes.
    const std::optional<QList<TZwischenZeiten>> zurueck = m_hooks.errorListEditor(this);
    if (zurueck) {
        // The error file is loaded from disk again before its count and contains checks are read
        // below.
        loadFile(m_errorFile);
        QList<TZwischenZeiten> liste = m_resultsFile.records();
        const Zeitaufloesung aufl = zeitaufloesungFuerFamilie(m_session.state().Zeitmessfamilie);
        QList<std::pair<qint32, QString>> ergebnisse;
        for (const TZwischenZeiten& r : *zurueck) {
            // A runner who has a record already keeps one: the handed-back times fill its empty slots.
            auto it = std::find_if(
                liste.begin(), liste.end(), [&](const TZwischenZeiten& z) { return z.Startnr == r.Startnr; });
            TZwischenZeiten ziel = r;
            if (it != liste.end()) {
                ziel = *it;
                // Example: existing slots [t1, 0, 0] with ZwischenZeiten 1 and handed-back slots
                // [0, t2, t3] merge to [t1, t2, t3], giving hoechster 3. That is "OK" if
                // MaxZwischenZeiten is below 3, otherwise "Zwzeit".
                int hoechster = ziel.ZwischenZeiten;
                for (int i = 0; i < TZwischenZeiten::SlotCount; ++i) {
                    const std::size_t k = static_cast<std::size_t>(i);
                    if (ziel.LaufZeit[k] == 0.0 && r.LaufZeit[k] != 0.0)
                        ziel.LaufZeit[k] = r.LaufZeit[k];
                    if (ziel.LaufZeit[k] != 0.0)
                        hoechster = qMax(hoechster, i + 1);
                }
                ziel.ZwischenZeiten = hoechster;
                // A handed-back record with status "Fehler" leaves the existing status unchanged.
                if (r.Status != u"Fehler")
                    ziel.Status = hoechster > ziel.MaxZwischenZeiten ? QStringLiteral("OK") : QStringLiteral("Zwzeit");
                *it = ziel;
            } else {
                liste.append(ziel);
            }
            // Only records with status "OK" produce a result to send, formatted in the timing
            // family's resolution; a time that cannot be converted becomes 0.
            if (ziel.Status == u"OK") {
                const Laufzeit zeit = timingrecords::daysToMilliseconds(aktuelleZeit(ziel)).value_or(0);
                ergebnisse.append({ ziel.Startnr, LaufzeitFormatieren(zeit, aufl) });
            }
        }
        // Each result is the runner's newest: in the station's list before the results file, and
        // sent from there until the server confirms it, as a detection's is.
        ResultOutbox& outbox = m_processing->ausgang();
        QList<ResultOutbox::Vormerkung> vormerkungen;
        for (const auto& [nr, zeit] : std::as_const(ergebnisse))
            vormerkungen.append(outbox.vormerken(
                DetectionProcessing::chipErgebnis(nr, zeit), 0.0, ResultOutbox::Sicherung::MitDemStapel));
        (void)outbox.sichern(); // a failure is told with the list's state
        const FileStatus s = m_resultsFile.rewrite(liste);
        if (!s.ok()) {
            // The reservations are taken back newest first, the reverse of the order they were
            // made.
            for (qsizetype i = vormerkungen.size() - 1; i >= 0; --i)
                outbox.zuruecknehmen(vormerkungen.at(i));
            m_session.prompter().error(s.message);
        } else {
            outbox.sendeWartende();
        }
        // The grid is rebuilt from the results file in both outcomes.
        showGrid();
        errorListChanged(m_errorFile.count());
        // The runner shown as not found is gone from the error list (deleted or taken over): the
        // labels no longer announce him.
        bool nummerOk = false;
        // A start-number label that is not a number also clears the labels when the name reads as
        // not found.
        const qint32 gezeigt = m_startNumberLabel->text().toInt(&nummerOk);
        if (m_nameLabel->text() == kNotFound && (!nummerOk || !m_errorFile.contains(gezeigt)))
            clearRunnerLabels();
    }
    // Reading goes on as it was; a stopped window stays stopped (in text-file mode a start would
    // ask for a file).
    if (lief)
        startReading();
    showParticipantCount();
}

void TimeReaderWindow::clearErrorList()
{
    if (!m_session.prompter().confirm(
            QStringLiteral("Möchten Sie die Liste der nicht gefundenen Läufer wirklich löschen?"), SafeAnswer::No))
        return;
    const FileStatus s = m_errorFile.clear();
    if (!s.ok()) {
        m_session.prompter().error(s.message);
        return;
    }
    errorListChanged(0);
    if (m_nameLabel->text() == kNotFound)
        clearRunnerLabels();
}

void TimeReaderWindow::clearRunnerLabels()
{
    // All five runner labels are emptied together.
    for (QLabel* l : { m_startNumberLabel, m_nameLabel, m_ageClassLabel, m_runTimeLabel, m_statusLabel })
        l->clear();
}

void TimeReaderWindow::showParticipantCount()
{
    // The count is the number of records in the results file, not of participant lines.
    setStatusText(kPanelParticipants, QStringLiteral("  %1 Teilnehmer eingelesen").arg(m_resultsFile.count()));
}

// --- DetectionView ----------------------------------------------------------------------------------

void TimeReaderWindow::recordWritten(
    const TZwischenZeiten& record, const QString& teilnehmerzeile, const QString& zwischenzeit, bool neu)
{
    // The grid model chooses the row for the record, and that row is selected.
    Q_UNUSED(neu)
    const int row = m_grid->showRecord(record, teilnehmerzeile, zwischenzeit);
    m_runnerGrid->selectRow(row);
}

void TimeReaderWindow::showRunner(const LaeuferAnzeige& a)
{
    m_startNumberLabel->setText(QString::number(a.startnummer));
    m_nameLabel->setText(a.name);
    m_ageClassLabel->setText(a.klasse);
    m_runTimeLabel->setText(a.zeit);
    m_statusLabel->setText(a.status);
}

void TimeReaderWindow::errorListChanged(qsizetype count)
{
    // The error-list menu is enabled only while the list has entries.
    m_errorListMenu->setEnabled(count > 0);
    setStatusText(kPanelErrors,
        count > 0 ? QStringLiteral("  Fehlerstatus: %1 Starter nicht gefunden").arg(count)
                  : QStringLiteral("  Fehlerstatus: keine Fehler"));
}

void TimeReaderWindow::lineRejected(const QString& line, const QString& reason)
{
    // A rejected line is written to the warning log with its reason; only the reason goes to the
    // step panel.
    qCWarning(lcTimeReader).noquote() << reason << line;
    setStatusText(kPanelStep, QStringLiteral("  ") + reason);
}

void TimeReaderWindow::unstoredDetectionsChanged(const QStringList& zeilen, const QString& grund)
{
    m_unstoredLabel->setVisible(!zeilen.isEmpty());
    if (zeilen.isEmpty()) {
        m_unstoredLabel->clear();
        m_unstoredLabel->setToolTip({});
        return;
    }
    // The newest first, as the log shows them; the whole list in the tooltip.
    QStringList neueste;
    // Example: for five lines a..e the label shows "e; d; c; ..." followed by the reason on the
    // next line, and the tooltip lists all five, oldest first.
    for (qsizetype i = zeilen.size() - 1; i >= 0 && neueste.size() < 3; --i)
        neueste.append(zeilen.at(i));
    m_unstoredLabel->setText(QStringLiteral("%1 Detektion(en) noch nicht gespeichert, sie werden gespeichert, sobald "
                                            "die Dateien wieder beschrieben werden können: %2%3\n%4")
                                 .arg(QString::number(zeilen.size()), neueste.join(QStringLiteral("; ")),
                                     zeilen.size() > neueste.size() ? QStringLiteral("; ...") : QString(), grund));
    m_unstoredLabel->setToolTip(zeilen.join(u'\n'));
}

void TimeReaderWindow::unsentResultsChanged(qsizetype count, const QString& text)
{
    // Only the text is shown; the count is not used.
    Q_UNUSED(count)
    setStatusText(kPanelTransferStatus, QStringLiteral("Übernahmestatus:  ") + text);
}

void TimeReaderWindow::notice(const QString& text) { m_notices->add(text); }

void TimeReaderWindow::setStatusText(int panel, const QString& text)
{
    // Only the six panels 0..5 exist; other indices are ignored, and statusText returns an empty
    // string for them.
    if (panel < 0 || panel >= 6)
        return;
    m_statusPanels[panel]->setText(text);
    // Every line that reaches the queue has just been logged: show it.
    if (panel == kPanelQueue)
        appendNewLogLines();
}

QString TimeReaderWindow::statusText(int panel) const
{
    return panel >= 0 && panel < 6 ? m_statusPanels[panel]->text() : QString();
}

} // namespace velocan
