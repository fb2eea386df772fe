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
// `umwandlung()` holds what the timing window is to take over.
class ErrorListDialog : public QDialog {
    Q_OBJECT
public:
    ErrorListDialog(Session& session, const QList<TZwischenZeiten>& fehlerdatensaetze, QWidget* parent = nullptr);

    void StringGridEinlesen();
    void saveAndClose(); // "&Speichern"
    void deleteEntry(); // "&Löschen"
    const FehlerlistenBearbeitung::Umwandlung& umwandlung() const { return m_umwandlung; }

    QTableWidget* m_errorGrid = nullptr;
    QPushButton* m_saveButton = nullptr;
    QPushButton* m_cancelButton = nullptr; // "&Abbruch"
    QPushButton* m_deleteButton = nullptr;

    // "&Abbruch" and closing: with changes, asks whether to save them.
    void reject() override;

private:
    bool speichern();

    Session& m_session;
    FehlerlistenBearbeitung m_bearbeitung;
    FehlerlistenBearbeitung::Umwandlung m_umwandlung;
    bool m_fertig = false;
};

} // namespace velocan
