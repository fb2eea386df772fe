/*
 * Lays out the byte positions of the 1440-byte request record and the 132-byte reply record, and
 * builds encode, decode and a damage check on those two tables through the recordlayout templates.
 * A field's offset or capacity is therefore changed in one place only, and compile-time checks
 * reject tables whose fields overlap or leave the record. The request's text helpers treat the
 * four 255-byte Listentext fields as one text that is split into lines or cut back into pieces.
 * The replies helpers recognise the ErrorCode words and give the German warning text for each.
 */
#include "core/network/protocol_records.h"

#include "core/record_layout.h"
#include "core/windows1252.h"

#include <QRegularExpression>

#include <tuple>

namespace velocan {

namespace {

    namespace layouts {
        using namespace recordlayout;
        using A = NetzAnfrage;
        using R = NetzAntwort;

        // clang-format off
        constexpr auto anfrage = layout<A, A::RecordSize>(
            int32      ("ClientID",            0, &A::ClientID),
            shortString("Befehl",              4,  15, &A::Befehl),
            int32      ("Startnummer",        20, &A::Startnummer),
            int32      ("Zusatznummer",       24, &A::Zusatznummer),
            shortString("Vorname",            28,  40, &A::Vorname),
            shortString("Name",               69,  40, &A::Name),
            shortString("Verein",            110,  40, &A::Verein),
            shortString("Geburtsjahr",       151,   4, &A::Geburtsjahr),
            shortString("Altersklasse",      156,  30, &A::Altersklasse),
            shortString("Wettbewerb",        187,  30, &A::Wettbewerb),
            byte       ("Urkunde",           218, &A::Urkunde),
            shortString("Startgeld",         219,  13, &A::Startgeld),
            shortString("Sonderwertungen",   233,  36, &A::Sonderwertungen),
            shortString("PLZ",               270,   5, &A::PLZ),
            shortString("Ort",               276,  40, &A::Ort),
            shortString("Strasse",           317,  40, &A::Strasse),
            int32      ("Bundesland",        360, &A::Bundesland),
            shortString("LKZ",               364,   3, &A::LKZ),
            shortString("Handynummer",       368,  40, &A::Handynummer),
            byte       ("Startpassinhaber",  409, &A::Startpassinhaber),
            int32      ("Teilnehmerstatus",  412, &A::Teilnehmerstatus),
            shortString("Listentext1",       416, 255, &A::Listentext1),
            shortString("Listentext2",       672, 255, &A::Listentext2),
            shortString("Listentext3",       928, 255, &A::Listentext3),
            shortString("Listentext4",      1184, 255, &A::Listentext4));

        // A short string's length byte sits at its offset and its characters follow, so Antwort
        // fills bytes 0 to 100 and Zusatztext starts at 101. In the request table, Vorname at 28
        // with capacity 40 ends at 68, and Name starts at 69.
        constexpr auto antwort = layout<R, R::RecordSize>(
            shortString("Antwort",      0, R::AntwortCapacity, &R::Antwort),
            shortString("Zusatztext", 101, R::ZusatztextCapacity, &R::Zusatztext),
            int32      ("ClientID",   116, &R::ClientID),
            int32      ("Startnummer",120, &R::Startnummer),
            int32      ("Nummer2",    124, &R::Nummer2),
            int32      ("Anzahl",     128, &R::Anzahl));
        // clang-format on

        static_assert(A::RecordSize == 1440 && R::RecordSize == 132);
        // These checks turn a wrong offset or capacity into a build error instead of records that
        // silently overwrite a neighbouring field.
        static_assert(anfrage.fieldsFit(), "a NetzAnfrage field lies outside the record");
        static_assert(anfrage.fieldsDisjoint(), "two NetzAnfrage fields overlap");
        static_assert(antwort.fieldsFit(), "a NetzAntwort field lies outside the record");
        static_assert(antwort.fieldsDisjoint(), "two NetzAntwort fields overlap");
    } // namespace layouts

    // The short-string fields of a layout whose length byte goes past their capacity.
    template <typename Layout> QStringList overlongFields(const Layout& layout, QByteArrayView bytes)
    {
        // Every short string's length byte is read at its offset, so a shorter view would be read
        // past its end; Q_ASSERT checks this in debug builds only.
        Q_ASSERT(bytes.size() >= Layout::size);
        QStringList names;
        // std::apply spreads the tuple of fields into a pack, and the fold expression visits them
        // in declaration order, which is why the names come back in layout order.
        std::apply(
            [&](const auto&... field) {
                const auto check = [&](const auto& f) {
                    using F = std::decay_t<decltype(f)>;
                    // Only short strings have a length byte at their offset; integer and byte
                    // fields are skipped at compile time.
                    if constexpr (F::type == recordlayout::FieldType::ShortString) {
                        // The cast to uchar keeps length bytes of 128 to 255 from turning
                        // negative. Example: a 41 at offset 28 exceeds Vorname's capacity of 40
                        // and adds "Vorname".
                        if (static_cast<uchar>(bytes[f.offset]) > f.capacity)
                            names.append(QString::fromLatin1(f.name.data(), static_cast<qsizetype>(f.name.size())));
                    }
                };
                (check(field), ...);
            },
            layout.fields);
        return names;
    }

} // namespace

// The pieces are joined without a separator because each is cut from an exact 255-byte slice, so a
// line may run across two pieces; splitting only after joining keeps such a line whole.
QString NetzAnfrage::listentext() const { return Listentext1 + Listentext2 + Listentext3 + Listentext4; }

QStringList NetzAnfrage::listentextLines() const
{
    // The regex is static so it is built once. CR LF is listed first so that it counts as one line
    // end; empty parts are dropped in any case.
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\r|\n"));
    return listentext().split(lineEnd, Qt::SkipEmptyParts);
}

void NetzAnfrage::setListentext(const QString& text)
{
    // Cut by the bytes the record holds, so that every piece fills its field exactly.
    const QByteArray bytes = windows1252::encode(text).left(ListentextTotal);
    // With a 300-byte text, piece 1 gets bytes 0 to 254, piece 2 the remaining 45, and pieces 3
    // and 4 become empty because mid starts past the end.
    QString* pieces[] = { &Listentext1, &Listentext2, &Listentext3, &Listentext4 };
    for (qsizetype i = 0; i < 4; ++i)
        *pieces[i] = windows1252::decode(bytes.mid(i * ListentextCapacity, ListentextCapacity));
}

void NetzAnfrage::setListentextLines(const QStringList& lines)
{
    QString text;
    // Every line, the last one included, gets CR LF. Lines come back unchanged from
    // listentextLines only if none is empty or holds a line break and the total, two bytes per
    // line included, stays within 1020 bytes.
    for (const QString& line : lines)
        text += line + QStringLiteral("\r\n");
    setListentext(text);
}

namespace replies {

    bool isRefusal(QStringView word)
    {
        // Only exact words match; a longer word that merely starts with "ErrorCode" is no refusal.
        return word == ErrorCode1 || word == ErrorCode2 || word == ErrorCode3 || word == ErrorCode4
            || word == ErrorCode5 || word == ErrorCode6 || word == ErrorCode7 || word == ErrorCode8
            || word == ErrorCode9;
    }

    QString refusalMessage(QStringView word)
    {
        if (word == ErrorCode1)
            return QStringLiteral(
                "Die ausgewählte Disziplin ist für diese Alterskasse nicht ausgeschrieben. Bitte korrigieren !");
        if (word == ErrorCode2)
            return QStringLiteral("Diese Startnummer wurde bereits vergeben !");
        if (word == ErrorCode3)
            return QStringLiteral("Der gewünschte Teilnehmer konnte nicht gefunden werden.");
        if (word == ErrorCode4)
            return QStringLiteral("Die Änderung konnte auf dem Server nicht gespeichert werden und wurde nicht "
                                  "übernommen. Bitte versuchen Sie es noch einmal.");
        if (word == ErrorCode5)
            return QStringLiteral("Die Anfrage konnte vom Server nicht ausgeführt werden, weil sie beschädigt ist "
                                  "oder nicht zur aktuellen Veranstaltung passt.");
        if (word == ErrorCode6)
            return QStringLiteral("Für die gewählte Laufstrecke ist kein Nummernkreis festgelegt. Bitte vergeben "
                                  "Sie die Startnummer von Hand.");
        if (word == ErrorCode7)
            return QStringLiteral(
                "Die Laufzeit konnte von der Zeitmessung des Servers nicht gespeichert werden und wurde "
                "nicht übernommen. Bitte prüfen Sie die Zeit und die Laufstrecke des Teilnehmers.");
        if (word == ErrorCode9)
            return QStringLiteral("Der Server ist noch nicht bereit: Er hat noch keine Veranstaltung geöffnet. Bitte "
                                  "versuchen Sie es in einem Moment noch einmal.");
        if (word == ErrorCode8)
            return QStringLiteral(
                "Die Nummernkreise für die automatische Startnummernvergabe sind in mindestens einer Disziplin "
                "ausgeschöpft. Die automatische Nummernvergabe wird deaktiviert. Der zuletzt eingegebene "
                "Teilnehmer ist noch nicht gespeichert!");
        // Any word that is no refusal, including an empty one, yields an empty text, which the
        // header promises to callers.
        return {};
    }

} // namespace replies

namespace protocolrecords {

    // Encoding and decoding share one table per record, so a record encoded here decodes back
    // field by field, up to the cut to capacity and the Windows-1252 encoding.
    QByteArray encode(const NetzAnfrage& record) { return recordlayout::encode(layouts::anfrage, record); }
    QByteArray encode(const NetzAntwort& record) { return recordlayout::encode(layouts::antwort, record); }
    NetzAnfrage decodeAnfrage(QByteArrayView bytes) { return recordlayout::decode(layouts::anfrage, bytes); }
    NetzAntwort decodeAntwort(QByteArrayView bytes) { return recordlayout::decode(layouts::antwort, bytes); }

    // Callers can run these checks on the raw bytes before decoding, because decoding clamps an
    // overlong length byte and hides the damage.
    QStringList overlongFieldsAnfrage(QByteArrayView bytes) { return overlongFields(layouts::anfrage, bytes); }
    QStringList overlongFieldsAntwort(QByteArrayView bytes) { return overlongFields(layouts::antwort, bytes); }

} // namespace protocolrecords
} // namespace velocan
