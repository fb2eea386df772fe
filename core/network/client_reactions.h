#pragma once

#include "core/starter_database.h"

#include <QString>
#include <QtGlobal>

#include <optional>

namespace velocan {

// What the client part asks of the windows when a reply arrives. Each window that reacts
// implements its interface and registers itself with ClientPart while it exists; the methods
// name what the window does, the window decides how its controls show it.

// The main window.
class MainWindowReactions {
public:
    virtual ~MainWindowReactions() = default;
    // Status panel 0 or 1 of the main window.
    virtual void setStatusText(int panel, const QString& text) = 0;
    // The log-on to a remote server completed: the commands of a workstation.
    virtual void workstationLoggedOn(const QString& serverName) = 0;
    // What the workstation read of the server's event after the log-on. `lapRun`: the first
    // competition counts laps (none when the event has no competition); `label`: event name and date.
    struct ServerEvent {
        std::optional<bool> lapRun;
        int participants = 0;
        QString label;
    };
    virtual void serverEventRead(const ServerEvent& event) = 0;
    // A connection attempt starts (all commands off), the connection stands (the commands of a
    // station waiting for its number on), or a log-on failed (the station's commands back on).
    virtual void connectionStarting() = 0;
    virtual void connectionEstablished() = 0;
    virtual void logOnEnded() = 0;
};

// The registration window, registered while it is open (`ErfassungOffen`).
class RegistrationWindowReactions {
public:
    virtual ~RegistrationWindowReactions() = default;
    virtual bool isActiveWindow() const = 0;
    virtual QString familyNameText() const = 0;
    virtual QString startnummerText() const = 0;
    virtual int Jahrgang4() const = 0; // four-digit year of birth, -1 none
    // The person as typed, for the starter table (gebjahr = Jahrgang4, verein = ErfassterVerein).
    virtual Starter person() const = 0;
    virtual QString clubText() const = 0;
    virtual int TeilnehmerPosition() const = 0;
    virtual int TeilnehmerStart() const = 0;
    virtual int TeilnehmerEnde() const = 0;

    // The browse buttons after a registration, by the number of participants.
    virtual void setBrowseButtons(int participants) = 0;
    virtual void AktuellePosition() = 0;
    virtual void Blaettern(int index) = 0;
    virtual void showPrevious() = 0;
    virtual void showFirst() = 0;
    virtual void setStatusText(const QString& text) = 0; // status panel 1
    // Refills the club box (ReadVereine) and shows `text` in it.
    virtual void ReadVereine(const QString& text) = 0;
    // Empties the window for the next entry; the focus goes to the family name when numbers are
    // given automatically, else to the start number.
    virtual void clearForNextEntry(bool autoStartnummer) = 0;
    // Empties the person and disables browsing: every participant was deleted.
    virtual void clearAll() = 0;
    virtual void focusCompetition() = 0;
    virtual void focusStartnummer() = 0;
    // The automatic numbers were switched off: the start number edit is offered again.
    virtual void offerStartnummer() = 0;
    // After the station's own correction: shows `startnummer` and the corrected line.
    virtual void showCorrected(const QString& startnummer) = 0;
};

// The correction window, registered while it is open.
class CorrectionWindowReactions {
public:
    virtual ~CorrectionWindowReactions() = default;
    virtual QString startnummerText() const = 0;
    // The corrected person (gebjahr = KorrekturJahrgang4, verein = KorrekturVerein).
    virtual Starter person() const = 0;
    virtual int AlterJahrgang4() const = 0;
    // Closes the window with the result OK; the cursor returns to normal.
    virtual void closeWithOk() = 0;
};

// The certificate window, registered while it exists: shows a participant's certificate data.
class CertificateWindowReactions {
public:
    virtual ~CertificateWindowReactions() = default;
    // Puts the number into the start-number box and shows that participant.
    virtual void showParticipant(qint32 startnummer) = 0;
};

// Team scoring: a club was put on the negative list by this station.
class TeamScoringReactions {
public:
    virtual ~TeamScoringReactions() = default;
    virtual void clubExcluded(const QString& scoring) = 0;
};

} // namespace velocan
