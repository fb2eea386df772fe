/*
 * Creates, edits and deletes the team scorings of the competition being edited in the
 * EventEditorModel. The combo box lists the stored blocks, with each block's number as item data.
 * Choosing one loads its modes, counts and team class lines into the radio groups and fields. An
 * event filter beeps at non-digits and checks each count field when it loses focus. m_returningTo
 * stops those checks from firing again while the code itself moves focus. "Übernehmen" stores
 * through TeamScorings::store together with the negative list, marks the model changed, refills
 * the box and emits teamScoringsChanged. m_scoringChanged and m_scoringSaved decide whether
 * starting a new scoring or closing first asks to store.
 */
#include "registration/ui/teams/team_scoring_window.h"

#include "core/digits.h"
#include "core/session.h"
#include "core/ui/common_look.h"
#include "core/ui/escape_key.h"
#include "platform/sound.h"
#include "registration/event_editor_model.h"
#include "registration/negative_list.h"
#include "registration/ui/editor_look.h"
#include "registration/ui/teams/negative_list_window.h"
#include "registration/ui/teams/team_class_window.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTimer>
#include <QVBoxLayout>

namespace velocan {

namespace {
    // Shown by scoringModeChosen when mode 4 is chosen while Minimal or Maximal is still empty.
    const QString kMinimalForMode4 = QStringLiteral(
        "Bitte tragen Sie in das Eingabefeld \"Minimal\" ein, die wievielte Einzelzeit der Teammitglieder als "
        "Mannschaftsergebnis gewertet werden soll. Als \"Maximal\" tragen Sie die maximale Anzahl der Läufer, die zu "
        "einem Team gehören, ein.");
    // Asked by newScoring when the entry shown is incomplete; answering Yes drops that entry.
    const QString kIncompleteQuestion = QStringLiteral(
        "Die zuletzt von Ihnen angelegte Mannschaftswertung ist noch nicht komplett.\n\rWenn Sie fortfahren, gehen "
        "alle bisherigen Zezavev verloren. Möchten Sie fortfahren?");
    // Asked by newScoring before a new entry when the shown one is changed, complete and not yet
    // stored.
    const QString kStoreBeforeNewQuestion = QStringLiteral(
        "Sie haben die zuletzt angelegte Mannschaftswertung noch nicht gespeichert.\n\rMöchten Sie diese jetzt "
        "speichern?");
    // Asked by askBeforeClosing; a Yes stores, and a refused store keeps the window open.
    const QString kStoreBeforeCloseQuestion
        = QStringLiteral("Die zuletzt von Ihnen angelegte Mannschaftswertung ist noch nicht gespeichert.\n\rMöchten "
                         "sie diese Mannschaftswertung noch speichern?");
    // Used by leaveListedMaximum when the listed maximum is below Maximal; the field is then reset
    // to Maximal.
    const QString kListedBelowMaximal = QStringLiteral(
        "Die Anzahl der in der Ergebnisliste ausgewiesenen Einzelstarter kann nicht kleiner sein,\n\rals die Anzahl "
        "der maximal bei einer Teamwertung berücksichtigten Einzelstarter.");
    // Yes/No question from leaveListedMaximum when the listed maximum is above Maximal; No returns
    // to the field.
    const QString kListedAboveMaximal
        = QStringLiteral("Achtung!\n\rDie automatische Erstellung von Folgeteams mit der gleichen "
                         "Vereinsbezeichnung\n\rwird mit dieser Einstellung nicht mehr funktionieren.\n\rMöchten Sie "
                         "diese Einstellung dennoch beibehalten?");
    // Used by leaveFemaleMinimum when the female minimum is above Maximal.
    const QString kFemaleAboveMaximal = QStringLiteral(
        "Die Mindestanzahl der gewerteten weiblichen Teilnehmer kann nicht größer sein,\n\rals die Anzahl der "
        "maximal bei einer Teamwertung berücksichtigten Einzelstarter.");

    // The female minimum is white with black text while it can be entered, else $E9E9E9 with $C0C0C0.
    void setFemaleFieldEnabled(QLineEdit* field, bool enabled)
    {
        QPalette palette = field->palette();
        const QColor base = enabled ? QColor(Qt::white) : QColor(0xE9, 0xE9, 0xE9);
        const QColor text = enabled ? QColor(Qt::black) : QColor(0xC0, 0xC0, 0xC0);
        // All three colour groups are set, so the colours hold whether the window is active or
        // inactive, and while the field is disabled.
        for (QPalette::ColorGroup group : { QPalette::Active, QPalette::Inactive, QPalette::Disabled }) {
            palette.setColor(group, QPalette::Base, base);
            palette.setColor(group, QPalette::Text, text);
        }
        field->setPalette(palette);
        // The enabled state changes along with the colours, so the greyed field also takes no
        // input.
        field->setEnabled(enabled);
    }

    QPushButton* button(QWidget* parent, const QString& name, const QString& caption)
    {
        auto* b = new QPushButton(caption, parent);
        b->setObjectName(name);
        // Without auto-default, Enter in a count field does not click any of these buttons.
        b->setAutoDefault(false);
        return b;
    }

    void uncheckAll(QButtonGroup* group)
    {
        // An exclusive group does not let its checked button be unchecked. Exclusivity is switched
        // off for the loop and on again, leaving nothing checked, so checkedId returns -1.
        group->setExclusive(false);
        for (QAbstractButton* b : group->buttons())
            b->setChecked(false);
        group->setExclusive(true);
    }
} // namespace

TeamScoringWindow::TeamScoringWindow(EventEditorModel& model, Session& session, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_model(model)
    , m_session(session)
    , m_competition(model.BearbeiteterWettbewerb())
{
    setObjectName(QStringLiteral("Form35"));
    setWindowTitle(QStringLiteral("Mannschaftswertung anlegen"));
    // The window deletes itself when closed, so each opening builds a new one.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QGridLayout(this);

    m_scoringBox = new QComboBox(this);
    m_scoringBox->setObjectName(QStringLiteral("ComboBox1"));
    m_deleteButton = button(this, QStringLiteral("Button3"), QStringLiteral("L&öschen"));
    m_newScoringButton = button(this, QStringLiteral("Button4"), QStringLiteral("Neue Mannschafts&wertung"));
    auto* top = new QHBoxLayout;
    top->addWidget(m_scoringBox, 1);
    top->addWidget(m_deleteButton);
    top->addWidget(m_newScoringButton);
    layout->addLayout(top, 0, 0, 1, 2);

    m_ageClassModeGroup = new QGroupBox(QStringLiteral(" Altersklassen "), this);
    m_ageClassModeGroup->setObjectName(QStringLiteral("RadioGroup1"));
    auto* ageLayout = new QVBoxLayout(m_ageClassModeGroup);
    m_ageClassModes = new QButtonGroup(m_ageClassModeGroup);
    const QString ageCaptions[TeamAgeClassMode::Count] = {
        QStringLiteral("Wertung in den Altersklassen der &Einzelwertung"),
        QStringLiteral("Wertung in &spez. Altersklassen für Mannschaftswertung"),
        QStringLiteral("Altersklassenunabhängig, männl. / &weibl. getrennt"),
        QStringLiteral("Altersklassen&unabhängig, Geschlechtsunabhängig"),
    };
    // The button id is the mode value, so checkedId() gives the age class mode directly, and -1
    // when none is checked.
    for (int i = 0; i < TeamAgeClassMode::Count; ++i) {
        m_ageClassModeRadios[i] = new QRadioButton(ageCaptions[i], m_ageClassModeGroup);
        m_ageClassModeRadios[i]->setObjectName(QStringLiteral("RadioGroup1Item%1").arg(i));
        m_ageClassModes->addButton(m_ageClassModeRadios[i], i);
        ageLayout->addWidget(m_ageClassModeRadios[i]);
    }
    m_teamClassesButton = button(m_ageClassModeGroup, QStringLiteral("Button1"),
        QStringLiteral("Altersklassen für &Mannschaftswertung anlegen"));
    ageLayout->addWidget(m_teamClassesButton);
    layout->addWidget(m_ageClassModeGroup, 1, 0, 1, 2);

    m_scoringModeGroup = new QGroupBox(QStringLiteral(" Wertungsmodus "), this);
    m_scoringModeGroup->setObjectName(QStringLiteral("RadioGroup2"));
    auto* scoringLayout = new QGridLayout(m_scoringModeGroup);
    m_scoringModes = new QButtonGroup(m_scoringModeGroup);
    const QString scoringCaptions[TeamScoringModeCount] = {
        QStringLiteral("Addition der Einzel&leistungen"),
        QStringLiteral("Addition der &Gesamtplatzierungen"),
        QStringLiteral("Addition der &AK-Platzierungen"),
        QStringLiteral("Sta&ffelwettbewerb"),
        QStringLiteral("Einzelzeit als Teamergebnis"),
    };
    // Two columns, filled column by column.
    const int rows = (TeamScoringModeCount + 1) / 2;
    for (int i = 0; i < TeamScoringModeCount; ++i) {
        m_scoringModeRadios[i] = new QRadioButton(scoringCaptions[i], m_scoringModeGroup);
        m_scoringModeRadios[i]->setObjectName(QStringLiteral("RadioGroup2Item%1").arg(i));
        m_scoringModes->addButton(m_scoringModeRadios[i], i);
        // Row i % rows, column i / rows. With 5 modes, rows is 3: modes 0–2 go in the first column
        // and 3–4 in the second.
        scoringLayout->addWidget(m_scoringModeRadios[i], i % rows, i / rows);
    }
    layout->addWidget(m_scoringModeGroup, 2, 0, 1, 2);

    auto* counts = new QGroupBox(QStringLiteral(" Wertungsteilnehmer "), this);
    auto* countsLayout = new QGridLayout(counts);
    m_minimumEdit = editorlook::lineEdit(counts, QStringLiteral("Edit2"));
    m_maximumEdit = editorlook::lineEdit(counts, QStringLiteral("Edit3"));
    m_femaleMinimumEdit = editorlook::lineEdit(counts, QStringLiteral("Edit4"));
    m_listedMaximumEdit = editorlook::lineEdit(counts, QStringLiteral("Edit1"));
    m_listedMaximumEdit->setToolTip(
        QStringLiteral("Gibt an, wieviele Einzelstarter in der Teamergebnisliste pro Team angegeben "
                       "werden können  (nicht kleiner als maximale Zahl Wertungsteilnehmer)"));
    countsLayout->addWidget(new QLabel(QStringLiteral("Minimal"), counts), 0, 0);
    countsLayout->addWidget(m_minimumEdit, 0, 1);
    countsLayout->addWidget(new QLabel(QStringLiteral("Maximal"), counts), 1, 0);
    countsLayout->addWidget(m_maximumEdit, 1, 1);
    countsLayout->addWidget(new QLabel(QStringLiteral("davon mind. weiblich"), counts), 2, 0);
    countsLayout->addWidget(m_femaleMinimumEdit, 2, 1);
    countsLayout->addWidget(
        new QLabel(QStringLiteral("Maximale Anzahl Einzel- starter in Ergebnisliste"), counts), 3, 0);
    countsLayout->addWidget(m_listedMaximumEdit, 3, 1);
    layout->addWidget(counts, 3, 0);

    m_negativeListButton = button(
        this, QStringLiteral("Button2"), QStringLiteral("in Mannschaftswertung &nicht berücksichtigte Vereinsnamen"));
    layout->addWidget(m_negativeListButton, 3, 1, Qt::AlignBottom);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    m_cancelButton = button(this, QStringLiteral("BitBtn1"), QStringLiteral("A&bbruch"));
    m_applyButton = button(this, QStringLiteral("BitBtn2"), QStringLiteral("&Übernehmen"));
    buttons->addWidget(m_cancelButton);
    buttons->addWidget(m_applyButton);
    layout->addLayout(buttons, 4, 0, 1, 2);

    // Digits only; the key filter beeps, the validator keeps pasted text out too.
    const QRegularExpression digits(QStringLiteral("[0-9]*"));
    for (QLineEdit* edit : { m_listedMaximumEdit, m_minimumEdit, m_maximumEdit, m_femaleMinimumEdit }) {
        // The validator is parented to its edit. Pasted or dropped non-digits are refused even
        // where the key filter does not see them.
        edit->setValidator(new QRegularExpressionValidator(digits, edit));
        // At most four digits, so a count can be no more than 9999.
        edit->setMaxLength(4);
        // The events go to eventFilter below, which beeps at typed non-digits and runs the leave
        // checks on focus out.
        edit->installEventFilter(this);
        // textEdited fires only for user edits, not for setText, so loading a block does not count
        // as a change.
        connect(edit, &QLineEdit::textEdited, this, [this] { m_scoringChanged = true; });
    }

    connect(m_scoringBox, &QComboBox::activated, this, [this] {
        // Re-enabled here because deleteScoring turns the apply button off until another entry is
        // chosen.
        m_applyButton->setEnabled(true);
        scoringChosen();
    });
    connect(m_ageClassModes, &QButtonGroup::idClicked, this, [this] { ageClassModeChosen(); });
    connect(m_scoringModes, &QButtonGroup::idClicked, this, [this] { scoringModeChosen(); });
    connect(m_teamClassesButton, &QPushButton::clicked, this, [this] { openTeamClasses(); });
    connect(m_negativeListButton, &QPushButton::clicked, this, [this] { openNegativeList(); });
    connect(m_deleteButton, &QPushButton::clicked, this, [this] { deleteScoring(); });
    connect(m_newScoringButton, &QPushButton::clicked, this, [this] { newScoring(); });
    connect(m_cancelButton, &QPushButton::clicked, this, [this] { cancelEditing(); });
    // Escape acts like "Abbruch", which closes the window and so goes through the close question.
    bindEscapeTo(m_cancelButton);
    // Asked before the window closes, also when the editor, the event or the program closes.
    addCloseQuestion(this, [this] { return askBeforeClosing(); });
    connect(m_applyButton, &QPushButton::clicked, this, [this] { storeScoring(); });

    SetFormDesign(this);

    // The scorings of the competition, the first one shown.
    fillScoringBox();
    // Both start from the stored list. m_negativeBase stays as read, m_negativlistenzeile takes
    // the edits, and store receives both.
    m_negativlistenzeile = m_negativeBase = NegativeList::read(m_model.Veranstaltungsdaten());
    // setCurrentIndex does not emit activated, so the block is loaded only by prepare, called from
    // showEvent.
    if (m_scoringBox->count() > 0)
        m_scoringBox->setCurrentIndex(0);
    // Starts as saved and unchanged, so closing an untouched window asks nothing.
    m_scoringSaved = true;
    m_scoringChanged = false;
}

// ---------------------------------------------------------------------------------------------
// Showing a team scoring

void TeamScoringWindow::fillScoringBox()
{
    m_scoringBox->clear();
    const QStringList entries = m_model.teamScorings().entries(m_competition);
    for (int i = 0; i < entries.size(); ++i)
        m_scoringBox->addItem(entries.at(i), i + 1);
}

void TeamScoringWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored. Only a show by the program reloads, so restoring keeps the entered values.
    if (!event->spontaneous())
        prepare();
}

void TeamScoringWindow::prepare()
{
    // With entries, the current block is loaded. Without any, only the mode rules are applied to
    // the empty form.
    if (m_scoringBox->count() > 0)
        scoringChosen();
    else
        applyAgeClassModeRules();
    if (QAbstractButton* checked = m_ageClassModes->checkedButton())
        checked->setFocus();
    else
        m_ageClassModeRadios[0]->setFocus();
}

int TeamScoringWindow::shownNumber() const
{
    // With no current entry, the next free number is used: with 2 stored blocks, 3.
    if (m_scoringBox->currentIndex() < 0)
        return m_model.teamScorings().count(m_competition) + 1;
    return m_scoringBox->currentData().toInt();
}

bool TeamScoringWindow::showsStoredEntry() const
{
    // An entry added by newScoring carries count + 1 and so is not a stored one until store
    // succeeds.
    return m_scoringBox->currentIndex() >= 0 && shownNumber() <= m_model.teamScorings().count(m_competition);
}

void TeamScoringWindow::selectNumber(int n)
{
    // findData returns -1 for a number not in the box, which leaves no current entry.
    const int index = m_scoringBox->findData(n);
    m_scoringBox->setCurrentIndex(index);
}

int TeamScoringWindow::ageClassMode() const { return m_ageClassModes->checkedId(); }

int TeamScoringWindow::scoringMode() const { return m_scoringModes->checkedId(); }

void TeamScoringWindow::clearModes()
{
    uncheckAll(m_ageClassModes);
    uncheckAll(m_scoringModes);
}

void TeamScoringWindow::scoringChosen()
{
    const std::optional<TeamScoringBlock> block
        = showsStoredEntry() ? m_model.teamScorings().find(m_competition, shownNumber()) : std::nullopt;
    // For an entry not stored, the modes, Minimal, Maximal and the class lines are cleared. The
    // listed maximum and the female minimum keep their text. The team classes button is then
    // enabled whatever the mode, and openTeamClasses checks the mode itself.
    if (!block) {
        clearModes();
        m_minimumEdit->clear();
        m_maximumEdit->clear();
        m_mannschaftsklassen.clear();
        applyAgeClassModeRules();
        m_teamClassesButton->setEnabled(true);
        return;
    }
    clearModes();
    // A negative stored mode leaves its group unchecked.
    if (block->ageClassMode >= 0)
        m_ageClassModeRadios[block->ageClassMode]->setChecked(true);
    if (block->scoringMode >= 0)
        m_scoringModeRadios[block->scoringMode]->setChecked(true);
    m_minimumEdit->setText(QString::number(block->minimal));
    m_maximumEdit->setText(QString::number(block->maximal));
    m_listedMaximumEdit->setText(QString::number(block->listedMaximum));
    m_femaleMinimumEdit->setText(QString::number(block->femaleMinimum));
    // The class lines are held by the window and only written back through store.
    m_mannschaftsklassen = block->teamClassLines;
    applyAgeClassModeRules();
}

// ---------------------------------------------------------------------------------------------
// Input rules

void TeamScoringWindow::applyAgeClassModeRules()
{
    // An empty female minimum becomes "0", so the field never stays empty.
    if (m_femaleMinimumEdit->text().isEmpty())
        m_femaleMinimumEdit->setText(QStringLiteral("0"));
    const int mode = ageClassMode();
    // Team classes can be edited only in TeamClasses mode, and the female minimum only in
    // AllClasses mode.
    m_teamClassesButton->setEnabled(mode == TeamAgeClassMode::TeamClasses);
    setFemaleFieldEnabled(m_femaleMinimumEdit, mode == TeamAgeClassMode::AllClasses);
}

void TeamScoringWindow::ageClassModeChosen()
{
    applyAgeClassModeRules();
    m_scoringChanged = true;
}

void TeamScoringWindow::scoringModeChosen()
{
    m_scoringChanged = true;
    // Mode 4 is the fifth caption. The notice appears only while this window is active and a count
    // is still missing.
    if (isActiveWindow() && (m_minimumEdit->text().isEmpty() || m_maximumEdit->text().isEmpty())
        && scoringMode() == 4) {
        m_session.prompter().notice(kMinimalForMode4);
        m_minimumEdit->setFocus();
    }
}

void TeamScoringWindow::refuseInput(const QString& text, QWidget* field, MsgType type)
{
    m_session.prompter().message(text, type);
    // While m_returningTo is set, the focus-out this causes in the field being left is not checked
    // again. It is reset right after.
    m_returningTo = field;
    field->setFocus();
    m_returningTo = nullptr;
}

bool TeamScoringWindow::eventFilter(QObject* watched, QEvent* event)
{
    auto* edit = qobject_cast<QLineEdit*>(watched);
    // Objects other than the four count fields get the default handling.
    if (!edit
        || (edit != m_listedMaximumEdit && edit != m_minimumEdit && edit != m_maximumEdit
            && edit != m_femaleMinimumEdit))
        return QWidget::eventFilter(watched, event);
    if (event->type() == QEvent::KeyPress) {
        const QString text = static_cast<QKeyEvent*>(event)->text();
        // A printable non-digit is beeped at and swallowed. Backspace, arrows and other keys with
        // empty or non-printable text pass.
        if (!text.isEmpty() && text.at(0).isPrint() && !isDigits(text)) {
            m_session.sound().warningBeep();
            return true;
        }
    } else if (event->type() == QEvent::FocusOut && !m_returningTo) {
        // Switching to another window or opening a menu does not leave the field.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            if (edit == m_listedMaximumEdit) {
                // The focus goes to the button clicked on its press, before the button has the
                // press: a question shown now takes the release of that click.
                QAbstractButton* clicked = reason == Qt::MouseFocusReason
                    ? qobject_cast<QAbstractButton*>(QApplication::focusWidget())
                    : nullptr;
                const FieldLeft left = leaveListedMaximum();
                // Refused releases the clicked button without its click; OnYes carries the click
                // out. AtOnce needs neither, because no question interrupted the click.
                if (clicked && left != FieldLeft::AtOnce)
                    finishClick(clicked, left == FieldLeft::OnYes);
            } else if (edit == m_minimumEdit)
                leaveMinimum();
            else if (edit == m_maximumEdit)
                leaveMaximum();
            else
                leaveFemaleMinimum();
        }
    }
    // Key presses and focus changes that were not swallowed reach the field as usual.
    return QWidget::eventFilter(watched, event);
}

void TeamScoringWindow::leaveMinimum()
{
    const QString text = m_minimumEdit->text();
    // An empty minimum is allowed when leaving and only counts as a change; store decides later
    // whether it is complete.
    if (text.isEmpty()) {
        m_scoringChanged = true;
        return;
    }
    // Text that does not parse counts as 0, so "", "0" and "1" are refused and focus goes back.
    if (digitsToInt(text).value_or(0) < 2)
        refuseInput(QStringLiteral("Zu einer Mannschaft müssen mindestens 2 Teilnehmer gehören."), m_minimumEdit);
}

void TeamScoringWindow::leaveMaximum()
{
    const QString text = m_maximumEdit->text();
    // Unlike the minimum, an empty maximum is refused at once, with a beep and an error.
    if (text.isEmpty()) {
        m_session.sound().warningBeep();
        refuseInput(QStringLiteral("Bitte geben Sie an, wieviele Läufer maximal zu einem Team gehören."), m_maximumEdit,
            MsgType::Error);
        return;
    }
    m_scoringChanged = true;
    // Only maximums of 2 or more pass: "1" and "0" are refused.
    if (digitsToInt(text).value_or(0) <= 1) {
        refuseInput(QStringLiteral("Für eine Mannschaftswertung müssen mindestens 2 Teilnehmer gewertet werden."),
            m_maximumEdit);
        return;
    }
    // The listed maximum takes the maximum when empty, so a valid entry always has a starting
    // value.
    if (m_listedMaximumEdit->text().isEmpty())
        m_listedMaximumEdit->setText(text);
}

TeamScoringWindow::FieldLeft TeamScoringWindow::leaveListedMaximum()
{
    // Empty here also means it takes the maximum and counts as a change.
    if (m_listedMaximumEdit->text().isEmpty()) {
        m_listedMaximumEdit->setText(m_maximumEdit->text());
        m_scoringChanged = true;
    }
    const std::optional<int> maximal = digitsToInt(m_maximumEdit->text());
    const std::optional<int> listed = digitsToInt(m_listedMaximumEdit->text());
    // If either count does not parse, for example with Maximal empty, nothing is compared and
    // focus simply leaves.
    if (!maximal || !listed)
        return FieldLeft::AtOnce;
    // Example: Maximal 5, listed 3. The field is reset to 5 and focus returns to it.
    if (*listed < *maximal) {
        m_session.sound().warningBeep();
        m_listedMaximumEdit->setText(m_maximumEdit->text());
        refuseInput(kListedBelowMaximal, m_listedMaximumEdit);
        return FieldLeft::Refused;
    }
    // Example: Maximal 5, listed 7. This is allowed only after a Yes; the question defaults to No.
    if (*listed > *maximal) {
        m_session.sound().warningBeep();
        if (m_session.prompter().message(kListedAboveMaximal, MsgType::Information, MsgButtons::YesNo, MsgResult::No)
            == MsgResult::No) {
            // Same guard as in refuseInput, so moving focus back does not run the checks again.
            m_returningTo = m_listedMaximumEdit;
            m_listedMaximumEdit->setFocus();
            m_returningTo = nullptr;
            return FieldLeft::Refused;
        }
        return FieldLeft::OnYes;
    }
    return FieldLeft::AtOnce;
}

void TeamScoringWindow::finishClick(QAbstractButton* button, bool goOn)
{
    // The press reaches the button once this change of focus is done; a release that still comes
    // (the question answered while the button is held) finds it up and does nothing more.
    QTimer::singleShot(0, button, [button, goOn] {
        if (!button->isDown())
            return; // the click was carried out by its own release
        // Clears the pressed state the button got from the press, whose release went to the
        // question.
        button->setDown(false);
        if (goOn)
            button->click();
    });
}

void TeamScoringWindow::leaveFemaleMinimum()
{
    std::optional<int> female = digitsToInt(m_femaleMinimumEdit->text());
    // An empty or unparsable female minimum becomes 0 before the comparison.
    if (!female) {
        female = 0;
        m_femaleMinimumEdit->setText(QStringLiteral("0"));
    }
    // Example: Maximal 4, female 5 is refused. An empty Maximal counts as 0, so any female minimum
    // above 0 is refused.
    if (digitsToInt(m_maximumEdit->text()).value_or(0) < *female) {
        m_session.sound().warningBeep();
        refuseInput(kFemaleAboveMaximal, m_femaleMinimumEdit);
    }
}

// ---------------------------------------------------------------------------------------------
// Store, new, delete

TeamScoringInput TeamScoringWindow::inputs() const
{
    // Raw field texts and modes; all checking of their values is done by TeamScorings::store.
    return { ageClassMode(), scoringMode(), m_minimumEdit->text(), m_maximumEdit->text(), m_listedMaximumEdit->text(),
        m_femaleMinimumEdit->text(), m_mannschaftsklassen };
}

void TeamScoringWindow::focus(TeamScoringField field)
{
    switch (field) {
    case TeamScoringField::AgeClassMode:
        // For a radio group, focus goes to its first button.
        m_ageClassModeRadios[0]->setFocus();
        break;
    case TeamScoringField::ScoringMode:
        m_scoringModeRadios[0]->setFocus();
        break;
    case TeamScoringField::Minimal:
        m_minimumEdit->setFocus();
        break;
    case TeamScoringField::Maximal:
        m_maximumEdit->setFocus();
        break;
    case TeamScoringField::ListedMaximum:
        m_listedMaximumEdit->setFocus();
        break;
    case TeamScoringField::FemaleMinimum:
        m_femaleMinimumEdit->setFocus();
        break;
    case TeamScoringField::Classes:
        m_teamClassesButton->setFocus();
        break;
    case TeamScoringField::None:
        break;
    }
}

bool TeamScoringWindow::storeScoring()
{
    TeamScorings teams = m_model.teamScorings();
    // The number shown is stored; for a new entry that is count + 1. On success, stored.index
    // gives the block number used below.
    const EditResult stored
        = teams.store(m_competition, shownNumber(), inputs(), { m_negativeBase, m_negativlistenzeile });
    if (!stored) {
        // A result without a field is shown as an error; one naming a field is shown as
        // information, and focus goes to that field.
        const TeamScoringField field = TeamScorings::field(stored);
        m_session.prompter().message(
            stored.message, field == TeamScoringField::None ? MsgType::Error : MsgType::Information);
        // Set to the window itself while focus moves, so no leave check runs during the jump.
        m_returningTo = this;
        focus(field);
        m_returningTo = nullptr;
        return false;
    }
    m_model.markChanged();
    // Read again after storing, so the base and the edited line agree until the next edit.
    m_negativlistenzeile = m_negativeBase = NegativeList::read(m_model.Veranstaltungsdaten());
    fillScoringBox();
    selectNumber(stored.index);
    // Reloads the class lines as they were stored.
    if (const std::optional<TeamScoringBlock> block = teams.find(m_competition, stored.index))
        m_mannschaftsklassen = block->teamClassLines;
    m_newScoringButton->setEnabled(true);
    // Undoes the lock that newScoring put on the box.
    m_scoringBox->setEnabled(true);
    m_scoringSaved = true;
    m_scoringChanged = false;
    emit teamScoringsChanged();
    return true;
}

void TeamScoringWindow::newScoring()
{
    m_applyButton->setEnabled(true);
    Prompter& prompter = m_session.prompter();
    // An incomplete current entry can be dropped only with a Yes (the default is No). Dropping
    // clears the form and the change flag.
    if (m_scoringBox->currentIndex() >= 0 && !inputs().complete()) {
        if (prompter.message(kIncompleteQuestion, MsgType::Information, MsgButtons::YesNo, MsgResult::No)
            != MsgResult::Yes)
            return;
        m_scoringBox->removeItem(m_scoringBox->currentIndex());
        clearModes();
        m_minimumEdit->clear();
        m_maximumEdit->clear();
        m_mannschaftsklassen.clear();
        m_scoringChanged = false;
    }
    // Asks to store only when something is changed, complete and unsaved. A Yes whose store is
    // refused stops here, with the form unchanged.
    if (m_scoringChanged && inputs().complete() && !m_scoringSaved
        && prompter.message(kStoreBeforeNewQuestion, MsgType::Information, MsgButtons::YesNo, MsgResult::Yes)
            == MsgResult::Yes
        && !storeScoring())
        return;
    m_scoringSaved = false;
    // An entry that was never stored goes: the new one takes its number, so the list always names
    // the blocks the file holds.
    const int stored = m_model.teamScorings().count(m_competition);
    // Backwards, so removing an item does not shift the ones still to be checked. Example: 2
    // stored, box 1, 2, 3: entry 3 is removed and a new entry 3 is added.
    for (int i = m_scoringBox->count() - 1; i >= 0; --i) {
        if (m_scoringBox->itemData(i).toInt() > stored)
            m_scoringBox->removeItem(i);
    }
    const int n = stored + 1;
    m_scoringBox->addItem(TeamScorings::entryName(m_competition, n), n);
    selectNumber(n);
    clearModes();
    m_minimumEdit->clear();
    m_maximumEdit->clear();
    m_mannschaftsklassen.clear();
    applyAgeClassModeRules();
    // The box stays locked until the new entry is stored or deleted, so another entry cannot be
    // chosen while it is open.
    m_scoringBox->setEnabled(false);
}

void TeamScoringWindow::deleteScoring()
{
    if (m_scoringBox->currentIndex() < 0)
        return;
    // An entry that was never stored is only dropped from the box; the model is not touched.
    if (showsStoredEntry()) {
        const EditResult removed = m_model.teamScorings().remove(m_competition, shownNumber());
        if (!removed) {
            m_session.prompter().error(removed.message);
            return;
        }
        m_model.markChanged();
    }
    // The same message is shown whether a stored block or an unstored entry went.
    m_session.prompter().information(TeamScorings::deletedMessage());
    // Apply stays off until an entry is chosen in the box again.
    m_applyButton->setEnabled(false);
    fillScoringBox();
    if (m_scoringBox->count() > 0)
        m_scoringBox->setCurrentIndex(0);
    m_scoringBox->setEnabled(true);
    // Loads the first remaining entry. If none is left the index is -1, so the form is cleared.
    scoringChosen();
    m_scoringSaved = true;
    m_scoringChanged = false;
    emit teamScoringsChanged();
}

// ---------------------------------------------------------------------------------------------
// Team classes and negative list

void TeamScoringWindow::openTeamClasses()
{
    // Needed because scoringChosen can enable the button in any mode.
    if (ageClassMode() != TeamAgeClassMode::TeamClasses)
        return;
    m_scoringChanged = true;
    // A visible team class window is raised instead of a second one being opened.
    if (m_teamClasses && m_teamClasses->isVisible()) {
        m_teamClasses->raise();
        m_teamClasses->activateWindow();
        return;
    }
    const QString title = m_scoringBox->currentIndex() >= 0 ? m_scoringBox->currentText()
                                                            : TeamScorings::entryName(m_competition, shownNumber());
    m_teamClasses = new TeamClassWindow(title, m_model.competitions().admittedClasses(m_competition),
        m_mannschaftsklassen, m_session.prompter(), m_session.sound(), this);
    connect(m_teamClasses, &TeamClassWindow::accepted, this,
        [this](const QStringList& lines) { m_mannschaftsklassen = lines; });
    m_teamClasses->show();
}

void TeamScoringWindow::openNegativeList()
{
    // A visible negative list window is raised instead of a second one being opened.
    if (m_negativeList && m_negativeList->isVisible()) {
        m_negativeList->raise();
        m_negativeList->activateWindow();
        return;
    }
    m_negativeList = new NegativeListWindow(m_negativlistenzeile, m_session.prompter(), m_session.sound(), this);
    connect(m_negativeList, &NegativeListWindow::accepted, this,
        [this](const QString& line) { m_negativlistenzeile = line; });
    m_negativeList->show();
}

// ---------------------------------------------------------------------------------------------
// Closing

void TeamScoringWindow::cancelEditing() { close(); }

bool TeamScoringWindow::askBeforeClosing()
{
    // There is nothing to ask when nothing changed, when the entry is saved, or when it is too
    // incomplete to store.
    if (!m_scoringChanged || m_scoringSaved || !inputs().complete())
        return true;
    // A store that is refused keeps the window open, so that the inputs are not lost.
    return m_session.prompter().message(
               kStoreBeforeCloseQuestion, MsgType::Information, MsgButtons::YesNo, MsgResult::Yes)
        != MsgResult::Yes
        || storeScoring();
}

void TeamScoringWindow::closeEvent(QCloseEvent* event)
{
    // Ignoring the event keeps the window open with its inputs.
    if (!mayCloseWindow(this)) {
        event->ignore();
        return;
    }
    // What was not stored ("Nein") goes with the window.
    m_scoringChanged = false;
    event->accept();
}

} // namespace velocan
