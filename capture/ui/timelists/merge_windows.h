#pragma once

#include "capture/timelists/participant_results.h"
#include "capture/timelists/time_list_merge.h"
#include "capture/ui/timelists/file_dialog_hook.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QToolButton;

namespace velocan {

class Session;
class MergeStatusWindow;
class MergeTimeDialog;
class TimeTextEdit;

// "Ergebniserfassung": the choice of the time list and the finish-order file to merge.
class MergeChoiceWindow : public QWidget {
    Q_OBJECT
public:
    // `zurueck` shows the capture chooser again ("< Zurück").
    MergeChoiceWindow(Session& session, std::function<void()> zurueck, QWidget* parent = nullptr);

    void setFileDialog(TimeListFileDialog hook) { m_fileDialog = std::move(hook); }
    // The merge window opened by "Weiter >", while it is open.
    MergeStatusWindow* merge() const { return m_merge; }

    void BitBtn1Click(); // the time list
    void BitBtn2Click(); // the finish order
    void Button1Click(); // "Weiter >"
    void Button2Click(); // "< Zurück"

    QLineEdit* Edit1 = nullptr;
    QLineEdit* Edit2 = nullptr;
    QToolButton* BitBtn1 = nullptr;
    QToolButton* BitBtn2 = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;

private:
    void pruefen();

    Session& m_session;
    std::function<void()> m_zurueck;
    TimeListFileDialog m_fileDialog;
    QString m_zeitdatei;
    QString m_zieleinlaufdatei;
    QPointer<MergeStatusWindow> m_merge;
};

// "Übernahmestatus": the merge row by row; single times can be changed before the results go into
// the event and the time list is saved.
class MergeStatusWindow : public QWidget {
    Q_OBJECT
public:
    // The merge is bound to the event loaded now.
    MergeStatusWindow(Session& session, TimeListMerge merge, QString zeitdatei, QWidget* parent = nullptr);

    // Shows the difference in length (when there is one) and selects the row to look at.
    void zeigen();

    const TimeListMerge& zusammenfuehrung() const { return m_merge; }
    bool geaendert() const { return m_geaendert; }
    int aktuelleZeile() const;
    // The dialog opened last by "Zeit ändern" while it is open.
    MergeTimeDialog* dialog() const { return m_dialog; }

    void StringGrid1SelectCell(int row);
    void BitBtn3Click(); // "Zeit ändern"
    void BitBtn1Click(); // "Speichern"
    // From the dialog: the new time of the row it was opened for.
    bool zeitAendern(int zeile, const QString& zeit);

    QLabel* Label1 = nullptr;
    QTableWidget* StringGrid1 = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn2 = nullptr;
    QPushButton* BitBtn3 = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void zeileZeigen(int zeile);
    // Writes the results, then the time list; closes the window when both succeeded.
    void speichern(bool schliessen);

    Session& m_session;
    TimeListMerge m_merge;
    QString m_zeitdatei;
    ParticipantResults m_results;
    bool m_geaendert = true;
    bool m_schliessen = false;
    QPointer<MergeTimeDialog> m_dialog;
};

// "Zeit ändern": the time of the merge row that was selected when it opened.
class MergeTimeDialog : public QWidget {
    Q_OBJECT
public:
    MergeTimeDialog(Session& session, MergeStatusWindow& merge, int zeile, const QString& zeit, QWidget* parent);

    int zeile() const { return m_zeile; }
    void BitBtn1Click(); // "Speichern"

    TimeTextEdit* MaskEdit1 = nullptr;
    QLabel* Label1 = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn2 = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    Session& m_session;
    MergeStatusWindow& m_mergeWindow;
    int m_zeile;
    bool m_gespeichert = false;
};

} // namespace velocan
