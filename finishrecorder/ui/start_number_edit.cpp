#include "finishrecorder/ui/start_number_edit.h"

#include "core/controls/digit_keys.h"
#include "finishrecorder/finish_order_file.h"
#include "platform/sound.h"

#include <QKeyEvent>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

namespace velocan {

StartNumberEdit::StartNumberEdit(platform::Sound& sound, QWidget* parent)
    : QLineEdit(parent)
    , m_sound(sound)
{
    const auto maxDigits = static_cast<int>(finishorderfile::kMaxStartNumberDigits);
    setMaxLength(maxDigits);
    // The validator also guards pasting and dropping, which bypass the key filter below.
    setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,%1}").arg(maxDigits)), this));
    connect(this, &QLineEdit::inputRejected, this, [this] { m_sound.warningBeep(); });
}

void StartNumberEdit::keyPressEvent(QKeyEvent* event)
{
    const QString text = event->text();
    const bool isBackspace = event->key() == Qt::Key_Backspace;
    const bool isDigit = text.size() == 1 && text.at(0) >= u'0' && text.at(0) <= u'9';
    // Keys that type a character: only digits pass; shortcuts and navigation keep working.
    if (refusedByDigitField(*event)) {
        m_sound.warningBeep();
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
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
