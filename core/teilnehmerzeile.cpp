/*
 * Converts between a participant line and a Teilnehmerzeile by field position. kFields maps each
 * position to its member, so parse and toLine share one field order, and changing that order
 * changes the file format.
 */
#include "core/teilnehmerzeile.h"

#include "core/event_lines.h"

#include <array>

namespace velocan {

namespace {

    using Field = QString Teilnehmerzeile::*;

    // Field order of the line.
    constexpr std::array<Field, Teilnehmerzeile::kFieldCount> kFields = {
        &Teilnehmerzeile::Startnummer,
        &Teilnehmerzeile::Vorname,
        &Teilnehmerzeile::Name,
        &Teilnehmerzeile::Verein,
        &Teilnehmerzeile::Geburtsjahr,
        &Teilnehmerzeile::Wettbewerb,
        &Teilnehmerzeile::Altersklasse,
        &Teilnehmerzeile::Leistung,
        &Teilnehmerzeile::Sonderwertungen,
        &Teilnehmerzeile::Urkunde,
        &Teilnehmerzeile::Urkundenzaehler,
        &Teilnehmerzeile::Startgeld,
        &Teilnehmerzeile::LKZ,
        &Teilnehmerzeile::Bundesland,
        &Teilnehmerzeile::PLZ,
        &Teilnehmerzeile::Ort,
        &Teilnehmerzeile::Strasse,
        &Teilnehmerzeile::Handynummer,
        &Teilnehmerzeile::Startpassinhaber,
        &Teilnehmerzeile::Teilnehmerstatus,
    };

    // Copies `value` into `out` without ';', CR or LF, e.g. "A;B" becomes "AB".
    void appendClean(QString& out, const QString& value)
    {
        for (const QChar c : value) {
            if (c != u';' && c != u'\r' && c != u'\n')
                out.append(c);
        }
    }

} // namespace

Teilnehmerzeile Teilnehmerzeile::parse(const QString& line)
{
    Teilnehmerzeile z;
    // A line that lost its final ';' still has its last field.
    const QStringList fields = eventlines::fields(line);
    // Copies only as many fields as both the line and kFields have; the remaining members keep
    // their defaults.
    for (std::size_t f = 0; f < kFields.size() && static_cast<qsizetype>(f) < fields.size(); ++f)
        z.*kFields[f] = fields.at(static_cast<qsizetype>(f));
    return z;
}

QString Teilnehmerzeile::toLine() const
{
    // An upper bound: one character per ';' plus each value's length before separators and line
    // breaks are dropped from it.
    qsizetype total = kFieldCount;
    for (const Field f : kFields)
        total += (this->*f).size();
    QString out;
    out.reserve(total);
    for (const Field f : kFields) {
        appendClean(out, this->*f);
        // Every field, empty ones too, gets its ';', so the line always holds exactly kFieldCount
        // separators.
        out.append(u';');
    }
    return out;
}

} // namespace velocan
