#include "registration/ui/participants/participant_entry_window.h"

#include "core/controls/bit_check_box.h"
#include "core/network/client_part.h"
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

// --- Showing and browsing -----------------------------------------------------------------------

void ParticipantEntryWindow::Blaettern(int index)
{
    const int lineIndex = index + 1;
    const QStringList& lines = m_entry.lines();
    if (lineIndex <= 0 || lineIndex >= lines.size())
        return;
    const ShownParticipant p = m_entry.show(lines.at(lineIndex));

    ListBox1->clear();
    ListBox1->hide();
    BitCheckBox4->setChecked(false);
    Button10->hide();
    CheckBoxDemarkieren();

    Edit5->setText(p.startnummer);
    Edit2->setText(p.vorname);
    Edit1->setText(p.name);
    ComboBox3->setEditText(p.verein);
    Edit3->setText(p.jahr);
    // A list left in relay mode by an entry holds only the relay competitions.
    if (Dist_CB->findText(p.wettbewerb) < 0)
        FillDistCB(false);
    Dist_CB->blockSignals(true);
    Dist_CB->setCurrentIndex(Dist_CB->findText(p.wettbewerb));
    Dist_CB->blockSignals(false);
    setClass(p.altersklasse);
    const auto& list = m_entry.Sonderwertungsliste();
    for (qsizetype i = 0; i < list.size() && i < m_scoringBoxes.size(); ++i)
        if (!list.at(i).isAll() && p.scorings.contains(list.at(i).id))
            m_scoringBoxes.at(i)->setChecked(true);
    const int land = ComboBox5->findText(p.lkz);
    if (land >= 0)
        ComboBox5->setCurrentIndex(land);
    else
        ComboBox5->setEditText(p.lkz);
    ComboBox4->setCurrentIndex(p.bundesland >= 0 && p.bundesland < ComboBox4->count() ? p.bundesland : -1);
    Edit4->setText(p.plz);
    Edit6->setText(p.ort);
    Edit7->setText(p.strasse);
    if (!p.hasTail) {
        Edit8->clear();
        BitCheckBox3->setChecked(false);
    } else {
        Edit8->setText(p.handynummer);
        BitCheckBox3->setChecked(p.startpass);
    }

    if (p.hasCompetition) {
        if (p.sex < 0) {
            m_session.sound().warningBeep();
            m_session.prompter().information(ParticipantEntry::kGeschlechtUnbekannt);
            return;
        }
        setSex(p.sex);
        Label13->setText(p.leistung);
        BitCheckBox1->setChecked(p.urkunde);
        setFeeBox(p.feeBox);
        BitCheckBox2->setChecked(p.paid);
    }
    Label16->setText(p.statusText);
    Label16->setStyleSheet(QStringLiteral("color: #%1;").arg(p.statusRgb, 6, 16, QLatin1Char('0')));
    Label17->setText(QString::number(p.status));
    Button8->setEnabled(true);
    if (p.relay) {
        BitCheckBox4->setState(TBitCheckBox::CheckBoxState::Grayed);
        m_entry.setStaffelTN(p.runners);
        ListBox1->addItems(m_entry.runnerListLines());
        SelectStaffelDist();
    } else {
        m_entry.setStaffelTN({});
    }
    ShowCtrlStaffel();
    m_entry.setBlaetterIndex(lineIndex);
}

void ParticipantEntryWindow::setButtons(const BrowseButtons& b)
{
    Button5->setEnabled(b.first);
    Button3->setEnabled(b.previous);
    Button2->setEnabled(b.next);
    Button4->setEnabled(b.last);
}

void ParticipantEntryWindow::showMove(const ParticipantEntry::Move& move)
{
    if (move.index < 0) {
        setButtons({});
        Button7->setEnabled(false);
        Button8->setEnabled(false);
        setStatusText(ParticipantEntry::countText(0, 0));
        return;
    }
    Blaettern(move.index - 1);
    if (move.position > 0) {
        setButtons(move.buttons);
        setStatusText(ParticipantEntry::countText(move.position, m_entry.TeilnehmerEnde() - m_entry.TeilnehmerStart()));
    } else {
        AktuellePosition();
    }
    browseState();
    if (m_entry.participantCount() == 0) {
        Button7->setEnabled(false);
        Button8->setEnabled(false);
    }
}

void ParticipantEntryWindow::Button5Click()
{
    m_startnummerGetippt = false;
    m_entry.reload();
    showMove(m_entry.first());
}

void ParticipantEntryWindow::Button4Click()
{
    m_startnummerGetippt = false;
    m_entry.reload();
    showMove(m_entry.last());
}

void ParticipantEntryWindow::Button3Click()
{
    m_startnummerGetippt = false;
    m_entry.reload();
    showMove(m_entry.previous());
}

void ParticipantEntryWindow::Button2Click()
{
    m_startnummerGetippt = false;
    m_entry.reload();
    showMove(m_entry.next());
}

void ParticipantEntryWindow::AktuellePosition()
{
    const std::optional<BrowseButtons> b = m_entry.AktuellePosition(Edit5->text());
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
    m_entry.first();
    Blaettern(index - 1);
    AktuellePosition();
    browseState();
}

void ParticipantEntryWindow::Button6Click()
{
    m_entry.reload();
    m_startnummerGetippt = false;
    Button6->setEnabled(false);
    browseState();
    ParticipantSearchDialog dialog(m_session, this);
    dialog.exec();
    SharedState& s = m_session.state();
    if (!s.GefundeneStartnummer.isEmpty()) {
        m_entry.reload();
        showStartnummer(s.GefundeneStartnummer);
        s.GefundeneStartnummer.clear();
    }
    Button6->setEnabled(true);
}

void ParticipantEntryWindow::Button7Click() { openCorrection(); }

void ParticipantEntryWindow::openCorrection()
{
    CorrectionOpening o;
    o.tag = 1;
    o.startnummer = Edit5->text();
    o.relay = relayMode();
    o.name = Edit1->text();
    o.vorname = Edit2->text();
    o.jahr = Edit3->text();
    o.sex = sex();
    o.altersklasse = ComboBox1->currentText();
    o.verein = ComboBox3->currentText();
    for (int i = 0; i < ComboBox3->count(); ++i)
        o.vereine.append(ComboBox3->itemText(i));
    o.urkunde = BitCheckBox1->isChecked();
    o.bezahlt = BitCheckBox2->isChecked();
    o.startgeld = feeBoxText();
    bool ok = false;
    const int status = Label17->text().toInt(&ok);
    o.status = ok ? status : -1;
    o.leistung = Label13->text();
    o.sonderwertungen = form().checkedScorings;
    o.runnerList = m_entry.runnerListLines();
    browseState();
    ParticipantCorrectionWindow window(m_session, o, this);
    if (window.opened())
        window.exec();
}

void ParticipantEntryWindow::Button8Click()
{
    m_startnummerGetippt = false;
    QString question = ParticipantEntry::kLoeschenFrage;
    if (!relayMode())
        question += QStringLiteral("\n\r") + ParticipantEntry::kLoeschenNichtDatenbank;
    if (!m_session.prompter().question(question))
        return;
    if (!m_session.client().send(m_entry.Loeschen(form())))
        m_session.prompter().error(ParticipantEntry::kNichtGesendet);
}

void ParticipantEntryWindow::Zusammenfhren1Click()
{
    FileDialogRequest request;
    request.kind = FileDialogRequest::Kind::Open;
    request.filter = QStringLiteral("Velocan-Teilnehmerdatei (*.vca)");
    const QString path = m_fileChooser.choose(request);
    if (path.isEmpty()) {
        Button5Click();
        return;
    }
    // One pass over the lines and one save: the bar repaints itself as it moves, so the work
    // needs no turn of the event loop to be seen.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    MergeProgress->setValue(0);
    MergeProgress->show();
    const participantmerge::MergeResult result = participantmerge::merge(m_session, path, [this](int done, int total) {
        MergeProgress->setMaximum(total);
        MergeProgress->setValue(done);
    });
    MergeProgress->hide();
    QApplication::restoreOverrideCursor();
    using Outcome = participantmerge::MergeResult::Outcome;
    switch (result.outcome) {
    case Outcome::SameFile:
        m_session.sound().warningBeep();
        m_session.prompter().message(result.message, MsgType::Warning);
        return;
    case Outcome::OtherEvent:
        m_session.prompter().captionedMessage(result.message, MsgType::Warning, QStringLiteral("ACHTUNG"));
        return;
    case Outcome::ReadError:
    case Outcome::SaveError:
        m_session.prompter().error(result.message);
        break;
    case Outcome::Merged:
        m_session.prompter().information(result.message);
        break;
    }
    Button5Click();
}

} // namespace velocan
