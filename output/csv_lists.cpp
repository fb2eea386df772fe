#include "output/csv_lists.h"

#include "core/digits.h"
#include "core/event_header.h"
#include "core/event_lines.h"
#include "core/file_writer.h"
#include "core/results/team_results.h"
#include "core/text_file.h"
#include "core/timing_records.h"
#include "core/windows1252.h"
#include "output/list_bytes.h"
#include "output/result_list_columns.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <vector>

namespace velocan::output {

namespace el = eventlines;

namespace {

    QString feld(const QString& text) { return text + u';'; }

    // One row, built field by field: the fields are a few characters each. A row for the file is
    // encoded (Windows-1252) straight into the file's bytes as each field comes, so that no text of
    // the row is made; a row for a list of lines is text in a buffer kept from row to row.
    class Zeile {
    public:
        // A row for a list of lines.
        Zeile() { m_text.resize(1024); }
        // A row into the bytes of the file, from their cursor on.
        explicit Zeile(Listenbytes* bytes)
            : m_bytes(bytes)
        {
        }
        Zeile& operator+=(QStringView text)
        {
            anhaengen(text, 0);
            return *this;
        }
        Zeile& operator+=(char16_t c)
        {
            if (m_bytes && c < 0x80) {
                char* ziel = m_bytes->platz(1);
                *ziel = static_cast<char>(c);
                m_bytes->weiter(ziel + 1);
                return *this;
            }
            return *this += QStringView(&c, 1);
        }
        // A field and its ';'.
        void feld(QStringView text) { anhaengen(text, u';'); }
        // Starts the next row; a row into the file starts where the last one ended.
        void leeren() { m_size = 0; }
        // The text of a row for a list of lines.
        QStringView text() const { return { m_text.data(), m_size }; }

    private:
        // The text, and `ende` after it unless it is 0.
        [[gnu::always_inline]] void anhaengen(QStringView text, char16_t ende)
        {
            const char16_t* s = text.utf16();
            const qsizetype n = text.size();
            const qsizetype mitEnde = ende != 0 ? n + 1 : n;
            if (m_bytes) {
                // Nearly always ASCII: those characters are their bytes, copied four at a time as
                // they are looked at; the rare other field is encoded again as a whole.
                static_assert(std::endian::native == std::endian::little);
                char* ziel = m_bytes->platz(mitEnde);
                quint64 alle = ende;
                qsizetype i = 0;
                for (; i + 4 <= n; i += 4) {
                    quint64 vier;
                    std::memcpy(&vier, s + i, sizeof vier);
                    alle |= vier;
                    const auto bytes = static_cast<quint32>((vier & 0xFF) | ((vier >> 8) & 0xFF00)
                        | ((vier >> 16) & 0xFF0000) | ((vier >> 24) & 0xFF000000));
                    std::memcpy(ziel + i, &bytes, sizeof bytes);
                }
                for (; i < n; ++i) {
                    alle |= s[i];
                    ziel[i] = static_cast<char>(s[i]);
                }
                if (ende != 0)
                    ziel[n] = static_cast<char>(ende);
                if ((alle & 0xFF80FF80FF80FF80) != 0)
                    windows1252::encode(QStringView(s, n), ziel);
                m_bytes->weiter(ziel + mitEnde);
                return;
            }
            if (m_size + mitEnde > qsizetype(m_text.size()))
                m_text.resize(static_cast<std::size_t>(std::max(2 * m_size, m_size + mitEnde)));
            std::copy(s, s + n, m_text.data() + m_size);
            if (ende != 0)
                m_text[std::size_t(m_size + n)] = ende;
            m_size += mitEnde;
        }

        Listenbytes* m_bytes = nullptr;
        std::vector<char16_t> m_text;
        qsizetype m_size = 0;
    };

    // Appends a field and its ';' in place: a list of 60,000 rows must not build every line of
    // temporaries.
    void feld(Zeile& zeile, QStringView text) { zeile.feld(text); }
    void feld(QString& zeile, QStringView text)
    {
        zeile += text;
        zeile += u';';
    }

    // The leading fields of a participant line as views into it; field n (from 1) is at n - 1. The
    // rows read no field past the nineteenth.
    // The participant fields a CSV row reads, counted from 0 as the participant line's fields.
    using Felder = el::FieldViews<20>;
    QStringView wert(const Felder& felder, qsizetype i) { return felder.field(int(i) + 1); }

    // "12." of a printed place column back to "12"; an empty place stays empty.
    QStringView platzOhnePunkt(QStringView platz) { return platz.endsWith(u'.') ? platz.chopped(1) : platz; }

    QString ohneMinusEins(const QString& platz) { return platz == u"-1" ? QString() : platz; }

    // A performance with unit as spreadsheet columns want it: hours, minutes and seconds with two
    // digits each, the unit dropped ("3:45,3 min" gives "00:03:45,3", "1:02:03,4 h" "01:02:03,4").
    // Appended to a row in place, with its ';'.
    template <typename Ziel> void csvLeistungFeld(Ziel& zeile, QStringView text)
    {
        // The few characters are looked at once, in place (60,000 rows ask): where the first ':'
        // and the first blank stand, and whether an "h" or a "min" stands anywhere.
        const char16_t* s = text.utf16();
        const qsizetype n = text.size();
        qsizetype doppelpunkt = -1;
        qsizetype blank = -1;
        bool h = false;
        bool min = false;
        for (qsizetype i = 0; i < n; ++i) {
            if (s[i] >= u'0' && s[i] <= u'9')
                continue; // nearly every character
            switch (s[i]) {
            case u':':
                doppelpunkt = doppelpunkt < 0 ? i : doppelpunkt;
                break;
            case u' ':
                blank = blank < 0 ? i : blank;
                break;
            case u'h':
                h = true;
                break;
            case u'm':
                min = min || (i + 2 < n && s[i + 1] == u'i' && s[i + 2] == u'n');
                break;
            default:
                break;
            }
        }
        if (min)
            zeile += doppelpunkt == 1 ? QStringView(u"00:0") : QStringView(u"00:");
        else if (h && doppelpunkt == 1)
            zeile += u'0';
        feld(zeile, blank >= 0 ? text.left(blank) : text);
    }

    QString csvLeistung(QStringView text)
    {
        QString r;
        csvLeistungFeld(r, text);
        r.chop(1);
        return r;
    }

    // A split or cumulative time of a CSV row: "hh:mm:ss,t" with all places.
    QString csvLaufzeit(qint64 ms, Zeitaufloesung aufloesung)
    {
        QString text = LaufzeitFormatieren(ms, aufloesung);
        if (text.indexOf(u',') == 5)
            text.prepend(QStringLiteral("0:"));
        if (text.indexOf(u',') == 7)
            text.prepend(u'0');
        return text;
    }

    qint64 slotMs(const TZwischenZeiten& record, int i)
    {
        return timingrecords::daysToMilliseconds(Slot(record, i)).value_or(0);
    }

    // Lookups by start number, built once per run: a list of 20,000 rows must not search the
    // participant lines or the records again for every row.
    struct Nachschlagen {
        const QStringList& wettkampfdatei;
        // Start number -> index of its first line: by number where the text is a number written
        // without leading zeros (the cheap key of nearly every line), by the text otherwise. The
        // numbers of an event lie close together: they index a table, unless a few far apart
        // would make it much larger than the event, when a hash holds them.
        std::vector<int> teilnehmerTabelle;
        QHash<qint32, int> teilnehmerNr;
        QHash<QString, int> teilnehmerText;
        QHash<qint32, qsizetype> zeitIndex; // first time record of a start number
        QHash<qint32, qint32> runden; // laps of the last lap record of a start number

        explicit Nachschlagen(const CsvQuelle& q)
            : wettkampfdatei(q.wettkampfdatei)
        {
            const el::Section section = el::readingSection(q.wettkampfdatei, el::Teilnehmer);
            if (section.valid()) {
                std::vector<std::pair<int, int>> nummern; // number, line
                nummern.reserve(std::size_t(section.size()));
                int hoechste = 0;
                for (int i = section.end - 1; i >= section.begin; --i) {
                    const QStringView nr = el::startNumberView(q.wettkampfdatei.at(i));
                    if (const std::optional<int> n = plainNumber(nr)) {
                        nummern.emplace_back(*n, i);
                        hoechste = std::max(hoechste, *n);
                    } else {
                        teilnehmerText.insert(nr.toString(), i);
                    }
                }
                // Later entries are earlier lines: the first line of a number wins.
                if (qsizetype(hoechste) < 4 * qsizetype(nummern.size()) + 1024) {
                    teilnehmerTabelle.assign(std::size_t(hoechste) + 1, -1);
                    for (const auto& [n, i] : nummern)
                        teilnehmerTabelle[std::size_t(n)] = i;
                } else {
                    teilnehmerNr.reserve(qsizetype(nummern.size()));
                    for (const auto& [n, i] : nummern)
                        teilnehmerNr.insert(n, i);
                }
            }
            const QList<TZwischenZeiten>& zeiten = q.zeitliste.zeiten;
            for (qsizetype i = zeiten.size() - 1; i >= 0; --i)
                zeitIndex.insert(zeiten.at(i).Startnr, i);
            for (const TRundenSatz& satz : q.zeitliste.runden)
                runden.insert(satz.Startnr, satz.Runden);
        }

        // The participant line of a start number; empty when there is none.
        QStringView zeile(const QString& startnummer) const
        {
            const std::optional<int> n = plainNumber(startnummer);
            int i = -1;
            if (!n)
                i = teilnehmerText.value(startnummer, -1);
            else if (!teilnehmerTabelle.empty())
                i = std::size_t(*n) < teilnehmerTabelle.size() ? teilnehmerTabelle[std::size_t(*n)] : -1;
            else
                i = teilnehmerNr.value(*n, -1);
            return i < 0 ? QStringView() : QStringView(wettkampfdatei.at(i));
        }

        Felder felder(const QString& startnummer) const { return Felder(zeile(startnummer)); }

        QString rundenText(const QString& startnummer) const
        {
            bool ok = false;
            const int nr = startnummer.trimmed().toInt(&ok);
            const auto it = ok ? runden.constFind(nr) : runden.cend();
            return it == runden.cend() ? QString() : QString::number(*it);
        }
    };

    // The title and the family name of a participant as two fields. Most names carry no title:
    // they go into the row as they are, without a copy.
    void titelUndName(Zeile& zeile, QStringView familienname)
    {
        // Both titles end with a point, which few names have: that is looked for first, in place.
        const char16_t* anfang = familienname.utf16();
        const char16_t* ende = anfang + familienname.size();
        if (std::find(anfang, ende, u'.') == ende
            || (!familienname.contains(u"Prof.") && !familienname.contains(u"Dr."))) {
            zeile += u';';
            feld(zeile, familienname);
            return;
        }
        const NameMitTitel name = TitelAbtrennen(familienname.toString());
        feld(zeile, name.titel);
        feld(zeile, name.name);
    }

    // The runners of a relay row as the printed list names them, one after the other; empty when the
    // list prints no single runners.
    QString staffelLaeufer(const ListenZeile& z)
    {
        QStringList namen;
        for (const Laeuferzeile& l : z.laeufer)
            namen.append(l.name);
        return namen.join(QStringLiteral(" / "));
    }

    // A list's rows lie in ranked order, their texts and participant lines all over the heap: the
    // texts of a row a few ahead are asked into the cache while this one is written, else every
    // row waits for a dozen reads from memory one after the other.
    constexpr qsizetype TexteVoraus = 16;
    constexpr qsizetype ZeileVoraus = 8;

    // Inlined by force: the compiler takes a prefetch in a function of its own for one without
    // effect, and drops the call.
    [[gnu::always_inline]] inline void vorausLaden(const void* at) { __builtin_prefetch(at); }

    [[gnu::always_inline]] inline void vorausLaden(QStringView text)
    {
        const auto* anfang = reinterpret_cast<const char*>(text.data());
        const auto* ende = anfang + text.size() * qsizetype(sizeof(QChar));
        for (const char* at = anfang; at < ende; at += 64)
            vorausLaden(at);
    }

    [[gnu::always_inline]] inline void texteVorausLaden(const ListenZeile& z)
    {
        for (const QString* t : { &z.platz, &z.gesamtPlatz, &z.maennlPlatz, &z.weiblPlatz, &z.akPlatz, &z.startnummer,
                 &z.altersklasse, &z.bundesland, &z.leistung, &z.nettozeit })
            vorausLaden(t->constData());
    }

    // The split count of the competition's first time record; nothing when it has none.
    std::optional<int> ersteZwischenzeitAnzahl(const ZeitListe& zeitliste, const QString& disziplin)
    {
        for (const TZwischenZeiten& r : zeitliste.zeiten) {
            if (r.Disziplin == disziplin)
                return std::clamp(r.MaxZwischenZeiten, 0, TZwischenZeiten::SlotCount);
        }
        return std::nullopt;
    }

    // Where the rows go: a list of lines, or straight into the file's bytes, which go into the file
    // whenever a piece is full (a list of 60,000 rows never holds its lines twice).
    class Zeilen {
    public:
        explicit Zeilen(QStringList* liste)
            : m_liste(liste)
        {
        }
        explicit Zeilen(Listenbytes* bytes)
            : m_bytes(bytes)
        {
        }
        void append(QStringView zeile)
        {
            if (m_liste) {
                m_liste->append(zeile.toString());
                return;
            }
            m_bytes->text(zeile);
            m_bytes->zeilenende();
        }
        void append(const QStringList& zeilen)
        {
            for (const QString& z : zeilen)
                append(z);
        }
        // A row for these lines, and the row made with it.
        Zeile neueZeile() const { return m_bytes ? Zeile(m_bytes) : Zeile(); }
        void append(const Zeile& zeile)
        {
            if (m_liste)
                m_liste->append(zeile.text().toString());
            else
                m_bytes->zeilenende();
        }
        qsizetype size() const { return m_liste ? m_liste->size() : 0; }

    private:
        QStringList* m_liste = nullptr;
        Listenbytes* m_bytes = nullptr;
    };

    class CsvSchreiber {
    public:
        CsvSchreiber(const CsvQuelle& q, const Nachschlagen& n)
            : m_q(q)
            , m_n(n)
        {
        }

        // One competition's lines. `zeilenIndex` receives, for the team columns, the index (in
        // a list of lines) of the first row of each start number.
        void wettbewerb(const ErgebnisListe& liste, const Listenoptionen::ErgebnislisteWerte& o, bool teamliste,
            QHash<QString, qsizetype>* zeilenIndex, Zeilen& zeilen) const
        {
            const Wettbewerbsdaten& w = liste.wettbewerb;
            const QStringList& wk = m_q.wettkampfdatei;
            Zeile zeile = zeilen.neueZeile();
            zeilen.append(feld(eventheader::lineText(wk, 2)) + feld(eventheader::lineText(wk, 3))
                + feld(eventheader::lineText(wk, 4)) + feld(eventheader::lineText(wk, 5)));
            if (teamliste)
                zeilen.append(QStringLiteral("Ergebnisliste - Mannschaftswertung;"));
            else if (w.art == ListenArt::Sonder)
                zeilen.append(QStringLiteral("Ergebnisliste - Sonderwertungen;"));
            else
                zeilen.append(QStringLiteral("Ergebnisliste;"));

            std::optional<int> splits;
            if (!teamliste && o.Zwischenzeiten) {
                splits = ersteZwischenzeitAnzahl(m_q.zeitliste, w.disziplin);
                if (splits && w.nettomodus == 0)
                    ++*splits;
            }
            const bool runden = w.erfassungsmaske == 3 || w.erfassungsmaske == 4;
            std::vector<QStringView> teilnehmer;

            for (const KlassenBlock& block : liste.klassen) {
                const bool gesamt = istGesamtwertung(block.ausdruckAK);
                zeilen.append(QStringLiteral(";"));
                if (w.art == ListenArt::Sonder)
                    zeilen.append(block.ausdruckAK + QStringLiteral(" - ") + w.disziplin
                        + QStringLiteral(" - Sonderwertung ") + feld(w.sonderwertungName));
                else
                    zeilen.append(block.ausdruckAK + QStringLiteral(" - ") + feld(w.disziplin));

                QString kopf = QStringLiteral("Platz;");
                if (o.Gesamtplatz)
                    kopf += QStringLiteral("PLG;");
                if (o.PlatzGeschlecht)
                    kopf += QStringLiteral("PLM;PLW;");
                if (o.Startnummern)
                    kopf += QStringLiteral("Stnr;");
                kopf += QStringLiteral("Titel;Name;Vorname;Geb;");
                if (gesamt)
                    kopf += QStringLiteral("AK;");
                if (gesamt && o.PlatzAK)
                    kopf += QStringLiteral("PlatzAK;");
                kopf += QStringLiteral("Verein;Strecke;");
                if (o.Bundesland)
                    kopf += QStringLiteral("BL;");
                if (o.Nation)
                    kopf += QStringLiteral("Nat;");
                kopf += QStringLiteral("Leistung;");
                kopf += runden ? QStringLiteral("Runden;") : QStringLiteral("Nettozeit;");
                if (!teamliste && o.SpalteDLV)
                    kopf += QStringLiteral("DLV;");
                for (int i = 1; splits && i <= *splits; ++i)
                    kopf += QStringLiteral("Zw.-zeit %1;").arg(i);
                if (teamliste)
                    kopf += QStringLiteral("TeamPlatz;TeamLeistung;TeamName;TeamWertung;");
                zeilen.append(kopf);

                // The participant lines of the block's rows, found in one pass: the lookups do not
                // wait for one another.
                const qsizetype anzahl = block.zeilen.size();
                teilnehmer.clear();
                teilnehmer.reserve(static_cast<std::size_t>(anzahl));
                for (qsizetype k = 0; k < anzahl; ++k) {
                    if (k + TexteVoraus < anzahl)
                        vorausLaden(block.zeilen[k + TexteVoraus].startnummer.constData());
                    const ListenZeile& z = block.zeilen[k];
                    teilnehmer.push_back(z.team ? QStringView() : m_n.zeile(z.startnummer));
                }
                int status = 0;
                for (qsizetype k = 0; k < anzahl; ++k) {
                    const ListenZeile& z = block.zeilen[k];
                    if (k + TexteVoraus < anzahl)
                        texteVorausLaden(block.zeilen[k + TexteVoraus]);
                    if (k + ZeileVoraus < anzahl)
                        vorausLaden(teilnehmer[static_cast<std::size_t>(k + ZeileVoraus)]);
                    if (z.team)
                        continue;
                    if (z.status != status) {
                        status = z.status;
                        if (status >= 0 && status < StatusAnzahl)
                            zeilen.append(feld(Statustexte.at(static_cast<std::size_t>(status)).toString()));
                    }
                    if (zeilenIndex && !zeilenIndex->contains(z.startnummer))
                        zeilenIndex->insert(z.startnummer, zeilen.size());
                    zeile.leeren();
                    zeileSchreiben(zeile, z, Felder(teilnehmer[static_cast<std::size_t>(k)]), w, o, gesamt, teamliste,
                        splits.has_value());
                    zeilen.append(zeile);
                }
            }
        }

        // The fields of the performance and of the net time or laps of a row.
        void leistungUndNetto(Zeile& t, const ListenZeile& z, const Wettbewerbsdaten& w) const
        {
            const int maske = w.erfassungsmaske;
            csvLeistungFeld(t, z.leistung);
            if (w.wertungsmodus == 1 || w.wertungsmodus == 2 || z.status == 3 || z.status == 5) {
                t += u';';
                return;
            }
            if (maske == 3 || maske == 4)
                feld(t, m_n.rundenText(z.startnummer));
            else if (maske >= 0 && maske <= 2 && w.nettomodus == 1 && !z.nettozeit.isEmpty())
                csvLeistungFeld(t, FormatierteLeistung(z.nettozeit, maske).text());
            else
                t += u';';
        }

    private:
        void zeileSchreiben(Zeile& t, const ListenZeile& z, const Felder& p, const Wettbewerbsdaten& w,
            const Listenoptionen::ErgebnislisteWerte& o, bool gesamt, bool teamliste, bool splitSpalten) const
        {
            feld(t, platzOhnePunkt(z.platz));
            if (o.Gesamtplatz)
                feld(t, z.gesamtPlatz);
            if (o.PlatzGeschlecht) {
                feld(t, z.maennlPlatz);
                feld(t, z.weiblPlatz);
            }
            if (o.Startnummern)
                feld(t, z.startnummer);
            if (w.staffel()) {
                // A relay team is registered under an internal marker instead of a name: it stands
                // as the printed list shows it, by its club, its runners where a first name goes.
                t += u';';
                feld(t, z.name);
                feld(t, staffelLaeufer(z));
            } else {
                titelUndName(t, wert(p, 2));
                feld(t, wert(p, 1));
            }
            feld(t, wert(p, 4));
            if (gesamt) {
                feld(t, z.altersklasse);
                if (o.PlatzAK)
                    feld(t, z.akPlatz);
            }
            feld(t, wert(p, 3));
            feld(t, wert(p, 5));
            if (o.Bundesland)
                feld(t, z.bundesland);
            if (o.Nation)
                feld(t, wert(p, 12));
            leistungUndNetto(t, z, w);
            if (!teamliste && o.SpalteDLV)
                feld(t, wert(p, 18) == u"1" ? QStringView(u"x") : QStringView());
            if (splitSpalten)
                t += zwischenzeiten(z.startnummer, w);
        }

        QString zwischenzeiten(const QString& startnummer, const Wettbewerbsdaten& w) const
        {
            bool ok = false;
            const int nr = startnummer.trimmed().toInt(&ok);
            const qsizetype index = ok ? m_n.zeitIndex.value(nr, -1) : -1;
            if (index < 0)
                return {};
            const TZwischenZeiten& rec = m_q.zeitliste.zeiten.at(index);
            int m = rec.MaxZwischenZeiten;
            if (m < 0 || m > TZwischenZeiten::SlotCount)
                m = w.anzahlZwischenZeiten; // a damaged count: the competition's own stands in
            QString t;
            for (int i = 1; i <= m + 1; ++i) {
                qint64 teil = 0;
                qint64 kumuliert = 0;
                if (i == 1) {
                    if (w.nettomodus != 0)
                        continue; // slot 1 holds the individual start
                    teil = kumuliert = slotMs(rec, 1);
                } else if (w.nettomodus == 1) {
                    teil = kumuliert = slotMs(rec, i);
                } else {
                    teil = slotMs(rec, i) - slotMs(rec, i - 1);
                    kumuliert = slotMs(rec, i) - (w.nettomodus == 2 ? slotMs(rec, 1) : 0);
                }
                QString text = teil > 0 ? csvLaufzeit(teil, m_q.aufloesung) : QString();
                if (kumuliert > teil)
                    text += QStringLiteral(" (") + csvLaufzeit(kumuliert, m_q.aufloesung) + u')';
                t += feld(text);
            }
            return t;
        }

        const CsvQuelle& m_q;
        const Nachschlagen& m_n;
    };

    // The individual overall list of a team list's competition, and its team rows as the ranking
    // gives them (the printed team rows drop their members when single runners are not printed).
    struct Teamdaten {
        ErgebnisListe einzel;
        QStringList teamZeilen;
    };

    Teamdaten teamdatenErstellen(const CsvQuelle& q, const ErgebnisListe& teamliste, const Listenoptionen& o)
    {
        Teamdaten d;
        Wettbewerbsdaten w = teamliste.wettbewerb;
        w.art = ListenArt::Einzel;
        const QStringList klassen { Gesamtwertung };
        const QStringList zeilen = ErgebnisZeilenErstellen(q.wettkampfdatei, w, klassen, q.zeitliste, o, q.aufloesung);
        d.einzel = ErgebnislisteAufbereiten(
            q.wettkampfdatei, q.staffelliste, w, zeilen, klassen, q.zeitliste, o, q.aufloesung);
        QStringList teamklassen;
        for (const KlassenBlock& block : teamliste.klassen)
            teamklassen.append(block.ausdruckAK);
        d.teamZeilen = ErgebnisZeilenErstellen(
            q.wettkampfdatei, teamliste.wettbewerb, teamklassen, q.zeitliste, o, q.aufloesung);
        return d;
    }

    void teamSpaltenAnhaengen(QStringList& zeilen, const QHash<QString, qsizetype>& zeilenIndex,
        const QStringList& teamZeilen, const Wettbewerbsdaten& w)
    {
        const int maske = w.erfassungsmaske;
        for (const QString& teamZeile : teamZeilen) {
            const QStringList f = el::fields(teamZeile);
            QString name = f.value(4);
            if (name.contains(QStringLiteral("(#)")))
                name = results::MannschaftsnameFormatieren(name);
            QString leistung = f.value(6);
            if (w.wertungsmodus != 1 && w.wertungsmodus != 2)
                leistung = csvLeistung(LeistungFormatieren(LeistungKuerzen(leistung, maske), maske));
            const QString spalten = feld(ohneMinusEins(f.value(0))) + feld(leistung) + feld(name) + feld(f.value(5));
            for (qsizetype i = 7; i < f.size(); ++i) {
                const qsizetype auf = f.at(i).indexOf(u'{');
                if (auf < 0)
                    continue;
                const qsizetype index = zeilenIndex.value(f.at(i).left(auf), -1);
                if (index >= 0)
                    zeilen[index] += spalten;
            }
        }
    }

} // namespace

NameMitTitel TitelAbtrennen(const QString& familienname)
{
    NameMitTitel n;
    n.name = familienname;
    const auto entfernen = [&n](qsizetype pos, qsizetype laenge) {
        n.name.remove(pos, laenge);
        if (n.name.startsWith(u' '))
            n.name.remove(0, 1);
    };
    const qsizetype prof = n.name.indexOf(QStringLiteral("Prof."));
    if (prof >= 0) {
        n.titel = QStringLiteral("Prof.");
        entfernen(prof, 5);
    }
    for (qsizetype dr = n.name.indexOf(QStringLiteral("Dr.")); dr >= 0; dr = n.name.indexOf(QStringLiteral("Dr."))) {
        n.titel += n.titel.isEmpty() ? QStringLiteral("Dr.") : QStringLiteral(" Dr.");
        entfernen(dr, 3);
    }
    return n;
}

namespace {

    void csvErgebnisliste(const CsvQuelle& quelle, const QList<ErgebnisListe>& listen, Zeilen& zeilen)
    {
        const Nachschlagen n(quelle);
        const CsvSchreiber schreiber(quelle, n);
        for (const ErgebnisListe& liste : listen) {
            if (liste.wettbewerb.art != ListenArt::Team) {
                schreiber.wettbewerb(liste, quelle.optionen.Ergebnisliste, false, nullptr, zeilen);
                continue;
            }
            Listenoptionen o = quelle.optionen;
            o.Ergebnisliste.PlatzGeschlecht = true;
            o.Ergebnisliste.PlatzAK = true;
            o.Siegerehrungsliste = false;
            const Teamdaten d = teamdatenErstellen(quelle, liste, o);
            // The team columns are appended to rows already made: this competition is made as lines.
            QHash<QString, qsizetype> zeilenIndex;
            QStringList wettbewerb;
            Zeilen teamZeilen(&wettbewerb);
            schreiber.wettbewerb(d.einzel, o.Ergebnisliste, true, &zeilenIndex, teamZeilen);
            // Members are found by the start-number column; without it no row can be told apart.
            if (o.Ergebnisliste.Startnummern)
                teamSpaltenAnhaengen(wettbewerb, zeilenIndex, d.teamZeilen, liste.wettbewerb);
            zeilen.append(wettbewerb);
        }
    }

    QString meldung(const QString& pfad, const textfile::Status& status)
    {
        if (status.ok())
            return {};
        return status.message.isEmpty() ? QStringLiteral("Die Datei \"%1\" konnte nicht geschrieben werden.").arg(pfad)
                                        : status.message;
    }

} // namespace

QStringList CsvErgebnislisteZeilen(const CsvQuelle& quelle, const QList<ErgebnisListe>& listen)
{
    QStringList zeilen;
    Zeilen ziel(&zeilen);
    csvErgebnisliste(quelle, listen, ziel);
    return zeilen;
}

QString OnlineUrkundeKopfzeile()
{
    return QStringLiteral("Platz;PLM;PLW;Stnr;Titel;Name;Vorname;Geb;AK;PlatzAK;Verein;Strecke;Leistung;Nettozeit;");
}

QStringList OnlineUrkundeZeilen(const CsvQuelle& quelle, const QList<ErgebnisListe>& listen)
{
    const Nachschlagen n(quelle);
    QStringList zeilen { OnlineUrkundeKopfzeile() };
    // A stage race adds the gross and net time of every stage.
    const qsizetype etappen = listen.isEmpty() || listen.first().wettbewerb.art != ListenArt::Etappe
        ? 0
        : listen.first().wettbewerb.etappenstrecken.size();
    for (qsizetype i = 1; i <= etappen; ++i)
        zeilen.first() += QStringLiteral("EtappeB%1;EtappeN%1;").arg(i);
    QSet<QString> geschrieben;
    for (const ErgebnisListe& liste : listen) {
        const Wettbewerbsdaten& w = liste.wettbewerb;
        if (w.art == ListenArt::Team || w.wertungsmodus == 1 || w.wertungsmodus == 2)
            continue;
        const int maske = w.erfassungsmaske;
        for (const KlassenBlock& block : liste.klassen) {
            for (const ListenZeile& z : block.zeilen) {
                // Every class block repeats its rows; a certificate is one line per participant.
                if (z.team || z.status != 0 || geschrieben.contains(z.startnummer))
                    continue;
                geschrieben.insert(z.startnummer);
                const Felder p = n.felder(z.startnummer);
                // A relay team goes by its club, never by the marker it is registered under.
                const NameMitTitel name
                    = w.staffel() ? NameMitTitel { {}, z.name } : TitelAbtrennen(wert(p, 2).toString());
                QString netto;
                if (maske == 3 || maske == 4)
                    netto = n.rundenText(z.startnummer);
                else if (maske >= 0 && maske <= 2 && w.nettomodus == 1 && !z.nettozeit.isEmpty())
                    netto = ZeitNormieren(LeistungFormatieren(z.nettozeit, maske));
                QString t;
                t.reserve(160);
                for (const QString& f :
                    { z.gesamtPlatz, z.maennlPlatz, z.weiblPlatz, z.startnummer, name.titel, name.name })
                    feld(t, f);
                feld(t, w.staffel() ? QStringView(staffelLaeufer(z)) : wert(p, 1));
                for (const qsizetype i : { 4, 6 })
                    feld(t, wert(p, i));
                feld(t, z.akPlatz);
                feld(t, wert(p, 3));
                const bool etappe = w.art == ListenArt::Etappe;
                feld(t, etappe ? QStringView(w.etappenwertung) : wert(p, 5));
                feld(t, ZeitNormieren(z.leistung));
                feld(t, netto);
                for (qsizetype i = 0; etappe && i < etappen; ++i) {
                    const bool zeit = maske >= 0 && maske <= 2;
                    const QString brutto = z.etappenBrutto.value(i, QStringLiteral("0"));
                    const QString nettoEtappe = w.nettomodus == 1 ? z.etappenNetto.value(i) : QString();
                    feld(t, zeit && brutto != u"0" ? ZeitNormieren(LeistungFormatieren(brutto, maske)) : brutto);
                    feld(t,
                        zeit && !nettoEtappe.isEmpty() && nettoEtappe != u"0"
                            ? ZeitNormieren(LeistungFormatieren(nettoEtappe, maske))
                            : nettoEtappe);
                }
                zeilen.append(t);
            }
        }
    }
    return zeilen;
}

QString ListendateiSchreiben(const QString& pfad, const QStringList& zeilen)
{
    return meldung(pfad, textfile::writeLines(pfad, zeilen));
}

QString CsvErgebnislisteSchreiben(const QString& pfad, const CsvQuelle& quelle, const QList<ErgebnisListe>& listen)
{
    FileWriter datei(pfad);
    if (const textfile::Status status = datei.open(); !status)
        return meldung(pfad, status);
    Listenbytes bytes(&datei);
    Zeilen ziel(&bytes);
    csvErgebnisliste(quelle, listen, ziel);
    bytes.abschliessen();
    return meldung(pfad, datei.commit());
}

QString OnlineUrkundeSchreiben(const QString& pfad, const CsvQuelle& quelle, const QList<ErgebnisListe>& listen)
{
    return ListendateiSchreiben(pfad, OnlineUrkundeZeilen(quelle, listen));
}

} // namespace velocan::output
