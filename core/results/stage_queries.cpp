/*
 * Collects stage race results per participant row and turns them into ranked totals and a
 * printable table, and reads course names from a stage configuration's [Strecken] section.
 * StageTotals keeps every row's stage cells in one flat cell list, each row knowing the index of
 * its first cell, plus optional net texts kept parallel to the cells. Setting a gross stage time
 * updates the row's running total and count of open stages at once. zelleSetzen does not, so
 * nachrechnen must follow it. ordnen then decides each row's kind and fills the ranking order, and
 * gesamtText reads that kind. The free functions look up totals, statuses and single cells by
 * start number, where the last row of a number counts.
 */
#include "core/results/stage_queries.h"

#include "core/time_text.h"

#include <algorithm>
#include <bit>
#include <optional>

namespace velocan::results {

namespace {

    // The no-result time text: lesen reads it as KeinErgebnis, a DNS total prints it, and
    // EtappenzeitLesen turns it into "0".
    const QString NoResult = QStringLiteral("99:99:99,99");
    const QString Strecken = QStringLiteral("[Strecken]");
    const QString StreckenEnde = QStringLiteral("[Ende_Strecken]");
    const QString BlockEnde = QStringLiteral("[----]");

    // How the ranking key of a row is packed: 22 bits for the row, 42 for kind and total.
    constexpr int ZeilenBits = 22;
    // 42 bits remain above the row index for kind and total.
    constexpr int SchluesselBits = 64 - ZeilenBits;

    // Only a stage with a time counts towards a finisher's total. A stage without result, a time
    // that cannot be read and a stage the participant has no line in keep the row from the
    // finishers: counting them 0 would rank a shortened total ahead of those who ran every stage.
    bool offen(Etappenstand stand) { return stand != Etappenstand::Zeit; }

    // What a stage cell holds, read from its text.
    void lesen(QStringView text, Laufzeit& zeit, Etappenstand& stand)
    {
        // Reset first, so a stage that is not a time adds 0 to the row's total.
        zeit = 0;
        if (text.isEmpty()) {
            stand = Etappenstand::Leer;
        } else if (text.size() == NoResult.size() && text == NoResult) { // the length first: a call less per time
            stand = Etappenstand::KeinErgebnis;
        } else if (const std::optional<Laufzeit> t = LaufzeitLesen(text)) {
            stand = Etappenstand::Zeit;
            zeit = *t;
        } else {
            stand = Etappenstand::Unlesbar;
        }
    }

    // Where the [Strecken] section's lines lie: from the line after its head up to, not
    // including, its end line (or the end of the list).
    struct Range {
        qsizetype begin = 0;
        qsizetype end = 0;
    };

    std::optional<Range> streckenSection(const QStringList& lines)
    {
        const Etappenlaufaufbau aufbau = EtappenlaufAufbau(lines);
        if (aufbau.strecken < 0)
            return std::nullopt;
        // Without an end line, the section runs to the last line.
        return Range { aufbau.strecken + 1, aufbau.streckenEnde < 0 ? lines.size() : aufbau.streckenEnde };
    }

    // The first line of the section equal to `name`.
    std::optional<qsizetype> findInSection(const QStringList& lines, const Range& section, const QString& name)
    {
        for (qsizetype i = section.begin; i < section.end; ++i) {
            if (lines[i] == name)
                return i;
        }
        return std::nullopt;
    }

} // namespace

// A negative stage count is taken as 0. The header and the rows start with the same net flag, but
// anhaengen may later replace the header's.
StageTotals::StageTotals(int anzEtappen, bool netto, Zeitaufloesung aufloesung)
    : m_anzEtappen(std::max(anzEtappen, 0))
    , m_nettoKopf(netto)
    , m_netto(netto)
    , m_aufloesung(aufloesung)
{
}

void StageTotals::reservieren(qsizetype zeilen)
{
    // A negative count reserves nothing; cells grow by one per stage for each row.
    const std::size_t mehr = std::size_t(std::max<qsizetype>(zeilen, 0));
    m_zeilen.reserve(m_zeilen.size() + mehr);
    m_ordnung.reserve(m_ordnung.size() + mehr);
    m_zellen.reserve(m_zellen.size() + mehr * std::size_t(anzEtappen()));
    // Net texts are only kept once the totals are net or already hold some; they stay
    // index-aligned with the cells.
    if (m_netto || !m_nettozeiten.empty())
        m_nettozeiten.reserve(m_zellen.capacity());
}

void StageTotals::quelleBehalten(const QStringList& zeilen) { m_quellen.append(zeilen); }

qsizetype StageTotals::zeileAnfuegen(QStringView startnummer)
{
    if (m_anzEtappen < 0)
        m_anzEtappen = 0;
    Zeile zeile;
    zeile.startnummer = startnummer;
    // The row's cells are contiguous, starting here.
    zeile.erste = m_zellen.size();
    zeile.anzEtappen = m_anzEtappen;
    zeile.netto = m_netto;
    zeile.aufloesung = m_aufloesung;
    // An empty cell is not a time, so it counts as open until a time is set.
    zeile.offen = m_anzEtappen; // every stage still empty
    for (int k = 0; k < m_anzEtappen; ++k)
        m_zellen.emplace_back();
    if (m_netto || !m_nettozeiten.empty())
        m_nettozeiten.resize(m_zellen.size());
    // Until ordnen runs, rows rank in the order they were added.
    m_ordnung.push_back(int(m_zeilen.size()));
    m_zeilen.push_back(zeile);
    return qsizetype(m_zeilen.size()) - 1;
}

qsizetype StageTotals::zeileAnfuegen(const QString& startnummer, const QStringList& brutto, const QStringList& netto)
{
    // The start number first, so index k of the kept list is stage k's gross text.
    QStringList texte { startnummer };
    texte << brutto;
    quelleBehalten(texte);
    // The cells hold views, so they refer to the kept copy in m_quellen rather than the local
    // list.
    const QStringList& behalten = m_quellen.constLast();
    const qsizetype zeile = zeileAnfuegen(behalten.first());
    // Fewer texts than stages leave the later stages empty. Net texts are 0-based, hence netto[k -
    // 1].
    for (int k = 1; k <= m_anzEtappen && k < behalten.size(); ++k)
        bruttoSetzen(zeile, k, behalten[k]);
    for (int k = 1; k <= m_anzEtappen && k <= netto.size(); ++k)
        nettoSetzen(zeile, k, netto[k - 1]);
    return zeile;
}

void StageTotals::bruttoSetzen(qsizetype zeile, int etappe, QStringView leistung)
{
    Zeile& z = m_zeilen[std::size_t(zeile)];
    if (etappe < 1 || etappe > z.anzEtappen)
        return;
    // The row's sum follows each stage as it is set, so ranking need not read the stages again.
    Zelle& c = m_zellen[z.erste + std::size_t(etappe - 1)];
    // Take out the old cell's share before reading the new text, so replacing a stage keeps the
    // total right. For example, stage 2 going from 10:00 to 12:00 takes 10:00 off the total and
    // adds 12:00.
    z.summe -= c.zeit;
    z.offen -= int(offen(c.stand));
    c.text = leistung;
    lesen(leistung, c.zeit, c.stand);
    z.summe += c.zeit;
    z.offen += int(offen(c.stand));
}

void StageTotals::nettoSetzen(qsizetype zeile, int etappe, const QString& nettozeit)
{
    const Zeile& z = m_zeilen[std::size_t(zeile)];
    // Rows created without net times ignore net texts.
    if (!z.netto || etappe < 1 || etappe > z.anzEtappen)
        return;
    m_nettozeiten[z.erste + std::size_t(etappe - 1)] = nettozeit;
}

void StageTotals::statusSetzen(qsizetype zeile, int etappe, int status)
{
    Zeile& z = m_zeilen[std::size_t(zeile)];
    if (status == 0 || etappe < 1 || etappe > z.anzEtappen)
        return;
    // Status 0 is ignored; of several statuses, the one of the earliest stage stays.
    if (z.status.status == 0 || etappe < z.status.etappe)
        z.status = { status, etappe };
}

void StageTotals::zelleSetzen(qsizetype zeile, int etappe, QStringView leistung, int status)
{
    const Zeile& z = m_zeilen[std::size_t(zeile)];
    if (etappe < 1 || etappe > z.anzEtappen)
        return;
    // Unlike bruttoSetzen, the row's total, open count and status stay as they were until
    // nachrechnen.
    Zelle& c = m_zellen[z.erste + std::size_t(etappe - 1)];
    c.text = leistung;
    lesen(leistung, c.zeit, c.stand);
    c.status = status;
}

void StageTotals::nachrechnen()
{
    for (Zeile& z : m_zeilen) {
        z.summe = 0;
        z.offen = 0;
        // The row's status is rebuilt only from the cells, so a status given by statusSetzen alone
        // does not survive this.
        z.status = {};
        for (int k = 1; k <= z.anzEtappen; ++k) {
            const Zelle& c = m_zellen[z.erste + std::size_t(k - 1)];
            z.summe += c.zeit;
            z.offen += int(offen(c.stand));
            if (c.status != 0 && z.status.status == 0)
                z.status = { c.status, k };
        }
    }
}

void StageTotals::ordnen()
{
    Laufzeit groesste = 0;
    for (Zeile& z : m_zeilen) {
        // A total of 0 means no stage time counted, so the row is DNS; any open stage makes it
        // DNF.
        z.art = z.summe == 0 ? Gesamtart::DNS : z.offen > 0 ? Gesamtart::DNF : Gesamtart::ImZiel;
        groesste = std::max(groesste, z.summe);
    }

    // Kind and total as one number above the row's place: sorted stably digit by digit from the
    // lowest, the rows of equal totals keep the order they came in. It fits unless a total runs
    // beyond 45 years or there are millions of rows.
    const quint64 stufe = quint64(groesste) + 1; // one kind further
    // Radix sort only when the row index fits in 22 bits and the key, under three steps of stufe,
    // fits in the 42 bits above it; otherwise use the stable_sort below.
    if (m_zeilen.size() < (std::size_t(1) << ZeilenBits) && stufe < (quint64(1) << SchluesselBits) / 3) {
        constexpr int ZifferBits = 11;
        constexpr quint64 ZifferMaske = (quint64(1) << ZifferBits) - 1;
        std::vector<quint64> a(m_zeilen.size());
        std::vector<quint64> b(m_zeilen.size());
        for (std::size_t i = 0; i < a.size(); ++i) {
            const quint64 schluessel = quint64(m_zeilen[i].art) * stufe + quint64(m_zeilen[i].summe);
            // The row index sits in the low bits. The passes start above it, and being stable,
            // they keep equal keys in row order.
            a[i] = (schluessel << ZeilenBits) | i;
        }
        // Only as many 11-bit digits as the key is wide. A width of 30 gives passes at shifts 22,
        // 33 and 44.
        const int breite = int(std::bit_width(3 * stufe));
        for (int schiebe = ZeilenBits; schiebe < ZeilenBits + breite; schiebe += ZifferBits) {
            // A counting sort: counts are stored one slot up, so the running sums give each
            // digit's first position.
            std::vector<std::size_t> anfang(std::size_t(ZifferMaske) + 2, 0);
            for (const quint64 x : a)
                ++anfang[std::size_t((x >> schiebe) & ZifferMaske) + 1];
            for (std::size_t d = 1; d < anfang.size(); ++d)
                anfang[d] += anfang[d - 1];
            for (const quint64 x : a)
                b[anfang[std::size_t((x >> schiebe) & ZifferMaske)]++] = x;
            a.swap(b);
        }
        m_ordnung.resize(a.size());
        for (std::size_t i = 0; i < a.size(); ++i)
            m_ordnung[i] = int(a[i] & ((quint64(1) << ZeilenBits) - 1));
        return;
    }
    m_ordnung.resize(m_zeilen.size());
    for (std::size_t i = 0; i < m_ordnung.size(); ++i)
        m_ordnung[i] = int(i);
    // Same order as the radix path: kind first, then total, ties in row order.
    std::stable_sort(m_ordnung.begin(), m_ordnung.end(), [this](int x, int y) {
        const Zeile& p = m_zeilen[std::size_t(x)];
        const Zeile& q = m_zeilen[std::size_t(y)];
        return p.art != q.art ? p.art < q.art : p.summe < q.summe;
    });
}

void StageTotals::anhaengen(const StageTotals& andere)
{
    // When hatKopf is false, the layout is taken from andere, even if andere has no rows.
    if (!hatKopf()) {
        m_anzEtappen = andere.m_anzEtappen;
        m_nettoKopf = andere.m_nettoKopf;
        m_netto = andere.m_netto;
        m_aufloesung = andere.m_aufloesung;
    }
    if (andere.m_zeilen.empty())
        return;
    m_quellen.append(andere.m_quellen);
    const std::size_t zeilenVorher = m_zeilen.size();
    const std::size_t zellenVorher = m_zellen.size();
    for (Zeile z : andere.m_zeilen) {
        // The appended rows' cells follow the cells already held.
        z.erste += zellenVorher;
        m_zeilen.push_back(z);
    }
    m_zellen.insert(m_zellen.end(), andere.m_zellen.begin(), andere.m_zellen.end());
    if (!m_nettozeiten.empty() || !andere.m_nettozeiten.empty()) {
        // Net texts stay index-aligned with the cells: trimmed to the old cells, then either
        // copied or padded empty for the appended cells.
        m_nettozeiten.resize(zellenVorher);
        if (andere.m_nettozeiten.empty())
            m_nettozeiten.resize(m_zellen.size());
        else
            m_nettozeiten.insert(m_nettozeiten.end(), andere.m_nettozeiten.begin(), andere.m_nettozeiten.end());
    }
    // The appended rows rank after the existing ones, with shifted indices, until ordnen runs
    // again.
    for (const int zeile : andere.m_ordnung)
        m_ordnung.push_back(zeile + int(zeilenVorher));
}

QStringList StageTotals::kopf() const
{
    if (!hatKopf())
        return {};
    const int n = m_anzEtappen;
    QStringList kopf;
    // Columns: Stnr, n gross, the n net ones if the header is net, then Gesamt.
    kopf.reserve(m_nettoKopf ? 2 * n + 2 : n + 2);
    kopf << QStringLiteral("Stnr");
    for (int k = 1; k <= n; ++k)
        kopf << QStringLiteral("Brutto") + QString::number(k);
    for (int k = 1; m_nettoKopf && k <= n; ++k)
        kopf << QStringLiteral("Netto") + QString::number(k);
    kopf << QStringLiteral("Gesamt");
    return kopf;
}

const StageTotals::Zelle& StageTotals::zelle_(qsizetype zeile, int etappe) const
{
    // A stage outside the row gets a shared empty cell rather than another row's cell.
    static const Zelle leer;
    const Zeile& r = z(zeile);
    if (etappe < 1 || etappe > r.anzEtappen)
        return leer;
    return m_zellen[r.erste + std::size_t(etappe - 1)];
}

QString StageTotals::nettoText(qsizetype zeile, int etappe) const
{
    const Zeile& r = z(zeile);
    if (!r.netto || etappe < 1 || etappe > r.anzEtappen)
        return {};
    return m_nettozeiten[r.erste + std::size_t(etappe - 1)];
}

QString StageTotals::gesamtText(qsizetype zeile) const
{
    const Zeile& r = z(zeile);
    switch (r.art) {
    case Gesamtart::DNS:
        return QStringLiteral("DNS_") + NoResult;
    case Gesamtart::DNF:
        // A DNF shows the sum of the times it has.
        return QStringLiteral("DNF_") + LaufzeitFormatieren(r.summe, r.aufloesung);
    case Gesamtart::ImZiel:
        break;
    }
    return LaufzeitFormatieren(r.summe, r.aufloesung);
}

int StageTotals::spaltenzahl(qsizetype zeile) const
{
    const Zeile& r = z(zeile);
    return r.netto ? 2 * r.anzEtappen + 2 : r.anzEtappen + 2;
}

QString StageTotals::zelle(qsizetype zeile, int spalte) const
{
    const Zeile& r = z(zeile);
    const int n = r.anzEtappen;
    // For 3 stages with net times: 0 is Stnr, 1–3 gross, 4–6 net, and 7 Gesamt.
    if (spalte < 0 || spalte >= spaltenzahl(zeile))
        return {};
    if (spalte == 0)
        return r.startnummer.toString();
    if (spalte == spaltenzahl(zeile) - 1)
        return gesamtText(zeile);
    if (spalte <= n)
        return bruttoText(zeile, spalte).toString();
    return nettoText(zeile, spalte - n);
}

qsizetype StageTotals::letzteZeile(QStringView startnummer) const
{
    // Searches from the end, so the last row of a start number wins.
    for (qsizetype i = size() - 1; i >= 0; --i) {
        if (z(i).startnummer == startnummer)
            return i;
    }
    return -1;
}

StageGrid StageTotals::toGrid() const
{
    if (!hatKopf())
        return {};
    StageGrid grid;
    grid.reserve(size() + 1);
    grid.append(kopf());
    for (qsizetype i = 0; i < size(); ++i) {
        QStringList zeile;
        const int spalten = spaltenzahl(i);
        zeile.reserve(spalten);
        for (int spalte = 0; spalte < spalten; ++spalte)
            zeile << zelle(i, spalte);
        grid.append(zeile);
    }
    return grid;
}

QHash<QString, QString> EtappenGesamtzeiten(const StageTotals& summen)
{
    QHash<QString, QString> gesamt;
    gesamt.reserve(summen.size());
    for (qsizetype r = 0; r < summen.size(); ++r)
        gesamt.insert(summen.startnummer(r).toString(), summen.gesamtText(r));
    return gesamt;
}

QHash<QString, Etappenstatus> EtappenStatus(const StageTotals& summen)
{
    QHash<QString, Etappenstatus> status;
    for (qsizetype r = 0; r < summen.size(); ++r) {
        const QString nummer = summen.startnummer(r).toString();
        if (summen.status(r).status != 0)
            status.insert(nummer, summen.status(r));
        else
            status.remove(nummer); // the later row counts
    }
    return status;
}

QString EtappenzeitLesen(const StageTotals& summen, const QString& startnummer, int spalte)
{
    const qsizetype zeile = summen.letzteZeile(startnummer);
    if (zeile < 0)
        return {};
    const QString text = summen.zelle(zeile, spalte);
    // A cell holding the no-result time reads as "0".
    return text == NoResult ? QStringLiteral("0") : text;
}

QString EtappenGesamtzeit(
    const StageTotals& summen, int anzEtappen, const QString& startnummer, int etappe, bool zeitRunden)
{
    const qsizetype zeile = summen.letzteZeile(startnummer);
    if (zeile < 0)
        return {};
    // A positive stage gives that stage's column after the gross ones, which is its net time in a
    // net row; 0 or less gives the sum of all net times.
    if (etappe > 0)
        return summen.zelle(zeile, anzEtappen + etappe);
    return NettoGesamtzeit(summen, anzEtappen, zeile, zeitRunden);
}

QString NettoGesamtzeit(const StageTotals& summen, int anzEtappen, qsizetype zeile, bool zeitRunden)
{
    // The net times stand from column anzEtappen + 1 up to the column before the total.
    Laufzeit summe = 0;
    // For 3 stages with net times there are 8 columns, so columns 4 to 6 are read.
    for (int spalte = anzEtappen + 1; spalte < summen.spaltenzahl(zeile) - 1; ++spalte) {
        const QString text = summen.zelle(zeile, spalte);
        // Read before rounding: rounding the no-result time "99:99:99,99" would make a time of it.
        std::optional<Laufzeit> zeit = text.isEmpty() ? std::nullopt : StrToLaufzeit(text);
        if (zeit && zeitRunden)
            zeit = StrToLaufzeit(ZeitAufSekundeRunden(text));
        // Any empty or unreadable net time leaves the whole total empty.
        if (!zeit)
            return {};
        summe += *zeit;
    }
    return LaufzeitFormatieren(summe);
}

QString EtappenstreckeLesen(const QStringList& etapKonfigListe, int n, const QString& name)
{
    const std::optional<Range> section = streckenSection(etapKonfigListe);
    if (!section || n < 1)
        return {};
    const std::optional<qsizetype> nameLine = findInSection(etapKonfigListe, *section, name);
    if (!nameLine)
        return {};
    // The course must still belong to the scoring's block: a block of fewer courses gives none
    // rather than its end mark or the next scoring's name.
    for (qsizetype i = *nameLine + 1; i < section->end && i <= *nameLine + n; ++i) {
        if (etapKonfigListe[i] == BlockEnde)
            return {};
        if (i == *nameLine + n)
            return etapKonfigListe[i];
    }
    return {};
}

bool Etappenlaufaufbau::gueltig() const
{
    return veranstaltung == 1 && etappen > veranstaltung && etappenEnde > etappen && strecken > etappenEnde
        && streckenEnde > strecken;
}

Etappenlaufaufbau EtappenlaufAufbau(const QStringList& lines)
{
    static const QString Veranstaltung = QStringLiteral("[Veranstaltung]");
    static const QString Etappen = QStringLiteral("[Etappen]");
    static const QString EtappenEnde = QStringLiteral("[Ende_Etappen]");
    // The head: the header line, "[Veranstaltung]" and five values (name, organiser, place, two dates).
    constexpr qsizetype KopfWerte = 5;
    Etappenlaufaufbau a;
    // value() gives an empty text past the end, so short lists need no size check.
    if (lines.value(1) == Veranstaltung)
        a.veranstaltung = 1;
    else if (lines.value(0) == Veranstaltung)
        a.veranstaltung = 0;
    const qsizetype nachKopf = a.veranstaltung + 1;
    // The usual layout is checked at its exact place first; otherwise the section is searched for.
    if (a.veranstaltung >= 0 && lines.value(nachKopf + KopfWerte) == Etappen)
        a.etappen = nachKopf + KopfWerte;
    else
        a.etappen = lines.indexOf(Etappen, nachKopf); // a head of fewer lines
    if (a.etappen >= 0)
        a.etappenEnde = lines.indexOf(EtappenEnde, a.etappen + 1);
    // [Strecken] is searched after the stages' end line, else after their head, else after the
    // event head.
    const qsizetype ab = a.etappenEnde >= 0 ? a.etappenEnde + 1 : a.etappen >= 0 ? a.etappen + 1 : nachKopf;
    a.strecken = lines.indexOf(Strecken, ab);
    if (a.strecken >= 0)
        a.streckenEnde = lines.indexOf(StreckenEnde, a.strecken + 1);
    return a;
}

QString StreckenblockName(const QStringList& etapKonfigListe, const QString& name)
{
    const std::optional<Range> section = streckenSection(etapKonfigListe);
    if (!section)
        return {};
    const std::optional<qsizetype> found = findInSection(etapKonfigListe, *section, name);
    if (!found)
        return {};
    qsizetype first = *found;
    // Walks back to just after the previous "[----]" or to the section start; that line names the
    // block.
    while (first > section->begin && etapKonfigListe[first - 1] != BlockEnde)
        --first;
    return etapKonfigListe[first];
}

} // namespace velocan::results
