#pragma once

#include "capture/result_sending.h"
#include "core/network/protocol_records.h"
#include "core/network/reply_outcome.h"
#include "core/text_file.h"
#include "core/timing_records.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace velocan {

class ClientPart;
class ResultOutbox;
class Session;

// Capture masks of lap and hour runs: distances in metres or in kilometres.
bool metreMaske(int erfassungsmaske); // 3, 13, 103
bool kilometerMaske(int erfassungsmaske); // 4, 14, 104

// The results file of a lap event: 104-byte `TRundenSatz` records, several per start number.
// Every change rewrites the whole file atomically, so a crash never leaves half a record.
class RundenDatei {
public:
    explicit RundenDatei(QString path = {});
    const QString& path() const { return m_path; }

    // Reads the file. A missing file gives an empty list (`existiert` false) and no message; a file
    // that is not a whole number of 104-byte records is refused with a German message and the list
    // stays empty.
    QString laden();
    bool existiert() const { return m_existiert; }
    const QList<TRundenSatz>& saetze() const { return m_saetze; }
    // The last record of the start number in file order; -1 when there is none.
    qsizetype letzterIndex(qint32 startnr) const;

    // Rewrites the file with `saetze`, then makes them the list.
    textfile::Status schreiben(const QList<TRundenSatz>& saetze);

private:
    QString m_path;
    QList<TRundenSatz> m_saetze;
    bool m_existiert = false;
};

// The lap length a record or the user gives, when it is one: a finite number of metres from 100 to
// 20000. A stored 0 or a value that is no number is none, so nothing is ever divided by it.
std::optional<float> gueltigeRundenlaenge(double meter);

// `RundenlaengeAngeben`'s check of a typed lap length: the length, or the German error.
struct RundenlaengeEingabe {
    std::optional<float> laenge;
    QString fehler;
};
RundenlaengeEingabe rundenlaengePruefen(const QString& text);

// `FormatRundenLaenge`: 400 gives "400", 1000 "1.000", 333.5 "333,500".
QString formatRundenLaenge(float laenge);

// The laps distance and the total of `runden` laps and `rest` metres, as the window shows them.
struct RundenDistanz {
    double gesamt = 0; // metres, or kilometres for the kilometre masks
    QString rundenStrecke; // "%1.0n" of the laps distance, "%3.3n" of it in kilometres
    QString gesamtText;
    QString restText;
};
RundenDistanz gesamtStreckeBerechnen(int runden, int rest, float laenge, bool kilometer);

// A typed total split into laps and remaining metres; none when the lap length is none.
struct RundenAufteilung {
    int runden = 0;
    int rest = 0;
    RundenDistanz distanz;
};
std::optional<RundenAufteilung> gesamtAufteilen(double gesamt, float laenge, bool kilometer);

// Whether lap capture may open for the event: a lap event (first capture mask above 2). The German
// refusal, empty when it may.
QString rundenEventPruefen(const QStringList& wettkampfdatei);

// "Restmeter" to the server: the total text and ';' (or "99:99:99,99;"), `Bundesland` -1.
NetzAnfrage restmeterAnfrage(qint32 clientId, qint32 startnr, const QString& gesamtText);

// `DatenSpeichern`.
enum class RundenModus {
    Stundenlauf, // "Ergebniserfassung Stundenläufe": creates a record when there is none
    Restmeter, // "Restmetererfassung": changes existing records only
};
struct RundenSpeichern {
    qint32 startnr = 0;
    QString wettbewerb;
    int erfassungsmaske = -1;
    float laenge = 0;
    int runden = 0;
    int rest = 0;
    double gesamt = 0; // metres, or kilometres
    double jetzt = 0; // date and time of the save, in days since 30.12.1899
};
struct RundenGespeichert {
    textfile::Status datei;
    bool abgebrochen = false; // the user kept the records of a total of 0
    bool geloescht = false;
    bool geschrieben = false;
    bool gesendet = false;
};
// A total of 0 removes all records of the number and sends the deletion of his result, after the
// question (unless `loeschenBestaetigt`), whether or not the lap file holds a record of him.
// What becomes of the result at the server is told through `zeigen` (the entry window shows it in
// itself, so that no box takes the keys of the next runner typed), else through the prompter.
RundenGespeichert rundenSpeichern(Session& session, RundenDatei& datei, RundenModus modus, const RundenSpeichern& s,
    bool loeschenBestaetigt = false, ErgebnisMeldung zeigen = {});

// "Rundenlänge ändern": every record gets the new length and its total anew; the totals are put
// into the station's list of results (`outbox`, when given), the file is rewritten, and only then
// the totals go to the server ("Ergebnisliste" each, "Listenende" last). The requests to send,
// empty when the write failed (its message in `datei`; the file, the list of results and the
// records keep the old length then).
struct RundenlaengeAenderung {
    textfile::Status datei;
    QList<SentRequest> anfragen;
};
RundenlaengeAenderung rundenlaengeAendern(
    qint32 clientId, RundenDatei& datei, float neueLaenge, ResultOutbox* outbox = nullptr);

} // namespace velocan
