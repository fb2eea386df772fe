#include "registration/ui/teams/team_scoring_window.h"

#include "core/digits.h"
#include "core/session.h"
#include "core/ui/common_look.h"
#include "platform/sound.h"
#include "registration/event_editor_model.h"
#include "registration/negative_list.h"
#include "registration/ui/editor_look.h"
#include "registration/ui/teams/negative_list_window.h"
#include "registration/ui/teams/team_class_window.h"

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
#include <QVBoxLayout>

namespace velocan {

namespace {
    const QString kMinimalForMode4 = QStringLiteral(
        "Bitte tragen Sie in das Eingabefeld \"Minimal\" ein, die wievielte Einzelzeit der Teammitglieder als "
        "Mannschaftsergebnis gewertet werden soll. Als \"Maximal\" tragen Sie die maximale Anzahl der Läufer, die zu "
        "einem Team gehören, ein.");
    const QString kIncompleteQuestion = QStringLiteral(
        "Die zuletzt von Ihnen angelegte Mannschaftswertung ist noch nicht komplett.\n\rWenn Sie fortfahren, gehen "
        "alle bisherigen Zezavev verloren. Möchten Sie fortfahren?");
    const QString kStoreBeforeNewQuestion = QStringLiteral(
        "Sie haben die zuletzt angelegte Mannschaftswertung noch nicht gespeichert.\n\rMöchten Sie diese jetzt "
        "speichern?");
    const QString kStoreBeforeCloseQuestion
        = QStringLiteral("Die zuletzt von Ihnen angelegte Mannschaftswertung ist noch nicht gespeichert.\n\rMöchten "
                         "sie diese Mannschaftswertung noch speichern?");
    const QString kListedBelowMaximal = QStringLiteral(
        "Die Anzahl der in der Ergebnisliste ausgewiesenen Einzelstarter kann nicht kleiner sein,\n\rals die Anzahl "
        "der maximal bei einer Teamwertung berücksichtigten Einzelstarter.");
    const QString kListedAboveMaximal
        = QStringLiteral("Achtung!\n\rDie automatische Erstellung von Folgeteams mit der gleichen "
                         "Vereinsbezeichnung\n\rwird mit dieser Einstellung nicht mehr funktionieren.\n\rMöchten Sie "
                         "diese Einstellung dennoch beibehalten?");
    const QString kFemaleAboveMaximal = QStringLiteral(
        "Die Mindestanzahl der gewerteten weiblichen Teilnehmer kann nicht größer sein,\n\rals die Anzahl der "
        "maximal bei einer Teamwertung berücksichtigten Einzelstarter.");

    // The female minimum is white with black text while it can be entered, else $E9E9E9 with $C0C0C0.
    void setFemaleFieldEnabled(QLineEdit* field, bool enabled)
    {
        QPalette palette = field->palette();
        const QColor base = enabled ? QColor(Qt::white) : QColor(0xE9, 0xE9, 0xE9);
        const QColor text = enabled ? QColor(Qt::black) : QColor(0xC0, 0xC0, 0xC0);
        for (QPalette::ColorGroup group : { QPalette::Active, QPalette::Inactive, QPalette::Disabled }) {
            palette.setColor(group, QPalette::Base, base);
            palette.setColor(group, QPalette::Text, text);
        }
        field->setPalette(palette);
        field->setEnabled(enabled);
    }

    QPushButton* button(QWidget* parent, const QString& name, const QString& caption)
    {
        auto* b = new QPushButton(caption, parent);
        b->setObjectName(name);
        b->setAutoDefault(false);
        return b;
    }

    void uncheckAll(QButtonGroup* group)
    {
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
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QGridLayout(this);

    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    Button3 = button(this, QStringLiteral("Button3"), QStringLiteral("L&öschen"));
    Button4 = button(this, QStringLiteral("Button4"), QStringLiteral("Neue Mannschafts&wertung"));
    auto* top = new QHBoxLayout;
    top->addWidget(ComboBox1, 1);
    top->addWidget(Button3);
    top->addWidget(Button4);
    layout->addLayout(top, 0, 0, 1, 2);

    RadioGroup1 = new QGroupBox(QStringLiteral(" Altersklassen "), this);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    auto* ageLayout = new QVBoxLayout(RadioGroup1);
    m_ageClassModes = new QButtonGroup(RadioGroup1);
    const QString ageCaptions[TeamAgeClassMode::Count] = {
        QStringLiteral("Wertung in den Altersklassen der &Einzelwertung"),
        QStringLiteral("Wertung in &spez. Altersklassen für Mannschaftswertung"),
        QStringLiteral("Altersklassenunabhängig, männl. / &weibl. getrennt"),
        QStringLiteral("Altersklassen&unabhängig, Geschlechtsunabhängig"),
    };
    for (int i = 0; i < TeamAgeClassMode::Count; ++i) {
        AgeClassModeItems[i] = new QRadioButton(ageCaptions[i], RadioGroup1);
        AgeClassModeItems[i]->setObjectName(QStringLiteral("RadioGroup1Item%1").arg(i));
        m_ageClassModes->addButton(AgeClassModeItems[i], i);
        ageLayout->addWidget(AgeClassModeItems[i]);
    }
    Button1 = button(
        RadioGroup1, QStringLiteral("Button1"), QStringLiteral("Altersklassen für &Mannschaftswertung anlegen"));
    ageLayout->addWidget(Button1);
    layout->addWidget(RadioGroup1, 1, 0, 1, 2);

    RadioGroup2 = new QGroupBox(QStringLiteral(" Wertungsmodus "), this);
    RadioGroup2->setObjectName(QStringLiteral("RadioGroup2"));
    auto* scoringLayout = new QGridLayout(RadioGroup2);
    m_scoringModes = new QButtonGroup(RadioGroup2);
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
        ScoringModeItems[i] = new QRadioButton(scoringCaptions[i], RadioGroup2);
        ScoringModeItems[i]->setObjectName(QStringLiteral("RadioGroup2Item%1").arg(i));
        m_scoringModes->addButton(ScoringModeItems[i], i);
        scoringLayout->addWidget(ScoringModeItems[i], i % rows, i / rows);
    }
    layout->addWidget(RadioGroup2, 2, 0, 1, 2);

    auto* counts = new QGroupBox(QStringLiteral(" Wertungsteilnehmer "), this);
    auto* countsLayout = new QGridLayout(counts);
    Edit2 = editorlook::lineEdit(counts, QStringLiteral("Edit2"));
    Edit3 = editorlook::lineEdit(counts, QStringLiteral("Edit3"));
    Edit4 = editorlook::lineEdit(counts, QStringLiteral("Edit4"));
    Edit1 = editorlook::lineEdit(counts, QStringLiteral("Edit1"));
    Edit1->setToolTip(QStringLiteral("Gibt an, wieviele Einzelstarter in der Teamergebnisliste pro Team angegeben "
                                     "werden können  (nicht kleiner als maximale Zahl Wertungsteilnehmer)"));
    countsLayout->addWidget(new QLabel(QStringLiteral("Minimal"), counts), 0, 0);
    countsLayout->addWidget(Edit2, 0, 1);
    countsLayout->addWidget(new QLabel(QStringLiteral("Maximal"), counts), 1, 0);
    countsLayout->addWidget(Edit3, 1, 1);
    countsLayout->addWidget(new QLabel(QStringLiteral("davon mind. weiblich"), counts), 2, 0);
    countsLayout->addWidget(Edit4, 2, 1);
    countsLayout->addWidget(
        new QLabel(QStringLiteral("Maximale Anzahl Einzel- starter in Ergebnisliste"), counts), 3, 0);
    countsLayout->addWidget(Edit1, 3, 1);
    layout->addWidget(counts, 3, 0);

    Button2 = button(
        this, QStringLiteral("Button2"), QStringLiteral("in Mannschaftswertung &nicht berücksichtigte Vereinsnamen"));
    layout->addWidget(Button2, 3, 1, Qt::AlignBottom);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    BitBtn1 = button(this, QStringLiteral("BitBtn1"), QStringLiteral("A&bbruch"));
    BitBtn2 = button(this, QStringLiteral("BitBtn2"), QStringLiteral("&Übernehmen"));
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    layout->addLayout(buttons, 4, 0, 1, 2);

    // Digits only; the key filter beeps, the validator keeps pasted text out too.
    const QRegularExpression digits(QStringLiteral("[0-9]*"));
    for (QLineEdit* edit : { Edit1, Edit2, Edit3, Edit4 }) {
        edit->setValidator(new QRegularExpressionValidator(digits, edit));
        edit->setMaxLength(4);
        edit->installEventFilter(this);
        connect(edit, &QLineEdit::textEdited, this, [this] { m_geaendert = true; });
    }

    connect(ComboBox1, &QComboBox::activated, this, [this] {
        BitBtn2->setEnabled(true);
        ComboBox1Click();
    });
    connect(m_ageClassModes, &QButtonGroup::idClicked, this, [this] { RadioGroup1Click(); });
    connect(m_scoringModes, &QButtonGroup::idClicked, this, [this] { RadioGroup2Click(); });
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
    connect(Button4, &QPushButton::clicked, this, [this] { Button4Click(); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });

    SetFormDesign(this);

    // FormCreate
    ComboBoxFuellen();
    m_negativlistenzeile = m_negativeBase = NegativeList::read(m_model.Veranstaltungsdaten());
    if (ComboBox1->count() > 0)
        ComboBox1->setCurrentIndex(0);
    m_gespeichert = true;
    m_geaendert = false;
}

// ---------------------------------------------------------------------------------------------
// Showing a team scoring

void TeamScoringWindow::ComboBoxFuellen()
{
    ComboBox1->clear();
    const QStringList entries = m_model.teamScorings().entries(m_competition);
    for (int i = 0; i < entries.size(); ++i)
        ComboBox1->addItem(entries.at(i), i + 1);
}

void TeamScoringWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TeamScoringWindow::FormShow()
{
    if (ComboBox1->count() > 0)
        ComboBox1Click();
    else
        applyAgeClassModeRules();
    if (QAbstractButton* checked = m_ageClassModes->checkedButton())
        checked->setFocus();
    else
        AgeClassModeItems[0]->setFocus();
}

int TeamScoringWindow::shownNumber() const
{
    if (ComboBox1->currentIndex() < 0)
        return m_model.teamScorings().count(m_competition) + 1;
    return ComboBox1->currentData().toInt();
}

bool TeamScoringWindow::showsStoredEntry() const
{
    return ComboBox1->currentIndex() >= 0 && shownNumber() <= m_model.teamScorings().count(m_competition);
}

void TeamScoringWindow::selectNumber(int n)
{
    const int index = ComboBox1->findData(n);
    ComboBox1->setCurrentIndex(index);
}

int TeamScoringWindow::ageClassMode() const { return m_ageClassModes->checkedId(); }

int TeamScoringWindow::scoringMode() const { return m_scoringModes->checkedId(); }

void TeamScoringWindow::clearModes()
{
    uncheckAll(m_ageClassModes);
    uncheckAll(m_scoringModes);
}

void TeamScoringWindow::ComboBox1Click()
{
    const std::optional<TeamScoringBlock> block
        = showsStoredEntry() ? m_model.teamScorings().find(m_competition, shownNumber()) : std::nullopt;
    if (!block) {
        clearModes();
        Edit2->clear();
        Edit3->clear();
        m_mannschaftsklassen.clear();
        applyAgeClassModeRules();
        Button1->setEnabled(true);
        return;
    }
    clearModes();
    if (block->ageClassMode >= 0)
        AgeClassModeItems[block->ageClassMode]->setChecked(true);
    if (block->scoringMode >= 0)
        ScoringModeItems[block->scoringMode]->setChecked(true);
    Edit2->setText(QString::number(block->minimal));
    Edit3->setText(QString::number(block->maximal));
    Edit1->setText(QString::number(block->listedMaximum));
    Edit4->setText(QString::number(block->femaleMinimum));
    m_mannschaftsklassen = block->teamClassLines;
    applyAgeClassModeRules();
}

// ---------------------------------------------------------------------------------------------
// Input rules

void TeamScoringWindow::applyAgeClassModeRules()
{
    if (Edit4->text().isEmpty())
        Edit4->setText(QStringLiteral("0"));
    const int mode = ageClassMode();
    Button1->setEnabled(mode == TeamAgeClassMode::TeamClasses);
    setFemaleFieldEnabled(Edit4, mode == TeamAgeClassMode::AllClasses);
}

void TeamScoringWindow::RadioGroup1Click()
{
    applyAgeClassModeRules();
    m_geaendert = true;
}

void TeamScoringWindow::RadioGroup2Click()
{
    m_geaendert = true;
    if (isActiveWindow() && (Edit2->text().isEmpty() || Edit3->text().isEmpty()) && scoringMode() == 4) {
        m_session.prompter().notice(kMinimalForMode4);
        Edit2->setFocus();
    }
}

void TeamScoringWindow::refuseInput(const QString& text, QWidget* field, MsgType type)
{
    m_session.prompter().message(text, type);
    m_returningTo = field;
    field->setFocus();
    m_returningTo = nullptr;
}

bool TeamScoringWindow::eventFilter(QObject* watched, QEvent* event)
{
    auto* edit = qobject_cast<QLineEdit*>(watched);
    if (!edit || (edit != Edit1 && edit != Edit2 && edit != Edit3 && edit != Edit4))
        return QWidget::eventFilter(watched, event);
    if (event->type() == QEvent::KeyPress) {
        const QString text = static_cast<QKeyEvent*>(event)->text();
        if (!text.isEmpty() && text.at(0).isPrint() && !isDigits(text)) {
            m_session.sound().warningBeep();
            return true;
        }
    } else if (event->type() == QEvent::FocusOut && !m_returningTo) {
        // Switching to another window or opening a menu does not leave the field.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            if (edit == Edit1)
                Edit1Exit();
            else if (edit == Edit2)
                Edit2Exit();
            else if (edit == Edit3)
                Edit3Exit();
            else
                Edit4Exit();
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TeamScoringWindow::Edit2Exit()
{
    const QString text = Edit2->text();
    if (text.isEmpty()) {
        m_geaendert = true;
        return;
    }
    if (digitsToInt(text).value_or(0) < 2)
        refuseInput(QStringLiteral("Zu einer Mannschaft müssen mindestens 2 Teilnehmer gehören."), Edit2);
}

void TeamScoringWindow::Edit3Exit()
{
    const QString text = Edit3->text();
    if (text.isEmpty()) {
        m_session.sound().warningBeep();
        refuseInput(QStringLiteral("Bitte geben Sie an, wieviele Läufer maximal zu einem Team gehören."), Edit3,
            MsgType::Error);
        return;
    }
    m_geaendert = true;
    if (digitsToInt(text).value_or(0) <= 1) {
        refuseInput(
            QStringLiteral("Für eine Mannschaftswertung müssen mindestens 2 Teilnehmer gewertet werden."), Edit3);
        return;
    }
    if (Edit1->text().isEmpty())
        Edit1->setText(text);
}

void TeamScoringWindow::Edit1Exit()
{
    if (Edit1->text().isEmpty()) {
        Edit1->setText(Edit3->text());
        m_geaendert = true;
    }
    const std::optional<int> maximal = digitsToInt(Edit3->text());
    const std::optional<int> listed = digitsToInt(Edit1->text());
    if (!maximal || !listed)
        return;
    if (*listed < *maximal) {
        m_session.sound().warningBeep();
        Edit1->setText(Edit3->text());
        refuseInput(kListedBelowMaximal, Edit1);
        return;
    }
    if (*listed > *maximal) {
        m_session.sound().warningBeep();
        if (m_session.prompter().message(kListedAboveMaximal, MsgType::Information, MsgButtons::YesNo)
            == MsgResult::No) {
            m_returningTo = Edit1;
            Edit1->setFocus();
            m_returningTo = nullptr;
        }
    }
}

void TeamScoringWindow::Edit4Exit()
{
    std::optional<int> female = digitsToInt(Edit4->text());
    if (!female) {
        female = 0;
        Edit4->setText(QStringLiteral("0"));
    }
    if (digitsToInt(Edit3->text()).value_or(0) < *female) {
        m_session.sound().warningBeep();
        refuseInput(kFemaleAboveMaximal, Edit4);
    }
}

// ---------------------------------------------------------------------------------------------
// Store, new, delete

TeamScoringInput TeamScoringWindow::inputs() const
{
    return { ageClassMode(), scoringMode(), Edit2->text(), Edit3->text(), Edit1->text(), Edit4->text(),
        m_mannschaftsklassen };
}

void TeamScoringWindow::focus(TeamScoringField field)
{
    switch (field) {
    case TeamScoringField::AgeClassMode:
        AgeClassModeItems[0]->setFocus();
        break;
    case TeamScoringField::ScoringMode:
        ScoringModeItems[0]->setFocus();
        break;
    case TeamScoringField::Minimal:
        Edit2->setFocus();
        break;
    case TeamScoringField::Maximal:
        Edit3->setFocus();
        break;
    case TeamScoringField::ListedMaximum:
        Edit1->setFocus();
        break;
    case TeamScoringField::FemaleMinimum:
        Edit4->setFocus();
        break;
    case TeamScoringField::Classes:
        Button1->setFocus();
        break;
    case TeamScoringField::None:
        break;
    }
}

bool TeamScoringWindow::BitBtn2Click()
{
    TeamScorings teams = m_model.teamScorings();
    const EditResult stored
        = teams.store(m_competition, shownNumber(), inputs(), { m_negativeBase, m_negativlistenzeile });
    if (!stored) {
        const TeamScoringField field = TeamScorings::field(stored);
        m_session.prompter().message(
            stored.message, field == TeamScoringField::None ? MsgType::Error : MsgType::Information);
        m_returningTo = this;
        focus(field);
        m_returningTo = nullptr;
        return false;
    }
    m_model.markChanged();
    m_negativlistenzeile = m_negativeBase = NegativeList::read(m_model.Veranstaltungsdaten());
    ComboBoxFuellen();
    selectNumber(stored.index);
    if (const std::optional<TeamScoringBlock> block = teams.find(m_competition, stored.index))
        m_mannschaftsklassen = block->teamClassLines;
    Button4->setEnabled(true);
    ComboBox1->setEnabled(true);
    m_gespeichert = true;
    m_geaendert = false;
    emit teamScoringsChanged();
    return true;
}

void TeamScoringWindow::Button4Click()
{
    BitBtn2->setEnabled(true);
    Prompter& prompter = m_session.prompter();
    if (ComboBox1->currentIndex() >= 0 && !inputs().complete()) {
        if (prompter.message(kIncompleteQuestion, MsgType::Information, MsgButtons::YesNo) != MsgResult::Yes)
            return;
        ComboBox1->removeItem(ComboBox1->currentIndex());
        clearModes();
        Edit2->clear();
        Edit3->clear();
        m_mannschaftsklassen.clear();
        m_geaendert = false;
    }
    if (m_geaendert && inputs().complete() && !m_gespeichert
        && prompter.message(kStoreBeforeNewQuestion, MsgType::Information, MsgButtons::YesNo) == MsgResult::Yes
        && !BitBtn2Click())
        return;
    m_gespeichert = false;
    // An entry that was never stored goes: the new one takes its number, so the list always names
    // the blocks the file holds.
    const int stored = m_model.teamScorings().count(m_competition);
    for (int i = ComboBox1->count() - 1; i >= 0; --i) {
        if (ComboBox1->itemData(i).toInt() > stored)
            ComboBox1->removeItem(i);
    }
    const int n = stored + 1;
    ComboBox1->addItem(TeamScorings::entryName(m_competition, n), n);
    selectNumber(n);
    clearModes();
    Edit2->clear();
    Edit3->clear();
    m_mannschaftsklassen.clear();
    applyAgeClassModeRules();
    ComboBox1->setEnabled(false);
}

void TeamScoringWindow::Button3Click()
{
    if (ComboBox1->currentIndex() < 0)
        return;
    if (showsStoredEntry()) {
        const EditResult removed = m_model.teamScorings().remove(m_competition, shownNumber());
        if (!removed) {
            m_session.prompter().error(removed.message);
            return;
        }
        m_model.markChanged();
    }
    m_session.prompter().information(TeamScorings::deletedMessage());
    BitBtn2->setEnabled(false);
    ComboBoxFuellen();
    if (ComboBox1->count() > 0)
        ComboBox1->setCurrentIndex(0);
    ComboBox1->setEnabled(true);
    ComboBox1Click();
    m_gespeichert = true;
    m_geaendert = false;
    emit teamScoringsChanged();
}

// ---------------------------------------------------------------------------------------------
// Team classes and negative list

void TeamScoringWindow::Button1Click()
{
    if (ageClassMode() != TeamAgeClassMode::TeamClasses)
        return;
    m_geaendert = true;
    if (m_teamClasses && m_teamClasses->isVisible()) {
        m_teamClasses->raise();
        m_teamClasses->activateWindow();
        return;
    }
    const QString title = ComboBox1->currentIndex() >= 0 ? ComboBox1->currentText()
                                                         : TeamScorings::entryName(m_competition, shownNumber());
    m_teamClasses = new TeamClassWindow(title, m_model.competitions().admittedClasses(m_competition),
        m_mannschaftsklassen, m_session.prompter(), m_session.sound(), this);
    connect(m_teamClasses, &TeamClassWindow::accepted, this,
        [this](const QStringList& lines) { m_mannschaftsklassen = lines; });
    m_teamClasses->show();
}

void TeamScoringWindow::Button2Click()
{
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

void TeamScoringWindow::BitBtn1Click() { close(); }

void TeamScoringWindow::closeEvent(QCloseEvent* event)
{
    if (m_geaendert && !m_gespeichert && inputs().complete()) {
        const MsgResult answer
            = m_session.prompter().message(kStoreBeforeCloseQuestion, MsgType::Information, MsgButtons::YesNo);
        if (answer == MsgResult::Yes) {
            // A store that is refused keeps the window open, so that the inputs are not lost.
            if (!BitBtn2Click()) {
                event->ignore();
                return;
            }
        } else {
            m_geaendert = false;
        }
    }
    event->accept();
}

} // namespace velocan
