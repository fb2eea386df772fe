/*
 * Converts between whole-cent amounts and their comma texts, reads stored "<due>{<open>}" fee
 * texts, and builds new fee texts for registration, import and fee administration. Each builder
 * reads through money::parse and writes through money::format, so stored amounts always have the
 * format shape. Builders for the request side refuse a text longer than FeeTextFieldWidth instead
 * of cutting it.
 */
#include "registration/fee_text.h"

#include <QRegularExpression>

namespace velocan {

namespace money {

    std::optional<qint64> parse(QStringView text)
    {
        // The decimal comma, "." grouping thousands in threes ("1.500", "1.500,00"); a "." that
        // cannot group, one followed by one or two digits, is a decimal point ("15.5", "12.50").
        static const QRegularExpression german(
            QStringLiteral("^([+-]?)(\\d{0,15}|[1-9]\\d{0,2}(?:\\.\\d{3}){1,4})(?:,(\\d*))?$"));
        static const QRegularExpression point(QStringLiteral("^([+-]?)(\\d{0,15})\\.(\\d{1,2})$"));
        // At most 15 whole digits pass either pattern, so whole × 100 below stays inside qint64.
        const QString t = text.trimmed().toString();
        QRegularExpressionMatch m = german.match(t);
        if (!m.hasMatch())
            m = point.match(t);
        if (!m.hasMatch())
            return std::nullopt;
        // Thousands dots are stripped before conversion: "1.500,5" gives whole "1500" and fraction
        // "5", so 150000 + 50 = 150050 cents.
        const QString whole = m.captured(2).remove(u'.');
        QString fraction = m.captured(3);
        // An empty text, a lone sign or a lone comma matches the first pattern with nothing
        // captured and is refused here.
        if (whole.isEmpty() && fraction.isEmpty())
            return std::nullopt;
        if (fraction.size() > 9)
            fraction.truncate(9);
        qint64 cents = whole.isEmpty() ? 0 : whole.toLongLong() * 100;
        // Only the first three decimals matter. For "0,125", "12" gives 12 cents, and the third
        // digit 5 rounds this up to 13. The sign is applied afterwards, so rounding goes away from
        // zero.
        const QString two = (fraction + QStringLiteral("00")).left(2);
        cents += two.toLongLong();
        if (fraction.size() > 2 && fraction.at(2) >= u'5')
            ++cents;
        return m.captured(1) == u"-" ? -cents : cents;
    }

    qint64 parseOrZero(QStringView text) { return parse(text).value_or(0); }

    QString format(qint64 cents)
    {
        // Works on the magnitude and puts the minus in front, so -500 gives "-05,00" rather than a
        // negative remainder.
        const qint64 magnitude = cents < 0 ? -cents : cents;
        QString euros = QString::number(magnitude / 100);
        if (euros.size() < 2)
            euros.prepend(u'0');
        const QString fraction = QStringLiteral("%1").arg(magnitude % 100, 2, 10, QLatin1Char('0'));
        return (cents < 0 ? QStringLiteral("-") : QString()) + euros + u',' + fraction;
    }

    QString formatWithCurrency(qint64 cents, const QString& symbol) { return format(cents) + u' ' + symbol; }

} // namespace money

// Without braces, a leading '-' marks the plain form as unpaid. "-12,50" gives due 1250, open
// -1250 and not paid; "12,50" gives due 1250, open 0 and paid. With braces, due is read before '{'
// and open between the braces, or up to the end when '}' is missing. Unreadable parts count as 0.
FeeText FeeText::parse(const QString& text)
{
    FeeText fee;
    const qsizetype brace = text.indexOf(u'{');
    if (brace < 0) {
        fee.plain = true;
        const bool unpaid = text.startsWith(u'-');
        fee.dueCents = money::parseOrZero(unpaid ? QStringView(text).mid(1) : QStringView(text));
        fee.openCents = unpaid ? -fee.dueCents : 0;
        fee.paidState = !unpaid;
        return fee;
    }
    const qsizetype close = text.indexOf(u'}', brace + 1);
    const QStringView open = QStringView(text).mid(brace + 1, close < 0 ? -1 : close - brace - 1);
    fee.dueCents = money::parseOrZero(QStringView(text).left(brace));
    fee.openCents = money::parseOrZero(open);
    // A zero due amount never shows as paid, so "00,00{00,00}" reads as not paid.
    fee.paidState = !open.startsWith(u'-') && fee.dueCents != 0;
    return fee;
}

namespace feetext {

    namespace {
        const QString kNothing = QStringLiteral("00,00{00,00}");

        FeeTextResult fitted(const QString& text)
        {
            if (text.size() > FeeTextFieldWidth)
                return { {},
                    QStringLiteral("Das Startgeld ist zu hoch: Der Startgeldeintrag \"%1\" hat mehr als %2 Zeichen.")
                        .arg(text, QString::number(FeeTextFieldWidth)) };
            return { text, {} };
        }
    } // namespace

    // An unreadable box, such as EmptyFeeBox, stores kNothing instead of failing. A box "8" marked
    // unpaid gives "08,00{-08,00}".
    FeeTextResult forRegistration(const QString& boxText, bool paid)
    {
        const auto amount = money::parse(boxText);
        if (!amount)
            return { kNothing, {} };
        if (*amount < 0)
            return { {}, QStringLiteral("Das Startgeld darf nicht negativ sein.") };
        const QString fee = money::format(*amount);
        return fitted(paid ? fee + QStringLiteral("{00,00}") : fee + QStringLiteral("{-") + fee + u'}');
    }

    FeeTextResult forImport(const QString& cell, bool hasFeeColumn)
    {
        // A '-' beyond the first character, as in "5-10", turns the cell into kNothing rather than
        // a fault.
        if (!hasFeeColumn || cell.isEmpty() || cell.indexOf(u'-', 1) > 0)
            return { kNothing, {} };
        const bool unpaid = cell.startsWith(u'-');
        const auto amount = money::parse(unpaid ? cell.mid(1) : cell);
        if (!amount || *amount < 0)
            return { kNothing, {} };
        const QString fee = money::format(*amount);
        return fitted(unpaid ? fee + QStringLiteral("{-") + fee + u'}' : fee + QStringLiteral("{00,00}"));
    }

    QString forAdministration(qint64 totalCents, qint64 openCents)
    {
        return money::format(totalCents) + u'{' + money::format(openCents) + u'}';
    }

} // namespace feetext
} // namespace velocan
