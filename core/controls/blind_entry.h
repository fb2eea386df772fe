#pragma once

#include <QLineEdit>
#include <QString>

#include <functional>

class QKeyEvent;

namespace velocan {

namespace platform {
    class Sound;
}

// The rules of the fields a timekeeper types blind, one key after another from a list (the manual
// entry's number and time, the lap entry, the time corrections, the recorder's number):
// - A key the field refuses is refused in place: it beeps and takes its place as a refused one, so
//   that the keys after it stay where they were typed and never fill the place it refused. The
//   field is marked red while it holds such a key, and an entry holding one is never taken.
// - An entry the window refuses when it ends (Enter, Tab) is held: marked, selected whole, and the
//   field takes no key until the timekeeper has seen it (Escape or a click in the field), so that
//   keys typed blind for the next runner never replace or complete it. Then the next keys
//   replace it whole.
// - No button is the default: Enter in a field never opens another window over it.

// The red frame over a field that holds a key or an entry it refused, shown while any reason
// stands.
namespace refusalmark {
    enum class Reason {
        RefusedKey = 1, // the field holds a key it refused
        RefusedEntry = 2, // the window refused the field's entry
    };
    void set(QWidget* field, Reason reason, bool on);
    bool shown(const QWidget* field);
} // namespace refusalmark

// The warning beep of a refused key: the program's sound where the window gave it one.
void refusalBeep(platform::Sound* sound);

// A field of digits typed blind (a start number, laps, metres): a digit beyond its maximum length
// or any other character typed (but those in `alsoTaken`) beeps; a character takes its place as
// the refusal mark "?", which Backspace removes as it removes any key. A field that holds a
// refused key marks itself; its entry is not a number.
class DigitField : public QLineEdit {
    Q_OBJECT
public:
    // What stands in the place of a refused key.
    static constexpr QChar kRefusedKey = u'?';

    explicit DigitField(QWidget* parent = nullptr);
    DigitField(const QString& objectName, QWidget* parent);

    void setSound(platform::Sound* sound) { m_sound = sound; }
    // Characters taken beside the digits (the decimal comma of a distance in kilometres).
    void setAlsoTaken(const QString& characters);
    // A refused key in its place, or one typed beyond the maximum length.
    bool holdsRefusedKey() const;

signals:
    void keyRefused();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void refuse();
    void updateMark();

    platform::Sound* m_sound = nullptr;
    QString m_alsoTaken;
    bool m_overflow = false; // a key typed beyond the maximum length, until the text changes
    bool m_inKey = false; // a key is being typed (a paste refused then beeps)
};

// Holds the entry of `field` that the window refused when it ended: marked, selected whole, the
// focus in it. Until Escape or a click in the field every key is refused with a beep (Escape does
// not close the window then, and no shortcut acts); `released` gets the keys refused meanwhile
// ("⏎" for Enter, "⇥" for Tab), so that the window can name them. A held field stays marked until
// its text changes.
void holdRefusedEntry(QLineEdit* field, platform::Sound& sound, std::function<void(const QString& keys)> released = {});
bool isHeldRefused(const QLineEdit* field);
// Ends a hold without the timekeeper (the field shows another runner): nothing is reported.
void releaseRefusedEntry(QLineEdit* field);

// No push button of `window` is its default or becomes it with the focus, so that Enter in a field
// presses none: Enter on a button with the focus still presses that one where the window says so.
void withoutDefaultButton(QWidget* window);

} // namespace velocan
