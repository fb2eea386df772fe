/*
 * Turns the participant entry window's focus-out events into leave handlers. These tidy typed
 * names, look up the sex of a first name in the starter database, and derive the age class and fee
 * from birth year, sex and competition. When something does not fit, they warn and move the focus
 * to the box that needs mending. The competition, class and fee handlers feed one another:
 * competitionChosen rebuilds the class box and may call leaveBirthYear, the class handlers apply
 * preset fees, and several end in CheckSonderWertung, which enables only the scoring boxes open
 * for the current competition and class. m_inClassCheck keeps ageClassChanged silent while the
 * class box is being rebuilt.
 */
#include "registration/ui/participants/participant_entry_window.h"

#include "core/controls/bit_check_box.h"
#include "core/prompter.h"
#include "core/session.h"
#include "core/starter_database.h"
#include "core/ui/window_placement.h"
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

// The participant entry window's typing aids: what leaving each box checks or completes, the
// address panel and the special-scoring boxes that follow competition and class.

// --- Typing aids ------------------------------------------------------------------------------

bool ParticipantEntryWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Nothing is checked once the window is closed or while m_changingState is set.
    if (event->type() == QEvent::FocusOut && !m_closed && !m_changingState) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // Focus lost to another window or to a popup does not count as leaving a box.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            // Each watched box has its own leave handler. Moving between the two sex radio buttons
            // stays inside the sex box and is not leaving it. Any other watched line edit only has
            // its text trimmed.
            if (watched == m_nameEdit)
                leaveName();
            else if (watched == m_firstNameEdit)
                leaveFirstName();
            else if (watched == m_birthYearEdit)
                leaveBirthYear();
            else if (watched == m_startNumberEdit)
                leaveStartNumber();
            // An editable combo box keeps the focus itself and hands focus events to its line
            // edit directly, past any filter: leaving is seen on the box.
            else if (watched == m_clubBox)
                leaveClub();
            else if (watched == m_ageClassBox)
                leaveAgeClass();
            else if (watched == m_competitionBox)
                leaveCompetition();
            else if (watched == m_feeEdit)
                leaveFee();
            else if ((watched == m_femaleRadio || watched == m_maleRadio) && !m_sexBox->isAncestorOf(focusWidget()))
                leaveSex();
            else if (auto* edit = qobject_cast<QLineEdit*>(watched))
                edit->setText(edit->text().trimmed());
        }
    }
    // The event is always passed on and never swallowed, so the boxes still get their own focus
    // handling.
    return QWidget::eventFilter(watched, event);
}

void ParticipantEntryWindow::searchStarter()
{
    // In relay mode the name box holds fixed text, so only the first name is searched for. With no
    // match, the grid selection stays as it was.
    const QString fam = relayMode() ? QString() : m_nameEdit->text();
    const std::optional<int> row = m_completion.find(fam, m_firstNameEdit->text());
    if (row)
        m_starterGrid->selectRow(*row);
}

void ParticipantEntryWindow::leaveName()
{
    // The fixed relay name is not tidied.
    if (!m_nameEdit->text().isEmpty() && !relayMode())
        m_nameEdit->setText(rr::tidyFamilyName(m_nameEdit->text()));
}

void ParticipantEntryWindow::leaveFirstName()
{
    if (m_firstNameEdit->text().isEmpty())
        return;
    m_firstNameEdit->setText(rr::tidyName(m_firstNameEdit->text()));
    // Without an open database the first name is still tidied, but the sex is not touched.
    if (!m_session.hasDatabase() || !m_session.database().isOpen())
        return;
    // The value goes to the database as a bound parameter.
    StarterDatabase& db = m_session.database();
    const std::optional<int> genus = db.genusOfVorname(m_firstNameEdit->text());
    // No result together with an error text is reported as an error. No result without an error
    // passes -1 to setSex.
    if (!genus && !db.lastError().isEmpty()) {
        m_session.prompter().error(db.lastError());
        return;
    }
    setSex(genus ? *genus : -1);
}

void ParticipantEntryWindow::leaveBirthYear()
{
    if (relayMode())
        return;
    // The placeholder entry reaches classForTyped as an empty competition.
    const ParticipantEntry::ClassResult r = m_entry.classForTyped(m_birthYearEdit->text(), sex(), [this] {
        return m_competitionBox->currentText() == pe::kBitteWaehlen ? QString() : m_competitionBox->currentText();
    }());
    using Kind = ParticipantEntry::ClassResult::Kind;
    switch (r.kind) {
    // A missing sex is not reported here; leaving the sex box reports it.
    case Kind::NoSex:
        return;
    case Kind::InvalidYear:
        // What was typed stays in the box, to be mended there.
        m_session.prompter().message(rr::invalidYearText(m_birthYearEdit->text()), MsgType::Warning);
        m_birthYearEdit->setFocus();
        return;
    // Without a year the class is cleared.
    case Kind::NoYear:
        setClass(QString());
        m_session.prompter().message(ParticipantEntry::kKeinGeburtsjahr, MsgType::Warning);
        m_competitionBox->setFocus();
        return;
    case Kind::NoClass:
        setClass(QString());
        m_session.prompter().message(ParticipantEntry::kKeineKlasse, MsgType::Warning);
        m_ageClassBox->setFocus();
        return;
    // Only a found class sets the fee, and the scoring boxes are rechecked only when some scoring
    // is open.
    case Kind::Found:
        setClass(r.shown);
        applyFee(r.fee);
        if (!r.openScorings.isEmpty())
            CheckSonderWertung();
        return;
    }
}

void ParticipantEntryWindow::leaveSex()
{
    if (sex() < 0) {
        m_session.prompter().message(ParticipantEntry::kGeschlechtFehlt, MsgType::Warning);
        m_femaleRadio->setFocus();
        return;
    }
    // A year the box cannot mean was reported when the year box was left; it is not told again.
    if (relayMode() || !rr::isYearText(m_birthYearEdit->text()))
        return;
    // With a usable year and a sex now given, the class is derived again for that sex.
    leaveBirthYear();
}

void ParticipantEntryWindow::leaveStartNumber()
{
    // The taken-number check runs only after the number was typed. The flag is cleared on every
    // leave, so leaving again without typing does not check again.
    if (m_startnummerTyped) {
        bool ok = false;
        const int number = m_startNumberEdit->text().toInt(&ok);
        // A number that is already in the document is reported and the focus goes back to the box;
        // the number itself stays.
        if (ok && number > 0 && m_session.document().participantIndex(number) >= 0) {
            m_session.prompter().information(ParticipantEntry::kStartnummerImWettbewerb);
            m_startNumberEdit->setFocus();
        }
    }
    m_startnummerTyped = false;
}

void ParticipantEntryWindow::ageClassChanged()
{
    // There is nothing to check while competitionChosen rebuilds the box, without a valid year, or
    // unless the button reads kHinzufuegen.
    if (m_inClassCheck || m_birthYearEdit->text().isEmpty() || !rr::isYearText(m_birthYearEdit->text())
        || m_newOrAddButton->text() != kHinzufuegen)
        return;
    const QString klasse = m_ageClassBox->currentText();
    switch (m_entry.checkHandClass(klasse, m_birthYearEdit->text())) {
    case rr::HandClassCheck::Valid:
        break;
    // An unknown class returns before the scoring boxes are touched.
    case rr::HandClassCheck::NotAClass:
        m_session.prompter().information(ParticipantEntry::kKeineGueltigeKlasse);
        return;
    // A class outside the allowed ages is kept after a beep and a question. Ok keeps the focus on
    // the class box to change it; any other answer moves on to the club. The class's preset fee is
    // still applied when a competition is chosen.
    case rr::HandClassCheck::OutsideAges:
        m_session.sound().warningBeep();
        if (m_session.prompter().message(ParticipantEntry::kKlasseUnzulaessig, MsgType::Confirmation) == MsgResult::Ok)
            m_ageClassBox->setFocus();
        else
            m_clubBox->setFocus();
        if (m_competitionBox->currentText() != pe::kBitteWaehlen)
            applyFee(m_entry.presetFee(klasse, m_competitionBox->currentText()));
        break;
    }
    // Scoring boxes are rechecked only for a real competition.
    if (!m_competitionBox->currentText().isEmpty() && m_competitionBox->currentText() != pe::kBitteWaehlen)
        CheckSonderWertung();
}

void ParticipantEntryWindow::leaveAgeClass()
{
    // std::exchange reads and clears the marker in one step. A class picked from the list and not
    // edited since is skipped once, and the next leave checks again.
    const std::optional<QString> chosen = std::exchange(m_classChosenFromList, std::nullopt);
    if (chosen && *chosen == m_ageClassBox->currentText())
        return;
    ageClassChanged();
}

void ParticipantEntryWindow::leaveClub()
{
    if (!m_clubBox->currentText().isEmpty())
        m_clubBox->setEditText(rr::tidyName(m_clubBox->currentText()));
    // The club is recorded even when empty.
    m_enteredVerein = m_clubBox->currentText();
}

void ParticipantEntryWindow::competitionChosen()
{
    const QString competition = m_competitionBox->currentText();
    if (competition.isEmpty() || competition == pe::kBitteWaehlen)
        return;
    // The year is checked against the new competition before the class box is rebuilt.
    if (!m_birthYearEdit->text().isEmpty() && !relayMode())
        leaveBirthYear();
    const QString current = m_ageClassBox->currentText();
    const QStringList admitted = rr::admittedClasses(m_entry.lines(), competition);
    m_inClassCheck = true;
    m_ageClassBox->clear();
    // The shown class stays as item 0, ahead of the admitted ones, so index 0 keeps it on screen.
    // It may then appear twice: current "M40" with admitted "M35","M40" gives "M40","M35","M40".
    m_ageClassBox->addItem(current);
    m_ageClassBox->addItems(admitted);
    m_ageClassBox->setCurrentIndex(0);
    m_inClassCheck = false;
    // With no admitted classes there is no fee, mapping or scoring check.
    if (admitted.isEmpty())
        return;
    // The preset fee is applied only when the shown class is admitted for this competition.
    if (admitted.contains(current))
        applyFee(m_entry.presetFee(current, competition));
    const QString mapped = rr::mappedClass(m_entry.lines(), competition, current);
    // A class that maps to another is replaced. Otherwise the class is derived from the year once
    // more.
    if (mapped != current)
        setClass(mapped);
    else if (!m_birthYearEdit->text().isEmpty() && !relayMode())
        leaveBirthYear();
    if (!m_ageClassBox->currentText().isEmpty())
        CheckSonderWertung();
}

void ParticipantEntryWindow::leaveCompetition()
{
    // This check runs only in relay mode.
    if (!relayMode())
        return;
    const QString competition = m_competitionBox->currentText();
    if (competition == pe::kBitteWaehlen) {
        m_session.prompter().error(ParticipantEntry::kKeineLaufstrecke);
        m_competitionBox->setFocus();
        return;
    }
    // The box text must equal the name of one of the competitions in the entry's lines; text
    // matching none is reported.
    bool known = false;
    for (const pe::Competition& c : pe::competitions(m_entry.lines()))
        known = known || c.name == competition;
    if (!known) {
        m_session.prompter().error(ParticipantEntry::kStreckeUnbekannt);
        m_competitionBox->setFocus();
        return;
    }
    // With no class yet, the class check runs before the fee is looked up.
    if (m_ageClassBox->currentText().isEmpty())
        ageClassChanged();
    applyFee(m_entry.presetFee(m_ageClassBox->currentText(), competition));
}

void ParticipantEntryWindow::leaveFee()
{
    const QString text = feeBoxText().trimmed();
    // A fee box holding only "," or "00,00" unticks the paid box; any other text leaves it as it
    // is.
    if (text == u"," || text == u"00,00")
        m_feePaidCheck->setChecked(false);
}

// --- Address panel and special scorings -------------------------------------------------------

void ParticipantEntryWindow::openAddress()
{
    m_addressOverlay->show();
    // The country is preset to GER. findText gives -1 when GER is missing, which leaves no country
    // selected.
    m_countryBox->setCurrentIndex(m_countryBox->findText(QStringLiteral("GER")));
    m_stateBox->setCurrentIndex(-1);
    m_countryBox->setFocus();
}

void ParticipantEntryWindow::acceptAddress()
{
    // Accepting keeps the address fields as entered.
    m_addressOverlay->hide();
    m_clubBox->setFocus();
}

void ParticipantEntryWindow::cancelAddress()
{
    // Cancelling clears postcode, town, street and state, but the country stays.
    m_postcodeEdit->clear();
    m_townEdit->clear();
    m_streetEdit->clear();
    m_stateBox->setCurrentIndex(-1);
    m_addressOverlay->hide();
}

void ParticipantEntryWindow::CheckSonderWertung()
{
    const QString competition = m_competitionBox->currentText();
    const QList<bool> open = m_entry.openScorings(competition, m_ageClassBox->currentText());
    // Boxes and open flags are paired by index, up to the shorter list. Boxes beyond the list of
    // flags are left untouched.
    for (qsizetype i = 0; i < m_scoringBoxes.size() && i < open.size(); ++i) {
        TBitCheckBox* box = m_scoringBoxes.at(i);
        box->setEnabled(open.at(i));
        // A closed scoring cannot stay ticked.
        if (!open.at(i))
            box->setChecked(false);
    }
}

void ParticipantEntryWindow::clearScoringBoxes()
{
    // Unlike CheckSonderWertung, this disables every box, whatever the competition and class.
    for (TBitCheckBox* b : std::as_const(m_scoringBoxes)) {
        b->setChecked(false);
        b->setEnabled(false);
    }
}

} // namespace velocan
