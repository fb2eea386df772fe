/*
 * Ranks runners for the speaker. Each runner's stored result, or a provisional time announced at
 * the finish, becomes a sort value kept in two RankTrees: one for its competition and one for its
 * competition and age class. setEvent reads all participant lines of an event file. follow does
 * the same from an EventDocument, then keeps in step with its changed signal by updating one
 * runner in place or rebuilding everything, with provisional times carried over. ansage sets a
 * provisional time and returns both places at once; gesamtPlatz, akPlatz and klassenliste only
 * read the trees. Keys pair the sort value with the line's file position, so equal values stay
 * apart and keep file order.
 */
#include "capture/manual/speaker_ranking.h"

#include "core/competition_block.h"
#include "core/digits.h"
#include "core/event_document.h"
#include "core/event_lines.h"
#include "core/teilnehmerzeile.h"

#include <algorithm>
#include <array>
#include <climits>
#include <utility>
#include <vector>

namespace velocan {

namespace {

    using Key = std::pair<qint64, int>; // sort value, file position

    // The ranked values of one competition or class: sorted blocks of at most 2 * kBlock keys, the
    // last key of each block in one array and a Fenwick tree of the block sizes. Finding, adding
    // and removing a value and counting the values before it touch one block and a few small
    // arrays, so an arrival costs about the same at 2,000 finishers as at 20,000.
    class RankTree {
    public:
        // A block is split once it passes 2 * kBlock keys, into kBlock keys and the rest: 257 keys
        // become 128 and 129.
        static constexpr std::size_t kBlock = 128;

        class const_iterator {
        public:
            const_iterator(const RankTree* t, std::size_t b, std::size_t i)
                : m_t(t)
                , m_b(b)
                , m_i(i)
            {
            }
            const Key& operator*() const { return m_t->m_blocks[m_b][m_i]; }
            const_iterator& operator++()
            {
                // Passing a block's last key moves to the next block's first; this and end() rely
                // on no block being empty, which erase keeps by removing emptied blocks.
                if (++m_i == m_t->m_blocks[m_b].size()) {
                    ++m_b;
                    m_i = 0;
                }
                return *this;
            }
            bool operator!=(const const_iterator& o) const { return m_b != o.m_b || m_i != o.m_i; }

        private:
            const RankTree* m_t;
            std::size_t m_b;
            std::size_t m_i;
        };
        const_iterator begin() const { return { this, 0, 0 }; }
        const_iterator end() const { return { this, m_blocks.size(), 0 }; }

        void insert(const Key& k)
        {
            if (m_blocks.empty()) {
                m_blocks.push_back({ k });
                m_last.push_back(k);
                rebuild();
                return;
            }
            std::size_t b = blockFor(k);
            // A key larger than every block's last key is appended to the last block.
            if (b == m_blocks.size())
                b = m_blocks.size() - 1;
            std::vector<Key>& block = m_blocks[b];
            // Duplicates are kept; m_last follows each block's largest key, so m_last stays
            // ascending across blocks and blockFor can search it.
            block.insert(std::lower_bound(block.begin(), block.end(), k), k);
            m_last[b] = block.back();
            // A split shifts the index of every later block, so the Fenwick tree is built anew;
            // without a split only one block's count changes.
            if (block.size() > 2 * kBlock) {
                std::vector<Key> rest(block.begin() + static_cast<std::ptrdiff_t>(kBlock), block.end());
                block.resize(kBlock);
                m_last[b] = block.back();
                m_blocks.insert(m_blocks.begin() + static_cast<std::ptrdiff_t>(b) + 1, std::move(rest));
                m_last.insert(m_last.begin() + static_cast<std::ptrdiff_t>(b) + 1, m_blocks[b + 1].back());
                rebuild();
            } else {
                add(b, 1);
            }
        }
        void erase(const Key& k)
        {
            const std::size_t b = blockFor(k);
            // A key above every stored key, or one missing from its block, is not held, and
            // nothing changes.
            if (b == m_blocks.size())
                return;
            std::vector<Key>& block = m_blocks[b];
            const auto it = std::lower_bound(block.begin(), block.end(), k);
            if (it == block.end() || *it != k)
                return;
            block.erase(it);
            // An emptied block goes with its last key, and the counts are rebuilt because later
            // block indices move.
            if (block.empty()) {
                m_blocks.erase(m_blocks.begin() + static_cast<std::ptrdiff_t>(b));
                m_last.erase(m_last.begin() + static_cast<std::ptrdiff_t>(b));
                rebuild();
                return;
            }
            m_last[b] = block.back();
            add(b, -1);
        }
        // The number of keys smaller than `k`.
        std::size_t order_of_key(const Key& k) const
        {
            // Earlier blocks are counted by the Fenwick prefix and the block found by lower_bound;
            // past all blocks the prefix is the total.
            const std::size_t b = blockFor(k);
            if (b == m_blocks.size())
                return prefix(b);
            const std::vector<Key>& block = m_blocks[b];
            return prefix(b)
                + static_cast<std::size_t>(std::lower_bound(block.begin(), block.end(), k) - block.begin());
        }

    private:
        // The first block whose last key is not smaller than `k`.
        std::size_t blockFor(const Key& k) const
        {
            return static_cast<std::size_t>(std::lower_bound(m_last.begin(), m_last.end(), k) - m_last.begin());
        }
        void rebuild()
        {
            m_fenwick.assign(m_blocks.size() + 1, 0);
            for (std::size_t b = 0; b < m_blocks.size(); ++b)
                add(b, static_cast<int>(m_blocks[b].size()));
        }
        void add(std::size_t b, int delta)
        {
            // i & (~i + 1) is the lowest set bit of i; counts are 1-based, so block b sits at
            // index b + 1, and each step climbs to the next range that covers it.
            for (std::size_t i = b + 1; i < m_fenwick.size(); i += i & (~i + 1))
                m_fenwick[i] += delta;
        }
        // Keys in the blocks before block `b`.
        std::size_t prefix(std::size_t b) const
        {
            int sum = 0;
            // prefix(6) adds entry 6 (blocks 4 and 5), then entry 4 (blocks 0 to 3).
            for (std::size_t i = b; i > 0; i -= i & (~i + 1))
                sum += m_fenwick[i];
            return static_cast<std::size_t>(sum);
        }

        std::vector<std::vector<Key>> m_blocks;
        std::vector<Key> m_last;
        std::vector<int> m_fenwick;
    };

    struct Runner {
        // What an arrival touches comes first, so that it shares the entry's first cache lines.
        int position = 0;
        int erfassungsmaske = 1;
        // Holds a value only while the runner's key is in both trees; remove relies on it to know
        // what to erase.
        std::optional<qint64> wert; // the value in the trees
        RankTree* gesamtBaum = nullptr; // the trees of its competition and age class
        RankTree* klassenBaum = nullptr;
        // The provisional time, kept inside the entry: an arrival then writes no text elsewhere.
        std::array<char, 16> vorlaeufig {};
        quint8 vorlaeufigLaenge = 0;
        QString startnummer;
        QString name;
        QString vorname;
        QString wettbewerb;
        QString altersklasse;
        QString gespeichert; // stored result text; empty when none

        bool hatVorlaeufig() const { return vorlaeufigLaenge > 0; }
        QString vorlaeufigText() const { return QString::fromLatin1(vorlaeufig.data(), vorlaeufigLaenge); }
        // Each UTF-16 unit is stored as one byte and read back as Latin-1.
        void setVorlaeufig(QStringView text)
        {
            vorlaeufigLaenge = static_cast<quint8>(text.size());
            for (qsizetype i = 0; i < text.size(); ++i)
                vorlaeufig[static_cast<std::size_t>(i)] = static_cast<char>(text.at(i).unicode());
        }
        // A provisional time ranks in place of the stored result.
        QString leistung() const { return hatVorlaeufig() ? vorlaeufigText() : gespeichert; }
    };

    // A newline separates the names, so "A" with "BC" and "AB" with "C" give different keys.
    QString klassenSchluessel(const QString& wettbewerb, const QString& klasse) { return wettbewerb + u'\n' + klasse; }

} // namespace

struct SpeakerRanking::Impl {
    QHash<QString, Runner> runners; // by start number text
    // Points into runners, so index rebuilds it after runners is filled.
    QHash<int, Runner*> nachNummer; // the runners with plain numbers, by value
    // The trees stay where they are while the hashes grow: runners point at them.
    QHash<QString, std::shared_ptr<RankTree>> gesamt;
    QHash<QString, std::shared_ptr<RankTree>> klassen;
    // Turns a tree key's file position back into a start number for klassenliste.
    QHash<int, QString> nummerAnPosition;
    QHash<QString, int> masken;
    // ansage clears this runner's provisional time when another runner arrives, unless provisional
    // times are kept.
    QString letzterVorlaeufiger;

    void remove(Runner& r)
    {
        if (!r.wert)
            return;
        const Key k { *r.wert, r.position };
        r.gesamtBaum->erase(k);
        r.klassenBaum->erase(k);
        r.wert.reset();
    }
    void insert(Runner& r)
    {
        const QString l = r.leistung();
        // No result, or one sortwert cannot read, keeps the runner out of both trees with wert
        // empty.
        if (l.isEmpty())
            return;
        r.wert = SpeakerRanking::sortwert(l, r.erfassungsmaske);
        if (!r.wert)
            return;
        const Key k { *r.wert, r.position };
        r.gesamtBaum->insert(k);
        r.klassenBaum->insert(k);
    }
    // Points the runner at the trees of its competition and class, made when missing.
    void attach(Runner& r)
    {
        std::shared_ptr<RankTree>& g = gesamt[r.wettbewerb];
        if (!g)
            g = std::make_shared<RankTree>();
        std::shared_ptr<RankTree>& k = klassen[klassenSchluessel(r.wettbewerb, r.altersklasse)];
        if (!k)
            k = std::make_shared<RankTree>();
        r.gesamtBaum = g.get();
        r.klassenBaum = k.get();
    }
    void index()
    {
        nachNummer.clear();
        for (auto it = runners.begin(); it != runners.end(); ++it)
            if (const std::optional<int> n = plainNumber(it.key()))
                nachNummer.insert(*n, &*it);
    }
    Runner* finde(const QString& startnummer)
    {
        // A text plainNumber reads is looked up by its value only; any other text by exact match.
        if (const std::optional<int> n = plainNumber(startnummer))
            return nachNummer.value(*n);
        const auto it = runners.find(startnummer);
        return it == runners.end() ? nullptr : &*it;
    }
    static int platz(const RankTree& t, qint64 wert)
    {
        // INT_MIN as position counts only keys with a strictly smaller value, so ties share a
        // place: with 100, 200, 200, 300 both 200s are 2nd and 300 is 4th.
        return static_cast<int>(t.order_of_key(Key { wert, INT_MIN })) + 1;
    }
};

SpeakerRanking::SpeakerRanking(QObject* parent)
    : QObject(parent)
    , d(std::make_unique<Impl>())
{
}

SpeakerRanking::~SpeakerRanking() = default;

std::optional<qint64> SpeakerRanking::sortwert(const QString& leistung, int erfassungsmaske)
{
    // Masks above 2 hold distances: the first '.' is dropped, the comma becomes the decimal point,
    // and the value in thousandths is negated so the longest distance sorts first: "1.234,5" gives
    // -1234500.
    if (erfassungsmaske > 2) {
        QString t = leistung;
        const qsizetype punkt = t.indexOf(u'.');
        if (punkt >= 0)
            t.remove(punkt, 1);
        t.replace(u',', u'.');
        bool ok = false;
        const double v = t.toDouble(&ok);
        if (!ok)
            return std::nullopt;
        return -static_cast<qint64>(v * 1000.0 + (v >= 0 ? 0.5 : -0.5));
    }
    QString t = leistung;
    qint64 bruch = 0;
    const qsizetype komma = t.indexOf(u',');
    if (komma >= 0) {
        const QString f = t.mid(komma + 1);
        bool ok = false;
        const int v = f.toInt(&ok);
        if (!f.isEmpty() && !ok)
            return std::nullopt;
        // One fraction digit counts as tenths and two as hundredths, so times are in hundredths of
        // a second.
        bruch = f.size() == 1 ? v * 10 : f.size() == 2 ? v : 0;
        t.truncate(komma);
    }
    const QStringList teile = t.split(u':');
    if (teile.size() > 3)
        return std::nullopt;
    qint64 wert = bruch;
    // From the right the parts are seconds, minutes and hours: "1:02:03,4" gives 40 + 300 + 12000
    // + 360000 = 372340; more than three parts, or an empty or negative part, gives nothing.
    const qint64 faktoren[3] = { 100, 6000, 360000 };
    for (qsizetype i = 0; i < teile.size(); ++i) {
        bool ok = false;
        const qint64 v = teile.at(teile.size() - 1 - i).toLongLong(&ok);
        if (!ok || v < 0)
            return std::nullopt;
        wert += v * faktoren[i];
    }
    return wert;
}

QString SpeakerRanking::FuehrendeNullen(const QString& leistung, int erfassungsmaske)
{
    // Times lose leading zeros and colons, distances leading zeros only: "00:05:12,3" shows as
    // "5:12,3".
    const QStringView weg = erfassungsmaske > 2 ? QStringView(u"0") : QStringView(u"0:");
    qsizetype i = 0;
    while (i < leistung.size() && weg.contains(leistung.at(i)))
        ++i;
    return leistung.mid(i);
}

void SpeakerRanking::setEvent(const QStringList& wettkampfdatei)
{
    // A fresh Impl drops every runner, tree and provisional time; rebuild restores the provisional
    // times afterwards.
    d = std::make_unique<Impl>();
    for (const QString& name : competitionblocks::names(wettkampfdatei)) {
        const std::optional<CompetitionBlock> b = competitionblocks::find(wettkampfdatei, name);
        d->masken.insert(name, b && b->captureMask ? *b->captureMask : 1);
    }
    const eventlines::Section s = eventlines::readingSection(wettkampfdatei, eventlines::Teilnehmer);
    for (int i = s.valid() ? s.begin : 0; s.valid() && i < s.end; ++i) {
        const QString& line = wettkampfdatei.at(i);
        if (line == eventlines::Ende)
            break;
        const Teilnehmerzeile z = Teilnehmerzeile::parse(line);
        Runner r;
        r.startnummer = z.Startnummer;
        r.name = z.Name;
        r.vorname = z.Vorname;
        r.wettbewerb = z.Wettbewerb;
        r.altersklasse = z.Altersklasse;
        // Trees and key are set on the local runner; the copy in runners carries the same value
        // and tree pointers.
        r.position = i;
        r.erfassungsmaske = d->masken.value(z.Wettbewerb, 1);
        r.gespeichert = z.Leistung == kNoResult ? QString() : z.Leistung;
        d->attach(r);
        d->insert(r);
        d->nummerAnPosition.insert(i, r.startnummer);
        d->runners.insert(r.startnummer, r);
    }
    // Must follow every insert into runners, since nachNummer points into that hash.
    d->index();
}

void SpeakerRanking::follow(const EventDocument& document)
{
    // The previous document's connections to this object are cut, so only one document drives
    // updates.
    if (m_document)
        disconnect(m_document, nullptr, this, nullptr);
    m_document = &document;
    setEvent(document.Wettkampfdatei());
    connect(&document, &EventDocument::changed, this, [this](DocumentChange what, int startnummer) {
        // Other kinds of change are ignored.
        if (what == DocumentChange::Participant)
            updateLine(startnummer);
        else if (what == DocumentChange::Whole || what == DocumentChange::Definition)
            rebuild();
    });
}

void SpeakerRanking::rebuild()
{
    // Provisional times stay across a rebuild.
    QHash<QString, QString> vorlaeufig;
    for (auto it = d->runners.cbegin(); it != d->runners.cend(); ++it)
        if (it->hatVorlaeufig())
            vorlaeufig.insert(it.key(), it->vorlaeufigText());
    const QString letzter = d->letzterVorlaeufiger;
    setEvent(m_document->Wettkampfdatei());
    for (auto it = vorlaeufig.cbegin(); it != vorlaeufig.cend(); ++it) {
        // A runner gone after the rebuild loses its provisional time; each other one is taken out
        // with its stored value and put back with the provisional one.
        Runner* r = d->finde(it.key());
        if (!r)
            continue;
        d->remove(*r);
        r->setVorlaeufig(it.value());
        d->insert(*r);
    }
    // Restored so the next arrival still clears the right runner's provisional time.
    d->letzterVorlaeufiger = letzter;
}

void SpeakerRanking::updateLine(int startnummer)
{
    if (!m_document)
        return;
    const QString nr = QString::number(startnummer);
    const int index = m_document->participantIndex(startnummer);
    Runner* r = d->finde(nr);
    // The in-place update needs the runner still at that file line; no line, an unknown runner or
    // a moved line falls to the rebuild.
    if (index < 0 || !r || r->position != index) {
        // A line added, removed or moved shifts the positions of later lines: a rebuild keeps
        // file order exact.
        rebuild();
        return;
    }
    const Teilnehmerzeile z = Teilnehmerzeile::parse(m_document->Wettkampfdatei().at(index));
    // The key is removed before the fields change, since value and trees depend on competition,
    // class and result; a provisional time stays and keeps taking the stored result's place.
    d->remove(*r);
    r->name = z.Name;
    r->vorname = z.Vorname;
    r->wettbewerb = z.Wettbewerb;
    r->altersklasse = z.Altersklasse;
    // Masks stay as read, since a definition change goes through rebuild.
    r->erfassungsmaske = d->masken.value(z.Wettbewerb, 1);
    r->gespeichert = z.Leistung == kNoResult ? QString() : z.Leistung;
    d->attach(*r);
    d->insert(*r);
}

std::optional<SpeakerRanking::Plaetze> SpeakerRanking::ansage(const QString& startnummer, const QString& zeit)
{
    Runner* r = d->finde(startnummer);
    // Refuses an unknown runner, an empty time and one longer than the 15 characters the entry
    // holds; an unreadable time likewise returns nothing before anything changes.
    if (!r || zeit.isEmpty() || zeit.size() > 15)
        return std::nullopt;
    const std::optional<qint64> wert = sortwert(zeit, r->erfassungsmaske);
    if (!wert)
        return std::nullopt;
    // The previous runner's provisional time is dropped, so it ranks again by its stored result,
    // or not at all.
    if (!m_vorlaeufigeBehalten && !d->letzterVorlaeufiger.isEmpty() && d->letzterVorlaeufiger != startnummer) {
        if (Runner* alt = d->finde(d->letzterVorlaeufiger)) {
            d->remove(*alt);
            alt->vorlaeufigLaenge = 0;
            d->insert(*alt);
        }
    }
    // wert already comes from the new time, so the key goes into both trees directly instead of
    // through Impl::insert.
    d->remove(*r);
    r->setVorlaeufig(zeit);
    r->wert = wert;
    const Key k { *wert, r->position };
    r->gesamtBaum->insert(k);
    r->klassenBaum->insert(k);
    if (d->letzterVorlaeufiger != startnummer)
        d->letzterVorlaeufiger = startnummer;
    return Plaetze { Impl::platz(*r->gesamtBaum, *wert), Impl::platz(*r->klassenBaum, *wert) };
}

int SpeakerRanking::gesamtPlatz(const QString& startnummer) const
{
    const Runner* r = d->finde(startnummer);
    // 0 when the runner is unknown or has no ranked value.
    return r && r->wert ? Impl::platz(*r->gesamtBaum, *r->wert) : 0;
}

int SpeakerRanking::akPlatz(const QString& startnummer) const
{
    const Runner* r = d->finde(startnummer);
    return r && r->wert ? Impl::platz(*r->klassenBaum, *r->wert) : 0;
}

QList<SpeakerRanking::Zeile> SpeakerRanking::klassenliste(const QString& startnummer) const
{
    QList<Zeile> out;
    const Runner* it = d->finde(startnummer);
    if (!it)
        return out;
    // A known runner lists its whole class even when it is unranked itself.
    const RankTree& klasse = *it->klassenBaum;
    const RankTree& gesamt = *it->gesamtBaum;
    int pos = 0;
    int platz = 0;
    std::optional<qint64> vorher;
    for (const Key& k : klasse) {
        ++pos;
        // Ties share the first position of their value: 100, 200, 200, 300 give places 1, 2, 2, 4.
        if (!vorher || *vorher != k.first)
            platz = pos;
        vorher = k.first;
        // A key whose position leads to no runner is left out but still counts for later places.
        const Runner* r = d->finde(d->nummerAnPosition.value(k.second));
        if (!r)
            continue;
        Zeile z;
        z.akPlatz = platz;
        z.gesamtPlatz = Impl::platz(gesamt, k.first);
        z.startnummer = r->startnummer;
        z.name = r->name;
        z.vorname = r->vorname;
        z.leistung = FuehrendeNullen(r->leistung(), r->erfassungsmaske);
        out.append(z);
    }
    return out;
}

} // namespace velocan
