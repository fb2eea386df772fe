/*
 * Shows the clubs that form teams in one competition's team scoring, so the user can drop a club
 * from every team scoring or rename a differently spelt club through the server. Choosing a
 * competition in the combo box runs listClubs. listClubs fills the session's shared
 * Mannschaftsliste from the event file, and showClubs shows the part of each line after its first
 * ';'. The selected club enables the remove and rename buttons and fills the rename field. Both
 * actions send a request with sendAndAwait, and their callbacks (removeAnswered, renameOutcome)
 * list the clubs again. A rename turns on the wait cursor and sets m_waiting; endWait turns both
 * off, and the destructor calls it too.
 */
#include "registration/ui/teams/team_scoring_preparation_window.h"

#include "core/event_document.h"
#include "core/file_writer.h"
#include "core/network/client_part.h"
#include "core/prompter.h"
#include "core/results/team_results.h"
#include "core/session.h"
#include "core/team_scoring_blocks.h"
#include "core/ui/common_look.h"
#include "core/ui/escape_key.h"
#include "registration/club_renaming.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

namespace velocan {

namespace {
    // Placeholder kept at index 0 of the filter. scoringChanged treats index 0, like an empty box,
    // as no scoring chosen.
    const QString kNoChoice = QStringLiteral("-- bitte wählen --");
}

TeamScoringPreparationWindow::TeamScoringPreparationWindow(Session& session, QWidget* parent)
    : QDialog(parent)
    , m_session(session)
    , m_files(this)
    , m_replyTimeoutMs(clubrenaming::kReplyTimeoutMs)
{
    setObjectName(QStringLiteral("Form37"));
    setWindowTitle(QStringLiteral("Vorbereitung Mannschaftswertung"));
    // Without a close button the window ends through "Weiter", "Zurück" or the Escape handling set
    // up at the end of the constructor.
    setWindowFlags((windowFlags() | Qt::CustomizeWindowHint | Qt::WindowTitleHint) & ~Qt::WindowCloseButtonHint);

    auto* layout = new QVBoxLayout(this);
    auto* hint1 = new QLabel(
        QStringLiteral("Bitte löschen Sie die Vereinsangaben, die für die Mannschaftswertung nicht berücksichtigt "
                       "werden sollen, z.B.: \"Volkssport\" oder \"ohne Verein\" ."),
        this);
    hint1->setWordWrap(true);
    auto* hint2 = new QLabel(
        QStringLiteral("Desweiteren können Sie hier noch einmal kontrollieren, ob eventuell Abwei- chungen in den "
                       "Schreibweisen der Vereinsbezeichnungen aufgetreten sind. Diese können Sie hier umbenennen."),
        this);
    hint2->setWordWrap(true);
    layout->addWidget(hint1);
    layout->addWidget(hint2);

    auto* filter = new QGroupBox(QStringLiteral(" Filter "), this);
    auto* filterLayout = new QVBoxLayout(filter);
    m_scoringBox = new QComboBox(filter);
    m_scoringBox->setObjectName(QStringLiteral("ComboBox1"));
    filterLayout->addWidget(m_scoringBox);
    layout->addWidget(filter);

    auto* clubs = new QGroupBox(QStringLiteral(" Vereinsliste "), this);
    auto* clubsLayout = new QVBoxLayout(clubs);
    m_clubList = new QListWidget(clubs);
    m_clubList->setObjectName(QStringLiteral("ListBox1"));
    m_clubList->setSelectionMode(QAbstractItemView::SingleSelection);
    m_removeClubButton
        = new QPushButton(QStringLiteral("markierten Verein für ALLE Mannschaftswertungen löschen"), clubs);
    m_removeClubButton->setObjectName(QStringLiteral("Button1"));
    clubsLayout->addWidget(m_clubList);
    clubsLayout->addWidget(m_removeClubButton);
    layout->addWidget(clubs);

    auto* rename = new QGroupBox(QStringLiteral(" abweichenden Vereinsnamen umbenennen "), this);
    auto* renameLayout = new QHBoxLayout(rename);
    m_clubNameEdit = new QLineEdit(rename);
    m_clubNameEdit->setObjectName(QStringLiteral("Edit1"));
    m_renameButton = new QPushButton(QStringLiteral("abweichenden Vereinsnamen umbenennen"), rename);
    m_renameButton->setObjectName(QStringLiteral("Button4"));
    // Off until clubSelected finds a selected club, so a rename always starts from a club chosen
    // in the list.
    m_renameButton->setEnabled(false);
    renameLayout->addWidget(m_clubNameEdit);
    renameLayout->addWidget(m_renameButton);
    layout->addWidget(rename);

    auto* buttons = new QHBoxLayout;
    m_backButton = new QPushButton(QStringLiteral("<<  &Zurück"), this);
    m_backButton->setObjectName(QStringLiteral("Button3"));
    m_nextButton = new QPushButton(QStringLiteral("&Weiter  >>"), this);
    m_nextButton->setObjectName(QStringLiteral("Button2"));
    buttons->addStretch();
    buttons->addWidget(m_backButton);
    buttons->addWidget(m_nextButton);
    layout->addLayout(buttons);
    m_progressBar = new QProgressBar(this);
    m_progressBar->setObjectName(QStringLiteral("ProgressBar1"));
    m_progressBar->setValue(0);
    layout->addWidget(m_progressBar);

    SetFormDesign(this);

    // The filter: each competition with a team scoring once, in section order.
    QStringList names;
    // contains() skips repeats, so blocks of competitions A, A, B give the entries A, B.
    for (const TeamScoringBlock& block : teamscoringblocks::all(m_session.document().Wettkampfdatei())) {
        if (!names.contains(block.competition))
            names.append(block.competition);
    }
    m_scoringBox->addItem(kNoChoice);
    m_scoringBox->addItems(names);
    m_scoringBox->setCurrentIndex(0);
    // Called directly because the activated signal is emitted only for a choice made by the user,
    // not for setCurrentIndex. Here it empties the list for the placeholder.
    scoringChanged();

    // activated rather than currentIndexChanged: only a user's choice lists the clubs again, not
    // the program's own index changes.
    connect(m_scoringBox, &QComboBox::activated, this, [this] { scoringChanged(); });
    connect(m_clubList, &QListWidget::itemClicked, this, [this] { clubSelected(); });
    connect(m_removeClubButton, &QPushButton::clicked, this, [this] { removeClub(); });
    connect(m_renameButton, &QPushButton::clicked, this, [this] { renameClub(); });
    connect(m_nextButton, &QPushButton::clicked, this, [this] { proceed(); });
    connect(m_backButton, &QPushButton::clicked, this, [this] { goBack(); });
    // A club name changed in the rename field and not yet renamed is not thrown away by a stray
    // Escape.
    keepTypedInputOnEscape(
        this, m_session.prompter(), [this] { return m_clubNameEdit->text() != selectedClub(); }, [this] { reject(); });
}

// A dialog destroyed while a rename reply is still outstanding must not leave the application's
// wait cursor set.
TeamScoringPreparationWindow::~TeamScoringPreparationWindow() { endWait(); }

void TeamScoringPreparationWindow::endWait()
{
    // The flag pairs restoreOverrideCursor with the one setOverrideCursor in renameClub. The call
    // from the destructor after renameOutcome then does nothing.
    if (!m_waiting)
        return;
    m_waiting = false;
    QApplication::restoreOverrideCursor();
}

void TeamScoringPreparationWindow::listClubs(const QString& scoring)
{
    SharedState& state = m_session.state();
    // Cleared first, so for no scoring the session's shared list is empty as well as the widget.
    state.Mannschaftsliste.clear();
    if (scoring.isEmpty()) {
        m_clubList->clear();
        m_clubNameEdit->clear();
    } else {
        // The list lives in shared session state. showClubs reads it from there rather than from a
        // local copy.
        state.Mannschaftsliste = results::MannschaftenErmitteln(m_session.document().Wettkampfdatei(), scoring);
        showClubs();
    }
    // No current row after refilling. selectedClub then yields an empty name until the user
    // clicks, which is why the remove button is disabled.
    m_clubList->setCurrentRow(-1);
    m_clubList->clearSelection();
    m_removeClubButton->setEnabled(false);
}

void TeamScoringPreparationWindow::scoringChanged()
{
    // Index 0 (the placeholder) and -1 (empty box) both give an empty name, which clears the list.
    listClubs(m_scoringBox->currentIndex() <= 0 ? QString() : m_scoringBox->currentText());
}

void TeamScoringPreparationWindow::showClubs()
{
    m_clubList->clear();
    for (const QString& line : std::as_const(m_session.state().Mannschaftsliste))
        m_clubList->addItem(line.mid(line.indexOf(u';') + 1));
    m_clubNameEdit->clear();
}

QString TeamScoringPreparationWindow::selectedClub() const
{
    const QListWidgetItem* item = m_clubList->currentItem();
    // Both checks are needed because an item can stay current after its selection is cleared.
    // Either missing gives an empty name.
    return item && item->isSelected() ? item->text() : QString();
}

void TeamScoringPreparationWindow::clubSelected()
{
    const QString club = selectedClub();
    m_removeClubButton->setEnabled(!club.isEmpty());
    m_clubNameEdit->setText(club);
    // Rename and remove follow the same rule: available only while a club is selected.
    m_renameButton->setEnabled(!club.isEmpty());
}

void TeamScoringPreparationWindow::removeClub()
{
    // Defaults to No, so a hasty Enter deletes nothing.
    if (!m_session.prompter().confirm(
            QStringLiteral("Der markierte Verein wird für ALLE Mannschaftswertungen gelöscht.\n\rMöchten Sie den "
                           "gewählten Verein wirklich löschen?"),
            SafeAnswer::No))
        return;
    // Read after the question. If nothing is selected, no request is sent.
    const QString club = selectedClub();
    if (club.isEmpty())
        return;
    // Kept in a member so VereinLoeschAnfrage() can return the last request sent.
    m_vereinLoeschAnfrage.ClientID = m_session.client().ClientID();
    m_vereinLoeschAnfrage.Befehl = commands::LoescheVerein.toString();
    // The competition text travels in the Vorname field and the club in Name. Each is cut to its
    // first 40 characters.
    m_vereinLoeschAnfrage.Vorname = m_scoringBox->currentText().left(40);
    m_vereinLoeschAnfrage.Name = club.left(40);
    m_vereinLoeschAnfrage.setListentext(QString());
    // The server's reply lists the clubs again (clubExcluded); without one the user is told.
    m_session.client().sendAndAwait(m_vereinLoeschAnfrage, m_replyTimeoutMs, this,
        [this](const ReplyOutcome& outcome) { removeAnswered(outcome); });
}

void TeamScoringPreparationWindow::removeAnswered(const ReplyOutcome& outcome)
{
    // Whether stored in time or late, the reply's Antwort names the scoring whose clubs are listed
    // again.
    if (outcome.isStored() || outcome.lateButStored())
        clubExcluded(outcome.reply->Antwort);
    // A refusal shows the server's reason as a warning. Every other outcome that is not stored in
    // time, a late stored one included, is reported through replyoutcome::message.
    if (outcome.kind == ReplyOutcome::Kind::Refused)
        m_session.prompter().captionedMessage(outcome.reason, MsgType::Warning, QStringLiteral("ACHTUNG !"));
    else if (!outcome.isStored())
        m_session.prompter().error(replyoutcome::message(outcome));
}

void TeamScoringPreparationWindow::clubExcluded(const QString& scoring)
{
    // Listed again from the event file for the scoring the server named, not for the one in the
    // filter.
    m_session.state().Mannschaftsliste = results::MannschaftenErmitteln(m_session.document().Wettkampfdatei(), scoring);
    showClubs();
    // Same reset as in listClubs: nothing selected and the remove button off until the next click.
    m_clubList->setCurrentRow(-1);
    m_clubList->clearSelection();
    m_removeClubButton->setEnabled(false);
}

void TeamScoringPreparationWindow::makeSafetyCopy()
{
    const QString current = m_session.document().WettkampfDateiName();
    FileDialogRequest request;
    request.kind = FileDialogRequest::Kind::Save;
    request.title = QStringLiteral("Veranstaltungsdatei kopieren");
    // The save dialog opens in the folder of the current event file and proposes its name with
    // "Kopie von " put in front.
    request.folder = QFileInfo(current).absolutePath();
    request.proposedName = QStringLiteral("Kopie von ") + QFileInfo(current).fileName();
    request.filter = QStringLiteral("Velocan - Veranstaltungsdatei (*.vca)");
    request.defaultSuffix = QStringLiteral("VCA");
    const QString target = m_files.choose(request);
    // An empty target means the dialog was cancelled. Nothing is copied and no message is shown.
    if (target.isEmpty())
        return;
    // The dialog asked before overwriting; an older copy of that name stays until the new one is
    // complete.
    if (const Status copied = copyWholeFile(current, target); !copied)
        m_session.prompter().error(
            QStringLiteral("Die Sicherheitskopie konnte nicht angelegt werden.\n\r%1").arg(copied.message));
}

void TeamScoringPreparationWindow::renameClub()
{
    Prompter& prompter = m_session.prompter();
    const QString newName = m_clubNameEdit->text();
    // A name the participant lines cannot hold is refused before anything is asked, copied or
    // sent; the field keeps it, selected, for the correction.
    if (const QString reason = clubrenaming::checkNewName(newName); !reason.isEmpty()) {
        prompter.error(reason);
        m_clubNameEdit->setFocus();
        m_clubNameEdit->selectAll();
        return;
    }
    // Defaults to No. Declining ends the rename before any copy or request.
    if (!prompter.confirm(QStringLiteral("Bitte beachten Sie, dass während der Bearbeitung der Vereinsnamen an keiner "
                                         "weiteren\n\rWorkstation Daten "
                                         "erfasst werden dürfen. Andernfalls können Daten verloren gehen.\n\r\n\r      "
                                         "                          "
                                         "       Möchten Sie fortfahren?"),
            SafeAnswer::No))
        return;
    // Defaults to Yes. A copy that fails or is cancelled only shows its message; the rename still
    // goes on.
    if (prompter.confirm(
            QStringLiteral(
                "Möchten Sie vor dem Umbenennen von Vereinen eine\n\rSicherheitskopie Ihrer Veranstaltung anlegen?"),
            SafeAnswer::Yes))
        makeSafetyCopy();

    const QString oldName = selectedClub();
    // A one-step bar: renameOutcome sets it to 1 on a stored reply, and renameAnswered sets it
    // back to 0.
    m_progressBar->setMaximum(1);
    // With no club selected there is nothing to rename. The list is only refreshed and searched
    // for the typed name.
    if (oldName.isEmpty()) {
        renameAnswered(newName);
        return;
    }
    // Every competition. The server renames, saves the event file and tells every station, so the
    // rename is neither lost with this station's memory nor overwritten by the server's next save.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Set together with the cursor, so that endWait later undoes exactly this cursor.
    m_waiting = true;
    // Off while waiting, so a second request cannot be sent before the first is answered.
    m_renameButton->setEnabled(false);
    const NetzAnfrage request = clubrenaming::renameRequest(m_session.client().ClientID(), QString(), oldName, newName);
    m_session.client().sendAndAwait(request, m_replyTimeoutMs, this,
        [this, newName](const ReplyOutcome& outcome) { renameOutcome(outcome, newName); });
}

void TeamScoringPreparationWindow::renameOutcome(const ReplyOutcome& outcome, const QString& newName)
{
    using Kind = ReplyOutcome::Kind;
    // The cursor is restored before any message box, so questions and errors are not shown under
    // the wait cursor.
    endWait();
    Prompter& notices = m_session.prompter();
    const bool renamed = outcome.isStored() || outcome.lateButStored();
    if (renamed) {
        // A stored rename, in time or late, is taken into this session. An error from that is
        // shown, and the outcome handling still goes on.
        if (const QString error = clubrenaming::adoptRename(m_session); !error.isEmpty())
            notices.error(error);
    }
    switch (outcome.kind) {
    case Kind::Stored:
        // Briefly shows the step done. renameAnswered, called next, sets the bar back to 0.
        m_progressBar->setValue(1);
        renameAnswered(newName);
        return;
    case Kind::Late:
        // The rename was given up on: what was chosen and typed since stays, the list shows the
        // file as the server left it.
        if (renamed)
            showClubsKeepingInput();
        notices.error(replyoutcome::message(outcome));
        return;
    case Kind::Refused:
    case Kind::Unanswered:
    case Kind::NotSent:
        // Nothing was changed here: the window is as it was before the attempt, the rename offered
        // again. A time-out is no "nothing changed": the server may still rename, and its late
        // reply says so.
        m_renameButton->setEnabled(!selectedClub().isEmpty());
        m_progressBar->setValue(0);
        if (outcome.kind == Kind::Refused)
            notices.captionedMessage(outcome.reason, MsgType::Warning, QStringLiteral("ACHTUNG !"));
        else
            notices.error(replyoutcome::message(outcome));
        return;
    }
}

void TeamScoringPreparationWindow::renameAnswered(const QString& newName)
{
    // Lists the clubs of the filter's current scoring again, which also empties the rename field.
    scoringChanged();
    m_clubList->setFocus();
    // Exact match only. If the new name is not listed, nothing is selected. setCurrentItem does
    // not emit itemClicked, so clubSelected does not run and the remove button stays off.
    const QList<QListWidgetItem*> found = m_clubList->findItems(newName, Qt::MatchExactly);
    if (!found.isEmpty())
        m_clubList->setCurrentItem(found.first());
    m_renameButton->setEnabled(false);
    m_progressBar->setValue(0);
}

void TeamScoringPreparationWindow::showClubsKeepingInput()
{
    // Both values are read before scoringChanged, because listing again clears the selection and
    // the edit field.
    const QString club = selectedClub();
    const QString typed = m_clubNameEdit->text();
    scoringChanged();
    const QList<QListWidgetItem*> found = m_clubList->findItems(club, Qt::MatchExactly);
    // The club is chosen again only while it is still listed. clubSelected then fills the field
    // with it, and the next line puts the typed text back over it.
    if (!club.isEmpty() && !found.isEmpty()) {
        m_clubList->setCurrentItem(found.first());
        clubSelected();
    }
    m_clubNameEdit->setText(typed);
}

void TeamScoringPreparationWindow::proceed() { accept(); }

void TeamScoringPreparationWindow::goBack() { reject(); }

} // namespace velocan
