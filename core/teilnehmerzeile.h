#pragma once

#include <QString>
#include <QStringView>

namespace velocan {

// "no result yet" in the Leistung field.
inline constexpr QStringView kNoResult = u"99:99:99,99";
// Family name of a relay team's participant line; the runners are in the relay file.
inline constexpr QStringView kRelayEntryName = u"@Staffelmeldung@";

// One participant line of the event file: 20 fields, each terminated by ";".
struct Teilnehmerzeile {
    QString Startnummer;
    QString Vorname;
    QString Name;
    QString Verein;
    QString Geburtsjahr;
    QString Wettbewerb;
    QString Altersklasse;
    QString Leistung = kNoResult.toString();
    QString Sonderwertungen;
    QString Urkunde = QStringLiteral("0");
    QString Urkundenzaehler = QStringLiteral("0");
    QString Startgeld;
    QString LKZ;
    QString Bundesland = QStringLiteral("-1");
    QString PLZ;
    QString Ort;
    QString Strasse;
    QString Handynummer;
    QString Startpassinhaber = QStringLiteral("0");
    QString Teilnehmerstatus = QStringLiteral("0");

    static constexpr int kFieldCount = 20;

    // Lines of older versions have fewer fields: the missing ones keep the defaults above.
    // Fields after the 20th are ignored.
    static Teilnehmerzeile parse(const QString& line);

    // Fields have no escaping, so ';', CR and LF are dropped from every value: one stray
    // separator would shift every later field of the line.
    QString toLine() const;

    bool operator==(const Teilnehmerzeile&) const = default;
};

} // namespace velocan
