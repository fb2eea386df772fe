#pragma once

#include "core/prompter.h"
#include "core/ui/message_box.h"

#include <QList>
#include <QMessageBox>
#include <QPointer>

namespace velocan {

namespace platform {
    class Sound;
}

// The prompter of the running program: notices and questions in the program's own message window
// (`MessageWindow`, one shared window, with the program's sound), standard messages in the standard box.
class DialogPrompter : public Prompter {
public:
    explicit DialogPrompter(platform::Sound& sound);
    ~DialogPrompter() override;

    using Prompter::captionedMessage;
    using Prompter::message;

    void notice(const QString& text) override { HinweisAnzeigen(text); }
    bool question(const QString& text, SafeAnswer safe) override { return FrageAnzeigen(text, safe); }
    MsgResult message(const QString& text, MsgType type, MsgButtons buttons, MsgResult safe) override;
    MsgResult captionedMessage(
        const QString& text, MsgType type, const QString& caption, MsgButtons buttons, MsgResult safe) override;
    bool confirmDeliberately(const QString& text, SafeAnswer safe) override;
    void noticeAside(const QString& text) override;

    // A notice with "OK" in the window "Hinweis"; true when it was confirmed.
    bool HinweisAnzeigen(const QString& text);
    // A question with "Ja" and "Nein" in the window "Achtung"; true for "Ja". Escape, closing the
    // window and Enter give `safe`.
    bool FrageAnzeigen(const QString& text, SafeAnswer safe);

    // The shared message window, made on first use.
    MessageWindow& messageWindow();

private:
    bool show(MessageWindow::Kind kind, const QString& text, SafeAnswer safe);

    MsgResult standardBox(const QString& text, MsgType type, const QString& caption, MsgButtons buttons, MsgResult safe,
        bool withDefault);

    platform::Sound& m_sound;
    QPointer<MessageWindow> m_form;
    QList<QPointer<QMessageBox>> m_aside; // notices beside, until they are closed
};

} // namespace velocan
