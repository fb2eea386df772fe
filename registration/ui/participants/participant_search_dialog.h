#pragma once

#include "registration/participants/participant_search.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
class QTableWidget;

namespace velocan {

class Session;

// "Teilnehmer suchen": finds registered participants by start number, name, first name or club
// and hands one start number back to its caller. Reads the event lines as they stand in memory
// and changes nothing.
class ParticipantSearchDialog : public QDialog {
    Q_OBJECT
public:
    explicit ParticipantSearchDialog(Session& session, QWidget* parent = nullptr);

    // "&Suchen", also run when a search box is left.
    void startSearch();
    // "Ü&bernehmen" (or a double click on a hit): takes the selected start number, then accept.
    void takeOverHit();
    // The start number taken over, empty while none was (the dialog was cancelled).
    QString chosenStartnummer() const { return m_chosen; }
    // A click on a column title: sort by that column.
    void sortByColumn(int column);

    // The number of hit rows the grid shows.
    int hitCount() const;
    // The first panel of the status bar, where the dialog's messages go.
    QString statusText() const;
    // The column whose title is marked by the last sort, -1 before any search.
    int markedColumn() const { return m_marked; }

    // The controls; each keeps its fixed object name ("Edit1") whatever its member is called.
    QLabel* m_startNumberLabel = nullptr; // "Startnr."
    QLabel* m_nameLabel = nullptr; // "Name"
    QLabel* m_firstNameLabel = nullptr; // "Vorname"
    QLabel* m_clubLabel = nullptr; // "Verein"
    QLineEdit* m_startNumberEdit = nullptr; // digits only
    QLineEdit* m_nameEdit = nullptr;
    QLineEdit* m_firstNameEdit = nullptr;
    QLineEdit* m_clubEdit = nullptr;
    QPushButton* m_cancelButton = nullptr; // "&Abbruch"
    QPushButton* m_searchButton = nullptr; // "&Suchen"
    QPushButton* m_takeOverButton = nullptr; // "Ü&bernehmen"
    QTableWidget* m_hitGrid = nullptr; // the hits
    QStatusBar* m_statusBar = nullptr;
    QLabel* m_messagePanel = nullptr; // 200 px, messages
    QLabel* m_secondStatusPanel = nullptr; // 50 px

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class Trigger { Button, LeftBox };
    void search(Trigger trigger);
    void boxEdited(QLineEdit* box);
    void fillGrid();
    void setMarked(int column);

    Session& m_session;
    QList<QLineEdit*> m_boxes; // the four search boxes, in the order of participantsearch::Criterion
    QList<QStringList> m_rows; // the hits' cells as the grid shows them
    int m_lastSorted = -1;
    int m_marked = -1;
    QString m_chosen;
    // The box and text of the search that ran last: leaving a box runs the search only when it
    // would ask something new, so a box left for a message or for the grid keeps its hits.
    int m_lastBox = -1;
    QString m_lastText;
    bool m_searching = false;
};

} // namespace velocan
