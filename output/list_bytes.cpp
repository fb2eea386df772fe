/*
 * Keeps the list bytes in one array held at full size, with m_anfang, m_p and m_ende pointing at
 * its start, its cursor and its end. Every resize re-points them through zeigerSetzen. A full
 * piece is cut to its used length, written, and restored; without a writer, the used bytes are
 * handed out at the end.
 */
#include "output/list_bytes.h"

#include "core/windows1252.h"

#include <algorithm>

namespace velocan::output {

Listenbytes::Listenbytes(FileWriter* writer, qsizetype groesse)
    : m_writer(writer)
{
    m_bytes.resize(std::max(groesse, kReserve));
    zeigerSetzen(0);
}

void Listenbytes::text(QStringView t)
{
    char* p = platz(t.size());
    windows1252::encode(t, p);
    m_p = p + t.size();
}

QByteArray Listenbytes::abschliessen()
{
    if (m_writer) {
        weitergeben();
        return {};
    }
    m_bytes.resize(m_p - m_anfang);
    m_anfang = m_p = m_ende = nullptr;
    return std::move(m_bytes);
}

void Listenbytes::zeigerSetzen(qsizetype belegt)
{
    m_anfang = m_bytes.data();
    m_p = m_anfang + belegt;
    m_ende = m_anfang + m_bytes.size();
}

void Listenbytes::wachsen(qsizetype n)
{
    const qsizetype belegt = m_p - m_anfang;
    // Doubles the array, or grows to exactly the needed size when a single write asks for more
    // than double.
    m_bytes.resize(std::max(2 * m_bytes.size(), belegt + n));
    zeigerSetzen(belegt);
}

void Listenbytes::weitergeben()
{
    const qsizetype groesse = m_bytes.size();
    m_bytes.resize(m_p - m_anfang);
    (void)m_writer->write(m_bytes); // a failed piece is what commit() reports
    m_bytes.resize(groesse); // within its capacity: nothing is allocated again
    zeigerSetzen(0);
}

} // namespace velocan::output
