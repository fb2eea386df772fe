/*
 * Backs the participant-correction window. It finds a participant of the event file by start
 * number and fills the window's values from the stored line and from what the opening window
 * passed. It also answers the window's lookups while editing: classes, fees, scorings and relay
 * sizes. On sending, checkSend finds the participant again in the current file lines, lays the
 * typed values over what is stored now, checks them in a fixed order with notices and questions,
 * and builds a correction request without changing any lines. The clubcompletion functions keep
 * the club box's typed text apart from the completion it shows.
 */
#include "registration/participants/participant_correction.h"

#include "core/number_ranges.h"

#include "core/competition_block.h"
#include "core/event_header.h"
#include "core/event_lines.h"
#include "core/prompter.h"
#include "core/teilnehmerzeile.h"
#include "core/time_text.h"
#include "registration/fee_rates.h"
#include "registration/fee_text.h"

#include <cstdlib>

namespace velocan {

namespace el = eventlines;
namespace rr = registrationrules;

namespace {

    constexpr int kClubLength = 40;
    // The status value that the confirmation in checkSend treats as DNF.
    constexpr int kStatusDnf = 3;

    // The participant line of `startnummer` (compared as numbers, so "012" finds 12); -1 none.
    int participantLine(const QStringList& lines, const QString& startnummer)
    {
        bool ok = false;
        const int wanted = startnummer.trimmed().toInt(&ok);
        if (!ok)
            return -1;
        // A missing or damaged participants section means no participant, as does text that is not
        // a number.
        const el::Section participants = el::readingSection(lines, el::Teilnehmer);
        if (!participants.valid())
            return -1;
        for (int i = participants.begin; i < participants.end; ++i) {
            if (el::startNumber(lines.at(i)) == wanted)
                return i;
        }
        return -1;
    }

    bool hasPerformance(const QString& leistung)
    {
        // Blank text and the no-result marker both count as having no performance.
        const QString text = leistung.trimmed();
        return !text.isEmpty() && text != kNoResult;
    }

    bool isCompetition(const QString& text) { return !text.isEmpty() && text != kChooseCompetition; }

    // Shows only the size of the due amount; the sign and any open part are not shown, which is
    // why checkSend keeps the stored fee unless it was changed.
    QString feeBoxText(const FeeText& fee) { return money::format(std::abs(fee.dueCents)); }

} // namespace

CorrectionOpening CorrectionOpening::fromCertificate(const QString& startnummer, const QString& nameLabel,
    const QString& altersklasse, const QString& verein, const QString& leistung)
{
    CorrectionOpening o;
    o.opener = CorrectionOpener::CertificateWindow;
    o.startnummer = startnummer;
    o.relay = nameLabel.startsWith(kRelayTeamName);
    if (o.relay) {
        o.name = kRelayTeamName;
    } else {
        // A label is split at its first ", ": "Lang, Eva" gives name "Lang" and first name "Eva";
        // a label without a comma is all name.
        const qsizetype comma = nameLabel.indexOf(QStringLiteral(", "));
        o.name = comma < 0 ? nameLabel : nameLabel.left(comma);
        o.vorname = comma < 0 ? QString() : nameLabel.mid(comma + 2);
    }
    o.altersklasse = altersklasse;
    o.verein = verein;
    o.leistung = leistung;
    return o;
}

CorrectionOpening CorrectionOpening::fromCertificate(const QStringList& wettkampfdatei, const QString& startnummer)
{
    const eventlines::Section section = eventlines::readingSection(wettkampfdatei, eventlines::Teilnehmer);
    for (int i = section.begin; section.valid() && i < section.end; ++i) {
        // Unlike participantLine, this compares the start number as text, so "012" does not find
        // 12; no match opens with every field empty.
        if (eventlines::startNumberText(wettkampfdatei.at(i)) != startnummer)
            continue;
        const Teilnehmerzeile z = Teilnehmerzeile::parse(wettkampfdatei.at(i));
        const QString label
            = z.Name.contains(kRelayTeamName) ? kRelayTeamName : z.Name + QStringLiteral(", ") + z.Vorname;
        return fromCertificate(startnummer, label, z.Altersklasse, z.Verein, z.Leistung);
    }
    return fromCertificate(startnummer, QString(), QString(), QString(), QString());
}

ParticipantCorrection::ParticipantCorrection(const CorrectionOpening& opening, const QStringList& lines,
    const QVector<TStaffelTN>& teamRunners, const CorrectionSettings& settings)
    : m_opener(opening.opener)
    , m_relay(opening.relay)
    , m_alteStartnummer(opening.startnummer.trimmed())
    , m_lines(lines)
    , m_settings(settings)
{
    const int index = participantLine(lines, m_alteStartnummer);
    // On failure only m_error is set and every other member keeps its default.
    if (index < 0) {
        m_error = QStringLiteral("Der Teilnehmer mit der Startnummer %1 ist in der Veranstaltung nicht "
                                 "(mehr) eingetragen.")
                      .arg(m_alteStartnummer);
        return;
    }
    const Teilnehmerzeile line = Teilnehmerzeile::parse(lines.at(index));

    m_urkundeEnabled = eventheader::lineText(lines, 9) == u"1";
    m_bezahltEnabled = eventheader::lineText(lines, 10) == u"1";
    m_startpassEnabled = settings.dlvStartpass;
    m_statusEnabled = line.Leistung != kNoResult;

    // Only competitions of the participant's kind (relay or single) are offered; with more than
    // one, the choose-placeholder goes first.
    for (const eventlines::Block& block : competitionblocks::list(lines)) {
        const CompetitionBlock c = competitionblocks::read(lines, block);
        if ((c.relaySize > 0) == m_relay)
            m_competitions.append(c.name);
    }
    if (m_competitions.size() > 1)
        m_competitions.prepend(kChooseCompetition);

    m_scorings = rr::Sonderwertungsliste(lines);

    CorrectionValues& v = m_opened;
    v.startnummer = m_alteStartnummer;
    // A stored competition that is not offered is replaced by the first entry: the placeholder
    // when several are offered, the only one when one is, empty when none are.
    v.wettbewerb = m_competitions.contains(line.Wettbewerb) ? line.Wettbewerb : m_competitions.value(0);
    const FeeText fee = FeeText::parse(line.Startgeld);
    v.startgeld = feeBoxText(fee);
    v.bezahlt = fee.paidState;
    v.urkunde = line.Urkunde == u"1";
    v.lkz = line.LKZ;
    bool ok = false;
    v.bundesland = line.Bundesland.toInt(&ok);
    // State numbers outside 0 to 15 mean no state (-1); an unreadable status below becomes 0.
    if (!ok || v.bundesland < 0 || v.bundesland > 15)
        v.bundesland = -1;
    v.plz = line.PLZ;
    v.ort = line.Ort;
    v.strasse = line.Strasse;
    v.handynummer = line.Handynummer;
    v.startpassinhaber = line.Startpassinhaber == u"1";
    v.status = line.Teilnehmerstatus.toInt(&ok);
    if (!ok || v.status < 0 || v.status >= StatusAnzahl)
        v.status = 0;
    v.runners = teamRunners;
    m_openerRunnerList = opening.runnerList;

    // Name, first name, class, club and result come from the opening window, not from the stored
    // line.
    v.name = opening.name;
    v.vorname = opening.vorname;
    v.altersklasse = opening.altersklasse;
    v.verein = opening.verein;
    v.leistung = opening.leistung;
    m_clubs = opening.vereine;
    // The registration window passes its own unsent values. An empty fee box or the empty-box text
    // keeps the stored fee, and an out-of-range status keeps the stored one. Other openers take
    // year, sex and scorings from the stored line.
    if (m_opener == CorrectionOpener::RegistrationWindow) {
        v.jahr = opening.jahr;
        v.sex = opening.sex;
        v.urkunde = opening.urkunde;
        v.bezahlt = opening.bezahlt;
        if (!opening.startgeld.trimmed().isEmpty() && opening.startgeld != EmptyFeeBox)
            v.startgeld = opening.startgeld;
        if (opening.status >= 0 && opening.status < StatusAnzahl)
            v.status = opening.status;
        v.sonderwertungen = opening.sonderwertungen;
    } else {
        const int year4 = rr::storedYear(line.Geburtsjahr, settings.currentYear);
        v.jahr = year4 >= 0 ? rr::yearBoxText(year4, settings.currentYear) : QString();
        v.sex = rr::storedParticipantSex(lines, line.Wettbewerb, v.altersklasse);
        v.sonderwertungen = rr::markedScorings(lines, line.Sonderwertungen);
    }
    if (m_relay)
        v.name = kRelayTeamName;
    // checkSend compares against these two to decide whether the operator touched the fee.
    m_openedFeeBox = v.startgeld;
    m_openedPaid = v.bezahlt;

    // Converting with the current-year pivot gives a four-digit year, or a negative value when the
    // box is empty.
    m_alterJahrgang4 = rr::fourDigitYear(v.jahr, rr::YearPivot::CurrentYear, settings.currentYear);
    m_korrekturJahrgang4 = m_alterJahrgang4;
}

bool ParticipantCorrection::startnummerEnabled() const
{
    // The number can only be edited from the registration window, before a result exists and
    // without automatic numbering.
    return m_opener == CorrectionOpener::RegistrationWindow && !hasPerformance(m_opened.leistung)
        && !m_settings.autoStartnummer;
}

QList<bool> ParticipantCorrection::openScorings(const QString& competition, const QString& ageClass) const
{
    if (!isCompetition(competition) || ageClass.isEmpty())
        return QList<bool>(m_scorings.size(), false);
    return rr::openScorings(m_lines, m_scorings, competition, ageClass);
}

ParticipantCorrection::ClassOutcome ParticipantCorrection::classFromYearAndSex(
    const CorrectionValues& values, ClassTrigger trigger) const
{
    ClassOutcome out;
    // Relay teams have no year or sex, so the outcome stays at its defaults.
    if (m_relay)
        return out;
    if (!rr::isYearText(values.jahr)) {
        out.notice = rr::invalidYearText(values.jahr);
        out.focus = CorrectionField::Jahr;
        return out;
    }
    // A missing sex is reported only when the sex box was left; other triggers return silently.
    if (values.sex < 0) {
        if (trigger == ClassTrigger::SexLeft) {
            out.notice = QStringLiteral("Bitte tragen Sie das Geschlecht des Starters ein!");
            out.focus = CorrectionField::Sex;
        }
        return out;
    }
    const int year4 = rr::fourDigitYear(values.jahr, rr::YearPivot::CurrentYear, m_settings.currentYear);
    // Valid year text can still give no year (an empty box); the class is then cleared and the
    // operator sent to the competition.
    if (year4 < 0) {
        out.altersklasse = QString();
        out.notice = trigger == ClassTrigger::SexLeft
            ? QStringLiteral("Sie haben kein Geburtsjahr eingetragen. Sie müssen daher die Altersklasse nach "
                             "Angabe der Disziplin manuell zuordnen!")
            : QStringLiteral("Sie haben kein Geburtsjahr eingetragen.<br />Sie müssen daher die Altersklasse "
                             "nach Angabe der Disziplin manuell zuordnen!");
        out.focus = CorrectionField::Wettbewerb;
        return out;
    }
    const std::optional<QString> found
        = rr::classForSexAndAge(m_lines, values.sex, rr::age(year4, m_settings.currentYear));
    if (!found) {
        out.altersklasse = QString();
        out.notice = QStringLiteral("Für den eingetragenen Geburtsjahrgang wurde keine gültige Altersklasse "
                                    "gefunden.<br /><br />Sie können den Sportler aber manuell einer Altersklasse "
                                    "zuordnen.");
        out.focus = CorrectionField::Altersklasse;
        return out;
    }
    // The class found by sex and age is mapped to the competition's own class when one is chosen,
    // otherwise returned as found.
    out.altersklasse = isCompetition(values.wettbewerb) ? rr::mappedClass(m_lines, values.wettbewerb, *found) : *found;
    return out;
}

CorrectionField ParticipantCorrection::checkHandChosenClass(const CorrectionValues& values, Prompter& prompter) const
{
    const int year4 = rr::fourDigitYear(values.jahr, rr::YearPivot::CurrentYear, m_settings.currentYear);
    // Without a year there is no age to check against, so any class is accepted.
    if (year4 < 0)
        return CorrectionField::None;
    switch (rr::checkHandChosenClass(m_lines, values.altersklasse, rr::age(year4, m_settings.currentYear))) {
    case rr::HandClassCheck::Valid:
        return CorrectionField::None;
    case rr::HandClassCheck::NotAClass:
        prompter.notice(QStringLiteral("Sie haben keine gültige Altersklasse eingetragen !<br />Bitte korrigieren."));
        return CorrectionField::Altersklasse;
    case rr::HandClassCheck::OutsideAges:
        // The question defaults to No; Yes accepts the class and moves on to the club, No returns
        // to the class box.
        return prompter.question(QStringLiteral("Die gewählte Altersklasse ist für den eingetragenen Geburtsjahrgang "
                                                "nicht zulässig !<br /><br /><b>Wollen Sie diese trotzdem "
                                                "übernehmen ?</b>"),
                   SafeAnswer::No)
            ? CorrectionField::Verein
            : CorrectionField::Altersklasse;
    }
    return CorrectionField::None;
}

QStringList ParticipantCorrection::admittedClasses(const QString& competition) const
{
    return rr::admittedClasses(m_lines, competition);
}

QString ParticipantCorrection::mappedClass(const QString& competition, const QString& ageClass) const
{
    return isCompetition(competition) ? rr::mappedClass(m_lines, competition, ageClass) : ageClass;
}

int ParticipantCorrection::relaySize(const QString& competition) const
{
    const std::optional<CompetitionBlock> c = competitionblocks::find(m_lines, competition);
    // An unknown competition counts as no relay (0).
    return c ? c->relaySize : 0;
}

std::optional<QString> ParticipantCorrection::feeFor(const QString& ageClass, const QString& competition) const
{
    if (!isCompetition(competition) || ageClass.isEmpty())
        return std::nullopt;
    return FeeRates::lookupRate(m_lines, ageClass, competition);
}

QStringList ParticipantCorrection::runnerList() const
{
    // The opener's list is shown as passed; otherwise it is built as "family name, first name"
    // from the stored runners.
    if (!m_openerRunnerList.isEmpty())
        return m_openerRunnerList;
    QStringList list;
    for (const TStaffelTN& r : m_opened.runners)
        list.append(r.FamName + QStringLiteral(", ") + r.Vorname);
    return list;
}

QVector<TStaffelTN> ParticipantCorrection::runnersFromRows(
    const QString& startnummer, const QList<std::pair<QString, QString>>& rows)
{
    bool ok = false;
    const int number = startnummer.trimmed().toInt(&ok);
    QVector<TStaffelTN> runners;
    for (int i = 0; i < rows.size(); ++i) {
        // Rows with an empty family name are skipped, but IDs follow row position: rows 1 and 3
        // filled give IDs 1 and 3. A start number that is not a number gives Startnr -1.
        if (rows.at(i).first.isEmpty())
            continue;
        TStaffelTN r;
        r.Startnr = ok ? number : -1;
        r.ID = i + 1;
        r.FamName = rows.at(i).first.left(EventDocument::kMaxNameLength);
        r.Vorname = rows.at(i).second.left(EventDocument::kMaxNameLength);
        runners.append(r);
    }
    return runners;
}

CorrectionValues ParticipantCorrection::onTopOf(
    const CorrectionValues& values, const Teilnehmerzeile& now, const QStringList& lines) const
{
    // Each field the operator left as the window showed it takes what the line holds now: another
    // station may have changed it since the window opened (a payment booked, an address).
    CorrectionValues v = values;
    const CorrectionValues& o = m_opened;
    // Example: the window opened with PLZ "12345" and another station stored "54321". If the box
    // is untouched, "54321" is sent; if the operator typed "11111", that stays.
    const auto take = [](auto& field, const auto& typed, const auto& opened, const auto& stored) {
        if (typed == opened)
            field = stored;
    };
    // Relay teams have no name, first name or year of their own, so these three are never taken
    // from the line.
    if (!m_relay) {
        take(v.name, values.name, o.name, now.Name);
        take(v.vorname, values.vorname, o.vorname, now.Vorname);
        const int year4 = rr::storedYear(now.Geburtsjahr, m_settings.currentYear);
        take(v.jahr, values.jahr, o.jahr, year4 >= 0 ? rr::yearBoxText(year4, m_settings.currentYear) : QString());
    }
    take(v.verein, values.verein, o.verein, now.Verein);
    take(v.altersklasse, values.altersklasse, o.altersklasse, now.Altersklasse);
    // A stored competition that the window does not offer is not taken, so the value stays one the
    // list can show.
    if (m_competitions.contains(now.Wettbewerb))
        take(v.wettbewerb, values.wettbewerb, o.wettbewerb, now.Wettbewerb);
    take(v.urkunde, values.urkunde, o.urkunde, now.Urkunde == u"1");
    take(v.sonderwertungen, values.sonderwertungen, o.sonderwertungen, rr::markedScorings(lines, now.Sonderwertungen));
    take(v.lkz, values.lkz, o.lkz, now.LKZ);
    bool ok = false;
    const int bundesland = now.Bundesland.toInt(&ok);
    take(v.bundesland, values.bundesland, o.bundesland, ok && bundesland >= 0 && bundesland <= 15 ? bundesland : -1);
    take(v.plz, values.plz, o.plz, now.PLZ);
    take(v.ort, values.ort, o.ort, now.Ort);
    take(v.strasse, values.strasse, o.strasse, now.Strasse);
    take(v.handynummer, values.handynummer, o.handynummer, now.Handynummer);
    take(v.startpassinhaber, values.startpassinhaber, o.startpassinhaber, now.Startpassinhaber == u"1");
    const int status = now.Teilnehmerstatus.toInt(&ok);
    take(v.status, values.status, o.status, ok && status >= 0 && status < StatusAnzahl ? status : 0);
    return v;
}

ParticipantCorrection::SendOutcome ParticipantCorrection::checkSend(
    const CorrectionValues& typedValues, const QStringList& freshLines, qint32 clientId, Prompter& prompter)
{
    SendOutcome out;
    // Shows the reason, sets the focus and returns without a request.
    auto refuse = [&](const QString& text, CorrectionField focus) {
        prompter.notice(text);
        out.focus = focus;
        return out;
    };
    // The correction goes on top of the participant as the file holds it now.
    const int freshIndex = participantLine(freshLines, m_alteStartnummer);
    if (freshIndex < 0)
        return refuse(QStringLiteral("Der Teilnehmer mit der Startnummer %1 ist in der Veranstaltung nicht (mehr) "
                                     "eingetragen: ein anderer Arbeitsplatz hat ihn gelöscht oder umnummeriert.")
                          .arg(m_alteStartnummer),
            CorrectionField::None);
    const Teilnehmerzeile now = Teilnehmerzeile::parse(freshLines.at(freshIndex));
    const CorrectionValues values = onTopOf(typedValues, now, freshLines);

    // What the event file cannot keep is refused before anything else is looked at.
    const struct {
        const char* label;
        const QString& text;
        CorrectionField field;
    } texts[] = {
        { "Name", values.name, CorrectionField::Name },
        { "Vorname", values.vorname, CorrectionField::Vorname },
        { "Altersklasse", values.altersklasse, CorrectionField::Altersklasse },
        { "Verein", values.verein, CorrectionField::Verein },
        { "Land", values.lkz, CorrectionField::Address },
        { "PLZ", values.plz, CorrectionField::Address },
        { "Wohnort", values.ort, CorrectionField::Address },
        { "Strasse", values.strasse, CorrectionField::Address },
        { "Handynummer", values.handynummer, CorrectionField::Address },
    };
    // Each text is checked with its German label, and the first failure refuses with that field's
    // focus.
    for (const auto& t : texts) {
        const QString reason = rr::checkFieldText(QString::fromUtf8(t.label), t.text);
        if (!reason.isEmpty())
            return refuse(reason, t.field);
    }

    // A year the box cannot mean would go out as no year, or as another one.
    if (!m_relay && !rr::isYearText(values.jahr))
        return refuse(rr::invalidYearText(values.jahr), CorrectionField::Jahr);

    const QString startnummer = values.startnummer.trimmed();
    if (startnummer.isEmpty())
        return refuse(QStringLiteral("Es wurde keine Startnummer eingegeben !<br />Bitte korrigieren."),
            CorrectionField::Startnummer);
    // The typed number must parse; its text, not the old number, is then used for the duplicate
    // search.
    const std::optional<int> typed = rr::typedStartnummer(startnummer);
    if (!typed)
        return refuse(rr::invalidStartnummerText(startnummer), CorrectionField::Startnummer);
    const int number = *typed;
    if (values.name.trimmed().isEmpty())
        return refuse(QStringLiteral("Es wurde kein Name eingegeben !<br />Bitte korrigieren."), CorrectionField::Name);
    if (!isCompetition(values.wettbewerb))
        return refuse(QStringLiteral("Es wurde keine Disziplin eingegeben !<br />Bitte korrigieren."),
            CorrectionField::Wettbewerb);

    const int jahrgang4 = rr::fourDigitYear(values.jahr, rr::YearPivot::CurrentYear, m_settings.currentYear);

    // The class must be admitted in the current file's competition list, not the one from when the
    // window opened.
    if (!rr::admittedClasses(freshLines, values.wettbewerb).contains(values.altersklasse))
        return refuse(QStringLiteral("Die ausgewählte Disziplin ist für diese Altersklasse nicht ausgeschrieben."
                                     "<br /><br />Bitte korrigieren !"),
            CorrectionField::Wettbewerb);

    const int oldNumber = m_alteStartnummer.toInt();
    // The duplicate check runs only when the number changed and compares numerically, so "012"
    // clashes with an existing 12. The reset flag asks the window to restore the old number.
    if (number != oldNumber && participantLine(freshLines, startnummer) >= 0) {
        prompter.notice(QStringLiteral("Diese Startnummer ist im aktuellen Wettkampf bereits vergeben !"));
        out.startnummerReset = true;
        out.focus = startnummerEnabled() ? CorrectionField::Startnummer : CorrectionField::Name;
        return out;
    }

    // Setting DNF on a participant with a result needs confirmation; the default answer No leaves
    // the status box focused.
    if (values.status == kStatusDnf && hasPerformance(values.leistung)
        && !prompter.question(QStringLiteral("Zu diesem Teilnehmer gibt es bereits ein Wettkampfergebnis.<br />"
                                             "Möchten Sie wirklich den Status des Läufers auf <b>DNF</b> "
                                             "setzen?"),
            SafeAnswer::No)) {
        out.focus = CorrectionField::Status;
        return out;
    }

    if (m_settings.nummernkreiseAktiv) {
        const std::optional<nummernkreise::Nummernkreiszeile> range
            = nummernkreise::zeile(freshLines, values.wettbewerb);
        // A competition without a number range accepts any number; outside a range, the operator
        // must confirm.
        if (range && !range->enthaelt(number)
            && !prompter.question(QStringLiteral("Die vergebene Startnummer liegt außerhalb des für diese "
                                                 "Laufstrecke festgelegten Nummernkreises !<br /><br /><b>Wollen "
                                                 "Sie diese dennoch übernehmen ?</b>"),
                SafeAnswer::No)) {
            out.focus = CorrectionField::Startnummer;
            return out;
        }
    }

    // The fee stays as stored while the operator changed neither amount nor paid state: the box
    // shows only the amount due, and writing it back would lose a part payment.
    QString startgeld = now.Startgeld;
    const bool feeChanged = m_opener == CorrectionOpener::RegistrationWindow
        && (values.startgeld != m_openedFeeBox || values.bezahlt != m_openedPaid);
    // An empty stored fee is always rebuilt from the box. The certificate window never counts as a
    // fee change, so a correction from there keeps the stored fee.
    if (feeChanged || startgeld.isEmpty()) {
        const FeeTextResult fee = feetext::forRegistration(values.startgeld, values.bezahlt);
        if (!fee.ok())
            return refuse(fee.message, CorrectionField::Startgeld);
        startgeld = fee.text;
    }

    registrationrequests::ParticipantEntry entry;
    entry.startnummer = number;
    entry.vorname = m_relay ? QString() : values.vorname;
    entry.name = values.name;
    // A team is also recognised by the team name typed into the name box.
    entry.relay = m_relay || values.name == kRelayTeamName;
    entry.verein = values.verein;
    entry.jahrgang4 = jahrgang4;
    entry.altersklasse = values.altersklasse;
    entry.wettbewerb = values.wettbewerb;
    entry.urkunde = values.urkunde;
    entry.startgeld = startgeld;
    entry.sonderwertungen = values.sonderwertungen;
    entry.plz = values.plz;
    entry.ort = values.ort;
    entry.strasse = values.strasse;
    entry.bundesland = values.bundesland;
    entry.lkz = values.lkz;
    entry.handynummer = values.handynummer;
    entry.startpassinhaber = values.startpassinhaber;
    entry.teilnehmerstatus = values.status >= 0 && values.status < StatusAnzahl ? values.status : 0;
    // The runners belong to the team's number as sent, also when it changed.
    entry.runners = values.runners;
    // Runners without a positive number, such as -1 from runnersFromRows, keep theirs; all others
    // move to the sent number.
    for (TStaffelTN& r : entry.runners) {
        if (r.Startnr > 0)
            r.Startnr = number;
    }

    // The corrected year is kept only once a request is built; refusals leave it as it was.
    m_korrekturJahrgang4 = jahrgang4;
    out.request = registrationrequests::Korrektur(clientId, entry, oldNumber,
        m_opener == CorrectionOpener::CertificateWindow ? registrationrequests::CorrectionSource::CertificateWindow
                                                        : registrationrequests::CorrectionSource::RegistrationWindow);
    return out;
}

namespace clubcompletion {

    ClubCompletion enter(const QString& text)
    {
        ClubCompletion c;
        // Matching uses the lowercased copy while the buffer keeps the case as typed, and the
        // caret sits at the end of the typed text.
        c.KorrekturVerein = text.toLower();
        c.VereinEingabepuffer = text;
        c.shown = text;
        c.caret = static_cast<int>(text.size());
        return c;
    }

    ClubCompletion type(
        const ClubCompletion& state, const QStringList& clubs, QChar typed, bool backspace, bool wholeSelected)
    {
        ClubCompletion c = state;
        c.notice.clear();
        // Typing over a whole selection of two or more characters starts the club name again from
        // the typed character.
        if (wholeSelected && !backspace && c.shown.size() >= 2) {
            c.KorrekturVerein.clear();
            c.VereinEingabepuffer.clear();
        }
        if (backspace) {
            c.KorrekturVerein.chop(1);
            c.VereinEingabepuffer.chop(1);
        } else {
            c.KorrekturVerein += typed.toLower();
            c.VereinEingabepuffer += typed;
        }
        // Past 40 characters both texts are cut back and a notice is set; the character that
        // overflowed is lost.
        if (c.VereinEingabepuffer.size() > kClubLength) {
            c.notice = QStringLiteral("Der Vereinsname ist auf 40 Zeichen beschränkt !");
            c.KorrekturVerein.truncate(kClubLength);
            c.VereinEingabepuffer.truncate(kClubLength);
        }
        c.shown = c.VereinEingabepuffer;
        // The first club whose start matches the typed text, ignoring case, is shown. With clubs
        // ["LG Nord","LSV"], typing "ls" shows "LSV", and the caret stays at 2 so the completed
        // rest follows it.
        if (!c.KorrekturVerein.isEmpty()) {
            for (const QString& club : clubs) {
                if (club.left(c.KorrekturVerein.size()).toLower() == c.KorrekturVerein) {
                    c.shown = club;
                    break;
                }
            }
        }
        c.caret = static_cast<int>(c.VereinEingabepuffer.size());
        return c;
    }

    // Accepting makes the shown completion the typed text, so later typing continues after the
    // whole club name.
    ClubCompletion acceptShown(const ClubCompletion& state) { return enter(state.shown); }

    // On leaving the box, the text goes through the same name tidying as other names.
    QString leave(const QString& text) { return rr::tidyName(text); }

} // namespace clubcompletion

} // namespace velocan
