// The figures of the fee administration read from event lines, and the edits that store payments
// and club corrections, all in whole cents.
#include "registration/admin/fee_administration.h"
#include "tests/registration_admin/fee_fixture.h"
#include "tests/support/qt_printers.h"

#include <gtest/gtest.h>

namespace velocan::test {
namespace {

    using namespace feeadmin;

    // Returns the first row whose club matches exactly, case included, or nullptr when none does.
    // The callers assert on the result before reading it.
    const ClubRow* rowOf(const QList<ClubRow>& rows, const QString& club)
    {
        for (const ClubRow& r : rows) {
            if (r.club == club)
                return &r;
        }
        return nullptr;
    }

    // Gives the lines between the "[Startgeldkorrektur]" header and the "[Nummernkreise]" header,
    // which is where the stored club corrections are checked.
    QStringList correctionSection(const QStringList& e)
    {
        const qsizetype from = e.indexOf("[Startgeldkorrektur]") + 1;
        return e.mid(from, e.indexOf("[Nummernkreise]") - from);
    }

    TEST(FeeFigures, ClubRowsSumPaymentsAndGroupFeesPerClub)
    {
        // A fee reads "due{open}", and paid is due plus open: "20,00{-05,00}" is 2000 + (-500) =
        // 1500 paid. The total is paid minus open, so A gives 1200 - (-1200) = 2400.
        const QStringList e
            = feeEvent({ feeParticipant(1, "A", "12,00{00,00}"), feeParticipant(2, "A", "12,00{-12,00}"),
                feeParticipant(3, "", "10,00{00,00}"), feeParticipant(4, "   ", "15,00{-15,00}"),
                feeParticipant(5, "B", "12,00"), feeParticipant(6, "b", "20,00{-05,00}") });
        const QList<ClubRow> rows = clubRows(e);
        // The rows are A, no club, B and b.
        ASSERT_EQ(rows.size(), 4);
        EXPECT_EQ(rows.at(0).club, "A");
        const ClubRow* a = rowOf(rows, "A");
        ASSERT_TRUE(a);
        EXPECT_EQ(a->count, 2);
        EXPECT_EQ(a->paidCents, 1200);
        EXPECT_EQ(a->openCents, -1200);
        EXPECT_EQ(a->totalCents(), 2400);
        // The older plain form counts nothing; spellings in another case are a row of their own.
        const ClubRow* b = rowOf(rows, "B");
        ASSERT_TRUE(b);
        EXPECT_EQ(b->paidCents, 0);
        EXPECT_EQ(b->totalCents(), 0);
        EXPECT_EQ(rowOf(rows, "b")->paidCents, 1500);
        // Empty club and blanks are both "ohne Verein"; its details only hold the empty one.
        const ClubRow* none = rowOf(rows, kNoClub);
        ASSERT_TRUE(none);
        EXPECT_EQ(none->count, 2);
        EXPECT_EQ(none->totalCents(), 2500);
        const QList<DetailRow> noneDetails = details(e, kNoClub);
        ASSERT_EQ(noneDetails.size(), 1);
        EXPECT_EQ(noneDetails.at(0).count, 1);

        const QList<DetailRow> aDetails = details(e, "A");
        ASSERT_EQ(aDetails.size(), 1);
        EXPECT_EQ(aDetails.at(0).count, 2);
        EXPECT_EQ(aDetails.at(0).dueCents, 1200);
        EXPECT_EQ(aDetails.at(0).amountCents(), 2400);

        // Registrations count all six participants, B's plain form included, though it adds no
        // money.
        const Sums s = clubSums(rows);
        EXPECT_EQ(s.registrations, 6);
        EXPECT_EQ(s.paidCents, 1200 + 1000 + 1500);
        EXPECT_EQ(s.openCents, -1200 - 1500 - 500);
    }

    // Money is whole cents: no float rounding piles up over a big event.
    TEST(FeeFigures, TwentyThousandFeesSumExactly)
    {
        QStringList participants;
        // 20000 × 1230 cents = 24600000, shown with dot groups and two decimals.
        for (int i = 1; i <= 20000; ++i)
            participants << feeParticipant(i, "LG Nord", "12,30{00,00}");
        const QList<ClubRow> rows = clubRows(feeEvent(participants));
        ASSERT_EQ(rows.size(), 1);
        EXPECT_EQ(rows.at(0).paidCents, 24600000);
        EXPECT_EQ(groupedAmount(clubSums(rows).totalCents), "246.000,00");
        EXPECT_EQ(details(feeEvent(participants), "LG Nord").at(0).amountCents(), 24600000);
    }

    TEST(FeeFigures, CorrectionLineReplacesTheClubsSums)
    {
        // The correction fields are club, total, open and paid in whole euros. They become 3000,
        // -500 and 2500 cents and replace the 2400 summed from the line.
        const QStringList e = feeEvent({ feeParticipant(1, "A", "12,00{-12,00}") }, { "A;30;-5;25;" });
        const QList<ClubRow> rows = clubRows(e);
        ASSERT_EQ(rows.size(), 1);
        EXPECT_TRUE(rows.at(0).corrected);
        EXPECT_EQ(rows.at(0).paidCents, 2500);
        EXPECT_EQ(rows.at(0).openCents, -500);
        EXPECT_EQ(rows.at(0).totalCents(), 3000);
    }

    TEST(FeeFigures, AmountTexts)
    {
        // Short forms drop trailing zero cents, so 1250 gives "12,5" but 1205 keeps "12,05".
        const QList<std::pair<qint64, const char*>> shortForms { { 2400, "24" }, { -1200, "-12" }, { 1250, "12,5" },
            { 1205, "12,05" }, { 0, "0" } };
        for (const auto& [cents, text] : shortForms)
            EXPECT_EQ(shortAmount(cents), text) << text;
        // Input uses dots as group marks and a comma as the decimal mark, with blanks trimmed.
        // Empty input reads as 0, and text that is not a number, or has a second comma, gives
        // nullopt.
        const QList<std::pair<QString, std::optional<qint64>>> fields { { "1.234,50", 123450 }, { "", 0 },
            { " 20 ", 2000 }, { "-5", -500 }, { "abc", std::nullopt }, { "1,2,3", std::nullopt } };
        for (const auto& [text, cents] : fields)
            EXPECT_EQ(readAmount(text), cents) << text.toStdString();
        EXPECT_EQ(groupedAmount(-123456789), "-1.234.567,89");
        EXPECT_EQ(groupedAmount(500), "5,00");
    }

    TEST(FeeEdits, StoringAClubTwiceLeavesOneLineWithTheLaterFigures)
    {
        QStringList e = feeEvent({ feeParticipant(1, "A", "12,00{-12,00}") }, { "B;1;0;1;" });
        // An empty return means the edit was stored; a non-empty one is a refusal. The figures are
        // total, open and paid in cents, so the stored line is "A;30;0;30;".
        ASSERT_EQ(storeCorrection(e, { "A", 2400, -1200, 1200 }), "");
        ASSERT_EQ(storeCorrection(e, { "A", 3000, 0, 3000 }), "");
        // B keeps its place, and A's second store replaces its first line instead of adding one.
        EXPECT_EQ(correctionSection(e), QStringList({ "B;1;0;1;", "A;30;0;30;" }));
        // A club field cannot carry a field separator into the line.
        EXPECT_NE(storeCorrection(e, { "A;B", 1, 0, 1 }), "");
        // A refused edit leaves the section as it was.
        EXPECT_EQ(correctionSection(e).size(), 2);
    }

    TEST(FeeEdits, AParticipantsFeeIsRewrittenAndItsClubCorrectionDropped)
    {
        QStringList e = feeEvent({ feeParticipant(1, "A", "12,00{-12,00}"), feeParticipant(2, "", "08,00{-08,00}") },
            { "A;24;0;24;", "ohne Verein;8;0;8;" });
        // Due 2000 and open -500 are written back with two-digit padding as "20,00{-05,00}".
        // Participant 2 has no club, so its "ohne Verein" correction goes as well.
        ASSERT_EQ(storeParticipantFee(e, "1", 2000, -500), "");
        ASSERT_EQ(storeParticipantFee(e, "2", 800, 0), "");
        const qsizetype first = e.indexOf("[Teilnehmer]") + 1;
        EXPECT_EQ(Teilnehmerzeile::parse(e.at(first)).Startgeld, "20,00{-05,00}");
        EXPECT_EQ(Teilnehmerzeile::parse(e.at(first + 1)).Startgeld, "08,00{00,00}");
        EXPECT_EQ(Teilnehmerzeile::parse(e.at(first)).Name, "Name1");
        EXPECT_TRUE(correctionSection(e).isEmpty());
        // An unknown start number is refused.
        EXPECT_NE(storeParticipantFee(e, "99", 100, 0), "");
    }

    // The request carries every field of the line, so the server's correction changes only the fee.
    TEST(FeeEdits, FeeRequestKeepsTheLine)
    {
        Teilnehmerzeile z = Teilnehmerzeile::parse(feeParticipant(7, "A", "12,00{-12,00}"));
        z.Geburtsjahr.clear();
        z.Bundesland = "3";
        // The start number 7 fills both number fields. The cleared birth year is sent as "-1", and
        // the state text "3" becomes the number 3.
        const NetzAnfrage a = feeRequest(4, z, "12,00{00,00}");
        EXPECT_EQ(a.Befehl, "Korrektur1");
        EXPECT_EQ(a.Startnummer, 7);
        EXPECT_EQ(a.Zusatznummer, 7);
        EXPECT_EQ(a.Geburtsjahr, "-1");
        EXPECT_EQ(a.Bundesland, 3);
        EXPECT_EQ(a.Startgeld, "12,00{00,00}");
        EXPECT_EQ(a.Verein, "A");
    }

} // namespace
} // namespace velocan::test
