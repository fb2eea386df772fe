/*
 * Reads, writes and edits the configuration lines of a stage race, and sums the results of all
 * stages per start number. The configuration holds a head, the stage file paths, and blocks of
 * scorings with their courses, each section closed by its own marker. `EtappensummenErstellen`
 * loads each stage's event lines and, in net mode 1, its results records. `EtappensummenBerechnen`
 * then takes the master stage's rows of the first course, matches the later stages by start number
 * through `Nummernindex` while reading those stages side by side, adds net times and orders the
 * grid last. `EtappenausgabeVorbereiten` checks that the open event is the master before storing
 * the race in the session state.
 */
#include "output/stages/stage_race.h"

#include "core/competition_block.h"
#include "core/digits.h"
#include "core/event_document.h"
#include "core/event_lines.h"
#include "core/event_lookups.h"
#include "core/prompter.h"
#include "core/session.h"

#include <QDir>
#include <QFileInfo>
#include <QThread>

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

namespace velocan::stages {

namespace {

    // Positions of the performance and the status among the participant fields.
    constexpr int FeldLeistung = 8;
    constexpr int FeldStatus = 20;

    // The participant's status (field 20) as the result lists read it; 0 when it is no number.
    int statusLesen(QStringView feld) { return feld.size() == 1 && feld[0] == u'0' ? 0 : feld.toInt(); }

    // Index of the first line equal to `text`, searching from `from` on (a negative start reads
    // from 0); -1 when there is none.
    int indexAb(const QStringList& lines, QStringView text, int from)
    {
        for (int i = std::max(from, 0); i < lines.size(); ++i) {
            if (lines[i] == text)
                return i;
        }
        return -1;
    }

    // [first, end) of the name line and the course lines of a scoring's block, its "[----]" at end.
    struct Wertungsblock {
        int name = -1;
        int ende = -1; // index of its "[----]"
    };

    // Without the course marker there are no blocks; without its end marker the blocks run to the
    // last line. Each scoring-end marker closes a block that starts after the previous one, so two
    // markers in a row make no block. Example: the course marker at 3, a name at 4, courses at 5
    // and 6 and the end marker at 7 give the block {4, 7}.
    QList<Wertungsblock> wertungsbloecke(const QStringList& strecken)
    {
        QList<Wertungsblock> bloecke;
        const int start = indexAb(strecken, Strecken, 0);
        if (start < 0)
            return bloecke;
        const int schluss = indexAb(strecken, StreckenEnde, start + 1);
        const int grenze = schluss < 0 ? int(strecken.size()) : schluss;
        int name = start + 1;
        for (int i = name; i < grenze; ++i) {
            if (strecken[i] == WertungEnde) {
                if (i > name)
                    bloecke.append({ name, i });
                name = i + 1;
            }
        }
        return bloecke;
    }

    std::optional<Wertungsblock> wertungsblock(const QStringList& strecken, const QString& wertung)
    {
        // The first block whose name line matches; a repeated name is never reached.
        for (const Wertungsblock& b : wertungsbloecke(strecken)) {
            if (strecken[b.name] == wertung)
                return b;
        }
        return std::nullopt;
    }

    // Each line's text lies in memory of its own, and reading line after line waits on memory
    // more than it compares: the text of a line some steps ahead is asked for in advance, up to
    // about where its performance field ends.
    void vorausladen(const QStringList& lines, int i, int ende)
    {
        // Sixteen lines ahead, with three hints 64 bytes apart. Prefetching is only a hint, so
        // results never depend on it.
        constexpr int Vorlauf = 16;
#if defined(__GNUC__)
        if (i + Vorlauf < ende) {
            const char* const text = reinterpret_cast<const char*>(lines[i + Vorlauf].constData());
            __builtin_prefetch(text);
            __builtin_prefetch(text + 64);
            __builtin_prefetch(text + 128);
        }
#else
        Q_UNUSED(lines);
        Q_UNUSED(i);
        Q_UNUSED(ende);
#endif
    }

    // A start number as its plain number (`plainNumber`), -1 for any other text.
    int schlichteNummer(QStringView text) { return plainNumber(text).value_or(-1); }

    // Runs `lesen(k)` for the stages `von` to `bis` (from 1), spread over the processor's cores
    // when they hold enough lines for threads to pay; the calling thread takes part. Returns when
    // every stage is done.
    template <typename Lesen> void nebeneinander(const QList<Etappe>& etappen, int von, int bis, const Lesen& lesen)
    {
        constexpr qsizetype GenugZeilen = 10000;
        qsizetype zeilen = 0;
        for (int k = von; k <= bis; ++k)
            zeilen += etappen[k - 1].wettkampfdatei.size();
        const int stufen = bis - von + 1;
        const int kerne = QThread::idealThreadCount(); // the cores this process may use
        // Example: stages 2 to 4 with 30,000 lines on 8 cores get min(3, 8) - 1 = 2 helpers plus
        // the calling thread. Under 10,000 lines, or on a single core, the calling thread reads
        // every stage itself.
        const int helfer = zeilen < GenugZeilen || kerne < 2 ? 0 : std::min(stufen, kerne) - 1;
        // Hands out stage numbers so that each k is taken by exactly one thread. `lesen` therefore
        // only has to be safe to run for different stages at the same time.
        std::atomic<int> naechste { von };
        const auto arbeiten = [&] {
            for (int k = naechste++; k <= bis; k = naechste++)
                lesen(k);
        };
        std::vector<std::jthread> faeden;
        faeden.reserve(std::size_t(std::max(helfer, 0)));
        // A thread that cannot start ends the spawning; the helpers already started keep working
        // alongside.
        try {
            for (int h = 0; h < helfer; ++h)
                faeden.emplace_back(arbeiten);
        } catch (const std::system_error&) {
            // No thread to be had: the stages left are read here.
        }
        // The `jthread`s join when `faeden` goes out of scope, which is why the call returns only
        // after every stage is done.
        arbeiten();
    }

    // The master stage's rows by start number text, for matching the lines of stages 2 to n.
    // Plain numbers go through a table (a hash when they are too sparse for one), other texts
    // through a hash of views; rows of the same start number are chained.
    class Nummernindex {
    public:
        // `nummern` holds each row's `schlichteNummer`, read while its line was at hand.
        Nummernindex(const results::StageTotals& summen, const std::vector<int>& nummern)
            : m_naechste(std::size_t(summen.size()), -1)
        {
            const qsizetype zeilen = summen.size();
            const int groesste = nummern.empty() ? -1 : *std::max_element(nummern.begin(), nummern.end());
            // Example: 1,000 rows with a largest number of 9,000 (below 12,096) get a table of
            // 9,001 entries; a largest number of 50,000 uses the sparse hash instead.
            m_dicht = groesste < 8 * zeilen + 4096;
            if (m_dicht)
                m_tabelle.assign(std::size_t(groesste + 1), -1);
            // Backwards, so that each chain runs in row order.
            for (qsizetype r = zeilen - 1; r >= 0; --r) {
                const int nummer = nummern[std::size_t(r)];
                int& erste = nummer >= 0 ? platz(nummer) : textplatz(summen.startnummer(r));
                // Each row points to the row that was first so far, then becomes the first itself.
                // Rows 2 and 9 of number 5 give a first row of 2 and a next row of 9 after 2.
                m_naechste[std::size_t(r)] = erste;
                erste = int(r);
            }
        }

        // The first row of the start number text, -1 when the master stage has none.
        int ersteZeile(QStringView startnummer) const
        {
            // A plain number beyond the table has no row in the master stage.
            if (const int nummer = schlichteNummer(startnummer); nummer >= 0) {
                if (m_dicht)
                    return std::size_t(nummer) < m_tabelle.size() ? m_tabelle[std::size_t(nummer)] : -1;
                return m_streu.value(nummer, -1);
            }
            return m_texte.isEmpty() ? -1 : m_texte.value(startnummer, -1);
        }
        int naechsteZeile(int zeile) const { return m_naechste[std::size_t(zeile)]; }

    private:
        // The first row of the number or text so far, -1 at first.
        int& platz(int nummer)
        {
            // Creates a -1 entry for a number not yet seen. The returned reference is written
            // before the next insert, which could move the values of the hash.
            if (m_dicht)
                return m_tabelle[std::size_t(nummer)];
            auto it = m_streu.find(nummer);
            if (it == m_streu.end())
                it = m_streu.insert(nummer, -1);
            return it.value();
        }
        int& textplatz(QStringView text)
        {
            auto it = m_texte.find(text);
            if (it == m_texte.end())
                it = m_texte.insert(text, -1);
            return it.value();
        }

        bool m_dicht = true;
        std::vector<int> m_tabelle;
        QHash<int, int> m_streu;
        QHash<QStringView, int> m_texte;
        // Per row, the next row with the same start number, or -1 at the end of its chain.
        std::vector<int> m_naechste;
    };

    textfile::Status zeitdateiLesen(const QString& path, QList<TZwischenZeiten>& zeitliste)
    {
        // Read once: files are not locked on Linux, so a failed open does not pass by waiting, and
        // waiting here would hold up the window.
        const timingrecords::ReadStatus status = timingrecords::readFile(path, zeitliste);
        // A results file not there yet: the stage has no net times, nothing is wrong.
        if (status.file.error == textfile::Error::NotFound) {
            zeitliste.clear();
            return {};
        }
        // Any other failure goes back to the caller, which reports it.
        return status.file;
    }

} // namespace

QStringList KonfigurationErstellen(const Etappenlauf& lauf)
{
    // The head comes first, then each stage path followed by its end marker, then the course
    // section and the file end marker. This is the order `KonfigurationLesen` reads back.
    QStringList lines { Kopfzeile.toString(), Veranstaltung.toString(), lauf.bezeichnung, lauf.veranstalter, lauf.ort,
        lauf.von.toString(Datumsformat), lauf.bis.toString(Datumsformat), Etappen.toString() };
    for (const QString& pfad : lauf.etappen) {
        // Empty paths and the placeholder of an unset master are not written, so fewer stages can
        // be written than `lauf.etappen` holds.
        if (pfad.isEmpty() || pfad == MasterNichtFestgelegt)
            continue;
        lines << pfad << EtappeEnde.toString();
    }
    lines << EtappenEnde.toString();
    // Without scorings an empty course section is written, so the section markers that the scoring
    // functions search for exist.
    if (lauf.strecken.isEmpty())
        lines << Strecken.toString() << StreckenEnde.toString();
    else
        lines << lauf.strecken;
    lines << DateiEnde.toString();
    return lines;
}

Etappenlauf KonfigurationLesen(const QStringList& lines)
{
    Etappenlauf lauf;
    const results::Etappenlaufaufbau aufbau = results::EtappenlaufAufbau(lines);
    // The five head lines follow the event marker. A date not in `Datumsformat` reads as an
    // invalid date.
    if (const qsizetype kopf = aufbau.veranstaltung; kopf >= 0) {
        lauf.bezeichnung = lines.value(kopf + 1);
        lauf.veranstalter = lines.value(kopf + 2);
        lauf.ort = lines.value(kopf + 3);
        lauf.von = QDate::fromString(lines.value(kopf + 4), Datumsformat);
        lauf.bis = QDate::fromString(lines.value(kopf + 5), Datumsformat);
    }
    if (aufbau.etappen >= 0) {
        QString pfad;
        // A stage's path is the last line before its end marker, so extra lines before it are
        // overwritten, and lines after the last end marker form no stage. Reading stops at the
        // stages' end marker or at the course marker, whichever comes first.
        for (qsizetype i = aufbau.etappen + 1; i < lines.size() && i != aufbau.etappenEnde && i != aufbau.strecken;
             ++i) {
            if (lines[i] == EtappeEnde) {
                lauf.etappen << pfad;
                pfad.clear();
            } else {
                pfad = lines[i];
            }
        }
    }
    if (aufbau.strecken >= 0) {
        const qsizetype ende = aufbau.streckenEnde;
        // The course section is kept with both of its markers. A missing end marker is appended so
        // the section stays closed.
        lauf.strecken = ende < 0 ? lines.mid(aufbau.strecken) : lines.mid(aufbau.strecken, ende - aufbau.strecken + 1);
        if (ende < 0)
            lauf.strecken << StreckenEnde.toString();
    }
    return lauf;
}

// Counts the end markers within the same bounds as `KonfigurationLesen`, so the count matches the
// size of its `etappen`.
int stageCount(const QStringList& lines)
{
    const results::Etappenlaufaufbau aufbau = results::EtappenlaufAufbau(lines);
    if (aufbau.etappen < 0)
        return 0;
    int n = 0;
    for (qsizetype i = aufbau.etappen + 1; i < lines.size() && i != aufbau.etappenEnde && i != aufbau.strecken; ++i) {
        if (lines[i] == EtappeEnde)
            ++n;
    }
    return n;
}

QString Etappenlaufdateiname(const QString& wettkampfDateiName)
{
    // Example: "rennen.xyz" becomes "rennen.vsg". Names under three characters give an empty name.
    if (wettkampfDateiName.size() < 3)
        return {};
    return wettkampfDateiName.left(wettkampfDateiName.size() - 3) + QStringLiteral("vsg");
}

textfile::Status KonfigurationLaden(const QString& path, QStringList& lines)
{
    QStringList gelesen;
    textfile::Status status = textfile::readLines(path, gelesen);
    if (!status)
        return status;
    // `lines` stays untouched unless the file can be read and has the stage race layout.
    if (!results::EtappenlaufAufbau(gelesen).gueltig()) {
        status.error = textfile::Error::ReadFailed;
        status.message = QStringLiteral("Die Datei \"%1\" ist keine Velocan-Etappenlaufdatei und kann deshalb nicht "
                                        "geöffnet werden.")
                             .arg(QDir::toNativeSeparators(path));
        return status;
    }
    lines = std::move(gelesen);
    return status;
}

textfile::Status KonfigurationSpeichern(const QString& path, const QStringList& lines)
{
    return textfile::writeLines(path, lines);
}

QStringList Wertungsnamen(const QStringList& strecken)
{
    QStringList namen;
    for (const Wertungsblock& b : wertungsbloecke(strecken))
        namen << strecken[b.name];
    return namen;
}

QStringList Wertungsstrecken(const QStringList& strecken, const QString& wertung)
{
    const auto b = wertungsblock(strecken, wertung);
    if (!b)
        return {};
    return strecken.mid(b->name + 1, b->ende - b->name - 1);
}

bool WertungHinzufuegen(QStringList& strecken, const QString& wertung)
{
    // A name must be non-blank, must not start with "[" and must be new in the course section.
    if (wertung.trimmed().isEmpty() || wertung.startsWith(u'[') || wertungsblock(strecken, wertung))
        return false;
    const int start = indexAb(strecken, Strecken, 0);
    const int ende = indexAb(strecken, StreckenEnde, start + 1);
    if (start < 0 || ende < 0)
        return false;
    // Both inserts at the same index put the name before its end marker, and both land before the
    // section's end marker.
    strecken.insert(ende, WertungEnde.toString());
    strecken.insert(ende, wertung);
    return true;
}

Streckenergebnis StreckeHinzufuegen(
    QStringList& strecken, const QString& wertung, const QString& strecke, int anzEtappen)
{
    const auto b = wertungsblock(strecken, wertung);
    if (!b)
        return Streckenergebnis::KeineWertung;
    const QStringList vorhanden = strecken.mid(b->name + 1, b->ende - b->name - 1);
    if (vorhanden.contains(strecke))
        return Streckenergebnis::SchonEnthalten;
    // A scoring takes at most one course per stage.
    if (vorhanden.size() >= anzEtappen)
        return Streckenergebnis::Voll;
    // Inserted before the scoring's end marker, so it becomes the block's last course.
    strecken.insert(b->ende, strecke);
    return Streckenergebnis::Hinzugefuegt;
}

bool StreckeEntfernen(QStringList& strecken, const QString& wertung, const QString& strecke)
{
    const auto b = wertungsblock(strecken, wertung);
    if (!b)
        return false;
    for (int i = b->name + 1; i < b->ende; ++i) {
        // Only the first matching course of the block is removed.
        if (strecken[i] == strecke) {
            strecken.removeAt(i);
            return true;
        }
    }
    return false;
}

QString StreckeDoppeltMeldung(const QString& wertung)
{
    return QStringLiteral("Die gewählte Disziplin ist bereits Bestandteil der Etappenwertung \"%1\".").arg(wertung);
}

QStringList Einzelstrecken(const QStringList& etappenpfade)
{
    QStringList strecken;
    for (const QString& pfad : etappenpfade) {
        if (pfad.isEmpty() || pfad == MasterNichtFestgelegt)
            continue;
        QStringList lines;
        // An unreadable stage file adds no courses and no message.
        if (!textfile::readLines(pfad, lines))
            continue;
        strecken << competitionblocks::names(lines);
    }
    return strecken;
}

QHash<QString, QString> Etappensummen::gesamtzeiten() const
{
    // Incomplete sums, or a grid without a head, give no totals.
    if (!vollstaendig() || !grid.hatKopf())
        return {};
    return results::EtappenGesamtzeiten(grid);
}

QString UrkundenOhneEtappenText(const QStringList& fehler)
{
    // Each message goes on its own line, followed by the sentence that no certificates can be
    // printed.
    return fehler.join(QStringLiteral("\n\r"))
        + QStringLiteral("\n\rEs können deshalb keine Urkunden ausgegeben werden.");
}

results::StageTotals EtappensummenBerechnen(
    const QList<Etappe>& etappen, const QString& ersteStrecke, int nettomodus, Zeitaufloesung aufloesung)
{
    const int n = int(etappen.size());
    results::StageTotals summen(n, nettomodus == 1, aufloesung);
    if (n == 0)
        return summen;

    const QStringList& master = etappen[0].wettkampfdatei;
    std::vector<int> nummern;
    summen.quelleBehalten(master);
    const eventlines::Section teilnehmer = eventlines::readingSection(master, eventlines::Teilnehmer);
    summen.reservieren(teilnehmer.size());
    nummern.reserve(std::size_t(std::max(teilnehmer.size(), 0)));
    // Only master lines of the scoring's first course open a row. `nummern` stays parallel to the
    // rows, holding one plain number or -1 for each.
    for (int i = teilnehmer.begin; teilnehmer.valid() && i < teilnehmer.end; ++i) {
        vorausladen(master, i, teilnehmer.end);
        const eventlines::FieldViews<FeldStatus> felder(master[i]);
        const QStringView nummer = felder.field(eventlines::FeldStartnummer);
        const QStringView strecke = felder.field(eventlines::FeldWettbewerb);
        // The length check rejects most other courses before the text comparison.
        if (strecke.size() != ersteStrecke.size() || strecke != ersteStrecke)
            continue;
        const qsizetype zeile = summen.zeileAnfuegen(nummer);
        summen.zelleSetzen(zeile, 1, felder.field(FeldLeistung), statusLesen(felder.field(FeldStatus)));
        nummern.push_back(schlichteNummer(nummer));
    }

    // Stages 2 to n match by start number only, whatever their course: the first line counts.
    // Each stage fills its own cells, so the stages are read side by side on the processor's
    // cores when they are big enough for it to pay; the lines are only read.
    const Nummernindex index(summen, nummern);
    for (int k = 2; k <= n; ++k)
        summen.quelleBehalten(etappen[k - 1].wettkampfdatei);
    const auto etappeLesen = [&](int k) {
        const QStringList& datei = etappen[k - 1].wettkampfdatei;
        // Local to each stage, so the threads share nothing writable except their own cells.
        std::vector<bool> gefunden(std::size_t(summen.size()), false); // rows this stage matched
        const eventlines::Section s = eventlines::readingSection(datei, eventlines::Teilnehmer);
        for (int i = s.begin; s.valid() && i < s.end; ++i) {
            vorausladen(datei, i, s.end);
            const eventlines::FieldViews<FeldStatus> felder(datei[i]);
            const int erste = index.ersteZeile(felder.field(eventlines::FeldStartnummer));
            // Only a start number's first line in a stage counts; later lines with the same number
            // are skipped.
            if (erste < 0 || gefunden[std::size_t(erste)])
                continue;
            const QStringView leistung = felder.field(FeldLeistung);
            const int status = statusLesen(felder.field(FeldStatus));
            // One stage line fills every master row of its start number, so duplicate master rows
            // get the same stage result.
            for (int r = erste; r >= 0; r = index.naechsteZeile(r)) {
                gefunden[std::size_t(r)] = true;
                summen.zelleSetzen(r, k, leistung, status);
            }
        }
    };
    nebeneinander(etappen, 2, n, etappeLesen);
    summen.nachrechnen();

    // Before `ordnen` the rows stand in the order they were added.
    if (nettomodus == 1) {
        // Net times come from each stage's own results records, and only for cells that have a
        // result. A start number that is not a positive number gets none, and a failing lookup
        // stores an empty text.
        for (qsizetype r = 0; r < summen.size(); ++r) {
            const std::optional<int> nummer = eventlines::startNumber(summen.startnummer(r));
            if (!nummer || *nummer <= 0)
                continue;
            for (int k = 1; k <= n; ++k) {
                const results::Etappenstand stand = summen.stand(r, k);
                if (stand == results::Etappenstand::Leer || stand == results::Etappenstand::KeinErgebnis)
                    continue;
                summen.nettoSetzen(r, k,
                    NettozeitErmitteln(
                        *nummer, summen.bruttoText(r, k).toString(), etappen[k - 1].zeitliste, aufloesung)
                        .value_or(QString()));
            }
        }
    }

    summen.ordnen();
    return summen;
}

Etappensummen EtappensummenErstellen(const QStringList& wettkampfdatei, const QStringList& etapDateiListe,
    const QStringList& etapKonfigListe, const QString& wertung, Zeitaufloesung aufloesung)
{
    Etappensummen ergebnis;
    const QString ersteStrecke = results::EtappenstreckeLesen(etapKonfigListe, 1, wertung);
    // The net mode of the whole race is that of the first course in the master event.
    const int nettomodus = NettomodusLesen(wettkampfdatei, ersteStrecke);

    QList<Etappe> etappen;
    etappen.reserve(etapDateiListe.size());
    // A stage that fails to load still takes its place in the list, so stage k always stays at
    // position k - 1.
    for (int k = 0; k < etapDateiListe.size(); ++k) {
        Etappe etappe;
        const QString& pfad = etapDateiListe[k];
        if (k == 0) {
            // Stage 1 is the open event in memory, not its file on disk.
            etappe.wettkampfdatei = wettkampfdatei;
        } else {
            const textfile::Status status = textfile::readLines(pfad, etappe.wettkampfdatei);
            if (!status)
                ergebnis.fehler << QStringLiteral("Die %1. Etappe (%2) konnte nicht geladen werden: %3")
                                       .arg(k + 1)
                                       .arg(pfad, status.message);
        }
        if (nettomodus == 1) {
            // The results records are found through `Zeitdateiname` of each stage's path. A
            // results file that is not there yet is no error.
            const textfile::Status status = zeitdateiLesen(Zeitdateiname(pfad), etappe.zeitliste);
            if (!status)
                ergebnis.fehler << QStringLiteral("Die Ergebnisdatei der %1. Etappe konnte nicht geladen werden: %2")
                                       .arg(k + 1)
                                       .arg(status.message);
        }
        etappen.append(std::move(etappe));
    }
    ergebnis.grid = EtappensummenBerechnen(etappen, ersteStrecke, nettomodus, aufloesung);
    return ergebnis;
}

Etappensummen EtappensummenAllerWertungen(const QStringList& wettkampfdatei, const QStringList& etapDateiListe,
    const QStringList& etapKonfigListe, Zeitaufloesung aufloesung)
{
    Etappensummen alle;
    // Each scoring is summed on its own; a message shared by several scorings is kept only once.
    for (const QString& wertung : Wertungsnamen(KonfigurationLesen(etapKonfigListe).strecken)) {
        Etappensummen eine
            = EtappensummenErstellen(wettkampfdatei, etapDateiListe, etapKonfigListe, wertung, aufloesung);
        for (const QString& f : std::as_const(eine.fehler)) {
            if (!alle.fehler.contains(f))
                alle.fehler << f;
        }
        alle.grid.anhaengen(eine.grid);
    }
    return alle;
}

bool EtappenausgabeVorbereiten(Session& session, const QString& konfigPfad, const QStringList& konfigZeilen,
    const QStringList& etappen, const QString& ziel)
{
    const QString master = etappen.value(0);
    const QString offen = session.document().WettkampfDateiName();
    // The master must be the open event, compared by absolute path; otherwise nothing is stored.
    if (master.isEmpty() || offen.isEmpty()
        || QFileInfo(master).absoluteFilePath().compare(QFileInfo(offen).absoluteFilePath()) != 0) {
        session.prompter().notice(QStringLiteral("Die für diese Etappenwertung festgelegte Masterveranstaltung ist "
                                                 "aktuell nicht in Velocan geöffnet. Es können deshalb keine ")
            + ziel + QStringLiteral(" ausgegeben werden."));
        return false;
    }
    SharedState& s = session.state();
    // Stored only after the check, so a refused output leaves the session's stage race as it was.
    s.EtapDateiName = konfigPfad;
    s.EtapKonfigListe = konfigZeilen;
    s.EtapDateiListe = etappen;
    s.AnzEtappen = int(etappen.size());
    return true;
}

} // namespace velocan::stages
