#pragma once

#include <QDialog>
#include <QString>

class QComboBox;
class QFrame;
class QLineEdit;
class QPushButton;

namespace velocan {

class ServerDiscovery;
class Session;

// "Verbinden mit Server ...": the choice of a server found by the discovery and of the event
// file on its share, for the log-on of this station as a workstation.
class ServerLogonWindow : public QDialog {
    Q_OBJECT
public:
    static const QString kBitteWaehlen; // "-- bitte wählen --"

    ServerLogonWindow(Session& session, ServerDiscovery& discovery, QWidget* parent = nullptr);
    ~ServerLogonWindow() override;

    // The server search: empties the list and asks the network (also "Suchen").
    void ScanningVelocanNetwork();
    // Leaving the file edit: a file that does not exist is refused; OK is offered when a server
    // and an existing file are given.
    void leaveEventFile();
    void chooseEventFile(); // "...": the file dialog
    void confirmChoice(); // "&OK"

    QComboBox* m_serverBox = nullptr;
    QPushButton* m_searchButton = nullptr;
    QLineEdit* m_eventFileEdit = nullptr;
    QPushButton* m_browseButton = nullptr;
    QPushButton* m_okButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
    QFrame* m_searchingPanel = nullptr;

private:
    void searchEnded();
    void updateOk();

    Session& m_session;
    ServerDiscovery& m_discovery;
};

} // namespace velocan
