// The correction of a registered participant: what the window opens with, the checks of sending
// in their order, the request they build, and the club completion.
#include "registration/participants/participant_correction.h"

#include "core/network/protocol_records.h"
#include "core/teilnehmerzeile.h"
#include "tests/support/qt_printers.h"
#include "tests/support/scripted_prompter.h"

#include <gtest/gtest.h>

using namespace velocan;

namespace {

// The current year used in the settings. Two-digit birth years are resolved against it.
constexpr int kYear = 2026;

// Builds a participant line through Teilnehmerzeile. Only the fields that the cases vary are
// parameters; name, club, birth year and special scoring [1] are fixed.
QString participant(int number, const QString& competition, const QString& klasse, const QString& leistung,
    const QString& fee, const QString& status = QStringLiteral("0"))
{
    Teilnehmerzeile z;
    z.Startnummer = QString::number(number);
    z.Vorname = QStringLiteral("Anna");
    z.Name = QStringLiteral("Berg");
    z.Verein = QStringLiteral("LG Nord");
    z.Geburtsjahr = QStringLiteral("1990");
    z.Wettbewerb = competition;
    z.Altersklasse = klasse;
    z.Leistung = leistung;
    z.Sonderwertungen = QStringLiteral("[1]$");
    z.Startgeld = fee;
    z.Teilnehmerstatus = status;
    return z.toLine();
}

// 10K admits M30, W30 and M40 with the number range 1 to 50; 5K admits M30 (range 100 to 150);
// "Staffel" is a relay of three. 12 has no result and owes its fee, 13 has a result, a paid fee
// and status 5, 30 is a relay team.
QStringList eventLines()
{
    QStringList e { "VELOCAN - WETTKAMPFDATEI[10]", "[Veranstaltung]", "Stadtlauf", "TSV Nord", "Nordstadt",
        "01.05.2026", "0", "0", "True;17", "1", "1", "[Altersklassenmapping]", "[Startgeldsaetze]",
        "[Startgeldkorrektur]", "[Nummernkreise]", "True", "10K;1;50;1;", "5K;100;150;100;", "[Klassen]", "M30", "30",
        "39", "1", "W30", "30", "39", "0", "M40", "40", "49", "1", "[Wettbewerbe]", "10K", "0;0;0;00:00;0;",
        "0:00:00,0;0;0;", "M30", "W30", "M40", "[----------]", "5K", "0;0;0;00:00;0;", "0:00:00,0;0;0;", "M30",
        "[----------]", "Staffel", "0;0;0;00:00;3;", "0:00:00,0;0;0;", "M30", "[----------]", "[Sonderwertung]", "[1]",
        "Firmenlauf", "10K;", "M30;W30;", "[-------]", "[2]", "Schülerlauf", "5K;", "M30;", "[-------]",
        "[Mannschaftswertung]", "[Negativliste]", "[Teilnehmer]" };
    // kNoResult marks a participant without a performance. 13 is the only one with a result, a
    // paid fee and status 5.
    e << participant(12, "10K", "M30", kNoResult.toString(), "20,00{-20,00}")
      << participant(13, "10K", "M30", "00:45:00,0", "20,00{00,00}", "5")
      << participant(20, "10K", "M40", kNoResult.toString(), "20,00{-20,00}")
      << participant(30, "Staffel", "M30", kNoResult.toString(), "30,00{-30,00}") << "[Ende]";
    return e;
}

// Number-range checks run only when ranges is true. Without them, any free number passes the range
// step.
CorrectionSettings settings(bool ranges = false)
{
    CorrectionSettings s;
    s.nummernkreiseAktiv = ranges;
    s.dlvStartpass = true;
    s.currentYear = kYear;
    return s;
}

// What the registration window shows of participant 12.
CorrectionOpening fromRegistration(const QString& number = QStringLiteral("12"))
{
    // The year is given with two digits, as the window shows it. Sex 1 matches the male class M30.
    CorrectionOpening o;
    o.opener = CorrectionOpener::RegistrationWindow;
    o.startnummer = number;
    o.name = QStringLiteral("Berg");
    o.vorname = QStringLiteral("Anna");
    o.jahr = QStringLiteral("90");
    o.sex = 1;
    o.altersklasse = QStringLiteral("M30");
    o.verein = QStringLiteral("LG Nord");
    o.vereine = QStringList { "LG Nord", "LG Nordstadt", "TSV Süd" };
    o.startgeld = QStringLiteral("20,00");
    o.sonderwertungen = { 1 };
    return o;
}

TEST(ParticipantCorrection, OpensWithTheStoredFeeStatusAndScoringsFromTheCertificateWindow)
{
    const QStringList lines = eventLines();
    struct Case {
        const char* number;
        QString fee;
        bool paid;
        int status;
        bool statusEnabled;
    };
    // Opened from the certificate window, the fee, paid state and status come from the stored
    // line. 12 stores "20,00{-20,00}" and opens unpaid; 13 stores "20,00{00,00}" and opens paid.
    // The status field is enabled only when a performance is passed.
    for (const Case& c : { Case { "12", "20,00", false, 0, false }, Case { "13", "20,00", true, 5, true } }) {
        SCOPED_TRACE(c.number);
        const ParticipantCorrection k(CorrectionOpening::fromCertificate(c.number, "Berg, Anna", "M30", "LG Nord",
                                          c.statusEnabled ? "00:45:00,0" : ""),
            lines, {}, settings());
        ASSERT_TRUE(k.ok()) << k.error().toStdString();
        EXPECT_EQ(k.opened().startgeld, c.fee);
        EXPECT_EQ(k.opened().bezahlt, c.paid);
        EXPECT_EQ(k.opened().status, c.status);
        EXPECT_EQ(k.statusEnabled(), c.statusEnabled);
        EXPECT_EQ(k.opened().name, "Berg");
        EXPECT_EQ(k.opened().vorname, "Anna");
        EXPECT_EQ(k.opened().jahr, "90");
        EXPECT_EQ(k.opened().sex, 1);
        EXPECT_EQ(k.opened().sonderwertungen, QList<int> { 1 });
        // The two-digit "90" is widened to 1990 by the current-year pivot.
        EXPECT_EQ(k.AlterJahrgang4(), 1990);
        // The certificate window locks number, competition and fee.
        EXPECT_FALSE(k.startnummerEnabled());
        EXPECT_FALSE(k.competitionEnabled());
        EXPECT_FALSE(k.feeEnabled());
        // The competition list starts with the placeholder entry, followed by the event's
        // non-relay competitions.
        EXPECT_EQ(k.competitionItems(), QStringList({ " -- bitte wählen -- ", "10K", "5K" }));
    }
    // A number with no participant line fails to open.
    EXPECT_FALSE(ParticipantCorrection(fromRegistration("99"), lines, {}, settings()).ok());
}

// The certificate window names only a start number: the rest comes from the participant's line.
TEST(ParticipantCorrection, TheCertificateWindowsNumberFindsItsLine)
{
    // This overload takes the event lines and fills every other field from the participant's line.
    const CorrectionOpening person = CorrectionOpening::fromCertificate(eventLines(), "13");
    EXPECT_EQ(person.opener, CorrectionOpener::CertificateWindow);
    EXPECT_EQ(person.name, "Berg");
    EXPECT_EQ(person.vorname, "Anna");
    EXPECT_EQ(person.altersklasse, "M30");
    EXPECT_EQ(person.verein, "LG Nord");
    EXPECT_EQ(person.leistung, "00:45:00,0");
    QStringList lines = eventLines();
    // A name wrapped in '@' marks a relay entry. The opening strips the marks and sets relay.
    // Every line is changed here, but only number 30 is looked up.
    lines.replaceInStrings(";Berg;", ";@Staffelmeldung@;");
    const CorrectionOpening team = CorrectionOpening::fromCertificate(lines, "30");
    EXPECT_TRUE(team.relay);
    EXPECT_EQ(team.name, "Staffelmeldung");
    // An unknown number still yields an opening carrying that number with empty fields, so the
    // failure shows up when the correction is built.
    const CorrectionOpening unknown = CorrectionOpening::fromCertificate(eventLines(), "99");
    EXPECT_EQ(unknown.startnummer, "99");
    EXPECT_TRUE(unknown.name.isEmpty());
}

TEST(ParticipantCorrection, ARelayTeamIsOfferedOnlyRelayCompetitionsAndItsRunners)
{
    CorrectionOpening o = CorrectionOpening::fromCertificate("30", "Staffelmeldung TSV", "M30", "TSV", "");
    // Runners are matched to the team by their first field, the team's start number 30.
    const QVector<TStaffelTN> runners { { 30, 1, "Berg", "Anna" }, { 30, 2, "Tal", "Bea" } };
    const ParticipantCorrection k(o, eventLines(), runners, settings());
    ASSERT_TRUE(k.ok());
    EXPECT_TRUE(k.StaffelKorrektur());
    EXPECT_EQ(k.opened().name, "Staffelmeldung");
    // Only "Staffel" is offered. Its definition line carries 3 where the other competitions carry
    // 0.
    EXPECT_EQ(k.competitionItems(), QStringList { "Staffel" });
    // Runners are listed as "Name, Vorname" in the order given.
    EXPECT_EQ(k.runnerList(), QStringList({ "Berg, Anna", "Tal, Bea" }));
}

// One send check. Each case applies one change, scripts the prompt answers, and states which
// single prompt appears, where focus lands and whether a request is built.
struct CheckCase {
    const char* name;
    std::function<void(CorrectionValues&)> change;
    QList<MsgResult> answers;
    QString message; // the first words of the only prompt; empty: none
    CorrectionField focus;
    bool sends;
    // Set when a taken number makes the window put the start number back.
    bool reset = false;
};

// Each case starts a fresh correction of participant 12 with number ranges active, so the cases do
// not affect one another. Only the first failing check may prompt.
TEST(ParticipantCorrection, SendingChecksInTheirOrder)
{
    const QStringList lines = eventLines();
    const QList<CheckCase> cases = {
        { "a field holding ';'", [](CorrectionValues& v) { v.verein = "LG;Nord"; }, {}, "Das Feld „Verein“",
            CorrectionField::Verein, false },
        { "empty number before empty name",
            [](CorrectionValues& v) {
                v.startnummer.clear();
                v.name.clear();
            },
            {}, "Es wurde keine Startnummer eingegeben !", CorrectionField::Startnummer, false },
        { "empty name", [](CorrectionValues& v) { v.name = "  "; }, {}, "Es wurde kein Name eingegeben !",
            CorrectionField::Name, false },
        { "no competition", [](CorrectionValues& v) { v.wettbewerb = kChooseCompetition; }, {},
            "Es wurde keine Disziplin eingegeben !", CorrectionField::Wettbewerb, false },
        { "class not admitted",
            [](CorrectionValues& v) {
                v.wettbewerb = "5K";
                v.altersklasse = "W30";
            },
            {}, "Die ausgewählte Disziplin ist für diese Altersklasse nicht ausgeschrieben.",
            CorrectionField::Wettbewerb, false },
        { "changed number taken", [](CorrectionValues& v) { v.startnummer = "013"; }, {},
            "Diese Startnummer ist im aktuellen Wettkampf bereits vergeben !", CorrectionField::Startnummer, false,
            true },
        { "DNF with a performance, No",
            [](CorrectionValues& v) {
                v.status = 3;
                v.leistung = "00:45:00,0";
            },
            { MsgResult::No }, "Zu diesem Teilnehmer gibt es bereits ein Wettkampfergebnis.", CorrectionField::Status,
            false },
        { "DNF with a performance, Yes",
            [](CorrectionValues& v) {
                v.status = 3;
                v.leistung = "00:45:00,0";
            },
            { MsgResult::Yes }, "Zu diesem Teilnehmer gibt es bereits ein Wettkampfergebnis.", CorrectionField::None,
            true },
        { "DNF without a performance", [](CorrectionValues& v) { v.status = 3; }, {}, "", CorrectionField::None, true },
        { "number outside the range, No", [](CorrectionValues& v) { v.startnummer = "60"; }, { MsgResult::No },
            "Die vergebene Startnummer liegt außerhalb", CorrectionField::Startnummer, false },
        { "number outside the range, Yes", [](CorrectionValues& v) { v.startnummer = "60"; }, { MsgResult::Yes },
            "Die vergebene Startnummer liegt außerhalb", CorrectionField::None, true },
        { "number inside the range", [](CorrectionValues& v) { v.startnummer = "50"; }, {}, "", CorrectionField::None,
            true },
    };
    for (const CheckCase& c : cases) {
        SCOPED_TRACE(c.name);
        ParticipantCorrection k(fromRegistration(), lines, {}, settings(true));
        ASSERT_TRUE(k.ok());
        CorrectionValues v = k.opened();
        c.change(v);
        test::ScriptedPrompter prompter;
        for (const MsgResult a : c.answers)
            prompter.script({ a });
        // The 0 is the client ID; the request test below checks that this argument ends up in the
        // request.
        const ParticipantCorrection::SendOutcome out = k.checkSend(v, lines, 0, prompter);
        EXPECT_EQ(out.request.has_value(), c.sends);
        EXPECT_EQ(out.focus, c.focus);
        EXPECT_EQ(out.startnummerReset, c.reset);
        if (c.message.isEmpty()) {
            EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join('|').toStdString();
        } else {
            ASSERT_EQ(prompter.texts().size(), 1);
            EXPECT_TRUE(prompter.texts().first().startsWith(c.message)) << prompter.texts().first().toStdString();
        }
    }
}

// The command number shows how the correction was opened: Korrektur1 keeps the number from the
// registration window, Korrektur2 changes it, and Korrektur3 comes from the certificate window.
// Zusatznummer always carries the original number 12.
TEST(ParticipantCorrection, TheRequestNamesTheCorrectionByItsOpenerAndNumber)
{
    const QStringList lines = eventLines();
    // One prompter is shared across all cases. It stays empty only if none of the three sends
    // prompts.
    test::ScriptedPrompter prompter;
    struct Case {
        const char* name;
        CorrectionOpening opening;
        QString number;
        QString befehl;
        qint32 startnummer;
    };
    const QList<Case> cases = {
        { "registration window, number unchanged", fromRegistration(), "12", "Korrektur1", 12 },
        { "registration window, free number", fromRegistration(), "15", "Korrektur2", 15 },
        { "certificate window", CorrectionOpening::fromCertificate("12", "Berg, Anna", "M30", "LG Nord", ""), "12",
            "Korrektur3", 12 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ParticipantCorrection k(c.opening, lines, {}, settings());
        CorrectionValues v = k.opened();
        v.startnummer = c.number;
        const ParticipantCorrection::SendOutcome out = k.checkSend(v, lines, 4, prompter);
        ASSERT_TRUE(out.request);
        EXPECT_EQ(out.request->Befehl, c.befehl);
        EXPECT_EQ(out.request->ClientID, 4);
        EXPECT_EQ(out.request->Startnummer, c.startnummer);
        EXPECT_EQ(out.request->Zusatznummer, 12);
        EXPECT_EQ(out.request->Geburtsjahr, "1990");
        EXPECT_EQ(out.request->Sonderwertungen, "[1]$");
        // Fee and paid state unchanged: the stored fee text goes back as it was.
        EXPECT_EQ(out.request->Startgeld, "20,00{-20,00}");
    }
    EXPECT_TRUE(prompter.texts().isEmpty());
}

// In each block, the request carries the values as corrected, not as stored.
TEST(ParticipantCorrection, TheRequestCarriesStatusFeeYearAndRunnersAsCorrected)
{
    const QStringList lines = eventLines();
    test::ScriptedPrompter prompter;
    {
        // Status 5 opens chosen and goes back as chosen; a paid fee is written by the fee rule.
        CorrectionOpening o = fromRegistration("13");
        o.status = 5;
        o.leistung = "00:45:00,0";
        ParticipantCorrection k(o, lines, {}, settings());
        CorrectionValues v = k.opened();
        EXPECT_EQ(v.status, 5);
        v.bezahlt = true;
        // A paid fee is written as due with nothing open, "25,00{00,00}".
        v.startgeld = "25,00";
        // "26" equals the current year's two digits and resolves to 2026. "27" lies past it and
        // resolves to 1927.
        v.jahr = "26"; // a child born this year
        const auto out = k.checkSend(v, lines, 0, prompter);
        ASSERT_TRUE(out.request);
        EXPECT_EQ(out.request->Teilnehmerstatus, 5);
        EXPECT_EQ(out.request->Startgeld, "25,00{00,00}");
        EXPECT_EQ(out.request->Geburtsjahr, "2026");
        EXPECT_EQ(k.KorrekturJahrgang4(), 2026);
        v.jahr = "27";
        ASSERT_TRUE(k.checkSend(v, lines, 0, prompter).request);
        EXPECT_EQ(k.KorrekturJahrgang4(), 1927);
    }
    {
        // A relay team renumbered: its runners go with the new number.
        CorrectionOpening o = fromRegistration("30");
        o.relay = true;
        o.name = "Staffelmeldung";
        const QVector<TStaffelTN> runners { { 30, 1, "Berg", "Anna" }, { 30, 2, "Tal", "Bea" } };
        ParticipantCorrection k(o, lines, runners, settings());
        CorrectionValues v = k.opened();
        v.startnummer = "31";
        // Number 31 is free and differs from 30, so the request is a Korrektur2. The team name
        // goes out with its '@' marks restored.
        const auto out = k.checkSend(v, lines, 0, prompter);
        ASSERT_TRUE(out.request);
        EXPECT_EQ(out.request->Befehl, "Korrektur2");
        EXPECT_EQ(out.request->Name, "@Staffelmeldung@");
        // Each runner line is rewritten with the new team number and ends in CRLF.
        EXPECT_EQ(out.request->listentext(), "31;1;Berg;Anna;\r\n31;2;Tal;Bea;\r\n");
    }
    EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join('|').toStdString();
}

TEST(ParticipantCorrection, ClassFromYearAndSexUsesTheCurrentYearPivot)
{
    ParticipantCorrection k(fromRegistration(), eventLines(), {}, settings());
    CorrectionValues v = k.opened();
    // Born 1986, the runner is 40 in 2026. M40 admits ages 40 to 49 for sex 1, so it is chosen
    // without a notice.
    v.jahr = "86"; // 40 in 2026
    auto out = k.classFromYearAndSex(v, ParticipantCorrection::ClassTrigger::YearLeft);
    EXPECT_EQ(out.altersklasse, QString("M40"));
    EXPECT_TRUE(out.notice.isEmpty());
    // Here the class is an empty string, not no value, so the box is cleared, and focus moves to
    // the class.
    v.jahr = "20"; // 2020 by the current-year pivot: no class for age 6
    out = k.classFromYearAndSex(v, ParticipantCorrection::ClassTrigger::YearLeft);
    EXPECT_EQ(out.altersklasse, QString());
    EXPECT_TRUE(out.notice.startsWith("Für den eingetragenen Geburtsjahrgang"));
    EXPECT_EQ(out.focus, CorrectionField::Altersklasse);
    // With no sex given, the class is left without a value, so the box keeps its text, and only
    // the notice is returned.
    v.sex = -1;
    out = k.classFromYearAndSex(v, ParticipantCorrection::ClassTrigger::SexLeft);
    EXPECT_EQ(out.notice, "Bitte tragen Sie das Geschlecht des Starters ein!");
    EXPECT_FALSE(out.altersklasse);
}

TEST(ParticipantCorrection, NamesAreTidiedOnLeaving)
{
    // The lower-case particle "van" is kept as typed, while a plain name is trimmed and
    // capitalised.
    EXPECT_EQ(registrationrules::tidyFamilyName("van Dijk"), "van Dijk");
    EXPECT_EQ(registrationrules::tidyFamilyName(" müller "), "Müller");
}

TEST(ParticipantCorrection, ClubCompletionFollowsTheTypedCharacters)
{
    const QStringList clubs { "LG Nord", "LG Nordstadt", "TSV Süd" };
    ClubCompletion c = clubcompletion::enter("");
    // Each typed character goes into the buffer. The shown text is the first club that begins with
    // the buffer, ignoring case, while the caret stays after the typed part.
    for (const QChar ch : QString("lg n"))
        c = clubcompletion::type(c, clubs, ch, false, false);
    EXPECT_EQ(c.shown, "LG Nord");
    EXPECT_EQ(c.KorrekturVerein, "lg n");
    EXPECT_EQ(c.VereinEingabepuffer, "lg n");
    EXPECT_EQ(c.caret, 4);
    // With no club matching "lg nx", the typed text itself is shown.
    c = clubcompletion::type(c, clubs, 'x', false, false);
    EXPECT_EQ(c.shown, "lg nx"); // no club begins so: the typed text
    // A call with a null character and the first flag set brings the completion "LG Nord" back.
    c = clubcompletion::type(c, clubs, QChar(), true, false);
    EXPECT_EQ(c.shown, "LG Nord");
    // Accepting keeps the typed "lg n" as written and appends the rest of the completion, "ord",
    // giving "lg nord" with the caret at its end, 7.
    c = clubcompletion::acceptShown(c);
    EXPECT_EQ(c.KorrekturVerein, "lg nord");
    EXPECT_EQ(c.caret, 7);
    // The whole text selected: a typed character starts anew.
    c = clubcompletion::type(c, clubs, 'T', false, true);
    EXPECT_EQ(c.shown, "TSV Süd");
    EXPECT_EQ(c.VereinEingabepuffer, "T");

    // A name already at the 40-character limit refuses another character. It shows a notice and
    // keeps the text unchanged.
    c = clubcompletion::enter(QString(40, 'a'));
    c = clubcompletion::type(c, clubs, 'b', false, false);
    EXPECT_EQ(c.notice, "Der Vereinsname ist auf 40 Zeichen beschränkt !");
    EXPECT_EQ(c.shown, QString(40, 'a'));
    // Leaving the field trims the text and capitalises only its first letter.
    EXPECT_EQ(clubcompletion::leave("  lg süd "), "Lg süd");
}

} // namespace
