#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace velocan {

// Money amounts: whole cents inside the program, texts with the decimal comma outside.
namespace money {

    // "12,50", "-05,00", "15", "+3,5", "1.500,00" (surrounding blanks allowed). "." groups
    // thousands in threes ("1.500" is 1500,00); a "." followed by one or two digits cannot group
    // and is a decimal point ("12.5" is 12,50). Empty for anything else ("1.5000", "0.015", the
    // empty mask text "  ,  "). A third decimal rounds half away from zero.
    std::optional<qint64> parse(QStringView text);
    // An amount that cannot be read counts as 0.
    qint64 parseOrZero(QStringView text);
    // Two decimals, the decimal comma, at least two digits before it, zero without sign:
    // 0 -> "00,00", 800 -> "08,00", -500 -> "-05,00", 123450 -> "1234,50".
    QString format(qint64 cents);
    // The amount followed by a blank and the currency symbol, e.g. "12,50 €".
    QString formatWithCurrency(qint64 cents, const QString& symbol);

} // namespace money

// The fee text `Startgeld` of participant field 12: "<due>{<open>}", or the older plain form.
struct FeeText {
    qint64 dueCents = 0;
    qint64 openCents = 0; // negative while money is owed
    bool plain = false; // the older form without braces
    bool paidState = false; // what the paid boxes and columns show

    qint64 paidCents() const { return dueCents + openCents; }
    static FeeText parse(const QString& text);
};

// The request field that carries the fee text to the server holds 13 characters.
inline constexpr int FeeTextFieldWidth = 13;
// What the masked fee box shows when it holds no amount.
inline constexpr QStringView EmptyFeeBox = u"  ,  ";

// A fee text to store, or the German reason why none can be formed. A text never gets cut:
// one that would not fit the request field is refused instead.
struct FeeTextResult {
    QString text;
    QString message;
    bool ok() const { return message.isEmpty(); }
};

namespace feetext {

    // Registration and correction windows: `boxText` is the fee box; paid gives "<fee>{00,00}",
    // unpaid "<fee>{-<fee>}", an empty box "00,00{00,00}".
    FeeTextResult forRegistration(const QString& boxText, bool paid);
    // Registration import: a cell "x" gives "x{00,00}", "-x" gives "x{-x}"; no fee column, an
    // empty or unreadable cell or a '-' elsewhere than first gives "00,00{00,00}".
    FeeTextResult forImport(const QString& cell, bool hasFeeColumn);
    // Fee administration: "<total>{<open>}".
    QString forAdministration(qint64 totalCents, qint64 openCents);

} // namespace feetext
} // namespace velocan
