#include "core/network/record_buffer.h"

namespace velocan {

RecordBuffer::RecordBuffer(qsizetype recordSize)
    : m_recordSize(recordSize)
{
    Q_ASSERT(recordSize > 0);
}

void RecordBuffer::append(QByteArrayView bytes)
{
    compact();
    m_bytes.append(bytes.data(), bytes.size());
}

std::optional<QByteArray> RecordBuffer::takeRecord()
{
    if (!hasRecord())
        return std::nullopt;
    QByteArray record = m_bytes.mid(m_start, m_recordSize);
    m_start += m_recordSize;
    if (m_start == m_bytes.size())
        clear();
    return record;
}

QList<QByteArray> RecordBuffer::takeRecords()
{
    QList<QByteArray> records;
    records.reserve(pendingBytes() / m_recordSize);
    while (std::optional<QByteArray> record = takeRecord())
        records.append(std::move(*record));
    return records;
}

void RecordBuffer::clear()
{
    m_bytes.clear();
    m_start = 0;
}

void RecordBuffer::compact()
{
    // Handed-out bytes are dropped before new ones arrive, so the buffer never holds more than
    // the records not yet taken.
    if (m_start > 0) {
        m_bytes.remove(0, m_start);
        m_start = 0;
    }
}

} // namespace velocan
