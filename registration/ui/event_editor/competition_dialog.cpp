/*
 * Builds the create-or-change dialog for one competition and keeps its options consistent while
 * the user edits. prepare fills the widgets from the CompetitionAttributes; in Create mode only
 * the start time, relay size and lap mode are taken from them. The capture mask chooses between
 * the distance options and the lap options. The split-timing box and the split count decide which
 * leg-name fields are open, and the paired boxes exclude each other. "&OK" packs the raw widget
 * texts into a CompetitionInput for Competitions::checkInput and reports each refusal; only a
 * passing check replaces m_attributes and accepts.
 */
#include "registration/ui/event_editor/competition_dialog.h"

#include "core/controls/bit_check_box.h"
#include "core/digits.h"
#include "core/prompter.h"
#include "core/ui/common_look.h"
#include "platform/sound.h"
#include "registration/ui/editor_look.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace velocan {

namespace {
    // Any text that toInt cannot parse counts as zero, so an empty or partly typed count reads as
    // 0. For example "" and "1a" give 0, while "12" gives 12.
    int intOrZero(const QString& text)
    {
        bool ok = false;
        const int value = text.toInt(&ok);
        return ok ? value : 0;
    }
} // namespace

// With CustomizeWindowHint, only the hints listed are shown, so the title bar has a title but none
// of the default window buttons.
CompetitionDialog::CompetitionDialog(Purpose purpose, const CompetitionAttributes& attributes, Prompter& prompter,
    platform::Sound& sound, QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_attributes(attributes)
    , m_prompter(prompter)
    , m_sound(sound)
    , m_purpose(purpose)
{
    setObjectName(QStringLiteral("Form28"));
    auto* layout = new QGridLayout(this);

    auto* competition = new QGroupBox(QStringLiteral(" Wettbewerb "), this);
    auto* competitionLayout = new QGridLayout(competition);
    m_nameEdit = editorlook::lineEdit(competition, QStringLiteral("Edit1"));
    // The 30-character limit here matches the notice connected to textEdited below.
    m_nameEdit->setMaxLength(30);
    m_startTimeEdit = editorlook::lineEdit(competition, QStringLiteral("MaskEdit1"));
    // The mask "99:99" means two digits, a colon and two digits, each digit optional; unfilled
    // positions show '_'.
    m_startTimeEdit->setInputMask(QStringLiteral("99:99;_"));
    competitionLayout->addWidget(m_nameEdit, 0, 0);
    competitionLayout->addWidget(new QLabel(QStringLiteral("Startzeit"), competition), 0, 1);
    competitionLayout->addWidget(m_startTimeEdit, 0, 2);
    layout->addWidget(competition, 0, 0, 1, 2);

    m_captureMaskGroup = new QGroupBox(QStringLiteral(" Maske für Leistungserfassung "), this);
    m_captureMaskGroup->setObjectName(QStringLiteral("RadioGroup1"));
    auto* maskLayout = new QGridLayout(m_captureMaskGroup);
    // The items and hints lists run in parallel. Index i is also the button id and the value
    // captureMask returns: 0–2 are the distance masks and 3–4 the lap masks, as captureMaskChosen
    // tells them apart.
    const QStringList items = { QStringLiteral("&Walking"), QStringLiteral("&Langstrecken"),
        QStringLiteral("&Ultralangstrecken"), QStringLiteral("&Stundenläufe"), QStringLiteral("&24 h - Läufe") };
    const QStringList hints = { QStringLiteral("( ohne Wertung)"), QStringLiteral("( x:xx:xx,xx  h)"),
        QStringLiteral("( xx:xx:xx,xx  h)"), QStringLiteral("( xx.xxx  m)"), QStringLiteral("( xxx,xxx  km)") };
    auto* maskGroup = new QButtonGroup(m_captureMaskGroup);
    for (int i = 0; i < 5; ++i) {
        m_captureMaskRadios[i] = new QRadioButton(items[i], m_captureMaskGroup);
        m_captureMaskRadios[i]->setObjectName(QStringLiteral("RadioGroup1Item%1").arg(i));
        maskGroup->addButton(m_captureMaskRadios[i], i);
        maskLayout->addWidget(m_captureMaskRadios[i], i, 0);
        maskLayout->addWidget(new QLabel(hints[i], m_captureMaskGroup), i, 1);
    }
    layout->addWidget(m_captureMaskGroup, 1, 0, 2, 1);

    m_distanceGroup = new QGroupBox(QStringLiteral(" Zusatzoptionen Distanzläufe "), this);
    auto* distanceLayout = new QGridLayout(m_distanceGroup);
    m_splitTimingCheck
        = editorlook::checkBox(m_distanceGroup, QStringLiteral("BitCheckBox1"), QStringLiteral("&Zwischenzeitnahme"));
    m_splitTimingCheck->setToolTip(QStringLiteral("Ermöglicht die Erfassung von max. 9 Zwischenzeiten"));
    m_splitCountLabel = new QLabel(QStringLiteral("Anzahl"), m_distanceGroup);
    m_splitCountEdit = editorlook::lineEdit(m_distanceGroup, QStringLiteral("Edit2"));
    m_legGroup = new QGroupBox(QStringLiteral(" Einzelstrecken "), m_distanceGroup);
    m_legGroup->setToolTip(
        QStringLiteral("Es können für maximal 3 Zwischenzeiten sowie die Endzeit Bezeichnungen eingetragen werden"));
    auto* legsLayout = new QHBoxLayout(m_legGroup);
    // There are five leg fields, named Edit3 to Edit7; setLegFields decides how many of them are
    // open.
    for (int i = 0; i < 5; ++i) {
        m_legEdits[i] = editorlook::lineEdit(m_legGroup, QStringLiteral("Edit%1").arg(i + 3));
        legsLayout->addWidget(m_legEdits[i]);
    }
    m_grossNetCheck = editorlook::checkBox(
        m_distanceGroup, QStringLiteral("BitCheckBox2"), QStringLiteral("Nettozeitnahme / Auswertung Brutto/Netto"));
    m_grossNetCheck->setToolTip(QStringLiteral("Platzierungsberechnung erfolgt gemäß dem Reglement nach Bruttozeiten, "
                                               "Nettozeit wird zusätzlich im Protokoll ausgewiesen"));
    m_netOnlyCheck = editorlook::checkBox(
        m_distanceGroup, QStringLiteral("BitCheckBox3"), QStringLiteral("Nettozeitnahme / Auswertung nur Netto"));
    m_netOnlyCheck->setToolTip(
        QStringLiteral("Platzierungsberechnung erfolgt ausschließlich nach Nettozeit. Geeignet "
                       "z.B. für Einzelstarts mit individueller Startzeit eines jeden Läufers."));
    distanceLayout->addWidget(m_splitTimingCheck, 0, 0);
    distanceLayout->addWidget(m_splitCountLabel, 0, 1);
    distanceLayout->addWidget(m_splitCountEdit, 0, 2);
    distanceLayout->addWidget(m_legGroup, 1, 0, 1, 3);
    distanceLayout->addWidget(m_grossNetCheck, 2, 0, 1, 3);
    distanceLayout->addWidget(m_netOnlyCheck, 3, 0, 1, 3);
    layout->addWidget(m_distanceGroup, 1, 1);

    m_lapGroup = new QGroupBox(QStringLiteral(" Zusatzoptionen Rundenläufe "), this);
    auto* lapsLayout = new QGridLayout(m_lapGroup);
    m_extraTimeScoringCheck = editorlook::checkBox(
        m_lapGroup, QStringLiteral("BitCheckBox4"), QStringLiteral("zusätzliche Zeitwertung nach"));
    m_extraTimeLapsEdit = editorlook::lineEdit(m_lapGroup, QStringLiteral("Edit8"));
    m_timeScoringOnlyCheck = editorlook::checkBox(
        m_lapGroup, QStringLiteral("BitCheckBox5"), QStringLiteral("ausschließl. Zeitwertung nach"));
    m_timeScoringOnlyLapsEdit = editorlook::lineEdit(m_lapGroup, QStringLiteral("Edit9"));
    m_roundLabels
        = { new QLabel(QStringLiteral("Rund."), m_lapGroup), new QLabel(QStringLiteral("Rund."), m_lapGroup) };
    lapsLayout->addWidget(m_extraTimeScoringCheck, 0, 0);
    lapsLayout->addWidget(m_extraTimeLapsEdit, 0, 1);
    lapsLayout->addWidget(m_roundLabels[0], 0, 2);
    lapsLayout->addWidget(m_timeScoringOnlyCheck, 1, 0);
    lapsLayout->addWidget(m_timeScoringOnlyLapsEdit, 1, 1);
    lapsLayout->addWidget(m_roundLabels[1], 1, 2);
    layout->addWidget(m_lapGroup, 2, 1);

    auto* relay = new QGroupBox(QStringLiteral(" Staffellauf "), this);
    auto* relayLayout = new QGridLayout(relay);
    m_relayCheck = editorlook::checkBox(relay, QStringLiteral("BitCheckBox6"), QStringLiteral("Lauf ist Staffellauf"));
    m_relaySizeEdit = editorlook::lineEdit(relay, QStringLiteral("Edit10"));
    relayLayout->addWidget(m_relayCheck, 0, 0);
    relayLayout->addWidget(new QLabel(QStringLiteral("(nur eine Startnummer für alle Läufer)"), relay), 1, 0);
    relayLayout->addWidget(new QLabel(QStringLiteral("Anzahl der Läufer im Team"), relay), 2, 0);
    relayLayout->addWidget(m_relaySizeEdit, 2, 1);
    layout->addWidget(relay, 3, 0, 1, 2);

    // These four count fields take at most two characters, and eventFilter lets only digits
    // through, so each holds at most 99. The leave handlers warn above 10.
    for (QLineEdit* edit : { m_splitCountEdit, m_extraTimeLapsEdit, m_timeScoringOnlyLapsEdit, m_relaySizeEdit }) {
        edit->setMaxLength(2);
        edit->installEventFilter(this);
    }

    m_cancelButton = new QPushButton(QStringLiteral("&Abbruch"), this);
    m_cancelButton->setObjectName(QStringLiteral("BitBtn1"));
    m_okButton = new QPushButton(QStringLiteral("&OK"), this);
    m_okButton->setObjectName(QStringLiteral("BitBtn2"));
    // With no auto-default button, Enter pressed inside a field does not click OK or Cancel.
    m_okButton->setAutoDefault(false);
    m_cancelButton->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_cancelButton);
    buttons->addWidget(m_okButton);
    layout->addLayout(buttons, 4, 0, 1, 2);

    connect(maskGroup, &QButtonGroup::idClicked, this, [this] { captureMaskChosen(); });
    connectClickAndKeyUp(m_splitTimingCheck, this, [this] { splitTimingToggled(); });
    // Checking one of the two net modes clears the other; both may still be off, which prepare
    // reads as Nettomodus other than 1 or 2.
    connectClickAndKeyUp(m_grossNetCheck, this, [this] {
        if (m_grossNetCheck->isChecked())
            m_netOnlyCheck->setChecked(false);
    });
    connectClickAndKeyUp(m_netOnlyCheck, this, [this] {
        if (m_netOnlyCheck->isChecked())
            m_grossNetCheck->setChecked(false);
    });
    connectClickAndKeyUp(
        m_extraTimeScoringCheck, this, [this] { lapBoxClicked(m_extraTimeScoringCheck, m_timeScoringOnlyCheck); });
    connectClickAndKeyUp(
        m_timeScoringOnlyCheck, this, [this] { lapBoxClicked(m_timeScoringOnlyCheck, m_extraTimeScoringCheck); });
    // Turning relay off resets the size to "0" and locks it; turning it on only unlocks the field
    // and leaves the current value in place.
    connectClickAndKeyUp(m_relayCheck, this, [this] {
        const bool on = m_relayCheck->isChecked();
        m_relaySizeEdit->setEnabled(on);
        editorlook::setNextNumberGrey(m_relaySizeEdit, !on);
        if (!on)
            m_relaySizeEdit->setText(QStringLiteral("0"));
    });
    // editingFinished fires on Enter or when focus leaves the field, so the range warning comes
    // when the user moves on rather than on each key.
    connect(m_splitCountEdit, &QLineEdit::editingFinished, this, [this] { leaveSplitCount(); });
    connect(m_relaySizeEdit, &QLineEdit::editingFinished, this, [this] { leaveRelaySize(); });
    // textEdited fires only on user edits, so the setText in prepare does not trigger it. The
    // notice appears when an edit leaves the name at the 30-character limit.
    connect(m_nameEdit, &QLineEdit::textEdited, this, [this] {
        if (m_nameEdit->text().size() >= 30)
            m_prompter.notice(QStringLiteral("Die Wettbewerbsbezeichnung darf maximal 30 Zeichen lang sein."));
    });
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_okButton, &QPushButton::clicked, this, [this] { acceptCompetition(); });

    SetFormDesign(this);
    prepare();
}

// The order matters. The split box must be set before the split-count field is enabled,
// setLegFields must run after the count is known, and captureMaskChosen comes last because it
// resets and then restores the lap fields from the attributes.
void CompetitionDialog::prepare()
{
    m_splitCountEdit->setText(QStringLiteral("0"));
    m_relaySizeEdit->setText(QStringLiteral("0"));
    if (m_purpose == Purpose::Change) {
        setWindowTitle(QStringLiteral("Wettbewerb ändern"));
        m_nameEdit->setText(m_attributes.BearbeiteterWettbewerb);
        m_splitCountEdit->setText(QString::number(m_attributes.Zwischenzeitenzahl));
        // If the stored mask is out of range, no radio is checked and captureMask returns -1,
        // which captureMaskChosen treats as a lap mask.
        if (m_attributes.Erfassungsmaske >= 0 && m_attributes.Erfassungsmaske <= 4)
            m_captureMaskRadios[m_attributes.Erfassungsmaske]->setChecked(true);
        m_splitTimingCheck->setChecked(m_attributes.Zwischenzeitnahme);
        m_grossNetCheck->setChecked(m_attributes.Nettomodus == 1);
        m_netOnlyCheck->setChecked(m_attributes.Nettomodus == 2);
        m_relaySizeEdit->setText(QString::number(m_attributes.Staffelgroesse));
        // The stored leg names are separated by ';'. For example "Start;Ziel" fills fields 0 and
        // 1; parts beyond the fifth are ignored, and setLegFields later clears any field that is
        // not open.
        const QStringList legs = m_attributes.Einzelstrecken.split(QLatin1Char(';'));
        for (int i = 0; i < 5 && i < legs.size(); ++i)
            m_legEdits[i]->setText(legs[i]);
    } else {
        setWindowTitle(QStringLiteral("Wettbewerb anlegen"));
    }
    // In both modes the relay box is derived from the size alone: a size of 0 means no relay.
    const bool relay = m_attributes.Staffelgroesse > 0;
    m_relayCheck->setChecked(relay);
    m_relaySizeEdit->setEnabled(relay);
    editorlook::setNextNumberGrey(m_relaySizeEdit, !relay);
    const bool splits = m_splitTimingCheck->isChecked();
    m_splitCountEdit->setEnabled(splits);
    m_splitCountLabel->setEnabled(splits);
    editorlook::setGrey(m_splitCountEdit, !splits);
    m_startTimeEdit->setText(m_attributes.Startzeit);
    setLegFields();
    captureMaskChosen();
}

// Returns -1 while no radio is checked. That is the state in Create mode until the user picks a
// mask, because prepare checks none there.
int CompetitionDialog::captureMask() const
{
    for (int i = 0; i < 5; ++i) {
        if (m_captureMaskRadios[i]->isChecked())
            return i;
    }
    return -1;
}

void CompetitionDialog::setLapField(QLineEdit* field, bool enabled)
{
    field->setEnabled(enabled);
    editorlook::setGrey(field, !enabled);
}

// Each mask change first zeroes and locks both lap-count fields, then restores the stored lap
// mode. Lap counts typed since opening are therefore lost. For example, with Rundenmodus 1,
// Rundenzahl 5 and mask 3, the extra-time box ends up checked and its field shows "5", enabled.
void CompetitionDialog::captureMaskChosen()
{
    const int mask = captureMask();
    const bool distance = mask >= 0 && mask <= 2;
    m_distanceGroup->setEnabled(distance);
    m_splitTimingCheck->setEnabled(distance);
    m_grossNetCheck->setEnabled(distance);
    m_netOnlyCheck->setEnabled(distance);
    m_lapGroup->setEnabled(!distance);
    if (distance) {
        m_extraTimeScoringCheck->setChecked(false);
        m_timeScoringOnlyCheck->setChecked(false);
    }
    m_extraTimeScoringCheck->setEnabled(!distance);
    m_timeScoringOnlyCheck->setEnabled(!distance);
    for (QLabel* label : m_roundLabels)
        label->setEnabled(!distance);
    m_extraTimeLapsEdit->setText(QStringLiteral("0"));
    m_timeScoringOnlyLapsEdit->setText(QStringLiteral("0"));
    setLapField(m_extraTimeLapsEdit, false);
    setLapField(m_timeScoringOnlyLapsEdit, false);
    if (m_attributes.Rundenmodus == 1) {
        m_extraTimeScoringCheck->setChecked(true);
        m_timeScoringOnlyCheck->setChecked(false);
        m_extraTimeLapsEdit->setText(QString::number(m_attributes.Rundenzahl));
        setLapField(m_extraTimeLapsEdit, !distance);
    } else if (m_attributes.Rundenmodus == 2) {
        m_timeScoringOnlyCheck->setChecked(true);
        m_extraTimeScoringCheck->setChecked(false);
        m_timeScoringOnlyLapsEdit->setText(QString::number(m_attributes.Rundenzahl));
        setLapField(m_timeScoringOnlyLapsEdit, !distance);
    }
}

// Both lap boxes share this handler. The field to act on is picked by comparing the box pointer,
// and checking one box clears and locks the other, so at most one lap mode stays on.
void CompetitionDialog::lapBoxClicked(TBitCheckBox* box, TBitCheckBox* other)
{
    QLineEdit* field = box == m_extraTimeScoringCheck ? m_extraTimeLapsEdit : m_timeScoringOnlyLapsEdit;
    QLineEdit* otherField = box == m_extraTimeScoringCheck ? m_timeScoringOnlyLapsEdit : m_extraTimeLapsEdit;
    if (box->isChecked()) {
        other->setChecked(false);
        otherField->setText(QStringLiteral("0"));
        setLapField(otherField, false);
        setLapField(field, true);
        field->setFocus();
    } else {
        field->setText(QStringLiteral("0"));
        setLapField(field, false);
    }
}

// The leg fields open only with split timing on and a count from 1 to 4, and then fields 0 to
// count are open. For example, a count of 2 opens fields 0, 1 and 2 and clears fields 3 and 4. A
// count of 0 or above 4 disables the group and clears all five, so leg names typed earlier are
// lost when the count drops.
void CompetitionDialog::setLegFields()
{
    const int count = intOrZero(m_splitCountEdit->text());
    const bool legs = m_splitTimingCheck->isChecked() && count >= 1 && count <= 4;
    m_legGroup->setEnabled(legs);
    for (int i = 0; i < 5; ++i) {
        const bool enabled = legs && i <= count;
        if (!enabled)
            m_legEdits[i]->clear();
        m_legEdits[i]->setEnabled(enabled);
        editorlook::setGrey(m_legEdits[i], !enabled);
    }
}

// Switching split timing off resets the count to "0", which makes setLegFields clear every leg
// name.
void CompetitionDialog::splitTimingToggled()
{
    const bool on = m_splitTimingCheck->isChecked();
    if (!on)
        m_splitCountEdit->setText(QStringLiteral("0"));
    m_splitCountEdit->setEnabled(on);
    m_splitCountLabel->setEnabled(on);
    editorlook::setGrey(m_splitCountEdit, !on);
    if (on)
        m_splitCountEdit->setFocus();
    setLegFields();
}

// Above 10 this beeps and returns focus, but the typed value stays. With 11 to 99 the leg group is
// closed by setLegFields; the final decision is left to checkInput at "&OK".
void CompetitionDialog::leaveSplitCount()
{
    if (intOrZero(m_splitCountEdit->text()) > 10) {
        m_sound.warningBeep();
        m_prompter.error(QStringLiteral("Sie können maximal 10 Zwischenzeiten speichern."));
        m_splitCountEdit->setFocus();
    }
    setLegFields();
}

// Unlike the split count, an oversized relay gives only a notice with no beep, and the value is
// kept for checkInput.
void CompetitionDialog::leaveRelaySize()
{
    if (intOrZero(m_relaySizeEdit->text()) > 10) {
        m_prompter.notice(
            QStringLiteral("Es können maximal 10 Teilnehmer namentlich zu einer Staffel hinzugefügt werden."));
        m_relaySizeEdit->setFocus();
    }
}

// The counts are handed over as raw text, and every rule about their values is applied in
// Competitions::checkInput.
void CompetitionDialog::acceptCompetition()
{
    CompetitionInput input;
    input.name = m_nameEdit->text();
    input.startTime = m_startTimeEdit->text();
    input.captureMask = captureMask();
    input.splitTiming = m_splitTimingCheck->isChecked();
    input.splitCount = m_splitCountEdit->text();
    // All five leg texts are always passed, and those of closed fields are empty because
    // setLegFields cleared them.
    for (QLineEdit* leg : m_legEdits)
        input.legNames.append(leg->text());
    input.netGrossAndNet = m_grossNetCheck->isChecked();
    input.netOnly = m_netOnlyCheck->isChecked();
    input.lapsAdditional = m_extraTimeScoringCheck->isChecked();
    input.lapsAdditionalCount = m_extraTimeLapsEdit->text();
    input.lapsExclusive = m_timeScoringOnlyCheck->isChecked();
    input.lapsExclusiveCount = m_timeScoringOnlyLapsEdit->text();
    input.relay = m_relayCheck->isChecked();
    input.relaySize = m_relaySizeEdit->text();

    const CompetitionInputCheck check = Competitions::checkInput(input);
    // Every refusal is shown in turn, and each one with a target moves focus, so focus ends on the
    // field of the last such refusal.
    for (const EditResult& refusal : check.refusals) {
        QWidget* focus = nullptr;
        switch (refusal.focus) {
        case EditFocus::LapsAdditional:
            focus = m_extraTimeLapsEdit;
            break;
        case EditFocus::LapsExclusive:
            focus = m_timeScoringOnlyLapsEdit;
            break;
        case EditFocus::RelaySize:
            focus = m_relaySizeEdit;
            break;
        default:
            break;
        }
        if (focus) {
            // The lap and relay refusals are the program's notices, the others plain error boxes.
            m_prompter.notice(refusal.message);
        } else {
            m_prompter.error(refusal.message);
            switch (refusal.focus) {
            case EditFocus::Name:
                focus = m_nameEdit;
                break;
            case EditFocus::CaptureMask:
                focus = m_captureMaskGroup;
                break;
            case EditFocus::StartTime:
                focus = m_startTimeEdit;
                break;
            case EditFocus::SplitCount:
                focus = m_splitCountEdit;
                break;
            case EditFocus::LegNames:
                focus = m_legEdits[0];
                break;
            default:
                break;
            }
        }
        if (focus)
            focus->setFocus();
    }
    // On any refusal m_attributes stays as it was and the dialog remains open for correction.
    if (!check.ok())
        return;
    m_attributes = check.attributes;
    accept();
}

// This filter is installed only on the four count fields. A key press whose text is printable and
// not digits is swallowed with a beep, and returning true keeps it away from the field. Keys such
// as Backspace or the arrows carry empty or non-printable text and pass through.
bool CompetitionDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const QString text = static_cast<QKeyEvent*>(event)->text();
        if (!text.isEmpty() && text.at(0).isPrint() && !isDigits(text)) {
            m_sound.warningBeep();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace velocan
