#pragma once

#include "core/event_identity.h"
#include "core/text_file.h"
#include "core/time_text.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace velocan {

class EventDocument;
class Session;

// Results written into the participant lines as their performance (`Leistung`, field 8) by the
// windows that bring in many results at once: the merge of time list and finish order and the
// CSV result import.
namespace participantresults {

    // The performance text a time becomes in the event of the given resolution: "h:mm:ss,t"
    // (hundredths rounded up to tenths) or "h:mm:ss,hh", the hours as many digits as they need.
    // The placeholder "99:99:99,99" stays. No value for a text that is no run time.
    std::optional<QString> leistungstext(const QString& zeit, Zeitaufloesung aufloesung);

    // The participant lines by start number: the index of the first line after "[Teilnehmer]"
    // whose first field is the number in plain decimal form, up to "[Ende]".
    QHash<int, int> teilnehmerIndex(const QStringList& wettkampfdatei);

    // One result to write.
    struct Ergebnis {
        int startnummer = 0;
        QString leistung;
        friend bool operator==(const Ergebnis&, const Ergebnis&) = default;
    };

    // What became of a set of results.
    struct Ausgang {
        bool ok = false; // the results are saved in the server's event file
        QString meldung; // the German reason when not
        QList<int> geschrieben; // start numbers written
        QList<int> ohneTeilnehmer; // start numbers no participant carries; nothing written for them
        QList<int> ungueltig; // start numbers whose time is no run time; nothing written for them
        // Start numbers for whom the server held another result and the user answered "Nein" (or
        // Escape): the server keeps it, nothing was sent for them.
        QList<int> behalten;
    };

    // The line a window tells the runners kept out with: "Auf Ihr „Nein“ nicht gespeichert (der
    // Server behält sein Ergebnis): Startnummer 5, 7."; empty for none.
    QString behaltenMeldung(const QList<int>& behalten);

    // Creates the event's results file ("Lauf.vrz" beside "Lauf.vca") empty when it does not exist;
    // an existing file is left as it is. Nothing for an empty event path.
    textfile::Status ergebnisdateiAnlegen(const QString& wettkampfDateiName);

    // Writes the results into the document's participant lines without saving; the lines of
    // start numbers without participant or with an invalid time stay as they are.
    Ausgang inDokumentSchreiben(EventDocument& document, const QList<Ergebnis>& ergebnisse, Zeitaufloesung aufloesung);

} // namespace participantresults

// The change of participants' results for one event. On the server or a single station the
// station's event document is the server's copy: the results go into it and it is saved once; if
// the save fails, the lines are put back and the failure reported. The connected stations are told
// with "ErgebnisseEingelesen". On a workstation the results go to the server as "Ergebnisliste"
// requests closed by "Listenende", and the event file the server saved is read afterwards. Before
// they go, each is compared with what the server holds at that moment, through the station's list
// of results: where it holds another result than none, the same or what this station sent, the
// user is asked (a box with a beep, "Nein" the safe answer) and a result answered "Nein" is not
// sent (Ausgang::behalten).
// A change is refused when the station has meanwhile opened another event than the one it was made
// for (also at the same path).
class ParticipantResults : public QObject {
    Q_OBJECT
public:
    // How long a workstation waits for the server's reply to the end of the list.
    static constexpr int kReplyTimeoutMs = 30000;

    using Fertig = std::function<void(const participantresults::Ausgang&)>;

    // `veranstaltung`: the event file the results belong to (WettkampfDateiName when the window
    // was opened).
    ParticipantResults(Session& session, QString veranstaltung, QObject* parent = nullptr);

    const QString& veranstaltung() const { return m_veranstaltung; }
    // The resolution of the event's timing family.
    Zeitaufloesung aufloesung() const;

    // Writes the results. `fertig` is called once, from here on the server or single station, from
    // the event loop on a workstation. A change in progress refuses the next one.
    void schreiben(const QList<participantresults::Ergebnis>& ergebnisse, Fertig fertig);
    bool laeuft() const { return m_laeuft; }

private:
    void amServer(const QList<participantresults::Ergebnis>& ergebnisse, const Fertig& fertig);
    void alsWorkstation(const QList<participantresults::Ergebnis>& ergebnisse, Fertig fertig);

    Session& m_session;
    QString m_veranstaltung;
    EventBinding m_event; // the event open when it was made
    bool m_laeuft = false;
};

} // namespace velocan
