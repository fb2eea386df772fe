#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace velocan {

// The Windows-1252 code page that every text file of the program uses.
// Qt 6.4 has no converter for it: Latin-1 differs only in 0x80..0x9F, which this table covers.
namespace windows1252 {

    QString decode(QByteArrayView bytes);

    // Characters the code page cannot hold become '?', as the Windows converter writes them.
    QByteArray encode(QStringView text);
    // The same bytes appended to `out`, without a byte array of their own.
    void appendEncoded(QByteArray& out, QStringView text);
    // The same bytes written to `out`, which has room for text.size() bytes.
    void encode(QStringView text, char* out);
    // Writes the bytes of `text` to `out`, which has room for text.size() bytes, up to the first
    // character the code page has no byte for. Returns how many characters it wrote: text.size()
    // when every one has a byte. For writers that replace such a character in their own way.
    qsizetype encodeInto(QStringView text, char* out);

    // True when every character of the text has a byte in the code page.
    bool canEncode(QStringView text);
    // The characters of the text the code page has no byte for, each once, in their order,
    // separated by spaces ("ě ď"): for the messages that refuse such a text.
    QString missingCharacters(QStringView text);

} // namespace windows1252
} // namespace velocan
