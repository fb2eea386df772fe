#include "shell/server_logon_window.h"

#include "core/network/server_discovery.h"
#include "core/prompter.h"
#include "core/session.h"
#include "core/ui/common_look.h"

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

Q_LOGGING_CATEGORY(lcServerChoice, "velocan.network.station", QtWarningMsg)

const QString ServerLogonWindow::kBitteWaehlen = QStringLiteral("-- bitte wählen --");

ServerLogonWindow::ServerLogonWindow(Session& session, ServerDiscovery& discovery, QWidget* parent)
    : QDialog(parent)
    , m_session(session)
    , m_discovery(discovery)
{
    setObjectName(QStringLiteral("Form19"));
    setWindowTitle(QStringLiteral("Verbinden mit Server ..."));
    auto* layout = new QVBoxLayout(this);

    auto* serverGroup = new QGroupBox(QStringLiteral(" Bitte Velocan-Server auswählen "), this);
    auto* serverRow = new QHBoxLayout(serverGroup);
    ComboBox1 = new QComboBox(serverGroup);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setEditable(true);
    ComboBox1->setMinimumWidth(260);
    BitBtn4 = new QPushButton(QStringLiteral("Suchen"), serverGroup);
    BitBtn4->setObjectName(QStringLiteral("BitBtn4"));
    BitBtn4->setToolTip(QStringLiteral("PC's im Netzwerk suchen"));
    serverRow->addWidget(ComboBox1, 1);
    serverRow->addWidget(BitBtn4);
    layout->addWidget(serverGroup);

    auto* fileGroup = new QGroupBox(QStringLiteral(" Bitte Wettkampfdatei auf dem Server auswählen "), this);
    auto* fileRow = new QHBoxLayout(fileGroup);
    Edit2 = new QLineEdit(fileGroup);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit2->setToolTip(QStringLiteral("Bitte geben Sie hier die zu öffnende Veranstaltungsdatei an."));
    BitBtn1 = new QPushButton(QStringLiteral("..."), fileGroup);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setToolTip(QStringLiteral("Datei suchen"));
    fileRow->addWidget(Edit2, 1);
    fileRow->addWidget(BitBtn1);
    layout->addWidget(fileGroup);

    PopUpPanel3 = new QFrame(this);
    PopUpPanel3->setObjectName(QStringLiteral("PopUpPanel3"));
    auto* searching = new QHBoxLayout(PopUpPanel3);
    searching->addWidget(new QLabel(QStringLiteral("Suche nach Computern im Netzwerk ..."), PopUpPanel3));
    PopUpPanel3->hide();
    layout->addWidget(PopUpPanel3);

    auto* buttons = new QHBoxLayout;
    BitBtn2 = new QPushButton(QStringLiteral("&OK"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setDefault(true);
    BitBtn2->setEnabled(false);
    BitBtn3 = new QPushButton(QStringLiteral("&Abbruch"), this);
    BitBtn3->setObjectName(QStringLiteral("BitBtn3"));
    buttons->addStretch();
    buttons->addWidget(BitBtn2);
    buttons->addWidget(BitBtn3);
    layout->addLayout(buttons);

    connect(BitBtn4, &QPushButton::clicked, this, &ServerLogonWindow::ScanningVelocanNetwork);
    connect(BitBtn1, &QPushButton::clicked, this, &ServerLogonWindow::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &ServerLogonWindow::BitBtn2Click);
    connect(BitBtn3, &QPushButton::clicked, this, &QDialog::reject);
    connect(Edit2, &QLineEdit::editingFinished, this, &ServerLogonWindow::Edit2Exit);
    connect(ComboBox1, &QComboBox::currentTextChanged, this, &ServerLogonWindow::updateOk);
    connect(&m_discovery, &ServerDiscovery::serverFound, this, [this](const QString& entry) {
        qCInfo(lcServerChoice) << "Server gefunden:" << entry;
        if (ComboBox1->findText(entry) < 0)
            ComboBox1->addItem(entry);
    });
    connect(&m_discovery, &ServerDiscovery::broadcastsEnded, this, &ServerLogonWindow::searchEnded);
    SetFormDesign(this);
}

// Answers that arrive after the window closed are no longer collected.
ServerLogonWindow::~ServerLogonWindow() { m_discovery.stopSearch(); }

void ServerLogonWindow::ScanningVelocanNetwork()
{
    PopUpPanel3->show();
    ComboBox1->clear();
    ComboBox1->addItem(kBitteWaehlen);
    setCursor(Qt::WaitCursor);
    m_discovery.startSearch();
}

void ServerLogonWindow::searchEnded()
{
    qCInfo(lcServerChoice) << "Serversuche beendet";
    ComboBox1->setCurrentIndex(0);
    PopUpPanel3->hide();
    unsetCursor();
}

void ServerLogonWindow::updateOk()
{
    const QString file = Edit2->text();
    BitBtn2->setEnabled(!ComboBox1->currentText().isEmpty() && !file.isEmpty() && QFileInfo::exists(file));
}

void ServerLogonWindow::Edit2Exit()
{
    const QString file = Edit2->text();
    if (!file.isEmpty() && !QFileInfo::exists(file)) {
        m_session.prompter().message(QStringLiteral("Die angegebene Datei ist nicht vorhanden!"), MsgType::Warning);
        BitBtn1->setFocus();
    }
    updateOk();
}

void ServerLogonWindow::BitBtn1Click()
{
    const QString file = QFileDialog::getOpenFileName(
        this, QString(), m_session.state().Datenordner, QStringLiteral("Velocan - Veranstaltungsdatei (*.VCA *.vca)"));
    if (file.isEmpty())
        return;
    Edit2->setText(file);
    Edit2Exit();
}

void ServerLogonWindow::BitBtn2Click()
{
    if (ComboBox1->currentText() != kBitteWaehlen) {
        accept();
        return;
    }
    m_session.prompter().information(
        QStringLiteral("Bitte wählen Sie den Server-PC, mit dem Sie sich verbinden möchten, aus."));
    ComboBox1->setFocus();
}

} // namespace velocan
