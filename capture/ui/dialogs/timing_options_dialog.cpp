/*
 * Edits the timing options in the "Optionen" tool dialog: the poll interval, the last two parts of
 * the network address, the serial settings through a SerialPortDialog, and the lock checkboxes and
 * lock interval. The constructor fills every field from the current options. An event filter on
 * four line edits lets only digits through and checks each field when the focus leaves it. save
 * gathers the fields with fromFields and lets TimingOptions::speichern check and store them. On
 * refusal it beeps, shows the error and focuses the faulty field; on success m_options takes the
 * new values and the dialog is accepted, so options() returns them.
 */
#include "capture/ui/dialogs/timing_options_dialog.h"

#include "core/controls/bit_check_box.h"
#include "core/prompter.h"
#include "core/session.h"
#include "core/ui/common_look.h"
#include "core/ui/serial_port_dialog.h"
#include "core/ui/window_placement.h"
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
    QString withThousandsSeparator(int value)
    {
        // Digits are grouped from the right and the sign is added back afterwards, for example
        // 1234567: size 7, dot at 4 gives "1234.567", dot at 1 gives "1.234.567", then i is -2 and
        // stops. Inserting right to left keeps the smaller indices valid.
        QString digits = QString::number(qAbs(value));
        for (qsizetype i = digits.size() - 3; i > 0; i -= 3)
            digits.insert(i, u'.');
        return value < 0 ? u'-' + digits : digits;
    }

    // An address part: at most three characters, centred, 36 pixels wide.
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

// m_serialPort starts as a copy of current.seriell and changes only through editSerialPort;
// m_options keeps the fields this dialog does not edit for fromFields.
TimingOptionsDialog::TimingOptionsDialog(
    Session& session, const TimingOptions& current, bool serialPortFound, QWidget* parent)
    : QDialog(parent, Qt::Tool)
    , m_session(session)
    , m_options(current)
    , m_serialPort(current.seriell)
    , m_serialPortFound(serialPortFound)
{
    setObjectName(QStringLiteral("Form46"));
    centreOnScreen(this);
    setWindowTitle(QStringLiteral("Optionen"));
    const SharedState& state = session.state();
    // Replaces the member's default of 350; the spin box's lower bound follows the timing system.
    m_minimum = TimingOptions::minimalesIntervall(state.Zeitmesssystem);

    m_intervalGroup = new QGroupBox(QStringLiteral(" Abfrageintervall Zeitmessung "), this);
    m_intervalGroup->setObjectName(QStringLiteral("GroupBox1"));
    m_intervalGroup->setToolTip(QStringLiteral("Geben Sie an, in welchen Intervallen der Brindle nach Zieleinläufern "
                                               "abgefragt werden soll. (Angaben in Millisekunden)"));
    m_intervalEdit = new QLineEdit(m_intervalGroup);
    m_intervalEdit->setObjectName(QStringLiteral("Edit1"));
    m_intervalSpin = new QSpinBox(m_intervalGroup);
    m_intervalSpin->setObjectName(QStringLiteral("UpDown1"));
    m_intervalSpin->setRange(m_minimum, TimingOptions::kHoechstesIntervall);
    m_intervalSpin->setSingleStep(10);
    m_intervalSpin->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    // At 20 pixels the spin box shows little more than its arrows; the number is read and typed in
    // the line edit beside it.
    m_intervalSpin->setFixedWidth(20);
    auto* intervallLayout = new QHBoxLayout(m_intervalGroup);
    intervallLayout->addWidget(m_intervalEdit);
    intervallLayout->addWidget(m_intervalSpin);
    intervallLayout->addWidget(new QLabel(QStringLiteral("msec"), m_intervalGroup));

    m_connectionGroup = new QGroupBox(QStringLiteral(" Verbindungseinstellungen "), this);
    m_connectionGroup->setObjectName(QStringLiteral("GroupBox2"));
    auto* seriellGroup = new QGroupBox(QStringLiteral(" serielle Schnittstelle "), m_connectionGroup);
    seriellGroup->setObjectName(QStringLiteral("GroupBox4"));
    m_serialPortButton = new QPushButton(QStringLiteral("&Ändern"), seriellGroup);
    m_serialPortButton->setObjectName(QStringLiteral("Button1"));
    (new QHBoxLayout(seriellGroup))->addWidget(m_serialPortButton);
    auto* netzGroup = new QGroupBox(QStringLiteral(" Netzwerkschnittstelle "), m_connectionGroup);
    netzGroup->setObjectName(QStringLiteral("GroupBox5"));
    // The first two parts show the stored address and are kept as they are.
    m_addressPart1Edit = addressField(netzGroup, QStringLiteral("IPSEG1_E"), current.adresse.segmente[0]);
    m_addressPart2Edit = addressField(netzGroup, QStringLiteral("IPSEG2_E"), current.adresse.segmente[1]);
    m_addressPart3Edit = addressField(netzGroup, QStringLiteral("IPSEG3_E"), current.adresse.segmente[2]);
    m_addressPart4Edit = addressField(netzGroup, QStringLiteral("IPSEG4_E"), current.adresse.segmente[3]);
    m_addressPart1Edit->setEnabled(false);
    m_addressPart2Edit->setEnabled(false);
    auto* netzLayout = new QHBoxLayout(netzGroup);
    netzLayout->addWidget(m_addressPart1Edit);
    netzLayout->addWidget(new QLabel(QStringLiteral("."), netzGroup));
    netzLayout->addWidget(m_addressPart2Edit);
    netzLayout->addWidget(new QLabel(QStringLiteral("."), netzGroup));
    netzLayout->addWidget(m_addressPart3Edit);
    netzLayout->addWidget(new QLabel(QStringLiteral("."), netzGroup));
    netzLayout->addWidget(m_addressPart4Edit);
    auto* verbindungLayout = new QHBoxLayout(m_connectionGroup);
    verbindungLayout->addWidget(seriellGroup);
    verbindungLayout->addWidget(netzGroup);

    m_lockGroup = new QGroupBox(QStringLiteral(" Sperre nach Detektion "), this);
    m_lockGroup->setObjectName(QStringLiteral("GroupBox3"));
    m_lockGroup->setToolTip(QStringLiteral("Ein Läufer ist für die angegebene Zeitdauer für eine erneute "
                                           "Registrierung durch den Brindle gesperrt."));
    m_splitLockCheck = new TBitCheckBox(m_lockGroup);
    m_splitLockCheck->setObjectName(QStringLiteral("BitCheckBox1"));
    m_splitLockCheck->setCaption(QStringLiteral("Läufer nach Zwischenzeitnahme sperren"));
    m_splitLockCheck->setChecked(current.sperre);
    m_finishLockCheck = new TBitCheckBox(m_lockGroup);
    m_finishLockCheck->setObjectName(QStringLiteral("BitCheckBox2"));
    m_finishLockCheck->setCaption(QStringLiteral("Läufer nach Zieldurchlauf endgültig sperren"));
    m_finishLockCheck->setChecked(current.endsperre);
    m_lockIntervalEdit = new QLineEdit(m_lockGroup);
    m_lockIntervalEdit->setObjectName(QStringLiteral("Edit2"));
    m_lockIntervalSpin = new QSpinBox(m_lockGroup);
    m_lockIntervalSpin->setObjectName(QStringLiteral("UpDown2"));
    m_lockIntervalSpin->setRange(0, TimingOptions::kHoechsteSperre);
    m_lockIntervalSpin->setFixedWidth(20);
    auto* sperreLayout = new QGridLayout(m_lockGroup);
    sperreLayout->addWidget(m_splitLockCheck, 0, 0, 1, 3);
    sperreLayout->addWidget(m_finishLockCheck, 1, 0, 1, 3);
    sperreLayout->addWidget(m_lockIntervalEdit, 2, 0);
    sperreLayout->addWidget(m_lockIntervalSpin, 2, 1);
    sperreLayout->addWidget(new QLabel(QStringLiteral("sec"), m_lockGroup), 2, 2);

    m_cancelButton = new QPushButton(QStringLiteral("&Abbrechen"), this);
    m_cancelButton->setObjectName(QStringLiteral("BitBtn1"));
    m_saveButton = new QPushButton(QStringLiteral("&Speichern"), this);
    m_saveButton->setObjectName(QStringLiteral("BitBtn2"));
    m_saveButton->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_cancelButton);
    buttons->addWidget(m_saveButton);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_intervalGroup);
    layout->addWidget(m_connectionGroup);
    layout->addWidget(m_lockGroup);
    layout->addLayout(buttons);

    // The family QVX talks to a program on the same computer: no connection to set.
    if (state.Zeitmessfamilie == TimingFamily::QVX) {
        m_connectionGroup->setVisible(false);
        m_intervalGroup->setMinimumWidth(357);
    }
    // "&Ändern" works only for family Zordex with the port found; otherwise m_serialPort stays
    // current.seriell.
    m_serialPortButton->setEnabled(state.Zeitmessfamilie == TimingFamily::Zordex && m_serialPortFound);

    // The spin boxes are clamped into their ranges while the edits show the stored numbers
    // unclamped: stored interval 50 with minimum 350 leaves the spin at 350 and the edit at "50".
    // The valueChanged connections come after these lines, so the clamping does not overwrite the
    // edit text.
    m_intervalSpin->setValue(qBound(m_minimum, current.abfrageintervall, TimingOptions::kHoechstesIntervall));
    m_intervalEdit->setText(withThousandsSeparator(current.abfrageintervall));
    m_lockIntervalSpin->setValue(qBound(0, current.sperrintervall, TimingOptions::kHoechsteSperre));
    m_lockIntervalEdit->setText(withThousandsSeparator(current.sperrintervall));
    // Arrow clicks rewrite the edit in dotted form; typed text reaches the spin only through
    // leaveInterval when the focus leaves.
    connect(m_intervalSpin, &QSpinBox::valueChanged, this,
        [this](int v) { m_intervalEdit->setText(withThousandsSeparator(v)); });
    connect(m_lockIntervalSpin, &QSpinBox::valueChanged, this,
        [this](int v) { m_lockIntervalEdit->setText(withThousandsSeparator(v)); });

    // Only these four edits are filtered; address parts 1 and 2 are disabled.
    for (QLineEdit* e : { m_intervalEdit, m_lockIntervalEdit, m_addressPart3Edit, m_addressPart4Edit })
        e->installEventFilter(this);
    connect(m_serialPortButton, &QPushButton::clicked, this, [this] { editSerialPort(); });
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_saveButton, &QPushButton::clicked, this, [this] { save(); });
    SetFormDesign(this);
}

bool TimingOptionsDialog::eventFilter(QObject* watched, QEvent* event)
{
    // Returning true swallows the key: '.' or a letter beeps and is dropped. Tab and Return carry
    // text too, so they need the list to keep working. The dots written by withThousandsSeparator
    // cannot be typed, yet they stay in the text.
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
            // The interval checks only warn or update the spin and leave the focus where it went;
            // checkAddressPart puts the focus back on a refused field.
            if (watched == m_intervalEdit)
                leaveInterval();
            else if (watched == m_lockIntervalEdit)
                leaveLockInterval();
            else if (watched == m_addressPart3Edit)
                checkAddressPart(3);
            else if (watched == m_addressPart4Edit)
                checkAddressPart(4);
        }
    }
    // Events not swallowed above go on to the base class as usual.
    return QDialog::eventFilter(watched, event);
}

void TimingOptionsDialog::leaveInterval()
{
    // An empty hint means the value is accepted. The spin then takes it, and when it differs from
    // the spin's value, valueChanged rewrites the edit in dotted form, so "1500" becomes "1.500".
    // On a hint the spin keeps its old value and the edit keeps the typed text, which save checks
    // again.
    const int wert = TimingOptions::intervallAusText(m_intervalEdit->text());
    const QString hinweis = TimingOptions::intervallHinweis(wert, m_minimum);
    if (!hinweis.isEmpty())
        m_session.prompter().information(hinweis);
    else
        m_intervalSpin->setValue(wert);
}

void TimingOptionsDialog::leaveLockInterval()
{
    const std::optional<int> wert = TimingOptions::sperreAusText(m_lockIntervalEdit->text());
    // Accepted are 0 to kHoechsteSperre; text that is no number, or a value out of range, shows
    // the same notice and the spin keeps its value.
    if (!wert || *wert < 0 || *wert > TimingOptions::kHoechsteSperre)
        m_session.prompter().information(TimingOptions::sperreHinweis());
    else
        m_lockIntervalSpin->setValue(*wert);
}

bool TimingOptionsDialog::checkAddressPart(int segment)
{
    // Any segment other than 3 picks part 4, so callers pass only 3 or 4.
    QLineEdit* feld = segment == 3 ? m_addressPart3Edit : m_addressPart4Edit;
    // An empty error text means the part is accepted.
    const QString fehler = IpAdresse::segmentFehler(segment, feld->text());
    if (fehler.isEmpty())
        return true;
    m_session.prompter().notice(fehler);
    feld->setFocus();
    return false;
}

void TimingOptionsDialog::editSerialPort()
{
    // The serial dialog starts from m_serialPort, and only an accepted result replaces it; nothing
    // is stored until save.
    SerialPortDialog dialog(m_session, m_serialPort, this);
    if (dialog.exec() == QDialog::Accepted)
        m_serialPort = dialog.settings();
}

TimingOptions TimingOptionsDialog::fromFields() const
{
    // Starting from m_options keeps the fields this dialog does not edit.
    TimingOptions o = m_options;
    o.abfrageintervall = TimingOptions::intervallAusText(m_intervalEdit->text());
    // Lock text that is no number becomes -1, which save's range check below catches to focus the
    // lock edit.
    o.sperrintervall = TimingOptions::sperreAusText(m_lockIntervalEdit->text()).value_or(-1);
    o.sperre = m_splitLockCheck->isChecked();
    o.endsperre = m_finishLockCheck->isChecked();
    // Parts 1 and 2 are disabled and taken as they are; the editable parts 3 and 4 are trimmed.
    o.adresse.segmente[0] = m_addressPart1Edit->text();
    o.adresse.segmente[1] = m_addressPart2Edit->text();
    o.adresse.segmente[2] = m_addressPart3Edit->text().trimmed();
    o.adresse.segmente[3] = m_addressPart4Edit->text().trimmed();
    o.seriell = m_serialPort;
    return o;
}

void TimingOptionsDialog::save()
{
    const TimingOptions o = fromFields();
    const SharedState& state = m_session.state();
    // Serial settings are stored only for family Zordex, a timing system that is not a network
    // one, and a port that was found.
    const bool seriellSpeichern = state.Zeitmessfamilie == TimingFamily::Zordex
        && !isNetworkTimingSystem(state.Zeitmesssystem) && m_serialPortFound;
    // An empty text means the options were stored; any other text is the refusal to show.
    const QString refusal = o.speichern(m_session.settings(), seriellSpeichern);
    if (!refusal.isEmpty()) {
        m_session.sound().warningBeep();
        m_session.prompter().error(refusal);
        // The focus goes to the interval edit when its parsed value is 0 or less, else to the lock
        // edit when its value is outside 0 to kHoechsteSperre; for other refusals, such as an
        // address, the focus stays. Lock text "abc" gives -1 and focuses the lock edit.
        if (o.abfrageintervall <= 0)
            m_intervalEdit->setFocus();
        else if (o.sperrintervall < 0 || o.sperrintervall > TimingOptions::kHoechsteSperre)
            m_lockIntervalEdit->setFocus();
        return;
    }
    // m_options changes only here, so after a refusal or cancel options() still returns the values
    // passed in.
    m_options = o;
    accept();
}

} // namespace velocan
