#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QtGlobal>

#include <optional>

namespace velocan {

// The receive buffer of one connection: collects the bytes as they arrive and cuts whole records
// of one fixed size from them. A record split across reads is handed out once it is complete;
// several records that arrive in one read are handed out one by one, in order.
class RecordBuffer {
public:
    explicit RecordBuffer(qsizetype recordSize);

    qsizetype recordSize() const { return m_recordSize; }

    void append(QByteArrayView bytes);
    // The oldest whole record, or nothing while no whole record has arrived.
    std::optional<QByteArray> takeRecord();
    // Every whole record that has arrived, oldest first.
    QList<QByteArray> takeRecords();

    // Bytes received that do not yet form a record (after the whole records have been taken).
    qsizetype pendingBytes() const { return m_bytes.size() - m_start; }
    bool hasRecord() const { return pendingBytes() >= m_recordSize; }
    // Forgets everything received, e.g. when the connection is closed in the middle of a record.
    void clear();

private:
    void compact();

    qsizetype m_recordSize;
    QByteArray m_bytes;
    qsizetype m_start = 0; // bytes before this index have been handed out
};

} // namespace velocan
