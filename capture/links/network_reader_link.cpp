/*
 * Handles the network reader's lines. Short lines are tried as clock replies; passing lines are
 * rewritten by ReadBibID into the queue form and checked before being passed on. The poll sends
 * "i" and the clock request sends "t". Polling pauses while the link's clock request waits.
 */
#include "capture/links/network_reader_link.h"

#include <QTcpSocket>
#include <QTimer>

#include <algorithm>

namespace velocan {

std::optional<QString> ReadBibID(const QString& zeile)
{
    // The first two tokens keep their trailing blanks; the rest is the code.
    qsizetype pos = 0;
    for (int token = 0; token < 2; ++token) {
        const qsizetype blank = zeile.indexOf(u' ', pos);
        if (blank < 0)
            return std::nullopt;
        pos = blank;
        while (pos < zeile.size() && zeile[pos] == u' ')
            ++pos;
    }
    const QString kopf = zeile.left(pos);
    QString code = zeile.mid(pos).trimmed();
    if (code.isEmpty())
        return std::nullopt;
    // A code longer than 16 characters, with a "D" somewhere after its first "C", is cut to start
    // at that "C" and loses its last two characters. If it then still starts with "C", ends with
    // "D" and has at least 17 characters, only "C" plus its last 15 characters are kept.
    if (code.size() > 16) {
        const qsizetype c = code.indexOf(u'C');
        if (c >= 0 && code.indexOf(u'D', c + 1) > c) {
            code = code.mid(c);
            code.chop(2);
            if (code.size() >= 17 && code.startsWith(u'C') && code.endsWith(u'D'))
                code = QStringLiteral("C") + code.right(15);
        }
    }
    qint32 nummer = 99998;
    // Only a 16-character code running from "C" to "D" yields a number, read from places 9 to 14.
    // Other codes get 99998, and non-digit places give 99999. Example: "C12345678000042D" gives
    // "S0000042L0000000".
    if (code.size() == 16 && code.startsWith(u'C') && code.endsWith(u'D')) {
        bool ok = false;
        const QString ziffern = code.mid(9, 6);
        const int n = ziffern.toInt(&ok);
        // toInt alone would accept a sign or blanks, so each character is checked as well.
        const bool nurZiffern = std::all_of(ziffern.cbegin(), ziffern.cend(), [](QChar ch) { return ch.isDigit(); });
        nummer = ok && nurZiffern ? n : 99999;
    }
    return kopf + QStringLiteral("S%1L0000000").arg(nummer, 7, 10, QLatin1Char('0'));
}

NetworkReaderLink::NetworkReaderLink(DeviceClock& clock, const QString& host, quint16 port, QObject* parent)
    : NetworkTimingLink(clock, host, port, false, parent)
{
}

void NetworkReaderLink::poll()
{
    if (uhr().wartet())
        return;
    senden("i");
}

void NetworkReaderLink::StoppuhrAbgleichen()
{
    clock().anfrage();
    if (!verbunden())
        return;
    uhr().starten([this] { senden("t"); });
}

void NetworkReaderLink::geraeteuhrStellen(const QTime& zeit)
{
    senden(DeviceClock::zeitSetzBefehlLeser(QDate::currentDate(), zeit));
}

void NetworkReaderLink::zeilenErhalten(const QStringList& zeilen, bool ueberlauf)
{
    if (ueberlauf)
        emit zeileAbgewiesen(QString(), QStringLiteral("Daten ohne Zeilenende von der Zeitmessanlage verworfen"));
    for (const QString& z : zeilen)
        zeileBehandeln(z);
}

void NetworkReaderLink::zeileBehandeln(const QString& zeile)
{
    // A line under 12 characters is only tried as a clock reply; if it is not one, it is dropped
    // without a notice.
    if (zeile.size() < 12) {
        if (clock().StoppUhrStellen(zeile)) {
            uhr().beantwortet();
            emit uhrAbgeglichen();
        }
        return;
    }
    if (zeile.size() == 12 || zeile.contains(u'-') || zeile.contains(u'x')
        || zeile.contains(QStringLiteral("S0000000L0000000")))
        return;
    const std::optional<QString> eintrag = ReadBibID(zeile);
    if (!eintrag) {
        emit zeileAbgewiesen(zeile, QStringLiteral("Zeile des Lesegeräts enthält keinen Transpondercode"));
        return;
    }
    const QString grund = empfangszeilePruefen(*eintrag);
    if (!grund.isEmpty()) {
        emit zeileAbgewiesen(zeile, grund);
        return;
    }
    emit zeileEmpfangen(*eintrag);
    emit quittung();
}

} // namespace velocan
