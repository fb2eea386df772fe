/*
 * Helpers shared by the correction windows: reading a registered participant's fields from the
 * event document, building a result request, writing and reading numbers in German form whatever
 * the machine's locale, and turning a stored slot time into milliseconds.
 */
#include "capture/corrections/corrections_common.h"

#include "core/event_document.h"
#include "core/teilnehmerzeile.h"
#include "core/timing_records.h"

#include <QLocale>

#include <cmath>

namespace velocan {

std::optional<TeilnehmerDaten> teilnehmerLesen(const EventDocument& document, qint32 startnr)
{
    const int index = document.participantIndex(startnr);
    if (index < 0)
        return std::nullopt;
    const Teilnehmerzeile z = Teilnehmerzeile::parse(document.Wettkampfdatei().at(index));
    TeilnehmerDaten d;
    d.startnr = startnr;
    d.name = z.Name;
    d.vorname = z.Vorname;
    d.verein = z.Verein;
    d.wettbewerb = z.Wettbewerb;
    d.altersklasse = z.Altersklasse;
    return d;
}

NetzAnfrage ergebnisAnfrage(qint32 clientId, QStringView befehl, qint32 startnr, const QString& ergebnis)
{
    NetzAnfrage a;
    a.ClientID = clientId;
    a.Befehl = befehl.toString();
    a.Startnummer = startnr;
    a.Zusatznummer = 0;
    // The result text always ends with ';', so an empty result is sent as ";".
    a.Name = ergebnis + u';';
    return a;
}

QString deutscheZahl(double wert, int dezimalen)
{
    return QLocale(QLocale::German, QLocale::Germany).toString(wert, 'f', dezimalen);
}

std::optional<double> deutscheZahlLesen(const QString& text)
{
    QString t = text.trimmed();
    // Empty input is read as the number 0, not as a failure.
    if (t.isEmpty())
        return 0.0;
    // The points must go before the comma is replaced: "1.234,5" becomes "1234,5" and then
    // "1234.5". The other order would delete the new decimal point too.
    t.remove(u'.');
    t.replace(u',', u'.');
    bool ok = false;
    const double wert = t.toDouble(&ok);
    if (!ok || !std::isfinite(wert))
        return std::nullopt;
    return wert;
}

Laufzeit slotMillisekunden(double tage)
{
    // A zero slot and a slot whose days cannot be converted both give 0, so callers treat either
    // as empty.
    if (tage == 0.0)
        return 0;
    return timingrecords::daysToMilliseconds(tage).value_or(0);
}

} // namespace velocan
