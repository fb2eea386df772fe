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

    // True when every character of the text has a byte in the code page.
    bool canEncode(QStringView text);

} // namespace windows1252
} // namespace velocan
