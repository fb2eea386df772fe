#include "output/stages/stage_race.h"

#include "core/competition_block.h"
#include "core/event_document.h"
#include "core/event_lines.h"
#include "core/event_lookups.h"
#include "core/prompter.h"
#include "core/session.h"

#include <QFileInfo>
#include <QRandomGenerator>
#include <QThread>

#include <algorithm>

namespace velocan::stages {

namespace {

    constexpr QStringView KeinErgebnis = u"99:99:99,99";
    constexpr int FeldLeistung = 8;
    // A results file another station is writing is tried again this often.
    constexpr int ZeitdateiVersuche = 5;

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
        for (const Wertungsblock& b : wertungsbloecke(strecken)) {
            if (strecken[b.name] == wertung)
                return b;
        }
        return std::nullopt;
    }

    QString leistung(const QString& line) { return eventlines::field(line, FeldLeistung); }

    textfile::Status zeitdateiLesen(const QString& path, QList<TZwischenZeiten>& zeitliste)
    {
        timingrecords::ReadStatus status;
        for (int versuch = 0; versuch < ZeitdateiVersuche; ++versuch) {
            status = timingrecords::readFile(path, zeitliste);
            if (status.ok() || status.file.error != textfile::Error::OpenFailed)
                break;
            QThread::msleep(QRandomGenerator::global()->bounded(500U));
        }
        // A results file not there yet: the stage has no net times, nothing is wrong.
        if (status.file.error == textfile::Error::NotFound) {
            zeitliste.clear();
            return {};
        }
        return status.file;
    }

    // How a row's total ranks: a finisher, a row with a stage without result, a row without time.
    enum class Art { Im_Ziel, DNF, DNS };

} // namespace

QStringList KonfigurationErstellen(const Etappenlauf& lauf)
{
    QStringList lines { Kopfzeile.toString(), Veranstaltung.toString(), lauf.bezeichnung, lauf.veranstalter, lauf.ort,
        lauf.von.toString(Datumsformat), lauf.bis.toString(Datumsformat), Etappen.toString() };
    for (const QString& pfad : lauf.etappen) {
        if (pfad.isEmpty() || pfad == MasterNichtFestgelegt)
            continue;
        lines << pfad << EtappeEnde.toString();
    }
    lines << EtappenEnde.toString();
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
    const int kopf = indexAb(lines, Veranstaltung, 0);
    if (kopf >= 0) {
        lauf.bezeichnung = lines.value(kopf + 1);
        lauf.veranstalter = lines.value(kopf + 2);
        lauf.ort = lines.value(kopf + 3);
        lauf.von = QDate::fromString(lines.value(kopf + 4), Datumsformat);
        lauf.bis = QDate::fromString(lines.value(kopf + 5), Datumsformat);
    }
    const int etappen = indexAb(lines, Etappen, 0);
    if (etappen >= 0) {
        QString pfad;
        for (int i = etappen + 1; i < lines.size() && lines[i] != EtappenEnde && lines[i] != Strecken; ++i) {
            if (lines[i] == EtappeEnde) {
                lauf.etappen << pfad;
                pfad.clear();
            } else {
                pfad = lines[i];
            }
        }
    }
    const int strecken = indexAb(lines, Strecken, 0);
    if (strecken >= 0) {
        const int ende = indexAb(lines, StreckenEnde, strecken + 1);
        lauf.strecken = ende < 0 ? lines.mid(strecken) : lines.mid(strecken, ende - strecken + 1);
        if (ende < 0)
            lauf.strecken << StreckenEnde.toString();
    }
    return lauf;
}

int GetAnzEtappen(const QStringList& lines)
{
    const int start = indexAb(lines, Etappen, 0);
    if (start < 0)
        return 0;
    int n = 0;
    for (int i = start + 1; i < lines.size() && lines[i] != EtappenEnde && lines[i] != Strecken; ++i) {
        if (lines[i] == EtappeEnde)
            ++n;
    }
    return n;
}

QString Etappenlaufdateiname(const QString& wettkampfDateiName)
{
    if (wettkampfDateiName.size() < 3)
        return {};
    return wettkampfDateiName.left(wettkampfDateiName.size() - 3) + QStringLiteral("vsg");
}

textfile::Status KonfigurationLaden(const QString& path, QStringList& lines)
{
    return textfile::readLines(path, lines);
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
    if (wertung.trimmed().isEmpty() || wertung.startsWith(u'[') || wertungsblock(strecken, wertung))
        return false;
    const int start = indexAb(strecken, Strecken, 0);
    const int ende = indexAb(strecken, StreckenEnde, start + 1);
    if (start < 0 || ende < 0)
        return false;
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
    if (vorhanden.size() >= anzEtappen)
        return Streckenergebnis::Voll;
    strecken.insert(b->ende, strecke);
    return Streckenergebnis::Hinzugefuegt;
}

bool StreckeEntfernen(QStringList& strecken, const QString& wertung, const QString& strecke)
{
    const auto b = wertungsblock(strecken, wertung);
    if (!b)
        return false;
    for (int i = b->name + 1; i < b->ende; ++i) {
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
        if (!textfile::readLines(pfad, lines))
            continue;
        strecken << competitionblocks::names(lines);
    }
    return strecken;
}

QHash<QString, QString> Etappensummen::gesamtzeiten() const
{
    QHash<QString, QString> summen;
    if (!vollstaendig() || grid.isEmpty())
        return summen;
    summen.reserve(grid.size());
    for (int r = 1; r < grid.size(); ++r) {
        if (!grid[r].isEmpty())
            summen.insert(grid[r].first(), grid[r].last());
    }
    return summen;
}

results::StageGrid EtappensummenBerechnen(
    const QList<Etappe>& etappen, const QString& ersteStrecke, int nettomodus, Zeitaufloesung aufloesung)
{
    const int n = int(etappen.size());
    const bool netto = nettomodus == 1;
    const int spalten = netto ? 2 * n + 2 : n + 2;

    QStringList kopf(spalten);
    kopf[0] = QStringLiteral("Stnr");
    for (int k = 1; k <= n; ++k) {
        kopf[k] = QStringLiteral("Brutto") + QString::number(k);
        if (netto)
            kopf[n + k] = QStringLiteral("Netto") + QString::number(k);
    }
    kopf[spalten - 1] = QStringLiteral("Gesamt");

    QList<QStringList> zeilen;
    if (n == 0)
        return { kopf };

    const QStringList& master = etappen[0].wettkampfdatei;
    const eventlines::Section teilnehmer = eventlines::readingSection(master, eventlines::Teilnehmer);
    for (int i = teilnehmer.begin; teilnehmer.valid() && i < teilnehmer.end; ++i) {
        const QString& line = master[i];
        if (eventlines::field(line, eventlines::FeldWettbewerb) != ersteStrecke)
            continue;
        QStringList zeile(spalten);
        zeile[0] = eventlines::startNumberText(line);
        zeile[1] = leistung(line);
        zeilen.append(zeile);
    }

    // Stages 2 to n match by start number only, whatever their course: the first line counts.
    for (int k = 2; k <= n; ++k) {
        const QStringList& datei = etappen[k - 1].wettkampfdatei;
        const eventlines::Section s = eventlines::readingSection(datei, eventlines::Teilnehmer);
        // Views into the stage's lines: only the matched participants' performances are copied.
        QHash<QStringView, int> zeilenNachNummer;
        zeilenNachNummer.reserve(s.size());
        for (int i = s.begin; s.valid() && i < s.end; ++i) {
            const QStringView line(datei[i]);
            const qsizetype semi = line.indexOf(u';');
            const QStringView nummer = semi < 0 ? line : line.first(semi);
            if (!zeilenNachNummer.contains(nummer)) // the first line of a start number counts
                zeilenNachNummer.insert(nummer, i);
        }
        for (QStringList& zeile : zeilen) {
            const auto it = zeilenNachNummer.constFind(QStringView(zeile[0]));
            if (it != zeilenNachNummer.cend())
                zeile[k] = leistung(datei[it.value()]);
        }
    }

    struct Schluessel {
        Art art;
        Laufzeit summe;
    };
    QList<Schluessel> schluessel;
    schluessel.reserve(zeilen.size());
    for (QStringList& zeile : zeilen) {
        Laufzeit summe = 0;
        bool offen = false;
        for (int k = 1; k <= n; ++k) {
            const QString& zelle = zeile[k];
            if (zelle.isEmpty())
                continue;
            if (zelle == KeinErgebnis) {
                offen = true;
                continue;
            }
            // A time that cannot be read is no result: counting it 0 would rank a shortened total.
            const std::optional<Laufzeit> zeit = StrToLaufzeit(zelle);
            if (!zeit) {
                offen = true;
                continue;
            }
            summe += *zeit;
        }
        Art art = Art::Im_Ziel;
        QString text;
        if (summe == 0) {
            art = Art::DNS;
            text = QStringLiteral("DNS_") + KeinErgebnis.toString();
        } else {
            text = LaufzeitFormatieren(summe, aufloesung);
            if (offen) {
                art = Art::DNF;
                text.prepend(QStringLiteral("DNF_"));
            }
        }
        zeile[spalten - 1] = text;
        schluessel.append({ art, summe });
    }

    if (netto) {
        for (int k = 1; k <= n; ++k) {
            const QList<TZwischenZeiten>& zeitliste = etappen[k - 1].zeitliste;
            for (QStringList& zeile : zeilen) {
                const std::optional<int> nummer = eventlines::startNumber(zeile[0]);
                if (!nummer || *nummer <= 0)
                    continue;
                const QString& brutto = zeile[k];
                if (brutto.isEmpty() || brutto == KeinErgebnis) {
                    zeile[n + k].clear();
                    continue;
                }
                zeile[n + k] = NettozeitErmitteln(*nummer, brutto, zeitliste, aufloesung).value_or(QString());
            }
        }
    }

    // Finishers by total, then rows with a stage without result by their partial sums, then rows
    // without any time; equal totals keep the master stage's order.
    QList<int> ordnung(zeilen.size());
    for (int i = 0; i < ordnung.size(); ++i)
        ordnung[i] = i;
    std::stable_sort(ordnung.begin(), ordnung.end(), [&](int a, int b) {
        if (schluessel[a].art != schluessel[b].art)
            return schluessel[a].art < schluessel[b].art;
        return schluessel[a].summe < schluessel[b].summe;
    });
    results::StageGrid grid;
    grid.reserve(zeilen.size() + 1);
    grid.append(kopf);
    for (int i : ordnung)
        grid.append(std::move(zeilen[i]));
    return grid;
}

Etappensummen EtappensummenErstellen(const QStringList& wettkampfdatei, const QStringList& etapDateiListe,
    const QStringList& etapKonfigListe, const QString& wertung, Zeitaufloesung aufloesung)
{
    Etappensummen ergebnis;
    const QString ersteStrecke = results::EtappenstreckeLesen(etapKonfigListe, 1, wertung);
    const int nettomodus = NettomodusLesen(wettkampfdatei, ersteStrecke);

    QList<Etappe> etappen;
    etappen.reserve(etapDateiListe.size());
    for (int k = 0; k < etapDateiListe.size(); ++k) {
        Etappe etappe;
        const QString& pfad = etapDateiListe[k];
        if (k == 0) {
            etappe.wettkampfdatei = wettkampfdatei;
        } else {
            const textfile::Status status = textfile::readLines(pfad, etappe.wettkampfdatei);
            if (!status)
                ergebnis.fehler << QStringLiteral("Die %1. Etappe (%2) konnte nicht geladen werden: %3")
                                       .arg(k + 1)
                                       .arg(pfad, status.message);
        }
        if (nettomodus == 1) {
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
    for (const QString& wertung : Wertungsnamen(KonfigurationLesen(etapKonfigListe).strecken)) {
        Etappensummen eine
            = EtappensummenErstellen(wettkampfdatei, etapDateiListe, etapKonfigListe, wertung, aufloesung);
        for (const QString& f : std::as_const(eine.fehler)) {
            if (!alle.fehler.contains(f))
                alle.fehler << f;
        }
        if (eine.grid.isEmpty())
            continue;
        if (alle.grid.isEmpty())
            alle.grid.append(eine.grid.first());
        alle.grid.append(eine.grid.mid(1));
    }
    return alle;
}

bool EtappenausgabeVorbereiten(Session& session, const QString& konfigPfad, const QStringList& konfigZeilen,
    const QStringList& etappen, const QString& ziel)
{
    const QString master = etappen.value(0);
    const QString offen = session.document().WettkampfDateiName();
    if (master.isEmpty() || offen.isEmpty()
        || QFileInfo(master).absoluteFilePath().compare(QFileInfo(offen).absoluteFilePath()) != 0) {
        session.prompter().notice(QStringLiteral("Die für diese Etappenwertung festgelegte Masterveranstaltung ist "
                                                 "aktuell nicht in Velocan geöffnet. Es können deshalb keine ")
            + ziel + QStringLiteral(" ausgegeben werden."));
        return false;
    }
    SharedState& s = session.state();
    s.EtapDateiName = konfigPfad;
    s.EtapKonfigListe = konfigZeilen;
    s.EtapDateiListe = etappen;
    s.AnzEtappen = int(etappen.size());
    return true;
}

} // namespace velocan::stages
