#include "registration/event_editor_model.h"

#include "core/event_files.h"

#include "core/event_document.h"
#include "core/event_header.h"
#include "core/event_lines.h"
#include "core/session.h"
#include "core/shared_state.h"
#include "registration/definition_save.h"

namespace velocan {

namespace el = eventlines;

EventEditorModel::EventEditorModel(Session& session)
    : m_document(session.document())
    , m_state(session.state())
{
}

textfile::Status EventEditorModel::open(const QDate& date)
{
    m_saetzeProGruppe = 1;
    m_veranstaltungGeaendert = false;
    m_removedParticipants.clear();
    m_veranstaltungsdaten.clear();
    m_loaded.clear();
    // The editor works on the event open now, or on a new one, whatever is opened later.
    m_newEvent = m_state.Bearbeitungsmodus != EventEditorMode::AktuelleVeranstaltung;
    m_event = EventBinding::current(m_document);
    m_eventPath = m_newEvent ? QString() : m_document.WettkampfDateiName();
    if (isNewEvent()) {
        m_veranstaltungsdaten
            = EventDefinition::newEvent(QString(), QString(), QString(), date, m_state.Zeitmessfamilie);
        m_zeitmesssystem = TimingSystem::Keines;
        m_veranstaltungGeaendert = true;
        return {};
    }
    QStringList lines;
    const textfile::Status status = textfile::readLines(m_eventPath, lines);
    if (!status.ok())
        return status;
    const int ende = int(lines.indexOf(el::Ende.toString()));
    m_veranstaltungsdaten = ende >= 0 ? lines.mid(0, ende + 1) : lines;
    m_loaded = m_veranstaltungsdaten;
    // The box offers no system and the four; a number beyond them (a file edited by hand) shows the nearest.
    m_zeitmesssystem = timingSystemFromNumber(qBound(timingSystemNumber(TimingSystem::Keines),
        timingSystemNumber(m_state.Zeitmesssystem), int(EventDefinition::timingSystemItems().size()) - 2));
    const QStringList names = competitions().names();
    if (!names.isEmpty())
        m_bearbeiteterWettbewerb = names.first();
    return status;
}

bool EventEditorModel::isNewEvent() const { return m_newEvent; }

bool EventEditorModel::hasFeeRates() const
{
    return !el::section(m_veranstaltungsdaten, el::Startgeldsaetze).isEmpty();
}

EditResult EventEditorModel::writeHeader(
    const QString& name, const QString& organiser, const QString& place, const QDate& date)
{
    if (m_veranstaltungsdaten.isEmpty())
        return EditResult::success();
    return definition().setHeader(name, organiser, place, date);
}

void EventEditorModel::chooseZeitmesssystem(TimingSystem system)
{
    markChanged();
    m_zeitmesssystem = system;
    if (system == TimingSystem::Keines)
        return;
    definition().setZeitmesssystem(system);
    m_state.Zeitmesssystem = system;
}

QString EventEditorModel::missingZeitmesssystemMessage()
{
    return QStringLiteral("Bitte geben Sie das Zeitmesssystem, das bei dieser Veranstaltung eingesetzt wird, an.");
}

QString EventEditorModel::proposedFileName(const QString& name, const QDate& date)
{
    QString proposed = name + QLatin1Char(' ') + EventDefinition::formatDate(date) + QStringLiteral(".vca");
    proposed.replace(QLatin1Char('/'), QLatin1Char('-'));
    return proposed;
}

QString EventEditorModel::proposedFileName()
{
    const EventDefinition header = definition();
    return proposedFileName(header.Veranstaltungsname(), header.Veranstaltungsdatum());
}

void EventEditorModel::removeParticipants(const QStringList& startNumbers)
{
    for (int number : removedparticipants::removeLines(m_veranstaltungsdaten, startNumbers))
        m_removedParticipants.insert(number);
    markChanged();
}

QString EventEditorModel::dataFolder() const { return m_state.Datenordner; }

EditResult EventEditorModel::StammdatenSpeichern()
{
    // An editor left open while another event was opened saves nothing into that one.
    if (!m_event.stillOpen(m_document))
        return EditResult::refused(
            m_event.refusal() + QStringLiteral("\nDie Veranstaltungsdaten wurden nicht gespeichert."));
    // A new event has nothing on disk to merge with; an edited one keeps what the server wrote
    // into the file while the editor was open.
    const QStringList loaded = isNewEvent() ? QStringList() : m_loaded;
    QStringList written;
    const EditResult result = saveDefinition(m_veranstaltungsdaten, loaded, m_stammdatenDateiName, &written);
    if (!result)
        return result;
    // The file now holds the merged lines; the next save compares against them.
    m_veranstaltungsdaten = written;
    m_loaded = written;
    return result;
}

EditorSaveResult EventEditorModel::save(const QString& newEventPath)
{
    EditorSaveResult outcome;
    const bool newEvent = isNewEvent();
    m_stammdatenDateiName = newEvent ? newEventPath : m_eventPath;
    const EditResult written = StammdatenSpeichern();
    if (!written) {
        outcome.error = written.message;
        // The file holds another event now (a download, a copy put there): nothing was written
        // over it, and the program opens that event as any other, after asking this window too.
        if (!newEvent) {
            const eventfiles::Holding there = eventfiles::holding(m_stammdatenDateiName);
            if (there.what != eventfiles::Holding::What::Absent
                && !(there.what == eventfiles::Holding::What::Event
                    && sameEvent(there.event, EventIdentity::of(m_loaded))))
                (void)m_document.TeilnehmerLaden();
        }
        return outcome;
    }
    outcome.saved = true;
    outcome.notice = written.message;
    if (newEvent)
        m_document.setEvent(m_stammdatenDateiName);
    m_state.Bearbeitungsmodus = EventEditorMode::AktuelleVeranstaltung;
    // A reload, not an opening: the event stays the one the user edits, with the system chosen here,
    // also under the name or date given here. A new event saved is opened by it: the editor goes
    // on with that one.
    const textfile::Status loaded = m_document.eigeneBearbeitungLaden();
    m_newEvent = false;
    m_eventPath = m_stammdatenDateiName;
    m_event = EventBinding::current(m_document);
    if (!loaded.ok()) {
        // The document holds the lines from before: removing runners through it would write them.
        outcome.loadError = loaded.message;
    } else if (!m_removedParticipants.isEmpty()) {
        outcome.loadError = removedparticipants::purge(m_document, m_removedParticipants);
        if (outcome.loadError.isEmpty())
            m_removedParticipants.clear();
    }
    // Line 7 holds the system chosen here: a choice writes it at once.
    eventheader::applyHeaderFlags(m_veranstaltungsdaten, m_state);
    m_veranstaltungGeaendert = false;
    return outcome;
}

} // namespace velocan
