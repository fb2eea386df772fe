#include "core/teilnehmerzeile.h"

#include <array>

namespace velocan {

namespace {

    using Feld = QString Teilnehmerzeile::*;

    // Field order of the line.
    constexpr std::array<Feld, Teilnehmerzeile::kFeldanzahl> kFelder = {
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
    const QStringView view(line);
    qsizetype start = 0;
    for (std::size_t f = 0; f < kFelder.size() && start < view.size(); ++f) {
        qsizetype end = view.indexOf(u';', start);
        if (end < 0)
            end = view.size(); // last field of a line that lost its final ';'
        z.*kFelder[f] = view.sliced(start, end - start).toString();
        start = end + 1;
    }
    return z;
}

QString Teilnehmerzeile::toLine() const
{
    qsizetype total = kFeldanzahl;
    for (const Feld f : kFelder)
        total += (this->*f).size();
    QString out;
    out.reserve(total);
    for (const Feld f : kFelder) {
        appendClean(out, this->*f);
        out.append(u';');
    }
    return out;
}

int startnummerVon(const QString& line, bool* ok)
{
    const qsizetype semi = line.indexOf(u';');
    const QStringView text = semi < 0 ? QStringView(line) : QStringView(line).first(semi);
    bool valid = false;
    const int n = text.toInt(&valid);
    if (ok)
        *ok = valid;
    return valid ? n : 0;
}

} // namespace velocan
