#pragma once

#include "core/network/protocol_records.h"
#include "core/network/reply_outcome.h"
#include "registration/ui/file_chooser.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;

namespace velocan {

class Session;

// "Vorbereitung Mannschaftswertung": the clubs that form teams in one team scoring, so that the
// user can put a club on the negative list through the server or rename a differently spelt club
// (saved and announced to the connected stations). "&Weiter  >>" accepts, "<<  &Zurück" rejects.
class TeamScoringPreparationWindow : public QDialog {
    Q_OBJECT
public:
    explicit TeamScoringPreparationWindow(Session& session, QWidget* parent = nullptr);
    ~TeamScoringPreparationWindow() override;

    // The save dialog of the safety copy; tests answer it instead.
    void setFileDialogHandler(FileDialogHandler handler) { m_files.setHandler(std::move(handler)); }
    // How long removing or renaming a club waits for the server's reply.
    void setReplyTimeoutMs(int ms) { m_replyTimeoutMs = ms; }

    void scoringChanged();
    void showClubs();
    void clubSelected();
    void removeClub(); // removes the club from all team scorings
    void renameClub(); // renames the club in the participant lines
    void proceed(); // "&Weiter  >>"
    void goBack(); // "<<  &Zurück"

    // The server put a club on the negative list for this window: the clubs of `scoring` again.
    void clubExcluded(const QString& scoring);

    const NetzAnfrage& VereinLoeschAnfrage() const { return m_vereinLoeschAnfrage; }

    QComboBox* m_scoringBox = nullptr;
    QListWidget* m_clubList = nullptr;
    QPushButton* m_removeClubButton = nullptr;
    QLineEdit* m_clubNameEdit = nullptr;
    QPushButton* m_renameButton = nullptr;
    QPushButton* m_backButton = nullptr;
    QPushButton* m_nextButton = nullptr;
    QProgressBar* m_progressBar = nullptr;

private:
    void listClubs(const QString& scoring);
    QString selectedClub() const;
    void makeSafetyCopy();
    void removeAnswered(const ReplyOutcome& outcome);
    void renameOutcome(const ReplyOutcome& outcome, const QString& newName);
    // Lists the clubs again after a rename and selects the new name.
    void renameAnswered(const QString& newName);
    // The clubs listed again from the event file; the club chosen (while it is listed) and the
    // name typed stay.
    void showClubsKeepingInput();
    void endWait();

    Session& m_session;
    FileChooser m_files;
    NetzAnfrage m_vereinLoeschAnfrage;
    int m_replyTimeoutMs;
    bool m_waiting = false; // the hourglass of a rename is on
};

} // namespace velocan
