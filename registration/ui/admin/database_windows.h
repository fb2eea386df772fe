#pragma once

#include "core/ui/escape_key.h"
#include "registration/admin/database_records.h"

#include <QDialog>

#include <memory>

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTableView;
class QToolButton;
class QWidget;

namespace velocan {

class Session;

// What the starter and the club window share: the grid on the table's list, the navigator, the
// search group, the buttons new, save and delete, the sort by column title and the row count.
// The window keeps the key of the row it shows, so a save changes that row and no other.
class DatabaseWindow : public QDialog {
    Q_OBJECT
public:
    ~DatabaseWindow() override;

    // The row shown (-1 none) and its key.
    int currentRow() const;
    int currentId() const { return m_currentId; }
    bool isNewRecord() const { return m_isNew; }
    void selectRow(int row);

    void rowClicked(int row); // a click in the grid shows that row (its question asked)
    void navigate(int button); // 0 first, 1 prior, 2 next, 3 last
    void sortByColumn(int column); // a click on a column title sorts, each time the other way
    void openSearch(); // "Datensatz suchen"
    void deleteRecord(); // "Aktuellen Datensatz löschen"
    void saveRecord(); // "Aktuellen Datensatz speichern"
    void newRecord(); // "Neuen leeren Datensatz hinzufügen"
    void hideSearch(); // "Suchfeld schliessen"

    QTableView* m_recordGrid = nullptr;
    QWidget* m_navigator = nullptr; // first, prior, next, last
    QToolButton* m_searchButton = nullptr; // "Datensatz suchen"
    QToolButton* m_deleteButton = nullptr; // "Aktuellen Datensatz löschen"
    QToolButton* m_saveButton = nullptr; // "Aktuellen Datensatz speichern"
    QToolButton* m_newButton = nullptr; // "Neuen leeren Datensatz hinzufügen"
    QToolButton* m_closeSearchButton = nullptr; // "Suchfeld schliessen"
    QGroupBox* m_fieldsGroup = nullptr;
    QGroupBox* m_searchGroup = nullptr; // shown while searching
    QLabel* m_recordCountLabel = nullptr;

protected:
    DatabaseWindow(Session& session, DatabaseTable::Kind kind, QWidget* parent);
    // Built by the subclass's constructor after its fields exist.
    void finish();

    virtual void showRow(int row) = 0; // the fields from the row
    virtual void clearFields() = 0;
    virtual void save() = 0;
    virtual void search() = 0;
    virtual void closeSearch() = 0;
    virtual QString deleteQuestion() const = 0;
    virtual bool deleteRow(int id) = 0;
    virtual QWidget* firstField() const = 0;
    virtual QWidget* firstSearchField() const = 0;

    void keyPressEvent(QKeyEvent* event) override;

    // After a write: the list read again, the count shown and `row` selected.
    void reloadAndSelect(const std::function<int()>& row);
    void ShowRecordCount();
    void endEditing(); // new button and navigator enabled again
    bool reportDatabaseError();
    // After a save: `stored`, the record is saved and no longer new; refused, the database's
    // message is shown and the window stays as it was before the attempt.
    bool saved(bool stored);
    // Stores the record the fields hold: as a new row when it is new or no row is shown (an
    // empty table), else as the change of the row shown. A row deleted meanwhile is offered to be
    // stored as a new row; "Nein" keeps the window as it was. Gives whether the record was stored,
    // and in `inserted` whether as a new row.
    bool store(
        const std::function<bool()>& insert, const std::function<StarterDatabase::RowChange()>& change, bool& inserted);
    // The year the records are written in, and the one two-digit years of birth are read in.
    int currentYear() const;
    // Whether the fields may show another record: nothing is typed since they showed one, or the
    // user lets it go ("Ja"); "Nein" keeps what was typed.
    bool mayDropTypedRecord();
    // A search found `row`: shown when what was typed may go.
    void showFoundRow(int row);

    Session& m_session;
    DatabaseTable m_table;
    // What the record fields showed last: Escape asks before it drops what was typed since.
    TypedInput m_typedInput;
    // Set while the grid moves without showing the row in the fields (a sort keeps what was typed).
    bool m_keepFields = false;
    bool m_isNew = false;
    int m_sortToggle = 0;
    int m_currentId = -1;
};

// "Starterdatenbank bearbeiten": the persons of the table `starter`.
class StarterDatabaseWindow : public DatabaseWindow {
    Q_OBJECT
public:
    explicit StarterDatabaseWindow(Session& session, QWidget* parent = nullptr);

    int genus() const; // -1 none

    QLineEdit* m_nameEdit = nullptr; // Name
    QLineEdit* m_firstNameEdit = nullptr; // Vorname
    QLineEdit* m_clubEdit = nullptr; // Verein
    QLineEdit* m_birthYearEdit = nullptr; // Geb.-jahr
    QGroupBox* m_genderGroup = nullptr;
    QRadioButton* m_femaleRadio = nullptr;
    QRadioButton* m_maleRadio = nullptr;
    QLineEdit* m_countryEdit = nullptr; // Land
    QLineEdit* m_postcodeEdit = nullptr; // PLZ
    QLineEdit* m_townEdit = nullptr; // Ort
    QLineEdit* m_streetEdit = nullptr; // Straße
    QLineEdit* m_contactEdit = nullptr; // Kontakt
    QComboBox* m_stateBox = nullptr; // Bundesland
    QLineEdit* m_searchNameEdit = nullptr; // search: Name
    QLineEdit* m_searchFirstNameEdit = nullptr; // search: Vorname

protected:
    void showRow(int row) override;
    void clearFields() override;
    void save() override;
    void search() override;
    void closeSearch() override;
    QString deleteQuestion() const override { return databaserecords::kStarterLoeschen; }
    bool deleteRow(int id) override;
    QWidget* firstField() const override;
    QWidget* firstSearchField() const override;

private:
    void setGenus(int genus);
    QButtonGroup* m_genderButtons = nullptr;
};

// "Vereinsdatenbank bearbeiten": the clubs of the table `verein`.
class ClubDatabaseWindow : public DatabaseWindow {
    Q_OBJECT
public:
    explicit ClubDatabaseWindow(Session& session, QWidget* parent = nullptr);

    void VereinAnzeigen();

    QLineEdit* m_clubNameEdit = nullptr; // Vereinsname 1
    QLineEdit* m_clubName2Edit = nullptr; // Vereinsname 2
    QLineEdit* m_streetEdit = nullptr; // Strasse, Postfach
    QLineEdit* m_postcodeEdit = nullptr; // PLZ
    QLineEdit* m_townEdit = nullptr; // Ort
    QLineEdit* m_searchClubEdit = nullptr; // search: Vereinsname 1

protected:
    void showRow(int row) override;
    void clearFields() override;
    void save() override;
    void search() override;
    void closeSearch() override;
    QString deleteQuestion() const override { return databaserecords::kVereinLoeschen; }
    bool deleteRow(int id) override;
    QWidget* firstField() const override;
    QWidget* firstSearchField() const override;
};

} // namespace velocan
