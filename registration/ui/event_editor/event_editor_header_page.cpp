#include "registration/ui/event_editor/event_editor_header_page.h"

#include "core/prompter.h"
#include "core/session.h"
#include "registration/event_editor_model.h"
#include "registration/ui/editor_look.h"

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
    auto addRow = [&](int row, const QString& caption, QWidget* field) {
        auto* label = new QLabel(caption, this);
        label->setBuddy(field);
        grid->addWidget(label, row, 0);
        grid->addWidget(field, row, 1);
    };
    Edit1 = editorlook::lineEdit(this, QStringLiteral("Edit1"));
    Edit2 = editorlook::lineEdit(this, QStringLiteral("Edit2"));
    Edit3 = editorlook::lineEdit(this, QStringLiteral("Edit3"));
    DateTimePicker1 = new QDateEdit(QDate::currentDate(), this);
    DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
    DateTimePicker1->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    DateTimePicker1->setCalendarPopup(true);
    ComboBox2 = new QComboBox(this);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    ComboBox2->addItems(EventDefinition::timingSystemItems());
    addRow(0, QStringLiteral("Veranstaltungsname :"), Edit1);
    addRow(1, QStringLiteral("Veranstalter :"), Edit2);
    addRow(2, QStringLiteral("Veranstaltungsort :"), Edit3);
    addRow(3, QStringLiteral("Veranstaltungsdatum :"), DateTimePicker1);
    addRow(4, QStringLiteral("Zeitmesssystem:"), ComboBox2);
    grid->setRowStretch(5, 1);

    for (QLineEdit* edit : { Edit1, Edit2, Edit3 }) {
        connect(edit, &QLineEdit::textEdited, this, [this] { m_model.markChanged(); });
        connect(edit, &QLineEdit::editingFinished, this, [this] { Edit1Exit(); });
    }
    connect(DateTimePicker1, &QDateEdit::dateChanged, this, [this] {
        if (!m_filling)
            m_model.markChanged();
    });
    connect(DateTimePicker1, &QDateEdit::editingFinished, this, [this] { Edit1Exit(); });
    connect(ComboBox2, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_filling)
            ComboBox2Change();
    });
}

void EventHeaderPage::fill()
{
    m_filling = true;
    if (m_model.isNewEvent()) {
        for (QLineEdit* edit : { Edit1, Edit2, Edit3 })
            edit->clear();
    } else {
        const EventDefinition definition = m_model.definition();
        Edit1->setText(definition.Veranstaltungsname());
        Edit2->setText(definition.Veranstalter());
        Edit3->setText(definition.Veranstaltungsort());
        const QDate date = definition.Veranstaltungsdatum();
        if (date.isValid())
            DateTimePicker1->setDate(date);
    }
    ComboBox2->setCurrentIndex(m_model.Zeitmesssystem() + 1);
    m_filling = false;
}

void EventHeaderPage::Edit1Exit()
{
    if (m_filling)
        return;
    const EditResult result = writeHeader();
    if (!result)
        m_session.prompter().error(result.message);
}

void EventHeaderPage::ComboBox2Change() { m_model.chooseZeitmesssystem(ComboBox2->currentIndex() - 1); }

EditResult EventHeaderPage::writeHeader()
{
    return m_model.writeHeader(Edit1->text(), Edit2->text(), Edit3->text(), DateTimePicker1->date());
}

} // namespace velocan
