#pragma once

#include "core/event_identity.h"
#include "core/text_file.h"
#include "registration/age_class_mapping.h"
#include "registration/age_classes.h"
#include "registration/competitions.h"
#include "registration/edit_result.h"
#include "registration/event_definition.h"
#include "registration/fee_rates.h"
#include "registration/special_scorings.h"
#include "registration/team_scorings.h"

#include <QDate>
#include <QSet>
#include <QString>
#include <QStringList>

namespace velocan {

class EventDocument;
class Session;
struct SharedState;

// What a save reports: whether the working copy reached the file; the refusal or write error of a
// save that did not take place; the error of what follows a save that did: reloading the event,
// removing the relay runners and time records of participants the editor deleted.
struct EditorSaveResult {
    bool saved = false;
    QString error;
    QString loadError;
    QString notice; // what the save did besides (another event's files set beside)
};

// The event editor without its widgets: the working copy `Veranstaltungsdaten` of the event file,
// the file as the editor read or last wrote it, the changed flag, the state the editor's pages and
// sub-dialogs share, and the save flow that writes the copy, makes it the current event and reloads
// it. The editor's windows change the copy only through the logic classes it hands out and mark each
// change here.
class EventEditorModel {
public:
    // The session outlives the model.
    explicit EventEditorModel(Session& session);

    // Builds the working copy when the editor opens, by the shared state's `Bearbeitungsmodus`, for
    // the event open now (or a new one): the editor saves into that event only while it is open.
    // AktuelleVeranstaltung reads the current event's file up to and including "[Ende]"; a file that
    // cannot be read leaves the copy empty and returns its error. NeueVeranstaltung builds the
    // skeleton of a new event dated `date` and marks it changed. The chosen timing system starts as
    // the shared state's (current event) or none (new event).
    textfile::Status open(const QDate& date);

    bool isNewEvent() const;
    const QStringList& Veranstaltungsdaten() const { return m_veranstaltungsdaten; }
    // The file as the editor read or last wrote it; a save keeps what the server wrote meanwhile.
    const QStringList& loadedLines() const { return m_loaded; }
    const QString& StammdatenDateiName() const { return m_stammdatenDateiName; }

    bool VeranstaltungGeaendert() const { return m_veranstaltungGeaendert; }
    void markChanged() { m_veranstaltungGeaendert = true; }
    // "Nein" in the closing question: the working copy is given up.
    void discardChanges() { m_veranstaltungGeaendert = false; }

    // The rules over the working copy. They write into the copy only; the caller marks a change.
    EventDefinition definition() { return EventDefinition(m_veranstaltungsdaten); }
    AgeClasses ageClasses() { return AgeClasses(m_veranstaltungsdaten); }
    Competitions competitions() { return Competitions(m_veranstaltungsdaten); }
    SpecialScorings specialScorings() { return SpecialScorings(m_veranstaltungsdaten); }
    FeeRates feeRates() { return FeeRates(m_veranstaltungsdaten); }
    TeamScorings teamScorings() { return TeamScorings(m_veranstaltungsdaten); }
    AgeClassMappings ageClassMappings() { return AgeClassMappings(m_veranstaltungsdaten); }

    // Deletes the participants with these start numbers from the copy and marks it changed. Their
    // relay runners and time records are in other files: they go when a save has written the copy
    // (see save()), so that giving up the copy loses nothing.
    void removeParticipants(const QStringList& startNumbers);
    // Start numbers deleted from the copy whose runners and records a save has still to remove.
    const QSet<int>& removedParticipants() const { return m_removedParticipants; }
    // True when "[Startgeldsaetze]" holds anything.
    bool hasFeeRates() const;

    // Header lines 2 to 5 from the fields of page 0 (nothing while the copy is empty).
    EditResult writeHeader(const QString& name, const QString& organiser, const QString& place, const QDate& date);

    // The timing system chosen in the editor, one of the four or `Keines` while none is chosen.
    TimingSystem Zeitmesssystem() const { return m_zeitmesssystem; }
    bool hasZeitmesssystem() const { return m_zeitmesssystem != TimingSystem::Keines; }
    // A choice in the timing-system box marks the copy changed; a system (not `Keines`) goes into
    // header line 7 and into the shared state at once.
    void chooseZeitmesssystem(TimingSystem system);
    static QString missingZeitmesssystemMessage();

    // State the pages and sub-dialogs share.
    const QString& BearbeiteterWettbewerb() const { return m_bearbeiteterWettbewerb; }
    void setBearbeiteterWettbewerb(const QString& name) { m_bearbeiteterWettbewerb = name; }
    const CompetitionAttributes& Wettbewerbsattribute() const { return m_wettbewerbsattribute; }
    void setWettbewerbsattribute(const CompetitionAttributes& attributes) { m_wettbewerbsattribute = attributes; }
    bool StartgeldverwaltungEin() const { return m_startgeldverwaltungEin; }
    void setStartgeldverwaltungEin(bool on) { m_startgeldverwaltungEin = on; }
    int SaetzeProGruppe() const { return m_saetzeProGruppe; }
    void setSaetzeProGruppe(int rates) { m_saetzeProGruppe = rates; }

    // The file name the save dialog proposes for a new event: name, blank, date, ".vca"; a '/'
    // becomes '-', since a name must not lead out of the data folder.
    static QString proposedFileName(const QString& name, const QDate& date);
    // The same for the header of the working copy.
    QString proposedFileName();
    // The folder the save dialog of a new event opens in.
    QString dataFolder() const;

    // Writes the working copy to `StammdatenDateiName`, merged with what the server wrote into the
    // file since the editor read it. On success the copy and the baseline become the lines written;
    // on failure both stay as they were. Refused, writing nothing, when the editor's event is no
    // longer the open one, or its file now holds another event.
    EditResult StammdatenSpeichern();

    // The save after the checks: writes the copy to `newEventPath` (a new event) or to the file of
    // the event the editor was opened for, makes a new event the current one, sets `Bearbeitungsmodus` to
    // AktuelleVeranstaltung, reloads the event into the document (a reload, not an opening), removes the relay runners
    // and time records of the participants deleted in the editor that the file no longer has (removedparticipants),
    // sets the header flags of the shared state from the copy, whose line 7 holds the timing system
    // chosen here, and clears the changed flag. A save that fails changes nothing but
    // `StammdatenDateiName`; a removal that fails is tried again by the next save.
    EditorSaveResult save(const QString& newEventPath = QString());

    // The event the editor works on.
    const EventBinding& event() const { return m_event; }

private:
    EventDocument& m_document;
    SharedState& m_state;
    EventBinding m_event;
    QString m_eventPath; // its file; empty for a new event not yet saved
    bool m_newEvent = false;
    QStringList m_veranstaltungsdaten;
    QStringList m_loaded;
    QString m_stammdatenDateiName;
    bool m_veranstaltungGeaendert = false;
    TimingSystem m_zeitmesssystem = TimingSystem::Keines;
    QString m_bearbeiteterWettbewerb;
    CompetitionAttributes m_wettbewerbsattribute;
    bool m_startgeldverwaltungEin = false;
    int m_saetzeProGruppe = 1;
    QSet<int> m_removedParticipants;
};

} // namespace velocan
