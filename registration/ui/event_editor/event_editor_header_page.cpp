/*
 * Edits the event header (name, organiser, venue, date) and the timing system, keeping the model's
 * working copy in step with the fields. Typing in a field only marks the copy changed; leaving a
 * field calls writeHeader, which writes all four header values at once and returns any refusal.
 * fill() loads the fields from the model while m_filling is set, so the signals that programmatic
 * changes raise neither mark the copy changed nor choose a timing system. Refusals are shown
 * either by leaveHeaderField or, with focus moved to the refused field, by refuse().
 */
#include "registration/ui/event_editor/event_editor_header_page.h"

#include "core/controls/date_field.h"
#include "core/prompter.h"
#include "core/session.h"
#include "registration/event_editor_model.h"
#include "registration/ui/editor_look.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace velocan {

EventHeaderPage::EventHeaderPage(EventEditorModel& model, Session& session, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_session(session)
{
    setObjectName(QStringLiteral("Veranstaltungsdaten"));
    auto* grid = new QGridLayout(this);
    // Each row puts a caption in column 0 and its field in column 1, and makes the label the
    // field's buddy.
    auto addRow = [&](int row, const QString& caption, QWidget* field) {
        auto* label = new QLabel(caption, this);
        label->setBuddy(field);
        grid->addWidget(label, row, 0);
        grid->addWidget(field, row, 1);
    };
    m_eventNameEdit = editorlook::lineEdit(this, QStringLiteral("Edit1"));
    m_organiserEdit = editorlook::lineEdit(this, QStringLiteral("Edit2"));
    m_venueEdit = editorlook::lineEdit(this, QStringLiteral("Edit3"));
    // Typed as the other fields are: a click or Tab puts a part of the date under the keys.
    m_eventDateEdit = new DateField(QDate::currentDate(), this);
    m_eventDateEdit->setObjectName(QStringLiteral("DateTimePicker1"));
    m_eventDateEdit->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    m_eventDateEdit->setCalendarPopup(true);
    m_timingSystemBox = new QComboBox(this);
    m_timingSystemBox->setObjectName(QStringLiteral("ComboBox2"));
    m_timingSystemBox->addItems(EventDefinition::timingSystemItems());
    addRow(0, QStringLiteral("Veranstaltungsname :"), m_eventNameEdit);
    addRow(1, QStringLiteral("Veranstalter :"), m_organiserEdit);
    addRow(2, QStringLiteral("Veranstaltungsort :"), m_venueEdit);
    addRow(3, QStringLiteral("Veranstaltungsdatum :"), m_eventDateEdit);
    addRow(4, QStringLiteral("Zeitmesssystem:"), m_timingSystemBox);
    // The stretch in the row below the last field keeps the five rows at the top of the page.
    grid->setRowStretch(5, 1);

    for (QLineEdit* edit : { m_eventNameEdit, m_organiserEdit, m_venueEdit }) {
        // textEdited is emitted only for user input and not for setText, so fill() needs no
        // m_filling check here. The date and combo signals below do fire on programmatic changes,
        // so they check the flag.
        connect(edit, &QLineEdit::textEdited, this, [this] { m_model.markChanged(); });
        connect(edit, &QLineEdit::editingFinished, this, [this] { leaveHeaderField(); });
    }
    connect(m_eventDateEdit, &QDateEdit::dateChanged, this, [this] {
        if (!m_filling)
            m_model.markChanged();
    });
    connect(m_eventDateEdit, &QDateEdit::editingFinished, this, [this] { leaveHeaderField(); });
    connect(m_timingSystemBox, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_filling)
            timingSystemChanged();
    });
}

void EventHeaderPage::fill()
{
    // Set for the whole fill so that setDate and setCurrentIndex neither mark the copy changed nor
    // call timingSystemChanged, and so that leaveHeaderField returns early.
    m_filling = true;
    // For a new event only the three texts are cleared; the date keeps whatever it shows,
    // initially today's date from the constructor.
    if (m_model.isNewEvent()) {
        for (QLineEdit* edit : { m_eventNameEdit, m_organiserEdit, m_venueEdit })
            edit->clear();
    } else {
        const EventDefinition definition = m_model.definition();
        m_eventNameEdit->setText(definition.Veranstaltungsname());
        m_organiserEdit->setText(definition.Veranstalter());
        m_venueEdit->setText(definition.Veranstaltungsort());
        const QDate date = definition.Veranstaltungsdatum();
        // An invalid stored date leaves the date field as it was.
        if (date.isValid())
            m_eventDateEdit->setDate(date);
    }
    // This is the inverse of timingSystemChanged: system number n selects item n + 1, so number 0
    // shows as item 1.
    m_timingSystemBox->setCurrentIndex(timingSystemNumber(m_model.Zeitmesssystem()) + 1);
    m_filling = false;
}

void EventHeaderPage::leaveHeaderField()
{
    if (m_filling)
        return;
    // The focus went to another window (a box, the refusal of "&OK" among them): the field was not
    // left within the editor, and is checked when it is.
    const QWidget* nun = QApplication::focusWidget();
    // With no focus widget at all the header is still checked.
    if (nun && nun->window() != window())
        return;
    const EditResult result = writeHeader();
    // The field is left for a button that checks the header itself: one refusal is enough.
    if (!result && !m_saveButtons.contains(nun))
        m_session.prompter().error(result.message);
}

void EventHeaderPage::refuse(const EditResult& refusal)
{
    m_session.prompter().error(refusal.message);
    const QList<QLineEdit*> fields { m_eventNameEdit, m_organiserEdit, m_venueEdit };
    // A refusal index outside the three text fields only shows the message, and the focus stays
    // where it was.
    if (refusal.index < 0 || refusal.index >= fields.size())
        return;
    QLineEdit* field = fields.at(refusal.index);
    field->setFocus();
    field->selectAll();
}

// Item 0 ("-- bitte wählen --") is no system, item i the system numbered i - 1.
void EventHeaderPage::timingSystemChanged()
{
    const int item = m_timingSystemBox->currentIndex();
    // For example, item 3 chooses timingSystemFromNumber(2), and item 0 chooses Keines.
    m_model.chooseZeitmesssystem(item > 0 ? timingSystemFromNumber(item - 1) : TimingSystem::Keines);
}

EditResult EventHeaderPage::writeHeader()
{
    // The model checks and stores all four values together; nothing is shown here.
    return m_model.writeHeader(
        m_eventNameEdit->text(), m_organiserEdit->text(), m_venueEdit->text(), m_eventDateEdit->date());
}

} // namespace velocan
