#pragma once

#include "capture/timelists/participant_results.h"
#include "core/text_file.h"

#include <QChar>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace velocan {

class Session;

// The import of results timed elsewhere from a CSV or text file: one record per line, its fields
// placed by the user's column order; the first record is checked, every record's start number is
// looked up among the participants, matched results are kept until they are saved into the event,
// records without participant go to the error file "TimeImportError.txt" beside the event file,
// from which they can be imported later.
class CsvResultImport {
public:
    // The column positions (1 to 4) of the four field roles in the import table.
    struct Spalten {
        int lfdNr = 1;
        int laufzeit = 2;
        int startnummer = 3;
        int strecke = 4;
        friend bool operator==(const Spalten&, const Spalten&) = default;
    };

    // One record of the import table, its fields in their roles.
    struct ImportZeile {
        QString lfdNr;
        QString laufzeit;
        QString startnummer;
        QString strecke;
        int quellIndex = 0; // index of its line in the file it came from
    };

    // One matched result waiting to be saved.
    struct ErgebnisZeile {
        int startnummer = 0;
        QString name; // FamName + ", " + Vorname
        QString strecke; // the participant's competition
        QString zeit; // the performance text to write
        QString fehlerZeile; // the line of the error list it came from; removed once it is saved
    };

    // A participant as found for a start number (`TStarter`); empty `Stnr` when none.
    struct TStarter {
        QString Stnr;
        QString Vorname;
        QString FamName;
        QString Distance;
    };

    static inline const QString kFehlerdateiName = QStringLiteral("TimeImportError.txt");
    // Lines read from one file at most.
    static constexpr qsizetype kMaxZeilen = 1'000'000;

    // Binds the import to the event loaded now; creates the error file when it is missing and reads
    // it and the settings.
    explicit CsvResultImport(Session& session);

    // --- Settings ([ErgImport]) -----------------------------------------------------------------
    // When the run time shares its position with another role, all four fall back to 1 to 4.
    static Spalten spaltenMitRueckfall(Spalten s);
    // Stores the layout; a failed write is told through the settings.
    void einstellungenSchreiben() const;

    Spalten spalten;
    Spalten anfangsSpalten; // as read when the window opened
    QChar trennzeichen = u';';
    bool ueberschrift = false;
    bool useLfdNr = false;
    bool useStrecke = false;
    QString ordner; // the open dialog's folder

    // --- Reading --------------------------------------------------------------------------------
    // The trimmed fields of a line, at most four.
    static QStringList felder(const QString& zeile, QChar trennzeichen);
    // The field index (1-based) of a column position: without running-number field, the columns
    // right of the running-number column take the field one place further left.
    static int feldFuerSpalte(int position, const Spalten& s, bool mitLfdNr);
    // The check of the first record (`DataCheck`); empty when it passes, else the German refusal.
    static QString DataCheck(const QString& zeile, QChar trennzeichen, const Spalten& s, bool mitLfdNr);

    // Reads an import file (`ReadTimeFile`); the error file when `path` is the error file. Empty when
    // the table was filled, else the refusal. The table is emptied in any case.
    QString dateiLesen(const QString& path);
    QString fehlerdateiOeffnen();
    bool fehlerdateiModus() const { return m_fehlerModus; }
    const QString& dateiPfad() const { return m_dateiPfad; }
    const QList<ImportZeile>& importZeilen() const { return m_importZeilen; }
    // Removes a record of the import table and its line from the file it came from, which is
    // rewritten at once; empty on success, else the German reason (nothing removed then).
    QString importZeileLoeschen(int index);

    // --- Import ---------------------------------------------------------------------------------
    // The participant of a start number (`GetStarter`).
    TStarter GetStarter(int startnummer) const;
    // The system's performance text of a run time from the file (`GetLeistung`): "." becomes ",",
    // hours and minutes may be missing; rounded up to tenths unless the event's family writes
    // hundredths. No value for a text that is no time.
    static std::optional<QString> GetLeistung(const QString& zeit, Zeitaufloesung aufloesung);

    // Asked when a start number already has a result in the table: true replaces it.
    using DoppelFrage = std::function<bool(int startnummer, const QString& alt, const QString& neu)>;
    struct ImportAusgang {
        int uebernommen = 0;
        int ohneTeilnehmer = 0; // records that went to the error list
        int verworfen = 0; // no number, no time, or a competition not released
        // The German reason when the error file could not be written; the records are then kept
        // in the error list of this window only.
        QString fehlerdateiFehler;
    };
    // Takes every record of the import table (`DoImport`) for the released competitions; the
    // error file is written when the error list changed (or holds records not yet written).
    ImportAusgang importieren(const QSet<QString>& freigegebeneStrecken, const DoppelFrage& frage);

    const QList<ErgebnisZeile>& ergebnisse() const { return m_ergebnisse; }
    void ergebnisLoeschen(int index);
    // False when the text is no time.
    bool ergebnisZeitAendern(int index, const QString& zeit);
    bool ungespeichert() const { return m_ungespeichert; }
    void setUngespeichert(bool on) { m_ungespeichert = on; }

    // --- Error file -----------------------------------------------------------------------------
    const QString& fehlerdateiPfad() const { return m_fehlerdateiPfad; }
    const QStringList& fehlerliste() const { return m_fehlerliste; }
    // True while the error list holds what the error file does not (its last write failed).
    bool fehlerdateiUngeschrieben() const { return m_fehlerdateiUngeschrieben; }
    // Writes the error list to the error file when its last write failed; the failure's German
    // reason, empty when the file now holds the list.
    QString fehlerdateiNachholen();

    // --- Saving ---------------------------------------------------------------------------------
    // Writes the results of the table into the event (`DoSpeichern`), once for all of them. Saved
    // rows leave the table and their lines leave the error list, which is written then; rows that
    // could not be saved stay. `fertig` gets the outcome.
    void speichern(ParticipantResults& schreiber, std::function<void(const participantresults::Ausgang&)> fertig);

    const QString& veranstaltung() const { return m_veranstaltung; }

private:
    // Writes the error list; a failure is remembered, so that the records are written later.
    textfile::Status fehlerdateiSchreiben();
    void teilnehmerIndexAufbauen();

    Session& m_session;
    QString m_veranstaltung;
    QString m_fehlerdateiPfad;
    QStringList m_fehlerliste;
    bool m_fehlerModus = false;
    QString m_dateiPfad;
    QStringList m_dateiZeilen; // the lines of the file shown, for deleting a record from it
    QList<ImportZeile> m_importZeilen;
    QList<ErgebnisZeile> m_ergebnisse;
    bool m_ungespeichert = false;
    bool m_fehlerdateiUngeschrieben = false;
    QHash<int, int> m_teilnehmer; // start number -> line of the event document
};

} // namespace velocan
