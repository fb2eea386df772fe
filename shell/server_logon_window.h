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

    // The server search: empties the list and asks the network (also `BitBtn4`).
    void ScanningVelocanNetwork();
    // Leaving the file edit: a file that does not exist is refused; OK is offered when a server
    // and an existing file are given.
    void Edit2Exit();
    void BitBtn1Click(); // file dialog
    void BitBtn2Click(); // OK

    QComboBox* ComboBox1 = nullptr;
    QPushButton* BitBtn4 = nullptr;
    QLineEdit* Edit2 = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn2 = nullptr;
    QPushButton* BitBtn3 = nullptr;
    QFrame* PopUpPanel3 = nullptr;

private:
    void searchEnded();
    void updateOk();

    Session& m_session;
    ServerDiscovery& m_discovery;
};

} // namespace velocan
