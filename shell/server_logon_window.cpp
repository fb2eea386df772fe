/*
 * Runs a dialog where the user picks a server and an event file, and offers OK only when a server
 * text is given and the file exists. A search empties the editable server list down to a
 * placeholder entry, shows the searching panel and a wait cursor, then hands over to the discovery
 * object, whose `serverFound` signals add each new entry. The search ends through
 * `broadcastsEnded` or through Escape on the panel, and both paths reset the list and the cursor
 * in `searchEnded`. The file edit re-checks OK on every keystroke and warns when it is left.
 * `confirmChoice` refuses the placeholder entry.
 */
#include "shell/server_logon_window.h"

#include "core/network/server_discovery.h"
#include "core/prompter.h"
#include "core/session.h"
#include "core/ui/common_look.h"
#include "core/ui/escape_key.h"
#include "core/ui/event_windows.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPushButton>
#include <QVBoxLayout>

namespace velocan {

// The category lets only warnings and above through by default, so the `qCInfo` lines here print
// nothing unless the category is switched on.
Q_LOGGING_CATEGORY(lcServerChoice, "velocan.network.station", QtWarningMsg)

const QString ServerLogonWindow::kBitteWaehlen = QStringLiteral("-- bitte wählen --");

ServerLogonWindow::ServerLogonWindow(Session& session, ServerDiscovery& discovery, QWidget* parent)
    : QDialog(parent)
    , m_session(session)
    , m_discovery(discovery)
{
    setObjectName(QStringLiteral("Form19"));
    // It chooses the next event; the open one's windows are asked once a server is chosen.
    markIndependentOfEvent(this);
    setWindowTitle(QStringLiteral("Verbinden mit Server ..."));
    auto* layout = new QVBoxLayout(this);

    auto* serverGroup = new QGroupBox(QStringLiteral(" Bitte Velocan-Server auswählen "), this);
    auto* serverRow = new QHBoxLayout(serverGroup);
    m_serverBox = new QComboBox(serverGroup);
    m_serverBox->setObjectName(QStringLiteral("ComboBox1"));
    // Editable so that a server the search did not find can be typed; typing changes the current
    // text, which re-runs `updateOk`.
    m_serverBox->setEditable(true);
    m_serverBox->setMinimumWidth(260);
    m_searchButton = new QPushButton(QStringLiteral("Suchen"), serverGroup);
    m_searchButton->setObjectName(QStringLiteral("BitBtn4"));
    m_searchButton->setToolTip(QStringLiteral("PC's im Netzwerk suchen"));
    serverRow->addWidget(m_serverBox, 1);
    serverRow->addWidget(m_searchButton);
    layout->addWidget(serverGroup);

    auto* fileGroup = new QGroupBox(QStringLiteral(" Bitte Wettkampfdatei auf dem Server auswählen "), this);
    auto* fileRow = new QHBoxLayout(fileGroup);
    m_eventFileEdit = new QLineEdit(fileGroup);
    m_eventFileEdit->setObjectName(QStringLiteral("Edit2"));
    m_eventFileEdit->setToolTip(QStringLiteral("Bitte geben Sie hier die zu öffnende Veranstaltungsdatei an."));
    m_browseButton = new QPushButton(QStringLiteral("..."), fileGroup);
    m_browseButton->setObjectName(QStringLiteral("BitBtn1"));
    m_browseButton->setToolTip(QStringLiteral("Datei suchen"));
    fileRow->addWidget(m_eventFileEdit, 1);
    fileRow->addWidget(m_browseButton);
    layout->addWidget(fileGroup);

    m_searchingPanel = new QFrame(this);
    m_searchingPanel->setObjectName(QStringLiteral("PopUpPanel3"));
    auto* searching = new QHBoxLayout(m_searchingPanel);
    searching->addWidget(new QLabel(QStringLiteral("Suche nach Computern im Netzwerk ..."), m_searchingPanel));
    m_searchingPanel->hide();
    layout->addWidget(m_searchingPanel);
    // Escape during the search ends the search, not the window with the file typed.
    closePanelOnEscape(m_searchingPanel, [this] {
        m_discovery.stopSearch();
        searchEnded();
    });

    auto* buttons = new QHBoxLayout;
    m_okButton = new QPushButton(QStringLiteral("&OK"), this);
    m_okButton->setObjectName(QStringLiteral("BitBtn2"));
    m_okButton->setDefault(true);
    // Stays off until the first change of the file or server text runs `updateOk`.
    m_okButton->setEnabled(false);
    m_cancelButton = new QPushButton(QStringLiteral("&Abbruch"), this);
    m_cancelButton->setObjectName(QStringLiteral("BitBtn3"));
    buttons->addStretch();
    buttons->addWidget(m_okButton);
    buttons->addWidget(m_cancelButton);
    layout->addLayout(buttons);

    connect(m_searchButton, &QPushButton::clicked, this, &ServerLogonWindow::ScanningVelocanNetwork);
    connect(m_browseButton, &QPushButton::clicked, this, &ServerLogonWindow::chooseEventFile);
    connect(m_okButton, &QPushButton::clicked, this, &ServerLogonWindow::confirmChoice);
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_eventFileEdit, &QLineEdit::editingFinished, this, &ServerLogonWindow::leaveEventFile);
    // "&OK" follows the path as it is typed, so that its key takes a path typed whole (a disabled
    // button's letter would land in the path); a missing file is told when the path is left.
    connect(m_eventFileEdit, &QLineEdit::textChanged, this, &ServerLogonWindow::updateOk);
    connect(m_serverBox, &QComboBox::currentTextChanged, this, &ServerLogonWindow::updateOk);
    // `findText` matches exact and case-sensitive by default, so a server that answers twice gets
    // only one entry.
    connect(&m_discovery, &ServerDiscovery::serverFound, this, [this](const QString& entry) {
        qCInfo(lcServerChoice) << "Server gefunden:" << entry;
        if (m_serverBox->findText(entry) < 0)
            m_serverBox->addItem(entry);
    });
    connect(&m_discovery, &ServerDiscovery::broadcastsEnded, this, &ServerLogonWindow::searchEnded);
    SetFormDesign(this);
}

// Answers that arrive after the window closed are no longer collected.
ServerLogonWindow::~ServerLogonWindow() { m_discovery.stopSearch(); }

void ServerLogonWindow::ScanningVelocanNetwork()
{
    // `clear` empties the current text, which turns OK off; the placeholder then makes the text
    // non-empty again, which is why `confirmChoice` must check for it.
    m_searchingPanel->show();
    m_serverBox->clear();
    m_serverBox->addItem(kBitteWaehlen);
    setCursor(Qt::WaitCursor);
    m_discovery.startSearch();
}

void ServerLogonWindow::searchEnded()
{
    qCInfo(lcServerChoice) << "Serversuche beendet";
    // Index 0 is the placeholder, so a found server must be picked explicitly before OK accepts.
    m_serverBox->setCurrentIndex(0);
    m_searchingPanel->hide();
    unsetCursor();
}

void ServerLogonWindow::updateOk()
{
    const QString file = m_eventFileEdit->text();
    // Example: server "PC1" and an existing path turn OK on; an empty server text, an empty path
    // or a path that does not exist each turn it off.
    m_okButton->setEnabled(!m_serverBox->currentText().isEmpty() && !file.isEmpty() && QFileInfo::exists(file));
}

void ServerLogonWindow::leaveEventFile()
{
    const QString file = m_eventFileEdit->text();
    // An empty path gets no warning. A missing file moves the focus to the browse button so the
    // user can pick a file next.
    if (!file.isEmpty() && !QFileInfo::exists(file)) {
        m_session.prompter().message(QStringLiteral("Die angegebene Datei ist nicht vorhanden!"), MsgType::Warning);
        m_browseButton->setFocus();
    }
    updateOk();
}

void ServerLogonWindow::chooseEventFile()
{
    // Opens in the data folder from the shared state. Cancelling returns an empty string, which
    // leaves the edit untouched.
    const QString file = QFileDialog::getOpenFileName(
        this, QString(), m_session.state().Datenordner, QStringLiteral("Velocan - Veranstaltungsdatei (*.VCA *.vca)"));
    if (file.isEmpty())
        return;
    m_eventFileEdit->setText(file);
    // `setText` does not emit `editingFinished`, so the check that would run on leaving the edit
    // is called here directly.
    leaveEventFile();
}

void ServerLogonWindow::confirmChoice()
{
    // Any text other than the exact placeholder is accepted, including a server name typed by
    // hand.
    if (m_serverBox->currentText() != kBitteWaehlen) {
        accept();
        return;
    }
    m_session.prompter().information(
        QStringLiteral("Bitte wählen Sie den Server-PC, mit dem Sie sich verbinden möchten, aus."));
    m_serverBox->setFocus();
}

} // namespace velocan
