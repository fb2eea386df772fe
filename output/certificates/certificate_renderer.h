#pragma once

#include "core/network/protocol_records.h"
#include "core/results/stage_queries.h"
#include "core/time_text.h"
#include "output/certificates/certificate_layout.h"
#include "output/list_rows.h"
#include "output/print_engine.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QPagedPaintDevice;

namespace velocan::certificates {

// The stage-race values certificates of a stage scoring read: the stage configuration and the
// stage totals.
struct Etappendaten {
    QStringList etapKonfigListe;
    results::StageTotals grid;
    int anzEtappen = 0;
};

// The event header a certificate prints: the stage configuration's in stage mode, else the four
// lines after "[Veranstaltung]".
Veranstaltungsdaten Urkundenkopf(const QStringList& wettkampfdatei, const Etappendaten* etappen);

// What one call of the renderer prints (the inputs of `UrkundeDrucken`, in their order, and the
// values the renderer reads besides them).
struct Urkundenauftrag {
    bool Staffel = false; // the competition is a relay
    bool Mannschaft = false; // the rows are team rows
    QStringList Zeilen; // one certificate each, printed from the last to the first
    const output::ZeitListe* ZeitListe = nullptr; // the results file's records, of their own kind
    QString Layoutdatei;
    QString Disziplin;
    int Erfassungsmaske = 1;
    int Nettomodus = 0;
    int Teamwertungsmodus = 0; // scoring mode of the team scoring printed (0 to 4)
    bool ZeitRunden = false; // net times rounded up to the full second
    Zeitaufloesung Aufloesung = Zeitaufloesung::Zehntel;
    const Etappendaten* Etappen = nullptr; // stage mode when set
};

// A text of a certificate page: the element it belongs to and what it says.
struct Urkundentext {
    int element = 0;
    QString text;
    bool operator==(const Urkundentext&) const = default;
};

// The outcome of a print.
struct Urkundendruck {
    bool gedruckt = false;
    QString fehler; // German, when nothing or not everything was printed
    int seiten = 0;
    // Start numbers of the printed rows in printing order (team rows: the last member's).
    QStringList gedruckteNummern;
    // `Gesamtwertungszeile`: the last individual row printed belongs to an overall scoring.
    bool gesamtwertungszeile = false;
};

// `UrkundeDrucken`: one certificate page per row from a layout file, its placeholders filled from
// the event, participant, result, relay, team and stage data. The rows and records are indexed by
// start number once per call.
class UrkundenRenderer {
public:
    UrkundenRenderer(const QStringList& wettkampfdatei, const QStringList& staffelliste);

    // The texts of one row's page, in drawing order: the main pass, the members of team rows and
    // the team lap total.
    QList<Urkundentext> Texte(const Urkundenauftrag& auftrag, const Urkundenlayout& layout, const QString& zeile);

    // Prints the rows into `geraet` (orientation from the layout). Reads the layout file first;
    // an unreadable file prints nothing.
    Urkundendruck drucken(QPagedPaintDevice& geraet, const Urkundenauftrag& auftrag, const QString& grafikordner,
        const std::function<void()>& abbrechen = {});

private:
    struct Index;
    struct Werte;
    void indexAufbauen(const Urkundenauftrag& auftrag);
    Werte werteLesen(const Urkundenauftrag& auftrag, const QString& zeile) const;
    QList<Urkundentext> texteIntern(
        const Urkundenauftrag& auftrag, const Urkundenlayout& layout, const QString& zeile) const;

    const QStringList& m_wettkampfdatei;
    const QStringList& m_staffelliste;
    std::shared_ptr<Index> m_index; // built at the start of each call
};

// Start numbers of a printed job, split into "Urkundenliste" requests: each carries as many whole
// numbers (each followed by CR LF) as its text fields hold, never a number cut in two.
QList<NetzAnfrage> UrkundenlistenAnfragen(const QStringList& nummern, qint32 clientId);

// Text rules that compare whole words: a capture-mask-0 certificate drops texts that speak of a
// place ("Platz", "den", "belegte den"), and a discipline loses its unit ("10 km" gives "10 ").
bool PlatzText(const QString& text);
QString OhneEinheit(const QString& disziplin);

} // namespace velocan::certificates
