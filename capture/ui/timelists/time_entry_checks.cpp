/*
 * Two helpers for TimeTextEdit fields: one turns each invalidTime signal of a field into an error
 * message and puts the focus back on it, the other returns the field's validated time or, after
 * showing the field's error, an empty string.
 */
#include "capture/ui/timelists/time_entry_checks.h"

#include "core/controls/time_text_edit.h"
#include "core/prompter.h"

#include <QTimer>

namespace velocan {

void connectTimeFieldChecks(TimeTextEdit* edit, Prompter& prompter)
{
    QObject::connect(edit, &TimeTextEdit::invalidTime, edit, [edit, &prompter](const QString& message) {
        prompter.message(message, MsgType::Error);
        // After the focus change that brought the message has ended.
        QTimer::singleShot(0, edit, [edit] { edit->setFocus(); });
    });
}

QString takeTimeText(TimeTextEdit* edit, Prompter& prompter)
{
    if (const std::optional<QString> text = edit->validatedText())
        return *text;
    prompter.message(TimeTextEdit::errorText(edit->error()), MsgType::Error);
    edit->setFocus();
    return {};
}

} // namespace velocan
