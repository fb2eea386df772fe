#pragma once

#include "finishrecorder/finish_order_recovery.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <optional>
#include <variant>

namespace velocan {

class Session;

// The recorder's finish-order list with its file, its start-number check and its changed flag:
// everything the window FinishRecorderWindow does besides showing it. Places count from 1; the window shows an
// empty input row after the last entry.
class FinishOrderRecorder : public QObject {
    Q_OBJECT

public:
    // One entry of the list. `id` stays with the entry while it moves, so that a dialog opened for
    // an entry still finds it after the list changed. It stays when the entry's number is changed
    // too: what was asked about a number keeps that number beside the id.
    struct Entry {
        QString startNumber;
        QString remark;
        quint64 id = 0;
    };
    // A question beside the list whether to keep a number no participant carries: the entry it
    // was asked for and the number it named.
    struct KeepUnknownQuestion {
        quint64 id = 0;
        QString startNumber;
        bool operator==(const KeepUnknownQuestion&) const = default;
    };

    // The file dialogs the operations need; each returns the chosen path, empty when cancelled.
    struct FileDialogs {
        std::function<QString()> chooseFinishOrderToOpen;
        std::function<QString()> chooseFinishOrderToSave;
        std::function<QString()> chooseEventFile;
    };

    // The outcome of a dialog's OK: close the dialog or keep it open for another number.
    enum class DialogOutcome { Close, StayOpen };

    static inline const QString kRemarkOk = QStringLiteral("OK");
    // Asked about a number that no participant of the event carries.
    static inline const QString kUnknownQuestion
        = QStringLiteral("Die eingegebene Startnummer ist im ausgewählten Wettkampf nicht vorhanden. Soll die "
                         "Startnummer trotzdem aufgenommen werden?");
    static inline const QString kRemarkUnknown = QStringLiteral("Startnummer nicht vorhanden");
    static inline const QString kCheckOnCaption = QStringLiteral("aktiviert");
    static inline const QString kCheckOffCaption = QStringLiteral("aktivieren");
    // The id a dialog keeps when it was opened on the input row below the last entry.
    static constexpr quint64 kInputRow = 0;
    // How soon a recovery copy that could not be written is tried again.
    static constexpr int kRecoveryRetryMs = 1000;

    FinishOrderRecorder(Session& session, FileDialogs dialogs, QObject* parent = nullptr);

    // The event file the program was started with: its first argument, used as it stands.
    static QString eventPathFromArguments(const QStringList& arguments);

    const QList<Entry>& entries() const { return m_entries; }
    int count() const { return static_cast<int>(m_entries.size()); }
    // The place of the entry with `id`; 0 when it is no longer in the list.
    int placeOf(quint64 id) const;
    // The id of the entry at `place`; kInputRow for the input row and beyond.
    quint64 idAt(int place) const;

    bool isChanged() const { return m_changed; }
    // Opening the change or insert dialog counts as a change, whatever the dialog then does.
    void markChanged();
    const QString& ZieleinlaufDateiname() const { return m_zieleinlaufDateiname; }
    const QString& VeranstaltungDateiname() const { return m_veranstaltungDateiname; }
    void setVeranstaltungDateiname(const QString& path) { m_veranstaltungDateiname = path; }
    // The participants' start numbers followed by "[Ende]"; empty until the check was switched on.
    const QStringList& GueltigeStartnummern() const { return m_gueltigeStartnummern; }
    bool checkOn() const { return !m_veranstaltungDateiname.isEmpty(); }
    bool checkTicked() const { return m_checkTicked; }
    const QString& checkCaption() const { return m_checkCaption; }
    const QString& upperLabel() const { return m_upperLabel; }
    const QString& lowerLabel() const { return m_lowerLabel; }
    QString caption() const;

    // The membership test: is `startNumber` exactly one of the participants' start numbers?
    bool isValidStartNumber(const QString& startNumber) const;

    // The first showing of the window: loads the start numbers of the event from the command line.
    void loadEventStartNumbers();
    // Loads the valid start numbers; with `askForFile` the user first chooses the event file.
    void loadValidNumbers(bool askForFile);
    // The check box changed its state (by the user).
    void validNumbersCheckToggled(bool ticked);

    // Add, while the operator types at the line: appends `startNumber` after the checks; true when
    // an entry was appended. Nothing here opens a box: a number refused (not digits, entered
    // already) is told through `told`, and a number no participant carries is appended, marked
    // "Startnummer nicht vorhanden", and `keepUnknownAsked` lets the window ask beside the list
    // whether to keep it, while every number typed after it is appended in its order.
    bool add(const QString& startNumber);
    // Delete: removes the entry at `place` after the question; the list counts as changed anyway.
    bool removeAt(int place);
    // The answer to the question whether to keep the unknown number `startNumber` of the entry `id`
    // (as `keepUnknownAsked` named them): "Nein" (`keep` false) takes that entry out without a
    // further question. A question acts only on what it named: false, and nothing changes, when it
    // no longer stands because its entry went or holds another number or a valid one now.
    bool answerKeepUnknown(quint64 id, const QString& startNumber, bool keep);
    // The questions about unknown numbers that wait for their answer, oldest first.
    const QList<KeepUnknownQuestion>& keepUnknownQuestions() const { return m_keepUnknownQuestions; }
    // OK of the change dialog opened for the entry `id` (kInputRow: the input row, which appends).
    DialogOutcome change(quint64 id, const QString& startNumber);
    // OK of the insert dialog opened before the entry `id` (kInputRow: appends).
    DialogOutcome insertBefore(quint64 id, const QString& startNumber);
    // Search: the place of the first entry with `startNumber`; 0 and a message when there is none.
    int search(const QString& startNumber);

    // The file operations; false when the operation did not happen (cancelled or failed).
    bool newList();
    bool openList();
    bool save();
    bool saveAs();
    // May the window close? Asks about unsaved changes; false when the user cancels or a save fails.
    // When it may, the recovery copy goes: the user has saved or dropped the changes.
    bool mayClose();

    // The recovery copy kept while the list has unsaved changes (none without one). It stays
    // untouched until offerRecovery() has run, so that the copy a former run left is offered first.
    void setRecovery(FinishOrderRecovery* recovery) { m_recovery = recovery; }
    // At start: offers the copy a former run left and takes it over on "Ja" (the list then has
    // unsaved changes and the file name it had); "Nein" drops it. Tells the user when no copy can
    // be kept. From here on every change writes the copy.
    void offerRecovery();
    // The program is ended from outside (a termination signal): the copy is written when the list
    // has unsaved changes, nothing is asked, and the copy is not touched any more.
    void endWithoutAsking();

signals:
    // What the recorder says on its own while the operator types (a number refused, a recovery copy
    // that cannot be written), for the window to show without a box.
    void told(const QString& text);
    // Ask whether to keep the unknown number `startNumber` of the entry `id` (see add()). Asked
    // again, naming the new number, when the entry is changed to another unknown number.
    void keepUnknownAsked(quint64 id, const QString& startNumber);
    // The question about the entry `id` no longer stands: the entry went, or it holds a number
    // that is valid or other than the one asked about. It must not be answered any more.
    void keepUnknownWithdrawn(quint64 id);
    // The whole list was replaced.
    void entriesReset();
    // An entry was appended at `place`.
    void entryAppended(int place);
    // Entries from `place` to the end changed (insert, delete, change, rechecked remarks).
    void entriesChangedFrom(int place);
    // Caption, labels, check box or changed flag changed.
    void stateChanged();

private:
    enum class Flow { Go, Stop };
    // Asks "Ja/Nein/Abbrechen" about unsaved changes; Stop when the user cancels or saving fails.
    Flow askToSave();
    bool writeTo(const QString& path);
    void setCheckOff();
    void recheckRemarks();
    QString remarkFor(const QString& startNumber) const;
    // The remark of a number being entered; an unknown number with the check on is asked about
    // first (after a warning beep when `beep`), nothing when the user declines.
    std::optional<QString> askedRemark(const QString& startNumber, bool beep);
    bool contains(const QString& startNumber) const;
    void appendEntry(const QString& startNumber, const QString& remark);
    // Entries from `place` on changed, or the whole list was replaced: tells the window and keeps
    // the waiting questions in step with the entries they named.
    void entriesChanged(int place);
    void entriesReplaced();
    // Withdraws every question whose entry went or no longer holds the unknown number asked
    // about (a change to another unknown number was asked about in the change dialog).
    void reviewKeepUnknownQuestions();
    // Where a dialog's number goes and its remark, once it passed the checks both the change and
    // the insertion make (a usable number, the confirmation, its entry still there, not yet
    // entered); otherwise the outcome that ends or keeps the dialog.
    struct DialogTarget {
        int place = 0; // 0: the input row
        QString remark;
    };
    std::variant<DialogTarget, DialogOutcome> dialogTarget(quint64 id, const QString& startNumber, bool beep);
    // Refuses a number that is empty or not one to nine digits; true when it may be used. The
    // refusal is asked in a dialog's box or, while typing at the line, told (`told`).
    enum class Refusal { Box, Told };
    bool acceptable(const QString& startNumber, Refusal refusal = Refusal::Box);
    void setChanged(bool changed);
    // Writes the recovery copy while the list has unsaved changes and removes it otherwise. A write
    // that fails (a full disk) is tried again every kRecoveryRetryMs until it succeeds, so the copy
    // holds every number soon after the disk takes writes again, also when nothing more is typed.
    void updateRecovery();
    // Takes over the list of a recovery copy, as unsaved changes.
    void restore(const FinishOrderRecovery::Content& content);

    enum class RecoveryState { Waiting, Active, Ended };

    Session& m_session;
    FileDialogs m_dialogs;
    QList<Entry> m_entries;
    QList<KeepUnknownQuestion> m_keepUnknownQuestions;
    quint64 m_nextId = 1;
    bool m_changed = false;
    QString m_zieleinlaufDateiname;
    QString m_veranstaltungDateiname;
    QStringList m_gueltigeStartnummern;
    QSet<QString> m_validSet;
    FinishOrderRecovery* m_recovery = nullptr;
    RecoveryState m_recoveryState = RecoveryState::Waiting;
    bool m_recoveryWriteFailed = false;
    QTimer m_recoveryRetry;
    bool m_checkTicked = false;
    QString m_checkCaption = kCheckOffCaption;
    QString m_upperLabel = QStringLiteral("ACHTUNG !");
    QString m_lowerLabel = QStringLiteral("Gültigkeitsüberprüfung für Startnummern ist nicht aktiviert!");
};

} // namespace velocan
