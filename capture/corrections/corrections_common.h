#pragma once

#include "core/network/protocol_records.h"
#include "core/time_text.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QtGlobal>

#include <optional>

namespace velocan {

class EventDocument;
class Session;

// What the correction windows show of a participant line.
struct TeilnehmerDaten {
    qint32 startnr = 0;
    QString name;
    QString vorname;
    QString verein;
    QString wettbewerb;
    QString altersklasse;
    // "Name, Vorname".
    QString anzeigeName() const { return name + QStringLiteral(", ") + vorname; }
};

// The participant line of `startnr`; none when the number is not registered.
std::optional<TeilnehmerDaten> teilnehmerLesen(const EventDocument& document, qint32 startnr);

// A result request of the capture windows ("chipErgebnis", "LoeschErgebnis", "Restmeter",
// "Ergebnisliste"): the sender's number, the start number, the old number 0 and the result text
// with its closing ';' in `Name`; every other field empty.
NetzAnfrage ergebnisAnfrage(qint32 clientId, QStringView befehl, qint32 startnr, const QString& ergebnis);

// A number in the program's German form: "." between thousands, "," before `dezimalen` decimals
// ("1.234", "1.234,567"), whatever the machine's locale.
QString deutscheZahl(double wert, int dezimalen);
// A German number text read back: the thousands points removed, the comma as decimal mark; empty
// reads as 0. None when it is no number.
std::optional<double> deutscheZahlLesen(const QString& text);

// The results file's time of a slot as whole milliseconds (0 for an empty or damaged slot).
Laufzeit slotMillisekunden(double tage);

} // namespace velocan
