#pragma once

#include <QDateEdit>

class QFocusEvent;
class QKeyEvent;

namespace velocan {

// A date field typed as the user types a date: a click puts the part clicked (day, month or year)
// under the keys, so that the digits typed replace it; Ctrl+A and the keyboard's way in (Tab) put
// the day there, so that a whole date typed ("17.12.2026", "3.1.2027" or "17122026") is the date
// typed; the separator typed after a part that was complete already is not taken as a step to the
// next part. Tab leaves the field as it leaves any other (the date edit would step through its
// parts); the arrow keys and the calendar work as in any date edit.
class DateField : public QDateEdit {
    Q_OBJECT
public:
    explicit DateField(QWidget* parent = nullptr);
    explicit DateField(const QDate& date, QWidget* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // The last digit typed completed its part and moved on to the next one.
    bool m_movedOn = false;
};

} // namespace velocan
