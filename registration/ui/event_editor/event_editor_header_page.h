#pragma once

#include "registration/edit_result.h"

#include <QWidget>

class QComboBox;
class QDateEdit;
class QLineEdit;

namespace velocan {

class EventEditorModel;
class Session;

// Page "Veranstaltungsdaten" of the event editor: the event header (name, organiser, place, date)
// and the timing system.
class EventHeaderPage : public QWidget {
    Q_OBJECT
public:
    // The model and the session outlive the page.
    EventHeaderPage(EventEditorModel& model, Session& session, QWidget* parent = nullptr);

    // Fills the fields from the working copy of the current event, or empties them for a new one.
    void fill();

    // The buttons whose action checks the header itself (saving, and closing with its question
    // that offers to save): leaving a field for one of them leaves the telling to it, once.
    void setSaveButtons(QList<QWidget*> buttons) { m_saveButtons = std::move(buttons); }
    // Leaving a header field: lines 2 to 5 from the fields; a refusal is shown.
    void leaveHeaderField();
    // Tells a refusal of writeHeader() and puts the focus into the field refused, its text selected.
    void refuse(const EditResult& refusal);
    // The timing system chosen.
    void timingSystemChanged();
    // Writes the header fields into the working copy; a refusal is returned, not shown.
    EditResult writeHeader();

    QLineEdit* m_eventNameEdit = nullptr; // "Veranstaltungsname :"
    QLineEdit* m_organiserEdit = nullptr; // "Veranstalter :"
    QLineEdit* m_venueEdit = nullptr; // "Veranstaltungsort :"
    QDateEdit* m_eventDateEdit = nullptr; // "Veranstaltungsdatum :"
    QComboBox* m_timingSystemBox = nullptr; // "Zeitmesssystem:"

private:
    EventEditorModel& m_model;
    Session& m_session;
    bool m_filling = false;
    QList<QWidget*> m_saveButtons;
};

} // namespace velocan
