/*
 * Builds two Qt dialogs for browsing and editing the rows of the starter table and the club table.
 * The base DatabaseWindow lays out the navigator, tool buttons, a read-only grid on the table's
 * model, a fields group, a hidden search group and a count label. Each subclass fills the fields
 * and search groups and then calls finish(), which loads the list, hides unnamed columns and
 * selects the first row. The base keeps m_currentId (key of the row in the fields), m_isNew and
 * m_typedInput, and every move to another record asks mayDropTypedRecord first. A save validates
 * in the subclass, passes through store(), which chooses insert or update, and ends in
 * reloadAndSelect.
 */
#include "registration/ui/admin/database_windows.h"

#include "core/prompter.h"
#include "core/session.h"
#include "core/starter_database.h"
#include "core/ui/common_look.h"
#include "core/ui/escape_key.h"
#include "core/ui/event_windows.h"
#include "core/ui/grid_fit.h"
#include "core/ui/window_placement.h"
#include "platform/sound.h"
#include "registration/participants/registration_rules.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSqlRecord>
#include <QStyle>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace velocan {

namespace {

    // A glyph button: the hint tells what it does (the texts would not fit the window's width).
    QToolButton* speedButton(QWidget* parent, const QString& name, const QString& hint, QStyle::StandardPixmap glyph)
    {
        // The hint is also set as the text, but with ToolButtonIconOnly that text is never drawn,
        // so only the glyph shows.
        auto* b = new QToolButton(parent);
        b->setObjectName(name);
        b->setToolTip(hint);
        b->setText(hint);
        b->setIcon(parent->style()->standardIcon(glyph));
        b->setToolButtonStyle(Qt::ToolButtonIconOnly);
        return b;
    }

    // It begins with two line breaks because store() appends it to the database's error message.
    const QString kStoreAsNewQuestion = QStringLiteral("\n\nMöchten Sie die Eingaben als neuen Datensatz speichern?");

    // maxLength stops typing past the limit, so a field built with 4 (the year of birth) accepts
    // no fifth character.
    QLineEdit* field(QWidget* parent, const QString& name, int maxLength)
    {
        auto* e = new QLineEdit(parent);
        e->setObjectName(name);
        e->setMaxLength(maxLength);
        return e;
    }

} // namespace

// --- DatabaseWindow ------------------------------------------------------------------------------

DatabaseWindow::DatabaseWindow(Session& session, DatabaseTable::Kind kind, QWidget* parent)
    : QDialog(parent)
    , m_session(session)
    , m_table(session.database(), kind)
{
    // The starter and club tables, not the event: another event opened leaves the window open.
    markIndependentOfEvent(this);
    // The size the window opens at; it grows to show every column of its grid.
    resize(794, 574);
    // Top to bottom: the tool row, the grid (stretch 1, so it takes any extra height), the fields
    // group, the search group and the count label.
    auto* layout = new QVBoxLayout(this);
    auto* tools = new QHBoxLayout;
    m_navigator = new QWidget(this);
    m_navigator->setObjectName(QStringLiteral("DBNavigator1"));
    auto* nav = new QHBoxLayout(m_navigator);
    nav->setContentsMargins(0, 0, 0, 0);
    const QStringList hints { QStringLiteral("Erster Datensatz"), QStringLiteral("Vorheriger Datensatz"),
        QStringLiteral("Nächster Datensatz"), QStringLiteral("Letzter Datensatz") };
    const QStyle::StandardPixmap glyphs[] = { QStyle::SP_MediaSkipBackward, QStyle::SP_MediaSeekBackward,
        QStyle::SP_MediaSeekForward, QStyle::SP_MediaSkipForward };
    // The loop index is the number navigate() receives (0 first, 1 prior, 2 next, 3 last), so
    // hints and glyphs must stay in that order.
    for (int i = 0; i < hints.size(); ++i) {
        QToolButton* b = speedButton(m_navigator, QStringLiteral("DBNavigator1Button%1").arg(i), hints.at(i),
            glyphs[static_cast<std::size_t>(i)]);
        nav->addWidget(b);
        // i is captured by value, so each button passes its own index.
        connect(b, &QToolButton::clicked, this, [this, i] { navigate(i); });
    }
    tools->addWidget(m_navigator);
    m_searchButton = speedButton(
        this, QStringLiteral("SpeedButton1"), QStringLiteral("Datensatz suchen"), QStyle::SP_FileDialogContentsView);
    m_deleteButton = speedButton(
        this, QStringLiteral("SpeedButton2"), QStringLiteral("Aktuellen Datensatz löschen"), QStyle::SP_TrashIcon);
    m_newButton = speedButton(
        this, QStringLiteral("SpeedButton4"), QStringLiteral("Neuen leeren Datensatz hinzufügen"), QStyle::SP_FileIcon);
    m_saveButton = speedButton(this, QStringLiteral("SpeedButton3"), QStringLiteral("Aktuellen Datensatz speichern"),
        QStyle::SP_DialogSaveButton);
    for (QToolButton* b : { m_searchButton, m_deleteButton, m_newButton, m_saveButton })
        tools->addWidget(b);
    tools->addStretch();
    layout->addLayout(tools);

    // Whole rows, one at a time and never edited in place: records change only through the fields
    // group.
    m_recordGrid = new QTableView(this);
    m_recordGrid->setObjectName(QStringLiteral("DBGrid1"));
    m_recordGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_recordGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_recordGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_recordGrid->verticalHeader()->hide();
    // The grid shows m_table's model directly, so each reload of the table refreshes the grid.
    m_recordGrid->setModel(&m_table.model());
    layout->addWidget(m_recordGrid, 1);

    m_fieldsGroup = new QGroupBox(this);
    m_fieldsGroup->setObjectName(QStringLiteral("GroupBox1"));
    layout->addWidget(m_fieldsGroup);
    m_searchGroup = new QGroupBox(this);
    m_searchGroup->setObjectName(QStringLiteral("GroupBox2"));
    // It stays hidden until openSearch(); the close button below is made here, and each subclass
    // adds it to its own search layout.
    m_searchGroup->hide();
    m_closeSearchButton = speedButton(m_searchGroup, QStringLiteral("SpeedButton5"),
        QStringLiteral("Suchfeld schliessen"), QStyle::SP_DialogCloseButton);
    layout->addWidget(m_searchGroup);
    m_recordCountLabel = new QLabel(this);
    m_recordCountLabel->setObjectName(QStringLiteral("StatusBar1"));
    layout->addWidget(m_recordCountLabel);

    // Another row asks before it replaces what was typed; a moving key drops what was typed
    // also where it finds no other row.
    askBeforeLeavingRow(
        m_recordGrid, [this] { return mayDropTypedRecord(); }, [this](const QModelIndex& i) { rowClicked(i.row()); },
        [this] {
            // Showing the current row again replaces a new or typed record with the stored one;
            // when the grid has no current index, currentRow() is -1 and showRow only sets
            // m_currentId to -1.
            if (m_isNew || m_typedInput.typed())
                showRow(currentRow());
            m_isNew = false;
            endEditing();
        });
    // The header passes the model's column index, and sortByColumn turns it into a field name.
    connect(m_recordGrid->horizontalHeader(), &QHeaderView::sectionClicked, this,
        [this](int column) { sortByColumn(column); });
    connect(m_searchButton, &QToolButton::clicked, this, [this] { openSearch(); });
    connect(m_deleteButton, &QToolButton::clicked, this, [this] { deleteRecord(); });
    connect(m_saveButton, &QToolButton::clicked, this, [this] { saveRecord(); });
    connect(m_newButton, &QToolButton::clicked, this, [this] { newRecord(); });
    connect(m_closeSearchButton, &QToolButton::clicked, this, [this] { hideSearch(); });
    // Escape closes the window as before, but asks first when a record is typed and not saved.
    m_typedInput.setAreas({ m_fieldsGroup });
    keepTypedInputOnEscape(
        this, m_session.prompter(), [this] { return m_typedInput.typed(); }, [this] { reject(); });
}

DatabaseWindow::~DatabaseWindow() = default;

void DatabaseWindow::finish()
{
    // finish() runs from the subclass constructor, so the common look also reaches the fields the
    // subclass has built.
    SetFormDesign(this);
    // A failed load shows the table's message and the window still opens.
    if (!m_table.reload())
        m_session.prompter().error(m_table.lastError());
    // Only the columns the window names are shown, with their captions.
    const auto& columns = m_table.kind() == DatabaseTable::Kind::Starter ? databaserecords::starterColumns()
                                                                         : databaserecords::vereinColumns();
    // Each change of the grid's current row fills the fields from that row, unless m_keepFields is
    // set because a sort keeps typed input.
    connect(m_recordGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
        [this](const QModelIndex& current) {
            if (!m_keepFields)
                showRow(current.row());
        });
    // The model's record lists every field. Columns whose name is missing from the window's list
    // are hidden, and the named ones get their caption as header text.
    const QSqlRecord record = m_table.model().record();
    for (int c = 0; c < record.count(); ++c) {
        const auto it = std::find_if(
            columns.begin(), columns.end(), [&](const auto& col) { return col.first == record.fieldName(c); });
        m_recordGrid->setColumnHidden(c, it == columns.end());
        if (it != columns.end())
            m_table.model().setHeaderData(c, Qt::Horizontal, it->second);
    }
    // Every named column shows whole, the window growing up to the screen's width.
    look::fitGridToColumns(m_recordGrid);
    // On an empty table selectRow(0) clears the fields and resets the key to -1.
    ShowRecordCount();
    selectRow(0);
}

int DatabaseWindow::currentRow() const
{
    // The value is -1 when the grid has no current index, for example in an empty table.
    return m_recordGrid->currentIndex().isValid() ? m_recordGrid->currentIndex().row() : -1;
}

void DatabaseWindow::selectRow(int row)
{
    const int rows = m_table.rowCount();
    // No row can be selected. With the key at -1, store() treats the next save as an insert.
    if (rows == 0) {
        m_currentId = -1;
        clearFields();
        return;
    }
    // With 10 rows, -1 becomes 0 and 10 becomes 9, so "prior" on the first row and "next" on the
    // last row stay where they are.
    row = std::clamp(row, 0, rows - 1);
    // The cursor goes to the first visible column, so the current cell is one the user can see.
    int visible = 0;
    while (visible < m_table.model().columnCount() && m_recordGrid->isColumnHidden(visible))
        ++visible;
    const QModelIndex index = m_table.model().index(row, visible);
    // On the same row, setCurrentIndex would not emit currentRowChanged, so the fields are
    // refilled here directly. On another row, that signal fills them.
    if (m_recordGrid->currentIndex().row() == row) {
        if (!m_keepFields)
            showRow(row);
    } else
        m_recordGrid->setCurrentIndex(index);
    m_recordGrid->scrollTo(index);
}

void DatabaseWindow::ShowRecordCount()
{
    // The number is the row count of the table's current list.
    m_recordCountLabel->setText(QStringLiteral("  %1 Datensätze").arg(m_table.rowCount()));
}

void DatabaseWindow::endEditing()
{
    // This undoes what newRecord() disabled.
    m_newButton->setEnabled(true);
    m_navigator->setEnabled(true);
}

bool DatabaseWindow::reportDatabaseError()
{
    // It always returns false.
    m_session.prompter().error(m_session.database().lastError());
    return false;
}

bool DatabaseWindow::saved(bool stored)
{
    if (!stored) {
        // A refusal is reported only when the database has a message; otherwise false is returned
        // with nothing shown.
        if (!m_session.database().lastError().isEmpty())
            reportDatabaseError();
        // Nothing was written: the fields keep what was typed and the window its mode, so that the
        // save after the user's correction stores the record the user meant. Reading the list
        // again would show the row the grid points at in the fields, and a new record, no longer
        // new, would be saved over that row.
        return false;
    }
    // New mode ends only after a successful write.
    m_isNew = false;
    return true;
}

bool DatabaseWindow::store(
    const std::function<bool()>& insert, const std::function<StarterDatabase::RowChange()>& change, bool& inserted)
{
    using RowChange = StarterDatabase::RowChange;
    // Without a row shown (an empty table) there is nothing to change: the record typed is new.
    inserted = m_isNew || m_currentId < 0;
    if (!inserted) {
        switch (change()) {
        case RowChange::Written:
            return saved(true);
        case RowChange::Failed:
            return saved(false);
        case RowChange::Missing:
            // Another program or window deleted the row: the record typed goes as a new row when
            // the user wants it, and otherwise stays as typed.
            if (!m_session.prompter().confirm(m_session.database().lastError() + kStoreAsNewQuestion, SafeAnswer::No))
                return false;
            // Setting inserted makes the caller find the row by its values instead of the old key.
            inserted = true;
            break;
        }
    }
    // Reached for new records and for a vanished row the user chose to store again.
    return saved(insert());
}

int DatabaseWindow::currentYear() const
{
    bool ok = false;
    // When AktuellesJahr is not a number, today's year from QDate is used.
    const int year = m_session.state().AktuellesJahr.toInt(&ok);
    return ok ? year : QDate::currentDate().year();
}

void DatabaseWindow::reloadAndSelect(const std::function<int()>& row)
{
    // A failed reload shows its message, but the count and the selection below still run.
    if (!m_table.reload())
        m_session.prompter().error(m_table.lastError());
    // Both are called whichever table this window edits.
    m_session.database().SelectStarter();
    m_session.database().SelectVerein();
    ShowRecordCount();
    // row() runs only after the reload, so it looks up positions in the new list.
    selectRow(row());
}

bool DatabaseWindow::mayDropTypedRecord()
{
    // The question is asked only when something was typed; with nothing typed the answer is true
    // at once.
    return !m_typedInput.typed() || m_session.prompter().confirm(kDropTypedRecordQuestion, SafeAnswer::No);
}

void DatabaseWindow::showFoundRow(int row)
{
    // Nothing found (negative row) leaves the fields and the selection untouched, and no question
    // is asked.
    if (row < 0 || !mayDropTypedRecord())
        return;
    // New mode ends before the selection, so the found row is edited as a stored row.
    m_isNew = false;
    endEditing();
    selectRow(row);
}

void DatabaseWindow::rowClicked(int row)
{
    // showRow follows selectRow so that the fields show the clicked row whether or not the current
    // row changed.
    selectRow(row);
    showRow(row);
    m_isNew = false;
    endEditing();
}

void DatabaseWindow::navigate(int button)
{
    // On "Nein" nothing moves.
    if (!mayDropTypedRecord())
        return;
    const int rows = m_table.rowCount();
    const int row = currentRow();
    // "Prior" on row 0 asks for -1, which selectRow clamps to 0. "Next" with no current row asks
    // for 0.
    switch (button) {
    case 0:
        selectRow(0);
        break;
    case 1:
        selectRow(row - 1);
        break;
    case 2:
        selectRow(row + 1);
        break;
    default:
        selectRow(rows - 1);
        break;
    }
    m_isNew = false;
}

void DatabaseWindow::sortByColumn(int column)
{
    const QString name = m_table.model().record().fieldName(column);
    const int id = m_currentId;
    // The order changes, not the record: what was typed stays in the fields.
    m_keepFields = m_typedInput.typed();
    // m_sortToggle flips between 0 and 1 only after a successful sort, so each click sorts
    // opposite to the last one that worked.
    const bool sorted = m_table.sortBy(name, m_sortToggle == 1);
    if (sorted) {
        m_sortToggle = 1 - m_sortToggle;
        // The record shown is followed to its new position. A negative result, such as key -1 in
        // new mode, selects the first row.
        selectRow(std::max(0, m_table.rowOfId(id)));
    }
    // Reset so that later row changes fill the fields again.
    m_keepFields = false;
    if (!sorted)
        m_session.prompter().error(m_table.lastError());
}

void DatabaseWindow::openSearch()
{
    m_searchGroup->show();
    // The search button stays disabled while the group is shown, and hideSearch() enables it
    // again.
    m_searchButton->setEnabled(false);
    firstSearchField()->setFocus();
}

void DatabaseWindow::hideSearch()
{
    // The search fields are emptied before the group hides.
    closeSearch();
    m_searchGroup->hide();
    m_searchButton->setEnabled(true);
}

void DatabaseWindow::newRecord()
{
    if (!mayDropTypedRecord())
        return;
    // clearFields() also marks the empty fields as untyped, so leaving them asks nothing until the
    // user types.
    clearFields();
    firstField()->setFocus();
    m_saveButton->setEnabled(true);
    // The navigator stays off until endEditing(), so in new mode only a grid click or key moves,
    // and either one asks first.
    m_navigator->setEnabled(false);
    // This makes store() insert even though m_currentId still holds the key of the row shown
    // before.
    m_isNew = true;
}

void DatabaseWindow::saveRecord() { save(); }

void DatabaseWindow::deleteRecord()
{
    // With no row shown, for example in an empty table, there is nothing to delete and nothing is
    // asked.
    if (m_currentId < 0)
        return;
    // The deletion goes to the row highlighted in the grid, and the fields show the row that
    // follows it: a record typed there (a new one too) goes only on "Ja".
    if (!mayDropTypedRecord())
        return;
    m_session.sound().warningBeep();
    if (!m_session.prompter().confirm(deleteQuestion(), SafeAnswer::No))
        return;
    // r is the 1-based position. Deleting row 5 gives r = 6 and selects row 4 afterwards; deleting
    // row 0 gives r = 1 and selects row 0.
    const int r = currentRow() + 1;
    // A failed delete shows its message, but the list is still read again.
    if (!deleteRow(m_currentId))
        reportDatabaseError();
    // The fields show a stored row again: a save changes that row, never adds a new one.
    m_isNew = false;
    endEditing();
    reloadAndSelect([r] { return r < 2 ? 0 : r - 2; });
}

void DatabaseWindow::keyPressEvent(QKeyEvent* event)
{
    // Delete counts only while the grid has focus, so in a line edit it still removes characters.
    if (event->key() == Qt::Key_Delete && m_recordGrid->hasFocus()) {
        deleteRecord();
        return;
    }
    // Return and Enter save from anywhere in the dialog instead of reaching QDialog's handling.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        save();
        return;
    }
    // Every other key, Escape included, goes to QDialog.
    QDialog::keyPressEvent(event);
}

// --- StarterDatabaseWindow ---------------------------------------------------------------------------------------

StarterDatabaseWindow::StarterDatabaseWindow(Session& session, QWidget* parent)
    : DatabaseWindow(session, DatabaseTable::Kind::Starter, parent)
{
    setObjectName(QStringLiteral("Form30"));
    // Only the starter window is centred; the club window keeps its default position.
    centreOnScreen(this);
    setWindowTitle(QStringLiteral("Starterdatenbank bearbeiten"));
    m_fieldsGroup->setTitle(QStringLiteral(" Stammdaten "));
    auto* grid = new QGridLayout(m_fieldsGroup);
    m_nameEdit = field(m_fieldsGroup, QStringLiteral("Edit1"), 40);
    m_firstNameEdit = field(m_fieldsGroup, QStringLiteral("Edit2"), 40);
    m_clubEdit = field(m_fieldsGroup, QStringLiteral("Edit3"), 40);
    // The limits are 4 for the year of birth, 3 for the country and 5 for the postcode.
    m_birthYearEdit = field(m_fieldsGroup, QStringLiteral("Edit4"), 4);
    m_countryEdit = field(m_fieldsGroup, QStringLiteral("Edit7"), 3);
    m_postcodeEdit = field(m_fieldsGroup, QStringLiteral("Edit8"), 5);
    m_townEdit = field(m_fieldsGroup, QStringLiteral("Edit9"), 40);
    m_streetEdit = field(m_fieldsGroup, QStringLiteral("Edit10"), 40);
    m_contactEdit = field(m_fieldsGroup, QStringLiteral("Edit11"), 40);
    m_genderGroup = new QGroupBox(QStringLiteral(" Geschlecht "), m_fieldsGroup);
    m_genderGroup->setObjectName(QStringLiteral("RadioGroup1"));
    auto* radios = new QHBoxLayout(m_genderGroup);
    m_femaleRadio = new QRadioButton(QStringLiteral("&weiblich"), m_genderGroup);
    m_femaleRadio->setObjectName(QStringLiteral("RadioWeiblich"));
    m_maleRadio = new QRadioButton(QStringLiteral("&männlich"), m_genderGroup);
    m_maleRadio->setObjectName(QStringLiteral("RadioMaennlich"));
    // The ids are 0 for female and 1 for male. genus() returns checkedId(), which is -1 when
    // neither is checked.
    m_genderButtons = new QButtonGroup(this);
    m_genderButtons->addButton(m_femaleRadio, 0);
    m_genderButtons->addButton(m_maleRadio, 1);
    radios->addWidget(m_femaleRadio);
    radios->addWidget(m_maleRadio);
    m_stateBox = new QComboBox(m_fieldsGroup);
    m_stateBox->setObjectName(QStringLiteral("ComboBox1"));
    // The combo's index is what save() writes as bundesland.
    m_stateBox->addItems(StarterDatabase::kBundeslaender);
    const QList<QPair<QString, QWidget*>> fields { { QStringLiteral("Name"), m_nameEdit },
        { QStringLiteral("Vorname"), m_firstNameEdit }, { QStringLiteral("Verein"), m_clubEdit },
        { QStringLiteral("Geb.-jahr"), m_birthYearEdit }, { QStringLiteral("Land"), m_countryEdit },
        { QStringLiteral("PLZ"), m_postcodeEdit }, { QStringLiteral("Ort"), m_townEdit },
        { QStringLiteral("Straße"), m_streetEdit }, { QStringLiteral("Kontakt"), m_contactEdit },
        { QStringLiteral("Bundesland"), m_stateBox } };
    // Ten fields fill two columns of five. For example, i = 7 (Straße) goes to grid row 2, label
    // column 2 and edit column 3.
    for (int i = 0; i < fields.size(); ++i) {
        grid->addWidget(new QLabel(fields.at(i).first, m_fieldsGroup), i % 5, (i / 5) * 2);
        grid->addWidget(fields.at(i).second, i % 5, (i / 5) * 2 + 1);
    }
    // The gender group takes row 5, below the first column's edits.
    grid->addWidget(m_genderGroup, 5, 1);

    m_searchGroup->setTitle(QStringLiteral(" Suchen "));
    auto* searchLayout = new QHBoxLayout(m_searchGroup);
    m_searchNameEdit = field(m_searchGroup, QStringLiteral("Edit5"), 40);
    m_searchFirstNameEdit = field(m_searchGroup, QStringLiteral("Edit6"), 40);
    searchLayout->addWidget(new QLabel(QStringLiteral("Name"), m_searchGroup));
    searchLayout->addWidget(m_searchNameEdit);
    searchLayout->addWidget(new QLabel(QStringLiteral("Vorname"), m_searchGroup));
    searchLayout->addWidget(m_searchFirstNameEdit);
    searchLayout->addWidget(m_closeSearchButton);
    // textEdited fires only on user input, not on setText, so every typed character starts a
    // search.
    connect(m_searchNameEdit, &QLineEdit::textEdited, this, [this] { search(); });
    connect(m_searchFirstNameEdit, &QLineEdit::textEdited, this, [this] { search(); });
    // Typing a name empties both search fields; filling the fields from a row does not, since that
    // uses setText.
    connect(m_nameEdit, &QLineEdit::textEdited, this, [this] {
        m_searchNameEdit->clear();
        m_searchFirstNameEdit->clear();
    });
    finish();
}

int StarterDatabaseWindow::genus() const { return m_genderButtons->checkedId(); }

void StarterDatabaseWindow::setGenus(int g)
{
    // An exclusive group will not uncheck its checked button, so exclusivity is lifted while g =
    // -1 unchecks both.
    m_genderButtons->setExclusive(false);
    m_femaleRadio->setChecked(g == 0);
    m_maleRadio->setChecked(g == 1);
    m_genderButtons->setExclusive(true);
}

void StarterDatabaseWindow::showRow(int row)
{
    // Without a row, only the key is reset and the fields keep their text.
    if (row < 0) {
        m_currentId = -1;
        return;
    }
    const Starter s = m_table.starterAt(row);
    m_currentId = s.ID;
    m_nameEdit->setText(s.famname);
    m_firstNameEdit->setText(s.vorname);
    // A stored club of "0" shows as an empty field.
    m_clubEdit->setText(s.verein == u"0" ? QString() : s.verein);
    // A year stored with two digits by an earlier version is read as every stored year is ("00"
    // is 2000, not "no year"), so that a change of the row keeps the person's year.
    const int year = registrationrules::storedYear(QString::number(s.gebjahr), currentYear());
    // A negative result from storedYear leaves the field empty.
    m_birthYearEdit->setText(year >= 0 ? QString::number(year) : QString());
    setGenus(s.genus);
    m_countryEdit->setText(s.LKZ);
    m_postcodeEdit->setText(s.PLZ);
    m_townEdit->setText(s.ort);
    m_streetEdit->setText(s.strasse);
    m_contactEdit->setText(s.kontakt);
    m_stateBox->setCurrentIndex(s.bundesland);
    // The fields now count as showing a stored record, so typed() stays false until the user edits
    // again.
    m_typedInput.shown();
}

void StarterDatabaseWindow::clearFields()
{
    for (QLineEdit* e : { m_nameEdit, m_firstNameEdit, m_clubEdit, m_birthYearEdit, m_countryEdit, m_postcodeEdit,
             m_townEdit, m_streetEdit, m_contactEdit })
        e->clear();
    // -1 unchecks both radios and leaves the combo with no selection.
    setGenus(-1);
    m_stateBox->setCurrentIndex(-1);
    m_typedInput.shown();
}

QWidget* StarterDatabaseWindow::firstField() const { return m_nameEdit; }
QWidget* StarterDatabaseWindow::firstSearchField() const { return m_searchNameEdit; }

void StarterDatabaseWindow::search()
{
    // Only non-empty search fields become keys; with both empty, no search runs and the selection
    // stays.
    QList<QPair<QString, QString>> keys;
    if (!m_searchNameEdit->text().isEmpty())
        keys.append({ QStringLiteral("famname"), m_searchNameEdit->text() });
    if (!m_searchFirstNameEdit->text().isEmpty())
        keys.append({ QStringLiteral("vorname"), m_searchFirstNameEdit->text() });
    if (keys.isEmpty())
        return;
    showFoundRow(m_table.findPrefix(keys));
}

void StarterDatabaseWindow::closeSearch()
{
    m_searchNameEdit->clear();
    m_searchFirstNameEdit->clear();
}

bool StarterDatabaseWindow::deleteRow(int id)
{
    const bool ok = m_session.database().deleteStarter(id);
    // Deleting a starter also empties the search fields; the club window's deleteRow does not.
    closeSearch();
    return ok;
}

void StarterDatabaseWindow::save()
{
    const int year = currentYear();
    // Validation runs first, so nothing is built or written for invalid input.
    const QString errors = databaserecords::starterInputErrors(
        m_nameEdit->text(), m_firstNameEdit->text(), m_birthYearEdit->text(), genus(), year);
    if (!errors.isEmpty()) {
        m_session.prompter().error(databaserecords::starterErrorMessage(errors));
        // What was typed stays to be completed: nothing is written, and the next save inserts the
        // new record or changes the row shown, as this one would have.
        return;
    }
    Starter s;
    s.famname = m_nameEdit->text();
    s.vorname = m_firstNameEdit->text();
    s.verein = m_clubEdit->text();
    // Four digits, as the registration looks the person up: "61" stored as 61 would be a second
    // person beside the 1961 that the entry window registers.
    s.gebjahr = registrationrules::storedYear(m_birthYearEdit->text(), year);
    s.genus = genus();
    // jahr is set to the current year on every save, inserts and changes alike.
    s.jahr = year;
    s.LKZ = m_countryEdit->text();
    s.PLZ = m_postcodeEdit->text();
    s.ort = m_townEdit->text();
    s.strasse = m_streetEdit->text();
    s.kontakt = m_contactEdit->text();
    s.bundesland = m_stateBox->currentIndex();
    StarterDatabase& db = m_session.database();
    s.ID = m_currentId;
    bool isNew = false;
    // The lambdas hold references to db and s, and store() calls them before it returns.
    if (!store([&db, &s] { return db.insertStarter(s); }, [&db, &s] { return db.updateStarter(s); }, isNew))
        return;
    const int id = s.ID;
    // A changed row is found again by its key. An inserted row is looked up by the values just
    // written (name, first name, year, gender, club).
    reloadAndSelect([this, s, isNew, id] {
        if (!isNew)
            return std::max(0, m_table.rowOfId(id));
        return std::max(0,
            m_table.findSaved({ { QStringLiteral("famname"), s.famname }, { QStringLiteral("vorname"), s.vorname },
                { QStringLiteral("gebjahr"), QString::number(s.gebjahr) },
                { QStringLiteral("genus"), QString::number(s.genus) }, { QStringLiteral("verein"), s.verein } }));
    });
    // endEditing() runs after the reload, so the new button and the navigator work again on the
    // stored row.
    endEditing();
}

// --- ClubDatabaseWindow ---------------------------------------------------------------------------------------

ClubDatabaseWindow::ClubDatabaseWindow(Session& session, QWidget* parent)
    : DatabaseWindow(session, DatabaseTable::Kind::Verein, parent)
{
    setObjectName(QStringLiteral("Form31"));
    setWindowTitle(QStringLiteral("Vereinsdatenbank bearbeiten"));
    m_fieldsGroup->setTitle(QStringLiteral(" Vereinsstammdaten  "));
    auto* grid = new QGridLayout(m_fieldsGroup);
    m_clubNameEdit = field(m_fieldsGroup, QStringLiteral("Edit1"), 40);
    m_clubName2Edit = field(m_fieldsGroup, QStringLiteral("Edit3"), 40);
    m_streetEdit = field(m_fieldsGroup, QStringLiteral("Edit4"), 40);
    // The postcode here allows 10 characters, against 5 in the starter window.
    m_postcodeEdit = field(m_fieldsGroup, QStringLiteral("Edit5"), 10);
    m_townEdit = field(m_fieldsGroup, QStringLiteral("Edit6"), 40);
    const QList<QPair<QString, QLineEdit*>> fields { { QStringLiteral("Vereinsname 1"), m_clubNameEdit },
        { QStringLiteral("Vereinsname 2"), m_clubName2Edit }, { QStringLiteral("Strasse, Postfach"), m_streetEdit },
        { QStringLiteral("PLZ"), m_postcodeEdit }, { QStringLiteral("Ort"), m_townEdit } };
    // One column of label and edit pairs, one row each.
    for (int i = 0; i < fields.size(); ++i) {
        grid->addWidget(new QLabel(fields.at(i).first, m_fieldsGroup), i, 0);
        grid->addWidget(fields.at(i).second, i, 1);
    }
    m_searchGroup->setTitle(QStringLiteral(" Verein suchen "));
    auto* searchLayout = new QHBoxLayout(m_searchGroup);
    m_searchClubEdit = field(m_searchGroup, QStringLiteral("Edit2"), 40);
    searchLayout->addWidget(new QLabel(QStringLiteral("Vereinsname 1"), m_searchGroup));
    searchLayout->addWidget(m_searchClubEdit);
    searchLayout->addWidget(m_closeSearchButton);
    // Only Vereinsname 1 is searched, once per character typed.
    connect(m_searchClubEdit, &QLineEdit::textEdited, this, [this] { search(); });
    finish();
}

void ClubDatabaseWindow::showRow(int row)
{
    if (row < 0) {
        m_currentId = -1;
        return;
    }
    const Verein v = m_table.vereinAt(row);
    m_currentId = v.ID;
    m_clubNameEdit->setText(v.verein1);
    m_clubName2Edit->setText(v.verein2);
    m_streetEdit->setText(v.strasse);
    // postcodeText turns the stored PLZ into text, and save() converts it back with postcode().
    m_postcodeEdit->setText(databaserecords::postcodeText(v.PLZ));
    m_townEdit->setText(v.ort);
    m_typedInput.shown();
}

// The fields are refilled from the current row; with none, only the key becomes -1.
void ClubDatabaseWindow::VereinAnzeigen() { showRow(currentRow()); }

void ClubDatabaseWindow::clearFields()
{
    for (QLineEdit* e : { m_clubNameEdit, m_clubName2Edit, m_streetEdit, m_postcodeEdit, m_townEdit })
        e->clear();
    m_typedInput.shown();
}

QWidget* ClubDatabaseWindow::firstField() const { return m_clubNameEdit; }
QWidget* ClubDatabaseWindow::firstSearchField() const { return m_searchClubEdit; }

void ClubDatabaseWindow::search()
{
    // An empty search field runs no search, and the selection stays.
    if (m_searchClubEdit->text().isEmpty())
        return;
    showFoundRow(m_table.findPrefix({ { QStringLiteral("verein1"), m_searchClubEdit->text() } }));
}

void ClubDatabaseWindow::closeSearch() { m_searchClubEdit->clear(); }

bool ClubDatabaseWindow::deleteRow(int id) { return m_session.database().deleteVerein(id); }

void ClubDatabaseWindow::save()
{
    // Vereinsname 1 is the only field required.
    if (m_clubNameEdit->text().isEmpty()) {
        m_session.prompter().error(databaserecords::vereinErrorMessage());
        // What was typed stays to be completed, as in the starter window.
        return;
    }
    Verein v;
    v.verein1 = m_clubNameEdit->text();
    v.verein2 = m_clubName2Edit->text();
    v.strasse = m_streetEdit->text();
    v.PLZ = databaserecords::postcode(m_postcodeEdit->text());
    v.ort = m_townEdit->text();
    StarterDatabase& db = m_session.database();
    v.ID = m_currentId;
    bool isNew = false;
    if (!store([&db, &v] { return db.insertVerein(v); }, [&db, &v] { return db.updateVerein(v); }, isNew))
        return;
    const int id = v.ID;
    // The inserted club is looked up by both names, street and town; the postcode is not part of
    // the lookup.
    reloadAndSelect([this, v, isNew, id] {
        if (!isNew)
            return std::max(0, m_table.rowOfId(id));
        return std::max(0,
            m_table.findSaved({ { QStringLiteral("verein1"), v.verein1 }, { QStringLiteral("verein2"), v.verein2 },
                { QStringLiteral("strasse"), v.strasse }, { QStringLiteral("ort"), v.ort } }));
    });
    endEditing();
}

} // namespace velocan
