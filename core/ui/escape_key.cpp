#include "core/ui/escape_key.h"

#include "core/prompter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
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

    // Takes the Escape that reaches a window, after its controls and open panels passed it on,
    // before the window's own reaction (a dialog's reject).
    class TypedInputEscape : public QObject {
    public:
        TypedInputEscape(QWidget* window, Prompter& prompter, std::function<bool()> typed, std::function<void()> close,
            QString question)
            : QObject(window)
            , m_prompter(prompter)
            , m_typed(std::move(typed))
            , m_close(std::move(close))
            , m_question(std::move(question))
        {
            window->installEventFilter(this);
        }

    protected:
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            Q_UNUSED(watched);
            // The user closing the window from its title bar (the window system's close, never the
            // program's own) is asked the same; "Nein" keeps the window with what was typed.
            if (event->type() == QEvent::Close && event->spontaneous()) {
                if (m_typed() && !m_prompter.confirm(m_question, SafeAnswer::No)) {
                    event->ignore();
                    return true;
                }
                return false;
            }
            if (event->type() != QEvent::KeyPress || !isEscape(static_cast<QKeyEvent*>(event)))
                return false;
            event->accept();
            if (!m_typed() || m_prompter.confirm(m_question, SafeAnswer::No))
                m_close();
            return true;
        }

    private:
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
    }
    return out;
}

void keepTypedInputOnEscape(QWidget* window, Prompter& prompter, std::function<bool()> typed,
    std::function<void()> close, const QString& question)
{
    new TypedInputEscape(window, prompter, std::move(typed), std::move(close), question);
}

} // namespace velocan
