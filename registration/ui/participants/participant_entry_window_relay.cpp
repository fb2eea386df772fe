/*
 * Switches the participant entry window between entering a single starter and entering a relay
 * team, and keeps the relay controls in step. relayEntryClicked drives the switch: it reshapes the
 * name fields, refills the competition box through fillCompetitionBox, then lets
 * updateRelayRunnerCount set the runner count held in m_entry and the caption of the runners
 * button. enterRelayRunners builds the runner dialog from that count and stores the runners it
 * returns in m_entry and in the runner list. The count has to be set before enterRelayRunners
 * runs, because the dialog's size comes from it.
 */
#include "registration/ui/participants/participant_entry_window.h"

#include "core/controls/bit_check_box.h"
#include "core/event_lookups.h"
#include "core/session.h"
#include "registration/ui/participants/participant_entry_look.h"
#include "registration/ui/participants/relay_runner_dialog.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace velocan {

namespace pe = participantentry;
using namespace entrylook;

// The participant entry window's relay mode: the relay box, the competition list it narrows and
// the runners of a team.

// --- Relay mode ---------------------------------------------------------------------------------

void ParticipantEntryWindow::fillCompetitionBox(bool isStaffel)
{
    // Every lookup below reads the competition lines held by m_entry.
    const QStringList& lines = m_entry.lines();
    // The relay check box is only ever shown here, never hidden, once some competition in the
    // lines is a relay.
    if (pe::hasRelayCompetition(lines))
        m_relayCheck->show();
    // Signals are blocked so that clearing and refilling the box send no index changes to whatever
    // is connected to it while it is half built.
    m_competitionBox->blockSignals(true);
    m_competitionBox->clear();
    m_competitionBox->addItems(pe::competitionItems(lines, isStaffel));
    // An empty list is left with no current item (-1) rather than index 0.
    m_competitionBox->setCurrentIndex(m_competitionBox->count() > 0 ? 0 : -1);
    m_competitionBox->blockSignals(false);
    // The runner count is reset first and set again only when relay mode leaves exactly one
    // competition. For example, one relay competition of size 4 gives the caption "max. 4 Starter
    // namentlich erfassen".
    m_entry.setStaffelLaeuferAnzahl(0);
    if (isStaffel && m_competitionBox->count() == 1) {
        const int size = StaffelgroesseLesen(lines, m_competitionBox->currentText());
        m_entry.setStaffelLaeuferAnzahl(size);
        m_runnersButton->setText(
            QStringLiteral("max. ") + QString::number(size) + QStringLiteral(" Starter namentlich erfassen"));
    }
}

// Recomputes the runner count from the competition now shown. Outside relay mode it only makes the
// birth year box follow the enabled state of the name box.
void ParticipantEntryWindow::updateRelayRunnerCount()
{
    m_entry.setStaffelLaeuferAnzahl(0);
    if (!relayMode()) {
        enableWhite(m_birthYearEdit, m_nameEdit->isEnabled());
        return;
    }
    const QString competition = m_competitionBox->currentText();
    // An empty box or the placeholder entry means no competition is chosen, so the button is
    // disabled and gets the generic caption.
    if (!competition.isEmpty() && competition != pe::kBitteWaehlen) {
        const int size = StaffelgroesseLesen(m_entry.lines(), competition);
        m_entry.setStaffelLaeuferAnzahl(size);
        m_runnersButton->setText(
            QStringLiteral("max. ") + QString::number(size) + QStringLiteral(" Starter namentlich erfassen"));
        m_runnersButton->setEnabled(true);
        // Focus only jumps to the button when the relay check box is ticked.
        if (m_relayCheck->isChecked())
            m_runnersButton->setFocus();
    } else {
        m_runnersButton->setEnabled(false);
        m_runnersButton->setText(QStringLiteral("Staffelstarter namentlich erfassen"));
    }
    // A relay team has no birth year, so the box stays locked in relay mode.
    enableWhite(m_birthYearEdit, false);
}

void ParticipantEntryWindow::showRelayControls()
{
    // Only sets visibility and the button's enabled state. Name text, runners and the competition
    // list are left alone.
    const bool relay = relayMode();
    // The name label is hidden in relay mode and also whenever AutoStartnummer is set.
    m_nameLabel->setVisible(!relay && !m_entry.AutoStartnummer());
    m_firstNameLabel->setVisible(!relay);
    m_firstNameEdit->setVisible(!relay);
    m_runnersButton->setVisible(relay);
    // The button starts disabled until updateRelayRunnerCount finds a chosen competition.
    if (relay)
        m_runnersButton->setEnabled(false);
    m_runnerList->setVisible(relay);
}

void ParticipantEntryWindow::relayEntryClicked()
{
    const bool relay = relayMode();
    if (relay) {
        // In relay mode the name box holds fixed text and is locked, so it cannot be mistaken for
        // a starter's name.
        m_nameEdit->setText(QStringLiteral("Staffelmeldung"));
        enableWhite(m_nameEdit, false);
        m_nameLabel->hide();
        m_firstNameLabel->hide();
        m_firstNameEdit->hide();
        m_runnersButton->setEnabled(false);
        m_runnersButton->show();
    } else {
        // Leaving relay mode discards the team: the list is cleared and m_entry's runners are
        // emptied, so no runner survives into a single entry.
        m_nameEdit->clear();
        enableWhite(m_nameEdit, true);
        m_firstNameEdit->show();
        enableWhite(m_birthYearEdit, true);
        m_runnersButton->hide();
        m_nameLabel->setVisible(!m_entry.AutoStartnummer());
        m_firstNameLabel->show();
        m_runnerList->clear();
        m_runnerList->hide();
        m_entry.setStaffelTN({});
    }
    // Order matters: updateRelayRunnerCount reads the current text of the box that
    // fillCompetitionBox has just refilled.
    fillCompetitionBox(relay);
    updateRelayRunnerCount();
    // A mode with a single competition chooses it without a click: its classes are offered as a
    // click would offer them, not those of the competition chosen before.
    if (m_competitionBox->count() == 1)
        competitionChosen();
}

void ParticipantEntryWindow::enterRelayRunners()
{
    bool ok = false;
    const int number = m_startNumberEdit->text().toInt(&ok);
    // A start number box that is not an integer (empty, or "12a") gives every runner the start
    // number -1.
    const int startnummer = ok ? number : -1;
    RelayRunnerDialog dialog(m_session.prompter(), m_entry.StaffelLaeuferAnzahl(), m_entry.runnerListLines(), this);
    // Cancelling the dialog leaves the stored runners and the list as they were.
    if (dialog.exec() != QDialog::Accepted)
        return;
    QVector<TStaffelTN> runners;
    for (const RelayRunnerDialog::Runner& r : dialog.runners()) {
        TStaffelTN t;
        t.Startnr = startnummer;
        // The runner's ID is the dialog row it was entered in.
        t.ID = r.row;
        t.FamName = r.famName;
        t.Vorname = r.vorname;
        runners.append(t);
    }
    m_entry.setStaffelTN(runners);
    m_runnerList->clear();
    // The list shows lines that m_entry rebuilds from the stored runners, not the dialog's own
    // text.
    m_runnerList->addItems(m_entry.runnerListLines());
    m_runnerList->show();
}

} // namespace velocan
