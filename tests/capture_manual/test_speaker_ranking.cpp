// Provisional places of the speaker information, kept up to date as runners arrive and as the
// event document changes.
#include "capture/manual/speaker_ranking.h"
#include "core/event_document.h"
#include "tests/capture_manual/fixture_event.h"

#include <gtest/gtest.h>

namespace velocan {
namespace {

    using test::manual::eventWith;
    using test::manual::participant;

    // Writes each row as akPlatz/gesamtPlatz/startnummer/leistung, so that a whole ranking can be
    // compared as one list.
    QStringList places(const QList<SpeakerRanking::Zeile>& rows)
    {
        QStringList out;
        for (const auto& r : rows)
            out << QStringLiteral("%1/%2/%3/%4").arg(r.akPlatz).arg(r.gesamtPlatz).arg(r.startnummer, r.leistung);
        return out;
    }

    TEST(SpeakerRanking, RanksAFixtureCompetitionAsResultsArrive)
    {
        SpeakerRanking s;
        s.setEvent(eventWith({ participant(1, "10K", "M30", "0:40:10,5"), participant(2, "10K", "M30"),
            participant(3, "10K", "M40", "0:39:00,0"), participant(4, "10K", "M30"),
            participant(5, "Walk", "M30", "0:10:00,0") }));
        // Before any announcement only stored times count: 3 (0:39:00,0, M40) is ahead of 1
        // overall, but 1 leads M30, and 5 in Walk is not ranked with them.
        EXPECT_EQ(s.gesamtPlatz("1"), 2);
        EXPECT_EQ(s.akPlatz("1"), 1);

        ASSERT_TRUE(s.ansage("2", "0:40:10,5")); // equal to 1
        ASSERT_TRUE(s.ansage("4", "0:41:00,0"));
        // Equal times share a place and the next place is skipped (1, 1, 3). Overall, 3 stays
        // ahead of all of them. The time is shown without the zero hour.
        EXPECT_EQ(places(s.klassenliste("4")), (QStringList { "1/2/1/40:10,5", "1/2/2/40:10,5", "3/4/4/41:00,0" }));
        // ansage refuses an unknown start number and a time that cannot be read.
        EXPECT_FALSE(s.ansage("99", "0:40:00,0"));
        EXPECT_FALSE(s.ansage("4", "kaputt"));
    }

    TEST(SpeakerRanking, NetworkStationCountsOnlyTheCurrentProvisionalTime)
    {
        SpeakerRanking s;
        // With keeping turned off, the earlier provisional time of 2 drops out once 4 is
        // announced, so only 4 and 1 remain in the list below.
        s.setVorlaeufigeBehalten(false);
        s.setEvent(eventWith(
            { participant(1, "10K", "M30", "0:45:00,0"), participant(2, "10K", "M30"), participant(4, "10K", "M30") }));
        ASSERT_TRUE(s.ansage("2", "0:40:00,0"));
        ASSERT_TRUE(s.ansage("4", "0:42:00,0"));
        EXPECT_EQ(places(s.klassenliste("4")), (QStringList { "1/1/4/42:00,0", "2/2/1/45:00,0" }));
        // A stored result is replaced by the new reading, in the ranking only.
        ASSERT_TRUE(s.ansage("1", "0:41:00,0"));
        EXPECT_EQ(s.gesamtPlatz("1"), 1);
    }

    TEST(SpeakerRanking, DistancesDescendAndTheDocumentSignalUpdatesStoredResults)
    {
        EventDocument doc;
        // In "Stunde" the result is a distance. A greater distance ranks first, so 12.345 is ahead
        // of 9.870, which is shown without its leading zero.
        doc.adopt("lauf.vca",
            eventWith({ participant(1, "Stunde", "M30", "09.870"), participant(2, "Stunde", "M30"),
                participant(3, "10K", "M30") }),
            {});
        SpeakerRanking s;
        // follow ties the ranking to the document, so replaceParticipant below takes effect
        // without another setEvent.
        s.follow(doc);
        ASSERT_TRUE(s.ansage("2", "12.345"));
        EXPECT_EQ(places(s.klassenliste("2")), (QStringList { "1/1/2/12.345", "2/2/1/9.870" }));

        // The server stores a result for 3: it counts without any reload.
        const int index = doc.participantIndex(3);
        ASSERT_TRUE(doc.replaceParticipant(index, participant(3, "10K", "M30", "0:30:00,0")));
        EXPECT_EQ(s.gesamtPlatz("3"), 1);
        EXPECT_EQ(SpeakerRanking::FuehrendeNullen("0:00:45,3", 1), "45,3");
        EXPECT_EQ(SpeakerRanking::FuehrendeNullen("0:05:03,2", 1), "5:03,2");
        // sortwert counts hundredths: 40:10,5 gives 40*6000 + 10*100 + 50. A three-digit fraction
        // such as ,555 adds nothing.
        EXPECT_EQ(SpeakerRanking::sortwert("40:10,5", 1), 40 * 6000 + 10 * 100 + 50);
        EXPECT_EQ(SpeakerRanking::sortwert("0:40:10,555", 1), 40 * 6000 + 10 * 100);
    }

} // namespace
} // namespace velocan
