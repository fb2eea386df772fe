/*
 * Parses the queue's finish and lap messages and the ranked list's result lines into small
 * records, and turns a time text into milliseconds. It also supplies the number formatting, the
 * sorted start-number list and the page-size rule that the display's rows and pages use. The
 * functions are free and keep no state.
 */
#include "output/infodisplay/info_display_lines.h"

#include "output/infodisplay/info_display_text.h"

#include <algorithm>
#include <cmath>

namespace velocan::infodisplay {

QString FormatGesamtRunden(qint64 runden)
{
    QString text = QString::number(runden);
    if (text.size() > 3)
        text.insert(text.size() - 3, u'.');
    return text;
}

void AddNumber(QStringList& nummern, int startnummer)
{
    const QString text = QString::number(startnummer);
    // The list keeps ascending order as long as it came in sorted: the scan stops at the first
    // entry not below the new number, so 7 added to 3, 5, 9 lands before 9.
    for (int i = 0; i < nummern.size(); ++i) {
        const int n = nummern.at(i).toInt();
        if (n == startnummer)
            return;
        if (n > startnummer) {
            nummern.insert(i, text);
            return;
        }
    }
    nummern.append(text);
}

std::optional<Zeitmeldung> zeitmeldungLesen(const QString& zeile)
{
    // The fields are start number, split and time text. Any further fields are ignored, and only
    // the first two fields are trimmed.
    const QStringList f = zeile.split(u';');
    if (f.size() < 3)
        return std::nullopt;
    bool ok = false;
    const int nr = f.at(0).trimmed().toInt(&ok);
    if (!ok || f.at(1).trimmed().isEmpty())
        return std::nullopt;
    return Zeitmeldung { nr, f.at(1).trimmed(), f.at(2) };
}

std::optional<Rundenmeldung> rundenmeldungLesen(const QString& zeile)
{
    const QStringList f = zeile.split(u';');
    if (f.size() < 6)
        return std::nullopt;
    bool ok = false;
    const int nr = f.at(0).trimmed().toInt(&ok);
    if (!ok)
        return std::nullopt;
    // Field 2 is read as the lap count before the passage, and fields 4 and 5 are the competition
    // and the time of day. Fields 1 and 3 are not read.
    return Rundenmeldung { nr, zahl(f.at(2)), f.at(4), f.at(5) };
}

qint64 zeittextLesen(const QString& text, Zeitaufloesung aufloesung)
{
    // The comma is sought only from the second colon on. Example for "1:02:03,4" in tenths: h=1,
    // m=2, s=3, f=4, giving ((1*60+2)*60+3)*1000 + 4*100 = 3723400 ms.
    const qsizetype d1 = text.indexOf(u':');
    const qsizetype d2 = d1 < 0 ? -1 : text.indexOf(u':', d1 + 1);
    const qsizetype komma = text.indexOf(u',', std::max<qsizetype>(d2, 0));
    const int h = zahl(text.left(std::max<qsizetype>(d1, 0)));
    const int m = d1 < 0 ? 0 : zahl(text.mid(d1 + 1, (d2 < 0 ? text.size() : d2) - d1 - 1));
    const int s = d2 < 0 ? 0 : zahl(text.mid(d2 + 1, (komma < 0 ? text.size() : komma) - d2 - 1));
    const int f = komma < 0 ? 0 : zahl(text.mid(komma + 1));
    // The fraction is multiplied by 10 when it counts hundredths and by 100 when it counts tenths.
    const int faktor = aufloesung == Zeitaufloesung::Hundertstel ? 10 : 100;
    return ((qint64(h) * 60 + m) * 60 + s) * 1000 + qint64(f) * faktor;
}

std::optional<TErgSatz> SplitErgStr(const QString& zeile)
{
    const QStringList f = zeile.split(u';');
    if (f.size() < 12)
        return std::nullopt;
    TErgSatz s;
    // Each field is cut to a fixed width, and the name is built as field 7, a comma, then field 6.
    // Fields 1, 2 and 9 are not read.
    s.PLG = f.at(0).left(5);
    s.PLAK = f.at(3).left(4);
    s.Ergebnis = f.at(4).left(10);
    s.Stnr = f.at(5).left(5);
    s.NameGesamt = (f.at(7) + QStringLiteral(", ") + f.at(6)).left(85);
    s.Verein = f.at(8).left(40);
    s.Strecke = f.at(10).left(41);
    s.AK = f.at(11).left(40);
    return s;
}

int zeilenProSeite(int listenHoehe, int kopfzeilenHoehe, int zeilenHoehe, int fontPixel)
{
    const int h = std::max({ zeilenHoehe, 4 + std::abs(fontPixel), 1 });
    const int maxLines = std::max(0, (listenHoehe - kopfzeilenHoehe - 10) / h);
    return std::max(1, maxLines + 2);
}

} // namespace velocan::infodisplay
