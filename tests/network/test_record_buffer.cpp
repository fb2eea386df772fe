/*
 * Checks that RecordBuffer, built for 8-byte records, cuts a byte stream into whole records
 * however the stream is split into appends. It keeps the leftover bytes pending, and clear drops a
 * partial record. The first test collects takeRecords after each read and compares the result with
 * the three 8-byte slices. The second takes records one at a time.
 */
#include "core/network/record_buffer.h"

#include <gtest/gtest.h>

using namespace velocan;

namespace {

// Three records of 8 bytes whose bytes differ, so that a record cut in the wrong place shows.
QByteArray stream()
{
    QByteArray s;
    for (int i = 0; i < 24; ++i)
        s.append(static_cast<char>('a' + i));
    return s;
}

struct ChunkCase {
    const char* name;
    QList<qsizetype> chunks; // sizes of the reads, in order
};

} // namespace

TEST(RecordBuffer, CutsWholeRecordsHoweverTheReadsFall)
{
    const QByteArray all = stream();
    const QList<ChunkCase> cases = {
        { "one read per record", { 8, 8, 8 } },
        { "all records in one read", { 24 } },
        { "one byte per read", QList<qsizetype>(24, 1) },
        { "a record split across reads, joined with the next", { 5, 7, 9, 3 } },
        { "empty reads between", { 0, 12, 0, 0, 12 } },
    };
    for (const ChunkCase& c : cases) {
        RecordBuffer buffer(8);
        QList<QByteArray> records;
        qsizetype at = 0;
        for (qsizetype size : c.chunks) {
            buffer.append(all.mid(at, size));
            at += size;
            records += buffer.takeRecords();
            // After each read, the pending count is the bytes past the last whole record. With
            // reads 5, 7, 9, 3 the totals 5, 12, 21, 24 leave 5, 4, 5 and 0.
            EXPECT_EQ(buffer.pendingBytes(), at % 8) << c.name;
        }
        EXPECT_EQ(records, QList<QByteArray>({ all.mid(0, 8), all.mid(8, 8), all.mid(16, 8) })) << c.name;
    }
}

TEST(RecordBuffer, HandsOutOneRecordAtATimeAndForgetsAPartialRecordWhenCleared)
{
    RecordBuffer buffer(8);
    buffer.append(stream().left(20));
    EXPECT_TRUE(buffer.hasRecord());
    EXPECT_EQ(buffer.takeRecord(), stream().mid(0, 8));
    EXPECT_EQ(buffer.takeRecord(), stream().mid(8, 8));
    // Only 4 of the 20 bytes remain, fewer than a record, so no record comes out.
    EXPECT_FALSE(buffer.takeRecord());
    EXPECT_EQ(buffer.pendingBytes(), 4);

    buffer.clear(); // the connection closed in the middle of a record
    buffer.append(stream().left(8));
    EXPECT_EQ(buffer.takeRecords(), QList<QByteArray>({ stream().left(8) }));
}
