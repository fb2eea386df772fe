#pragma once

#include "capture/timing_options.h"

#include <QDialog>

class QLineEdit;
class QPushButton;
class QTableWidget;

namespace velocan {

class Session;

// "Konfiguration von zeitversetzten Starts": the start offset of each course. "&Speichern" writes
// the offsets that changed into the competitions' third lines and saves the event file; the
// caller then takes streckenliste(). Opened without courses by the CSV result import.
class StaggeredStartDialog : public QDialog {
    Q_OBJECT
public:
    StaggeredStartDialog(Session& session, const QList<TStreckenSatz>& courses, QWidget* parent = nullptr);

    // `Streckenliste` with the offsets saved by "&Speichern" (the given one before).
    const QList<TStreckenSatz>& streckenliste() const { return m_courses; }

    void selectCourse(int row);
    void applyOffset(); // "&Übernehmen  >>>"
    void save(); // "&Speichern"

    QTableWidget* m_courseGrid = nullptr; // "Strecke", "Zeitdifferenz", "Zw.-Zeiten"
    QLineEdit* m_courseEdit = nullptr; // the selected course, disabled
    QLineEdit* m_offsetEdit = nullptr; // "versetzter Start", hh:mm:ss,t
    QPushButton* m_applyButton = nullptr; // "&Übernehmen  >>>"
    QPushButton* m_cancelButton = nullptr; // "&Abbruch"
    QPushButton* m_saveButton = nullptr; // "&Speichern"

private:
    QList<StaggeredStartRow> gridRows() const;

    Session& m_session;
    QList<TStreckenSatz> m_courses;
};

} // namespace velocan
