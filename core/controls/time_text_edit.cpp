/*
 * Keeps a run-time or distance field to its mask and checks what it holds. setTimeMask turns the
 * program's mask into a Qt input mask and stores the plain pattern, which the layout, the checks
 * and the key handling all read. setTimeText and showTime lay a given time out into that pattern.
 * errorOf and validate check a text against a mask, and the field's own error and validatedText
 * apply them to placesText. Refused keys are tracked apart from the text, in m_refusedPlaces and
 * m_overflow; m_inKey tells the textChanged handler whether a change came from a key, which keeps
 * the refusals, or from a given text, which drops them.
 */
#include "core/controls/time_text_edit.h"

#include "core/controls/blind_entry.h"
#include "core/time_text.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QScopedValueRollback>
#include <QTimer>

#include <algorithm>

namespace velocan {

namespace {

    // The blank character handed to Qt by qtMaskOf; placesText turns it back into a space.
    constexpr QChar kBlank = u'_';

    // Texts from logic without a field may write an unfilled place either way, so both count as
    // blank.
    bool isBlankChar(QChar c) { return c == u' ' || c == kBlank; }

    // Characters that are commands in a Qt input mask and must be escaped as literals.
    bool isQtMaskCommand(QChar c) { return QStringView(u"AaNnXx90DdHhBb#><!\\[]{}").contains(c); }

    // The program's mask ("0" required, "9" optional digit) in Qt's notation, which has them the
    // other way round.
    QString qtMaskOf(const QString& pattern)
    {
        // Example: the pattern "0:00:00,0" gives "9:99:99,9;_", since ':' and ',' are no Qt
        // commands.
        QString qt;
        for (const QChar c : pattern) {
            if (c == u'0')
                qt += u'9';
            else if (c == u'9')
                qt += u'0';
            else {
                if (isQtMaskCommand(c))
                    qt += u'\\';
                qt += c;
            }
        }
        // The ";_" tail makes '_' the blank character Qt shows in unfilled places.
        return qt + u';' + kBlank;
    }

    bool isPlace(QChar patternChar) { return patternChar == u'0' || patternChar == u'9'; }

    struct TensPositions {
        qsizetype minutes = -1;
        qsizetype seconds = -1;
    };

    // Where the tens of minutes and seconds stand in a time pattern ("00:00,0" has no hours).
    TensPositions tensPositionsOf(const QString& pattern)
    {
        // Both positions stay -1 without a colon, so tooBigTens never fires for a distance
        // pattern.
        TensPositions z;
        const qsizetype firstColon = pattern.indexOf(u':');
        if (firstColon < 0)
            return z;
        // Example: "0:00:00,0" has colons at 1 and 4, giving minutes 2 and seconds 5; "00:00,0"
        // has one colon at 2, giving minutes 0 and seconds 3.
        const qsizetype secondColon = pattern.indexOf(u':', firstColon + 1);
        if (secondColon < 0) {
            z.minutes = 0;
            z.seconds = firstColon + 1;
        } else {
            z.minutes = firstColon + 1;
            z.seconds = secondColon + 1;
        }
        return z;
    }

    bool tooBigTens(const QString& text, qsizetype pos)
    {
        // A position outside the text, or a blank there, is never a tens error; only a digit 6 to
        // 9 is.
        if (pos < 0 || pos >= text.size())
            return false;
        const QChar c = text.at(pos);
        return c.isDigit() && c >= u'6';
    }

    // `text` right-aligned into `places` digits, or nothing when it does not fit.
    std::optional<QString> fitRight(const QString& digits, qsizetype places)
    {
        // Leading zeros are dropped only as far as needed to fit: "0042" into 2 gives "42", "5"
        // gives "05", "123" gives nothing, and an empty text gives all zeros.
        QString d = digits;
        while (d.size() > places && d.startsWith(u'0'))
            d.remove(0, 1);
        if (d.size() > places)
            return std::nullopt;
        return d.rightJustified(places, u'0');
    }

} // namespace

QString TimeTextEdit::errorTitle() { return QStringLiteral("Fehler bei Laufzeiteingabe"); }

QString TimeTextEdit::errorText(Error error)
{
    switch (error) {
    case Error::NoError:
        return {};
    case Error::MinutesTens:
        return QStringLiteral("Sie haben im Minutenbereich eine ung\u00FCltige Laufzeit eingegeben.");
    case Error::SecondsTens:
        return QStringLiteral("Sie haben im Sekundenbereich eine ung\u00FCltige Laufzeit eingegeben.");
    case Error::RefusedKey:
        return QStringLiteral("Die Laufzeit enth\u00E4lt eine abgelehnte Taste (rot markiert) und wurde nicht "
                              "\u00FCbernommen. Bitte geben Sie sie neu ein.");
    // Both fall through to the general message below.
    case Error::Incomplete:
    case Error::Unreadable:
        break;
    }
    return QStringLiteral("Sie haben eine ung\u00FCltige Laufzeit eingegeben. Bitte korrigieren Sie Ihre Zezavev.");
}

TimeTextEdit::TimeTextEdit(QWidget* parent)
    : QLineEdit(parent)
{
    // A text given to the field (a time shown, the field emptied) holds no refused key.
    connect(this, &QLineEdit::textChanged, this, [this] {
        // Edits made by keyPressEvent also raise textChanged; m_inKey keeps their refusals.
        if (!m_inKey)
            resetRefusals();
    });
}

TimeTextEdit::TimeTextEdit(const QString& objectName, QWidget* parent)
    : TimeTextEdit(parent)
{
    setObjectName(objectName);
}

QString TimeTextEdit::maskPattern(const QString& mask)
{
    // The "!" prefix and everything from the first ';' are dropped, so only the places and
    // literals remain.
    QString pattern = mask;
    if (pattern.startsWith(u'!'))
        pattern.remove(0, 1);
    const qsizetype semikolon = pattern.indexOf(u';');
    if (semikolon >= 0)
        pattern.truncate(semikolon);
    return pattern;
}

QString TimeTextEdit::standardMask(int hourDigits, int fractionDigits)
{
    // Example: standardMask(2, 2) gives "!00:00:00,00;1;_".
    QString mask = hourDigits >= 2 ? QStringLiteral("!00:00:00") : QStringLiteral("!9:00:00");
    if (fractionDigits > 0)
        mask += u',' + QString(fractionDigits, u'0');
    return mask + QStringLiteral(";1;_");
}

bool TimeTextEdit::isTimeMask() const { return m_pattern.contains(u':'); }

void TimeTextEdit::setTimeMask(const QString& mask)
{
    // Read under the old mask, because validatedText checks against m_mask and m_pattern.
    const std::optional<QString> bisher = validatedText();
    m_mask = mask;
    m_pattern = maskPattern(mask);
    // An empty pattern removes the input mask, and the field takes free text.
    setInputMask(m_pattern.isEmpty() ? QString() : qtMaskOf(m_pattern));
    // Refused places are positions in the old layout and mean nothing in the new one.
    resetRefusals();
    if (bisher)
        setTimeText(*bisher);
    else
        clear();
}

void TimeTextEdit::setTimeText(const QString& text)
{
    if (m_pattern.isEmpty()) {
        setText(text);
        return;
    }
    const QString eingabe = text.trimmed();
    if (eingabe.isEmpty()) {
        clear();
        return;
    }

    const qsizetype komma = m_pattern.indexOf(u',');
    // Example: in "0:00:00,0" the comma stands at 7 of 9 characters, so there is one fraction
    // place.
    const qsizetype nachkomma = komma >= 0 ? m_pattern.size() - komma - 1 : 0;
    QString ergebnis;

    if (isTimeMask()) {
        const std::optional<Laufzeit> zeit = StrToLaufzeit(eingabe);
        if (!zeit) {
            clear();
            return;
        }
        const Laufzeit ms = *zeit;
        const qsizetype ersterDoppelpunkt = m_pattern.indexOf(u':');
        const bool mitStunden = m_pattern.indexOf(u':', ersterDoppelpunkt + 1) >= 0;
        // The time is read as milliseconds. Example: 12:34,5 is 754500, giving 34 seconds and 12
        // minutes in all; with hours that becomes "0" (fitted into one place) plus ":12", then
        // ":34" and ",5".
        const qint64 sekunden = ms / 1000 % 60;
        const qint64 minutenGesamt = ms / 60000;
        std::optional<QString> vorne;
        if (mitStunden) {
            // More hour digits than places before the first colon leave nothing, and the field is
            // cleared.
            vorne = fitRight(QString::number(minutenGesamt / 60), ersterDoppelpunkt);
            if (vorne)
                *vorne += u':' + QString::number(minutenGesamt % 60).rightJustified(2, u'0');
        } else {
            // Without hours all minutes go before the colon: 75 minutes show as "75:00", which
            // errorOf then reports as MinutesTens.
            vorne = fitRight(QString::number(minutenGesamt), ersterDoppelpunkt);
        }
        if (!vorne) {
            clear();
            return;
        }
        ergebnis = *vorne + u':' + QString::number(sekunden).rightJustified(2, u'0');
        if (komma >= 0) {
            // The fraction is cut, not rounded: a field in whole seconds shows 12:34 for 12:34,9.
            const QString bruch = QString::number(ms % 1000).rightJustified(3, u'0');
            // The three millisecond digits are cut to the fraction places and padded with zeros
            // when the pattern has more than three.
            ergebnis += u',' + bruch.left(nachkomma).leftJustified(nachkomma, u'0');
        }
    } else {
        // A distance: the whole part right-aligned, the decimals left-aligned.
        const QChar trenner = komma >= 0 ? u',' : u'.';
        const qsizetype trennerStelle = m_pattern.indexOf(trenner);
        // Example: "12,5" splits into "12" and "5"; ".5" gives an empty whole part, which counts
        // as readable and fits as zeros.
        const QString ganz = eingabe.section(QRegularExpression(QStringLiteral("[.,]")), 0, 0);
        const QString dezimal = eingabe.section(QRegularExpression(QStringLiteral("[.,]")), 1);
        bool okGanz = ganz.isEmpty();
        if (!okGanz)
            ganz.toLongLong(&okGanz);
        if (!okGanz || (!dezimal.isEmpty() && !dezimal.front().isDigit())) {
            clear();
            return;
        }
        if (trennerStelle < 0) {
            const std::optional<QString> alles = fitRight(ganz, m_pattern.size());
            if (!alles) {
                clear();
                return;
            }
            ergebnis = *alles;
        } else {
            const qsizetype stellenNach = m_pattern.size() - trennerStelle - 1;
            const std::optional<QString> vorne = fitRight(ganz, trennerStelle);
            // Unlike a time fraction, surplus decimals are not cut: the field is cleared.
            if (!vorne || dezimal.size() > stellenNach) {
                clear();
                return;
            }
            ergebnis = *vorne + trenner + dezimal.leftJustified(stellenNach, u'0');
        }
    }
    setText(ergebnis);
}

bool TimeTextEdit::showTime(const QString& text, const QString& widerMask)
{
    // First try the field's current mask; only a time it changes makes the mask switch.
    setTimeText(text);
    // Distance fields never switch masks.
    if (!isTimeMask())
        return false;
    const std::optional<QString> shown = validatedText();
    // Example: "1:15:00" in "!00:00,0" shows "75:00,0", whose tens digit makes validatedText
    // empty, so the wider mask is taken; "12:34,56" in a one-fraction mask reads back as 12:34,5
    // and differs too.
    if (shown && StrToLaufzeit(*shown) == StrToLaufzeit(text))
        return false;
    setTimeMask(widerMask);
    setTimeText(text);
    return true;
}

QString TimeTextEdit::placesText() const
{
    if (m_pattern.isEmpty())
        return text();
    // With an input mask displayText keeps every position, unfilled ones as '_', so indexes match
    // the pattern.
    QString shown = displayText();
    for (QChar& c : shown)
        if (c == kBlank)
            c = u' ';
    return shown;
}

TimeTextEdit::Error TimeTextEdit::errorOf(const QString& text, const QString& mask)
{
    const QString pattern = maskPattern(mask);
    if (pattern.isEmpty()) {
        // Free text: only the whole trimmed text is checked.
        const QString t = text.trimmed();
        if (t.isEmpty())
            return Error::Incomplete;
        // StrToLaufzeit counts unreadable parts as 0, so the shape of a time is checked first.
        static const QRegularExpression form(QStringLiteral("^\\d{1,2}(:\\d{1,2}){0,2}(,\\d{1,3})?$"));
        // Example: "1:05:3,25" matches; "1:2:3:4", "1,2345" and "a:10" do not.
        if (!form.match(t).hasMatch())
            return Error::Unreadable;
        return StrToLaufzeit(t) ? Error::NoError : Error::Unreadable;
    }

    // The tens checks come before the length check, so a too-big tens digit is reported even in a
    // short text.
    const bool zeit = pattern.contains(u':');
    if (zeit) {
        const TensPositions z = tensPositionsOf(pattern);
        if (tooBigTens(text, z.minutes))
            return Error::MinutesTens;
        if (tooBigTens(text, z.seconds))
            return Error::SecondsTens;
    }
    // A short text lacks places; a long one carries characters the mask has no place for.
    if (text.size() != pattern.size())
        return text.size() < pattern.size() ? Error::Incomplete : Error::Unreadable;

    // Blank optional places become '0' so that StrToLaufzeit reads a whole text: "_:12:34,5" is
    // read as "0:12:34,5".
    QString gefuellt = text;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar p = pattern.at(i);
        const QChar c = text.at(i);
        if (isPlace(p)) {
            // Only ASCII digits fill a place; other Unicode digits are unreadable.
            if (c.isDigit() && c.unicode() < 128)
                continue;
            if (!isBlankChar(c))
                return Error::Unreadable;
            // A blank in a required place makes the text incomplete, not unreadable.
            if (p == u'0')
                return Error::Incomplete;
            gefuellt[i] = u'0';
        } else if (c != p) {
            return Error::Unreadable;
        }
    }
    // Distance texts are checked by their shape only.
    if (zeit && !StrToLaufzeit(gefuellt))
        return Error::Unreadable;
    return Error::NoError;
}

std::optional<QString> TimeTextEdit::validate(const QString& text, const QString& mask)
{
    // The same checks decide; the result then fills blank places with '0' as errorOf did.
    if (errorOf(text, mask) != Error::NoError)
        return std::nullopt;
    const QString pattern = maskPattern(mask);
    if (pattern.isEmpty())
        return text.trimmed();
    QString gefuellt = text;
    for (qsizetype i = 0; i < pattern.size(); ++i)
        if (isBlankChar(gefuellt.at(i)))
            gefuellt[i] = u'0';
    return gefuellt;
}

TimeTextEdit::Error TimeTextEdit::error() const
{
    // A refused key outranks every other error, since the text alone cannot show it.
    if (holdsRefusedKey())
        return Error::RefusedKey;
    if (!m_pattern.isEmpty() && !hasAcceptableInput()) {
        // The field's own acceptance says a required place is open; the tens checks still come
        // first so that the user hears what is wrong.
        const Error f = errorOf(placesText(), m_mask);
        // errorOf's answer is kept when it names a fault, so a tens error is reported before
        // incompleteness.
        return f == Error::NoError ? Error::Incomplete : f;
    }
    return errorOf(placesText(), m_mask);
}

std::optional<QString> TimeTextEdit::validatedText() const
{
    if (error() != Error::NoError)
        return std::nullopt;
    return validate(placesText(), m_mask);
}

bool TimeTextEdit::isBlank() const
{
    const QString t = placesText();
    for (qsizetype i = 0; i < t.size(); ++i) {
        // In a masked field only places count, so the literals ':' and ',' never make it
        // non-blank.
        if (m_pattern.isEmpty() ? !t.at(i).isSpace() : (isPlace(m_pattern.at(i)) && !isBlankChar(t.at(i))))
            return false;
    }
    return true;
}

bool TimeTextEdit::holdsRefusedKey() const
{
    // In free text the refusal mark is part of the text and counts until it is deleted.
    if (m_pattern.isEmpty())
        return text().contains(DigitField::kRefusedKey);
    return m_overflow || !m_refusedPlaces.isEmpty();
}

qsizetype TimeTextEdit::placeFrom(qsizetype pos) const
{
    // A negative position starts the search at the first character.
    for (qsizetype i = std::max<qsizetype>(pos, 0); i < m_pattern.size(); ++i)
        if (isPlace(m_pattern.at(i)))
            return i;
    return -1;
}

void TimeTextEdit::updateMark() { refusalmark::set(this, refusalmark::Reason::RefusedKey, holdsRefusedKey()); }

void TimeTextEdit::resetRefusals()
{
    m_refusedPlaces.clear();
    m_overflow = false;
    updateMark();
}

void TimeTextEdit::forgetRefusals(qsizetype from, qsizetype to)
{
    // The range is half-open: `to` itself keeps its refusal.
    for (qsizetype i = from; i < to; ++i)
        m_refusedPlaces.remove(i);
}

void TimeTextEdit::refuseAt(qsizetype place)
{
    // A key beyond the last place changes no text; only the overflow flag records it.
    if (place < 0) {
        m_overflow = true;
    } else {
        // The place stays open (a digit typed there before goes too), and the caret moves past it.
        setSelection(static_cast<int>(place), 1);
        del();
        m_refusedPlaces.insert(place);
        setCursorPosition(static_cast<int>(place) + 1);
    }
    updateMark();
    refusalBeep(m_sound);
    emit keyRefused();
}

void TimeTextEdit::keyPressEvent(QKeyEvent* event)
{
    const QString typed = event->text();
    // Printable text without Ctrl, Alt or Meta counts as typing; other keys are editing or
    // shortcuts.
    const bool typesCharacter = !typed.isEmpty() && typed.at(0).isPrint()
        && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    // The flag holds while the base class edits the text, so textChanged does not wipe the
    // refusals; it is restored on every return.
    const QScopedValueRollback inKey(m_inKey, true);
    if (m_pattern.isEmpty()) {
        // Free text: the characters of a time text pass; any other takes its place as the mark.
        const QChar c = typesCharacter && typed.size() == 1 ? typed.at(0) : QChar();
        if (typesCharacter && !(c >= u'0' && c <= u'9') && !QStringView(u":,.").contains(c)) {
            insert(QString(DigitField::kRefusedKey));
            refusalBeep(m_sound);
            emit keyRefused();
            m_inKey = false;
            updateMark();
            return;
        }
        QLineEdit::keyPressEvent(event);
        m_inKey = false;
        updateMark();
        return;
    }
    // Caret moves and deletions go to the base class first; afterwards the refusals are brought in
    // line with what the deletion took.
    if (!typesCharacter) {
        const int key = event->key();
        const bool deletes = key == Qt::Key_Backspace || key == Qt::Key_Delete;
        const int before = cursorPosition();
        const int selStart = hasSelectedText() ? selectionStart() : -1;
        const int selEnd = hasSelectedText() ? selectionEnd() : -1;
        QLineEdit::keyPressEvent(event);
        if (deletes) {
            // What a deletion takes away is no refused key any more.
            if (selStart >= 0)
                forgetRefusals(selStart, selEnd);
            else if (key == Qt::Key_Backspace)
                forgetRefusals(cursorPosition(), before);
            else if (const qsizetype p = placeFrom(before); p >= 0)
                m_refusedPlaces.remove(p);
            // Every deletion ends an overflow refusal.
            m_overflow = false;
        }
        updateMark();
        return;
    }
    const QChar c = typed.size() == 1 ? typed.at(0) : QChar();
    // A literal of the mask (":" or ",") moves past the places before it, as the field does.
    if (!c.isNull() && !c.isDigit() && m_pattern.contains(c)) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    if (hasSelectedText()) {
        // The keys typed over a selection replace it whole, refused keys and all.
        forgetRefusals(selectionStart(), selectionEnd());
        m_overflow = false;
        del();
    }
    // The place the digit will fill: the next place at or after the caret, skipping literals.
    const qsizetype place = placeFrom(cursorPosition());
    const bool digit = c >= u'0' && c <= u'9';
    const TensPositions tens = isTimeMask() ? tensPositionsOf(m_pattern) : TensPositions {};
    // Example: in "0:00:00" the tens stand at 2 and 5, so a "6" typed there is refused.
    if (!digit || place < 0 || ((place == tens.minutes || place == tens.seconds) && c >= u'6')) {
        refuseAt(place);
        return;
    }
    QLineEdit::keyPressEvent(event);
    // The place now holds an accepted digit and is no longer refused.
    m_refusedPlaces.remove(place);
    updateMark();
}

void TimeTextEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    // Only the user leaves the field for another one: a window deactivated, closed or a box
    // opened over it is no leaving.
    const Qt::FocusReason reason = event->reason();
    // Free-text fields never hold the focus.
    if (m_pattern.isEmpty()
        || (reason != Qt::TabFocusReason && reason != Qt::BacktabFocusReason && reason != Qt::MouseFocusReason))
        return;
    const Error f = error();
    // An incomplete or unreadable time may be left; only a tens error or a refused key holds the
    // focus.
    if (f != Error::MinutesTens && f != Error::SecondsTens && f != Error::RefusedKey)
        return;
    refusalBeep(m_sound);
    emit invalidTime(errorText(f));
    // The field keeps the focus until the time is mended.
    QTimer::singleShot(0, this, [this] { setFocus(); });
}

} // namespace velocan
