#include "core/ui/event_windows.h"

#include "core/event_document.h"
#include "core/event_identity.h"
#include "core/ui/escape_key.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

namespace velocan {

namespace {

    constexpr const char* kIndependentProperty = "velocanIndependentOfEvent";
    const QString kBinderName = QStringLiteral("WindowEventBinder");

    // Binds each window to the open event when it is first shown: watches the whole application,
    // since a window of any subsystem may be shown.
    class WindowEventBinder : public QObject {
    public:
        explicit WindowEventBinder(EventDocument& document)
            : QObject(&document)
            , m_document(document)
        {
            setObjectName(kBinderName);
            qApp->installEventFilter(this);
        }
        ~WindowEventBinder() override
        {
            if (qApp)
                qApp->removeEventFilter(this);
        }
        WindowEventBinder(const WindowEventBinder&) = delete;
        WindowEventBinder& operator=(const WindowEventBinder&) = delete;

    protected:
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            // A window of no event (the main window among them) stays unbound: what it holds, and
            // what is held by nothing else, sends as before.
            if (event->type() == QEvent::Show && watched->isWidgetType()) {
                auto* window = static_cast<QWidget*>(watched);
                if (window->isWindow() && !isIndependentOfEvent(window))
                    EventBinding::bind(window, m_document);
            }
            return false;
        }

    private:
        EventDocument& m_document;
    };

} // namespace

void markIndependentOfEvent(QWidget* window) { window->setProperty(kIndependentProperty, true); }

bool isIndependentOfEvent(const QWidget* window) { return window->property(kIndependentProperty).toBool(); }

QList<QPointer<QWidget>> openWindowsOfEvent(const QWidget* holder)
{
    const auto underIndependent = [holder](const QWidget* w) {
        for (const QObject* o = w; o && o != holder; o = o->parent())
            if (o->isWidgetType() && isIndependentOfEvent(static_cast<const QWidget*>(o)))
                return true;
        return false;
    };
    QList<QPointer<QWidget>> windows;
    for (const QPointer<QWidget>& w : openWindowsHeldBy(holder))
        if (w && !underIndependent(w))
            windows.append(w);
    return windows;
}

void bindWindowsToTheirEvent(EventDocument& document)
{
    if (!document.findChild<QObject*>(kBinderName, Qt::FindDirectChildrenOnly))
        new WindowEventBinder(document);
}

} // namespace velocan
