/*
 * Holds the registration window's logic without widgets, reading everything from the session
 * document's event lines. open() reads the header options and the special-scoring list that later
 * checks rely on, so it runs before them. While the operator types, yearLeft and classForTyped
 * keep m_jahrgang4 and the class current, and takeOver fills the form from a starter row while
 * remembering its stored year. checkAdd checks a form in a fixed order, reloads the file and
 * checks it again, then builds the entry that Hinzufuegen wraps into a request. show turns a
 * participant line into display values, and takeBounds, jump, step and AktuellePosition share
 * m_start, m_ende and m_position for browsing.
 */
#include "registration/participants/participant_entry.h"

#include "core/number_ranges.h"

#include "core/competition_block.h"
#include "core/event_header.h"
#include "core/event_lines.h"
#include "core/event_lookups.h"
#include "core/network/client_part.h"
#include "core/prompter.h"
#include "core/session.h"
#include "core/slot_count.h"
#include "core/teilnehmerzeile.h"
#include "core/time_text.h"
#include "platform/sound.h"
#include "registration/fee_rates.h"
#include "registration/fee_text.h"
#include "registration/participants/starter_completion.h"

#include <QDate>

namespace velocan {

namespace el = eventlines;
namespace rr = registrationrules;

// Texts the operator sees; those passed to refuse() are shown as errors after a warning beep, and
// kAusserhalbNummernkreis is asked as a yes/no question.
const QString ParticipantEntry::kKeineStartnummer = QStringLiteral("Es wurde keine Startnummer eingegeben!");
const QString ParticipantEntry::kKeinName = QStringLiteral("Es wurde kein Name eingegeben!");
const QString ParticipantEntry::kKeineDisziplin = QStringLiteral("Es wurde keine Disziplin eingegeben!");
const QString ParticipantEntry::kAusserhalbNummernkreis
    = QStringLiteral("Die vergebene Startnummer liegt außerhalb des für diese Laufstrecke festgelegten "
                     "Nummernkreises !\n\rWollen Sie diese dennoch übernehmen ?");
const QString ParticipantEntry::kStartnummerVergeben = QStringLiteral("Diese Startnummer wurde bereits vergeben!");
const QString ParticipantEntry::kGeschlechtFehlt = QStringLiteral("Bitte tragen Sie das Geschlecht des Starters ein!");
const QString ParticipantEntry::kKeinGeburtsjahr
    = QStringLiteral("Sie haben kein Geburtsjahr eingetragen. Sie müssen daher die Altersklasse nach Angabe der "
                     "Disziplin manuell zuordnen!");
const QString ParticipantEntry::kKeineKlasse
    = QStringLiteral("Für den eingetragenen Geburtsjahrgang wurde keine gültige Altersklasse gefunden. Sie können "
                     "den Sportler aber manuell einer Altersklasse zuordnen.");
const QString ParticipantEntry::kKeineGueltigeKlasse
    = QStringLiteral("Sie haben keine gültige Altersklasse eingetragen!");
const QString ParticipantEntry::kKlasseUnzulaessig
    = QStringLiteral("Die gewählte Altersklasse ist für den eingetragenen Geburtsjahrgang nicht zulässig ! Wollen Sie "
                     "diese trotzdem übernehmen ?");
const QString ParticipantEntry::kGeschlechtUnbekannt
    = QStringLiteral("Auf Grund eines Fehlers konnte das Geschlecht des Teilnehmers nicht automatisch ermittelt "
                     "werden. Bitte korrigieren !");
const QString ParticipantEntry::kStaffelUebernahme
    = QStringLiteral("Für Staffelmeldungen können keine Daten aus der Starterdatenbank übernommen werden.");
const QString ParticipantEntry::kNichtStartberechtigt
    = QStringLiteral("Der eingetragene Geburtsjahrgang ist bei diesem Wettkampf nicht startberechtigt! Soll der "
                     "Sportler dennoch starten, so wählen Sie bitte die Altersklasse selbst aus.");
const QString ParticipantEntry::kStartnummerImWettbewerb
    = QStringLiteral("Diese Startnummer wurde im aktuellen Wettbewerb bereits vergeben.");
const QString ParticipantEntry::kVereinZuLang = QStringLiteral("Der Vereinsname ist auf 40 Zeichen beschränkt!");
const QString ParticipantEntry::kLoeschenFrage
    = QStringLiteral("Wollen Sie diese Meldung wirklich aus der Veranstaltung löschen?");
const QString ParticipantEntry::kLoeschenNichtDatenbank
    = QStringLiteral("Der Sportler wird damit nicht aus der Sportlerdatenbank gelöscht !");
const QString ParticipantEntry::kKeineLaufstrecke = QStringLiteral("Bitte wählen Sie eine Laufstrecke aus !");
const QString ParticipantEntry::kStreckeUnbekannt
    = QStringLiteral("Die eingetragene Strecke ist in der aktuellen Veranstaltung nicht angelegt. Bitte prüfen Sie "
                     "Ihre Zezavev.");
const QString ParticipantEntry::kNichtBestaetigt
    = QStringLiteral("Der Server hat die Meldung nicht rechtzeitig bestätigt. Die Meldung wurde daher nicht als "
                     "erfasst angezeigt. Bitte prüfen Sie in der Teilnehmerliste, ob der Teilnehmer gespeichert "
                     "wurde, bevor Sie ihn erneut melden.");
const QString ParticipantEntry::kNichtGesendet
    = QStringLiteral("Die Meldung konnte nicht an den Server gesendet werden, da keine Verbindung besteht. Der "
                     "Teilnehmer wurde nicht erfasst.");

// The start number is named only when it is non-blank after trimming: ("12 ", "Meier") gives
// „Meier“ (Startnummer 12), while ("  ", "Meier") gives just „Meier“.
QString ParticipantEntry::notSentWhileWaiting(const QString& startnummer, const QString& name)
{
    const QString who = startnummer.trimmed().isEmpty()
        ? QStringLiteral("„%1“").arg(name)
        : QStringLiteral("„%1“ (Startnummer %2)").arg(name, startnummer.trimmed());
    return QStringLiteral("Die Meldung von %1 wurde nicht gesendet: die vorige Meldung wartet noch auf die Antwort "
                          "des Servers.\n\rBitte drücken Sie „Hinzufügen“ noch einmal, sobald sie bestätigt ist.")
        .arg(who);
}

// The person text is inserted exactly as the caller formats it, with no start number added here.
QString ParticipantEntry::sendAgainQuestion(const QString& person)
{
    return QStringLiteral("Die Meldung von %1 wurde schon gesendet; der Server hat sie noch nicht bestätigt und kann "
                          "sie noch speichern. Kommt seine Antwort, wird gemeldet, was er getan hat, und die Felder "
                          "werden geleert.\n\rSoll die Meldung trotzdem ein zweites Mal gesendet werden? Der "
                          "Teilnehmer kann dann doppelt gemeldet sein.")
        .arg(person);
}

// With a start number of 7 the text names „person“ (Startnummer 7); without one it names the
// person alone, and the server's reason follows on a new line.
QString ParticipantEntry::refusedFor(const QString& person, std::optional<qint32> startnummer, const QString& reason)
{
    const QString who = startnummer ? QStringLiteral("„%1“ (Startnummer %2)").arg(person).arg(*startnummer)
                                    : QStringLiteral("„%1“").arg(person);
    return QStringLiteral("Die Meldung von %1 wurde vom Server abgelehnt:\n\r%2").arg(who, reason);
}

namespace participantentry {

    // A capture mask above 2 is a distance: leading zeros are dropped and mask 3 adds " m", mask 4
    // adds " km", and any other value adds nothing. Up to 2 it is a time: leading zeros and colons
    // are dropped and the remaining colons choose the unit. For example, "00:12:34" becomes "12:34
    // min" and "01:02:03" becomes "1:02:03 h".
    QString performanceText(const QString& leistung, int erfassungsmaske)
    {
        if (leistung == kNoResult)
            return {};
        QString text = leistung;
        if (erfassungsmaske > 2) {
            while (text.startsWith(u'0'))
                text.remove(0, 1);
            if (erfassungsmaske == 3)
                return text + QStringLiteral(" m");
            if (erfassungsmaske == 4)
                return text + QStringLiteral(" km");
            return text;
        }
        while (!text.isEmpty() && (text.front() == u'0' || text.front() == u':'))
            text.remove(0, 1);
        switch (text.count(u':')) {
        case 0:
            return text + QStringLiteral(" sec");
        case 1:
            return text + QStringLiteral(" min");
        default:
            return text + QStringLiteral(" h");
        }
    }

    // The stored year is widened with the current-year pivot and then written the way the year box
    // shows it; text that storedYear cannot read (negative result) is shown unchanged.
    QString yearBoxText(const QString& geburtsjahr, int currentYear)
    {
        const int year4 = rr::storedYear(geburtsjahr, currentYear);
        return year4 >= 0 ? rr::yearBoxText(year4, currentYear) : geburtsjahr;
    }

    // One entry per competition block, in the order the blocks stand in the lines, with the
    // block's relay size (0 marks a single competition).
    QList<Competition> competitions(const QStringList& lines)
    {
        QList<Competition> out;
        for (const el::Block& b : competitionblocks::list(lines)) {
            const CompetitionBlock block = competitionblocks::read(lines, b);
            out.append({ block.name, block.relaySize });
        }
        return out;
    }

    // With `relay` set only competitions with a relay size above 0 remain. The placeholder goes in
    // front only when two or more items remain, so a single competition stands alone.
    QStringList competitionItems(const QStringList& lines, bool relay)
    {
        QStringList items;
        for (const Competition& c : competitions(lines))
            if (!relay || c.relaySize > 0)
                items.append(c.name);
        if (items.size() > 1)
            items.prepend(kBitteWaehlen);
        return items;
    }

    bool hasRelayCompetition(const QStringList& lines)
    {
        for (const Competition& c : competitions(lines))
            if (c.relaySize > 0)
                return true;
        return false;
    }

} // namespace participantentry

namespace pe = participantentry;

// A currentYear of 0 or less falls back to the system date's year; any positive value is used as
// given for every age and year-pivot calculation.
ParticipantEntry::ParticipantEntry(Session& session, int currentYear)
    : m_session(session)
    , m_currentYear(currentYear > 0 ? currentYear : QDate::currentDate().year())
{
}

// Every lookup below reads the session document's lines through this call rather than keeping a
// copy.
const QStringList& ParticipantEntry::lines() const { return m_session.document().Wettkampfdatei(); }

// On failure the status message is shown through the prompter before false is returned, so callers
// need not show anything themselves.
bool ParticipantEntry::reload()
{
    const textfile::Status status = m_session.document().TeilnehmerLaden();
    if (!status.ok())
        m_session.prompter().error(status.message);
    return status.ok();
}

void ParticipantEntry::open()
{
    m_autoStartnummer = el::field(eventheader::lineText(lines(), 8), 1) == u"True";
    m_session.state().AutoStartnummer = m_autoStartnummer;
    // The scoring list is cached here, and openScorings evaluates against it, so open() must run
    // before any class or scoring lookup.
    m_scorings = rr::Sonderwertungsliste(lines());
    m_blaetterIndex = 0;
}

bool ParticipantEntry::certificatesOffered() const { return eventheader::lineText(lines(), 9) == u"1"; }

bool ParticipantEntry::feesOffered() const { return eventheader::lineText(lines(), 10) == u"1"; }

QString ParticipantEntry::eventName() const { return eventheader::lineText(lines(), 2); }

// Index of the participant section's header line, or -1 when the file has none.
int ParticipantEntry::teilnehmerHeader() const { return el::findLine(lines(), el::Teilnehmer); }

// The first Ende line after the header closes the section; without one the section runs to the end
// of the lines. Without a header the result is -1.
int ParticipantEntry::endIndex() const
{
    const int header = teilnehmerHeader();
    if (header < 0)
        return -1;
    const int end = el::findLine(lines(), el::Ende, header + 1);
    return end < 0 ? static_cast<int>(lines().size()) : end;
}

int ParticipantEntry::participantCount() const
{
    const int header = teilnehmerHeader();
    return header < 0 ? 0 : endIndex() - header - 1;
}

// --- Year, sex and class -------------------------------------------------------------------

int ParticipantEntry::yearOf(const QString& text) const
{
    // As long as the box still shows the text a take-over wrote, the stored year is returned,
    // because reading that text again through the pivot could give a year in another century.
    if (m_takenOverYear >= 0 && text == m_takenOverYearText)
        return m_takenOverYear;
    return rr::fourDigitYear(text, rr::YearPivot::CurrentYear, m_currentYear);
}

// Stores the year the box's text means into m_jahrgang4, which checkAdd later sends for a single
// participant.
void ParticipantEntry::yearLeft(const QString& text)
{
    // A year typed anew forgets the person taken over.
    if (text != m_takenOverYearText)
        m_takenOverYear = -1;
    m_jahrgang4 = yearOf(text);
}

// Clears the entered year and the remembered take-over together, so yearOf falls back to reading
// the box's text.
void ParticipantEntry::resetYear()
{
    m_jahrgang4 = -1;
    m_takenOverYear = -1;
    m_takenOverYearText.clear();
}

// The outcome is decided in order: unreadable year text gives InvalidYear; a sex other than 0 or 1
// returns r with its default kind; a readable but empty year gives NoYear; a missing class gives
// NoClass; otherwise Found.
ParticipantEntry::ClassResult ParticipantEntry::classForTyped(
    const QString& yearText, int sex, const QString& competition)
{
    ClassResult r;
    // The year is recorded before any check, so m_jahrgang4 follows the box even when this returns
    // early.
    yearLeft(yearText);
    if (!rr::isYearText(yearText)) {
        r.kind = ClassResult::Kind::InvalidYear;
        return r;
    }
    if (sex != 0 && sex != 1)
        return r;
    if (m_jahrgang4 < 0) {
        r.kind = ClassResult::Kind::NoYear;
        return r;
    }
    const std::optional<QString> klasse = rr::classForSexAndAge(lines(), sex, rr::age(m_jahrgang4, m_currentYear));
    if (!klasse) {
        r.kind = ClassResult::Kind::NoClass;
        return r;
    }
    r.kind = ClassResult::Kind::Found;
    r.unmapped = *klasse;
    r.shown = *klasse;
    if (!competition.isEmpty()) {
        // The fee is looked up with the unmapped class, while the shown class and the open
        // scorings use the competition's mapped name.
        r.fee = presetFee(*klasse, competition);
        r.shown = rr::mappedClass(lines(), competition, *klasse);
        r.openScorings = openScorings(competition, r.shown);
    }
    return r;
}

QList<bool> ParticipantEntry::openScorings(const QString& competition, const QString& ageClass) const
{
    return rr::openScorings(lines(), m_scorings, competition, ageClass);
}

std::optional<QString> ParticipantEntry::presetFee(const QString& ageClass, const QString& competition) const
{
    return FeeRates::lookupRate(lines(), ageClass, competition);
}

// The age comes from yearOf, so a taken-over year still counts while its box text is unchanged.
rr::HandClassCheck ParticipantEntry::checkHandClass(const QString& ageClass, const QString& yearText) const
{
    return rr::checkHandChosenClass(lines(), ageClass, rr::age(yearOf(yearText), m_currentYear));
}

// --- Take-over ----------------------------------------------------------------------------

ParticipantEntry::TakeOver ParticipantEntry::takeOver(const StarterRow& row, const QString& competition)
{
    const Starter& s = row.starter;
    TakeOver t;
    t.name = s.famname;
    t.vorname = s.vorname;
    t.verein = s.verein;
    // The stored year is read as every stored year is: four digits as they stand (never cut to
    // two and widened again, which would move old persons into the wrong century), two digits as
    // the year box would read them. The box shows it as it shows a stored participant's year.
    m_jahrgang4 = row.hasYear ? rr::storedYear(QString::number(s.gebjahr), m_currentYear) : -1;
    t.hasYear = m_jahrgang4 >= 0;
    t.jahr = rr::yearBoxText(m_jahrgang4, m_currentYear);
    // The year and its box text are remembered together; yearOf returns this year while the box
    // still shows the same text.
    m_takenOverYear = m_jahrgang4;
    m_takenOverYearText = t.jahr;
    // The sex is taken only when the row carries one; -1 leaves the sex box empty.
    t.sex = row.hasGenus ? s.genus : -1;
    // A class needs both year and sex, and a fee is preset only when a class was found and a
    // competition is already chosen.
    if (t.hasYear && t.sex >= 0) {
        t.klasse = rr::classForSexAndAge(lines(), t.sex, rr::age(m_jahrgang4, m_currentYear));
        if (t.klasse && !competition.isEmpty())
            t.fee = presetFee(*t.klasse, competition);
    }
    // A federal-state index outside 0 to 15 is treated as none (-1).
    t.bundesland = s.bundesland >= 0 && s.bundesland <= 15 ? s.bundesland : -1;
    t.lkz = s.LKZ;
    t.plz = s.PLZ;
    t.ort = s.ort;
    t.strasse = s.strasse;
    t.handynummer = s.kontakt;
    return t;
}

// One "FamName, Vorname" line per relay runner currently held, in their stored order.
QStringList ParticipantEntry::runnerListLines() const
{
    QStringList out;
    for (const TStaffelTN& r : m_staffelTN)
        out.append(r.FamName + QStringLiteral(", ") + r.Vorname);
    return out;
}

// --- "&Hinzufügen" ---------------------------------------------------------------------------

ParticipantEntry::AddCheck ParticipantEntry::refuse(const QString& message, Focus focus)
{
    // Beeps, shows the message and returns a check with only the focus set; ok keeps its default,
    // because only the success path of checkAdd sets it true.
    m_session.sound().warningBeep();
    m_session.prompter().error(message);
    AddCheck c;
    c.focus = focus;
    return c;
}

// Checks on the form alone come first, then the file is reloaded and the checks against it run on
// the fresh lines: slot fit, number range and duplicate number. The first failure ends the check.
ParticipantEntry::AddCheck ParticipantEntry::checkAdd(const EntryForm& form)
{
    AddCheck c;
    const bool manual = !m_autoStartnummer;
    if (manual && form.startnummer.trimmed().isEmpty())
        return refuse(kKeineStartnummer, Focus::Startnummer);
    // A number the server could not take would otherwise go out as "the next free number".
    const std::optional<int> typedNumber = rr::typedStartnummer(form.startnummer);
    if (manual && !typedNumber)
        return refuse(rr::invalidStartnummerText(form.startnummer), Focus::Startnummer);
    if (form.name.isEmpty())
        return refuse(kKeinName, Focus::Name);
    // The placeholder item counts as no competition chosen.
    if (form.wettbewerb.isEmpty() || form.wettbewerb == pe::kBitteWaehlen)
        return refuse(kKeineDisziplin, Focus::Competition);
    // Nothing typed may break the ';'-separated line the server writes.
    const struct {
        QString label;
        const QString& text;
        Focus field;
    } texts[] = { { QStringLiteral("Name"), form.name, Focus::Name },
        { QStringLiteral("Vorname"), form.vorname, Focus::Vorname },
        { QStringLiteral("Verein"), form.verein, Focus::Verein },
        { QStringLiteral("Altersklasse"), form.altersklasse, Focus::Altersklasse },
        { QStringLiteral("Land"), form.lkz, Focus::Land }, { QStringLiteral("PLZ"), form.plz, Focus::PLZ },
        { QStringLiteral("Wohnort"), form.ort, Focus::Wohnort },
        { QStringLiteral("Strasse"), form.strasse, Focus::Strasse },
        { QStringLiteral("Handynummer"), form.handynummer, Focus::Handynummer } };
    // Fields are checked in the table's order, and the first text checkFieldText refuses sends the
    // focus to its own control.
    for (const auto& t : texts) {
        const QString reason = rr::checkFieldText(t.label, t.text);
        if (!reason.isEmpty())
            return refuse(reason, t.field);
    }
    // Only a relay team's runners are checked, each family name and first name under the label
    // "Staffelläufer".
    if (form.relay) {
        for (const TStaffelTN& r : std::as_const(m_staffelTN)) {
            for (const QString& text : { r.FamName, r.Vorname }) {
                const QString reason = rr::checkFieldText(QStringLiteral("Staffelläufer"), text);
                if (!reason.isEmpty())
                    return refuse(reason, Focus::Staffellaeufer);
            }
        }
    }
    // A year the box cannot mean would go out as no year, or as another one.
    if (!form.relay && !rr::isYearText(form.jahr))
        return refuse(rr::invalidYearText(form.jahr), Focus::Geburtsjahr);
    // An empty fee box is replaced by EmptyFeeBox before it is parsed, and the parsed text becomes
    // the entry's startgeld.
    const FeeTextResult fee
        = feetext::forRegistration(form.feeBox.isEmpty() ? EmptyFeeBox.toString() : form.feeBox, form.paid);
    if (!fee.ok())
        return refuse(fee.message, Focus::Startgeld);

    // When the reload fails, reload() has already shown the error, so the check returns with no
    // focus and ok still false.
    if (!reload())
        return c;
    // Timing refuses the times of a competition whose slots do not fit a time record; its runners
    // are not registered until the competition is corrected in the event editor.
    if (const std::optional<CompetitionBlock> block = competitionblocks::find(lines(), form.wettbewerb)) {
        // A negative or missing split count is treated as 0 split times.
        const int zwischenzeiten = std::max(0, block->splitCount.value_or(0));
        const bool netto = block->netMode > 0;
        if (!slotcount::passt(zwischenzeiten, netto))
            return refuse(slotcount::ablehnung(form.wettbewerb, zwischenzeiten, netto), Focus::Competition);
    }
    // The range check applies only to numbers typed by hand while number ranges are active.
    if (manual && m_session.state().NummernkreiseAktiv) {
        // A competition whose row holds no range yet has nothing to be outside of.
        const std::optional<nummernkreise::Nummernkreiszeile> range = nummernkreise::zeile(lines(), form.wettbewerb);
        if (range && !range->enthaelt(*typedNumber)) {
            // The default answer is No. Declining sends the focus back to the start number without
            // a beep, unlike refuse().
            if (!m_session.prompter().confirm(kAusserhalbNummernkreis, SafeAnswer::No)) {
                c.focus = Focus::Startnummer;
                return c;
            }
        }
    }
    // The duplicate check runs against the lines just reloaded, so a number taken by another
    // client meanwhile is refused.
    if (manual && lineOf(form.startnummer) >= 0)
        return refuse(kStartnummerVergeben, Focus::Startnummer);

    registrationrequests::ParticipantEntry& e = c.entry;
    // With automatic numbering the entry carries -2 when number ranges are active and -1 when not,
    // instead of a typed number.
    if (m_autoStartnummer)
        e.startnummer = m_session.state().NummernkreiseAktiv ? -2 : -1;
    else
        e.startnummer = *typedNumber;
    // A relay team sends no first name and no year, but carries the runners held for it.
    e.vorname = form.relay ? QString() : form.vorname;
    e.name = form.name;
    e.relay = form.relay;
    e.verein = form.verein;
    e.jahrgang4 = form.relay ? -1 : m_jahrgang4;
    e.altersklasse = form.altersklasse;
    e.wettbewerb = form.wettbewerb;
    e.urkunde = form.urkunde;
    e.startgeld = fee.text;
    e.sonderwertungen = form.checkedScorings;
    e.plz = form.plz;
    e.ort = form.ort;
    e.strasse = form.strasse;
    e.bundesland = form.bundesland;
    e.lkz = form.lkz;
    e.handynummer = form.handynummer;
    e.startpassinhaber = form.startpass;
    // A new registration always starts with status 0.
    e.teilnehmerstatus = 0;
    if (form.relay)
        e.runners = m_staffelTN;
    c.ok = true;
    return c;
}

NetzAnfrage ParticipantEntry::Hinzufuegen(const registrationrequests::ParticipantEntry& entry) const
{
    return registrationrequests::Hinzufuegen(m_session.client().ClientID(), entry);
}

// Built from the form's text as it stands, without reloading. A start number that does not parse
// goes as -1, and the relay flag comes from the name "Staffelmeldung".
NetzAnfrage ParticipantEntry::Loeschen(const EntryForm& form) const
{
    registrationrequests::ParticipantEntry e;
    bool ok = false;
    const int number = form.startnummer.trimmed().toInt(&ok);
    e.startnummer = ok ? number : -1;
    e.vorname = form.vorname;
    e.relay = form.name == u"Staffelmeldung";
    e.name = form.name;
    e.verein = form.verein;
    bool yearOk = false;
    // The year is the box's text read as an integer, so "85" goes as 85.
    const int year = form.jahr.trimmed().toInt(&yearOk);
    e.jahrgang4 = yearOk ? year : -1;
    e.altersklasse = form.altersklasse;
    e.wettbewerb = form.wettbewerb;
    return registrationrequests::Loeschen(m_session.client().ClientID(), e);
}

// --- Showing and browsing --------------------------------------------------------------------

ShownParticipant ParticipantEntry::show(const QString& line) const
{
    const Teilnehmerzeile z = Teilnehmerzeile::parse(line);
    ShownParticipant p;
    p.startnummer = z.Startnummer;
    p.vorname = z.Vorname;
    // The file's relay marker is shown under the name "Staffelmeldung".
    p.relay = z.Name == kRelayEntryName;
    p.name = p.relay ? QStringLiteral("Staffelmeldung") : z.Name;
    p.verein = z.Verein;
    p.jahr = pe::yearBoxText(z.Geburtsjahr, m_currentYear);
    p.wettbewerb = z.Wettbewerb;
    p.altersklasse = z.Altersklasse;
    p.scorings = rr::markedScorings(lines(), z.Sonderwertungen);
    p.lkz = z.LKZ;
    bool ok = false;
    // A federal state that is not a number is shown as none (-1).
    const int land = z.Bundesland.toInt(&ok);
    p.bundesland = ok ? land : -1;
    p.plz = z.PLZ;
    p.ort = z.Ort;
    p.strasse = z.Strasse;
    // Mobile number, licence flag and status are read only when the line has more than 17 fields;
    // shorter lines keep the defaults.
    p.hasTail = el::fieldCount(line) > 17;
    if (p.hasTail) {
        p.handynummer = z.Handynummer;
        p.startpass = z.Startpassinhaber == u"1";
        const int status = z.Teilnehmerstatus.toInt(&ok);
        // A status that does not parse or lies outside 0 to StatusAnzahl-1 becomes 0, so a status
        // read from the line indexes Statuskuerzel and Statusfarben within range.
        p.status = ok && status >= 0 && status < StatusAnzahl ? status : 0;
    }
    // Without a competition the line yields no sex, performance, certificate, fee, status text or
    // runners.
    p.hasCompetition = !z.Wettbewerb.isEmpty();
    if (!p.hasCompetition)
        return p;
    p.sex = rr::storedParticipantSex(lines(), z.Wettbewerb, z.Altersklasse);
    bool maskOk = false;
    // An unreadable capture mask counts as 0, which formats the performance as a time.
    const int mask = ErfassungsmaskeLesen(lines(), z.Wettbewerb).trimmed().toInt(&maskOk);
    p.leistung = pe::performanceText(z.Leistung, maskOk ? mask : 0);
    p.urkunde = z.Urkunde == u"1";
    // With a '{' the text before it fills the fee box and FeeText gives the paid state. Otherwise
    // a leading '-' marks unpaid and is dropped, so "-20,00" shows "20,00" as unpaid.
    const qsizetype brace = z.Startgeld.indexOf(u'{');
    if (brace >= 0) {
        p.feeBox = z.Startgeld.left(brace);
        p.paid = FeeText::parse(z.Startgeld).paidState;
    } else {
        p.paid = !z.Startgeld.startsWith(u'-');
        p.feeBox = p.paid ? z.Startgeld : z.Startgeld.mid(1);
    }
    // A stored fee of "0" is shown as "00,00".
    if (p.feeBox == u"0")
        p.feeBox = QStringLiteral("00,00");
    p.statusText = Statuskuerzel[static_cast<size_t>(p.status)].toString();
    p.statusRgb = statusfarbeAlsRgb(Statusfarben[static_cast<size_t>(p.status)]);
    // The relay runners are read into the document for this start number and then copied from it.
    if (p.relay) {
        m_session.document().ReadStaffelTN(p.startnummer);
        p.runners = m_session.document().StaffelTN();
    }
    return p;
}

// Compares the start number field as exact text with the given string, only between the
// participant header and the section's end; -1 when no line matches.
int ParticipantEntry::lineOf(const QString& startnummer) const
{
    const int header = teilnehmerHeader();
    if (header < 0)
        return -1;
    const int end = endIndex();
    for (int i = header + 1; i < end; ++i)
        if (el::startNumberText(lines().at(i)) == startnummer)
            return i;
    return -1;
}

// Fails without a header or with no participant lines. Otherwise m_start is the header and m_ende
// the last participant line, so positions run from 1 to the count.
bool ParticipantEntry::takeBounds()
{
    const int header = teilnehmerHeader();
    const int end = endIndex();
    if (header < 0 || end <= header + 1)
        return false;
    m_start = header;
    m_ende = end - 1;
    return true;
}

// With a header at 20 and Ende at 25, m_start is 20, m_ende is 24 and the count is 4, so Last
// gives position 4 at index 24 and First gives position 1 at index 21.
ParticipantEntry::Move ParticipantEntry::jump(End end)
{
    Move m;
    if (!takeBounds())
        return m;
    const int count = m_ende - m_start;
    const bool last = end == End::Last;
    m_position = last ? count : 1;
    m.index = m_start + m_position;
    m.position = m_position;
    m.buttons = { last, last && count >= 2, !last && count >= 2, !last };
    return m;
}

ParticipantEntry::Move ParticipantEntry::first() { return jump(End::First); }

ParticipantEntry::Move ParticipantEntry::last() { return jump(End::Last); }

ParticipantEntry::Move ParticipantEntry::step(int delta)
{
    Move m;
    // The target index is clamped to the first and last participant lines, and m_position is not
    // changed here. Without participants the default Move is returned.
    if (takeBounds())
        m.index = std::clamp(m_blaetterIndex + delta, m_start + 1, m_ende);
    return m;
}

ParticipantEntry::Move ParticipantEntry::previous() { return step(-1); }

ParticipantEntry::Move ParticipantEntry::next() { return step(+1); }

// The position is counted from m_start as the last takeBounds left it. Next and last stay open
// while the following line exists and is not Ende; previous and first stay open while the
// preceding line is not the header.
std::optional<BrowseButtons> ParticipantEntry::AktuellePosition(const QString& startnummer)
{
    const int index = lineOf(startnummer);
    if (index < 0)
        return std::nullopt;
    m_position = index - m_start;
    BrowseButtons b;
    b.next = b.last = index + 1 < lines().size() && lines().at(index + 1) != el::Ende;
    b.previous = b.first = lines().at(index - 1) != el::Teilnehmer;
    return b;
}

// For example, (3, 12) gives " Teilnehmer : 3 von 12".
QString ParticipantEntry::countText(int position, int count)
{
    return QStringLiteral(" Teilnehmer : ") + QString::number(position) + QStringLiteral(" von ")
        + QString::number(count);
}

// Uses the position and bounds left by the last browse call.
QString ParticipantEntry::countText() const { return countText(m_position, m_ende - m_start); }

} // namespace velocan
