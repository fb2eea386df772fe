/*
 * Fills certificate templates for printing: each text element of a layout holds @name@
 * placeholders that are replaced with values from the event header, the participant row, time or
 * lap records, relay runners, team members and stage data. `Texte` and `drucken` first build a
 * per-call `Index` with `indexAufbauen` and store it in `m_index`, which `texteIntern` reads, so
 * `texteIntern` may only run after that and before the index is reset. `werteLesen` splits a
 * semicolon row into `Werte`. `texteIntern` then makes three passes over the layout: the main
 * pass, a member pass for team rows, and the team lap total. `drucken` draws one page per row,
 * from the last row to the first, and `UrkundenlistenAnfragen` packs the printed start numbers
 * into network requests.
 */
#include "output/certificates/certificate_renderer.h"

#include "core/class_sex.h"
#include "core/event_lines.h"
#include "core/event_lookups.h"
#include "core/results/team_results.h"
#include "core/timing_records.h"
#include "output/certificates/certificate_page.h"
#include "output/printed_lists.h"

#include <QPagedPaintDevice>
#include <QRegularExpression>

#include <cmath>

namespace velocan::certificates {

namespace el = eventlines;

namespace {

    // Class texts of an overall-scoring row. `werteLesen` compares the class field with them to
    // set `gesamt`, which makes @Platzierung@ print the male/female place and strips an "AK" or
    // "Altersklasse" label in front of @Altersklasse@.
    const QString kGesamtM = QStringLiteral("m\u00E4nnl. Gesamtwertung");
    const QString kGesamtW = QStringLiteral("weibl. Gesamtwertung");

    // The names of the member placeholders (member 1 plain, member k with "[k]").
    const QStringList& mitgliedsNamen()
    {
        // On team rows, a main-pass element with a placeholder whose base name (the part before
        // "[") is in this list is left to the member pass. "Verein" is not listed, so a plain
        // @Verein@ stays in the main pass and only "Verein[k]" goes to members.
        static const QStringList namen = { QStringLiteral("Name"), QStringLiteral("Vorname"),
            QStringLiteral("NameGesamt"), QStringLiteral("Altersklasse"), QStringLiteral("Leistung"),
            QStringLiteral("Zwischenzeit"), QStringLiteral("Rundenzeit"), QStringLiteral("Rundenzahl") };
        return namen;
    }

    // The number in square brackets of a placeholder name; `ohne` without brackets, `unlesbar`
    // when the brackets hold no number.
    int klammerZahl(const QString& name, int ohne, int unlesbar)
    {
        // "Name[3]" gives 3, "Name" gives `ohne`, and "Name[x]" gives `unlesbar`. A missing "]"
        // reads the rest of the name, so "Name[4" gives 4.
        const qsizetype auf = name.indexOf('[');
        if (auf < 0)
            return ohne;
        const qsizetype zu = name.indexOf(']', auf + 1);
        bool ok = false;
        const int n = (zu < 0 ? name.mid(auf + 1) : name.mid(auf + 1, zu - auf - 1)).trimmed().toInt(&ok);
        return ok ? n : unlesbar;
    }

    // The placeholders of a template, left to right.
    QStringList platzhalter(const QString& vorlage)
    {
        QStringList namen;
        qsizetype pos = 0;
        while (true) {
            // Pairs "@" signs from left to right. "@Ort@, @Datum@" gives ["Ort", "Datum"]. The
            // text between two pairs is never read as a name, because the search goes on after the
            // closing sign, and a trailing lone "@" is ignored.
            const qsizetype auf = vorlage.indexOf('@', pos);
            if (auf < 0)
                break;
            const qsizetype zu = vorlage.indexOf('@', auf + 1);
            if (zu < 0)
                break;
            namen.append(vorlage.mid(auf + 1, zu - auf - 1));
            pos = zu + 1;
        }
        return namen;
    }

    // Fills a template: `regel` appends the value of a placeholder to the text so far (or clears
    // it). The text right of a placeholder follows; an "@" without its partner is dropped.
    QString ausfuellen(const QString& vorlage, const std::function<void(const QString&, QString&)>& regel)
    {
        QString bisher;
        QString rest = vorlage;
        // Each round consumes at least one "@", so size + 1 rounds are enough to reach the end.
        // The count only bounds the loop.
        qsizetype runden = vorlage.size() + 1;
        while (runden-- > 0) {
            const qsizetype auf = rest.indexOf('@');
            if (auf < 0)
                break;
            // The literal text left of a placeholder goes into `bisher` before `regel` runs. This
            // lets a rule that clears `t` drop that label together with the value, e.g. "Platz
            // @Platzierung@" becomes empty when the rule clears it.
            bisher += rest.left(auf);
            const qsizetype zu = rest.indexOf('@', auf + 1);
            // An unpaired "@" is dropped and the text after it is kept. The next round finds no
            // "@", and that text is added as `rest`.
            if (zu < 0) {
                rest = rest.mid(auf + 1);
                continue;
            }
            // Example: "Platz @Platzierung@." with akPlatz "3" gives "Platz " + "3", and the final
            // "." is added from `rest`.
            regel(rest.mid(auf + 1, zu - auf - 1), bisher);
            rest = rest.mid(zu + 1);
        }
        return bisher + rest;
    }

    // The unit rule: with `MitEinheit` 1 the value as it is, otherwise its part before the first
    // blank.
    QString einheit(const Layoutelement& e, const QString& wert)
    {
        // Example: "1:23:45 h" gives "1:23:45" unless `MitEinheit` is 1. A value with no blank
        // gives an empty text.
        if (e.MitEinheit == 1)
            return wert;
        const qsizetype blank = wert.indexOf(' ');
        return blank < 0 ? QString() : wert.left(blank);
    }

    struct Titelname {
        QString titel;
        QString name;
    };

    // "Prof. Dr. Müller" gives the title "Prof. Dr." and the name "Müller".
    Titelname titelTrennen(QString name)
    {
        QString titel;
        // Every "Dr." is removed and added to the title. Then only the first comma and the first
        // semicolon are removed, then every "Prof.". Example: "Prof. Dr. Müller" first gives title
        // "Dr." and name "Prof.  Müller", then title "Prof. Dr.", and after the leading blanks are
        // cut, the name is "Müller".
        while (name.contains(QStringLiteral("Dr."))) {
            titel = titel.isEmpty() ? QStringLiteral("Dr.") : QStringLiteral("Dr. ") + titel;
            name.remove(name.indexOf(QStringLiteral("Dr.")), 3);
        }
        if (const qsizetype i = name.indexOf(','); i >= 0)
            name.remove(i, 1);
        if (const qsizetype i = name.indexOf(';'); i >= 0)
            name.remove(i, 1);
        while (name.contains(QStringLiteral("Prof."))) {
            titel = titel.isEmpty() ? QStringLiteral("Prof.") : QStringLiteral("Prof. ") + titel;
            name.remove(name.indexOf(QStringLiteral("Prof.")), 5);
        }
        qsizetype i = 0;
        while (i < name.size() && name.at(i) == ' ')
            ++i;
        return { titel, name.mid(i) };
    }

    QString vollerName(const QString& titel, const QString& vorname, const QString& name)
    {
        // With a title: "Dr. Hans Müller". Without one: "Hans Müller".
        return titel.isEmpty() ? vorname + ' ' + name : titel + ' ' + vorname + ' ' + name;
    }

    // A span in days as a shortened time text; empty when it is not above zero.
    QString zeitText(double tage, int maske, Zeitaufloesung aufloesung)
    {
        // `!(tage > 0)` also rejects NaN. A failed conversion or zero milliseconds also gives an
        // empty text, which callers use to clear the element's text.
        if (!(tage > 0))
            return {};
        const auto ms = timingrecords::daysToMilliseconds(tage);
        if (!ms || *ms <= 0)
            return {};
        return LeistungKuerzen(LaufzeitFormatieren(*ms, aufloesung), maske);
    }

} // namespace

bool PlatzText(const QString& text)
{
    // Matches "den" or "Platz" only as whole words: a letter or digit on either side blocks the
    // match, so "Platzierung" does not count.
    static const QRegularExpression wort(QStringLiteral("(?<![\\p{L}\\p{N}])(den|Platz)(?![\\p{L}\\p{N}])"),
        QRegularExpression::UseUnicodePropertiesOption);
    return wort.match(text).hasMatch();
}

QString OhneEinheit(const QString& disziplin)
{
    // The unit is a word of its own or follows the number directly ("10 km", "10km", "400 m");
    // letters inside a word ("Halbmarathon") stay.
    static const QRegularExpression einheitRe(
        QStringLiteral("(^|\\s|\\d)(km|m)(?![\\p{L}\\p{N}])"), QRegularExpression::UseUnicodePropertiesOption);
    // Only the first unit found is removed, and only capture group 2. The blank or digit before it
    // stays: "10km" gives "10" and "10 km" gives "10 ".
    const auto m = einheitRe.match(disziplin);
    if (!m.hasMatch())
        return disziplin;
    QString ergebnis = disziplin;
    ergebnis.remove(m.capturedStart(2), m.capturedLength(2));
    return ergebnis;
}

Veranstaltungsdaten Urkundenkopf(const QStringList& wettkampfdatei, const Etappendaten* etappen)
{
    // Outside stage mode the header comes from the competition file.
    if (!etappen)
        return output::VeranstaltungLesen(wettkampfdatei);
    const QStringList& k = etappen->etapKonfigListe;
    // The configuration lines are read by index, and lines past its end read as empty.
    auto zeile = [&k](int i) { return i < k.size() ? k.at(i) : QString(); };
    Veranstaltungsdaten d;
    d.Name = zeile(2);
    d.Veranstalter = zeile(3);
    d.Ort = zeile(4);
    d.Datum = zeile(5);
    // The end line is appended after " - " only when it is set and differs from the start line, so
    // start A and end B give "A - B".
    if (!zeile(6).isEmpty() && zeile(6) != zeile(5))
        d.Datum += QStringLiteral(" - ") + zeile(6);
    return d;
}

// --- Indexes of one call ---------------------------------------------------------------------

struct UrkundenRenderer::Index {
    Veranstaltungsdaten kopf;
    // The first line with a start number wins (see `indexAufbauen`).
    QHash<QString, int> teilnehmer; // start number text -> line index
    // The first time record of a start number wins.
    QHash<int, qsizetype> zeiten; // start number -> first time record
    // Later lap records overwrite earlier ones, so the last one remains.
    QHash<int, qsizetype> runden; // start number -> last lap record
    ClassSexTable geschlechter;
    // Filled only for relay jobs that are not team jobs, keyed by the team's start number text.
    QHash<QString, QList<TStaffelTN>> staffel; // team start number -> runners in file order
    QStringList teilstrecken;
    QString etappenwertung; // stage mode: the stage scoring of the competition
    // Holds either time records or lap records, as `rundenSaetze` tells. `zeit` and `rundenzahl`
    // each answer only for their own kind.
    const output::ZeitListe* zeitliste = nullptr;

    const TZwischenZeiten* zeit(int stnr) const
    {
        // Returns nothing when the list holds lap records instead of time records.
        if (!zeitliste || zeitliste->rundenSaetze)
            return nullptr;
        const auto it = zeiten.constFind(stnr);
        return it == zeiten.cend() ? nullptr : &zeitliste->zeiten.at(*it);
    }
    int rundenzahl(int stnr) const
    {
        // Returns 0 when there is no lap list or no record for the number.
        if (!zeitliste || !zeitliste->rundenSaetze)
            return 0;
        const auto it = runden.constFind(stnr);
        return it == runden.cend() ? 0 : zeitliste->runden.at(*it).Runden;
    }
    double slot(int stnr, int i) const
    {
        const TZwischenZeiten* z = zeit(stnr);
        // A missing record gives 0.0, so slot differences come out as zero or negative and
        // `zeitText` then prints nothing.
        return z ? output::Slot(*z, i) : 0.0;
    }
};

// The values of one row.
struct UrkundenRenderer::Werte {
    // Set for team rows. These use a different field layout and the member pass.
    bool team = false;
    // The row belongs to an overall scoring (class equals `kGesamtM` or `kGesamtW`).
    bool gesamt = false;
    QString klasse, gesamtPlatz, mwPlatz, akPlatz, leistungRoh;
    QString startnummer, vorname, name, verein, wettbewerb;
    Titelname titel;
    QString leistung; // with unit where the rules give one
    QString teamklasse;
    QStringList mitglieder; // team rows: "nr{perf}" entries
    // The number `drucken` reports. For team rows it is the last member's number.
    QString gedruckteNummer;
    // 0 for team rows and for start numbers that are not numbers.
    int stnr = 0;
};

UrkundenRenderer::UrkundenRenderer(const QStringList& wettkampfdatei, const QStringList& staffelliste)
    : m_wettkampfdatei(wettkampfdatei)
    , m_staffelliste(staffelliste)
{
}

void UrkundenRenderer::indexAufbauen(const Urkundenauftrag& a)
{
    // A fresh index for each call, replacing any earlier one.
    auto ix = std::make_shared<Index>();
    ix->kopf = Urkundenkopf(m_wettkampfdatei, a.Etappen);
    ix->zeitliste = a.ZeitListe;
    const el::Section teilnehmer = el::readingSection(m_wettkampfdatei, el::Teilnehmer);
    if (teilnehmer.valid())
        for (int i = teilnehmer.begin; i < teilnehmer.end; ++i) {
            const QString nr = el::startNumberText(m_wettkampfdatei.at(i));
            // Keeps the first line of a duplicated start number.
            if (!ix->teilnehmer.contains(nr))
                ix->teilnehmer.insert(nr, i);
        }
    if (a.ZeitListe) {
        for (qsizetype i = 0; i < a.ZeitListe->zeiten.size(); ++i)
            if (!ix->zeiten.contains(a.ZeitListe->zeiten.at(i).Startnr))
                ix->zeiten.insert(a.ZeitListe->zeiten.at(i).Startnr, i);
        for (qsizetype i = 0; i < a.ZeitListe->runden.size(); ++i)
            ix->runden.insert(a.ZeitListe->runden.at(i).Startnr, i);
    }
    ix->geschlechter = ClassSexTable(m_wettkampfdatei);
    // Relay runners are looked up only for relay rows that are not team rows, once per team
    // number.
    if (a.Staffel && !a.Mannschaft)
        for (const QString& z : m_staffelliste) {
            const QString nr = el::startNumberText(z);
            if (!ix->staffel.contains(nr))
                ix->staffel.insert(nr, output::StaffelLaeufer(m_staffelliste, nr));
        }
    // Leg names: the third line of the competition's block, fields 4 to 8.
    if (!a.Etappen) {
        const el::Section wb = el::readingSection(m_wettkampfdatei, el::Wettbewerbe);
        if (wb.valid())
            for (int i = wb.begin; i < wb.end; ++i)
                if (m_wettkampfdatei.at(i) == a.Disziplin) {
                    // Without a third line inside the section there are no leg names. The loop
                    // stops at the first matching block either way.
                    if (i + 2 < wb.end) {
                        const QStringList f = el::fields(m_wettkampfdatei.at(i + 2));
                        // At most five leg names, fewer when the line has fewer fields.
                        ix->teilstrecken = f.mid(3, 5);
                    }
                    break;
                }
    }
    m_index = std::move(ix);
}

UrkundenRenderer::Werte UrkundenRenderer::werteLesen(const Urkundenauftrag& a, const QString& zeile) const
{
    Werte w;
    // Fields past the end of the row read as empty.
    const QStringList f = zeile.split(';');
    auto feld = [&f](int i) { return i < f.size() ? f.at(i) : QString(); };
    if (a.Mannschaft) {
        w.team = true;
        w.akPlatz = feld(0);
        w.verein = results::MannschaftsnameFormatieren(feld(4));
        w.teamklasse = feld(5);
        w.leistungRoh = feld(6);
        // The team performance is formatted only in scoring modes 0 and 3. Other modes print the
        // raw field.
        w.leistung = (a.Teamwertungsmodus == 0 || a.Teamwertungsmodus == 3)
            ? LeistungFormatieren(w.leistungRoh, a.Erfassungsmaske)
            : w.leistungRoh;
        // Member entries are the fields from index 7 on that contain "{", e.g. "12{0:45:10}".
        for (int i = 7; i < f.size(); ++i)
            if (f.at(i).contains('{'))
                w.mitglieder.append(f.at(i));
        w.wettbewerb = a.Disziplin;
        if (!w.mitglieder.isEmpty())
            w.gedruckteNummer = w.mitglieder.last().left(w.mitglieder.last().indexOf('{'));
        return w;
    }
    w.klasse = feld(0);
    w.gesamtPlatz = feld(1);
    // The male/female place is field 3, or field 2 when field 3 is empty.
    w.mwPlatz = feld(3).isEmpty() ? feld(2) : feld(3);
    w.akPlatz = feld(4);
    w.leistungRoh = feld(5);
    w.startnummer = feld(6);
    w.vorname = feld(7);
    w.name = feld(8);
    w.verein = feld(9);
    w.wettbewerb = feld(11);
    w.gesamt = w.klasse == kGesamtM || w.klasse == kGesamtW;
    w.titel = titelTrennen(w.name);
    w.leistung = LeistungFormatieren(w.leistungRoh, a.Erfassungsmaske);
    w.gedruckteNummer = w.startnummer;
    // `toInt` gives 0 for a start number that is not a number.
    w.stnr = w.startnummer.toInt();
    return w;
}

QList<Urkundentext> UrkundenRenderer::Texte(
    const Urkundenauftrag& a, const Urkundenlayout& layout, const QString& zeile)
{
    indexAufbauen(a);
    QList<Urkundentext> texte = texteIntern(a, layout, zeile);
    // The index is released after each call. The files themselves are held only by reference.
    m_index.reset();
    return texte;
}

QList<Urkundentext> UrkundenRenderer::texteIntern(
    const Urkundenauftrag& a, const Urkundenlayout& layout, const QString& zeile) const
{
    const Index& ix = *m_index;
    const Werte w = werteLesen(a, zeile);
    const int maske = a.Erfassungsmaske;
    // `staffel` covers relay rows that are not team rows. `einzeln` covers rows that are neither
    // relay nor team rows.
    const bool staffel = a.Staffel && !w.team;
    const bool einzeln = !staffel && !w.team;
    const bool etappen = a.Etappen != nullptr;
    const auto aufl = a.Aufloesung;

    // Hours, minutes, seconds, computed on first use.
    QStringList hms;
    auto zeitteile = [&]() -> const QStringList& {
        if (hms.isEmpty()) {
            // Splits the performance before its first blank into hours, minutes and seconds.
            // Missing parts are filled with "00", a part is padded to two digits and cut to two
            // characters, and the last three parts are kept. Example: "5:07 h" gives ["00", "05",
            // "07"], and "1:02:03.4" gives seconds "03".
            QString p = w.leistung;
            if (const qsizetype b = p.indexOf(' '); b >= 0)
                p = p.left(b);
            QStringList t = p.split(':');
            while (t.size() < 3)
                t.prepend(QStringLiteral("00"));
            for (QString& s : t) {
                if (s.size() == 1)
                    s.prepend('0');
                s = s.left(2);
            }
            hms = t.mid(t.size() - 3);
        }
        return hms;
    };
    auto etappenwertung = [&]() {
        // In stage mode the name of the row's stage block, else the job's discipline.
        return etappen ? results::StreckenblockName(a.Etappen->etapKonfigListe, w.wettbewerb) : a.Disziplin;
    };
    const QList<TStaffelTN> keineLaeufer;
    // Non-relay rows get an empty runner list.
    const QList<TStaffelTN>& laeufer = staffel ? ix.staffel.value(w.startnummer, keineLaeufer) : keineLaeufer;

    QList<Urkundentext> texte;

    // Main pass.
    for (int i = 0; i < layout.elemente.size(); ++i) {
        const Layoutelement& e = layout.elemente.at(i);
        if (!e.istText())
            continue;
        const QStringList namen = platzhalter(e.Inhalt);
        // Elements whose last placeholder is Teamrundenzahl are skipped here. The last pass fills
        // those that hold only this placeholder.
        if (!namen.isEmpty() && namen.last() == u"Teamrundenzahl")
            continue;
        // Elements with member placeholders are the member pass's on team certificates.
        if (w.team) {
            bool mitglied = false;
            for (const QString& n : namen) {
                // Without "[", `indexOf` gives -1 and `left(-1)` returns the whole name.
                const QString basis = n.left(n.indexOf('['));
                if (mitgliedsNamen().contains(basis) || (n.startsWith(QStringLiteral("Verein[")))) {
                    mitglied = true;
                    break;
                }
            }
            if (mitglied)
                continue;
        }
        const QString text
            = !e.Inhalt.contains('@') ? e.Inhalt : ausfuellen(e.Inhalt, [&](const QString& n, QString& t) {
                  if (n == u"Veranstaltung")
                      return void(t += ix.kopf.Name);
                  if (n == u"Veranstalter")
                      return void(t += ix.kopf.Veranstalter);
                  if (n == u"Ort")
                      return void(t += ix.kopf.Ort);
                  if (n == u"Datum")
                      return void(t += ix.kopf.Datum);
                  // On team rows @Startnummer@ matches no rule and prints nothing.
                  if (n == u"Startnummer" && !w.team)
                      return void(t += w.startnummer);
                  if (staffel
                      && (n.startsWith(QStringLiteral("Name")) || n.startsWith(QStringLiteral("Vorname"))
                          || n.startsWith(QStringLiteral("Rundenzeit")))) {
                      const bool mitNummer = n.startsWith(QStringLiteral("Name["))
                          || n.startsWith(QStringLiteral("Vorname[")) || n.startsWith(QStringLiteral("NameGesamt["))
                          || n.startsWith(QStringLiteral("Rundenzeit["));
                      // Bracketed names pick runner k from 1; plain names pick runner 1. An
                      // unreadable bracket gives 0, and like any number above the runner count it
                      // clears the text so far.
                      const int nr = mitNummer ? klammerZahl(n, 1, 0) : 1;
                      if (nr < 1 || nr > laeufer.size())
                          return void(t.clear());
                      const TStaffelTN& l = laeufer.at(nr - 1);
                      if (n.startsWith(QStringLiteral("NameGesamt")))
                          return void(t += l.Vorname + ' ' + l.FamName);
                      if (n.startsWith(QStringLiteral("Name")))
                          return void(t += l.FamName);
                      if (n.startsWith(QStringLiteral("Vorname")))
                          return void(t += l.Vorname);
                      // Relay lap times only in scoring mode 0. With net times the lap is a slot
                      // difference: runner 2 with `Nettomodus` 1 prints slot 3 minus slot 2.
                      if (a.Teamwertungsmodus == 0) {
                          const double wert
                              = a.Nettomodus == 0 ? ix.slot(w.stnr, nr) : ix.slot(w.stnr, nr + 1) - ix.slot(w.stnr, nr);
                          t += zeitText(wert, maske, aufl);
                      }
                      return;
                  }
                  if (einzeln && n == u"Name")
                      return void(t += w.titel.titel + w.titel.name);
                  if (einzeln && n == u"Vorname")
                      return void(t += w.vorname);
                  if (einzeln && n == u"NameGesamt")
                      return void(t += vollerName(w.titel.titel, w.vorname, w.titel.name));
                  if (n == u"Verein")
                      return void(t += w.verein);
                  // Teamaltersklasse prints only on team rows. On other rows it matches nothing.
                  if (w.team && n == u"Teamaltersklasse")
                      return void(t += w.teamklasse);
                  if (n == u"Altersklasse") {
                      // Team rows and masks up to 0 clear the text so far, label included.
                      if (w.team || maske <= 0)
                          return void(t.clear());
                      if (w.gesamt) {
                          // On overall rows a label in front is removed: "AK" and the character
                          // after it (3), or "Altersklasse" and the character after it (13).
                          // Example: "AK @Altersklasse@" gives "männl. Gesamtwertung".
                          if (const qsizetype p = t.indexOf(QStringLiteral("AK")); p >= 0)
                              t.remove(p, 3);
                          if (const qsizetype p = t.indexOf(QStringLiteral("Altersklasse")); p >= 0)
                              t.remove(p, 13);
                      }
                      return void(t += w.klasse);
                  }
                  if (n == u"Disziplin") {
                      const QString d = etappenwertung();
                      // Mask 0 replaces the text so far with "absolvierte ".
                      if (maske == 0)
                          t = QStringLiteral("absolvierte ");
                      t += e.MitEinheit == 1 ? d : OhneEinheit(d);
                      return;
                  }
                  if (!etappen && n.startsWith(QStringLiteral("Teildisziplin"))) {
                      static const QStringList teil = { QStringLiteral("Teildisziplin"),
                          QStringLiteral("Teildisziplin[2]"), QStringLiteral("Teildisziplin[3]"),
                          QStringLiteral("Teildisziplin[4]"), QStringLiteral("Teildisziplin[5]") };
                      // "Teildisziplin" maps to leg 1 and "Teildisziplin[k]" to leg k up to 5. An
                      // unknown name or a missing leg appends nothing.
                      const qsizetype k = teil.indexOf(n);
                      if (k >= 0 && k < ix.teilstrecken.size())
                          t += ix.teilstrecken.at(k);
                      return;
                  }
                  if (etappen && n.contains(QStringLiteral("Teildisziplin"))) {
                      // Stage k, with no bracket meaning stage 1. `k == 0` prints the stage
                      // scoring itself, and an unreadable bracket clears the text.
                      const int k = klammerZahl(n, 1, -1);
                      if (k < 0)
                          return void(t.clear());
                      const QString wertung = etappenwertung();
                      t += k == 0 ? wertung : results::EtappenstreckeLesen(a.Etappen->etapKonfigListe, k, wertung);
                      return;
                  }
                  if (w.team) {
                      if (n == u"Teamleistung")
                          return void(t += a.Teamwertungsmodus == 0 ? einheit(e, w.leistung) : w.leistung);
                  } else {
                      if (n == u"Leistung")
                          return void(t += einheit(e, w.leistung));
                      if (n == u"Nettozeit") {
                          // Net time only with `Nettomodus` 1. Otherwise the text so far is
                          // cleared.
                          if (a.Nettomodus != 1)
                              return void(t.clear());
                          QString netto;
                          // In stage mode the total of all stages (index 0). Otherwise it is
                          // computed from time records. Lap records or a failed computation leave
                          // it empty.
                          if (etappen)
                              netto = results::EtappenGesamtzeit(
                                  a.Etappen->grid, a.Etappen->anzEtappen, w.startnummer, 0, a.ZeitRunden);
                          else if (a.ZeitListe && !a.ZeitListe->rundenSaetze)
                              netto = NettozeitErmitteln(w.stnr, w.leistungRoh, a.ZeitListe->zeiten, aufl)
                                          .value_or(QString());
                          if (a.ZeitRunden)
                              netto = ZeitAufSekundeRunden(netto);
                          t += einheit(e, LeistungFormatieren(LeistungKuerzen(netto, maske), maske));
                          return;
                      }
                      if (n == u"Std")
                          return void(t += zeitteile().at(0));
                      if (n == u"Min")
                          return void(t += zeitteile().at(1));
                      if (n == u"Sec")
                          return void(t += zeitteile().at(2));
                      if (n.contains(QStringLiteral("Rundenzahl"))) {
                          // Printed only with mask above 2 and a positive count from the lap
                          // records.
                          if (maske > 2 && ix.rundenzahl(w.stnr) > 0)
                              t += QString::number(ix.rundenzahl(w.stnr));
                          return;
                      }
                      if (n.startsWith(QStringLiteral("Zwischenzeit"))) {
                          if (etappen) {
                              // Stage split k is the stored time of stage k. An empty value prints
                              // as "0".
                              const int k = klammerZahl(n, 1, -1);
                              if (k < 0)
                                  return void(t.clear());
                              QString z = results::EtappenzeitLesen(a.Etappen->grid, w.startnummer, k);
                              if (z.isEmpty())
                                  z = QStringLiteral("0");
                              t += einheit(e, LeistungFormatieren(LeistungKuerzen(z, maske), maske));
                              return;
                          }
                          // Slot k, or with net times slot k+1 minus slot 1. Example: `Nettomodus`
                          // 1 and "Zwischenzeit[2]" give slot 3 minus slot 1. Slots outside 1 to
                          // 11 and non-positive spans clear the text.
                          const int k = klammerZahl(n, 1, 0);
                          const int s = a.Nettomodus > 0 ? k + 1 : k;
                          const double wert = ix.slot(w.stnr, s) - (a.Nettomodus > 0 ? ix.slot(w.stnr, 1) : 0.0);
                          const QString z = s >= 1 && s <= 11 ? zeitText(wert, maske, aufl) : QString();
                          if (z.isEmpty())
                              return void(t.clear());
                          t += einheit(e, LeistungFormatieren(z, maske));
                          return;
                      }
                      // Outside `Nettomodus` 1 this name matches no rule and prints nothing.
                      if (n.contains(QStringLiteral("Etappennettozeit")) && a.Nettomodus == 1) {
                          const int k = klammerZahl(n, 1, -1);
                          if (k < 0 || !etappen)
                              return void(t.clear());
                          const QString z = results::EtappenGesamtzeit(
                              a.Etappen->grid, a.Etappen->anzEtappen, w.startnummer, k, a.ZeitRunden);
                          t += einheit(e, LeistungFormatieren(LeistungKuerzen(z, maske), maske));
                          return;
                      }
                      if (einzeln && n.startsWith(QStringLiteral("Rundenzeit"))) {
                          const int k = klammerZahl(n, 1, 0);
                          // A lap is the difference of consecutive slots, shifted by one with net
                          // times. Example: "Rundenzeit[3]" is slot 3 minus slot 2 with
                          // `Nettomodus` 0, and slot 4 minus slot 3 otherwise.
                          const int s = a.Nettomodus == 0 ? k : k + 1;
                          const int unten = a.Nettomodus == 2 ? 2 : 1;
                          const double wert = ix.slot(w.stnr, s) - ix.slot(w.stnr, s - 1);
                          const QString z = s >= unten && s <= 11 ? zeitText(wert, maske, aufl) : QString();
                          if (z.isEmpty())
                              return void(t.clear());
                          t += einheit(e, LeistungFormatieren(z, maske));
                          return;
                      }
                  }
                  if (n == u"Platzierung") {
                      if (maske <= 0)
                          return void(t.clear());
                      // Overall rows print the male/female place; other rows print the class
                      // place.
                      return void(t += w.gesamt ? w.mwPlatz : w.akPlatz);
                  }
                  if (n == u"Platz m\u00E4./weib.") {
                      if (maske <= 0)
                          return void(t.clear());
                      return void(t += w.mwPlatz);
                  }
                  if (n == u"Geschlecht") {
                      if (maske <= 0)
                          return void(t.clear());
                      // An unknown sex prints nothing.
                      const ClassSex sex = ix.geschlechter.sexOf(w.wettbewerb, w.klasse);
                      if (sex == ClassSex::Male)
                          t += QStringLiteral("m\u00E4nnlich");
                      else if (sex == ClassSex::Female)
                          t += QStringLiteral("weiblich");
                      return;
                  }
                  if (n == u"Gesamtplatzierung") {
                      if (maske <= 0)
                          return void(t.clear());
                      t += w.gesamtPlatz;
                  }
              });
        // With mask 0 an element that speaks of a place is dropped whole.
        if (maske == 0 && PlatzText(text))
            continue;
        if (!text.isEmpty())
            texte.append({ i, text });
    }

    // Member pass of team rows.
    int teamrunden = 0;
    // Each member entry is "nr{perf}", and a "*" in front of the performance is dropped:
    // "12{*0:45:10}" gives number "12" and "0:45:10". The brace is assumed to be the entry's last
    // character.
    for (int k = 1; k <= w.mitglieder.size(); ++k) {
        const QString& eintrag = w.mitglieder.at(k - 1);
        const qsizetype auf = eintrag.indexOf('{');
        const QString nr = eintrag.left(auf);
        QString leistung = eintrag.mid(auf + 1, eintrag.size() - auf - 2);
        if (leistung.startsWith('*'))
            leistung.remove(0, 1);
        leistung = LeistungKuerzen(leistung, maske);
        if (a.Teamwertungsmodus == 0 || a.Teamwertungsmodus == 3)
            leistung = LeistungFormatieren(leistung, maske);
        // An unknown number gives an empty line, so name, first name and class print empty.
        const int zeilenIndex = ix.teilnehmer.value(nr, -1);
        const QString tz = zeilenIndex >= 0 ? m_wettkampfdatei.at(zeilenIndex) : QString();
        const QString vorname = el::field(tz, 2);
        QString name = el::field(tz, 3);
        const QString klasse = el::field(tz, 7);
        QString titel;
        // Only "Dr." is split off here, and everything up to it becomes the title: "Prof. Dr.
        // Müller" gives "Prof. Dr." and "Müller".
        if (const qsizetype p = name.indexOf(QStringLiteral("Dr.")); p >= 0) {
            titel = name.left(p + 3);
            name.remove(0, p + 3);
            if (name.startsWith(' '))
                name.remove(0, 1);
        }
        int runden = 0;
        // Lap counts are read and added to the team total only with mask above 2.
        if (maske > 2) {
            runden = ix.rundenzahl(nr.toInt());
            teamrunden += runden;
        }
        // Member 1 fills plain names and member k fills names with "[k]", e.g. the third member
        // fills "Name[3]".
        const QString suffix = k == 1 ? QString() : QStringLiteral("[%1]").arg(k);
        for (int i = 0; i < layout.elemente.size(); ++i) {
            const Layoutelement& e = layout.elemente.at(i);
            if (!e.istText() || !e.Inhalt.contains('@'))
                continue;
            bool gefuellt = false;
            const QString text = ausfuellen(e.Inhalt, [&](const QString& n, QString& t) {
                auto ist = [&](const char16_t* basis) { return n == QString::fromUtf16(basis) + suffix; };
                if (ist(u"Name")) {
                    t += titel + name;
                } else if (ist(u"Vorname")) {
                    t += vorname;
                } else if (ist(u"NameGesamt")) {
                    t += vollerName(titel, vorname, name);
                } else if (k > 1 && ist(u"Verein")) {
                    t += w.verein;
                } else if (ist(u"Altersklasse")) {
                    t += klasse;
                } else if (ist(u"Leistung") || ist(u"Zwischenzeit") || ist(u"Rundenzeit")) {
                    // The unit rule applies for members after the first, or in scoring modes 0 and
                    // 3.
                    const bool regel = k > 1 || a.Teamwertungsmodus == 0 || a.Teamwertungsmodus == 3;
                    t += regel ? einheit(e, leistung) : leistung;
                } else if (ist(u"Rundenzahl")) {
                    if (maske > 2 && runden > 0)
                        t += QString::number(runden);
                    else
                        t.clear();
                } else {
                    // A name that is not this member's leaves `gefuellt` unset. An element that
                    // names none of this member's placeholders is therefore not added again, which
                    // keeps main-pass texts from repeating.
                    return;
                }
                gefuellt = true;
            });
            if (gefuellt && !text.isEmpty())
                texte.append({ i, text });
        }
    }

    // Last pass: the team lap total.
    for (int i = 0; i < layout.elemente.size(); ++i) {
        const Layoutelement& e = layout.elemente.at(i);
        if (!e.istText())
            continue;
        const QStringList namen = platzhalter(e.Inhalt);
        // Only elements whose sole placeholder is Teamrundenzahl. The total is 0 for rows without
        // members or with mask 2 or less.
        if (namen.size() != 1 || namen.first() != u"Teamrundenzahl")
            continue;
        const qsizetype auf = e.Inhalt.indexOf('@');
        const qsizetype zu = e.Inhalt.indexOf('@', auf + 1);
        // The text around the placeholder is kept, and the sum of the members' laps is put in its
        // place.
        texte.append({ i, e.Inhalt.left(auf) + QString::number(teamrunden) + e.Inhalt.mid(zu + 1) });
    }
    return texte;
}

Urkundendruck UrkundenRenderer::drucken(QPagedPaintDevice& geraet, const Urkundenauftrag& a,
    const QString& grafikordner, const std::function<void()>& abbrechen)
{
    Urkundendruck ergebnis;
    // Nothing is printed when the layout cannot be read or no rows are chosen. The index is built
    // only after these checks.
    const LayoutLesen gelesen = LayoutLaden(a.Layoutdatei);
    if (!gelesen.gelesen) {
        ergebnis.fehler = gelesen.meldung;
        return ergebnis;
    }
    if (a.Zeilen.isEmpty()) {
        ergebnis.fehler = QStringLiteral("Es wurden keine Urkunden zum Drucken ausgewählt.");
        return ergebnis;
    }
    indexAufbauen(a);
    UrkundenSeite seite(geraet, gelesen.layout, grafikordner);
    if (abbrechen)
        seite.setAbbruchFunktion(abbrechen);
    if (!seite.beginnen()) {
        ergebnis.fehler = seite.fehler();
        return ergebnis;
    }
    // Rows are printed from the last to the first.
    for (qsizetype r = a.Zeilen.size() - 1; r >= 0; --r) {
        // When a new page cannot be begun, no further row is printed.
        if (!seite.neueSeite())
            break;
        seite.BilderZeichnen();
        for (const Urkundentext& t : texteIntern(a, gelesen.layout, a.Zeilen.at(r)))
            seite.TextZeichnen(gelesen.layout.elemente.at(t.element), t.text);
        // After a failed page, no later row is printed and that row's number is not recorded.
        if (seite.fehlgeschlagen())
            break;
        // Read again only for the printed number and the overall flag, which is overwritten by
        // each individual row. It ends on the last one printed, the one nearest the start of
        // `Zeilen`.
        const Werte w = werteLesen(a, a.Zeilen.at(r));
        ergebnis.gedruckteNummern.append(w.gedruckteNummer);
        if (!w.team)
            ergebnis.gesamtwertungszeile = w.gesamt;
    }
    ergebnis.gedruckt = seite.beenden();
    ergebnis.seiten = seite.seiten();
    m_index.reset();
    // If the job could not be finished, no numbers are reported as printed.
    if (!ergebnis.gedruckt) {
        ergebnis.fehler = seite.fehler();
        ergebnis.gedruckteNummern.clear();
    }
    return ergebnis;
}

QList<NetzAnfrage> UrkundenlistenAnfragen(const QStringList& nummern, qint32 clientId)
{
    QList<NetzAnfrage> anfragen;
    QStringList teil;
    qsizetype laenge = 0;
    // Closes the current request with the numbers gathered so far and starts an empty one.
    auto abschliessen = [&] {
        NetzAnfrage x;
        x.ClientID = clientId;
        x.Befehl = QStringLiteral("Urkundenliste");
        x.Urkunde = 1;
        x.setListentextLines(teil);
        anfragen.append(x);
        teil.clear();
        laenge = 0;
    };
    for (const QString& nr : nummern) {
        // Each number counts its length plus 2 for the line break it is sent with.
        const qsizetype groesse = nr.size() + 2;
        if (groesse > NetzAnfrage::ListentextTotal)
            continue; // no start number is that long; such a text cannot be a number
        // A number that would overflow the request starts a new one, so no number is split. For a
        // total of 10, "123" takes 5 and "4567" takes 6, so "4567" starts a second request.
        if (laenge + groesse > NetzAnfrage::ListentextTotal)
            abschliessen();
        teil.append(nr);
        laenge += groesse;
    }
    // An empty list gives no requests.
    if (!teil.isEmpty())
        abschliessen();
    return anfragen;
}

} // namespace velocan::certificates
