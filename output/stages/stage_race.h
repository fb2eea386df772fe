#pragma once

#include "core/results/stage_queries.h"
#include "core/text_file.h"
#include "core/time_text.h"
#include "core/timing_records.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace velocan {
class Session;
}

namespace velocan::stages {

// Texts of the stage-race file (".vsg").
inline constexpr QStringView Kopfzeile = u"VELOCAN-ETAPPENLAUF[1]";
inline constexpr QStringView Veranstaltung = u"[Veranstaltung]";
inline constexpr QStringView Etappen = u"[Etappen]";
inline constexpr QStringView EtappeEnde = u"[-----]";
inline constexpr QStringView EtappenEnde = u"[Ende_Etappen]";
inline constexpr QStringView Strecken = u"[Strecken]";
inline constexpr QStringView WertungEnde = u"[----]";
inline constexpr QStringView StreckenEnde = u"[Ende_Strecken]";
inline constexpr QStringView DateiEnde = u"[ENDE]";
inline constexpr QStringView MasterNichtFestgelegt = u"Masteretappe noch nicht festgelegt";
inline const QString Datumsformat = QStringLiteral("dd.MM.yyyy");

// A stage race as its file holds it. `strecken` are the lines from "[Strecken]" to
// "[Ende_Strecken]", both included, as the scoring editor works on them.
struct Etappenlauf {
    QString bezeichnung;
    QString veranstalter;
    QString ort;
    QDate von;
    QDate bis;
    QStringList etappen; // event-file paths, master stage first
    QStringList strecken { Strecken.toString(), StreckenEnde.toString() };
};

// The lines of the file, in its fixed order.
QStringList KonfigurationErstellen(const Etappenlauf& lauf);
// Reads the lines by their sections where they stand; the header line is not checked. Missing
// parts stay empty.
Etappenlauf KonfigurationLesen(const QStringList& lines);

// The number of stages of the lines (their "[-----]" lines between "[Etappen]" and "[Ende_Etappen]").
int stageCount(const QStringList& lines);

// The stage-race file beside an event file: its last three characters replaced by "vsg".
QString Etappenlaufdateiname(const QString& wettkampfDateiName);

// Reads and writes a stage-race file; the write replaces the old file only when complete. A file
// whose lines are not a stage-race file's is refused with a message, `lines` left as they were.
textfile::Status KonfigurationLaden(const QString& path, QStringList& lines);
textfile::Status KonfigurationSpeichern(const QString& path, const QStringList& lines);

// Scorings in the "[Strecken]" lines.
QStringList Wertungsnamen(const QStringList& strecken);
QStringList Wertungsstrecken(const QStringList& strecken, const QString& wertung);
// Inserts a new scoring before "[Ende_Strecken]"; false for an empty or existing name or damaged lines.
bool WertungHinzufuegen(QStringList& strecken, const QString& wertung);

enum class Streckenergebnis { Hinzugefuegt, SchonEnthalten, Voll, KeineWertung };
// Appends the course as the scoring's last one (courses are entered in stage order). A scoring
// holds at most `anzEtappen` courses and each course once.
Streckenergebnis StreckeHinzufuegen(
    QStringList& strecken, const QString& wertung, const QString& strecke, int anzEtappen);
// Removes the course from the scoring's block; false when it is not there.
bool StreckeEntfernen(QStringList& strecken, const QString& wertung, const QString& strecke);

// The error text when a course is already part of a scoring.
QString StreckeDoppeltMeldung(const QString& wertung);

// The competition names of every readable stage event file, in stage order; unreadable paths
// (also the placeholder text of a missing master stage) add nothing.
QStringList Einzelstrecken(const QStringList& etappenpfade);

// The stage totals of a stage scoring and whether every stage file could be read.
struct Etappensummen {
    results::StageTotals grid;
    QStringList fehler; // German messages of the stage files that could not be read
    bool vollstaendig() const { return fehler.isEmpty(); }
    // Start number text -> total; empty unless every stage file was read, so a stage that is
    // missing never ranks anybody by a shortened total.
    QHash<QString, QString> gesamtzeiten() const;
};

// The message when stage files could not be read for certificates: the reasons, one a line, and
// that no certificate is printed (a missing stage would rank runners by shortened totals).
QString UrkundenOhneEtappenText(const QStringList& fehler);

// One stage's participant lines and its results file's records (net mode only).
struct Etappe {
    QStringList wettkampfdatei;
    QList<TZwischenZeiten> zeitliste;
};

// The totals from stages already in memory (`etappen[0]` the master stage): rows of the master
// stage's participants of `ersteStrecke`, stages 2 to n matched by start number (the first line of
// a start number counts), totals summed with all their hours, rows ranked finishers, then "DNF_"
// (a stage without result or without a line of the participant), then "DNS_". The value keeps the
// stage lines it reads from. Big stages are read side by side on several threads, which only read
// `etappen`; the call returns when all are done.
results::StageTotals EtappensummenBerechnen(
    const QList<Etappe>& etappen, const QString& ersteStrecke, int nettomodus, Zeitaufloesung aufloesung);

// Loads stages 2 to n from `etapDateiListe` (the master stage is the open event `wettkampfdatei`)
// and their results files in net mode, then computes the totals of the scoring `wertung`.
Etappensummen EtappensummenErstellen(const QStringList& wettkampfdatei, const QStringList& etapDateiListe,
    const QStringList& etapKonfigListe, const QString& wertung, Zeitaufloesung aufloesung);

// The totals of every scoring of the configuration in one: the first scoring's captions, then the
// rows of each scoring (a participant runs one course of the master stage, so start numbers stay
// unique). Certificates choose their scoring after the totals are made, and read rows by start number.
Etappensummen EtappensummenAllerWertungen(const QStringList& wettkampfdatei, const QStringList& etapDateiListe,
    const QStringList& etapKonfigListe, Zeitaufloesung aufloesung);

// Hands a stage race to stage output: false with the notice naming `ziel` ("Ergebnislisten" or
// "Urkunden") when the master stage is not the open event; otherwise the shared stage values are set.
bool EtappenausgabeVorbereiten(Session& session, const QString& konfigPfad, const QStringList& konfigZeilen,
    const QStringList& etappen, const QString& ziel);

} // namespace velocan::stages
