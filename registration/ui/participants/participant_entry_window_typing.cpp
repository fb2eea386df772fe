#include "registration/ui/participants/participant_entry_window.h"

#include "core/controls/bit_check_box.h"
#include "core/prompter.h"
#include "core/session.h"
#include "core/starter_database.h"
#include "platform/sound.h"
#include "registration/ui/participants/participant_entry_look.h"

#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>

#include <utility>

namespace velocan {

namespace rr = registrationrules;
namespace pe = participantentry;
using namespace entrylook;

// --- Typing aids ------------------------------------------------------------------------------

bool ParticipantEntryWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut && !m_closed && !m_changingState) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            if (watched == Edit1)
                Edit1Exit();
            else if (watched == Edit2)
                Edit2Exit();
            else if (watched == Edit3)
                Edit3Exit();
            else if (watched == Edit5)
                Edit5Exit();
            // An editable combo box keeps the focus itself and hands focus events to its line
            // edit directly, past any filter: leaving is seen on the box.
            else if (watched == ComboBox3)
                ComboBox3Exit();
            else if (watched == ComboBox1)
                ComboBox1Exit();
            else if (watched == Dist_CB)
                Dist_CBExit();
            else if (watched == MaskEdit1)
                MaskEdit1Exit();
            else if ((watched == RadioWeiblich || watched == RadioMaennlich)
                && !RadioGroup1->isAncestorOf(focusWidget()))
                RadioGroup1Exit();
            else if (auto* edit = qobject_cast<QLineEdit*>(watched))
                edit->setText(edit->text().trimmed());
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ParticipantEntryWindow::searchStarter()
{
    const QString fam = relayMode() ? QString() : Edit1->text();
    const std::optional<int> row = m_completion.find(fam, Edit2->text());
    if (row)
        DBGrid1->selectRow(*row);
}

void ParticipantEntryWindow::Edit1Exit()
{
    if (!Edit1->text().isEmpty() && !relayMode())
        Edit1->setText(rr::tidyFamilyName(Edit1->text()));
}

void ParticipantEntryWindow::Edit2Exit()
{
    if (Edit2->text().isEmpty())
        return;
    Edit2->setText(rr::tidyName(Edit2->text()));
    if (!m_session.hasDatabase() || !m_session.database().isOpen())
        return;
    // The value goes to the database as a bound parameter.
    StarterDatabase& db = m_session.database();
    const std::optional<int> genus = db.genusOfVorname(Edit2->text());
    if (!genus && !db.lastError().isEmpty()) {
        m_session.prompter().error(db.lastError());
        return;
    }
    setSex(genus ? *genus : -1);
}

void ParticipantEntryWindow::Edit3Exit()
{
    if (relayMode())
        return;
    const ParticipantEntry::ClassResult r = m_entry.classForTyped(Edit3->text(), sex(),
        [this] { return Dist_CB->currentText() == pe::kBitteWaehlen ? QString() : Dist_CB->currentText(); }());
    using Kind = ParticipantEntry::ClassResult::Kind;
    switch (r.kind) {
    case Kind::NoSex:
        return;
    case Kind::NoYear:
        setClass(QString());
        m_session.prompter().message(ParticipantEntry::kKeinGeburtsjahr, MsgType::Warning);
        Dist_CB->setFocus();
        return;
    case Kind::NoClass:
        setClass(QString());
        m_session.prompter().message(ParticipantEntry::kKeineKlasse, MsgType::Warning);
        ComboBox1->setFocus();
        return;
    case Kind::Found:
        setClass(r.shown);
        applyFee(r.fee);
        if (!r.openScorings.isEmpty())
            CheckSonderWertung();
        return;
    }
}

void ParticipantEntryWindow::RadioGroup1Exit()
{
    if (sex() < 0) {
        m_session.prompter().message(ParticipantEntry::kGeschlechtFehlt, MsgType::Warning);
        RadioWeiblich->setFocus();
        return;
    }
    if (relayMode())
        return;
    Edit3Exit();
}

void ParticipantEntryWindow::Edit5Exit()
{
    if (m_startnummerGetippt) {
        bool ok = false;
        const int number = Edit5->text().toInt(&ok);
        if (ok && number > 0 && m_session.document().participantIndex(number) >= 0) {
            m_session.prompter().information(ParticipantEntry::kStartnummerImWettbewerb);
            Edit5->setFocus();
        }
    }
    m_startnummerGetippt = false;
}

void ParticipantEntryWindow::ComboBox1Change()
{
    if (m_inClassCheck || Edit3->text().isEmpty() || Button1->text() != kHinzufuegen)
        return;
    const QString klasse = ComboBox1->currentText();
    switch (m_entry.checkHandClass(klasse, Edit3->text())) {
    case rr::HandClassCheck::Valid:
        break;
    case rr::HandClassCheck::NotAClass:
        m_session.prompter().information(ParticipantEntry::kKeineGueltigeKlasse);
        return;
    case rr::HandClassCheck::OutsideAges:
        m_session.sound().warningBeep();
        if (m_session.prompter().message(ParticipantEntry::kKlasseUnzulaessig, MsgType::Confirmation) == MsgResult::Ok)
            ComboBox1->setFocus();
        else
            ComboBox3->setFocus();
        if (Dist_CB->currentText() != pe::kBitteWaehlen)
            applyFee(m_entry.presetFee(klasse, Dist_CB->currentText()));
        break;
    }
    if (!Dist_CB->currentText().isEmpty() && Dist_CB->currentText() != pe::kBitteWaehlen)
        CheckSonderWertung();
}

void ParticipantEntryWindow::ComboBox1Exit()
{
    const std::optional<QString> chosen = std::exchange(m_classChosenFromList, std::nullopt);
    if (chosen && *chosen == ComboBox1->currentText())
        return;
    ComboBox1Change();
}

void ParticipantEntryWindow::ComboBox3Exit()
{
    if (!ComboBox3->currentText().isEmpty())
        ComboBox3->setEditText(rr::tidyName(ComboBox3->currentText()));
    m_erfassterVerein = ComboBox3->currentText();
}

void ParticipantEntryWindow::Dist_CBClick()
{
    const QString competition = Dist_CB->currentText();
    if (competition.isEmpty() || competition == pe::kBitteWaehlen)
        return;
    if (!Edit3->text().isEmpty() && !relayMode())
        Edit3Exit();
    const QString current = ComboBox1->currentText();
    const QStringList admitted = rr::admittedClasses(m_entry.lines(), competition);
    m_inClassCheck = true;
    ComboBox1->clear();
    ComboBox1->addItem(current);
    ComboBox1->addItems(admitted);
    ComboBox1->setCurrentIndex(0);
    m_inClassCheck = false;
    if (admitted.isEmpty())
        return;
    if (admitted.contains(current))
        applyFee(m_entry.presetFee(current, competition));
    const QString mapped = rr::mappedClass(m_entry.lines(), competition, current);
    if (mapped != current)
        setClass(mapped);
    else if (!Edit3->text().isEmpty() && !relayMode())
        Edit3Exit();
    if (!ComboBox1->currentText().isEmpty())
        CheckSonderWertung();
}

void ParticipantEntryWindow::Dist_CBExit()
{
    if (!relayMode())
        return;
    const QString competition = Dist_CB->currentText();
    if (competition == pe::kBitteWaehlen) {
        m_session.prompter().error(ParticipantEntry::kKeineLaufstrecke);
        Dist_CB->setFocus();
        return;
    }
    bool known = false;
    for (const pe::Competition& c : pe::competitions(m_entry.lines()))
        known = known || c.name == competition;
    if (!known) {
        m_session.prompter().error(ParticipantEntry::kStreckeUnbekannt);
        Dist_CB->setFocus();
        return;
    }
    if (ComboBox1->currentText().isEmpty())
        ComboBox1Change();
    applyFee(m_entry.presetFee(ComboBox1->currentText(), competition));
}

void ParticipantEntryWindow::MaskEdit1Exit()
{
    const QString text = feeBoxText().trimmed();
    if (text == u"," || text == u"00,00")
        BitCheckBox2->setChecked(false);
}

void ParticipantEntryWindow::Button9Click()
{
    PopUpPanel2->show();
    ComboBox5->setCurrentIndex(ComboBox5->findText(QStringLiteral("GER")));
    ComboBox4->setCurrentIndex(-1);
    ComboBox5->setFocus();
}

void ParticipantEntryWindow::PopUpOkClick()
{
    PopUpPanel2->hide();
    ComboBox3->setFocus();
}

void ParticipantEntryWindow::PopUpAbbruchClick()
{
    Edit4->clear();
    Edit6->clear();
    Edit7->clear();
    ComboBox4->setCurrentIndex(-1);
    PopUpPanel2->hide();
}

void ParticipantEntryWindow::CheckSonderWertung()
{
    const QString competition = Dist_CB->currentText();
    const QList<bool> open = m_entry.openScorings(competition, ComboBox1->currentText());
    for (qsizetype i = 0; i < m_scoringBoxes.size() && i < open.size(); ++i) {
        TBitCheckBox* box = m_scoringBoxes.at(i);
        box->setEnabled(open.at(i));
        if (!open.at(i))
            box->setChecked(false);
    }
}

void ParticipantEntryWindow::CheckBoxDemarkieren()
{
    for (TBitCheckBox* b : std::as_const(m_scoringBoxes)) {
        b->setChecked(false);
        b->setEnabled(false);
    }
}

} // namespace velocan
