/*
 * Shows a standard message box with German titles and button texts, unless a handler has been
 * installed. In that case the request goes to the handler and no window appears.
 * setMessageDlgHandler swaps the single program-wide handler and returns the previous one, so a
 * caller can restore it afterwards.
 */
#include "core/ui/message_dialog.h"

#include <QAbstractButton>
#include <QMessageBox>

namespace velocan {

namespace {

    MessageDlgHandler& installedHandler()
    {
        // A function-local static is created on first use and stays empty until a handler is set.
        static MessageDlgHandler handler;
        return handler;
    }

} // namespace

MessageDlgHandler setMessageDlgHandler(MessageDlgHandler handler)
{
    MessageDlgHandler previous = std::move(installedHandler());
    installedHandler() = std::move(handler);
    return previous;
}

MsgResult MessageDlg(QWidget* parent, const QString& text, MsgType type, MsgButtons buttons)
{
    // An empty std::function converts to false, so the box is shown only when no handler is
    // installed.
    if (const MessageDlgHandler& handler = installedHandler())
        return handler(MessageDlgRequest { type, buttons, text });

    QMessageBox box(parent);
    switch (type) {
    case MsgType::Information:
        box.setIcon(QMessageBox::Information);
        box.setWindowTitle(QStringLiteral("Information"));
        break;
    case MsgType::Error:
        box.setIcon(QMessageBox::Critical);
        box.setWindowTitle(QStringLiteral("Fehler"));
        break;
    case MsgType::Warning:
        box.setIcon(QMessageBox::Warning);
        box.setWindowTitle(QStringLiteral("Warnung"));
        break;
    case MsgType::Confirmation:
        box.setIcon(QMessageBox::Question);
        box.setWindowTitle(QStringLiteral("Bestätigen"));
        break;
    }
    // The messages write a line break as "\n\r"; a label shows that as two breaks otherwise.
    QString shown = text;
    // Other line breaks are left as they are.
    shown.replace(QStringLiteral("\n\r"), QStringLiteral("\n"));
    box.setText(shown);
    switch (buttons) {
    case MsgButtons::Ok:
        box.setStandardButtons(QMessageBox::Ok);
        break;
    case MsgButtons::YesNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        break;
    case MsgButtons::YesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
    }
    // button() returns null for a button that is not in the chosen set, so only the buttons
    // present are renamed.
    if (QAbstractButton* yes = box.button(QMessageBox::Yes))
        yes->setText(QStringLiteral("&Ja"));
    if (QAbstractButton* no = box.button(QMessageBox::No))
        no->setText(QStringLiteral("&Nein"));
    if (QAbstractButton* cancel = box.button(QMessageBox::Cancel))
        cancel->setText(QStringLiteral("Abbrechen"));
    switch (box.exec()) {
    case QMessageBox::Yes:
        return MsgResult::Yes;
    case QMessageBox::No:
        return MsgResult::No;
    case QMessageBox::Cancel:
        return MsgResult::Cancel;
    default:
        // An OK box returns QMessageBox::Ok and arrives here as Ok. For the question sets, any
        // other result counts as Cancel.
        return buttons == MsgButtons::Ok ? MsgResult::Ok : MsgResult::Cancel;
    }
}

} // namespace velocan
