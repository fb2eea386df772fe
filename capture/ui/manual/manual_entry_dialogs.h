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
    void save(); // "&Speichern"

    // After OK: the result to send; `leistungAnnulliert` when the result is annulled.
    const QString& resultText() const { return m_resultText; }
    bool isResultAnnulled() const { return m_annulled; }

    QLabel* m_startNumberLabel = nullptr;
    QLabel* m_nameLabel = nullptr;
    TimeTextEdit* m_runTimeEdit = nullptr;
    QPushButton* m_annulButton = nullptr;
    QPushButton* m_saveButton = nullptr;
    QPushButton* m_cancelButton = nullptr;

public slots:
    // "&Abbruch", Escape and the title bar: a time typed or an annulment chosen is not dropped
    // unasked.
    void reject() override;

private:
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

// "Fehlerliste bearbeiten": the start numbers manual entry did not find. Each entry can be given
// to a participant of the event or deleted; saving sends the corrected ones as a list transfer
// through the manual-entry window's `transfer` and hands back what the server did not confirm.
class ManualErrorListDialog : public QDialog {
    Q_OBJECT
public:
    ManualErrorListDialog(Session& session, const QStringList& wettkampfdatei, const manualentry::Fehlerliste& list,
        ResultTransfer& transfer, QWidget* parent = nullptr);

    void selectEntry(int row);
    void lookUpStartNumber();
    void assignEntry(); // "Ü&bernehmen"
    void deleteEntry(); // "&Löschen"
    void save(); // "&Speichern"
    // A result sent earlier that the server confirmed or refused after its waiting time, while
    // this window is open: its list follows as the manual-entry window's does.
    void resultSettledLate(const QString& startnummer, const QString& ergebnistext, bool stored);

    // After OK: the window's new list (corrected entries the server did not confirm).
    const manualentry::Fehlerliste& remainingList() const { return m_list; }
    // Closed otherwise after the list was sent: the list as it went, its entries given to the
    // runners they were sent for, so that what the server stores later leaves it and nothing sent
    // is offered again as an error to give to another runner. Empty when nothing was sent.
    const std::optional<manualentry::Fehlerliste>& sentList() const { return m_sentList; }
    // After OK: what the server did not store of the list, in words; empty when it stored all.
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
    void listSent(const QList<qint32>& confirmed);
    // Entries given to a participant or deleted, or a start number typed and not taken over.
    bool correctionsUnsaved() const;

    Session& m_session;
    QStringList m_wettkampfdatei;
    manualentry::Fehlerliste m_list;
    QString m_foundStartnummer;
    // What the start-number field showed last: a number typed since is not taken over yet.
    QString m_shownNumber;
    bool m_changed = false; // entries given or deleted since the window opened
    int m_row = -1;
    ResultTransfer* m_transfer = nullptr;
    bool m_waiting = false; // the list sent is on its way
    QString m_outcomeText;
    QList<manualentry::Fehlereintrag> m_sent;
    std::optional<manualentry::Fehlerliste> m_sentList;
};

} // namespace velocan
