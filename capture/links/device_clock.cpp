/*
 * Turns the devices' clock replies into an offset against this computer's time of day, reads
 * device time back in two text forms, builds the commands that set a device clock, and checks
 * received passing lines. A reply is accepted only if uhrtextLesen can parse it; setzeGeraetezeit
 * then stores the offset, and every later reading subtracts it from the current time. UhrAnfrage
 * drives one request: starten sends it and arms a single-shot timer, each time-out resends, and a
 * reply or the final time-out ends it with a single beendet signal.
 */
#include "capture/links/device_clock.h"

#include "capture/links/timing_link.h"

#include <QTimer>

namespace velocan {

namespace {

    int ziffer(QChar c) { return c.isDigit() ? c.digitValue() : -1; }

    // Two digits at `pos` as a number, -1 when they are not both digits.
    int zweiZiffern(QStringView text, qsizetype pos)
    {
        const int a = ziffer(text[pos]);
        const int b = ziffer(text[pos + 1]);
        return a < 0 || b < 0 ? -1 : a * 10 + b;
    }

} // namespace

DeviceClock::DeviceClock(Now now)
    : m_now(std::move(now))
{
}

qint64 DeviceClock::jetztMs() const
{
    // An invalid injected time counts as midnight (0 ms).
    const QTime t = m_now ? m_now() : QTime::currentTime();
    return t.isValid() ? t.msecsSinceStartOfDay() : 0;
}

void DeviceClock::reset()
{
    m_versatzMs = 0;
    m_abgeglichen = false;
}

void DeviceClock::setzeGeraetezeit(qint64 msSeitMitternacht)
{
    // Example: with the computer at 10:00:05.0 (36005000 ms) and a reply of 10:00:00.0 (36000000
    // ms), the offset is 5000. A device running ahead of the computer gives a negative offset.
    m_versatzMs = jetztMs() - msSeitMitternacht;
    m_abgeglichen = true;
}

std::optional<qint64> DeviceClock::uhrtextLesen(QStringView text, int dezimalen)
{
    // "hh:mm:ss,t": the separators where they belong, digits everywhere else, nothing more.
    if (text.size() < 10 || text.size() > 9 + qMax(1, dezimalen))
        return std::nullopt;
    if (text[2] != u':' || text[5] != u':' || (text[8] != u',' && text[8] != u'.'))
        return std::nullopt;
    for (qsizetype i = 9; i < text.size(); ++i) {
        if (!text[i].isDigit())
            return std::nullopt;
    }
    // A non-digit in the pairs at 0, 3 or 6 yields -1 and fails the range test below.
    const int h = zweiZiffern(text, 0);
    const int m = zweiZiffern(text, 3);
    const int s = zweiZiffern(text, 6);
    if (h < 0 || h > 23 || m < 0 || m > 59 || s < 0 || s > 59)
        return std::nullopt;
    // Only the first fraction digit counts; the rest are cut, not rounded. "12:34:56,789" gives
    // ((12*60+34)*60+56)*1000 + 700 = 45296700.
    const int zehntel = text[9].digitValue();
    return ((h * 60LL + m) * 60 + s) * 1000 + zehntel * 100;
}

bool DeviceClock::StoppUhrStellen(QStringView antwort)
{
    // Once a reply has been taken, later ones leave the offset alone until anfrage or reset clears
    // the flag.
    if (m_abgeglichen)
        return false;
    const std::optional<qint64> t = uhrtextLesen(antwort);
    if (!t)
        return false;
    setzeGeraetezeit(*t);
    return true;
}

bool DeviceClock::GetAktTime_PMK(QStringView zeile)
{
    m_abgeglichen = false;
    const qsizetype erstes = zeile.indexOf(u';');
    const qsizetype zweites = erstes < 0 ? -1 : zeile.indexOf(u';', erstes + 1);
    if (zweites < 0)
        return false;
    const QStringView zeit = zeile.mid(zweites + 1);
    // The decoder sends thousandths; the clock takes the tenths.
    const std::optional<qint64> t = uhrtextLesen(zeit, 3);
    if (!t)
        return false;
    setzeGeraetezeit(*t);
    return true;
}

qint64 DeviceClock::geraetezeitMs() const
{
    // The difference can go negative around midnight, and % keeps that sign, so one day is added.
    // Example: now 1000 ms with offset 5000 gives -4000, which reads as 86396000 (23:59:56.0).
    qint64 t = (jetztMs() - m_versatzMs) % kTagMs;
    if (t < 0)
        t += kTagMs;
    return t;
}

QString DeviceClock::anzeige(bool hundertstel) const
{
    const qint64 t = geraetezeitMs();
    // Milliseconds are cut to tenths and the hours get no leading zero. Example: 45296789 ms is
    // 452967 tenths, shown as "12:34:56,7".
    const qint64 zehntel = t / 100;
    QString text = QStringLiteral("%1:%2:%3,%4")
                       .arg(zehntel / 36000)
                       .arg((zehntel / 600) % 60, 2, 10, QLatin1Char('0'))
                       .arg((zehntel / 10) % 60, 2, 10, QLatin1Char('0'))
                       .arg(zehntel % 10);
    if (hundertstel)
        text += u'0';
    return text;
}

QString DeviceClock::queueZeit() const { return queueZeit(geraetezeitMs()); }

QString DeviceClock::queueZeit(qint64 msSeitMitternacht)
{
    // The double modulo maps any value, negative ones included, into one day before cutting to
    // tenths.
    const qint64 zehntel = ((msSeitMitternacht % kTagMs + kTagMs) % kTagMs) / 100;
    return QStringLiteral("%1:%2:%3.%4")
        .arg(zehntel / 36000, 2, 10, QLatin1Char('0'))
        .arg((zehntel / 600) % 60, 2, 10, QLatin1Char('0'))
        .arg((zehntel / 10) % 60, 2, 10, QLatin1Char('0'))
        .arg(zehntel % 10);
}

QByteArray DeviceClock::zeitSetzBefehlLeser(const QDate& datum, const QTime& zeit)
{
    const QByteArray stempel
        = (datum.toString(QStringLiteral("yyyyMMdd")) + zeit.toString(QStringLiteral("HHmmss"))).toLatin1();
    return "x0 " + stempel + ' ' + stempel;
}

QByteArray DeviceClock::zeitSetzBefehlDecoder(const QDate& datum, const QTime& zeit)
{
    return "SETTIME;" + datum.toString(QStringLiteral("yyyy-MM-dd")).toLatin1() + ';'
        + zeit.toString(QStringLiteral("HH:mm:ss")).toLatin1() + ".000\r\n";
}

UhrAnfrage::UhrAnfrage(QObject* parent)
    : QObject(parent)
    , m_timer(new QTimer(this))
{
    m_timer->setSingleShot(true);
    // These TimingLink limits replace the field default; setFrist and setMaxAnfragen can change
    // them afterwards.
    m_timer->setInterval(TimingLink::kStandardUhrFristMs);
    m_max = TimingLink::kMaxUhrAnfragen;
    connect(m_timer, &QTimer::timeout, this, &UhrAnfrage::abgelaufen);
}

void UhrAnfrage::setFrist(int ms) { m_timer->setInterval(qMax(1, ms)); }

void UhrAnfrage::starten(Senden senden)
{
    m_senden = std::move(senden);
    // The flag and timer are set before the first send, so a reply handled during the send already
    // finds the request waiting.
    m_wartet = true;
    m_gesendet = 1;
    m_timer->start();
    if (m_senden)
        m_senden();
}

void UhrAnfrage::beantwortet()
{
    // A reply when nothing is waiting, or a second reply, emits nothing.
    if (!m_wartet)
        return;
    m_wartet = false;
    m_timer->stop();
    emit beendet(true);
}

void UhrAnfrage::abbrechen()
{
    m_wartet = false;
    m_timer->stop();
}

void UhrAnfrage::abgelaufen()
{
    if (!m_wartet)
        return;
    // With a limit of 3, the request goes out at start and again after the first two time-outs;
    // the third time-out ends it with beendet(false).
    if (m_gesendet < m_max) {
        ++m_gesendet;
        m_timer->start();
        if (m_senden)
            m_senden();
        return;
    }
    m_wartet = false;
    emit beendet(false);
}

QString empfangszeilePruefen(QStringView zeile, int dezimalen)
{
    const QString form = QStringLiteral("Zeile der Zeitmessanlage hat nicht die erwartete Form");
    // With one decimal, the time fills positions 7 to 16, the blank is at 17, "S" at 18, seven
    // digits at 19 to 25 and "L" at 26. The line is 34 or 35 characters long, e.g. "000012
    // 12:34:56,7 S0001234L0000005".
    const qsizetype zeitEnde = 7 + 9 + dezimalen; // index after the time
    const qsizetype lPos = zeitEnde + 9; // " S" + seven digits
    // The outside program's lines are cut to 34 characters and keep five of the source's seven.
    const qsizetype minLaenge = dezimalen == 1 ? lPos + 8 : 34;
    if (zeile.size() < minLaenge || zeile.size() > lPos + 9)
        return QStringLiteral("Zeile der Zeitmessanlage hat die falsche Länge (%1 Zeichen)").arg(zeile.size());
    for (qsizetype i = 0; i < 6; ++i) {
        if (!zeile[i].isDigit())
            return form;
    }
    if (zeile[6] != u' ' || zeile[zeitEnde] != u' ' || zeile[zeitEnde + 1] != u'S' || zeile[lPos] != u'L')
        return form;
    if (!DeviceClock::uhrtextLesen(zeile.mid(7, zeitEnde - 7), dezimalen))
        return QStringLiteral("Zeile der Zeitmessanlage enthält keine gültige Uhrzeit");
    for (qsizetype i = zeitEnde + 2; i < lPos; ++i) {
        if (!zeile[i].isDigit())
            return form;
    }
    for (qsizetype i = lPos + 1; i < zeile.size(); ++i) {
        if (zeile[i].unicode() < 0x20)
            return form;
    }
    // In the longest allowed form, the last character must be "E" or "M".
    if (zeile.size() == lPos + 9 && zeile.back() != u'E' && zeile.back() != u'M')
        return form;
    return {};
}

} // namespace velocan
