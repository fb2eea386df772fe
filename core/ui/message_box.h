#pragma once

#include "core/prompter.h"

#include <QDialog>
#include <QList>
#include <QPixmap>
#include <QString>

class QLabel;
class QPushButton;
class QTextBrowser;
class QWidget;

namespace velocan {

// The one message window of the main program: a notice ("OK") or a yes/no question, with the
// message rendered as a small HTML page. The program's prompter creates it once and reuses it.
class MessageWindow : public QDialog {
    Q_OBJECT

public:
    // What a message asks of the user; also the index of its icon.
    enum class Kind { Question, Notice };

    explicit MessageWindow(QWidget* parent = nullptr);

    // Stores message and mode for the next showing; a question also the answer that Escape,
    // closing the window and Enter give (the button that has the focus).
    void setMessage(const QString& message, Kind kind, SafeAnswer safe = SafeAnswer::Yes);
    // Loads an HTML text into the browser.
    static void showHtml(QTextBrowser* browser, const QString& html);
    // The page shown for a message: the page template, the message, the end of the page. Line
    // breaks in the message ("\n\r" as the messages write them, or any other) become "<br />".
    static QString pageFor(const QString& message);

    QString message() const { return m_message; }
    Kind kind() const { return m_kind; }
    SafeAnswer safeAnswer() const { return m_safe; }

    // Escape and closing the window: a question gives its safe answer, a notice counts as not
    // confirmed.
    void reject() override;

    QPushButton* m_yesButton = nullptr; // "Ja"/"OK", closes with Yes
    QPushButton* m_noButton = nullptr; // "Nein", closes with Rejected
    QLabel* m_iconLabel = nullptr;
    QTextBrowser* m_browser = nullptr;

    static constexpr int clientWidth = 460;
    static constexpr int maxBrowserHeight = 400;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showMessage();
    // The window follows the height of the message, up to maxBrowserHeight, then it scrolls.
    void adjustToContent();

    QWidget* m_bottomPanel = nullptr;
    QWidget* m_leftPanel = nullptr;
    QList<QPixmap> m_images; // by kind
    QString m_message;
    Kind m_kind = Kind::Notice;
    SafeAnswer m_safe = SafeAnswer::Yes;
};

} // namespace velocan
