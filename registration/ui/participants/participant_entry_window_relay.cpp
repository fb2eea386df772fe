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

// --- Relay mode ---------------------------------------------------------------------------------

void ParticipantEntryWindow::FillDistCB(bool isStaffel)
{
    const QStringList& lines = m_entry.lines();
    if (pe::hasRelayCompetition(lines))
        BitCheckBox4->show();
    Dist_CB->blockSignals(true);
    Dist_CB->clear();
    Dist_CB->addItems(pe::competitionItems(lines, isStaffel));
    Dist_CB->setCurrentIndex(Dist_CB->count() > 0 ? 0 : -1);
    Dist_CB->blockSignals(false);
    m_entry.setStaffelLaeuferAnzahl(0);
    if (isStaffel && Dist_CB->count() == 1) {
        const int size = StaffelgroesseLesen(lines, Dist_CB->currentText());
        m_entry.setStaffelLaeuferAnzahl(size);
        Button10->setText(
            QStringLiteral("max. ") + QString::number(size) + QStringLiteral(" Starter namentlich erfassen"));
    }
}

void ParticipantEntryWindow::SelectStaffelDist()
{
    m_entry.setStaffelLaeuferAnzahl(0);
    if (!relayMode()) {
        enableWhite(Edit3, Edit1->isEnabled());
        return;
    }
    const QString competition = Dist_CB->currentText();
    if (!competition.isEmpty() && competition != pe::kBitteWaehlen) {
        const int size = StaffelgroesseLesen(m_entry.lines(), competition);
        m_entry.setStaffelLaeuferAnzahl(size);
        Button10->setText(
            QStringLiteral("max. ") + QString::number(size) + QStringLiteral(" Starter namentlich erfassen"));
        Button10->setEnabled(true);
        if (BitCheckBox4->isChecked())
            Button10->setFocus();
    } else {
        Button10->setEnabled(false);
        Button10->setText(QStringLiteral("Staffelstarter namentlich erfassen"));
    }
    enableWhite(Edit3, false);
}

void ParticipantEntryWindow::ShowCtrlStaffel()
{
    const bool relay = relayMode();
    Label1->setVisible(!relay && !m_entry.AutoStartnummer());
    Label2->setVisible(!relay);
    Edit2->setVisible(!relay);
    Button10->setVisible(relay);
    if (relay)
        Button10->setEnabled(false);
    ListBox1->setVisible(relay);
}

void ParticipantEntryWindow::BitCheckBox4Click()
{
    const bool relay = relayMode();
    if (relay) {
        Edit1->setText(QStringLiteral("Staffelmeldung"));
        enableWhite(Edit1, false);
        Label1->hide();
        Label2->hide();
        Edit2->hide();
        Button10->setEnabled(false);
        Button10->show();
    } else {
        Edit1->clear();
        enableWhite(Edit1, true);
        Edit2->show();
        enableWhite(Edit3, true);
        Button10->hide();
        Label1->setVisible(!m_entry.AutoStartnummer());
        Label2->show();
        ListBox1->clear();
        ListBox1->hide();
        m_entry.setStaffelTN({});
    }
    FillDistCB(relay);
    SelectStaffelDist();
    // A mode with a single competition chooses it without a click: its classes are offered as a
    // click would offer them, not those of the competition chosen before.
    if (Dist_CB->count() == 1)
        Dist_CBClick();
}

void ParticipantEntryWindow::Button10Click()
{
    bool ok = false;
    const int number = Edit5->text().toInt(&ok);
    const int startnummer = ok ? number : -1;
    RelayRunnerDialog dialog(m_session.prompter(), m_entry.StaffelLaeuferAnzahl(), m_entry.runnerListLines(), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    QVector<TStaffelTN> runners;
    for (const RelayRunnerDialog::Runner& r : dialog.runners()) {
        TStaffelTN t;
        t.Startnr = startnummer;
        t.ID = r.row;
        t.FamName = r.famName;
        t.Vorname = r.vorname;
        runners.append(t);
    }
    m_entry.setStaffelTN(runners);
    ListBox1->clear();
    ListBox1->addItems(m_entry.runnerListLines());
    ListBox1->show();
}

} // namespace velocan
