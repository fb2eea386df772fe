#include "core/controls/date_field.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>

namespace velocan {

DateField::DateField(QWidget* parent)
    : QDateEdit(parent)
{
    // The clicks reach the text inside; the keys reach this field.
    lineEdit()->installEventFilter(this);
}

DateField::DateField(const QDate& date, QWidget* parent)
    : QDateEdit(date, parent)
{
    lineEdit()->installEventFilter(this);
}

bool DateField::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != lineEdit() || event->type() != QEvent::MouseButtonRelease)
        return QDateEdit::eventFilter(watched, event);
    const bool handled = QDateEdit::eventFilter(watched, event);
    // A click puts the cursor into a part of the date: the part is selected, so that the digits
    // typed replace it instead of being refused beside its digits. A part the user selected by
    // dragging stays as it is.
    if (!lineEdit()->hasSelectedText())
        setSelectedSection(currentSection());
    m_movedOn = false;
    return handled;
}

void DateField::focusInEvent(QFocusEvent* event)
{
    QDateEdit::focusInEvent(event);
    m_movedOn = false;
    // Entered by the keyboard, the day is under the keys: the whole text selected would refuse the
    // first digit typed over it.
    if (event->reason() != Qt::MouseFocusReason && event->reason() != Qt::PopupFocusReason
        && event->reason() != Qt::ActiveWindowFocusReason)
        setSelectedSection(sectionAt(0));
}

void DateField::keyPressEvent(QKeyEvent* event)
{
    // Tab leaves the field (the date edit itself would step to its next part, and leave only from
    // the last one).
    if ((event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab)
        && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        QWidget::focusNextPrevChild(event->key() == Qt::Key_Tab && !(event->modifiers() & Qt::ShiftModifier));
        event->accept();
        return;
    }
    if (event->matches(QKeySequence::SelectAll)) {
        setSelectedSection(sectionAt(0));
        m_movedOn = false;
        event->accept();
        return;
    }
    const QString text = event->text();
    const bool separator = text == u"." || text == u"," || text == u"/" || text == u"-";
    if (separator && m_movedOn) {
        m_movedOn = false;
        event->accept();
        return;
    }
    const Section before = currentSection();
    QDateEdit::keyPressEvent(event);
    m_movedOn = text.size() == 1 && text.front().isDigit() && currentSection() != before;
}

} // namespace velocan
