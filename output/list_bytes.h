#pragma once

#include "core/file_writer.h"

#include <QByteArray>
#include <QStringView>

#include <cstring>

namespace velocan::output {

// The bytes of a list file (HTML, CSV) on their way into it. The writers encode their lines
// straight into this buffer at its cursor, CR LF after each line; with a file writer, whenever a
// piece is full it goes into the file, so that a list of 60,000 rows is never held whole and the
// piece stays warm in the cache. Without one the bytes are kept and handed out at the end.
class Listenbytes {
public:
    explicit Listenbytes(FileWriter* writer, qsizetype groesse = kStueck + kReserve);
    Listenbytes(const Listenbytes&) = delete;
    Listenbytes& operator=(const Listenbytes&) = delete;

    // The cursor, with room for at least n bytes after it. Bytes written there count once the
    // cursor is moved past them with weiter().
    char* platz(qsizetype n)
    {
        if (m_ende - m_p < n)
            wachsen(n);
        return m_p;
    }
    void weiter(char* bis) { m_p = bis; }

    // Text in Windows-1252; a character the code page has no byte for becomes '?'.
    void text(QStringView t);
    // Bytes as they are (a list's own mark-up). The pieces are short and many: up to 32 bytes they
    // are copied in a few moves here rather than by a call.
    [[gnu::always_inline]] void roh(const char* data, qsizetype n)
    {
        char* p = platz(n);
        if (n > 32) {
            std::memcpy(p, data, std::size_t(n));
        } else if (n >= 16) {
            std::memcpy(p, data, 16);
            std::memcpy(p + n - 16, data + n - 16, 16);
        } else if (n >= 8) {
            std::memcpy(p, data, 8);
            std::memcpy(p + n - 8, data + n - 8, 8);
        } else if (n >= 4) {
            std::memcpy(p, data, 4);
            std::memcpy(p + n - 4, data + n - 4, 4);
        } else {
            for (qsizetype i = 0; i < n; ++i)
                p[i] = data[i];
        }
        m_p = p + n;
    }
    // The end of a line; a full piece goes to the writer.
    void zeilenende()
    {
        char* p = platz(2);
        p[0] = '\r';
        p[1] = '\n';
        m_p = p + 2;
        if (m_writer && m_p - m_anfang >= kStueck)
            weitergeben();
    }

    // Hands the bytes made so far to the writer and gives nothing; without a writer gives them.
    QByteArray abschliessen();

private:
    static constexpr qsizetype kStueck = 256 * 1024;
    static constexpr qsizetype kReserve = 64 * 1024;

    void zeigerSetzen(qsizetype belegt);
    void wachsen(qsizetype n);
    void weitergeben();

    FileWriter* m_writer;
    // Kept at its full size; the bytes written run from m_anfang to m_p.
    QByteArray m_bytes;
    char* m_anfang = nullptr;
    char* m_p = nullptr;
    char* m_ende = nullptr;
};

} // namespace velocan::output
