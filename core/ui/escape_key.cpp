#include "core/ui/escape_key.h"

#include "core/controls/bit_check_box.h"
#include "core/prompter.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QShortcut>

namespace velocan {

namespace {

    bool isEscape(const QKeyEvent* key)
    {
        return key->key() == Qt::Key_Escape
            && (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) == 0;
    }

    // Takes Escape for a shown panel before the shortcuts and the key handling of its window:
    // watches the whole application while the panel is shown, since the key goes to whichever
    // control of the window has the focus.
    class PanelEscape : public QObject {
    public:
        PanelEscape(QWidget* panel, std::function<void()> close)
            : QObject(panel)
            , m_panel(panel)
            , m_close(std::move(close))
        {
            panel->installEventFilter(this);
            if (panel->isVisible())
                qApp->installEventFilter(this);
        }
        ~PanelEscape() override { qApp->removeEventFilter(this); }
        PanelEscape(const PanelEscape&) = delete;
        PanelEscape& operator=(const PanelEscape&) = delete;

    protected:
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (watched == m_panel) {
                if (event->type() == QEvent::Show)
                    qApp->installEventFilter(this);
                else if (event->type() == QEvent::Hide)
                    qApp->removeEventFilter(this);
                return false;
            }
            const bool overrideAsked = event->type() == QEvent::ShortcutOverride;
            if ((!overrideAsked && event->type() != QEvent::KeyPress) || !isEscape(static_cast<QKeyEvent*>(event))
                || !watched->isWidgetType() || static_cast<QWidget*>(watched)->window() != m_panel->window()
                || !m_panel->isVisible())
                return false;
            // Asked before the shortcuts: the key is taken, no shortcut of the window fires.
            event->accept();
            if (!overrideAsked)
                m_close();
            return true;
        }

    private:
        QWidget* m_panel;
        std::function<void()> m_close;
    };

    // A key that may move a grid to another row.
    bool movesInGrid(const QKeyEvent* key)
    {
        switch (key->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_Home:
        case Qt::Key_End:
            return true;
        default:
            return !key->text().isEmpty() && key->text().at(0).isPrint()
                && (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) == 0;
        }
    }

    // Watches a grid's clicks and keys for askBeforeLeavingRow.
    class RowLeaving : public QObject {
    public:
        RowLeaving(QAbstractItemView* grid, std::function<bool()> mayLeave,
            std::function<void(const QModelIndex&)> click, std::function<void()> leaving)
            : QObject(grid)
            , m_grid(grid)
            , m_mayLeave(std::move(mayLeave))
            , m_click(std::move(click))
            , m_leaving(std::move(leaving))
        {
            grid->viewport()->installEventFilter(this);
            grid->installEventFilter(this);
        }

    protected:
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (watched == m_grid->viewport()
                && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)) {
                const QModelIndex index = m_grid->indexAt(static_cast<QMouseEvent*>(event)->position().toPoint());
                if (!index.isValid())
                    return false;
                if (m_mayLeave())
                    m_click(index);
                return true;
            }
            if (watched == m_grid && event->type() == QEvent::KeyPress && movesInGrid(static_cast<QKeyEvent*>(event))) {
                if (!m_mayLeave())
                    return true;
                m_leaving();
            }
            return false;
        }

    private:
        QAbstractItemView* m_grid;
        std::function<bool()> m_mayLeave;
        std::function<void(const QModelIndex&)> m_click;
        std::function<void()> m_leaving;
    };

    // The close questions of a window, a child of it: asked in the order they were added.
    class CloseQuestions : public QObject {
    public:
        explicit CloseQuestions(QWidget* window)
            : QObject(window)
        {
        }

        static CloseQuestions* of(const QWidget* window)
        {
            // A class without a meta-object of its own: found by its type, not by qobject_cast.
            if (window)
                for (QObject* child : window->children())
                    if (auto* questions = dynamic_cast<CloseQuestions*>(child))
                        return questions;
            return nullptr;
        }

        QList<std::function<bool()>> questions;
        // Set while closeAfterAsking closes the window: its questions have been answered.
        bool answered = false;
    };

    // Takes the Escape that reaches a window, after its controls and open panels passed it on,
    // before the window's own reaction (a dialog's reject), and asks before any other close of
    // the window drops what was typed.
    class TypedInputEscape : public QObject {
    public:
        TypedInputEscape(QWidget* window, Prompter& prompter, std::function<bool()> typed, std::function<void()> close,
            QString question)
            : QObject(window)
            , m_window(window)
            , m_prompter(prompter)
            , m_typed(std::move(typed))
            , m_close(std::move(close))
            , m_question(std::move(question))
        {
            window->installEventFilter(this);
        }

        // Whether what was typed may go: nothing is typed, or the answer is "Ja". Asked for the
        // closing of every window (another event opens, the program ends), the question names the
        // window and why.
        bool mayDrop() const
        {
            if (!m_typed())
                return true;
            QString reason;
            const bool named = askedByClosingOfAll(m_window, &reason);
            return m_prompter.confirm(named ? namedQuestion(m_window, reason, m_question) : m_question, SafeAnswer::No);
        }

    protected:
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            Q_UNUSED(watched);
            // Every close that reaches the window (its title bar, a button that closes it, the
            // program's own close) asks, with the windows it holds, unless the program's closing
            // asked already; "Nein" keeps the window with what was typed. A dialog's done()
            // closes without this event.
            if (event->type() == QEvent::Close) {
                if (!mayCloseWindow(m_window)) {
                    event->ignore();
                    return true;
                }
                return false;
            }
            if (event->type() != QEvent::KeyPress || !isEscape(static_cast<QKeyEvent*>(event)))
                return false;
            event->accept();
            if (mayDrop())
                m_close();
            return true;
        }

    private:
        QWidget* m_window;
        Prompter& m_prompter;
        std::function<bool()> m_typed;
        std::function<void()> m_close;
        QString m_question;
    };

} // namespace

void bindEscapeTo(QAbstractButton* cancelButton)
{
    bindEscapeTo(cancelButton, [] { return true; });
}

void bindEscapeTo(QAbstractButton* button, std::function<bool()> confirmed)
{
    // The shortcut lives on the button: Qt offers it only while the button is visible and enabled
    // in the active window, so a hidden panel's button never takes Escape from another one.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), button);
    escape->setContext(Qt::WindowShortcut);
    QObject::connect(escape, &QShortcut::activated, button, [button, confirmed = std::move(confirmed)] {
        if (confirmed())
            button->click();
    });
}

void closePanelOnEscape(QWidget* panel, std::function<void()> close) { new PanelEscape(panel, std::move(close)); }

void askBeforeLeavingRow(QAbstractItemView* grid, std::function<bool()> mayLeave,
    std::function<void(const QModelIndex&)> click, std::function<void()> leaving)
{
    new RowLeaving(grid, std::move(mayLeave), std::move(click), std::move(leaving));
}

TypedInput::TypedInput(QList<QWidget*> areas) { setAreas(std::move(areas)); }

void TypedInput::setAreas(QList<QWidget*> areas)
{
    m_areas.clear();
    for (QWidget* area : areas)
        m_areas.append(area);
    shown();
}

void TypedInput::shown() { m_shown = values(); }

bool TypedInput::typed() const { return values() != m_shown; }

QStringList TypedInput::values() const
{
    QStringList out;
    for (const QPointer<QWidget>& area : m_areas) {
        if (!area)
            continue;
        // An editable combo box's own line edit holds its text: it is read as the box's.
        for (const QLineEdit* edit : area->findChildren<QLineEdit*>())
            if (!qobject_cast<const QComboBox*>(edit->parentWidget()))
                out << edit->text();
        for (const QComboBox* box : area->findChildren<QComboBox*>())
            out << box->currentText();
        for (const QAbstractButton* button : area->findChildren<QAbstractButton*>())
            if (button->isCheckable())
                out << (button->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
        for (const TBitCheckBox* box : area->findChildren<TBitCheckBox*>())
            out << QString::number(static_cast<int>(box->state()));
    }
    return out;
}

void keepTypedInputOnEscape(QWidget* window, Prompter& prompter, std::function<bool()> typed,
    std::function<void()> close, const QString& question)
{
    auto* guard = new TypedInputEscape(window, prompter, std::move(typed), std::move(close), question);
    addCloseQuestion(window, [guard] { return guard->mayDrop(); });
}

void addCloseQuestion(QWidget* window, std::function<bool()> ask)
{
    CloseQuestions* questions = CloseQuestions::of(window);
    if (!questions)
        questions = new CloseQuestions(window);
    questions->questions.append(std::move(ask));
}

bool hasCloseQuestion(const QWidget* window)
{
    const CloseQuestions* questions = CloseQuestions::of(window);
    return questions && !questions->questions.isEmpty();
}

bool mayHandOverWithoutTypedName(Prompter& prompter, const QString& question, QWidget* field, std::function<bool()> add)
{
    switch (prompter.message(question, MsgType::Confirmation, MsgButtons::YesNoCancel, MsgResult::Cancel)) {
    case MsgResult::Yes:
        return add();
    case MsgResult::No:
        return true;
    case MsgResult::Cancel:
    case MsgResult::Ok:
        break;
    }
    field->setFocus();
    return false;
}

bool askCloseQuestions(QWidget* window)
{
    const QPointer<CloseQuestions> questions = CloseQuestions::of(window);
    if (!questions)
        return true;
    // A copy: a question's box runs the event loop, in which the window may add another.
    const QList<std::function<bool()>> asks = questions->questions;
    for (const std::function<bool()>& ask : asks)
        if (!ask())
            return false;
    return true;
}

QList<QPointer<QWidget>> openWindowsHeldBy(const QWidget* window)
{
    // Depth first, each window before what it holds: read backwards, the innermost come first.
    QList<QPointer<QWidget>> open;
    const QList<QWidget*> held = window->findChildren<QWidget*>();
    for (auto it = held.crbegin(); it != held.crend(); ++it)
        if ((*it)->isWindow() && (*it)->isVisible())
            open.append(*it);
    return open;
}

bool mayCloseWindow(QWidget* window)
{
    if (const CloseQuestions* questions = CloseQuestions::of(window); questions && questions->answered)
        return true;
    const QPointer<QWidget> self = window;
    for (const QPointer<QWidget>& held : openWindowsHeldBy(window))
        if (held && held->isVisible() && !askCloseQuestions(held))
            return false;
    return self && askCloseQuestions(window);
}

bool closeAfterAsking(QWidget* window)
{
    if (!window)
        return true;
    QPointer<CloseQuestions> questions = CloseQuestions::of(window);
    if (!questions)
        questions = new CloseQuestions(window);
    questions->answered = true;
    const bool closed = window->close();
    // The window may be gone (closed and deleted at once); one that stayed asks again next time.
    if (questions)
        questions->answered = false;
    return closed;
}

namespace {
    // The property that marks a window whose questions closeAllAfterAsking asks now; its value is
    // the reason.
    constexpr const char* kAskedForAllProperty = "velocanAskedForClosingOfAll";
} // namespace

bool askedByClosingOfAll(const QWidget* window, QString* reason)
{
    for (const QWidget* w = window; w; w = w->parentWidget()) {
        const QVariant asked = w->property(kAskedForAllProperty);
        if (!asked.isValid())
            continue;
        if (reason)
            *reason = asked.toString();
        return true;
    }
    return false;
}

QString namedQuestion(const QWidget* window, const QString& reason, const QString& question)
{
    QString named = question;
    const QString title = window ? window->window()->windowTitle() : QString();
    if (!title.isEmpty())
        named.replace(QStringLiteral("in diesem Fenster"), QStringLiteral("im Fenster „%1“").arg(title));
    return reason.isEmpty() ? named : reason + QStringLiteral("\n\r") + named;
}

QString dropTypedInputQuestion(const QWidget* window)
{
    QString reason;
    if (!askedByClosingOfAll(window, &reason))
        return kDropTypedInputQuestion;
    return namedQuestion(window, reason, kDropTypedInputQuestion);
}

bool closeAllAfterAsking(const QList<QPointer<QWidget>>& windows, const QString& reason)
{
    const auto open = [](const QPointer<QWidget>& w) { return w && w->isVisible(); };
    for (const QPointer<QWidget>& w : windows) {
        if (!open(w))
            continue;
        // The window asked comes to the front: its question names it.
        w->raise();
        w->setProperty(kAskedForAllProperty, reason);
        const bool mayGo = askCloseQuestions(w);
        if (w)
            w->setProperty(kAskedForAllProperty, QVariant());
        if (!mayGo)
            return false;
    }
    // A window that would still ask in its own closing, and may stay, closes before the windows
    // already asked, so that staying leaves them whole.
    for (const QPointer<QWidget>& w : windows)
        if (open(w) && !hasCloseQuestion(w) && !w->close())
            return false;
    for (const QPointer<QWidget>& w : windows)
        if (open(w) && !closeAfterAsking(w))
            return false;
    return true;
}

} // namespace velocan
