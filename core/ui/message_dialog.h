#pragma once

#include "core/prompter.h"

#include <QString>

#include <functional>

class QWidget;

namespace velocan {

// The standard message boxes (information, error, warning, confirmation) that windows show
// besides the shared notice of HinweisAnzeigen. Tests answer them through
// a handler instead of a modal box.

struct MessageDlgRequest {
    MsgType type = MsgType::Information;
    MsgButtons buttons = MsgButtons::Ok;
    QString text;
};

// Shows the box and returns the button pressed ("\n\r" in the text shows as a line break).
MsgResult MessageDlg(QWidget* parent, const QString& text, MsgType type, MsgButtons buttons = MsgButtons::Ok);

using MessageDlgHandler = std::function<MsgResult(const MessageDlgRequest&)>;
// Replaces the box for tests; returns the handler it replaces.
MessageDlgHandler setMessageDlgHandler(MessageDlgHandler handler);

class ScopedMessageDlgHandler {
public:
    explicit ScopedMessageDlgHandler(MessageDlgHandler handler)
        : m_previous(setMessageDlgHandler(std::move(handler)))
    {
    }
    ~ScopedMessageDlgHandler() { setMessageDlgHandler(std::move(m_previous)); }
    ScopedMessageDlgHandler(const ScopedMessageDlgHandler&) = delete;
    ScopedMessageDlgHandler& operator=(const ScopedMessageDlgHandler&) = delete;

private:
    MessageDlgHandler m_previous;
};

} // namespace velocan
