#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>

class QAbstractButton;
class QWidget;

namespace velocan {

class Prompter;

// Lets Escape act as `cancelButton` in its window: while the button is shown and enabled and its
// window is active, Escape clicks it. Windows that are no dialog (a plain widget or main window)
// have no key of their own for it; in a dialog the button's own reaction replaces the plain
// reject, so a cancel that asks first asks on Escape too.
void bindEscapeTo(QAbstractButton* cancelButton);

// The same for a button that ends work going on (reading the timing): Escape clicks it only when
// `confirmed` says so, so that a stray key never ends that work unasked. A click on the button
// itself acts at once.
void bindEscapeTo(QAbstractButton* button, std::function<bool()> confirmed);

// Lets Escape close `panel`, a pop-up panel shown over its window's controls: while the panel is
// shown and its window active, Escape pressed anywhere in that window runs `close` instead of
// what Escape does in the window (its cancel button, a dialog's reject), so the window stays open
// with what was typed in it. `close` hides the panel; where the panel holds the window's data (an
// address), it keeps what was typed there too.
void closePanelOnEscape(QWidget* panel, std::function<void()> close);

// What the fields of a window held when it last showed stored data (or an empty new record), so
// that the window can tell whether the user has typed or chosen something since: the texts of
// its line edits and combo boxes and the ticks of its check and radio buttons inside `areas`.
class TypedInput {
public:
    explicit TypedInput(QList<QWidget*> areas = {});
    void setAreas(QList<QWidget*> areas);
    // The fields show what is stored now: nothing is typed.
    void shown();
    // A field holds something else than what was shown last.
    bool typed() const;

private:
    QStringList values() const;

    QList<QPointer<QWidget>> m_areas;
    QStringList m_shown;
};

// The question Escape asks before it throws away what was typed in a window.
inline const QString kDropTypedInputQuestion
    = QStringLiteral("Ihre Eingaben in diesem Fenster sind noch nicht gespeichert.\n\rMöchten Sie das Fenster "
                     "schließen und die Eingaben verwerfen?");

// Keeps what was typed in `window` from a stray Escape. Escape that reaches the window (no open
// panel and no control took it) runs `close` at once when `typed` says nothing is typed;
// otherwise it asks `question` first, and only "Ja" runs `close`: "Nein", also Escape or closing
// the question, keeps the window open with what was typed. `close` is what Escape did before (a
// dialog's reject, the window's cancel, hiding a panel). Closing the window from its title bar
// asks the same while something is typed; "Nein" keeps it open.
void keepTypedInputOnEscape(QWidget* window, Prompter& prompter, std::function<bool()> typed,
    std::function<void()> close, const QString& question = kDropTypedInputQuestion);

} // namespace velocan
