/*
 * Shows registered participants and moves through them, and handles what starts from the one
 * shown. Blaettern fills every field from one line of the entry's list. showMove turns a move of
 * the entry into that line, the browse buttons and the count. Deletions go to the server through
 * the client part with m_asker as their owner; deletionAnswered and showAfterDeletion then pick
 * what to show from the reply word. stationChanged follows the replies meant for other askers the
 * same way, but moves the screen only when no unsent entry is on it. The merge reads another
 * station's file while a progress bar runs, then shows the first participant.
 */
#include "registration/ui/participants/participant_entry_window.h"

#include "core/controls/bit_check_box.h"
#include "core/network/client_part.h"
#include "core/network/protocol_records.h"
#include "core/prompter.h"
#include "core/session.h"
#include "platform/sound.h"
#include "registration/participants/participant_correction.h"
#include "registration/participants/participant_merge.h"
#include "registration/ui/participants/participant_correction_window.h"
#include "registration/ui/participants/participant_search_dialog.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>

namespace velocan {

// The participant entry window's browsing: showing a registered participant, moving through
// them, searching, and the correction, deletion and merge that start from the one shown.

// --- Showing and browsing -----------------------------------------------------------------------

void ParticipantEntryWindow::Blaettern(int index)
{
    const int lineIndex = index + 1;
    const QStringList& lines = m_entry.lines();
    if (lineIndex <= 0 || lineIndex >= lines.size())
        return;
    const ShownParticipant p = m_entry.show(lines.at(lineIndex));

    // Relay and scoring state from the participant shown before is cleared first; the relay parts
    // are rebuilt below only when the new line is a relay.
    m_runnerList->clear();
    m_runnerList->hide();
    m_relayCheck->setChecked(false);
    m_runnersButton->hide();
    clearScoringBoxes();

    m_startNumberEdit->setText(p.startnummer);
    m_firstNameEdit->setText(p.vorname);
    m_nameEdit->setText(p.name);
    m_clubBox->setEditText(p.verein);
    m_birthYearEdit->setText(p.jahr);
    // A list left in relay mode by an entry holds only the relay competitions.
    if (m_competitionBox->findText(p.wettbewerb) < 0)
        fillCompetitionBox(false);
    // currentIndexChanged is connected to updateRelayRunnerCount, so the signal is blocked while
    // the box is set; the count is updated further down, and only for a relay.
    m_competitionBox->blockSignals(true);
    m_competitionBox->setCurrentIndex(m_competitionBox->findText(p.wettbewerb));
    m_competitionBox->blockSignals(false);
    setClass(p.altersklasse);
    const auto& list = m_entry.Sonderwertungsliste();
    // Lists and boxes are paired by position, and the loop stops at the shorter of the two. The
    // "all" box is never checked from a participant's scorings.
    for (qsizetype i = 0; i < list.size() && i < m_scoringBoxes.size(); ++i)
        if (!list.at(i).isAll() && p.scorings.contains(list.at(i).id))
            m_scoringBoxes.at(i)->setChecked(true);
    const int land = m_countryBox->findText(p.lkz);
    if (land >= 0)
        m_countryBox->setCurrentIndex(land);
    else
        m_countryBox->setEditText(p.lkz);
    // An out-of-range state number sets index -1, which leaves the state box empty.
    m_stateBox->setCurrentIndex(p.bundesland >= 0 && p.bundesland < m_stateBox->count() ? p.bundesland : -1);
    m_postcodeEdit->setText(p.plz);
    m_townEdit->setText(p.ort);
    m_streetEdit->setText(p.strasse);
    // Lines without the tail fields clear the mobile number and start pass, so the previous
    // participant's values do not stay on screen.
    if (!p.hasTail) {
        m_mobileEdit->clear();
        m_startPassCheck->setChecked(false);
    } else {
        m_mobileEdit->setText(p.handynummer);
        m_startPassCheck->setChecked(p.startpass);
    }

    if (p.hasCompetition) {
        // With no sex recorded the method returns here, after a beep and a notice. The status,
        // delete button, relay controls and browse index then stay as they were.
        if (p.sex < 0) {
            m_session.sound().warningBeep();
            m_session.prompter().information(ParticipantEntry::kGeschlechtUnbekannt);
            return;
        }
        setSex(p.sex);
        m_performanceLabel->setText(p.leistung);
        m_certificateCheck->setChecked(p.urkunde);
        setFeeBox(p.feeBox);
        m_feePaidCheck->setChecked(p.paid);
    }
    m_statusLabel->setText(p.statusText);
    // The colour is written as six hex digits padded with zeros; 0xff gives "#0000ff".
    m_statusLabel->setStyleSheet(QStringLiteral("color: #%1;").arg(p.statusRgb, 6, 16, QLatin1Char('0')));
    m_statusNumberLabel->setText(QString::number(p.status));
    m_deleteButton->setEnabled(true);
    // For a relay, the runners go into the entry first, because the list widget's lines are read
    // from the entry.
    if (p.relay) {
        m_relayCheck->setState(TBitCheckBox::CheckBoxState::Grayed);
        m_entry.setStaffelTN(p.runners);
        m_runnerList->addItems(m_entry.runnerListLines());
        updateRelayRunnerCount();
    } else {
        m_entry.setStaffelTN({});
    }
    showRelayControls();
    // The entry keeps the line index, not the participant index passed in.
    m_entry.setBlaetterIndex(lineIndex);
}

void ParticipantEntryWindow::setButtons(const BrowseButtons& b)
{
    m_firstButton->setEnabled(b.first);
    m_previousButton->setEnabled(b.previous);
    m_nextButton->setEnabled(b.next);
    m_lastButton->setEnabled(b.last);
}

void ParticipantEntryWindow::showMove(const ParticipantEntry::Move& move)
{
    // A negative index means there is no participant to show: every browse button, correction and
    // deletion is disabled, and the count reads 0 of 0.
    if (move.index < 0) {
        setButtons({});
        m_correctButton->setEnabled(false);
        m_deleteButton->setEnabled(false);
        setStatusText(ParticipantEntry::countText(0, 0));
        return;
    }
    // move.index is a line index, and Blaettern takes a participant index, hence the -1.
    Blaettern(move.index - 1);
    // With no position in the move, the buttons and count are worked out again from the start
    // number now shown.
    if (move.position > 0) {
        setButtons(move.buttons);
        setStatusText(ParticipantEntry::countText(move.position, m_entry.TeilnehmerEnde() - m_entry.TeilnehmerStart()));
    } else {
        AktuellePosition();
    }
    browseState();
    // Even after a line has been shown, correction and deletion stay off when the entry counts no
    // participants.
    if (m_entry.participantCount() == 0) {
        m_correctButton->setEnabled(false);
        m_deleteButton->setEnabled(false);
    }
}

void ParticipantEntryWindow::browseFirst()
{
    // Every browse handler drops the typed-number flag and reloads the lines, so that the move
    // works on the file as it is now.
    m_startnummerTyped = false;
    m_entry.reload();
    showMove(m_entry.first());
}

void ParticipantEntryWindow::browseLast()
{
    m_startnummerTyped = false;
    m_entry.reload();
    showMove(m_entry.last());
}

void ParticipantEntryWindow::browsePrevious()
{
    m_startnummerTyped = false;
    m_entry.reload();
    showMove(m_entry.previous());
}

void ParticipantEntryWindow::browseNext()
{
    m_startnummerTyped = false;
    m_entry.reload();
    showMove(m_entry.next());
}

void ParticipantEntryWindow::AktuellePosition()
{
    const std::optional<BrowseButtons> b = m_entry.AktuellePosition(m_startNumberEdit->text());
    // When the entry cannot place the shown start number, the buttons and count keep their state.
    if (!b)
        return;
    setButtons(*b);
    setStatusText(m_entry.countText());
}

void ParticipantEntryWindow::showStartnummer(const QString& startnummer)
{
    const int index = m_entry.lineOf(startnummer);
    if (index < 0) {
        // The number is gone (another station deleted it): the first participant instead.
        showMove(m_entry.first());
        return;
    }
    // The move returned by first() is discarded. The line is then shown by index, and the buttons
    // and count are worked out from its start number.
    m_entry.first();
    Blaettern(index - 1);
    AktuellePosition();
    browseState();
}

void ParticipantEntryWindow::searchParticipant()
{
    m_entry.reload();
    m_startnummerTyped = false;
    // The search button stays disabled while the modal dialog runs, and is enabled again however
    // the dialog ends.
    m_searchButton->setEnabled(false);
    browseState();
    ParticipantSearchDialog dialog(m_session, this);
    dialog.exec();
    const QString chosen = dialog.chosenStartnummer();
    // An empty choice means nothing was picked, and the window stays as it was.
    if (!chosen.isEmpty()) {
        m_entry.reload();
        showStartnummer(chosen);
    }
    m_searchButton->setEnabled(true);
}

void ParticipantEntryWindow::correctParticipant()
{
    CorrectionOpening o;
    o.opener = CorrectionOpener::RegistrationWindow;
    o.startnummer = m_startNumberEdit->text();
    o.relay = relayMode();
    o.name = m_nameEdit->text();
    o.vorname = m_firstNameEdit->text();
    o.jahr = m_birthYearEdit->text();
    o.sex = sex();
    o.altersklasse = m_ageClassBox->currentText();
    o.verein = m_clubBox->currentText();
    for (int i = 0; i < m_clubBox->count(); ++i)
        o.vereine.append(m_clubBox->itemText(i));
    o.urkunde = m_certificateCheck->isChecked();
    o.bezahlt = m_feePaidCheck->isChecked();
    o.startgeld = feeBoxText();
    bool ok = false;
    // The hidden label holds the shown line's status number; if it cannot be read, the correction
    // gets -1.
    const int status = m_statusNumberLabel->text().toInt(&ok);
    o.status = ok ? status : -1;
    o.leistung = m_performanceLabel->text();
    o.sonderwertungen = form().checkedScorings;
    o.runnerList = m_entry.runnerListLines();
    browseState();
    ParticipantCorrectionWindow window(m_session, o, this);
    // If the correction window did not open or was not accepted, nothing here changes.
    if (!window.opened() || window.exec() != QDialog::Accepted)
        return;
    // The server stored the correction: the window shows the corrected line and its club.
    m_entry.setJahrgang4(window.KorrekturJahrgang4());
    m_entry.reload();
    showCorrected(window.correctedStartnummer());
    ReadVereine(window.correctedClub());
}

void ParticipantEntryWindow::deleteParticipant()
{
    m_startnummerTyped = false;
    QString question = ParticipantEntry::kLoeschenFrage;
    // Only a non-relay entry gets the extra note added to the question.
    if (!relayMode())
        question += QStringLiteral("\n\r") + ParticipantEntry::kLoeschenNichtDatenbank;
    // The safe answer is "No", so declining sends nothing.
    if (!m_session.prompter().question(question, SafeAnswer::No))
        return;
    ClientPart& client = m_session.client();
    // Without a connection, or once the window has let its requests go, nothing is sent.
    if (!client.isConnected() || !m_asker) {
        m_session.prompter().error(ParticipantEntry::kNichtGesendet);
        return;
    }
    // The outcome comes back through the callback only while m_asker exists.
    client.sendAndAwait(m_entry.Loeschen(form()), m_replyTimeoutMs, m_asker,
        [this](const ReplyOutcome& outcome) { deletionAnswered(outcome); });
}

void ParticipantEntryWindow::deletionAnswered(const ReplyOutcome& outcome)
{
    using Kind = ReplyOutcome::Kind;
    // A refusal shows the server's reason and changes nothing on screen.
    if (outcome.kind == Kind::Refused) {
        m_session.prompter().captionedMessage(outcome.reason, MsgType::Warning, QStringLiteral("ACHTUNG !"));
        return;
    }
    if (outcome.kind == Kind::Late) {
        // Confirmed after the window gave up: the deleted runner leaves the screen when it is
        // still shown and nothing is being typed; the lists follow in any case.
        if (outcome.lateButStored()) {
            // The shown participant counts as the deleted one when the edit's text matches the
            // request's start number.
            const bool showsDeleted = m_startNumberEdit->text() == QString::number(outcome.request.anfrage.Startnummer);
            // When the screen shows something else, or an entry is unsent, only the lines and
            // browse buttons are refreshed, and only if the reload succeeds.
            if (showsDeleted && !hasUnsentEntry())
                showAfterDeletion(*outcome.reply);
            else if (m_entry.reload())
                setBrowseButtons(outcome.reply->Anzahl);
        }
        m_session.prompter().message(replyoutcome::message(outcome), MsgType::Warning);
        return;
    }
    // Any other outcome that is not Stored, such as no answer, is reported as an error.
    if (outcome.kind != Kind::Stored) {
        m_session.prompter().error(replyoutcome::message(outcome));
        return;
    }
    showAfterDeletion(*outcome.reply);
}

void ParticipantEntryWindow::showAfterDeletion(const NetzAntwort& a)
{
    const QString& word = a.Antwort;
    // The window shows what follows the deleted participant, as it did when it sent.
    if (word == replies::LetzterGeloescht) {
        browsePrevious();
        AktuellePosition();
    } else if (word == replies::Geloescht) {
        AktuellePosition();
        // k is taken before the reload, from the position of the deleted participant. The same
        // line is then shown again from the reloaded lines.
        const int k = m_entry.TeilnehmerPosition() + m_entry.TeilnehmerStart();
        if (m_entry.reload())
            Blaettern(k - 1);
        AktuellePosition();
    } else if (word == replies::ErsterGeloescht) {
        browseFirst();
        AktuellePosition();
    } else if (word == replies::AlleGeloescht) {
        clearAll();
    }
    // After all were deleted the count is 0 of 0; otherwise it is the position against the
    // server's new number.
    setStatusText(word == replies::AlleGeloescht ? ParticipantEntry::countText(0, 0)
                                                 : ParticipantEntry::countText(m_entry.TeilnehmerPosition(), a.Anzahl));
}

void ParticipantEntryWindow::stationChanged(const NetzAntwort& a, const QObject* asker)
{
    // The answers to this window's own requests came as their outcomes.
    if (m_closed || (asker && asker == m_asker))
        return;
    const QString& word = a.Antwort;
    // What the operator has typed and not sent (or sent and not yet seen confirmed) stays: the
    // window refreshes its lists, and browses only when nothing of that kind is on screen.
    const bool keep = hasUnsentEntry();
    // The start number shown decides whether a deletion concerns the participant on screen.
    const QString bib = m_startNumberEdit->text();
    const bool showsThis = bib == QString::number(a.Startnummer);

    // A received entry refreshes the browse buttons only while a name is in the window.
    if (word == replies::Empfangen && !m_nameEdit->text().isEmpty()) {
        setBrowseButtons(a.Anzahl);
        AktuellePosition();
    }
    // Offers the start-number edit again, but only in the active window.
    if (word == replies::ErrorCode8 && isActiveWindow())
        offerStartnummer();
    // Each deletion moves the screen only when it removed the participant shown, nothing unsent is
    // kept, and the reload succeeds. The position is refreshed in every case.
    if (word == replies::LetzterGeloescht && !bib.isEmpty()) {
        if (showsThis && !keep && m_entry.reload())
            browsePrevious();
        AktuellePosition();
    }
    if (word == replies::Geloescht && !bib.isEmpty()) {
        AktuellePosition();
        const int k = m_entry.TeilnehmerPosition() + m_entry.TeilnehmerStart();
        if (showsThis && !keep && m_entry.reload())
            Blaettern(k - 1);
        AktuellePosition();
    }
    // Unlike the other deletions, this one is followed only by the active window.
    if (word == replies::ErsterGeloescht && isActiveWindow() && !bib.isEmpty()) {
        if (showsThis && !keep && m_entry.reload())
            browseFirst();
        AktuellePosition();
    }
    if (word == replies::AlleGeloescht) {
        // An unsent entry survives the deletion of all participants; only browsing is switched
        // off.
        if (keep)
            setButtons({});
        else
            clearAll();
    }
    const bool korrigiert12 = word == replies::Korrigiert1 || word == replies::Korrigiert2;
    // A correction is matched against Nummer2, and redraws the shown line only when that number is
    // on screen.
    if ((korrigiert12 || word == replies::Korrigiert3) && bib == QString::number(a.Nummer2) && !keep) {
        m_entry.reload();
        AktuellePosition();
        Blaettern(m_entry.TeilnehmerPosition() + m_entry.TeilnehmerStart() - 1);
    }
    // The count: not for refusals, the station's number and the corrections that keep theirs.
    const bool counts = !replies::isRefusal(word) && word != replies::Anmeldung && !korrigiert12;
    if (counts)
        setStatusText(ParticipantEntry::countText(m_entry.TeilnehmerPosition(), a.Anzahl));
    // Set after the general count, so a full deletion always ends at 0 of 0.
    if (word == replies::AlleGeloescht)
        setStatusText(ParticipantEntry::countText(0, 0));
    if (word == replies::RenameTeams) {
        // The clubs were renamed in the server's file: the lines are read again, and the person
        // shown follows unless an entry is being typed.
        m_entry.reload();
        if (!keep) {
            AktuellePosition();
            Blaettern(m_entry.TeilnehmerPosition() + m_entry.TeilnehmerStart() - 1);
        }
    }
}

void ParticipantEntryWindow::mergeOtherStation()
{
    FileDialogRequest request;
    request.kind = FileDialogRequest::Kind::Open;
    request.filter = QStringLiteral("Velocan-Teilnehmerdatei (*.vca)");
    const QString path = m_fileChooser.choose(request);
    // An empty path means the dialog was cancelled, and the first participant is shown.
    if (path.isEmpty()) {
        browseFirst();
        return;
    }
    // One pass over the lines and one save: the bar repaints itself as it moves, so the work
    // needs no turn of the event loop to be seen.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_mergeProgress->setValue(0);
    m_mergeProgress->show();
    // The callback sets the maximum at every step as well, since the total is known only once the
    // merge reports it.
    const participantmerge::MergeResult result = participantmerge::merge(m_session, path, [this](int done, int total) {
        m_mergeProgress->setMaximum(total);
        m_mergeProgress->setValue(done);
    });
    m_mergeProgress->hide();
    QApplication::restoreOverrideCursor();
    using Outcome = participantmerge::MergeResult::Outcome;
    switch (result.outcome) {
    // Same file and other event end the merge here, without browsing.
    case Outcome::SameFile:
        m_session.sound().warningBeep();
        m_session.prompter().message(result.message, MsgType::Warning);
        return;
    case Outcome::OtherEvent:
        m_session.prompter().captionedMessage(result.message, MsgType::Warning, QStringLiteral("ACHTUNG"));
        return;
    case Outcome::ReadError:
    // Errors and a finished merge both fall through to show the first participant of the lines as
    // they are now.
    case Outcome::SaveError:
        m_session.prompter().error(result.message);
        break;
    case Outcome::Merged:
        m_session.prompter().information(result.message);
        break;
    }
    // Reloads and shows the first participant.
    browseFirst();
}

} // namespace velocan
