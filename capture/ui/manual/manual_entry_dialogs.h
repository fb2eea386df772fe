#pragma once

#include "capture/manual/manual_entry.h"
#include "core/ui/escape_key.h"

#include <QDialog>
#include <QString>
#include <QStringList>

#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace velocan {

class ManualEntry;
class ResultTransfer;
class Session;
class TimeTextEdit;

// "Laufzeit korrigieren": corrects or annuls the result of the participant just looked up in the
// stopwatch modes of manual entry. Hands back the result text, or the annulment.
class RunTimeCorrectionDialog : public QDialog {
    Q_OBJECT
public:
    RunTimeCorrectionDialog(Session& session, const QString& startnummer, const QString& name, const QString& mask,
        const QString& resultText, QWidget* parent = nullptr);

    void annulResult(); // "&Leistung anullieren"
    void save(); // "&Speichern"; also Enter in the time field

    // After OK: the result to send; `leistungAnnulliert` when the result is annulled.
    const QString& resultText() const { return m_resultText; }
    bool isResultAnnulled() const { return m_annulled; }

    QLabel* m_startNumberLabel = nullptr;
    QLabel* m_nameLabel = nullptr;
    TimeTextEdit* m_runTimeEdit = nullptr;
    QLabel* m_refusalLabel = nullptr; // why the time typed was refused
    QPushButton* m_annulButton = nullptr;
    QPushButton* m_saveButton = nullptr;
    QPushButton* m_cancelButton = nullptr;

public slots:
    // "&Abbruch", Escape and the title bar: a time typed or an annulment chosen is not dropped
    // unasked.
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The time typed is refused (`why`): the dialog stays, the time held in its field until the
    // user has seen it.
    void refuse(const QString& why);

    Session& m_session;
    QString m_resultText;
    bool m_annulled = false;
    TypedInput m_typed;
};

// "Verbinden mit Server ...": after a failed synchronisation, the name or address of the computer
// whose stopwatch runs. OK hands back the name; "&Abbruch" and Escape leave the stopwatch alone.
class StopwatchServerDialog : public QDialog {
    Q_OBJECT
public:
    explicit StopwatchServerDialog(const QString& host, QWidget* parent = nullptr);

    // The name typed, without spaces around it.
    QString host() const;

    QLineEdit* m_hostEdit = nullptr;
    QPushButton* m_okButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
};

// "Fehlerliste bearbeiten": the start numbers manual entry did not find, with their times, and the
// times the server refused. Each entry can be given to a participant of the event (as the entry
// read it last) or deleted; saving is the station's list of results' compare, ask and send: it asks
// before a time replaces another result the server holds, reads again after every answer, and the
// times to go are sent as a list transfer through the entry's transfer: they leave the error list
// for the station's list of results at once, and each time kept on "Nein" stays in it.
class ManualErrorListDialog : public QDialog {
    Q_OBJECT
public:
    ManualErrorListDialog(Session& session, ManualEntry& entry, QWidget* parent = nullptr);

    void selectEntry(int row);
    void lookUpStartNumber();
    void assignEntry(); // "Ü&bernehmen"
    void deleteEntry(); // "&Löschen"
    void save(); // "&Speichern"
    // A result sent earlier that the server confirmed or refused after its waiting time, while
    // this window is open: a refused one stands in its list again, as in the manual entry's.
    void resultSettledLate(const QString& startnummer, const QString& ergebnistext, bool stored);

    // The list as it stands in the window.
    const manualentry::Fehlerliste& workingList() const { return m_list; }
    // After OK: what the server did not store of the list yet, in words; empty when it stored all.
    const QString& outcomeText() const { return m_outcomeText; }

    QTableWidget* m_errorGrid = nullptr;
    QLabel* m_nameLabel = nullptr;
    QLabel* m_clubLabel = nullptr;
    QLabel* m_ageClassLabel = nullptr;
    QLabel* m_competitionLabel = nullptr;
    QLineEdit* m_startNumberEdit = nullptr;
    QPushButton* m_searchButton = nullptr;
    QPushButton* m_assignButton = nullptr;
    QPushButton* m_deleteButton = nullptr;
    QPushButton* m_saveButton = nullptr;
    QPushButton* m_cancelButton = nullptr;

public slots:
    // "&Abbruch", Escape and the title bar: corrections not saved are not dropped unasked.
    void reject() override;

private:
    void fillGrid();
    void listSent();
    // Entries given to a participant or deleted, or a start number typed and not taken over.
    bool correctionsUnsaved() const;

    Session& m_session;
    ManualEntry& m_entry;
    manualentry::Fehlerliste m_list;
    QString m_foundStartnummer;
    // What the start-number field showed last: a number typed since is not taken over yet.
    QString m_shownNumber;
    bool m_changed = false; // entries given or deleted since the window opened
    int m_row = -1;
    ResultTransfer* m_transfer = nullptr;
    bool m_waiting = false; // the list sent is on its way
    QString m_stepText; // which times "Speichern" sent and which the user kept, in words
    QString m_outcomeText;
};

} // namespace velocan
