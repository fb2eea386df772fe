/*
 * Checks how FinishMessages turns server replies into finish lines. Each case feeds its replies to
 * a fresh instance and collects the lines that take() returns. Repeats of the message just taken
 * yield nothing, and another runner in between makes a repeat count again. Non-finish words yield
 * no line. reset() clears the remembered last start number, so the same message is taken again.
 */
#include "core/network/finish_messages.h"

#include <gtest/gtest.h>

using namespace velocan;

namespace {

// Builds a finish reply: "Zieleinlauf;" plus the time, with the split in Anzahl and the number of
// split points in Nummer2. The cases show split 1 of one point written as "1" and split 2 as "E".
NetzAntwort finish(qint32 startnummer, const QString& time, qint32 split, qint32 splitPoints = 1)
{
    NetzAntwort r;
    r.Antwort = QStringLiteral("Zieleinlauf;") + time;
    r.Startnummer = startnummer;
    r.Nummer2 = splitPoints;
    r.Anzahl = split;
    return r;
}

struct Case {
    const char* name;
    QList<NetzAntwort> replies;
    QStringList lines;
};

} // namespace

TEST(FinishMessages, RepeatsAreDroppedAndOtherMessagesQueued)
{
    const NetzAntwort split = finish(12, "00:20:01,7", 1);
    const NetzAntwort end = finish(12, "00:41:12,3", 2);
    NetzAntwort result;
    result.Antwort = "Einzelergebnis";
    result.Startnummer = 12;

    // The repeat cases send identical replies back to back; only the first of each run gives a
    // line.
    const QList<Case> cases = {
        { "a finish", { end }, { "12;E;00:41:12,3" } },
        { "a split", { split }, { "12;1;00:20:01,7" } },
        { "each message three times", { end, end, end }, { "12;E;00:41:12,3" } },
        { "a split followed by the same runner's finish", { split, split, split, end, end, end },
            { "12;1;00:20:01,7", "12;E;00:41:12,3" } },
        { "another runner between", { end, finish(7, "00:41:13,0", 2), end },
            { "12;E;00:41:12,3", "7;E;00:41:13,0", "12;E;00:41:12,3" } },
        { "lap counting sends split 0", { finish(7, "12;0:45:10,2;10K;Anna;", 0, 0) },
            { "7;0;12;0:45:10,2;10K;Anna;" } },
        { "other words", { result }, {} },
    };
    for (const Case& c : cases) {
        FinishMessages messages;
        QStringList lines;
        for (const NetzAntwort& r : c.replies) {
            // take() gives a line only for a finish message that differs from the last one taken.
            if (const std::optional<QString> line = messages.take(r))
                lines.append(*line);
        }
        EXPECT_EQ(lines, c.lines) << c.name;
    }
}

TEST(FinishMessages, ResetLetsTheLastMessageCountAgain)
{
    FinishMessages messages;
    EXPECT_EQ(messages.LetzteEinlaufNr(), -1);
    const NetzAntwort end = finish(12, "00:41:12,3", 2);
    EXPECT_TRUE(messages.take(end));
    EXPECT_EQ(messages.LetzteEinlaufNr(), 12);
    // After reset the last number is -1 again, so the identical end message is no longer a repeat.
    messages.reset();
    EXPECT_EQ(messages.LetzteEinlaufNr(), -1);
    EXPECT_TRUE(messages.take(end));
}
