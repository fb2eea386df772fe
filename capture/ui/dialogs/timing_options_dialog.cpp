#include "capture/ui/dialogs/timing_options_dialog.h"

#include "core/controls/bit_check_box.h"
#include "core/prompter.h"
#include "core/session.h"
#include "core/ui/common_look.h"
#include "core/ui/serial_port_dialog.h"
#include "platform/sound.h"

#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace velocan {

namespace {

    // "1500" as the up-down writes it: "1.500".
    QString mitTausenderpunkt(int value)
    {
        QString digits = QString::number(qAbs(value));
        for (qsizetype i = digits.size() - 3; i > 0; i -= 3)
            digits.insert(i, u'.');
        return value < 0 ? u'-' + digits : digits;
    }

    QLineEdit* addressField(QWidget* parent, const QString& name, const QString& text)
    {
        auto* e = new QLineEdit(text, parent);
        e->setObjectName(name);
        e->setMaxLength(3);
        e->setAlignment(Qt::AlignCenter);
        e->setFixedWidth(36);
        return e;
    }

} // namespace

TimingOptionsDialog::TimingOptionsDialog(
    Session& session, const TimingOptions& current, bool seriellerPortGefunden, QWidget* parent)
    : QDialog(parent, Qt::Tool)
    , m_session(session)
    , m_options(current)
    , m_seriell(current.seriell)
    , m_portGefunden(seriellerPortGefunden)
{
    setObjectName(QStringLiteral("Form46"));
    setWindowTitle(QStringLiteral("Optionen"));
    const SharedState& state = session.state();
    m_minimum = TimingOptions::minimalesIntervall(state.Zeitmesssystem);

    GroupBoxIntervall = new QGroupBox(QStringLiteral(" Abfrageintervall Zeitmessung "), this);
    GroupBoxIntervall->setObjectName(QStringLiteral("GroupBox1"));
    GroupBoxIntervall->setToolTip(QStringLiteral("Geben Sie an, in welchen Intervallen der Brindle nach Zieleinläufern "
                                                 "abgefragt werden soll. (Angaben in Millisekunden)"));
    Edit1 = new QLineEdit(GroupBoxIntervall);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    UpDown1 = new QSpinBox(GroupBoxIntervall);
    UpDown1->setObjectName(QStringLiteral("UpDown1"));
    UpDown1->setRange(m_minimum, TimingOptions::kHoechstesIntervall);
    UpDown1->setSingleStep(10);
    UpDown1->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    UpDown1->setFixedWidth(20);
    auto* intervallLayout = new QHBoxLayout(GroupBoxIntervall);
    intervallLayout->addWidget(Edit1);
    intervallLayout->addWidget(UpDown1);
    intervallLayout->addWidget(new QLabel(QStringLiteral("msec"), GroupBoxIntervall));

    GroupBoxVerbindung = new QGroupBox(QStringLiteral(" Verbindungseinstellungen "), this);
    GroupBoxVerbindung->setObjectName(QStringLiteral("GroupBox2"));
    auto* seriellGroup = new QGroupBox(QStringLiteral(" serielle Schnittstelle "), GroupBoxVerbindung);
    seriellGroup->setObjectName(QStringLiteral("GroupBox4"));
    Button1 = new QPushButton(QStringLiteral("&Ändern"), seriellGroup);
    Button1->setObjectName(QStringLiteral("Button1"));
    (new QHBoxLayout(seriellGroup))->addWidget(Button1);
    auto* netzGroup = new QGroupBox(QStringLiteral(" Netzwerkschnittstelle "), GroupBoxVerbindung);
    netzGroup->setObjectName(QStringLiteral("GroupBox5"));
    // The first two parts show the stored address and are kept as they are.
    IPSEG1_E = addressField(netzGroup, QStringLiteral("IPSEG1_E"), current.adresse.segmente[0]);
    IPSEG2_E = addressField(netzGroup, QStringLiteral("IPSEG2_E"), current.adresse.segmente[1]);
    IPSEG3_E = addressField(netzGroup, QStringLiteral("IPSEG3_E"), current.adresse.segmente[2]);
    IPSEG4_E = addressField(netzGroup, QStringLiteral("IPSEG4_E"), current.adresse.segmente[3]);
    IPSEG1_E->setEnabled(false);
    IPSEG2_E->setEnabled(false);
    auto* netzLayout = new QHBoxLayout(netzGroup);
    netzLayout->addWidget(IPSEG1_E);
    netzLayout->addWidget(new QLabel(QStringLiteral("."), netzGroup));
    netzLayout->addWidget(IPSEG2_E);
    netzLayout->addWidget(new QLabel(QStringLiteral("."), netzGroup));
    netzLayout->addWidget(IPSEG3_E);
    netzLayout->addWidget(new QLabel(QStringLiteral("."), netzGroup));
    netzLayout->addWidget(IPSEG4_E);
    auto* verbindungLayout = new QHBoxLayout(GroupBoxVerbindung);
    verbindungLayout->addWidget(seriellGroup);
    verbindungLayout->addWidget(netzGroup);

    GroupBoxSperre = new QGroupBox(QStringLiteral(" Sperre nach Detektion "), this);
    GroupBoxSperre->setObjectName(QStringLiteral("GroupBox3"));
    GroupBoxSperre->setToolTip(QStringLiteral("Ein Läufer ist für die angegebene Zeitdauer für eine erneute "
                                              "Registrierung durch den Brindle gesperrt."));
    BitCheckBox1 = new TBitCheckBox(GroupBoxSperre);
    BitCheckBox1->setObjectName(QStringLiteral("BitCheckBox1"));
    BitCheckBox1->setCaption(QStringLiteral("Läufer nach Zwischenzeitnahme sperren"));
    BitCheckBox1->setChecked(current.sperre);
    BitCheckBox2 = new TBitCheckBox(GroupBoxSperre);
    BitCheckBox2->setObjectName(QStringLiteral("BitCheckBox2"));
    BitCheckBox2->setCaption(QStringLiteral("Läufer nach Zieldurchlauf endgültig sperren"));
    BitCheckBox2->setChecked(current.endsperre);
    Edit2 = new QLineEdit(GroupBoxSperre);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    UpDown2 = new QSpinBox(GroupBoxSperre);
    UpDown2->setObjectName(QStringLiteral("UpDown2"));
    UpDown2->setRange(0, TimingOptions::kHoechsteSperre);
    UpDown2->setFixedWidth(20);
    auto* sperreLayout = new QGridLayout(GroupBoxSperre);
    sperreLayout->addWidget(BitCheckBox1, 0, 0, 1, 3);
    sperreLayout->addWidget(BitCheckBox2, 1, 0, 1, 3);
    sperreLayout->addWidget(Edit2, 2, 0);
    sperreLayout->addWidget(UpDown2, 2, 1);
    sperreLayout->addWidget(new QLabel(QStringLiteral("sec"), GroupBoxSperre), 2, 2);

    BitBtn1 = new QPushButton(QStringLiteral("&Abbrechen"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn2 = new QPushButton(QStringLiteral("&Speichern"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(GroupBoxIntervall);
    layout->addWidget(GroupBoxVerbindung);
    layout->addWidget(GroupBoxSperre);
    layout->addLayout(buttons);

    // The family "QVX" talks to a program on the same computer: no connection to set.
    if (state.Zeitmessfamilie == u"QVX") {
        GroupBoxVerbindung->setVisible(false);
        GroupBoxIntervall->setMinimumWidth(357);
    }
    Button1->setEnabled(state.Zeitmessfamilie == u"Zordex" && m_portGefunden);

    UpDown1->setValue(qBound(m_minimum, current.abfrageintervall, TimingOptions::kHoechstesIntervall));
    Edit1->setText(mitTausenderpunkt(current.abfrageintervall));
    UpDown2->setValue(qBound(0, current.sperrintervall, TimingOptions::kHoechsteSperre));
    Edit2->setText(mitTausenderpunkt(current.sperrintervall));
    connect(UpDown1, &QSpinBox::valueChanged, this, [this](int v) { Edit1->setText(mitTausenderpunkt(v)); });
    connect(UpDown2, &QSpinBox::valueChanged, this, [this](int v) { Edit2->setText(mitTausenderpunkt(v)); });

    for (QLineEdit* e : { Edit1, Edit2, IPSEG3_E, IPSEG4_E })
        e->installEventFilter(this);
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::reject);
    connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
    SetFormDesign(this);
}

bool TimingOptionsDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const QString text = key->text();
        // Digits and backspace only; keys without text (arrows) and the dialog's keys keep their role.
        static const QList<int> durchgelassen
            = { Qt::Key_Backspace, Qt::Key_Tab, Qt::Key_Backtab, Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape };
        const bool ziffer = text.size() == 1 && text.at(0).isDigit();
        if (!text.isEmpty() && !ziffer && !durchgelassen.contains(key->key())) {
            m_session.sound().warningBeep();
            return true;
        }
    } else if (event->type() == QEvent::FocusOut) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // Another window taking the focus (a notice of this dialog) is not leaving the field.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            if (watched == Edit1)
                Edit1Exit();
            else if (watched == Edit2)
                Edit2Exit();
            else if (watched == IPSEG3_E)
                CheckIPSeg(3);
            else if (watched == IPSEG4_E)
                CheckIPSeg(4);
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TimingOptionsDialog::Edit1Exit()
{
    const int wert = TimingOptions::intervallAusText(Edit1->text());
    const QString hinweis = TimingOptions::intervallHinweis(wert, m_minimum);
    if (!hinweis.isEmpty())
        m_session.prompter().information(hinweis);
    else
        UpDown1->setValue(wert);
}

void TimingOptionsDialog::Edit2Exit()
{
    const std::optional<int> wert = TimingOptions::sperreAusText(Edit2->text());
    if (!wert || *wert < 0 || *wert > TimingOptions::kHoechsteSperre)
        m_session.prompter().information(TimingOptions::sperreHinweis());
    else
        UpDown2->setValue(*wert);
}

bool TimingOptionsDialog::CheckIPSeg(int segment)
{
    QLineEdit* feld = segment == 3 ? IPSEG3_E : IPSEG4_E;
    const QString fehler = IpAdresse::segmentFehler(segment, feld->text());
    if (fehler.isEmpty())
        return true;
    m_session.prompter().notice(fehler);
    feld->setFocus();
    return false;
}

void TimingOptionsDialog::Button1Click()
{
    SerialPortDialog dialog(m_session, m_seriell, this);
    if (dialog.exec() == QDialog::Accepted)
        m_seriell = dialog.settings();
}

TimingOptions TimingOptionsDialog::fromFields() const
{
    TimingOptions o = m_options;
    o.abfrageintervall = TimingOptions::intervallAusText(Edit1->text());
    o.sperrintervall = TimingOptions::sperreAusText(Edit2->text()).value_or(-1);
    o.sperre = BitCheckBox1->isChecked();
    o.endsperre = BitCheckBox2->isChecked();
    o.adresse.segmente[0] = IPSEG1_E->text();
    o.adresse.segmente[1] = IPSEG2_E->text();
    o.adresse.segmente[2] = IPSEG3_E->text().trimmed();
    o.adresse.segmente[3] = IPSEG4_E->text().trimmed();
    o.seriell = m_seriell;
    return o;
}

void TimingOptionsDialog::BitBtn2Click()
{
    const TimingOptions o = fromFields();
    const SharedState& state = m_session.state();
    const bool seriellSpeichern = state.Zeitmessfamilie == u"Zordex" && state.Zeitmesssystem < 2 && m_portGefunden;
    const QString refusal = o.speichern(m_session.settings(), seriellSpeichern);
    if (!refusal.isEmpty()) {
        m_session.sound().warningBeep();
        m_session.prompter().error(refusal);
        if (o.abfrageintervall <= 0)
            Edit1->setFocus();
        else if (o.sperrintervall < 0 || o.sperrintervall > TimingOptions::kHoechsteSperre)
            Edit2->setFocus();
        return;
    }
    m_options = o;
    accept();
}

} // namespace velocan
