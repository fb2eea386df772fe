#pragma once

#include "core/network/reply_outcome.h"
#include "registration/club_renaming.h"

#include <QDialog>
#include <QStringList>

#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPainter;
class QPrinter;
class QPushButton;
class QTableWidget;
class QToolButton;

namespace velocan {

class Session;

// "Umbenennung Vereinsnamen": the clubs of the registered participants with their number of
// entries, for all competitions or one; renames a club in the participant lines of the selection,
// saves the event file and tells the connected stations; prints the list.
class ClubRenameWindow : public QDialog {
    Q_OBJECT
public:
    explicit ClubRenameWindow(Session& session, QWidget* parent = nullptr);
    ~ClubRenameWindow() override;

    // How long a rename waits for the server's reply.
    void setReplyTimeoutMs(int ms) { m_replyTimeoutMs = ms; }

    void competitionChosen();
    void clubSelected(int row);
    void renameClub(); // "Umbenennen"
    void printClubList(); // "Liste drucken"
    // The list as it is shown, onto a printer that is set up (also a PDF file).
    void printList(QPrinter& printer);

    const QStringList& Vereinsliste() const { return m_vereinsliste; }

    QComboBox* m_competitionBox = nullptr;
    QTableWidget* m_clubGrid = nullptr;
    QLabel* m_clubCountLabel = nullptr;
    QLabel* m_entryCountLabel = nullptr;
    QLineEdit* m_oldNameEdit = nullptr;
    QLineEdit* m_newNameEdit = nullptr;
    QPushButton* m_renameButton = nullptr;
    QToolButton* m_printButton = nullptr;

private:
    // The competition of the selection; empty for "Alle Strecken".
    QString competition() const;
    void TeilnehmerLesen();
    void AlphabetischeSortierung();
    void clearClubGrid();
    void renameAnswered(const ReplyOutcome& outcome);
    // The list read again from the event file; the club chosen (while it is listed) and the new
    // name typed stay.
    void showFileKeepingInput();
    void endWait();

    Session& m_session;
    bool m_waiting = false; // the hourglass of a rename is on
    int m_replyTimeoutMs = clubrenaming::kReplyTimeoutMs;
    QStringList m_vereinsliste;
    QList<clubrenaming::ClubCount> m_rows;
};

} // namespace velocan
