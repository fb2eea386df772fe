#include "core/ui/dialog_prompter.h"

#include "core/ui/message_box.h"
#include "platform/sound.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

#include <memory>

namespace velocan {

namespace {

    // Once a box is gone, the window system may leave no window of the program active, and the
    // next key (a second Escape after "Nein") would reach nothing. The window the box was asked
    // over gets the keys back, in the field they were typed into.
    class KeysComeBack {
    public:
        KeysComeBack()
            : m_window(QApplication::activeWindow())
            , m_field(QApplication::focusWidget())
        {
        }
        ~KeysComeBack()
        {
            const QWidget* now = QApplication::activeWindow();
            if (!m_window || !m_window->isVisible() || (now && now->isVisible()))
                return;
            m_window->activateWindow();
            if (m_field && m_field->window() == m_window)
                m_field->setFocus();
        }
        KeysComeBack(const KeysComeBack&) = delete;
        KeysComeBack& operator=(const KeysComeBack&) = delete;

    private:
        QPointer<QWidget> m_window;
        QPointer<QWidget> m_field;
    };

} // namespace

DialogPrompter::DialogPrompter(platform::Sound& sound)
    : m_sound(sound)
{
}

DialogPrompter::~DialogPrompter()
{
    delete m_form.data();
    for (const QPointer<QMessageBox>& w : std::as_const(m_aside))
        delete w.data();
}

MessageWindow& DialogPrompter::messageWindow()
{
    if (!m_form)
        m_form = new MessageWindow();
    return *m_form;
}

bool DialogPrompter::HinweisAnzeigen(const QString& text)
{
    return show(MessageWindow::Kind::Notice, text, SafeAnswer::Yes);
}

bool DialogPrompter::FrageAnzeigen(const QString& text, SafeAnswer safe)
{
    return show(MessageWindow::Kind::Question, text, safe);
}

bool DialogPrompter::show(MessageWindow::Kind kind, const QString& text, SafeAnswer safe)
{
    m_sound.playNotice();
    // A message that arrives while the shared window is open (a timer or a network reply during
    // a question) gets a window of its own instead of being lost.
    MessageWindow* form = &messageWindow();
    std::unique_ptr<MessageWindow> nested;
    if (form->isVisible()) {
        nested = std::make_unique<MessageWindow>();
        form = nested.get();
    }
    form->setWindowTitle(kind == MessageWindow::Kind::Question ? QStringLiteral("Achtung") : QStringLiteral("Hinweis"));
    form->setMessage(text, kind, safe);
    const KeysComeBack keys;
    return form->exec() == QDialog::Accepted;
}

MsgResult DialogPrompter::message(const QString& text, MsgType type, MsgButtons buttons, MsgResult safe)
{
    return captionedMessage(text, type, QString(), buttons, safe);
}

void DialogPrompter::noticeAside(const QString& text)
{
    // The standard box "Information", but a window of its own, not modal and not made the active
    // one: the keys stay where they are typed, and it stands until it is read and closed.
    QString shown = text;
    shown.replace(QStringLiteral("\n\r"), QStringLiteral("\n"));
    auto* box = new QMessageBox(QMessageBox::Information, QStringLiteral("Information"), shown, QMessageBox::Ok);
    box->setWindowModality(Qt::NonModal);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setAttribute(Qt::WA_ShowWithoutActivating);
    m_aside.removeIf([](const QPointer<QMessageBox>& w) { return w.isNull(); });
    m_aside.append(box);
    const QPointer<QWidget> window = QApplication::activeWindow();
    const QPointer<QWidget> field = QApplication::focusWidget();
    box->show();
    // Where the window system makes every new window the active one all the same, the window that
    // had the keyboard gets it back, in its field.
    if (window && window != box && window->isVisible()) {
        window->activateWindow();
        if (field && field->window() == window)
            field->setFocus();
    }
}

MsgResult DialogPrompter::captionedMessage(
    const QString& text, MsgType type, const QString& caption, MsgButtons buttons, MsgResult safe)
{
    return standardBox(text, type, caption, buttons, safe, true);
}

bool DialogPrompter::confirmDeliberately(const QString& text, SafeAnswer safe)
{
    return standardBox(text, MsgType::Confirmation, QString(), MsgButtons::YesNo, resultOf(safe), false)
        == MsgResult::Yes;
}

MsgResult DialogPrompter::standardBox(
    const QString& text, MsgType type, const QString& caption, MsgButtons buttons, MsgResult safe, bool withDefault)
{
    Q_ASSERT(isAnswerOf(buttons, safe));
    const KeysComeBack keys;
    QMessageBox box(QApplication::activeWindow());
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
    if (!caption.isEmpty())
        box.setWindowTitle(caption);
    // The messages write a line break as "\n\r"; a label shows that as two breaks otherwise.
    QString shown = text;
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
    if (QAbstractButton* yes = box.button(QMessageBox::Yes))
        yes->setText(QStringLiteral("&Ja"));
    if (QAbstractButton* no = box.button(QMessageBox::No))
        no->setText(QStringLiteral("&Nein"));
    if (QAbstractButton* cancel = box.button(QMessageBox::Cancel))
        cancel->setText(QStringLiteral("Abbrechen"));
    // Escape, the close button and Enter give the answer that keeps the data, whatever Qt would
    // pick (it takes "Nein" for Escape).
    const QMessageBox::StandardButton safeButton = [&] {
        switch (safe) {
        case MsgResult::Yes:
            return QMessageBox::Yes;
        case MsgResult::No:
            return QMessageBox::No;
        case MsgResult::Cancel:
            return QMessageBox::Cancel;
        case MsgResult::Ok:
            break;
        }
        return QMessageBox::Ok;
    }();
    box.setEscapeButton(safeButton);
    if (withDefault) {
        box.setDefaultButton(safeButton);
    } else {
        // No button is the default, nor becomes it with the focus: Return answers nothing.
        for (QAbstractButton* b : box.buttons())
            if (auto* push = qobject_cast<QPushButton*>(b)) {
                push->setAutoDefault(false);
                push->setDefault(false);
            }
    }
    switch (box.exec()) {
    case QMessageBox::Yes:
        return MsgResult::Yes;
    case QMessageBox::No:
        return MsgResult::No;
    case QMessageBox::Cancel:
        return MsgResult::Cancel;
    default:
        return buttons == MsgButtons::Ok ? MsgResult::Ok : safe;
    }
}

} // namespace velocan
