#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>

class QAbstractButton;
class QAbstractItemView;
class QModelIndex;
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
// its line edits and combo boxes and the ticks of its check and radio buttons (the program's own
// glyph check boxes among them) inside `areas`.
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
// The question before a window shows other data in the fields that hold what was typed (another
// row chosen, a new empty record, another view).
inline const QString kDropTypedRecordQuestion
    = QStringLiteral("Ihre Eingaben in diesem Fenster sind noch nicht gespeichert.\n\rMöchten Sie die Eingaben "
                     "verwerfen?");

// Keeps what was typed in `window` from a stray Escape. Escape that reaches the window (no open
// panel and no control took it) runs `close` at once when `typed` says nothing is typed;
// otherwise it asks `question` first, and only "Ja" runs `close`: "Nein", also Escape or closing
// the question, keeps the window open with what was typed. `close` is what Escape did before (a
// dialog's reject, the window's cancel, hiding a panel). Every other close of the window (its
// title bar, a button that closes it, the program closing) asks the same while something is
// typed; "Nein" keeps it open. The question is one of the window's close questions (below), so
// the program's closing asks it before any window closes; since the guard asks the window's
// questions (mayCloseWindow) on every close, the window's own close handler does not ask again.
void keepTypedInputOnEscape(QWidget* window, Prompter& prompter, std::function<bool()> typed,
    std::function<void()> close, const QString& question = kDropTypedInputQuestion);

// "&OK" of a list window while a name is typed in `field` and not added to the list: asks
// `question` (the name in it). "Ja" runs `add`, which says whether the name went in (a refusal is
// told by it and keeps the window with the name); "Nein" hands the list over without it;
// "Abbrechen", the safe answer, keeps the window with the name, the focus in `field`. True when the
// window may hand its list over.
bool mayHandOverWithoutTypedName(
    Prompter& prompter, const QString& question, QWidget* field, std::function<bool()> add);

// Lets a row of `grid` replace what the fields of its window hold only after `mayLeave` agreed
// ("Nein" leaves the grid and the fields as they were): a click on a row is carried out by
// `click`, with the index clicked, instead of by the grid, which would show the row before anyone
// is asked; a key that may move the grid to another row (the moving keys, a letter or digit with
// which the grid looks for a row) goes on to the grid after `leaving`.
void askBeforeLeavingRow(QAbstractItemView* grid, std::function<bool()> mayLeave,
    std::function<void(const QModelIndex&)> click, std::function<void()> leaving);

// --- Closing ---------------------------------------------------------------------------------
// What a window asks before it closes, kept apart from the closing itself: closing the event or
// the program asks every open window first and closes them only when none of them is to stay, so
// that one "Nein" keeps every window as it was. A window adds its questions here, and its close
// handler asks them through mayCloseWindow; a question may save what the user wants saved, but
// drops nothing: what it lets go goes when the window closes.

// Adds `ask` to the questions of `window`: it asks what closing the window now would lose and
// says whether the window may close (false: the window stays with all it holds).
void addCloseQuestion(QWidget* window, std::function<bool()> ask);
// Whether `window` has close questions.
bool hasCloseQuestion(const QWidget* window);
// The windows of their own that `window` holds (its tool windows and dialogs, and theirs) and
// that are shown now, the innermost first: a window that holds another is asked after it.
QList<QPointer<QWidget>> openWindowsHeldBy(const QWidget* window);
// Asks the close questions of `window` in the order they were added, up to the first that keeps
// it; true when the window may close (also when it has none). Nothing is closed.
bool askCloseQuestions(QWidget* window);
// For a window's close handler: true while closeAfterAsking closes the window. Otherwise asks the
// questions of the open windows it holds, which would go with it (the innermost first), then its
// own, up to the first that keeps its window; true when all let their windows go. Nothing is
// closed, and what a question lets go stays until its window closes: one "Nein" keeps every
// window as it was.
bool mayCloseWindow(QWidget* window);
// Closes `window` after its close questions have been answered (or without them, where nobody can
// answer, as on a termination signal): its close handler does not ask them again. False when the
// window stayed open all the same.
bool closeAfterAsking(QWidget* window);
// Closes every window of `windows` (each before the windows that hold it) only when none of them
// is to stay: first every close question is asked, then a window that still asks in its own close
// handler closes, then the others close without asking again. False when one stays: every window
// asked before it is as it was. Each window is raised before it is asked, and its questions name
// it (it may have lain behind others) and say `reason` (another event is to open), when given.
bool closeAllAfterAsking(const QList<QPointer<QWidget>>& windows, const QString& reason = {});
// While closeAllAfterAsking asks the questions of `window`: true, and why (`reason`, may be empty).
bool askedByClosingOfAll(const QWidget* window, QString* reason = nullptr);
// `question` (one of the questions above) as closeAllAfterAsking asks it for `window`: the window
// named by its title ("Ihre Eingaben im Fenster „Teilnehmer erfassen“ …"), `reason` before it.
QString namedQuestion(const QWidget* window, const QString& reason, const QString& question = kDropTypedInputQuestion);
// The question before what was typed in `window` goes as the window asks it now: named, with the
// reason, while closeAllAfterAsking asks it; kDropTypedInputQuestion otherwise.
QString dropTypedInputQuestion(const QWidget* window);

} // namespace velocan
