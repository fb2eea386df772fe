/*
 * Runs the participant entry window, where the operator browses registered participants or types a
 * new one and registers it at the server. The caption of the main button selects the mode: with
 * kNeu the window browses in locked fields, and with kHinzufuegen it holds an entry being typed.
 * add() checks the form through m_entry and sends one request at a time through the client,
 * passing m_asker as the context. The reply comes back to registrationAnswered under a running id.
 * A request that got no reply is kept in m_unconfirmed, so a late reply or a second send of the
 * same person can be matched to it. unregister() tears all this down once, from closeEvent or the
 * destructor.
 */
#include "registration/ui/participants/participant_entry_window.h"

#include "core/configuration.h"
#include "core/controls/bit_check_box.h"
#include "core/controls/literal_caption.h"
#include "core/event_document.h"
#include "core/network/client_part.h"
#include "core/prompter.h"
#include "core/session.h"
#include "core/starter_database.h"
#include "core/ui/escape_key.h"
#include "core/ui/window_placement.h"
#include "platform/sound.h"
#include "registration/ui/participants/participant_entry_look.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QScrollArea>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QStatusBar>
#include <QTableView>
#include <QToolButton>

namespace velocan {

namespace pe = participantentry;
using namespace entrylook;

// The reply timeout starts from the registration requests' constant; build() must run before
// prepare(), because prepare() fills and toggles the controls that build() creates.
ParticipantEntryWindow::ParticipantEntryWindow(Session& session, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_session(session)
    , m_entry(session)
    , m_fileChooser(this)
    , m_replyTimeoutMs(registrationrequests::kReplyTimeoutMs)
{
    setObjectName(QStringLiteral("Form1"));
    // Closing does not delete the window; when it is deleted later, the destructor's unregister()
    // does nothing if closeEvent already ran it.
    setAttribute(Qt::WA_DeleteOnClose, false);
    build();
    prepare();
}

// unregister() is guarded by m_closed, so this call is harmless after an accepted close.
ParticipantEntryWindow::~ParticipantEntryWindow() { unregister(); }

// --- Opening and closing --------------------------------------------------------------------

void ParticipantEntryWindow::prepare()
{
    SetFormDesign(this);
    SharedState& s = m_session.state();
    // Set here and cleared only in unregister(): the flag is true exactly while this window is
    // registered.
    s.ErfassungOffen = true;
    // m_asker is the context object of every request sent from here; unregister() deletes it, and
    // add() refuses to send while it is null.
    m_asker = new QObject(this);
    // stationChanged runs after every reply the client handles, not only after this window's own
    // replies.
    connect(&m_session.client(), &ClientPart::replyHandled, this, &ParticipantEntryWindow::stationChanged);
    m_relayCheck->hide();
    m_entry.reload();
    m_entry.open();
    showStartNumberLabel(m_entry.AutoStartnummer());
    fillCompetitionBox(false);
    createScoringBoxes();
    loadStarters();
    ReadVereine(QString());
    m_currencyLabel->setText(m_session.settings().get(keys::Waehrung::Kurz));
    setWindowTitle(QStringLiteral("Velocan - Teilnehmererfassung  -  ") + m_entry.eventName());
    // Its event's name corrected at this station's editor is still its event, under that name.
    connect(&m_session.document(), &EventDocument::edited, this,
        [this] { setWindowTitle(QStringLiteral("Velocan - Teilnehmererfassung  -  ") + m_entry.eventName()); });
    // Merging is offered only when this station works as Einzelplatz; in any other network role
    // the button is disabled.
    m_mergeButton->setEnabled(s.Netzmodus == NetworkRole::Einzelplatz);
    m_enteredVerein.clear();
    m_newOrAddButton->setText(kNeu);
    m_newOrAddButton->setToolTip(QStringLiteral("Neuen Teilnehmer erfassen"));
    m_runnerList->hide();
    m_runnersButton->hide();
    // Example: with no participants, correcting, deleting and browsing are all disabled and the
    // status shows the count text for 0 of 0. With one participant, that participant is shown and
    // "last" stays disabled; with two or more, "last" is enabled.
    const int count = m_entry.participantCount();
    if (count == 0) {
        m_correctButton->setEnabled(false);
        m_deleteButton->setEnabled(false);
        setButtons({});
        setStatusText(ParticipantEntry::countText(0, 0));
    } else {
        showMove(m_entry.first());
        m_lastButton->setEnabled(count >= 2);
    }
    // The window always opens browsing: every entry field is locked until "Neu" is pressed.
    Deaktivieren();
    // An entry typed and not sent (or sent and not yet confirmed) is asked about before the window
    // closes: its title bar, the event or the program closing. Escape closes nothing here.
    m_typedEntry.setAreas({ this });
    // The close question lets the close go ahead when nothing is unsent, or when the operator
    // confirms the loss of the entry.
    addCloseQuestion(this, [this] { return mayDropEntry(dropTypedInputQuestion(this)); });
}

bool ParticipantEntryWindow::mayDropEntry(const QString& question)
{
    // Returns true without asking when hasUnsentEntry() is false; otherwise the operator must
    // confirm, with "No" as the safe answer.
    return !hasUnsentEntry() || m_session.prompter().confirm(question, SafeAnswer::No);
}

void ParticipantEntryWindow::closeEvent(QCloseEvent* event)
{
    // A refused close leaves the window registered and connected; only an accepted close reaches
    // unregister().
    if (!mayCloseWindow(this)) {
        event->ignore();
        return;
    }
    unregister();
    QWidget::closeEvent(event);
}

void ParticipantEntryWindow::unregister()
{
    // m_closed makes the teardown run once, whichever of closeEvent and the destructor comes
    // first.
    if (m_closed)
        return;
    m_closed = true;
    m_session.state().ErfassungOffen = false;
    // Drops every connection from the client to this window, stationChanged included.
    disconnect(&m_session.client(), nullptr, this, nullptr);
    // What this window sent and is still unconfirmed is told by the program from now on.
    delete m_asker;
    m_asker = nullptr;
    // With m_waiting cleared and no sent form left, hasUnsentEntry() no longer counts the pending
    // request.
    m_waiting = false;
    m_sentForm.reset();
}

void ParticipantEntryWindow::createScoringBoxes()
{
    QWidget* inner = m_scoringArea->widget();
    // The old boxes are deleted first, so calling this again rebuilds the list instead of adding
    // to it.
    qDeleteAll(m_scoringBoxes);
    m_scoringBoxes.clear();
    const auto& list = m_entry.Sonderwertungsliste();
    // When the first scoring is the "all" one, the boxes after it are indented by ten pixels (x 21
    // instead of 11).
    const bool withAll = !list.isEmpty() && list.first().isAll();
    int top = 0;
    int width = 0;
    for (qsizetype i = 0; i < list.size(); ++i) {
        auto* box = new TBitCheckBox(inner);
        box->setObjectName(QStringLiteral("MyBitCheckBox") + QString::number(list.at(i).id));
        box->setCaption(literalCaption(list.at(i).name));
        // Each box is as wide as its caption plus 30 pixels. Boxes are stacked 20 pixels apart:
        // three scorings give tops 0, 20 and 40, and an inner height of 65.
        box->setFixedWidth(box->fontMetrics().horizontalAdvance(list.at(i).name) + 30);
        box->move(withAll && i > 0 ? 21 : 11, top);
        top += 20;
        // width tracks the rightmost box edge; the inner widget is then made 10 pixels wider than
        // that.
        width = std::max(width, box->x() + box->width());
        // New boxes start locked, as Deaktivieren() also leaves them.
        box->setEnabled(false);
        connectClickAndKeyUp(box, this, [this, box] { scoringBoxClicked(box); });
        m_scoringBoxes.append(box);
    }
    inner->resize(width + 10, top + 5);
}

void ParticipantEntryWindow::scoringBoxClicked(TBitCheckBox* box)
{
    const bool withAll = !m_entry.Sonderwertungsliste().isEmpty() && m_entry.Sonderwertungsliste().first().isAll();
    // A click on the "all" box passes its checked state to every other box, but boxes that are
    // disabled are unchecked instead of checked.
    if (withAll && box == m_scoringBoxes.first()) {
        for (qsizetype i = 1; i < m_scoringBoxes.size(); ++i)
            m_scoringBoxes.at(i)->setChecked(box->isChecked() && m_scoringBoxes.at(i)->isEnabled());
        return;
    }
    // Unchecking a single scoring also unchecks the "all" box; checking every single box does not
    // check "all" by itself.
    if (withAll && !box->isChecked() && m_scoringBoxes.first()->isChecked())
        m_scoringBoxes.first()->setChecked(false);
}

void ParticipantEntryWindow::loadStarters()
{
    // The starter completion is loaded only from an open database; a load error is reported, and
    // the grid model is reset in every case.
    if (m_session.hasDatabase() && m_session.database().isOpen()) {
        QString error;
        if (!m_completion.load(m_session.database(), &error))
            m_session.prompter().error(error);
    }
    m_starterModel->reset();
}

void ParticipantEntryWindow::ReadVereine(const QString& text)
{
    // Signals are blocked so that refilling the list does not reach the club box's change
    // handlers. The index is set to -1 and then text is written back, so ReadVereine(QString())
    // empties the box, while ReadVereine(currentText) keeps what was typed.
    m_clubBox->blockSignals(true);
    m_clubBox->clear();
    if (m_session.hasDatabase() && m_session.database().isOpen()) {
        QSqlQueryModel& clubs = m_session.database().vereinList();
        // QSqlQueryModel fetches rows lazily; fetching them all first makes rowCount() cover every
        // club, not only the first batch.
        fetchAllRows(clubs);
        for (int r = 0; r < clubs.rowCount(); ++r)
            m_clubBox->addItem(clubs.record(r).value(QStringLiteral("verein1")).toString());
    }
    m_clubBox->setCurrentIndex(-1);
    m_clubBox->setEditText(text);
    m_clubBox->blockSignals(false);
}

// --- Entry state ----------------------------------------------------------------------------

void ParticipantEntryWindow::Deaktivieren()
{
    // Disabling the box that has the focus moves the focus on: that is no leaving by the user,
    // and no leave check may answer it.
    const QScopedValueRollback<bool> quiet(m_changingState, true);
    for (QWidget* w : { static_cast<QWidget*>(m_startNumberEdit), static_cast<QWidget*>(m_nameEdit),
             static_cast<QWidget*>(m_firstNameEdit), static_cast<QWidget*>(m_birthYearEdit),
             static_cast<QWidget*>(m_sexBox), static_cast<QWidget*>(m_ageClassBox),
             static_cast<QWidget*>(m_competitionBox), static_cast<QWidget*>(m_clubBox),
             static_cast<QWidget*>(m_feeEdit) })
        enableWhite(w, false);
    if (m_entry.AutoStartnummer())
        setBibColour(m_startNumberEdit, false);
    for (QWidget* w : { static_cast<QWidget*>(m_starterGrid), static_cast<QWidget*>(m_takeOverButton),
             static_cast<QWidget*>(m_certificateCheck), static_cast<QWidget*>(m_feePaidCheck),
             static_cast<QWidget*>(m_startPassCheck), static_cast<QWidget*>(m_addressButton) })
        w->setEnabled(false);
    // The scoring boxes are locked together with the other entry controls.
    for (TBitCheckBox* b : std::as_const(m_scoringBoxes))
        b->setEnabled(false);
}

void ParticipantEntryWindow::browseState()
{
    // Back in browse mode, a start number typed earlier no longer counts as typed, and correcting
    // and deleting are offered again.
    m_startnummerTyped = false;
    m_newOrAddButton->setText(kNeu);
    m_newOrAddButton->setToolTip(QStringLiteral("Neuen Teilnehmer erfassen"));
    m_correctButton->setEnabled(true);
    m_deleteButton->setEnabled(true);
    Deaktivieren();
}

void ParticipantEntryWindow::newOrAddParticipant()
{
    m_deleteButton->setEnabled(false);
    // The caption decides the action: "Neu" opens a blank entry, and "Hinzufügen" sends the entry
    // that is typed. Delete is disabled in both cases.
    if (m_newOrAddButton->text() == kNeu)
        newEntry();
    else
        add();
}

void ParticipantEntryWindow::newEntry()
{
    m_sexBox->setEnabled(true);
    // -1 clears both sex radios, so no sex is preset for a new entry.
    setSex(-1);
    for (QLineEdit* e : { m_nameEdit, m_firstNameEdit, m_birthYearEdit }) {
        e->clear();
        enableWhite(e, true);
    }
    for (QLineEdit* e : { m_postcodeEdit, m_startNumberEdit, m_townEdit, m_streetEdit, m_mobileEdit })
        e->clear();
    m_statusLabel->clear();
    m_statusNumberLabel->clear();
    m_stateBox->setCurrentIndex(-1);
    // The country starts at GER, unlike clearForNextEntry(), which leaves it empty.
    m_countryBox->setCurrentIndex(m_countryBox->findText(QStringLiteral("GER")));
    // The start number box is editable, and red, only when numbers are not assigned automatically.
    m_startNumberEdit->setEnabled(!m_entry.AutoStartnummer());
    setBibColour(m_startNumberEdit, !m_entry.AutoStartnummer());
    m_startPassCheck->setChecked(false);
    m_startPassCheck->setEnabled(m_session.settings().get(keys::General::DLV_Startpass));
    // When the relay box is shown, it is enabled and reset to unchecked, and relayEntryClicked()
    // runs so the relay controls follow that state.
    if (!m_relayCheck->isHidden()) {
        m_relayCheck->setEnabled(true);
        if (m_relayCheck->state() != TBitCheckBox::CheckBoxState::Unchecked) {
            m_relayCheck->setChecked(false);
            relayEntryClicked();
        }
    }
    setStatusText(QStringLiteral(" Status: Teilnehmer neu erfassen"));
    m_performanceLabel->clear();
    m_ageClassBox->setEditText(QString());
    enableWhite(m_ageClassBox, true);
    // The first competition is preselected; with an empty list the index becomes -1.
    m_competitionBox->setCurrentIndex(m_competitionBox->count() > 0 ? 0 : -1);
    enableWhite(m_competitionBox, true);
    m_clubBox->setEditText(QString());
    enableWhite(m_clubBox, true);
    m_newOrAddButton->setText(kHinzufuegen);
    m_newOrAddButton->setToolTip(QStringLiteral("Einen weiteren Teilnehmer erfassen"));
    m_correctButton->setEnabled(false);
    m_addressButton->setEnabled(true);
    m_takeOverButton->setEnabled(true);
    m_starterGrid->setEnabled(true);
    m_runnerList->clear();
    m_runnerList->hide();
    m_entry.setStaffelTN({});
    m_feeEdit->clear();
    // Certificate and fee controls are offered only when the event offers them; both check boxes
    // start unchecked.
    m_certificateCheck->setEnabled(m_entry.certificatesOffered());
    const bool fees = m_entry.feesOffered();
    m_feePaidCheck->setEnabled(fees);
    enableWhite(m_feeEdit, fees);
    m_certificateCheck->setChecked(false);
    m_feePaidCheck->setChecked(false);
    m_entry.resetYear();
    m_enteredVerein.clear();
    // Typing starts in the first field the operator must fill: the name when numbering is
    // automatic, otherwise the start number.
    if (m_entry.AutoStartnummer())
        m_nameEdit->setFocus();
    else
        m_startNumberEdit->setFocus();
    clearScoringBoxes();
    m_typedEntry.shown();
}

// A snapshot of every field; add() checks it, and the reply handler compares snapshots to learn
// whether the fields still show what was sent.
EntryForm ParticipantEntryWindow::form() const
{
    EntryForm f;
    f.startnummer = m_startNumberEdit->text();
    f.name = m_nameEdit->text();
    f.vorname = m_firstNameEdit->text();
    f.jahr = m_birthYearEdit->text();
    f.sex = sex();
    f.altersklasse = m_ageClassBox->currentText();
    f.wettbewerb = m_competitionBox->currentText();
    f.verein = m_clubBox->currentText();
    f.relay = relayMode();
    f.urkunde = m_certificateCheck->isChecked();
    f.feeBox = feeBoxText();
    f.paid = m_feePaidCheck->isChecked();
    f.startpass = m_startPassCheck->isChecked();
    const auto& list = m_entry.Sonderwertungsliste();
    // The loop stops at the shorter of the two lists. The "all" box is never sent; only the ids of
    // checked single scorings are.
    for (qsizetype i = 0; i < m_scoringBoxes.size() && i < list.size(); ++i)
        if (!list.at(i).isAll() && m_scoringBoxes.at(i)->isChecked())
            f.checkedScorings.append(list.at(i).id);
    f.lkz = m_countryBox->currentText();
    // The state is sent as the combo index, -1 when none is chosen.
    f.bundesland = m_stateBox->currentIndex();
    f.plz = m_postcodeEdit->text();
    f.ort = m_townEdit->text();
    f.strasse = m_streetEdit->text();
    f.handynummer = m_mobileEdit->text();
    return f;
}

void ParticipantEntryWindow::add()
{
    // Pressing "Hinzufügen" always clears the mark that a start number was typed, even when the
    // send is then refused.
    m_startnummerTyped = false;
    // One registration at a time; one pressed meanwhile is not dropped without a word.
    if (m_waiting) {
        m_session.sound().warningBeep();
        m_session.prompter().error(
            ParticipantEntry::notSentWhileWaiting(m_startNumberEdit->text(), m_nameEdit->text()));
        return;
    }
    // The year as the box shows it now, also when the box was not left.
    if (!relayMode())
        m_entry.yearLeft(m_birthYearEdit->text());
    // A shortcut sends without leaving the box that has the focus: its leaving rules apply first.
    if (m_clubBox->hasFocus())
        leaveClub();
    else if (m_ageClassBox->hasFocus())
        leaveAgeClass();
    // A failed check sends nothing and moves the focus to the field the check names.
    const ParticipantEntry::AddCheck check = m_entry.checkAdd(form());
    if (!check.ok) {
        focus(check.focus);
        return;
    }
    ClientPart& client = m_session.client();
    // Without a connection, or after unregister() has deleted m_asker, nothing is sent.
    if (!client.isConnected() || !m_asker) {
        m_session.prompter().error(ParticipantEntry::kNichtGesendet);
        return;
    }
    // The same person again while a registration of hers may still be stored, also with a field
    // changed since: with an automatic number the server would register the runner twice.
    if (const EntryForm* open = m_unconfirmed.ofPerson(form())) {
        if (!m_session.prompter().question(UnconfirmedRegistrations::sendAgainQuestion(*open, form()), SafeAnswer::No))
            return;
    }
    // The button stays enabled: pressed again before the reply, it tells that nothing was sent.
    m_waiting = true;
    // Kept so the reply can tell whether the fields still show this entry.
    m_sentForm = form();
    // The person goes with the request: its reply stores who was sent, not what the fields show
    // by then.
    SentRequest request(m_entry.Hinzufuegen(check.entry));
    request.starter = SentRequest::StarterEntry { person(), !relayMode(), std::nullopt, m_clubBox->currentText() };
    // Each request gets the next id; a late reply uses it to find its form in m_unconfirmed.
    const quint64 id = ++m_lastRegistration;
    // The reply arrives through m_asker, so it stops coming to this window once unregister()
    // deletes that object.
    client.sendAndAwait(std::move(request), m_replyTimeoutMs, m_asker,
        [this, id](const ReplyOutcome& outcome) { registrationAnswered(outcome, id); });
}

void ParticipantEntryWindow::registrationAnswered(const ReplyOutcome& outcome, quint64 id)
{
    using Kind = ReplyOutcome::Kind;
    Prompter& prompter = m_session.prompter();
    if (outcome.kind == Kind::Late) {
        // Given up on before: whatever is typed since stays as it is. When the fields still
        // show what was sent and the server stored it, they are emptied as for a reply in time,
        // so that "Hinzufügen" cannot register the runner a second time.
        const std::optional<EntryForm> sent = m_unconfirmed.take(id);
        // Example: a reply arrives late saying the entry was stored, the fields still equal the
        // sent form, and no newer request is waiting; the fields are cleared as for a reply in
        // time. If the operator has typed a different entry meanwhile, only the warning is shown.
        const bool showsUnconfirmed = sent && form() == *sent && !m_waiting;
        if (showsUnconfirmed && outcome.lateButStored()) {
            setBrowseButtons(outcome.reply->Anzahl);
            if (outcome.clubAdded)
                ReadVereine(QString());
            clearForNextEntry(m_entry.AutoStartnummer());
        }
        prompter.message(replyoutcome::message(outcome), MsgType::Warning);
        return;
    }
    // The next registration may be sent from here on, whatever the outcome.
    m_waiting = false;
    m_newOrAddButton->setEnabled(true);
    // The fields still hold what was sent: only then is the entry the reply's to clear or correct.
    const bool showsSent = m_sentForm && form() == *m_sentForm;
    // An unanswered request, with the connection still up, is remembered under its id; a late
    // reply can then find it, and add() asks before sending the same person again.
    if (outcome.kind == Kind::Unanswered && !outcome.connectionLost && m_sentForm)
        m_unconfirmed.add(id, *m_sentForm);
    m_sentForm.reset();
    switch (outcome.kind) {
    case Kind::Stored:
        if (!outcome.databaseError.isEmpty())
            prompter.error(outcome.databaseError);
        // With the name box empty, a stored reply changes neither the browse buttons nor the
        // fields.
        if (m_nameEdit->text().isEmpty())
            break;
        setBrowseButtons(outcome.reply->Anzahl);
        // Only fields that still show the sent entry are cleared; otherwise the typed entry stays,
        // the club list is reloaded keeping the typed club, and the position and count are
        // refreshed.
        if (showsSent) {
            if (outcome.clubAdded)
                ReadVereine(QString());
            clearForNextEntry(m_entry.AutoStartnummer());
        } else {
            if (outcome.clubAdded)
                ReadVereine(m_clubBox->currentText());
            AktuellePosition();
            setStatusText(ParticipantEntry::countText(m_entry.TeilnehmerPosition(), outcome.reply->Anzahl));
        }
        break;
    case Kind::Refused: {
        const QString& word = outcome.reply->Antwort;
        // The entry on screen may be another one by now: the message says whom it concerns.
        const QString text = showsSent
            ? outcome.reason
            : ParticipantEntry::refusedFor(outcome.person(), outcome.startnummer(), outcome.reason);
        prompter.captionedMessage(text, MsgType::Warning, QStringLiteral("ACHTUNG !"));
        // The manual start number is offered only while this window is active, and whether or not
        // the fields still show the refused entry.
        if (word == replies::ErrorCode8 && isActiveWindow())
            offerStartnummer();
        if (!showsSent)
            break;
        // Moving the focus to a field makes sense only when the fields still hold the refused
        // entry; the competition box is focused only while the window is active.
        if (word == replies::ErrorCode1 && isActiveWindow())
            focus(ParticipantEntry::Focus::Competition);
        if (word == replies::ErrorCode2)
            focus(ParticipantEntry::Focus::Startnummer);
        break;
    }
    case Kind::Unanswered:
        // Without a reply the fields stay as typed: the registration is not shown as done.
        prompter.error(outcome.connectionLost ? replyoutcome::message(outcome) : ParticipantEntry::kNichtBestaetigt);
        break;
    case Kind::NotSent:
        // Not sent for another reason than the connection (the window's event is no longer open):
        // that reason.
        prompter.error(outcome.reason.isEmpty() ? ParticipantEntry::kNichtGesendet
                                                : outcome.reason
                    + QStringLiteral("\nDie Meldung wurde nicht gesendet; der "
                                     "Teilnehmer wurde nicht erfasst."));
        break;
    // Late replies returned above; this case only completes the switch.
    case Kind::Late:
        break;
    }
}

void ParticipantEntryWindow::focus(ParticipantEntry::Focus target)
{
    using Focus = ParticipantEntry::Focus;
    // Each target maps to one control; None leaves the focus where it is.
    QWidget* field = nullptr;
    switch (target) {
    case Focus::None:
        return;
    case Focus::Startnummer:
        field = m_startNumberEdit;
        break;
    case Focus::Name:
        field = m_nameEdit;
        break;
    case Focus::Vorname:
        field = m_firstNameEdit;
        break;
    case Focus::Geburtsjahr:
        field = m_birthYearEdit;
        break;
    case Focus::Altersklasse:
        field = m_ageClassBox;
        break;
    case Focus::Competition:
        field = m_competitionBox;
        break;
    case Focus::Verein:
        field = m_clubBox;
        break;
    case Focus::Startgeld:
        field = m_feeEdit;
        break;
    case Focus::Land:
        field = m_countryBox;
        break;
    case Focus::PLZ:
        field = m_postcodeEdit;
        break;
    case Focus::Wohnort:
        field = m_townEdit;
        break;
    case Focus::Strasse:
        field = m_streetEdit;
        break;
    case Focus::Handynummer:
        field = m_mobileEdit;
        break;
    case Focus::Staffellaeufer:
        field = m_runnersButton;
        break;
    }
    // The address fields lie on their panel: it opens with what was typed there.
    if (m_addressPanel->isAncestorOf(field))
        m_addressOverlay->show();
    // The window moves the focus itself: the box it leaves was not left by the user, and no leave
    // check may change what the refused entry holds.
    const QScopedValueRollback<bool> quiet(m_changingState, true);
    field->setFocus(Qt::OtherFocusReason);
    // Selected, what the user types next replaces what was refused.
    if (auto* edit = qobject_cast<QLineEdit*>(field))
        edit->selectAll();
    else if (auto* box = qobject_cast<QComboBox*>(field); box && box->lineEdit())
        box->lineEdit()->selectAll();
}

QString ParticipantEntryWindow::feeBoxText() const
{
    // The box's display text with each underscore turned into a space, so "12,__" becomes "12,  ".
    QString text = m_feeEdit->displayText();
    text.replace(u'_', u' ');
    return text;
}

void ParticipantEntryWindow::setFeeBox(const QString& text)
{
    // Text that is empty, or that trims to a lone comma, clears the box; " , " therefore clears it
    // as well.
    if (text.trimmed() == u"," || text.isEmpty())
        m_feeEdit->clear();
    else
        m_feeEdit->setText(text);
}

void ParticipantEntryWindow::applyFee(const std::optional<QString>& fee)
{
    // Without a fee value, the box keeps what it holds.
    if (fee)
        setFeeBox(*fee);
}

// Returns the checked radio's group id, or -1 when none is checked.
int ParticipantEntryWindow::sex() const { return m_sexGroup->checkedId(); }

void ParticipantEntryWindow::setSex(int value)
{
    // Values 0 and 1 check that button; any other value clears both. An exclusive group does not
    // let its checked button be unchecked, so exclusivity is switched off while clearing.
    if (value == 0 || value == 1) {
        m_sexGroup->button(value)->setChecked(true);
        return;
    }
    m_sexGroup->setExclusive(false);
    m_femaleRadio->setChecked(false);
    m_maleRadio->setChecked(false);
    m_sexGroup->setExclusive(true);
}

bool ParticipantEntryWindow::relayMode() const
{
    // Any state other than Unchecked counts as a relay entry.
    return m_relayCheck->state() != TBitCheckBox::CheckBoxState::Unchecked;
}

void ParticipantEntryWindow::setClass(const QString& text)
{
    // The flag is set only while the text is written, so handlers reacting to class changes can
    // tell the window's own writes from typing.
    m_inClassCheck = true;
    m_ageClassBox->setEditText(text);
    m_inClassCheck = false;
}

// --- Take-over ----------------------------------------------------------------------------------

void ParticipantEntryWindow::takeOverStarter()
{
    // Relays cannot be taken from the starter list; only a notice is shown.
    if (relayMode()) {
        m_session.prompter().notice(ParticipantEntry::kStaffelUebernahme);
        return;
    }
    const QModelIndex current = m_starterGrid->currentIndex();
    // Nothing is taken over without a valid grid row inside the completion's rows.
    if (!current.isValid() || current.row() >= m_completion.size())
        return;
    // The "Bitte wählen" placeholder is passed as no competition.
    const QString competition
        = m_competitionBox->currentText() == pe::kBitteWaehlen ? QString() : m_competitionBox->currentText();
    const ParticipantEntry::TakeOver t = m_entry.takeOver(m_completion.row(current.row()), competition);
    m_nameEdit->setText(t.name);
    m_firstNameEdit->setText(t.vorname);
    m_birthYearEdit->setText(t.jahr);
    m_clubBox->setEditText(t.verein);
    m_enteredVerein = t.verein;
    // With a known year and a class, the class is set and the club gets the focus. With a known
    // sex but no class, the starter is not eligible: a notice is shown and the method returns
    // before fee, sex and address are filled. With no sex, the class waits.
    if (t.hasYear) {
        if (t.klasse) {
            setClass(*t.klasse);
            m_clubBox->setFocus();
        } else if (t.sex >= 0) {
            m_session.prompter().information(ParticipantEntry::kNichtStartberechtigt);
            return;
        } else {
            // No sex stored: the class waits for the operator's choice of sex.
            setClass(QString());
            m_femaleRadio->setFocus();
        }
    } else {
        setClass(QString());
        m_birthYearEdit->setFocus();
    }
    applyFee(t.fee);
    setSex(t.sex);
    m_stateBox->setCurrentIndex(t.bundesland);
    m_postcodeEdit->setText(t.plz);
    m_townEdit->setText(t.ort);
    m_streetEdit->setText(t.strasse);
    m_mobileEdit->setText(t.handynummer);
    // A known country is selected from the list; an unknown one is put in as edit text.
    const int land = m_countryBox->findText(t.lkz);
    if (land >= 0)
        m_countryBox->setCurrentIndex(land);
    else
        m_countryBox->setEditText(t.lkz);
}

// --- Replies -------------------------------------------------------------------------------------

bool ParticipantEntryWindow::hasUnsentEntry() const
{
    // Browsing shows stored participants in locked fields: only an entry can hold typed input.
    return m_waiting || (m_newOrAddButton->text() == kHinzufuegen && m_typedEntry.typed());
}

// The person as sent and remembered: the year comes from m_entry rather than the box, and the club
// is m_enteredVerein, not the club box text.
Starter ParticipantEntryWindow::person() const
{
    Starter s;
    s.famname = m_nameEdit->text();
    s.vorname = m_firstNameEdit->text();
    s.gebjahr = m_entry.Jahrgang4();
    s.verein = m_enteredVerein;
    s.jahr = m_entry.currentYear();
    s.genus = sex();
    s.bundesland = m_stateBox->currentIndex();
    s.LKZ = m_countryBox->currentText();
    s.PLZ = m_postcodeEdit->text();
    s.ort = m_townEdit->text();
    s.strasse = m_streetEdit->text();
    s.kontakt = m_mobileEdit->text();
    return s;
}

void ParticipantEntryWindow::setBrowseButtons(int participants)
{
    // With one participant only "first" is enabled. With more, "first" and "last" are enabled and
    // "next" and "previous" keep their state; 0 or fewer changes nothing.
    if (participants == 1) {
        m_nextButton->setEnabled(false);
        m_previousButton->setEnabled(false);
        m_lastButton->setEnabled(false);
        m_firstButton->setEnabled(true);
    } else if (participants > 1) {
        m_lastButton->setEnabled(true);
        m_firstButton->setEnabled(true);
    }
}

void ParticipantEntryWindow::setStatusText(const QString& text) { m_statusTextPanel->setText(text); }

QString ParticipantEntryWindow::statusText() const { return m_statusTextPanel->text(); }

void ParticipantEntryWindow::clearForNextEntry(bool autoStartnummer)
{
    // The person just stored joins the completion without reading the table again.
    if (m_entry.Jahrgang4() >= 0 && !relayMode()) {
        StarterRow row;
        row.starter = person();
        row.hasGenus = row.starter.genus >= 0;
        m_completion.remember(row);
        m_starterModel->reset();
    }
    for (QLineEdit* e : { m_nameEdit, m_firstNameEdit, m_birthYearEdit, m_postcodeEdit, m_startNumberEdit, m_townEdit,
             m_streetEdit, m_mobileEdit })
        e->clear();
    // Country and state end empty here, unlike newEntry(), which preselects GER.
    m_countryBox->setCurrentIndex(-1);
    m_stateBox->setCurrentIndex(-1);
    m_clubBox->setCurrentIndex(-1);
    m_clubBox->setEditText(QString());
    setClass(QString());
    setSex(-1);
    m_competitionBox->setCurrentIndex(m_competitionBox->count() > 0 ? 0 : -1);
    setStatusText(QStringLiteral(" Status: Teilnehmer neu erfassen"));
    for (TBitCheckBox* b : { m_certificateCheck, m_feePaidCheck, m_startPassCheck })
        b->setChecked(false);
    if (m_relayCheck->state() != TBitCheckBox::CheckBoxState::Unchecked) {
        m_relayCheck->setChecked(false);
        relayEntryClicked();
    }
    m_feeEdit->clear();
    m_runnerList->clear();
    m_runnerList->hide();
    m_runnersButton->hide();
    m_entry.setStaffelTN({});
    m_entry.resetYear();
    // The focus goes to the name when numbering is automatic, otherwise to the start number.
    if (autoStartnummer)
        m_nameEdit->setFocus();
    else
        m_startNumberEdit->setFocus();
    m_enteredVerein.clear();
    clearScoringBoxes();
    m_typedEntry.shown();
}

// Empties the person fields and locks every browse and edit button; address, scoring boxes and the
// relay state are left as they are.
void ParticipantEntryWindow::clearAll()
{
    for (QLineEdit* e : { m_nameEdit, m_firstNameEdit, m_birthYearEdit, m_startNumberEdit })
        e->clear();
    setClass(QString());
    m_competitionBox->setCurrentIndex(-1);
    m_clubBox->setEditText(QString());
    m_performanceLabel->clear();
    setSex(-1);
    for (QWidget* w : { static_cast<QWidget*>(m_nextButton), static_cast<QWidget*>(m_previousButton),
             static_cast<QWidget*>(m_lastButton), static_cast<QWidget*>(m_firstButton),
             static_cast<QWidget*>(m_correctButton), static_cast<QWidget*>(m_deleteButton) })
        w->setEnabled(false);
    m_certificateCheck->setChecked(false);
    m_feePaidCheck->setChecked(false);
    m_feeEdit->clear();
}

void ParticipantEntryWindow::offerStartnummer()
{
    // The entry switches to manual numbering: the start number box turns red and editable, takes
    // the focus, and the automatic-number label is hidden.
    m_entry.setAutoStartnummer(false);
    setBibColour(m_startNumberEdit, true);
    m_startNumberEdit->setEnabled(true);
    m_startNumberEdit->setFocus();
    showStartNumberLabel(false);
}

void ParticipantEntryWindow::showCorrected(const QString& startnummer)
{
    // The corrected start number is written into the box before AktuellePosition() runs.
    m_startNumberEdit->setText(startnummer);
    m_entry.first();
    AktuellePosition();
    // The browse target is the position plus TeilnehmerStart minus one; for example, position 3
    // with start 1 browses to 3. A position of 0 is then stored as 1.
    Blaettern(m_entry.TeilnehmerPosition() + m_entry.TeilnehmerStart() - 1);
    if (m_entry.TeilnehmerPosition() == 0)
        m_entry.setTeilnehmerPosition(1);
    setStatusText(m_entry.countText());
    // After the correction the window is back in browse mode, with "Neu" and delete offered.
    m_newOrAddButton->setText(kNeu);
    m_newOrAddButton->setToolTip(QStringLiteral("Neuen Teilnehmer erfassen"));
    m_deleteButton->setEnabled(true);
}

} // namespace velocan
