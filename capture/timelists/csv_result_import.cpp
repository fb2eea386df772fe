/*
 * Reads time records from a delimited text file, or from the error list kept beside the event
 * file, and turns each line into an import row that remembers its source line. `importieren`
 * converts each time with `GetLeistung` and looks the start number up through an index of the
 * event document's participant block. It adds matches to the results table, asking before it
 * replaces a duplicate, and sends unknown numbers to the error list. `speichern` hands the table
 * to `ParticipantResults`; on success, saved rows leave the table and their error lines leave the
 * error list, which is then rewritten. A failed write of the error list is remembered and retried
 * by later imports, saves or `fehlerdateiNachholen`; `m_fehlerModus`, set by `dateiLesen`,
 * switches the layout, the delimiter and which file a deletion rewrites.
 */
#include "capture/timelists/csv_result_import.h"

#include "core/digits.h"
#include "core/event_document.h"
#include "core/event_lines.h"
#include "core/prompter.h"
#include "core/session.h"
#include "core/settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace velocan {

namespace el = eventlines;
namespace ek = keys::ErgImport;

namespace {

    // Pads on the left to two characters, so "5" becomes "05"; a longer part is kept whole,
    // because rightJustified is called without truncation.
    QString zweistellig(const QString& teil) { return teil.rightJustified(2, u'0'); }

    bool gleicherPfad(const QString& a, const QString& b)
    {
        // Compares the absolute paths as text, so a relative and an absolute spelling of the same
        // file match.
        return QFileInfo(a).absoluteFilePath() == QFileInfo(b).absoluteFilePath();
    }

} // namespace

CsvResultImport::CsvResultImport(Session& session)
    : m_session(session)
    , m_veranstaltung(session.document().WettkampfDateiName())
{
    // The error file always lives in the directory of the event file.
    m_fehlerdateiPfad = QFileInfo(m_veranstaltung).absoluteDir().filePath(kFehlerdateiName);
    // When the file is missing it is created empty; a failure is only shown, and the read below
    // then leaves the error list empty.
    if (!QFile::exists(m_fehlerdateiPfad))
        if (const Status angelegt = textfile::writeLines(m_fehlerdateiPfad, {}); !angelegt.ok())
            m_session.prompter().error(angelegt.message);
    QStringList zeilen;
    if (textfile::readLines(m_fehlerdateiPfad, zeilen))
        m_fehlerliste = zeilen;
    // Empty lines are dropped, so they never become import rows or entries of the duplicate set in
    // `importieren`.
    m_fehlerliste.removeAll(QString());

    const Settings& s = session.settings();
    // A stored 1 means tab; any other value means semicolon.
    trennzeichen = s.get(ek::Delimiter) == 1 ? QChar(u'\t') : QChar(u';');
    spalten
        = spaltenMitRueckfall({ s.get(ek::LfdNr), s.get(ek::Laufzeit), s.get(ek::Startnummer), s.get(ek::Strecke) });
    anfangsSpalten = spalten;
    ueberschrift = s.get(ek::Ueberschrift);
    useLfdNr = s.get(ek::UseLfdNr);
    useStrecke = s.get(ek::UseStrecke);
    ordner = s.get(ek::Folder);
}

CsvResultImport::Spalten CsvResultImport::spaltenMitRueckfall(Spalten s)
{
    const auto gueltig = [](int p) { return p >= 1 && p <= 4; };
    const bool doppelt = s.laufzeit == s.lfdNr || s.laufzeit == s.startnummer || s.laufzeit == s.strecke;
    // Positions outside the table, or two roles in one column, cannot be shown: the layout starts
    // over from the defaults.
    const bool sonstDoppelt = s.lfdNr == s.startnummer || s.lfdNr == s.strecke || s.startnummer == s.strecke;
    // For example, {1, 2, 2, 4} has two roles in column 2, so it becomes {1, 2, 3, 4}.
    if (doppelt || sonstDoppelt || !gueltig(s.lfdNr) || !gueltig(s.laufzeit) || !gueltig(s.startnummer)
        || !gueltig(s.strecke))
        return Spalten {};
    return s;
}

void CsvResultImport::einstellungenSchreiben() const
{
    // The layout of the error file is fixed; it is not what the user arranged for his files.
    if (m_fehlerModus)
        return;
    // Stored in turn until one cannot be, which the settings tell.
    Settings& s = m_session.settings();
    (void)(s.store(ek::Delimiter, trennzeichen == u'\t' ? 1 : 0) && s.store(ek::Laufzeit, spalten.laufzeit)
        && s.store(ek::Startnummer, spalten.startnummer) && s.store(ek::LfdNr, spalten.lfdNr)
        && s.store(ek::Strecke, spalten.strecke) && s.store(ek::Ueberschrift, ueberschrift)
        && s.store(ek::UseLfdNr, useLfdNr) && s.store(ek::UseStrecke, useStrecke));
}

QStringList CsvResultImport::felder(const QString& zeile, QChar trenner)
{
    // Missing fields become empty strings, so the result always has exactly four entries. Fields
    // after the fourth are ignored: "a;b" gives "a", "b", "", "".
    QStringList teile = zeile.split(trenner);
    QStringList f;
    for (qsizetype i = 0; i < 4; ++i)
        f.append(i < teile.size() ? teile.at(i).trimmed() : QString());
    return f;
}

int CsvResultImport::feldFuerSpalte(int position, const Spalten& s, bool mitLfdNr)
{
    // With lfdNr = 1 and no running-number field, position 3 maps to field 2 and position 1 maps
    // to 0, which callers read as no field. Positions left of lfdNr keep their number.
    if (!mitLfdNr) {
        if (position == s.lfdNr)
            return 0;
        if (position > s.lfdNr)
            return position - 1;
    }
    return position;
}

QString CsvResultImport::DataCheck(const QString& zeile, QChar trenner, const Spalten& s, bool mitLfdNr)
{
    // A first line without the delimiter is refused before any field is examined.
    if (!zeile.contains(trenner))
        return QStringLiteral("In Ihrer zu importierenden Datei konnte das angegebene Trennzeichen zwischen den "
                              "einzelnen Datenblöcken nicht gefunden werden.\r\n\r\nDie Verarbeitung wird deshalb "
                              "abgebrochen.");
    const QStringList f = felder(zeile, trenner);
    const auto feld = [&](int position) {
        const int i = feldFuerSpalte(position, s, mitLfdNr);
        // Index 0 yields an empty string, so a running-number column without a field reads as
        // empty.
        return i >= 1 ? f.at(i - 1) : QString();
    };
    const auto abbruch = [](int position, const QString& was) {
        return QStringLiteral("Es konnte nicht sicher überprüft werden, ob die Daten in Spalte ")
            + QString::number(position) + was + QStringLiteral("\r\n\r\nDie Verarbeitung wird deshalb abgebrochen.");
    };
    // The running number is checked only when the file is said to carry one.
    if (mitLfdNr && !toIntOrNone(feld(s.lfdNr)))
        return abbruch(s.lfdNr, QStringLiteral(" eine fortlaufende Nummer des Datensatzes enthalten."));
    if (!toIntOrNone(feld(s.startnummer)))
        return abbruch(s.startnummer, QStringLiteral(" die Startnummer des Datensatzes enthalten."));
    const QString zeit = feld(s.laufzeit);
    // Only the shape is checked, a colon plus a decimal mark, so "1:02:03,4" passes and "62,4"
    // fails; the value itself is converted later by GetLeistung.
    if (!zeit.contains(u':') || !(zeit.contains(u'.') || zeit.contains(u',')))
        return abbruch(
            s.laufzeit, QStringLiteral(" tatsächlich in einem korrekten Zeitformat \"hh:mm:ss,0\" vorliegen."));
    return {};
}

QString CsvResultImport::dateiLesen(const QString& path)
{
    // The table is cleared first, so every refusal below leaves it empty.
    m_importZeilen.clear();
    m_fehlerModus = gleicherPfad(path, m_fehlerdateiPfad);
    m_dateiPfad = path;
    QStringList zeilen;
    if (m_fehlerModus) {
        // The in-memory list is used, including records whose last write to disk failed.
        zeilen = m_fehlerliste;
    } else {
        // Files larger than kMaxZeilen * 256 bytes, that is 256,000,000, are refused before
        // anything is read.
        if (QFileInfo(path).size() > kMaxZeilen * 256)
            return QStringLiteral("Die Datei \"%1\" ist zu groß für einen Ergebnisimport.").arg(path);
        const textfile::Status status = textfile::readLines(path, zeilen);
        if (!status)
            return status.message;
    }
    // Heading and blank lines stay in this list, so quellIndex indexes it directly.
    m_dateiZeilen = zeilen;
    // The error file has a fixed layout: run time, start number, and no heading; it has neither a
    // running number nor a course.
    const Spalten s = m_fehlerModus ? Spalten { 4, 1, 2, 3 } : spalten;
    // In error mode there is no running-number field, so for a line "1:02,3;17;" column 1 gives
    // the time, column 2 gives 17, and column 3 gives the empty third field.
    const bool mitLfdNr = !m_fehlerModus && useLfdNr;
    const QChar trenner = m_fehlerModus ? QChar(u';') : trennzeichen;
    const int erste = !m_fehlerModus && ueberschrift ? 1 : 0;
    // With a heading and one line, size 1 <= 1, so the file counts as holding no records.
    if (zeilen.size() <= erste)
        return QStringLiteral("In der von Ihnen ausgewählten Datei sind keine Datensätze enthalten.");
    // Only the first record is checked; later malformed ones become rows, and importieren counts
    // them as verworfen.
    const QString pruefung = DataCheck(zeilen.at(erste), trenner, s, mitLfdNr);
    if (!pruefung.isEmpty())
        return pruefung;
    // The index is rebuilt so that the lookups below in error mode see the current event.
    teilnehmerIndexAufbauen();
    m_importZeilen.reserve(zeilen.size() - erste);
    for (qsizetype i = erste; i < zeilen.size(); ++i) {
        // A blank line is skipped, but it keeps its index in m_dateiZeilen.
        if (zeilen.at(i).trimmed().isEmpty())
            continue;
        const QStringList f = felder(zeilen.at(i), trenner);
        const auto feld = [&](int position) {
            const int k = feldFuerSpalte(position, s, mitLfdNr);
            return k >= 1 ? f.at(k - 1) : QString();
        };
        ImportZeile z;
        z.laufzeit = feld(s.laufzeit);
        z.startnummer = feld(s.startnummer);
        z.quellIndex = static_cast<int>(i);
        if (m_fehlerModus) {
            // The error file has no running number and no course: the participant registered
            // since is shown in their place.
            const TStarter t = GetStarter(toIntOrNone(z.startnummer).value_or(-1));
            if (!t.Stnr.isEmpty()) {
                z.lfdNr = u' ' + t.FamName + QStringLiteral(", ") + t.Vorname;
                z.strecke = u' ' + t.Distance;
            }
        } else {
            z.lfdNr = feld(s.lfdNr);
            z.strecke = feld(s.strecke);
        }
        m_importZeilen.append(z);
    }
    return {};
}

QString CsvResultImport::fehlerdateiOeffnen() { return dateiLesen(m_fehlerdateiPfad); }

QString CsvResultImport::importZeileLoeschen(int index)
{
    // An index out of range returns empty, which reads as success although nothing was removed.
    if (index < 0 || index >= m_importZeilen.size())
        return {};
    const int quelle = m_importZeilen.at(index).quellIndex;
    // The work is done on a copy, so a failed write leaves the file, the lists and the table
    // unchanged.
    QStringList zeilen = m_dateiZeilen;
    if (quelle < 0 || quelle >= zeilen.size())
        return {};
    zeilen.removeAt(quelle);
    const textfile::Status status = textfile::writeLines(m_fehlerModus ? m_fehlerdateiPfad : m_dateiPfad, zeilen);
    if (!status)
        return status.message;
    m_dateiZeilen = zeilen;
    if (m_fehlerModus)
        m_fehlerliste = zeilen;
    m_importZeilen.removeAt(index);
    for (ImportZeile& z : m_importZeilen) {
        if (z.quellIndex > quelle)
            --z.quellIndex;
    }
    return {};
}

void CsvResultImport::teilnehmerIndexAufbauen()
{
    m_teilnehmer = participantresults::teilnehmerIndex(m_session.document().Wettkampfdatei());
}

CsvResultImport::TStarter CsvResultImport::GetStarter(int startnummer) const
{
    const QStringList& lines = m_session.document().Wettkampfdatei();
    const auto finden = [&](const QHash<int, int>& index) -> TStarter {
        const auto it = index.constFind(startnummer);
        // A hit is checked against the line's own start number, because the document may have
        // changed since the index was built.
        if (it == index.cend() || *it >= lines.size() || el::startNumber(lines.at(*it)) != startnummer)
            return {};
        const QString& line = lines.at(*it);
        // Fields 2, 3 and 6 of the participant line fill Vorname, FamName and Distance, in the
        // order the struct declares them.
        return { QString::number(startnummer), el::field(line, 2), el::field(line, 3), el::field(line, 6) };
    };
    TStarter t = finden(m_teilnehmer);
    // The index is built when a file is read; the event may have changed since.
    if (t.Stnr.isEmpty())
        t = finden(participantresults::teilnehmerIndex(lines));
    return t;
}

std::optional<QString> CsvResultImport::GetLeistung(const QString& zeit, Zeitaufloesung aufloesung)
{
    // Example "12:34.5": "." becomes ",", the fraction is "5", rest "12:34" has 5 characters, so
    // no hours are read; minutes are "12" and seconds "34", which gives "0:12:34,5".
    QString rest = zeit.trimmed();
    rest.replace(u'.', u',');
    QString bruch = QStringLiteral("0");
    const qsizetype komma = rest.indexOf(u',');
    if (komma >= 0) {
        bruch = rest.mid(komma + 1);
        rest.truncate(komma);
    }
    QString stunden = QStringLiteral("0");
    QString minuten = QStringLiteral("00");
    // A rest longer than six characters must hold hours: "1:02:03" gives hours "1" and rest
    // "02:03".
    if (rest.size() > 6) {
        const qsizetype d = rest.indexOf(u':');
        if (d < 0)
            return std::nullopt;
        stunden = rest.left(d);
        rest.remove(0, d + 1);
    }
    if (rest.size() > 3) {
        const qsizetype d = rest.indexOf(u':');
        if (d < 0)
            return std::nullopt;
        minuten = zweistellig(rest.left(d));
        rest.remove(0, d + 1);
    }
    const QString sekunden = rest.isEmpty() ? QStringLiteral("00") : zweistellig(rest);
    // Only the hours are checked here; minutes, seconds and the fraction are left to
    // leistungstext.
    const std::optional<int> h = digitsToInt(stunden);
    if (!h)
        return std::nullopt;
    return participantresults::leistungstext(
        QString::number(*h) + u':' + minuten + u':' + sekunden + u',' + bruch, aufloesung);
}

CsvResultImport::ImportAusgang CsvResultImport::importieren(
    const QSet<QString>& freigegebeneStrecken, const DoppelFrage& frage)
{
    ImportAusgang ausgang;
    teilnehmerIndexAufbauen();
    const Zeitaufloesung aufloesung = zeitaufloesungFuerFamilie(m_session.state().Zeitmessfamilie);
    // A set mirrors the error list, so that a record imported again is not appended twice.
    QSet<QString> fehlerZeilen(m_fehlerliste.cbegin(), m_fehlerliste.cend());
    QHash<int, int> inTabelle;
    // Maps each start number to its row, so that repeats are caught both within this file and
    // against earlier imports.
    for (int i = 0; i < m_ergebnisse.size(); ++i)
        inTabelle.insert(m_ergebnisse.at(i).startnummer, i);
    bool fehlerGeaendert = false;

    for (const ImportZeile& z : std::as_const(m_importZeilen)) {
        const std::optional<int> nummer = digitsToInt(z.startnummer);
        const std::optional<QString> leistung = GetLeistung(z.laufzeit, aufloesung);
        if (!nummer || !leistung) {
            ++ausgang.verworfen;
            continue;
        }
        // This text has the error-file layout read in error mode, "<time>;<number>;", and also
        // links a result to its error line.
        const QString fehlerZeile = *leistung + u';' + QString::number(*nummer) + u';';
        const TStarter t = GetStarter(*nummer);
        if (t.Stnr.isEmpty()) {
            if (!fehlerZeilen.contains(fehlerZeile)) {
                m_fehlerliste.append(fehlerZeile);
                fehlerZeilen.insert(fehlerZeile);
                fehlerGeaendert = true;
            }
            ++ausgang.ohneTeilnehmer;
            continue;
        }
        if (!freigegebeneStrecken.contains(t.Distance)) {
            ++ausgang.verworfen;
            continue;
        }
        ErgebnisZeile e { *nummer, t.FamName + QStringLiteral(", ") + t.Vorname, t.Distance, *leistung,
            fehlerZeilen.contains(fehlerZeile) ? fehlerZeile : QString() };
        const auto doppelt = inTabelle.constFind(*nummer);
        if (doppelt != inTabelle.cend()) {
            ErgebnisZeile& alt = m_ergebnisse[*doppelt];
            // When the question is declined, the old row stays as it was.
            if (!frage(*nummer, alt.zeit, e.zeit)) {
                ++ausgang.verworfen;
                continue;
            }
            // Keeps the old row's link, so that saving still removes its error line.
            if (e.fehlerZeile.isEmpty())
                e.fehlerZeile = alt.fehlerZeile;
            // The new time takes the old row's place; the order of the other rows stays.
            alt = e;
        } else {
            inTabelle.insert(*nummer, static_cast<int>(m_ergebnisse.size()));
            m_ergebnisse.append(e);
        }
        m_ungespeichert = true;
        ++ausgang.uebernommen;
    }
    // The import table is emptied after every import, whatever its outcome.
    m_importZeilen.clear();
    // This also retries an earlier write that failed, even when nothing new was added.
    if (fehlerGeaendert || m_fehlerdateiUngeschrieben) {
        const textfile::Status status = fehlerdateiSchreiben();
        if (!status)
            ausgang.fehlerdateiFehler = status.message;
    }
    return ausgang;
}

void CsvResultImport::ergebnisLoeschen(int index)
{
    // An index out of range is ignored, and the unsaved flag is left as it is.
    if (index >= 0 && index < m_ergebnisse.size())
        m_ergebnisse.removeAt(index);
}

bool CsvResultImport::ergebnisZeitAendern(int index, const QString& zeit)
{
    if (index < 0 || index >= m_ergebnisse.size())
        return false;
    // The time is converted with the same resolution that importieren uses.
    const std::optional<QString> leistung
        = GetLeistung(zeit, zeitaufloesungFuerFamilie(m_session.state().Zeitmessfamilie));
    if (!leistung)
        return false;
    m_ergebnisse[index].zeit = *leistung;
    m_ungespeichert = true;
    return true;
}

textfile::Status CsvResultImport::fehlerdateiSchreiben()
{
    const textfile::Status status = textfile::writeLines(m_fehlerdateiPfad, m_fehlerliste);
    // Set on failure and cleared on success, so the flag always reflects the last write.
    m_fehlerdateiUngeschrieben = !status;
    return status;
}

QString CsvResultImport::fehlerdateiNachholen()
{
    // Empty when no write is pending.
    if (!m_fehlerdateiUngeschrieben)
        return {};
    return fehlerdateiSchreiben().message;
}

void CsvResultImport::speichern(
    ParticipantResults& schreiber, std::function<void(const participantresults::Ausgang&)> fertig)
{
    // The results file belongs to the event from the first saved result on.
    const textfile::Status ergebnisdatei = participantresults::ergebnisdateiAnlegen(m_veranstaltung);
    // The failure reaches the caller through fertig, and nothing is written.
    if (!ergebnisdatei) {
        participantresults::Ausgang a;
        a.meldung = ergebnisdatei.message;
        fertig(a);
        return;
    }
    QList<participantresults::Ergebnis> liste;
    liste.reserve(m_ergebnisse.size());
    for (const ErgebnisZeile& e : std::as_const(m_ergebnisse))
        liste.append({ e.startnummer, e.zeit });
    // The callback uses this, so the import object must still exist when the writer reports back.
    schreiber.schreiben(liste, [this, fertig = std::move(fertig)](const participantresults::Ausgang& a) {
        participantresults::Ausgang ausgang = a;
        if (a.ok) {
            // Rows whose start number was written leave the table; the others stay for another
            // attempt.
            const QSet<int> gespeichert(a.geschrieben.cbegin(), a.geschrieben.cend());
            QSet<QString> erledigt;
            QList<ErgebnisZeile> bleiben;
            for (const ErgebnisZeile& e : std::as_const(m_ergebnisse)) {
                if (gespeichert.contains(e.startnummer)) {
                    if (!e.fehlerZeile.isEmpty())
                        erledigt.insert(e.fehlerZeile);
                } else {
                    bleiben.append(e);
                }
            }
            m_ergebnisse = bleiben;
            // The table stays unsaved while any rows remain.
            m_ungespeichert = !m_ergebnisse.isEmpty();
            if (!erledigt.isEmpty() || m_fehlerdateiUngeschrieben) {
                m_fehlerliste.removeIf([&erledigt](const QString& z) { return erledigt.contains(z); });
                const textfile::Status status = fehlerdateiSchreiben();
                if (!status)
                    ausgang.meldung = status.message;
                // The shown lines follow the list, so that a later deletion rewrites the error
                // file from its current content.
                if (m_fehlerModus)
                    m_dateiZeilen = m_fehlerliste;
            }
        }
        // fertig is called whether the save succeeded or not, and carries any error-file message.
        fertig(ausgang);
    });
}

} // namespace velocan
