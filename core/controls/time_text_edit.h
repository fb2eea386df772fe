#pragma once

#include <QLineEdit>
#include <QString>

#include <optional>

namespace velocan {

// The field of every window that takes a run time (or a lap distance). It is given an edit mask in
// the program's own notation, e.g. "!0:00:00,0;1;_": "0" a required digit, "9" an optional digit,
// any other character a literal; "!" and the ";1;_" tail are accepted and ignored. The field
// accepts exactly the time texts of core/time_text.h (StrToLaufzeit) that fill the mask.
//
// Acceptance is decided from the field's own places (every required place filled), never from a
// masked display text, which drops blanks. A tens digit 6 to 9 of minutes or seconds beeps and
// puts the caret back while typing; leaving the field with such a digit emits `invalidTime`
// with the message to show (the window shows it through the prompter and takes the focus back).
//
// Without a mask the field takes free text, and a text is valid when StrToLaufzeit reads it.
class TimeTextEdit : public QLineEdit {
    Q_OBJECT

public:
    // Why a text is not valid.
    enum class Error {
        NoError,
        Incomplete, // an unfilled required place (or an empty field)
        MinutesTens, // tens of the minutes 6 to 9
        SecondsTens, // tens of the seconds 6 to 9
        Unreadable, // no time text StrToLaufzeit reads
    };

    // Caption and messages of invalid times.
    static QString errorTitle(); // "Fehler bei Laufzeiteingabe"
    static QString errorText(Error error);

    explicit TimeTextEdit(QWidget* parent = nullptr);
    TimeTextEdit(const QString& objectName, QWidget* parent);

    // The mask in the program's notation; empty for free text. Setting it keeps a readable time
    // text of the field (laid out anew in the mask), otherwise the field is cleared.
    void setTimeMask(const QString& mask);
    QString timeMask() const { return m_mask; }
    // True when the mask holds ":" (a time, not a distance).
    bool isTimeMask() const;

    // Shows a time text laid out in the mask: "12:34,5" in "!0:00:00,0;1;_" shows "0:12:34,5".
    // A text the mask cannot take (unreadable, more hours than places) clears the field.
    void setTimeText(const QString& text);
    // Shows a stored time in the field's own mask, so that a time typed over it from its start is
    // the time typed: "01:49:30,0" shows as "1:49:30,0" in "!0:00:00,0". Only a time the mask
    // cannot show whole (more hours than it has places, a finer fraction) makes the field take
    // `widerMask` first. True when the field took it.
    bool showTime(const QString& text, const QString& widerMask);

    // The text when the field is valid (`error()` is NoError): every place filled, an optional
    // place left blank written as "0"; nothing otherwise.
    std::optional<QString> validatedText() const;
    Error error() const;
    // True when no place of the mask is filled (or a free field is empty).
    bool isBlank() const;

    // The same checks on a text against a mask, for logic that has no field. In a masked text an
    // unfilled place is a blank (" ") or the blank character "_".
    static Error errorOf(const QString& text, const QString& mask);
    static std::optional<QString> validate(const QString& text, const QString& mask);
    // The mask laid out as a plain pattern: "!0:00:00,0;1;_" gives "0:00:00,0".
    static QString maskPattern(const QString& mask);
    // The standard masks of time fields: one optional hour digit ("9") or two hour digits ("00"),
    // then 0, 1 or 2 fraction digits: standardMask(1, 1) gives "!9:00:00,0;1;_".
    static QString standardMask(int hourDigits, int fractionDigits);

signals:
    // Leaving the field with a tens digit 6 to 9 in minutes or seconds.
    void invalidTime(const QString& message);

protected:
    void focusOutEvent(QFocusEvent* event) override;

private:
    void checkTyping();
    QString placesText() const; // the display text with unfilled places as " "

    QString m_mask;
    QString m_pattern;
    bool m_inCheck = false;
};

} // namespace velocan
