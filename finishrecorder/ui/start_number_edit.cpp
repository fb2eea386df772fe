/*
 * Adds typing signals to the DigitField: digitTyped after a digit or backspace, and enteredEmpty
 * when the focus arrives on an empty box.
 */
#include "finishrecorder/ui/start_number_edit.h"

#include "finishrecorder/finish_order_file.h"

#include <QKeyEvent>

namespace velocan {

StartNumberEdit::StartNumberEdit(platform::Sound& sound, QWidget* parent)
    : DigitField(parent)
{
    setSound(&sound);
    setMaxLength(static_cast<int>(finishorderfile::kMaxStartNumberDigits));
}

void StartNumberEdit::keyPressEvent(QKeyEvent* event)
{
    const QString text = event->text();
    const bool isBackspace = event->key() == Qt::Key_Backspace;
    // The key is classed before DigitField handles it, and the signal comes only after the base
    // has taken the key.
    const bool isDigit = text.size() == 1 && text.at(0) >= u'0' && text.at(0) <= u'9';
    DigitField::keyPressEvent(event);
    if (isDigit || isBackspace)
        emit digitTyped();
}

void StartNumberEdit::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    if (text().isEmpty())
        emit enteredEmpty();
}

} // namespace velocan
