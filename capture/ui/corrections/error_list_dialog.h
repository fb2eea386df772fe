#pragma once

#include "capture/corrections/error_list.h"

#include <QDialog>

#include <memory>

class QPushButton;
class QTableWidget;

namespace velocan {

class Session;

// "Fehlerliste bearbeiten": the error records with the participants recognised again. Works on
// copies: on "&Speichern" (or on Yes to the closing question after changes) it ends with OK and
// `conversion()` holds what the timing window is to take over.
class ErrorListDialog : public QDialog {
    Q_OBJECT
public:
    ErrorListDialog(Session& session, const QList<TZwischenZeiten>& errorRecords, QWidget* parent = nullptr);

    void fillGrid();
    void saveAndClose(); // "&Speichern"
    void deleteEntry(); // "&Löschen"
    const FehlerlistenBearbeitung::Umwandlung& conversion() const { return m_conversion; }

    QTableWidget* m_errorGrid = nullptr;
    QPushButton* m_saveButton = nullptr;
    QPushButton* m_cancelButton = nullptr; // "&Abbruch"
    QPushButton* m_deleteButton = nullptr;

    // "&Abbruch" and closing: with changes, asks whether to save them.
    void reject() override;

private:
    bool saveChanges();
    // Changes: saved ("Ja"; a save that cannot be done keeps the dialog), let go ("Nein") or kept
    // ("Abbrechen"); true when the dialog may close.
    bool askBeforeClosing();

    Session& m_session;
    FehlerlistenBearbeitung m_editing;
    FehlerlistenBearbeitung::Umwandlung m_conversion;
    bool m_done = false;
    bool m_savedOnClosing = false; // "Ja" to the closing question saved the changes
};

} // namespace velocan
