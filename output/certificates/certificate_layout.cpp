/*
 * Reads and writes certificate layout files as fixed 456-byte records, checks each record's
 * lengths and numbers, and answers page questions from the first record. The `layouts::element`
 * table maps every field to a byte offset; `layoutcodec::decode` and `encode` both run through it,
 * and `encode` starts from the raw bytes kept by `decode`, so bytes outside the fields survive a
 * round trip. `LayoutLaden` joins decoding with the length and range checks into one German
 * message. The picture, style, colour and size helpers are used again while printing.
 */
#include "output/certificates/certificate_layout.h"

#include "core/binary_record.h"
#include "core/file_writer.h"
#include "core/program_folder.h"
#include "core/record_layout.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

namespace velocan::certificates {

namespace {

    namespace layouts {
        using namespace recordlayout;
        using E = Layoutelement;

        // clang-format off
        constexpr auto element = layout<E, E::RecordSize>(
            shortString("Bezeichnung",  0, E::BezeichnungCapacity, &E::Bezeichnung),
            shortString("Inhalt",      21, E::InhaltCapacity, &E::Inhalt),
            byte       ("MitEinheit", 276, &E::MitEinheit),
            byte       ("Zentriert",  277, &E::Zentriert),
            int32      ("Y",          280, &E::Y),
            int32      ("X",          284, &E::X),
            shortString("Schriftart", 288, E::SchriftartCapacity, &E::Schriftart),
            int32      ("Groesse",    340, &E::Groesse),
            shortString("Farbe",      344, E::FarbeCapacity, &E::Farbe),
            shortString("Stil",       395, E::StilCapacity, &E::Stil),
            int32      ("Rechts",     448, &E::Rechts),
            int32      ("Oben",       452, &E::Oben));
        // clang-format on
        static_assert(element.fieldsFit(), "a Layoutelement field lies outside the record");
        // Each short string takes a length byte at its offset plus its capacity, so Bezeichnung
        // covers 0–20 and Inhalt starts at 21. Bytes 278–279, 339 and 341–343 belong to no field
        // and are carried only in `roh`.
        static_assert(element.fieldsDisjoint(), "two Layoutelement fields overlap");
    } // namespace layouts

    // Only an exact match marks the format record.
    const QString kFormat = QStringLiteral("@Format@");
    // Image records are recognised by this prefix of the label.
    const QString kBild = QStringLiteral("[Bild");

    // Page width in millimetres when the first record is not a format record.
    constexpr int kStandardBreite = 210;
    constexpr int kMaxPunkt = 1000;
    // Positions must lie within ±10000 mm; this bound keeps the sums in `mittellinie` far from
    // overflow.
    constexpr qint32 kMaxMm = 10000;

    // What is wrong with the numbers of a record, for the message after loading.
    QStringList zahlenPruefen(const Layoutelement& e)
    {
        QStringList fehler;
        // Image and format records are checked only for their four coordinates. "Position" is
        // reported once, however many of them are out of range, and their font and colour fields
        // are never checked.
        if (e.istBild() || e.istFormat()) {
            for (qint32 wert : { e.X, e.Y, e.Rechts, e.Oben })
                if (!PositionPruefen(wert)) {
                    fehler.append(QStringLiteral("Position"));
                    break;
                }
            return fehler;
        }
        // A record with an empty label is neither image, format nor text, so it gets no number
        // check.
        if (!e.istText())
            return fehler;
        if (!PositionPruefen(e.X) || !PositionPruefen(e.Y))
            fehler.append(QStringLiteral("Position"));
        if (!SchriftgroessePruefen(e.Groesse))
            fehler.append(QStringLiteral("Schriftgröße"));
        // A colour that `FarbeLesen` rejects is printed in black.
        if (!FarbeLesen(e.Farbe))
            fehler.append(QStringLiteral("Farbe"));
        return fehler;
    }

} // namespace

bool Layoutelement::istFormat() const { return Bezeichnung == kFormat; }

bool Layoutelement::istBild() const { return Bezeichnung.startsWith(kBild); }

// A format record is never text: only the first one sets the page, one further down is ignored.
bool Layoutelement::istText() const { return !Bezeichnung.isEmpty() && !Bezeichnung.contains(kBild) && !istFormat(); }

namespace layoutcodec {

    Layoutelement decode(QByteArrayView bytes)
    {
        Layoutelement e = recordlayout::decode(layouts::element, bytes);
        // `first` needs at least one whole record in `bytes`, and `LayoutLaden` passes exactly
        // one. The copy is what `encode` later writes back around the fields.
        e.roh = bytes.first(Layoutelement::RecordSize).toByteArray();
        return e;
    }

    QByteArray encode(const Layoutelement& element)
    {
        // A record built in memory has no raw bytes, so it starts from zeros. Either way, every
        // field is then written over its own span.
        QByteArray bytes = element.roh.size() == Layoutelement::RecordSize
            ? element.roh
            : QByteArray(Layoutelement::RecordSize, '\0');
        recordlayout::detail::encodeAt(layouts::element, element, bytes, 0);
        return bytes;
    }

    QStringList ueberlangeFelder(QByteArrayView bytes)
    {
        QStringList namen;
        // The fold runs once per field of the table at compile time, and only short-string fields
        // are tested. A length byte above the capacity names that field; for example, 25 at offset
        // 0 is more than the 20 characters of Bezeichnung.
        std::apply(
            [&](const auto&... field) {
                (
                    [&] {
                        if constexpr (std::decay_t<decltype(field)>::type == recordlayout::FieldType::ShortString) {
                            if (static_cast<uchar>(bytes[field.offset]) > field.capacity)
                                namen.append(QString::fromLatin1(field.name.data(), qsizetype(field.name.size())));
                        }
                    }(),
                    ...);
            },
            layouts::element.fields);
        return namen;
    }

} // namespace layoutcodec

int Urkundenlayout::seitenbreite() const
{
    // In a format record, Rechts holds the page width. Without a format record, or with it further
    // down, the page is 210 mm wide.
    return !elemente.isEmpty() && elemente.first().istFormat() ? elemente.first().Rechts : kStandardBreite;
}

int Urkundenlayout::linkerRand() const
{
    // In a format record, X holds the left margin.
    return !elemente.isEmpty() && elemente.first().istFormat() ? elemente.first().X : 0;
}

int Urkundenlayout::rechterRand() const
{
    // In a format record, Oben holds the right margin.
    return !elemente.isEmpty() && elemente.first().istFormat() ? elemente.first().Oben : 0;
}

int Urkundenlayout::mittellinie() const
{
    // Checked numbers keep the sum far from overflow; a damaged format record falls back to the
    // default page.
    qint64 w = seitenbreite(), l = linkerRand(), r = rechterRand();
    // One value out of range resets all three to the plain 210 mm page.
    if (!PositionPruefen(qint32(w)) || !PositionPruefen(qint32(l)) || !PositionPruefen(qint32(r)))
        w = kStandardBreite, l = 0, r = 0;
    // For example, a width of 210, a left margin of 20 and a right margin of 10 give (2100 + 200 −
    // 100) / 2 = 1100 tenths. With no margins the result is 1050.
    return static_cast<int>((10 * w + 10 * l - 10 * r) / 2);
}

QPageLayout::Orientation Urkundenlayout::ausrichtung() const
{
    // For a format record this compares page height with page width: Y 210 and Rechts 297 give
    // landscape. An empty layout is portrait.
    if (!elemente.isEmpty() && elemente.first().Y < elemente.first().Rechts)
        return QPageLayout::Landscape;
    return QPageLayout::Portrait;
}

LayoutLesen LayoutLaden(const QString& pfad)
{
    LayoutLesen ergebnis;
    QFile datei(pfad);
    if (!datei.open(QIODevice::ReadOnly)) {
        ergebnis.meldung = QStringLiteral("Die Urkundenlayout-Datei \"%1\" konnte nicht gelesen werden.\n%2")
                               .arg(QDir::toNativeSeparators(pfad), datei.errorString());
        return ergebnis;
    }
    // At most 52 records' worth of bytes is read, and anything beyond that is never looked at.
    const QByteArray bytes = datei.read(qint64(Layoutelement::RecordSize) * (Urkundenlayout::MaxElemente + 1));
    // The error is checked after reading because `read` can return fewer bytes when it fails part
    // way.
    if (datei.error() != QFileDevice::NoError) {
        ergebnis.meldung = QStringLiteral("Die Urkundenlayout-Datei \"%1\" konnte nicht gelesen werden.\n%2")
                               .arg(QDir::toNativeSeparators(pfad), datei.errorString());
        return ergebnis;
    }
    // Once the bytes are in, the file counts as read even when `meldung` later lists damaged
    // records.
    ergebnis.gelesen = true;
    // For example, a 1000-byte file gives 2 records (912 bytes), and the last 88 bytes are not
    // decoded. A longer file is capped at 51 records.
    const qsizetype anzahl = std::min<qsizetype>(bytes.size() / Layoutelement::RecordSize, Urkundenlayout::MaxElemente);
    QStringList hinweise;
    for (qsizetype i = 0; i < anzahl; ++i) {
        const QByteArrayView satz
            = QByteArrayView(bytes).sliced(i * Layoutelement::RecordSize, Layoutelement::RecordSize);
        Layoutelement e = layoutcodec::decode(satz);
        QStringList fehler = layoutcodec::ueberlangeFelder(satz);
        fehler.append(zahlenPruefen(e));
        if (!fehler.isEmpty())
            hinweise.append(QStringLiteral("Element %1 (%2): %3").arg(i + 1).arg(e.Bezeichnung, fehler.join(", ")));
        ergebnis.layout.elemente.append(std::move(e));
    }
    // For example, a file of 1000 bytes is both shorter than 51 records and not a multiple of 456,
    // so the torn-record note is added.
    if (datei.size() < qint64(Layoutelement::RecordSize) * (Urkundenlayout::MaxElemente)
        && datei.size() % Layoutelement::RecordSize != 0)
        hinweise.append(QStringLiteral("Das letzte Element ist unvollständig und wurde nicht gelesen."));
    if (!hinweise.isEmpty())
        ergebnis.meldung = QStringLiteral("Die Urkundenlayout-Datei \"%1\" enthält ungültige Angaben; sie werden beim "
                                          "Druck durch Standardwerte ersetzt:\n%2")
                               .arg(QDir::toNativeSeparators(pfad), hinweise.join('\n'));
    return ergebnis;
}

Status LayoutSpeichern(const QString& pfad, const Urkundenlayout& layout)
{
    QByteArray bytes;
    for (const Layoutelement& e : layout.elemente)
        bytes += layoutcodec::encode(e);
    return writeWholeFile(pfad, bytes);
}

QString Grafikordner(const QString& programmPfad)
{
    QString ordner = programmPfad;
    // The slash is added only when missing, so "prog" and "prog/" give the same folder. An empty
    // program path gives the relative "Urkunden/Grafiken/".
    if (!ordner.isEmpty() && !ordner.endsWith('/'))
        ordner += '/';
    return ordner + QStringLiteral("Urkunden/Grafiken/");
}

QString Bilddatei(const Layoutelement& element, const QString& grafikordner)
{
    // A layout written on Windows may name its pictures with backslashes.
    const QString name = QString(element.Inhalt).replace('\\', '/');
    if (name.isEmpty())
        return {};
    // The name is first tried as given: absolute, or relative to the working directory.
    if (QFileInfo(name).isFile())
        return name;
    // An absolute name that is not an existing file is not looked for in the graphics folder.
    if (QFileInfo(name).isAbsolute())
        return {};
    // Only a relative name is looked up in the graphics folder, and the match found must still be
    // a file.
    const QString imOrdner = findFileIgnoringCase(grafikordner, name);
    return QFileInfo(imOrdner).isFile() ? imOrdner : QString();
}

std::optional<int> FehlendesBild(const Urkundenlayout& layout, const QString& grafikordner)
{
    // The index counts every record, the format record included.
    for (int i = 0; i < layout.elemente.size(); ++i) {
        const Layoutelement& e = layout.elemente.at(i);
        if (e.istBild() && Bilddatei(e, grafikordner).isEmpty())
            return i;
    }
    return std::nullopt;
}

std::optional<Schriftstil> StilLesen(const QString& stil)
{
    static const QHash<QString, Schriftstil> tabelle = {
        { QStringLiteral("[]"), { false, false, false } },
        { QStringLiteral("[fsbold]"), { true, false, false } },
        { QStringLiteral("[fsitalic]"), { false, true, false } },
        { QStringLiteral("[fsunderline]"), { false, false, true } },
        { QStringLiteral("[fsbold,fsunderline]"), { true, false, true } },
        { QStringLiteral("[fsbold,fsitalic]"), { true, true, false } },
        { QStringLiteral("[fsitalic,fsunderline]"), { false, true, true } },
        { QStringLiteral("[fsbold,fsitalic,fsunderline]"), { true, true, true } },
    };
    // Only the case is ignored, so the order of the flags matters. For example,
    // "[fsItalic,fsBold]" and a text with spaces are not in the table and give no value.
    const auto it = tabelle.constFind(stil.toLower());
    if (it == tabelle.cend())
        return std::nullopt;
    return *it;
}

std::optional<QColor> FarbeLesen(const QString& farbe)
{
    // The layout editor's colour identifiers, as 0xRRGGBB.
    static const QHash<QString, quint32> namen = {
        { QStringLiteral("clblack"), 0x000000 },
        { QStringLiteral("clmaroon"), 0x800000 },
        { QStringLiteral("clgreen"), 0x008000 },
        { QStringLiteral("clolive"), 0x808000 },
        { QStringLiteral("clnavy"), 0x000080 },
        { QStringLiteral("clpurple"), 0x800080 },
        { QStringLiteral("clteal"), 0x008080 },
        { QStringLiteral("clgray"), 0x808080 },
        { QStringLiteral("clgrey"), 0x808080 },
        { QStringLiteral("clsilver"), 0xC0C0C0 },
        { QStringLiteral("clred"), 0xFF0000 },
        { QStringLiteral("cllime"), 0x00FF00 },
        { QStringLiteral("clyellow"), 0xFFFF00 },
        { QStringLiteral("clblue"), 0x0000FF },
        { QStringLiteral("clfuchsia"), 0xFF00FF },
        { QStringLiteral("claqua"), 0x00FFFF },
        { QStringLiteral("clwhite"), 0xFFFFFF },
        { QStringLiteral("clltgray"), 0xC0C0C0 },
        { QStringLiteral("cldkgray"), 0x808080 },
        { QStringLiteral("clmoneygreen"), 0xC0DCC0 },
        { QStringLiteral("clskyblue"), 0xA6CAF0 },
        { QStringLiteral("clcream"), 0xFFFBF0 },
        { QStringLiteral("clmedgray"), 0xA4A0A0 },
        { QStringLiteral("clwindowtext"), 0x000000 },
    };
    // Surrounding blanks and letter case are ignored for identifiers and numbers alike.
    const QString text = farbe.trimmed();
    if (const auto it = namen.constFind(text.toLower()); it != namen.cend())
        return QColor::fromRgb(*it);
    bool ok = false;
    qint64 wert = 0;
    // "$" and "0x" introduce hexadecimal digits; anything else must be a decimal number.
    if (text.startsWith('$'))
        wert = text.mid(1).toLongLong(&ok, 16);
    else if (text.startsWith(QStringLiteral("0x"), Qt::CaseInsensitive))
        wert = text.mid(2).toLongLong(&ok, 16);
    else
        wert = text.toLongLong(&ok, 10);
    // The top byte selects system colours and palettes; plain colours have it 0.
    if (!ok || wert < 0 || wert > 0xFFFFFF)
        return std::nullopt;
    // The lowest byte is red: "$0000FF" and decimal 255 give pure red, while "$FF0000" gives pure
    // blue.
    const auto bgr = static_cast<quint32>(wert);
    return QColor::fromRgb(
        static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF), static_cast<int>((bgr >> 16) & 0xFF));
}

std::optional<int> SchriftgroessePruefen(qint32 groesse)
{
    // Valid sizes are 1 to 1000 points, both ends included.
    if (groesse < 1 || groesse > kMaxPunkt)
        return std::nullopt;
    return groesse;
}

// Both bounds are included.
bool PositionPruefen(qint32 mm) { return mm >= -kMaxMm && mm <= kMaxMm; }

} // namespace velocan::certificates
