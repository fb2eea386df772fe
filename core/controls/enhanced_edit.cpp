/*
 * Turns doubles into German number text and back for a line edit whose value follows its text.
 * formatFloat rounds to significant digits with toDecimal, then writes them plainly, grouped, as
 * currency or with an exponent. The value and format setters go through showNumber, whose setText
 * raises textChanged and so reaches change. change filters the text when AcceptChars is false,
 * parses it into m_value and m_valueInt and emits changed, while m_inChange stops its own setText
 * from running it again. The event overrides add first-line paste, Enter and Escape keys,
 * selection on keyboard entry and a disabled look without gray.
 */
#include "core/controls/enhanced_edit.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLocale>
#include <QMenu>
#include <QPainter>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionFrame>

#include <algorithm>
#include <cmath>
#include <limits>

namespace velocan {

namespace {

    // Doubles carry 15 reliable decimal digits; rounding from there keeps 1,005 at 1,01 instead of
    // showing the binary fraction's 1,00499999...
    constexpr int kMaxSignificantDigits = 15;
    // Cap on the decimals of Fixed, Number and Currency, whatever Digits asks for.
    constexpr int kMaxDecimals = 18;

    // A number as significant digits: value = 0.d1d2d3... x 10^exponent, no trailing zeros; zero has
    // no digits.
    struct DecimalDigits {
        bool negative = false;
        QString digits;
        int exponent = 0;
    };

    // Rounds half away from zero to at most `precision` significant digits and at most `decimals`
    // digits after the decimal point.
    DecimalDigits toDecimal(double value, int precision, int decimals)
    {
        DecimalDigits result;
        if (value == 0.0)
            return result;
        // Fourteen decimals in e notation give fifteen digits: 1234.5 gives
        // "1.23450000000000e+03", so digits "123450000000000" and exponent 3 + 1 = 4.
        const QString text = QString::number(std::abs(value), 'e', kMaxSignificantDigits - 1);
        const qsizetype e = text.indexOf(u'e');
        QString digits = text.left(1) + text.mid(2, e - 2);
        int exponent = text.mid(e + 1).toInt() + 1;

        // Digits end at the precision or at the last allowed decimal, whichever comes first: 1.005
        // at precision 8 with 2 decimals has exponent 1 and keep 3, and the next digit 5 rounds
        // "100" up to "101", that is 1,01.
        const int keep = std::min(precision, exponent + decimals);
        // A first digit beyond the allowed decimals rounds to zero: 0.0006 with 2 decimals gives
        // exponent -3 and keep -1.
        if (keep < 0)
            return result;
        // With keep 0 the first digit alone decides: 0.006 with 2 decimals truncates to nothing,
        // then carries to "1" with exponent -1, that is 0,01.
        const bool roundUp = keep < digits.size() && digits.at(keep) >= u'5';
        digits.truncate(keep);
        if (roundUp) {
            qsizetype i = digits.size() - 1;
            // When every digit is nine, a leading 1 is added: 9.99 at precision 2 becomes "100"
            // with exponent 2, and once its zeros go, "1", that is 10.
            while (i >= 0 && digits.at(i) == u'9') {
                digits[i] = u'0';
                --i;
            }
            if (i < 0) {
                digits.prepend(u'1');
                ++exponent;
            } else {
                digits[i] = QChar(digits.at(i).unicode() + 1);
            }
        }
        while (!digits.isEmpty() && digits.endsWith(u'0'))
            digits.chop(1);
        if (digits.isEmpty())
            return result;
        // Only a nonzero result carries the sign, so zero never shows as "-0".
        result.negative = value < 0.0;
        result.digits = digits;
        result.exponent = exponent;
        return result;
    }

    // Puts the separator before each group of three counted from the right: "1234567" becomes
    // "1.234.567".
    QString groupThousands(const QString& integerPart)
    {
        QString grouped;
        const qsizetype n = integerPart.size();
        for (qsizetype i = 0; i < n; ++i) {
            if (i > 0 && (n - i) % 3 == 0)
                grouped += TEnhancedEdit::kThousandsSeparator;
            grouped += integerPart.at(i);
        }
        return grouped;
    }

    QString fixedText(const DecimalDigits& d, int decimals, bool thousands)
    {
        QString integerPart;
        if (d.exponent <= 0)
            integerPart = QStringLiteral("0");
        else
            integerPart = d.digits.left(d.exponent).leftJustified(d.exponent, u'0');
        if (thousands)
            integerPart = groupThousands(integerPart);
        QString text = d.negative ? QStringLiteral("-") + integerPart : integerPart;
        if (decimals > 0) {
            text += TEnhancedEdit::kDecimalSeparator;
            for (int i = 0; i < decimals; ++i) {
                // Positions before the first digit or past the last read as zeros: digits "1" with
                // exponent -1 and 2 decimals give "0,01".
                const int pos = d.exponent + i;
                text += (pos >= 0 && pos < d.digits.size()) ? d.digits.at(pos) : QChar(u'0');
            }
        }
        return text;
    }

    QString exponentText(int exponent, int minDigits, bool alwaysSign)
    {
        QString text = QStringLiteral("E");
        if (exponent < 0)
            text += u'-';
        else if (alwaysSign)
            text += u'+';
        text += QString::number(std::abs(exponent)).rightJustified(std::clamp(minDigits, 0, 4), u'0');
        return text;
    }

    QString generalText(double value, int precision, int digits)
    {
        // Half of int's maximum as decimals leaves precision as the only limit, without
        // overflowing exponent + decimals inside toDecimal.
        const DecimalDigits d = toDecimal(value, precision, std::numeric_limits<int>::max() / 2);
        if (d.digits.isEmpty())
            return QStringLiteral("0");
        // Plain notation for exponents from -4 to precision: 1234.5 gives "1234,5" and 0.00001
        // gives "0,00001", while 0.000001 (exponent -5) goes on to "1E-6" with digits 0 or 1.
        if (d.exponent <= precision && d.exponent >= -4) {
            const int decimals = std::max(0, static_cast<int>(d.digits.size()) - d.exponent);
            return fixedText(d, decimals, false);
        }
        QString text = d.negative ? QStringLiteral("-") : QString();
        text += d.digits.at(0);
        if (d.digits.size() > 1)
            text += TEnhancedEdit::kDecimalSeparator + d.digits.mid(1);
        // One less on the exponent moves from 0.d1d2... to d1,d2...: 123456789012 at precision 8
        // gives "1,2345679E11" with digits 0.
        return text + exponentText(d.exponent - 1, digits, false);
    }

} // namespace

TEnhancedEdit::TEnhancedEdit(QWidget* parent)
    : QLineEdit(parent)
{
    connect(this, &QLineEdit::textChanged, this, &TEnhancedEdit::change);
}

QString TEnhancedEdit::formatFloat(double value, FloatFormat format, int precision, int digits)
{
    if (!std::isfinite(value))
        return QString();
    // Precision 0, which setPrecision allows, formats as one significant digit.
    precision = std::clamp(precision, 1, kMaxSignificantDigits);
    switch (format) {
    case FloatFormat::General:
        return generalText(value, precision, digits);
    case FloatFormat::Exponent: {
        const DecimalDigits d = toDecimal(value, precision, std::numeric_limits<int>::max() / 2);
        // Zeros pad the mantissa to precision digits: 1234.5 at precision 6 with digits 2 gives
        // "1,23450E+03".
        const QString mantissa = d.digits.leftJustified(precision, u'0');
        QString text = d.negative ? QStringLiteral("-") : QString();
        text += mantissa.at(0);
        if (precision > 1)
            text += kDecimalSeparator + mantissa.mid(1);
        return text + exponentText(d.digits.isEmpty() ? 0 : d.exponent - 1, digits, true);
    }
    case FloatFormat::Fixed:
    case FloatFormat::Number:
    case FloatFormat::Currency: {
        const int decimals = std::clamp(digits, 0, kMaxDecimals);
        const DecimalDigits d = toDecimal(value, precision, decimals);
        // More whole digits than significant ones cannot be shown in fixed notation.
        if (d.exponent > precision)
            return generalText(value, precision, 0);
        const QString text = fixedText(d, decimals, format != FloatFormat::Fixed);
        return format == FloatFormat::Currency ? text + QStringLiteral(" €") : text;
    }
    }
    return QString();
}

bool TEnhancedEdit::parseFloat(const QString& text, double& value)
{
    // An optional sign, then digits with an optional comma part or a comma followed by digits,
    // then an optional exponent; a period anywhere fails.
    static const QRegularExpression number(QStringLiteral(R"(^[+-]?([0-9]+(,[0-9]*)?|,[0-9]+)([eE][+-]?[0-9]+)?$)"));
    const QString trimmed = text.trimmed();
    if (!number.match(trimmed).hasMatch())
        return false;
    QString c = trimmed;
    c.replace(kDecimalSeparator, u'.');
    bool ok = false;
    const double parsed = QLocale::c().toDouble(c, &ok);
    // An exponent too large for a double, such as "1E999", is refused here.
    if (!ok || !std::isfinite(parsed))
        return false;
    value = parsed;
    return true;
}

QString TEnhancedEdit::filterNumber(const QString& text, int digits, int* caret)
{
    QString work = text;
    const qsizetype lastSeparator = work.lastIndexOf(kDecimalSeparator);
    // The cut after the last comma comes first: "1,2,345" with digits 2 becomes "1,2,34".
    if (lastSeparator >= 0 && digits > 0 && work.size() - lastSeparator - 1 > digits)
        work.truncate(lastSeparator + 1 + digits);

    QString kept;
    int removedBeforeCaret = 0;
    bool separatorSeen = false;
    // Read from the right, only the last comma survives, so "1,2,34" ends as "12,34"; a "-" stays
    // wherever it stands.
    for (qsizetype i = work.size() - 1; i >= 0; --i) {
        const QChar c = work.at(i);
        // Only the digits 0 to 9: other scripts' digits are no number to read.
        bool keep = (c >= u'0' && c <= u'9') || c == u'-' || c == kThousandsSeparator;
        if (c == kDecimalSeparator) {
            keep = !separatorSeen;
            separatorSeen = true;
        }
        if (keep)
            kept.prepend(c);
        else if (caret && i < *caret)
            ++removedBeforeCaret;
    }
    if (caret)
        *caret = std::clamp(*caret - removedBeforeCaret, 0, static_cast<int>(kept.size()));
    return kept;
}

void TEnhancedEdit::change()
{
    // Putting the filtered text into the box comes back here; the outer run finishes the work.
    if (m_inChange)
        return;
    const QString current = text();
    if (current.isEmpty()) {
        m_value = 0.0;
        m_valueInt = 0;
        emit changed();
        return;
    }
    QString work = current;
    if (!m_acceptChars) {
        int caret = cursorPosition();
        work = filterNumber(current, m_digits, &caret);
        if (work != current) {
            m_inChange = true;
            setText(work);
            // setText puts the caret at the end, so the adjusted position is set after it.
            setCursorPosition(caret);
            m_inChange = false;
        }
    }
    // parseFloat refuses thousands separators, so "1.234,5" is read as "1234,5".
    work.remove(kThousandsSeparator);
    double v = 0.0;
    // Text such as "-" alone or "1-2" gives 0.
    if (!parseFloat(work, v))
        v = 0.0;
    m_value = v;
    // Cut towards zero; a value beyond the range of int is held at its end instead of wrapping.
    const double whole = std::trunc(v);
    if (whole >= static_cast<double>(std::numeric_limits<int>::max()))
        m_valueInt = std::numeric_limits<int>::max();
    else if (whole <= static_cast<double>(std::numeric_limits<int>::min()))
        m_valueInt = std::numeric_limits<int>::min();
    else
        m_valueInt = static_cast<int>(whole);
    emit changed();
}

void TEnhancedEdit::showNumber(double value)
{
    // A changed text runs change, which reads the value back with the format's rounding: 1.005 in
    // Number format with 2 digits becomes 1.01.
    setText(formatFloat(value, m_format, m_precision, m_digits));
    update();
}

void TEnhancedEdit::setAcceptChars(bool acceptChars)
{
    if (acceptChars == m_acceptChars)
        return;
    m_acceptChars = acceptChars;
    // Running change filters the present text at once when filtering is turned on.
    change();
}

void TEnhancedEdit::setDigits(int digits)
{
    digits = std::clamp(digits, 0, 255);
    if (digits == m_digits)
        return;
    m_digits = digits;
    showNumber(m_value);
}

void TEnhancedEdit::setFormat(FloatFormat format)
{
    if (format == m_format)
        return;
    m_format = format;
    showNumber(m_value);
}

void TEnhancedEdit::setPrecision(int precision)
{
    precision = std::clamp(precision, 0, 255);
    if (precision == m_precision)
        return;
    m_precision = precision;
    showNumber(m_value);
}

void TEnhancedEdit::setGrayDisabled(bool grayDisabled)
{
    if (grayDisabled == m_grayDisabled)
        return;
    m_grayDisabled = grayDisabled;
    if (!isEnabled())
        update();
}

void TEnhancedEdit::setValue(double value)
{
    if (value == m_value)
        return;
    // Stored first: when the formatted text equals the present one, no change follows to read
    // it back, and the value given stays.
    m_value = value;
    showNumber(value);
}

void TEnhancedEdit::setValueInt(int value)
{
    if (value == m_valueInt)
        return;
    m_valueInt = value;
    // Both are set first, so an unchanged text keeps them; a changed one lets change recompute
    // both.
    m_value = value;
    showNumber(value);
}

void TEnhancedEdit::pasteFirstLine()
{
    if (isReadOnly())
        return;
    const QString clip = QGuiApplication::clipboard()->text();
    qsizetype end = 0;
    // The copy stops at the first character below code 32: a line end, a tab or another control
    // character.
    while (end < clip.size() && clip.at(end).unicode() >= 32)
        ++end;
    insert(clip.left(end));
}

void TEnhancedEdit::keyPressEvent(QKeyEvent* event)
{
    // The platform's paste shortcuts go through pasteFirstLine, so no line end reaches the text.
    if (event->matches(QKeySequence::Paste)) {
        pasteFirstLine();
        event->accept();
        return;
    }
    const int key = event->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        QLineEdit::keyPressEvent(event); // returnPressed(), editingFinished()
        if (m_exitOnEnterKey)
            focusNextChild();
        // Accepted so that Enter goes no further to the parent widgets.
        event->accept();
        return;
    }
    if (key == Qt::Key_Escape && m_undoOnEscKey) {
        // setText runs change, so the value follows the restored text.
        setText(m_oldText);
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void TEnhancedEdit::focusInEvent(QFocusEvent* event)
{
    const Qt::FocusReason reason = event->reason();
    // Closing the context menu gives the focus back; that is no new entry.
    if (reason != Qt::PopupFocusReason)
        m_oldText = text();
    QLineEdit::focusInEvent(event);
    // The whole text is selected on keyboard entry; a click places its own caret, and a popup's
    // return or a window switch leaves the selection alone.
    if (reason != Qt::MouseFocusReason && reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
        selectAll();
}

void TEnhancedEdit::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = createStandardContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    if (auto* paste = menu->findChild<QAction*>(QStringLiteral("edit-paste"))) {
        // Paste in the menu is led to pasteFirstLine instead of its standard handler, so that it
        // matches the keys.
        disconnect(paste, &QAction::triggered, nullptr, nullptr);
        connect(paste, &QAction::triggered, this, &TEnhancedEdit::pasteFirstLine);
    }
    menu->popup(event->globalPos());
}

void TEnhancedEdit::paintEvent(QPaintEvent* event)
{
    // The style's own painting serves every enabled box and any box with GrayDisabled set.
    if (m_grayDisabled || isEnabled()) {
        QLineEdit::paintEvent(event);
        return;
    }
    // Disabled but readable: the frame, background and text as if enabled, no caret or selection.
    QPainter p(this);
    QStyleOptionFrame option;
    initStyleOption(&option);
    option.state |= QStyle::State_Enabled;
    QPalette normal = palette();
    // The disabled colours for background and text take the active ones.
    for (QPalette::ColorRole role : { QPalette::Base, QPalette::Text, QPalette::Window, QPalette::WindowText })
        normal.setColor(QPalette::Disabled, role, normal.color(QPalette::Active, role));
    normal.setCurrentColorGroup(QPalette::Active);
    option.palette = normal;
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &option, &p, this);

    // The text area as the line edit lays it out: contents, text margins, its own small inset.
    QRect area = style()->subElementRect(QStyle::SE_LineEditContents, &option, this);
    area = area.marginsRemoved(textMargins()).adjusted(2, 1, -2, -1);
    Qt::Alignment flags = QStyle::visualAlignment(layoutDirection(), alignment());
    if (!(flags & Qt::AlignVertical_Mask))
        flags |= Qt::AlignVCenter;
    p.setClipRect(area);
    p.setPen(normal.color(QPalette::Active, QPalette::Text));
    // displayText follows the echo mode, so a password box stays masked.
    p.drawText(area, static_cast<int>(flags) | Qt::TextSingleLine, displayText());
}

} // namespace velocan
