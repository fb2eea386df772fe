#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QtGlobal>

namespace velocan {

// A request of a station to the server part: the 1440-byte record that carries registrations,
// corrections, deletions, results, certificate counts and the small commands of display stations
// and of the lap-counting program.
struct NetzAnfrage {
    static constexpr qsizetype RecordSize = 1440;
    static constexpr qsizetype ListentextCapacity = 255; // characters of each of the four text fields
    static constexpr qsizetype ListentextTotal = 4 * ListentextCapacity;

    qint32 ClientID = 0; // the sender's client number
    QString Befehl; // the command word, at most 15 characters
    qint32 Startnummer = 0; // -1 / -2 ask "Hinzufuegen" for the next automatic / range number
    qint32 Zusatznummer = 0; // the old start number of a correction; laps or metres of lap counting
    QString Vorname; // 40; the team scoring of "LoescheVerein"
    QString Name; // 40; "@Staffelmeldung@"; the result text with its closing ';'; the club of "LoescheVerein"
    QString Verein; // 40
    QString Geburtsjahr; // 4; "-1" when unknown
    QString Altersklasse; // 30
    QString Wettbewerb; // 30
    quint8 Urkunde = 0; // 1 = certificate wished
    QString Startgeld; // 13
    QString Sonderwertungen; // 36
    QString PLZ; // 5
    QString Ort; // 40
    QString Strasse; // 40
    qint32 Bundesland = 0; // 0..15, -1 none
    QString LKZ; // 3
    QString Handynummer; // 40
    quint8 Startpassinhaber = 0; // 1 = holder
    qint32 Teilnehmerstatus = 0; // 0..5
    QString Listentext1; // the four pieces of one text of at most 1020 characters
    QString Listentext2;
    QString Listentext3;
    QString Listentext4;

    // The four pieces joined, and that text split at its line ends (CR LF, CR or LF; empty lines
    // dropped): the runner lines of a relay team or the start numbers of "Urkundenliste".
    QString listentext() const;
    QStringList listentextLines() const;
    // Cuts a text into the four pieces, 255 characters each; what goes past 1020 is dropped.
    void setListentext(const QString& text);
    // The lines joined by CR LF, each line followed by it, as the senders write them.
    void setListentextLines(const QStringList& lines);

    friend bool operator==(const NetzAnfrage&, const NetzAnfrage&) = default;
};

// A reply of the server part: the 132-byte record.
struct NetzAntwort {
    static constexpr qsizetype RecordSize = 132;
    static constexpr qsizetype AntwortCapacity = 100;
    static constexpr qsizetype ZusatztextCapacity = 11;

    QString Antwort; // 100: the reply word, the team scoring of "VeGeloescht", "Zieleinlauf;" and a time
    QString Zusatztext; // 11: the result text of "Einzelergebnis"; "VeGeloescht"
    qint32 ClientID = 0; // the client number of the station whose request this answers
    qint32 Startnummer = 0;
    qint32 Nummer2 = 0; // the old number of a correction; -1 in result replies; split points
    qint32 Anzahl = 0; // participants after the change; the split just taken

    friend bool operator==(const NetzAntwort&, const NetzAntwort&) = default;
};

// The client number that the replies to the lap-counting program's requests carry where the
// stations hear them (the request port). The program is started with the number of the station
// that started it, and on its own port it hears its replies with that number, as it always did;
// a station must not take them for the replies to its own requests. No station has this number:
// -1 is a station that has none yet, 0 the server's own client, workstations count from 1.
inline constexpr qint32 kLapCountingClientId = -2;

// The command words of the requests, compared exactly.
namespace commands {
    // Port ServerPort::Requests.
    inline constexpr QStringView KampfrichterPlus = u"Kampfrichter+";
    inline constexpr QStringView KampfrichterMinus = u"Kampfrichter-";
    inline constexpr QStringView Restmeter = u"Restmeter";
    inline constexpr QStringView Urkundenliste = u"Urkundenliste";
    inline constexpr QStringView Ergebnisse = u"Ergebnisse";
    inline constexpr QStringView Ergebnisliste = u"Ergebnisliste";
    inline constexpr QStringView ChipErgebnis = u"chipErgebnis";
    inline constexpr QStringView LoeschErgebnis = u"LoeschErgebnis";
    inline constexpr QStringView Listenende = u"Listenende";
    inline constexpr QStringView Abmeldung = u"Abmeldung";
    inline constexpr QStringView RundePlus = u"Runde+";
    inline constexpr QStringView LoescheVerein = u"LoescheVerein";
    // Renames a club in the participant lines: Verein the old name, Name the new one, Wettbewerb
    // the competition (empty: every competition). Answered to every station with the reply of the
    // same word, its Anzahl the number of renamed lines.
    inline constexpr QStringView RenameTeams = u"RenameTeams";
    inline constexpr QStringView Hinzufuegen = u"Hinzufuegen";
    inline constexpr QStringView Loeschen = u"Loeschen";
    inline constexpr QStringView Korrektur1 = u"Korrektur1";
    inline constexpr QStringView Korrektur2 = u"Korrektur2";
    inline constexpr QStringView Korrektur3 = u"Korrektur3";
    // Port ServerPort::LapCounting ("Ergebnisse", "Ergebnisliste", "Restmeter", "Listenende" too).
    inline constexpr QStringView Abmelden = u"Abmelden";
    inline constexpr QStringView RundeZaehlen = u"RundeZaehlen";
} // namespace commands

// The reply words. The words with "ö" are sent as the Windows-1252 byte 0xF6.
namespace replies {
    inline constexpr QStringView Anmeldung = u"Anmeldung";
    inline constexpr QStringView Empfangen = u"Empfangen";
    inline constexpr QStringView Einzelergebnis = u"Einzelergebnis";
    inline constexpr QStringView Urkundenliste = u"Urkundenliste";
    inline constexpr QStringView Ergebnisliste = u"Ergebnisliste";
    inline constexpr QStringView VeGeloescht = u"VeGeloescht"; // in Zusatztext
    inline constexpr QStringView AlleGeloescht = u"Alle gelöscht";
    inline constexpr QStringView LetzterGeloescht = u"Letzter gelöscht";
    inline constexpr QStringView ErsterGeloescht = u"Erster gelöscht";
    inline constexpr QStringView Geloescht = u"Gelöscht";
    inline constexpr QStringView Korrigiert1 = u"Korrigiert1";
    inline constexpr QStringView Korrigiert2 = u"Korrigiert2";
    inline constexpr QStringView Korrigiert3 = u"Korrigiert3";
    inline constexpr QStringView Zieleinlauf = u"Zieleinlauf;"; // followed by the time or the lap text
    inline constexpr QStringView RestmeterPrefix = u"Restmeter;"; // lap counting: metres and result
    inline constexpr QStringView RenameTeams = u"RenameTeams";
    inline constexpr QStringView ErgebnisseEingelesen = u"ErgebnisseEingelesen";

    // Refusals. They go to the sending connection only, except ErrorCode8, which every station hears.
    inline constexpr QStringView ErrorCode1 = u"ErrorCode1"; // age class not admitted in the competition
    inline constexpr QStringView ErrorCode2 = u"ErrorCode2"; // start number taken
    inline constexpr QStringView ErrorCode8 = u"ErrorCode8"; // number range used up, automatic numbers off
    // Refusals beyond "ErrorCode1"/"ErrorCode2"; a station that does not know them only sees its count refreshed.
    inline constexpr QStringView ErrorCode3 = u"ErrorCode3"; // no participant has the start number
    inline constexpr QStringView ErrorCode4 = u"ErrorCode4"; // the event file could not be saved
    inline constexpr QStringView ErrorCode5 = u"ErrorCode5"; // damaged request, or it does not fit the event
    inline constexpr QStringView ErrorCode6 = u"ErrorCode6"; // the competition has no number range
    inline constexpr QStringView ErrorCode7 = u"ErrorCode7"; // the timing window could not store the result
    inline constexpr QStringView ErrorCode9 = u"ErrorCode9"; // the server has no event open (yet)

    // True for every "ErrorCode" word above.
    bool isRefusal(QStringView word);
    // The German text of the warning box "ACHTUNG !" that a station shows for its own refusal;
    // empty for a word that is no refusal.
    QString refusalMessage(QStringView word);
} // namespace replies

// Field-by-field codecs of the two records; padding and unused bytes are written as zero, texts in
// Windows-1252 cut to their capacity.
namespace protocolrecords {

    QByteArray encode(const NetzAnfrage& record);
    QByteArray encode(const NetzAntwort& record);
    // `bytes` must hold at least one whole record; only its first record is read. A length byte
    // past its field is clamped; overlongFields tells of it.
    NetzAnfrage decodeAnfrage(QByteArrayView bytes);
    NetzAntwort decodeAntwort(QByteArrayView bytes);

    // The names of the text fields whose length byte is greater than their capacity, in layout
    // order: such a record is damaged. `bytes` must hold a whole record.
    QStringList overlongFieldsAnfrage(QByteArrayView bytes);
    QStringList overlongFieldsAntwort(QByteArrayView bytes);

} // namespace protocolrecords
} // namespace velocan
