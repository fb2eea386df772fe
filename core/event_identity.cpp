/*
 * Tells events apart by the name and date in their header, and ties windows to the opening during
 * which they were made. An EventBinding holds the document's opening counter and the event text.
 * bind or rebind store it as dynamic properties on a QObject, and of reads it back by searching up
 * the parent chain, so a child shares its window's binding. stillOpen compares the stored counter
 * with the document's current one.
 */
#include "core/event_identity.h"

#include "core/event_document.h"
#include "core/event_header.h"
#include "core/windows1252.h"

#include <QObject>
#include <QVariant>

namespace velocan {

namespace {

    // The dynamic properties that carry a window's binding.
    constexpr const char* kOpeningProperty = "velocanEventOpening";
    constexpr const char* kEventTextProperty = "velocanEventText";

    // A text as it reads back from the Windows-1252 file.
    QString asStored(const QString& text) { return windows1252::decode(windows1252::encode(text)); }

} // namespace

EventIdentity EventIdentity::of(const QStringList& wettkampfdatei)
{
    return { eventheader::lineText(wettkampfdatei, 2), eventheader::lineText(wettkampfdatei, 5) };
}

QString EventIdentity::text() const
{
    if (datum.isEmpty())
        return QStringLiteral("„%1“").arg(name);
    return QStringLiteral("„%1“ vom %2").arg(name, datum);
}

bool sameEvent(const EventIdentity& a, const EventIdentity& b)
{
    // Both sides are taken as stored, so an identity held in memory matches the one read back from
    // its file.
    return asStored(a.name) == asStored(b.name) && asStored(a.datum) == asStored(b.datum);
}

EventBinding EventBinding::current(const EventDocument& document)
{
    EventBinding binding;
    binding.m_opening = document.opening();
    if (document.eventOpen())
        binding.m_eventText = EventIdentity::of(document.Wettkampfdatei()).text();
    return binding;
}

bool EventBinding::stillOpen(const EventDocument& document) const { return document.opening() == m_opening; }

QString EventBinding::eventText() const
{
    return m_eventText.isEmpty() ? QStringLiteral("eine neue Veranstaltung") : m_eventText;
}

QString EventBinding::refusal() const
{
    if (m_eventText.isEmpty())
        return QStringLiteral("Dieses Fenster wurde für eine neue Veranstaltung geöffnet; inzwischen ist eine andere "
                              "Veranstaltung geöffnet worden.");
    return QStringLiteral("Dieses Fenster gehört zur Veranstaltung %1, die nicht mehr geöffnet ist.").arg(m_eventText);
}

void EventBinding::bind(QObject* object, const EventDocument& document)
{
    // An object already bound keeps its binding; only rebind replaces it.
    if (object && !object->property(kOpeningProperty).isValid())
        rebind(object, document);
}

void EventBinding::rebind(QObject* object, const EventDocument& document)
{
    if (!object)
        return;
    const EventBinding binding = current(document);
    object->setProperty(kOpeningProperty, QVariant::fromValue<qulonglong>(binding.m_opening));
    object->setProperty(kEventTextProperty, binding.m_eventText);
}

std::optional<EventBinding> EventBinding::of(const QObject* object)
{
    for (const QObject* o = object; o; o = o->parent()) {
        const QVariant opening = o->property(kOpeningProperty);
        // Objects without the property are skipped, so the nearest bound ancestor decides.
        if (!opening.isValid())
            continue;
        EventBinding binding;
        binding.m_opening = opening.value<qulonglong>();
        binding.m_eventText = o->property(kEventTextProperty).toString();
        return binding;
    }
    return std::nullopt;
}

} // namespace velocan
