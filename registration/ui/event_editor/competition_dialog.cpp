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
    int intOrZero(const QString& text)
    {
        bool ok = false;
        const int value = text.toInt(&ok);
        return ok ? value : 0;
    }
} // namespace

CompetitionDialog::CompetitionDialog(
    int tag, const CompetitionAttributes& attributes, Prompter& prompter, platform::Sound& sound, QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_attributes(attributes)
    , m_prompter(prompter)
    , m_sound(sound)
    , m_tag(tag)
{
    setObjectName(QStringLiteral("Form28"));
    auto* layout = new QGridLayout(this);

    auto* competition = new QGroupBox(QStringLiteral(" Wettbewerb "), this);
    auto* competitionLayout = new QGridLayout(competition);
    Edit1 = editorlook::lineEdit(competition, QStringLiteral("Edit1"));
    Edit1->setMaxLength(30);
    MaskEdit1 = editorlook::lineEdit(competition, QStringLiteral("MaskEdit1"));
    MaskEdit1->setInputMask(QStringLiteral("99:99;_"));
    competitionLayout->addWidget(Edit1, 0, 0);
    competitionLayout->addWidget(new QLabel(QStringLiteral("Startzeit"), competition), 0, 1);
    competitionLayout->addWidget(MaskEdit1, 0, 2);
    layout->addWidget(competition, 0, 0, 1, 2);

    RadioGroup1 = new QGroupBox(QStringLiteral(" Maske für Leistungserfassung "), this);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    auto* maskLayout = new QGridLayout(RadioGroup1);
    const QStringList items = { QStringLiteral("&Walking"), QStringLiteral("&Langstrecken"),
        QStringLiteral("&Ultralangstrecken"), QStringLiteral("&Stundenläufe"), QStringLiteral("&24 h - Läufe") };
    const QStringList hints = { QStringLiteral("( ohne Wertung)"), QStringLiteral("( x:xx:xx,xx  h)"),
        QStringLiteral("( xx:xx:xx,xx  h)"), QStringLiteral("( xx.xxx  m)"), QStringLiteral("( xxx,xxx  km)") };
    auto* maskGroup = new QButtonGroup(RadioGroup1);
    for (int i = 0; i < 5; ++i) {
        RadioItems[i] = new QRadioButton(items[i], RadioGroup1);
        RadioItems[i]->setObjectName(QStringLiteral("RadioGroup1Item%1").arg(i));
        maskGroup->addButton(RadioItems[i], i);
        maskLayout->addWidget(RadioItems[i], i, 0);
        maskLayout->addWidget(new QLabel(hints[i], RadioGroup1), i, 1);
    }
    layout->addWidget(RadioGroup1, 1, 0, 2, 1);

    GroupBoxDistanz = new QGroupBox(QStringLiteral(" Zusatzoptionen Distanzläufe "), this);
    auto* distanceLayout = new QGridLayout(GroupBoxDistanz);
    BitCheckBox1
        = editorlook::checkBox(GroupBoxDistanz, QStringLiteral("BitCheckBox1"), QStringLiteral("&Zwischenzeitnahme"));
    BitCheckBox1->setToolTip(QStringLiteral("Ermöglicht die Erfassung von max. 9 Zwischenzeiten"));
    LabelAnzahl = new QLabel(QStringLiteral("Anzahl"), GroupBoxDistanz);
    Edit2 = editorlook::lineEdit(GroupBoxDistanz, QStringLiteral("Edit2"));
    GroupBoxEinzelstrecken = new QGroupBox(QStringLiteral(" Einzelstrecken "), GroupBoxDistanz);
    GroupBoxEinzelstrecken->setToolTip(
        QStringLiteral("Es können für maximal 3 Zwischenzeiten sowie die Endzeit Bezeichnungen eingetragen werden"));
    auto* legsLayout = new QHBoxLayout(GroupBoxEinzelstrecken);
    for (int i = 0; i < 5; ++i) {
        LegEdits[i] = editorlook::lineEdit(GroupBoxEinzelstrecken, QStringLiteral("Edit%1").arg(i + 3));
        legsLayout->addWidget(LegEdits[i]);
    }
    BitCheckBox2 = editorlook::checkBox(
        GroupBoxDistanz, QStringLiteral("BitCheckBox2"), QStringLiteral("Nettozeitnahme / Auswertung Brutto/Netto"));
    BitCheckBox2->setToolTip(QStringLiteral("Platzierungsberechnung erfolgt gemäß dem Reglement nach Bruttozeiten, "
                                            "Nettozeit wird zusätzlich im Protokoll ausgewiesen"));
    BitCheckBox3 = editorlook::checkBox(
        GroupBoxDistanz, QStringLiteral("BitCheckBox3"), QStringLiteral("Nettozeitnahme / Auswertung nur Netto"));
    BitCheckBox3->setToolTip(QStringLiteral("Platzierungsberechnung erfolgt ausschließlich nach Nettozeit. Geeignet "
                                            "z.B. für Einzelstarts mit individueller Startzeit eines jeden Läufers."));
    distanceLayout->addWidget(BitCheckBox1, 0, 0);
    distanceLayout->addWidget(LabelAnzahl, 0, 1);
    distanceLayout->addWidget(Edit2, 0, 2);
    distanceLayout->addWidget(GroupBoxEinzelstrecken, 1, 0, 1, 3);
    distanceLayout->addWidget(BitCheckBox2, 2, 0, 1, 3);
    distanceLayout->addWidget(BitCheckBox3, 3, 0, 1, 3);
    layout->addWidget(GroupBoxDistanz, 1, 1);

    GroupBoxRunden = new QGroupBox(QStringLiteral(" Zusatzoptionen Rundenläufe "), this);
    auto* lapsLayout = new QGridLayout(GroupBoxRunden);
    BitCheckBox4 = editorlook::checkBox(
        GroupBoxRunden, QStringLiteral("BitCheckBox4"), QStringLiteral("zusätzliche Zeitwertung nach"));
    Edit8 = editorlook::lineEdit(GroupBoxRunden, QStringLiteral("Edit8"));
    BitCheckBox5 = editorlook::checkBox(
        GroupBoxRunden, QStringLiteral("BitCheckBox5"), QStringLiteral("ausschließl. Zeitwertung nach"));
    Edit9 = editorlook::lineEdit(GroupBoxRunden, QStringLiteral("Edit9"));
    m_roundLabels
        = { new QLabel(QStringLiteral("Rund."), GroupBoxRunden), new QLabel(QStringLiteral("Rund."), GroupBoxRunden) };
    lapsLayout->addWidget(BitCheckBox4, 0, 0);
    lapsLayout->addWidget(Edit8, 0, 1);
    lapsLayout->addWidget(m_roundLabels[0], 0, 2);
    lapsLayout->addWidget(BitCheckBox5, 1, 0);
    lapsLayout->addWidget(Edit9, 1, 1);
    lapsLayout->addWidget(m_roundLabels[1], 1, 2);
    layout->addWidget(GroupBoxRunden, 2, 1);

    auto* relay = new QGroupBox(QStringLiteral(" Staffellauf "), this);
    auto* relayLayout = new QGridLayout(relay);
    BitCheckBox6 = editorlook::checkBox(relay, QStringLiteral("BitCheckBox6"), QStringLiteral("Lauf ist Staffellauf"));
    Edit10 = editorlook::lineEdit(relay, QStringLiteral("Edit10"));
    relayLayout->addWidget(BitCheckBox6, 0, 0);
    relayLayout->addWidget(new QLabel(QStringLiteral("(nur eine Startnummer für alle Läufer)"), relay), 1, 0);
    relayLayout->addWidget(new QLabel(QStringLiteral("Anzahl der Läufer im Team"), relay), 2, 0);
    relayLayout->addWidget(Edit10, 2, 1);
    layout->addWidget(relay, 3, 0, 1, 2);

    for (QLineEdit* edit : { Edit2, Edit8, Edit9, Edit10 }) {
        edit->setMaxLength(2);
        edit->installEventFilter(this);
    }

    BitBtn1 = new QPushButton(QStringLiteral("&Abbruch"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn2 = new QPushButton(QStringLiteral("&OK"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setAutoDefault(false);
    BitBtn1->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    layout->addLayout(buttons, 4, 0, 1, 2);

    connect(maskGroup, &QButtonGroup::idClicked, this, [this] { RadioGroup1Click(); });
    connectClickAndKeyUp(BitCheckBox1, this, [this] { BitCheckBox1Click(); });
    connectClickAndKeyUp(BitCheckBox2, this, [this] {
        if (BitCheckBox2->isChecked())
            BitCheckBox3->setChecked(false);
    });
    connectClickAndKeyUp(BitCheckBox3, this, [this] {
        if (BitCheckBox3->isChecked())
            BitCheckBox2->setChecked(false);
    });
    connectClickAndKeyUp(BitCheckBox4, this, [this] { lapBoxClicked(BitCheckBox4, BitCheckBox5); });
    connectClickAndKeyUp(BitCheckBox5, this, [this] { lapBoxClicked(BitCheckBox5, BitCheckBox4); });
    connectClickAndKeyUp(BitCheckBox6, this, [this] {
        const bool on = BitCheckBox6->isChecked();
        Edit10->setEnabled(on);
        editorlook::setNextNumberGrey(Edit10, !on);
        if (!on)
            Edit10->setText(QStringLiteral("0"));
    });
    connect(Edit2, &QLineEdit::editingFinished, this, [this] { Edit2Exit(); });
    connect(Edit10, &QLineEdit::editingFinished, this, [this] { Edit10Exit(); });
    connect(Edit1, &QLineEdit::textEdited, this, [this] {
        if (Edit1->text().size() >= 30)
            m_prompter.notice(QStringLiteral("Die Wettbewerbsbezeichnung darf maximal 30 Zeichen lang sein."));
    });
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::reject);
    connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });

    SetFormDesign(this);
    FormShow();
}

void CompetitionDialog::FormShow()
{
    Edit2->setText(QStringLiteral("0"));
    Edit10->setText(QStringLiteral("0"));
    if (m_tag == Aendern) {
        setWindowTitle(QStringLiteral("Wettbewerb ändern"));
        Edit1->setText(m_attributes.BearbeiteterWettbewerb);
        Edit2->setText(QString::number(m_attributes.Zwischenzeitenzahl));
        if (m_attributes.Erfassungsmaske >= 0 && m_attributes.Erfassungsmaske <= 4)
            RadioItems[m_attributes.Erfassungsmaske]->setChecked(true);
        BitCheckBox1->setChecked(m_attributes.Zwischenzeitnahme);
        BitCheckBox2->setChecked(m_attributes.Nettomodus == 1);
        BitCheckBox3->setChecked(m_attributes.Nettomodus == 2);
        Edit10->setText(QString::number(m_attributes.Staffelgroesse));
        const QStringList legs = m_attributes.Einzelstrecken.split(QLatin1Char(';'));
        for (int i = 0; i < 5 && i < legs.size(); ++i)
            LegEdits[i]->setText(legs[i]);
    } else {
        setWindowTitle(QStringLiteral("Wettbewerb anlegen"));
    }
    const bool relay = m_attributes.Staffelgroesse > 0;
    BitCheckBox6->setChecked(relay);
    Edit10->setEnabled(relay);
    editorlook::setNextNumberGrey(Edit10, !relay);
    const bool splits = BitCheckBox1->isChecked();
    Edit2->setEnabled(splits);
    LabelAnzahl->setEnabled(splits);
    editorlook::setGrey(Edit2, !splits);
    MaskEdit1->setText(m_attributes.Startzeit);
    setLegFields();
    RadioGroup1Click();
}

int CompetitionDialog::captureMask() const
{
    for (int i = 0; i < 5; ++i) {
        if (RadioItems[i]->isChecked())
            return i;
    }
    return -1;
}

void CompetitionDialog::setLapField(QLineEdit* field, bool enabled)
{
    field->setEnabled(enabled);
    editorlook::setGrey(field, !enabled);
}

void CompetitionDialog::RadioGroup1Click()
{
    const int mask = captureMask();
    const bool distance = mask >= 0 && mask <= 2;
    GroupBoxDistanz->setEnabled(distance);
    BitCheckBox1->setEnabled(distance);
    BitCheckBox2->setEnabled(distance);
    BitCheckBox3->setEnabled(distance);
    GroupBoxRunden->setEnabled(!distance);
    if (distance) {
        BitCheckBox4->setChecked(false);
        BitCheckBox5->setChecked(false);
    }
    BitCheckBox4->setEnabled(!distance);
    BitCheckBox5->setEnabled(!distance);
    for (QLabel* label : m_roundLabels)
        label->setEnabled(!distance);
    Edit8->setText(QStringLiteral("0"));
    Edit9->setText(QStringLiteral("0"));
    setLapField(Edit8, false);
    setLapField(Edit9, false);
    if (m_attributes.Rundenmodus == 1) {
        BitCheckBox4->setChecked(true);
        BitCheckBox5->setChecked(false);
        Edit8->setText(QString::number(m_attributes.Rundenzahl));
        setLapField(Edit8, !distance);
    } else if (m_attributes.Rundenmodus == 2) {
        BitCheckBox5->setChecked(true);
        BitCheckBox4->setChecked(false);
        Edit9->setText(QString::number(m_attributes.Rundenzahl));
        setLapField(Edit9, !distance);
    }
}

void CompetitionDialog::lapBoxClicked(TBitCheckBox* box, TBitCheckBox* other)
{
    QLineEdit* field = box == BitCheckBox4 ? Edit8 : Edit9;
    QLineEdit* otherField = box == BitCheckBox4 ? Edit9 : Edit8;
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

void CompetitionDialog::setLegFields()
{
    const int count = intOrZero(Edit2->text());
    const bool legs = BitCheckBox1->isChecked() && count >= 1 && count <= 4;
    GroupBoxEinzelstrecken->setEnabled(legs);
    for (int i = 0; i < 5; ++i) {
        const bool enabled = legs && i <= count;
        if (!enabled)
            LegEdits[i]->clear();
        LegEdits[i]->setEnabled(enabled);
        editorlook::setGrey(LegEdits[i], !enabled);
    }
}

void CompetitionDialog::BitCheckBox1Click()
{
    const bool on = BitCheckBox1->isChecked();
    if (!on)
        Edit2->setText(QStringLiteral("0"));
    Edit2->setEnabled(on);
    LabelAnzahl->setEnabled(on);
    editorlook::setGrey(Edit2, !on);
    if (on)
        Edit2->setFocus();
    setLegFields();
}

void CompetitionDialog::Edit2Exit()
{
    if (intOrZero(Edit2->text()) > 10) {
        m_sound.warningBeep();
        m_prompter.error(QStringLiteral("Sie können maximal 10 Zwischenzeiten speichern."));
        Edit2->setFocus();
    }
    setLegFields();
}

void CompetitionDialog::Edit10Exit()
{
    if (intOrZero(Edit10->text()) > 10) {
        m_prompter.notice(
            QStringLiteral("Es können maximal 10 Teilnehmer namentlich zu einer Staffel hinzugefügt werden."));
        Edit10->setFocus();
    }
}

void CompetitionDialog::BitBtn2Click()
{
    CompetitionInput input;
    input.name = Edit1->text();
    input.startTime = MaskEdit1->text();
    input.captureMask = captureMask();
    input.splitTiming = BitCheckBox1->isChecked();
    input.splitCount = Edit2->text();
    for (QLineEdit* leg : LegEdits)
        input.legNames.append(leg->text());
    input.netGrossAndNet = BitCheckBox2->isChecked();
    input.netOnly = BitCheckBox3->isChecked();
    input.lapsAdditional = BitCheckBox4->isChecked();
    input.lapsAdditionalCount = Edit8->text();
    input.lapsExclusive = BitCheckBox5->isChecked();
    input.lapsExclusiveCount = Edit9->text();
    input.relay = BitCheckBox6->isChecked();
    input.relaySize = Edit10->text();

    const CompetitionInputCheck check = Competitions::checkInput(input);
    for (const EditResult& refusal : check.refusals) {
        QWidget* focus = nullptr;
        switch (refusal.focus) {
        case EditFocus::LapsAdditional:
            focus = Edit8;
            break;
        case EditFocus::LapsExclusive:
            focus = Edit9;
            break;
        case EditFocus::RelaySize:
            focus = Edit10;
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
                focus = Edit1;
                break;
            case EditFocus::CaptureMask:
                focus = RadioGroup1;
                break;
            case EditFocus::StartTime:
                focus = MaskEdit1;
                break;
            case EditFocus::SplitCount:
                focus = Edit2;
                break;
            case EditFocus::LegNames:
                focus = LegEdits[0];
                break;
            default:
                break;
            }
        }
        if (focus)
            focus->setFocus();
    }
    if (!check.ok())
        return;
    m_attributes = check.attributes;
    accept();
}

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
