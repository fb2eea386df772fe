/*
 * Builds and drives the window that edits the negative list of club names. The constructor lays
 * out the entry list, the name field with its add button and the two closing buttons, and connects
 * each to a handler. Every handler edits the private NegativeList copy through its own methods and
 * then rebuilds the shown list from it with showEntries. typed() compares the copy's line with the
 * line as opened to decide whether a close must ask, and only acceptEntries emits the edited line.
 */
#include "registration/ui/teams/negative_list_window.h"

#include "core/prompter.h"
#include "core/ui/common_look.h"
#include "core/ui/escape_key.h"
#include "platform/sound.h"
#include "registration/ui/editor_look.h"

#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace velocan {

// The opened line is parsed and rendered again, so typed() compares two lines rendered the same
// way and an untouched list does not count as edited however the incoming line was written.
NegativeListWindow::NegativeListWindow(
    const QString& negativeListLine, Prompter& prompter, platform::Sound& sound, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_openedLine(NegativeList::fromLine(negativeListLine).line())
    , m_list(NegativeList::fromLine(negativeListLine))
    , m_prompter(prompter)
    , m_sound(sound)
{
    setObjectName(QStringLiteral("Form39"));
    setWindowTitle(QStringLiteral("Negativliste Mannschaftsbezeichnungen"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);

    auto* text = new QLabel(QStringLiteral("Die hier aufgelisteten Vereinsbezeichnungen werden bei der "
                                           "Mannschaftswertung nicht berücksichtigt."),
        this);
    text->setWordWrap(true);
    layout->addWidget(text);

    auto* existing = new QGroupBox(QStringLiteral(" vorhandene Einträge "), this);
    auto* existingLayout = new QVBoxLayout(existing);
    m_entryList = new QListWidget(existing);
    m_entryList->setObjectName(QStringLiteral("ListBox1"));
    m_entryList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_deleteButton = new QPushButton(QStringLiteral("Eintrag &löschen"), existing);
    m_deleteButton->setObjectName(QStringLiteral("Button1"));
    existingLayout->addWidget(m_entryList);
    existingLayout->addWidget(m_deleteButton);
    layout->addWidget(existing);

    auto* fresh = new QGroupBox(QStringLiteral(" neuer Eintrag "), this);
    auto* freshLayout = new QHBoxLayout(fresh);
    m_clubEdit = editorlook::lineEdit(fresh, QStringLiteral("Edit1"));
    m_addButton = new QPushButton(QStringLiteral("Eintrag &hinzufügen"), fresh);
    m_addButton->setObjectName(QStringLiteral("Button2"));
    // Stays off until clubNameEdited sees text in the field.
    m_addButton->setEnabled(false);
    freshLayout->addWidget(m_clubEdit);
    freshLayout->addWidget(m_addButton);
    layout->addWidget(fresh);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    m_cancelButton = new QPushButton(QStringLiteral("&Abbruch"), this);
    m_cancelButton->setObjectName(QStringLiteral("BitBtn1"));
    m_okButton = new QPushButton(QStringLiteral("&OK"), this);
    m_okButton->setObjectName(QStringLiteral("BitBtn2"));
    buttons->addWidget(m_cancelButton);
    buttons->addWidget(m_okButton);
    layout->addLayout(buttons);
    for (QPushButton* b : { m_deleteButton, m_addButton, m_cancelButton, m_okButton })
        b->setAutoDefault(false);

    // The filter lets eventFilter catch the field losing focus and run the length check of
    // leaveClubName.
    m_clubEdit->installEventFilter(this);
    connect(m_clubEdit, &QLineEdit::textChanged, this, [this] { clubNameEdited(); });
    connect(m_deleteButton, &QPushButton::clicked, this, [this] { deleteEntry(); });
    connect(m_addButton, &QPushButton::clicked, this, [this] { addEntry(); });
    connect(m_cancelButton, &QPushButton::clicked, this, [this] { cancelEditing(); });
    connect(m_okButton, &QPushButton::clicked, this, [this] { acceptEntries(); });
    // Escape acts as "&Abbruch", but asks first while the list was edited or a name is typed, as
    // does every other close that is not one of the two buttons.
    keepTypedInputOnEscape(
        this, m_prompter, [this] { return typed(); }, [this] { cancelEditing(); });

    SetFormDesign(this);
    showEntries();
}

void NegativeListWindow::showEntries()
{
    // Rebuilt from shownEntries in order, so row i of the widget is entry i for removeAt in
    // deleteEntry. The first row is selected so deleteEntry has a target; an empty list leaves
    // nothing selected.
    m_entryList->clear();
    m_entryList->addItems(m_list.shownEntries());
    if (m_entryList->count() > 0)
        m_entryList->setCurrentRow(0);
}

void NegativeListWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A show from the window system, such as restoring the window, keeps the user's selection and
    // focus; only a show by the program resets them.
    if (event->spontaneous())
        return;
    if (m_entryList->count() > 0)
        m_entryList->setCurrentRow(0);
    m_entryList->setFocus();
}

bool NegativeListWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_clubEdit && event->type() == QEvent::FocusOut) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // Focus lost to another window or to a popup does not count as leaving the field; only a
        // move inside this window, such as to a button, runs the length check. The event is passed
        // on, not consumed.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            leaveClubName();
    }
    return QWidget::eventFilter(watched, event);
}

void NegativeListWindow::clubNameEdited()
{
    // A new edit makes the next failed add report again.
    m_lengthReported = false;
    m_addButton->setEnabled(!m_clubEdit->text().isEmpty());
}

void NegativeListWindow::leaveClubName()
{
    const QString problem = NegativeList::lengthMessage(m_clubEdit->text());
    if (problem.isEmpty())
        return;
    // Remembered so that the add click which moved focus out of the field does not report the same
    // problem a second time.
    m_lengthReported = true;
    m_prompter.error(problem);
    m_clubEdit->setFocus();
}

void NegativeListWindow::deleteEntry()
{
    // Only the first selected row is removed per click, even with several rows selected.
    for (int i = 0; i < m_entryList->count(); ++i) {
        if (m_entryList->item(i)->isSelected()) {
            m_list.removeAt(i);
            break;
        }
    }
    showEntries();
}

void NegativeListWindow::addEntry()
{
    const EditResult added = m_list.add(m_clubEdit->text());
    if (!added) {
        // Leaving the field for this button has just reported a name that is too long.
        if (!m_lengthReported) {
            m_sound.warningBeep();
            m_prompter.error(added.message);
        }
        m_clubEdit->setFocus();
        return;
    }
    // On success the list is rebuilt and the field emptied; clearing the text also runs
    // clubNameEdited through textChanged.
    showEntries();
    m_addButton->setEnabled(false);
    m_clubEdit->clear();
    m_clubEdit->setFocus();
}

bool NegativeListWindow::typed() const { return m_list.line() != m_openedLine || !m_clubEdit->text().isEmpty(); }

// Both buttons say what becomes of the edited list: the window closes without asking.
void NegativeListWindow::cancelEditing() { closeAfterAsking(this); }

void NegativeListWindow::acceptEntries()
{
    // A club name typed and not added is not dropped unasked: "Ja" adds it and hands the list
    // over, "Nein" hands the list over without it, "Abbrechen" (the safe answer) keeps the window
    // with the name.
    if (const QString name = m_clubEdit->text(); !name.isEmpty()) {
        const QString question = QStringLiteral(
            "Die Vereinsbezeichnung \"%1\" wurde noch nicht in die Liste aufgenommen.\n\rMöchten Sie sie hinzufügen?")
                                     .arg(name);
        // The lambda tells whether the add went through: addEntry empties the field only on
        // success.
        if (!mayHandOverWithoutTypedName(m_prompter, question, m_clubEdit, [this] {
                addEntry();
                return m_clubEdit->text().isEmpty(); // refused and told: the window stays with the name
            }))
            return;
    }
    // The edited line goes out before the window closes, and the window deletes itself on close.
    emit accepted(m_list.line());
    closeAfterAsking(this);
}

} // namespace velocan
