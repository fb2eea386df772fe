#pragma once

#include <QLineEdit>
#include <QSet>
#include <QString>

#include <optional>

namespace velocan {

namespace platform {
    class Sound;
}

// The field of every window that takes a run time (or a lap distance). It is given an edit mask in
// the program's own notation, e.g. "!0:00:00,0;1;_": "0" a required digit, "9" an optional digit,
// any other character a literal; "!" and the ";1;_" tail are accepted and ignored. The field
// accepts exactly the time texts of core/time_text.h (StrToLaufzeit) that fill the mask.
//
// Acceptance is decided from the field's own places (every required place filled), never from a
// masked display text, which drops blanks. A key the field refuses (a tens digit 6 to 9 of minutes
// or seconds, a letter, a digit beyond the last place) beeps and is refused in place: its place
// stays open and the caret moves past it, so that the keys after it land where they were typed and
// never fill the place it refused (blind-typing rules: core/controls/blind_entry.h). The field is
// marked while it holds a refused key, and such an entry is not valid (`Error::RefusedKey`) until
// the place is typed again or the text replaced. Leaving the field with a refused key or with a
// tens digit above 5 (a text given to it) emits `invalidTime` with the message to show.
//
// Without a mask the field takes free text, and a text is valid when StrToLaufzeit reads it; a
// character no time text holds takes its place as the refusal mark "?".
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
        RefusedKey, // a key the field refused stands in it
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
    // A refused key stands in the field (an open place it refused, a key beyond the last place, the
    // refusal mark in free text).
    bool holdsRefusedKey() const;
    // The sound of its refusals; the system's beep without one.
    void setSound(platform::Sound* sound) { m_sound = sound; }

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
    // Leaving the field with a refused key or a tens digit 6 to 9 in minutes or seconds.
    void invalidTime(const QString& message);
    // A key was refused (after its beep).
    void keyRefused();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    QString placesText() const; // the display text with unfilled places as " "
    // The first place of the mask at or after `pos`; -1 when none is left.
    qsizetype placeFrom(qsizetype pos) const;
    // Refuses the key typed for `place` (-1: beyond the last place).
    void refuseAt(qsizetype place);
    void forgetRefusals(qsizetype from, qsizetype to);
    void resetRefusals();
    void updateMark();

    QString m_mask;
    QString m_pattern;
    platform::Sound* m_sound = nullptr;
    QSet<qsizetype> m_refusedPlaces; // open places whose key was refused
    bool m_overflow = false; // a key typed beyond the last place
    bool m_inKey = false; // the field changes its own text for a key
};

} // namespace velocan
