#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class QObject;

namespace velocan {

class EventDocument;

// Which event the lines of an event file are: its name and its date (header lines 2 and 5).
struct EventIdentity {
    QString name;
    QString datum;

    static EventIdentity of(const QStringList& wettkampfdatei);
    // "„Stadtlauf“ vom 14.06.2026"
    QString text() const;
};

// Whether `a` and `b` are the same event: the same name and date, compared as the event file
// stores them (a letter its code page lacks reads back as another one). The one routine that
// tells the open event read again, or edited at this station, from another event: the opening
// (a list kept for an event goes on only with it), the re-read (EventDocument::TeilnehmerLaden
// takes no other event's lines at the open event's path), the download of the event file and
// what the station keeps for an event in its program folder.
bool sameEvent(const EventIdentity& a, const EventIdentity& b);

// The event a window works on: the opening of the session's event that was the open one when the
// window was bound to it (see EventDocument::opening). An edit of that event (its name or date
// corrected by this station's editor) and reading it again keep it; any other event opened, a
// new one begun or the event closed end it. A window saves into its event only while it is open
// (stillOpen); otherwise it saves nothing and says why (refusal).
class EventBinding {
public:
    EventBinding() = default;
    // The event open in `document` now (or none).
    static EventBinding current(const EventDocument& document);

    bool stillOpen(const EventDocument& document) const;
    // Why nothing was saved: "Dieses Fenster gehört zur Veranstaltung „…“ vom …, die nicht mehr
    // geöffnet ist. …"
    QString refusal() const;
    // What the binding names: the event's name and date, or "eine neue Veranstaltung".
    QString eventText() const;

    // Binds `object` (a window) to the event open in `document` now, unless it is bound already.
    static void bind(QObject* object, const EventDocument& document);
    // Binds `object` anew, to the event open now (a window that opened its event itself, as the
    // editor saving a new event does).
    static void rebind(QObject* object, const EventDocument& document);
    // The binding of `object` or of the nearest of its parents that has one; none when none is
    // bound.
    static std::optional<EventBinding> of(const QObject* object);

private:
    quint64 m_opening = 0;
    QString m_eventText;
};

} // namespace velocan
