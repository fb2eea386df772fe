// The event document's changes that the server part makes line by line.
#include "core/event_document.h"
#include "tests/network/server_fixture.h"

#include <gtest/gtest.h>

using namespace velocan;
using namespace velocan::servertest;

TEST(DocumentChanges, StayInsideTheirSectionAndSignalWhatChanged)
{
    EventDocument document;
    QStringList event = eventWith({ 3, 12 });
    event.insert(event.indexOf("[Teilnehmer]") + 1, "012;Null;"); // not the number 12 in decimal form
    document.adopt("lauf.vca", event, {});
    QList<std::pair<DocumentChange, int>> changes;
    QObject::connect(&document, &EventDocument::changed, [&](DocumentChange what, int startnummer) {
        changes.append({ what, startnummer });
    });

    const int twelve = document.participantIndex(12);
    EXPECT_EQ(document.Wettkampfdatei().at(twelve).left(3), "12;");
    EXPECT_EQ(document.participantIndex(4), -1);
    const int header = static_cast<int>(event.indexOf("[Teilnehmer]"));
    const int end = static_cast<int>(event.indexOf("[Ende]"));

    EXPECT_FALSE(document.replaceParticipant(header, "1;"));
    EXPECT_FALSE(document.replaceParticipant(end, "1;"));
    EXPECT_FALSE(document.removeParticipant(end));
    EXPECT_FALSE(document.replaceDefinitionLine(header, "x"));
    EXPECT_FALSE(document.replaceDefinitionLine(twelve, "x"));
    EXPECT_EQ(document.Wettkampfdatei(), event);
    EXPECT_TRUE(changes.isEmpty());

    EXPECT_TRUE(document.replaceParticipant(twelve, "12;Neu\r\n;"));
    EXPECT_EQ(document.Wettkampfdatei().at(twelve), "12;Neu;");
    EXPECT_TRUE(document.removeParticipant(header + 2));
    EXPECT_TRUE(document.replaceDefinitionLine(8, "True;5"));
    document.restoreLines(event, {});
    EXPECT_EQ(document.Wettkampfdatei(), event);
    EXPECT_EQ(changes,
        (QList<std::pair<DocumentChange, int>>({ { DocumentChange::Participant, 12 },
            { DocumentChange::Participant, 3 }, { DocumentChange::Definition, 0 }, { DocumentChange::Whole, 0 } })));
}
