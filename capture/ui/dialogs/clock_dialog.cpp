/*
 * Asks for a clock time as hours:minutes:seconds, either for the internal stopwatch or to send to
 * the timing device; `deviceClock` picks only the title and the confirm button's text. Every edit
 * by the user is checked as it happens, and a bad character brings a warning beep and moves the
 * cursor to it. Confirming accepts the dialog only when the whole text reads as a time. The caller
 * then takes the value from enteredTime().
 */
#include "capture/ui/dialogs/clock_dialog.h"

#include "capture/timing_options.h"
#include "core/prompter.h"
#include "core/session.h"
#include "core/ui/common_look.h"
#include "core/ui/window_placement.h"
#include "platform/sound.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace velocan {

ClockDialog::ClockDialog(Session& session, bool deviceClock, QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_session(session)
{
    setObjectName(QStringLiteral("Form59"));
    centreOnScreen(this);
    setWindowTitle(
        deviceClock ? QStringLiteral(" Stoppuhr TimeSystem einstellen") : QStringLiteral("Velocan-Stoppuhr stellen"));

    m_timeEdit = new QLineEdit(this);
    m_timeEdit->setObjectName(QStringLiteral("MaskEdit1"));
    // Qt mask: each of the six places takes a required digit, and '_' shows the places still
    // unfilled.
    m_timeEdit->setInputMask(QStringLiteral("99:99:99;_"));
    m_timeEdit->setText(QStringLiteral("00:00:00"));
    m_cancelButton = new QPushButton(QStringLiteral("&Abbruch"), this);
    m_cancelButton->setObjectName(QStringLiteral("BitBtn1"));
    m_confirmButton = new QPushButton(deviceClock ? QStringLiteral("&Senden") : QStringLiteral("&Start"), this);
    m_confirmButton->setObjectName(QStringLiteral("BitBtn2"));
    m_confirmButton->setDefault(true);

    auto* einheiten = new QHBoxLayout;
    for (const QString& text : { QStringLiteral("Std"), QStringLiteral("Min"), QStringLiteral("Sec") })
        einheiten->addWidget(new QLabel(text, this));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_cancelButton);
    buttons->addWidget(m_confirmButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(einheiten);
    layout->addWidget(m_timeEdit);
    layout->addLayout(buttons);

    // textEdited fires only on user typing, not on the setText above, so the starting "00:00:00"
    // is never checked or beeped.
    connect(m_timeEdit, &QLineEdit::textEdited, this, [this] { checkTimeEntry(); });
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_confirmButton, &QPushButton::clicked, this, [this] { confirm(); });
    SetFormDesign(this);
    m_timeEdit->setFocus();
}

// Reads the edit's current text each call and is empty when it does not read as a time. After
// accept() it holds a value as long as the text is not changed.
std::optional<Laufzeit> ClockDialog::enteredTime() const { return clockentry::lesen(m_timeEdit->text()); }

void ClockDialog::checkTimeEntry()
{
    // The helper gives the position of the first bad character. The text is left as typed and only
    // the cursor moves, so the user can overwrite that character.
    if (const std::optional<int> stelle = clockentry::ungueltigeStelle(m_timeEdit->text(), true)) {
        m_session.sound().warningBeep();
        m_timeEdit->setCursorPosition(*stelle);
    }
}

void ClockDialog::confirm()
{
    // Uses the same reader the caller later uses, so the dialog never closes with
    // "&Start"/"&Senden" on a time that enteredTime() cannot give back.
    if (!enteredTime()) {
        m_session.sound().warningBeep();
        m_session.prompter().error(
            QStringLiteral("Bitte geben Sie eine gültige Uhrzeit (Stunden:Minuten:Sekunden) ein."));
        m_timeEdit->setFocus();
        return;
    }
    accept();
}

} // namespace velocan
