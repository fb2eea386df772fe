#pragma once

#include "core/text_file.h"
#include "core/time_text.h"
#include "output/list_options.h"
#include "output/list_rows.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace velocan::output {

// Result lists as ";"-separated text: the CSV result list for spreadsheets (medium "CSV") and the
// data file of online certificates (medium "Urkunde"), one line per finisher. Every field is
// followed by ";"; fields are neither quoted nor escaped, as the programs reading these files
// expect. Both are built from the rows of the output library (`ErgebnislistenErstellen`).

// A family name with its academic titles taken off the front: "Prof. Dr. Meier" gives the title
// "Prof. Dr." and the name "Meier"; "Meier Dr." gives "Dr." and "Meier " (only a blank that a
// removal leaves in front of the name goes).
struct NameMitTitel {
    QString titel;
    QString name;
    bool operator==(const NameMitTitel&) const = default;
};
NameMitTitel TitelAbtrennen(const QString& familienname);

// What both writers read besides the lists: the event lines, the relay lines, the results file,
// the options in force and the time resolution of the timing family.
struct CsvQuelle {
    const QStringList& wettkampfdatei;
    const QStringList& staffelliste;
    const ZeitListe& zeitliste;
    const Listenoptionen& optionen;
    Zeitaufloesung aufloesung = Zeitaufloesung::Zehntel;
};

// `CSVErgebnisliste` for every list of the run, in order: per competition the event lines, the
// list title and a block per class with rows. A team list gives the overall individual list of
// its competition with the team columns appended to the members' rows.
QStringList CsvErgebnislisteZeilen(const CsvQuelle& quelle, const QList<ErgebnisListe>& listen);

// The header line of the online-certificate file.
QString OnlineUrkundeKopfzeile();

// The online-certificate file: the header line, then one line per finisher of every list, each
// participant once (a special evaluation ranks several competitions in one list, and a participant
// stands in several class blocks of it). Team lists give no lines: which team data a certificate
// line should carry is not settled.
QStringList OnlineUrkundeZeilen(const CsvQuelle& quelle, const QList<ErgebnisListe>& listen);

// Writes the lines Windows-1252 with CR LF after each, atomically: a failed write leaves any
// earlier file as it was. Returns a German message on failure, empty on success.
QString ListendateiSchreiben(const QString& pfad, const QStringList& zeilen);

// The medium "CSV" and the medium "Urkunde" ("Online-Urkunde") in one call each: build and write.
QString CsvErgebnislisteSchreiben(const QString& pfad, const CsvQuelle& quelle, const QList<ErgebnisListe>& listen);
QString OnlineUrkundeSchreiben(const QString& pfad, const CsvQuelle& quelle, const QList<ErgebnisListe>& listen);

} // namespace velocan::output
