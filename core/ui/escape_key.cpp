#include "core/ui/escape_key.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QShortcut>

namespace velocan {

namespace {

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
        static bool isEscape(const QKeyEvent* key)
        {
            return key->key() == Qt::Key_Escape
                && (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) == 0;
        }

        QWidget* m_panel;
        std::function<void()> m_close;
    };

} // namespace

void bindEscapeTo(QAbstractButton* cancelButton)
{
    // The shortcut lives on the button: Qt offers it only while the button is visible and enabled
    // in the active window, so a hidden panel's button never takes Escape from another one.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), cancelButton);
    escape->setContext(Qt::WindowShortcut);
    QObject::connect(escape, &QShortcut::activated, cancelButton, [cancelButton] { cancelButton->click(); });
}

void closePanelOnEscape(QWidget* panel, std::function<void()> close) { new PanelEscape(panel, std::move(close)); }

} // namespace velocan
