/*
 * Places top-level windows and panels and brings layouts up to date. centreOnScreen moves a
 * visible window at once and otherwise attaches a CentreAtFirstShow filter, found again by its
 * object name so that repeated calls attach only one. WrappedLines and PanelOverWindow are event
 * filters owned by the widget they serve and react to resizes: WrappedLines to its label's,
 * PanelOverWindow to those of the panel's parent window.
 */
#include "core/ui/window_placement.h"

#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <algorithm>

namespace velocan {

namespace {
    void moveToScreenCentre(QWidget* window)
    {
        // A hidden window's screen is not taken; the primary screen stands for it.
        QScreen* screen = window->isVisible() && window->screen() ? window->screen() : QGuiApplication::primaryScreen();
        if (!screen)
            return;
        const QRect area = screen->availableGeometry();
        // Before the window is mapped its frame is not known: the client area stands for it.
        const QRect frame = window->frameGeometry();
        // The offset between pos() and the frame's corner is added back so that the frame, not
        // pos(), lands on the target.
        const QPoint frameOffset = window->pos() - frame.topLeft();
        QRect target(QPoint(), frame.size());
        target.moveCenter(area.center());
        // Clamped into the area, the left edge winning: with an area of 0..1919 and a width of
        // 2000, centring gives -40, the min gives -80, and the max gives 0.
        target.moveLeft(std::max(area.left(), std::min(target.left(), area.right() - target.width() + 1)));
        target.moveTop(std::max(area.top(), std::min(target.top(), area.bottom() - target.height() + 1)));
        window->move(target.topLeft() + frameOffset);
    }

    const QString kCentreAtFirstShow = QStringLiteral("velocanCentreAtFirstShow");

    // Centres its window at the window's first show, and again when the window still takes its
    // final size in the same turn of the event loop (a layout that settles at showing); then goes.
    class CentreAtFirstShow : public QObject {
    public:
        explicit CentreAtFirstShow(QWidget* window)
            : QObject(window)
        {
            setObjectName(kCentreAtFirstShow);
            window->installEventFilter(this);
        }

    protected:
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            // Events of other watched objects pass through untouched.
            if (watched != parent())
                return QObject::eventFilter(watched, event);
            auto* window = static_cast<QWidget*>(watched);
            if (event->type() == QEvent::Show && !m_shown) {
                m_shown = true;
                moveToScreenCentre(window);
                // The zero-delay timer keeps the filter for the rest of this event-loop turn, so
                // resizes from a layout settling at showing centre again; then the filter removes
                // and deletes itself.
                QTimer::singleShot(0, this, [this, window] {
                    window->removeEventFilter(this);
                    deleteLater();
                });
            } else if (event->type() == QEvent::Resize && m_shown) {
                moveToScreenCentre(window);
            }
            return QObject::eventFilter(watched, event);
        }

    private:
        bool m_shown = false;
    };
}

void centreOnScreen(QWidget* window)
{
    if (!window)
        return;
    if (window->isVisible())
        moveToScreenCentre(window);
    else if (!window->findChild<QObject*>(kCentreAtFirstShow, Qt::FindDirectChildrenOnly))
        new CentreAtFirstShow(window);
}

void settleLayoutsAbove(QWidget* widget)
{
    // Walks from the parent upward and stops after the window itself; invalidate first so that
    // activate recomputes instead of keeping a cached result.
    for (QWidget* p = widget ? widget->parentWidget() : nullptr; p; p = p->parentWidget()) {
        if (QLayout* layout = p->layout()) {
            layout->invalidate();
            layout->activate();
        }
        if (p->isWindow())
            break;
    }
}

namespace {

    // Sets the label's minimum height to its lines at its present width whenever that changes.
    class WrappedLines : public QObject {
    public:
        explicit WrappedLines(QLabel* label)
            : QObject(label)
            , m_label(label)
        {
            label->installEventFilter(this);
        }

    protected:
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (watched == m_label && event->type() == QEvent::Resize) {
                // The label's height for its present width; a value that is not positive, or equal
                // to the present minimum, is not set.
                const int lines = m_label->heightForWidth(m_label->width());
                if (lines > 0 && lines != m_label->minimumHeight())
                    m_label->setMinimumHeight(lines);
            }
            return QObject::eventFilter(watched, event);
        }

    private:
        QLabel* m_label;
    };

} // namespace

void keepWrappedLinesInLayout(QLabel* label)
{
    // A label without word wrap gets no filter.
    if (label && label->wordWrap())
        new WrappedLines(label);
}

PanelOverWindow::PanelOverWindow(QWidget* panel)
    : QObject(panel)
    , m_panel(panel)
{
    Q_ASSERT(panel && panel->parentWidget());
    // A frame drawn over the window's widgets needs its own background.
    panel->setAutoFillBackground(true);
    // A frame without a shape gets a panel frame so its edge shows over the widgets below it.
    if (auto* frame = qobject_cast<QFrame*>(panel); frame && frame->frameShape() == QFrame::NoFrame)
        frame->setFrameShape(QFrame::Panel);
    panel->hide();
    panel->parentWidget()->installEventFilter(this);
}

QRect PanelOverWindow::placeFor(const QSize& panelHint, const QSize& windowSize)
{
    // A panel hint of 500x300 in a 400x600 window gives 400x300, centred so its top lies near 150.
    const QSize size = panelHint.boundedTo(windowSize);
    QRect r(QPoint(), size);
    r.moveCenter(QRect(QPoint(), windowSize).center());
    return r;
}

void PanelOverWindow::place()
{
    QWidget* window = m_panel->parentWidget();
    // Activating the panel's layout first makes its size hints reflect its present content.
    if (m_panel->layout())
        m_panel->layout()->activate();
    m_panel->setGeometry(placeFor(m_panel->sizeHint().expandedTo(m_panel->minimumSizeHint()), window->size()));
}

void PanelOverWindow::show()
{
    place();
    m_panel->show();
    m_panel->raise();
}

void PanelOverWindow::hide() { m_panel->hide(); }

bool PanelOverWindow::isShown() const { return m_panel->isVisible(); }

bool PanelOverWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Only a shown panel follows the window's size; a hidden one is placed when show() is called.
    if (watched == m_panel->parentWidget() && event->type() == QEvent::Resize && !m_panel->isHidden())
        place();
    return QObject::eventFilter(watched, event);
}

} // namespace velocan
