#include "core/ui/configuration_window.h"

#include "core/configuration.h"
#include "core/controls/bit_check_box.h"
#include "core/program_folder.h"
#include "core/prompter.h"
#include "core/session.h"
#include "core/settings.h"
#include "core/ui/common_look.h"
#include "platform/process_launcher.h"
#include "platform/sound.h"

#include <QAction>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

namespace velocan {

namespace {
    const QString kEuro = QStringLiteral("Euro");
    const QString kFranken = QStringLiteral("Schweizer Franken");

    constexpr int kMaxYearDigits = 4;

    QGroupBox* groupBox(const QString& name, const QString& title, QWidget* parent)
    {
        auto* box = new QGroupBox(title, parent);
        box->setObjectName(name);
        return box;
    }

    QLabel* label(const QString& name, const QString& text, QWidget* parent)
    {
        auto* l = new QLabel(text, parent);
        l->setObjectName(name);
        return l;
    }

    QLineEdit* lineEdit(const QString& name, QWidget* parent)
    {
        auto* e = new QLineEdit(parent);
        e->setObjectName(name);
        return e;
    }

    TBitCheckBox* bitCheckBox(const QString& name, const QString& caption, QWidget* parent)
    {
        auto* box = new TBitCheckBox(parent);
        box->setObjectName(name);
        box->setCaption(caption);
        box->setMinimumWidth(box->fontMetrics().horizontalAdvance(caption) + 30);
        return box;
    }
} // namespace

ConfigurationWindow::ConfigurationWindow(Session& session, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
    , m_session(session)
{
    setObjectName(QStringLiteral("Form16"));
    setWindowTitle(QStringLiteral("Velocan Konfiguration"));
    setAttribute(Qt::WA_DeleteOnClose);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->addTab(buildGeneralPage(), QStringLiteral("A&llgemeines"));
    PageControl1->addTab(buildFtpPage(), QStringLiteral("FTP"));
    PageControl1->addTab(buildFeePage(), QStringLiteral("Startgeld&verwaltung"));

    BitBtn1 = new QPushButton(QStringLiteral("&Speichern"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setToolTip(QStringLiteral("Alle Einstellungen speichern"));
    BitBtn1->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    BitBtn1->setAutoDefault(false);
    BitBtn2 = new QPushButton(QStringLiteral("&Abbruch"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setToolTip(QStringLiteral("Änderungen verwerfen"));
    BitBtn2->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
    BitBtn2->setAutoDefault(false);
    connect(BitBtn1, &QPushButton::clicked, this, &ConfigurationWindow::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &ConfigurationWindow::BitBtn2Click);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    SetFormDesign(this);
    FormShow();
}

QWidget* ConfigurationWindow::buildGeneralPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheet1"));

    auto* starter = groupBox(QStringLiteral("GroupBox1"), QStringLiteral(" Starterdatenbank "), page);
    BitCheckBox1
        = bitCheckBox(QStringLiteral("BitCheckBox1"), QStringLiteral("Ü&berprüfung beim Programmstart"), starter);
    Label1 = label(QStringLiteral("Label1"), QStringLiteral("Einträge löschen, die älter als "), starter);
    Edit1 = lineEdit(QStringLiteral("Edit1"), starter);
    Edit1->setMaxLength(kMaxYearDigits);
    Edit1->setFixedWidth(40);
    // Typed keys are filtered in eventFilter (with the warning beep); the validator keeps
    // pasted text to digits as well.
    Edit1->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), Edit1));
    Edit1->installEventFilter(this);
    Label2 = label(QStringLiteral("Label2"), QStringLiteral("Jahre sind."), starter);
    connectClickAndKeyUp(BitCheckBox1, this, [this] { BitCheckBox1Click(); });
    connect(Edit1, &QLineEdit::editingFinished, this, &ConfigurationWindow::Edit1Exit);
    auto* starterLayout = new QGridLayout(starter);
    starterLayout->addWidget(BitCheckBox1, 0, 0, 1, 4);
    starterLayout->addWidget(Label1, 1, 0);
    starterLayout->addWidget(Edit1, 1, 1);
    starterLayout->addWidget(Label2, 1, 2);
    starterLayout->setColumnStretch(3, 1);

    auto* registration = groupBox(QStringLiteral("GroupBox2"), QStringLiteral(" Teilnehmererfassung "), page);
    auto* nationLabel = label(QStringLiteral("Label3"), QStringLiteral("Standard-Nationalität"), registration);
    ComboBox1 = new QComboBox(registration);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->addItems(Nationalitaeten());
    ComboBox1->setMaxVisibleItems(12);
    BitCheckBox2 = bitCheckBox(
        QStringLiteral("BitCheckBox2"), QStringLiteral("aktiviere \"DLV-Startpassinhaber\""), registration);
    auto* registrationLayout = new QGridLayout(registration);
    registrationLayout->addWidget(nationLabel, 0, 0);
    registrationLayout->addWidget(ComboBox1, 0, 1);
    registrationLayout->addWidget(BitCheckBox2, 1, 0, 1, 3);
    registrationLayout->setColumnStretch(2, 1);

    auto* folders = groupBox(QStringLiteral("GroupBox3"), QStringLiteral(" Standardordner "), page);
    DirectoryEdit1 = folderEdit(QStringLiteral("DirectoryEdit1"), folders);
    DirectoryEdit2 = folderEdit(QStringLiteral("DirectoryEdit2"), folders);
    auto* folderLayout = new QGridLayout(folders);
    folderLayout->addWidget(label(QStringLiteral("Label4"), QStringLiteral("Daten"), folders), 0, 0);
    folderLayout->addWidget(DirectoryEdit1, 0, 1);
    folderLayout->addWidget(label(QStringLiteral("Label5"), QStringLiteral("Urkunden"), folders), 1, 0);
    folderLayout->addWidget(DirectoryEdit2, 1, 1);

    auto* options = groupBox(QStringLiteral("GroupBox4"), QStringLiteral(" Optionen "), page);
    BitCheckBox3 = bitCheckBox(
        QStringLiteral("BitCheckBox3"), QStringLiteral("lade zuletzt bearbeitete Wettkampfdatei automatisch"), options);
    auto* optionsLayout = new QVBoxLayout(options);
    optionsLayout->addWidget(BitCheckBox3);

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(starter);
    layout->addWidget(registration);
    layout->addWidget(folders);
    layout->addWidget(options);
    layout->addStretch();
    return page;
}

QWidget* ConfigurationWindow::buildFtpPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheet2"));

    auto* access = groupBox(QStringLiteral("GroupBox5"), QStringLiteral(" Zugangsdaten FTP-Server "), page);
    Edit2 = lineEdit(QStringLiteral("Edit2"), access);
    Edit3 = lineEdit(QStringLiteral("Edit3"), access);
    Edit4 = lineEdit(QStringLiteral("Edit4"), access);
    // A secret is not shown in the clear on screen.
    Edit4->setEchoMode(QLineEdit::Password);
    auto* accessLayout = new QGridLayout(access);
    accessLayout->addWidget(label(QStringLiteral("Label6"), QStringLiteral("Server-Adresse"), access), 0, 0);
    accessLayout->addWidget(Edit2, 0, 1);
    accessLayout->addWidget(label(QStringLiteral("Label7"), QStringLiteral("Benutzername"), access), 1, 0);
    accessLayout->addWidget(Edit3, 1, 1);
    accessLayout->addWidget(label(QStringLiteral("Label8"), QStringLiteral("Passwort"), access), 2, 0);
    accessLayout->addWidget(Edit4, 2, 1);

    auto* automatic = groupBox(QStringLiteral("GroupBox6"), QStringLiteral(" Automatischer Down- oder Upload  "), page);
    SpinEdit1 = new QSpinBox(automatic);
    SpinEdit1->setObjectName(QStringLiteral("SpinEdit1"));
    SpinEdit1->setRange(30, 1000);
    Button1 = new QPushButton(QStringLiteral("Verbindungstest"), automatic);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setAutoDefault(false);
    connect(Button1, &QPushButton::clicked, this, &ConfigurationWindow::Button1Click);
    auto* automaticLayout = new QGridLayout(automatic);
    automaticLayout->addWidget(label(QStringLiteral("Label9"), QStringLiteral("Intervall"), automatic), 0, 0);
    automaticLayout->addWidget(SpinEdit1, 0, 1);
    automaticLayout->addWidget(label(QStringLiteral("Label10"), QStringLiteral("sec"), automatic), 0, 2);
    automaticLayout->setColumnStretch(3, 1);
    automaticLayout->addWidget(Button1, 0, 4);

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(access);
    layout->addWidget(automatic);
    layout->addStretch();
    return page;
}

QWidget* ConfigurationWindow::buildFeePage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheet3"));

    auto* receipt = groupBox(QStringLiteral("GroupBox7"), QStringLiteral(" Angaben für Quittungsdruck "), page);
    Edit5 = lineEdit(QStringLiteral("Edit5"), receipt);
    Edit6 = lineEdit(QStringLiteral("Edit6"), receipt);
    Edit7 = lineEdit(QStringLiteral("Edit7"), receipt);
    Edit8 = lineEdit(QStringLiteral("Edit8"), receipt);
    Edit9 = lineEdit(QStringLiteral("Edit9"), receipt);
    Edit10 = lineEdit(QStringLiteral("Edit10"), receipt);
    auto* receiptLayout = new QGridLayout(receipt);
    receiptLayout->addWidget(label(QStringLiteral("Label11"), QStringLiteral("Verein"), receipt), 0, 0);
    receiptLayout->addWidget(Edit5, 0, 1);
    receiptLayout->addWidget(Edit6, 1, 1);
    receiptLayout->addWidget(Edit7, 2, 1);
    receiptLayout->addWidget(label(QStringLiteral("Label12"), QStringLiteral("Straße, Postfach"), receipt), 3, 0);
    receiptLayout->addWidget(Edit8, 3, 1);
    receiptLayout->addWidget(label(QStringLiteral("Label13"), QStringLiteral("PLZ"), receipt), 4, 0);
    receiptLayout->addWidget(Edit9, 4, 1);
    receiptLayout->addWidget(label(QStringLiteral("Label14"), QStringLiteral("Ort"), receipt), 5, 0);
    receiptLayout->addWidget(Edit10, 5, 1);

    auto* currency = groupBox(QStringLiteral("GroupBox8"), QStringLiteral(" Währung "), page);
    ComboBox2 = new QComboBox(currency);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    ComboBox2->addItems({ kEuro, kFranken });
    Label16 = label(QStringLiteral("Label16"), QString(), currency);
    connect(ComboBox2, &QComboBox::activated, this, &ConfigurationWindow::ComboBox2Change);
    auto* currencyLayout = new QHBoxLayout(currency);
    currencyLayout->addWidget(ComboBox2);
    currencyLayout->addWidget(label(QStringLiteral("Label15"), QStringLiteral("Kürzel: "), currency));
    currencyLayout->addWidget(Label16);
    currencyLayout->addStretch();

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(receipt);
    layout->addWidget(currency);
    layout->addStretch();
    return page;
}

QLineEdit* ConfigurationWindow::folderEdit(const QString& name, QWidget* parent)
{
    auto* edit = lineEdit(name, parent);
    edit->setMinimumWidth(280);
    QAction* choose = edit->addAction(style()->standardIcon(QStyle::SP_DirOpenIcon), QLineEdit::TrailingPosition);
    choose->setToolTip(QStringLiteral("Ordner auswählen"));
    connect(choose, &QAction::triggered, this, [this, edit] {
        const QString folder
            = QFileDialog::getExistingDirectory(this, QStringLiteral("Ordner auswählen"), edit->text());
        if (!folder.isEmpty())
            edit->setText(folder.endsWith(u'/') ? folder : folder + u'/');
    });
    return edit;
}

void ConfigurationWindow::FormShow()
{
    using namespace keys;
    const Settings& settings = m_session.settings();
    BitCheckBox1->setChecked(settings.get(Datenbank::Check));
    Edit1->setText(QString::number(settings.get(Datenbank::Delete)));
    ComboBox1->setCurrentIndex(defaultNationIndex(settings));
    BitCheckBox2->setChecked(settings.get(General::DLV_Startpass));
    DirectoryEdit1->setText(settings.get(General::Datenordner));
    DirectoryEdit2->setText(settings.get(General::Urkundenordner));
    BitCheckBox3->setChecked(settings.get(General::LoadLastEvent));

    Edit2->setText(settings.get(FTP::Server));
    Edit3->setText(settings.get(FTP::Benutzer));
    Edit4->setText(settings.get(FTP::Passwort));
    SpinEdit1->setValue(settings.get(FTP::Intervall) / 1000);

    Edit5->setText(settings.get(Verein::Zeile1));
    Edit6->setText(settings.get(Verein::Zeile2));
    Edit7->setText(settings.get(Verein::Zeile3));
    Edit8->setText(settings.get(Verein::Strasse));
    Edit9->setText(settings.get(Verein::PLZ));
    Edit10->setText(settings.get(Verein::Ort));

    // A currency name typed into the file by hand is kept as a third entry rather than lost.
    const QString lang = settings.get(Waehrung::Lang);
    if (ComboBox2->findText(lang) < 0)
        ComboBox2->addItem(lang);
    ComboBox2->setCurrentIndex(ComboBox2->findText(lang));
    Label16->setText(settings.get(Waehrung::Kurz));

    BitCheckBox1Click();
}

void ConfigurationWindow::BitCheckBox1Click()
{
    const bool on = BitCheckBox1->isChecked();
    Edit1->setEnabled(on);
    Label1->setEnabled(on);
    Label2->setEnabled(on);
    Edit1->setStyleSheet(on ? QStringLiteral("QLineEdit { background: #FFFFFF; }")
                            : QStringLiteral("QLineEdit { background: #F7F7F7; }"));
}

void ConfigurationWindow::ComboBox2Change()
{
    if (ComboBox2->currentText() == kEuro)
        Label16->setText(QStringLiteral("€"));
    else if (ComboBox2->currentText() == kFranken)
        Label16->setText(QStringLiteral("SFR"));
}

void ConfigurationWindow::Edit1Exit()
{
    if (Edit1->text().isEmpty())
        Edit1->setText(QStringLiteral("0"));
}

bool ConfigurationWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Edit1 && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const QString text = key->text();
        // Only typed characters are judged; cursor keys, Tab and Delete pass as usual.
        if (key->key() != Qt::Key_Backspace && !text.isEmpty() && text.at(0).isPrint()
            && !(text.size() == 1 && text.at(0) >= u'0' && text.at(0) <= u'9')) {
            m_session.sound().warningBeep();
            return true;
        }
    }
    if (watched == Edit1 && event->type() == QEvent::FocusOut)
        Edit1Exit();
    return QDialog::eventFilter(watched, event);
}

QString ConfigurationWindow::ftpProgramPath(const QString& programFolder)
{
    return findOutsideProgram(programFolder, QStringLiteral("Transfix"));
}

void ConfigurationWindow::Button1Click()
{
    const QString& programFolder = m_session.state().ProgrammPfad;
    const QString program = ftpProgramPath(programFolder);
    if (program.isEmpty()) {
        m_session.prompter().notice(
            QStringLiteral("Das FTP-Programm \"Transfix\" wurde im Programmordner nicht gefunden.<br />"
                           "Der Verbindungstest kann deshalb nicht gestartet werden."));
        return;
    }
    // Each value is one argument: a blank in a password does not split it, and an empty field
    // keeps its place.
    const QStringList arguments = { programFolder + QStringLiteral("Daten/dummy.vca"), QStringLiteral("TForm5"),
        Edit2->text(), Edit3->text(), Edit4->text(), QStringLiteral("test"), QStringLiteral("download") };
    if (!m_session.launcher().startDetached(program, arguments, programFolder))
        m_session.prompter().notice(
            QStringLiteral("Das FTP-Programm \"%1\" konnte nicht gestartet werden.").arg(program.toHtmlEscaped()));
}

std::optional<QString> ConfigurationWindow::save()
{
    using namespace keys;
    // The configuration file keeps one value per line: a pasted line break is refused before
    // anything is written, so the file never holds half of the window's values.
    const std::pair<QLineEdit*, QString> texts[] = { { DirectoryEdit1, QStringLiteral("Daten") },
        { DirectoryEdit2, QStringLiteral("Urkunden") }, { Edit2, QStringLiteral("Server-Adresse") },
        { Edit3, QStringLiteral("Benutzername") }, { Edit4, QStringLiteral("Passwort") },
        { Edit5, QStringLiteral("Verein") }, { Edit6, QStringLiteral("Verein") }, { Edit7, QStringLiteral("Verein") },
        { Edit8, QStringLiteral("Straße, Postfach") }, { Edit9, QStringLiteral("PLZ") },
        { Edit10, QStringLiteral("Ort") } };
    for (const auto& [edit, caption] : texts) {
        if (edit->text().contains(u'\n') || edit->text().contains(u'\r'))
            return QStringLiteral("Das Feld \"%1\" enthält einen Zeilenumbruch.").arg(caption);
    }

    Settings& settings = m_session.settings();
    if (Edit1->text().isEmpty())
        Edit1->setText(QStringLiteral("0"));
    const bool ok = settings.set(Datenbank::Delete, Edit1->text().toInt())
        && settings.set(Verein::Zeile1, Edit5->text()) && settings.set(Verein::Zeile2, Edit6->text())
        && settings.set(Verein::Zeile3, Edit7->text()) && settings.set(Verein::Strasse, Edit8->text())
        && settings.set(Verein::PLZ, Edit9->text()) && settings.set(Verein::Ort, Edit10->text())
        && settings.set(Waehrung::Lang, ComboBox2->currentText()) && settings.set(Waehrung::Kurz, Label16->text())
        && settings.set(General::Datenordner, DirectoryEdit1->text())
        && settings.set(General::Urkundenordner, DirectoryEdit2->text())
        && settings.set(General::Nationalitaet, ComboBox1->currentIndex());
    if (!ok)
        return settings.lastError();
    // The data folder takes effect at once; the main window's file dialogs read this copy.
    m_session.state().Datenordner = DirectoryEdit1->text();
    const bool rest = settings.set(Datenbank::Check, BitCheckBox1->isChecked())
        && settings.set(General::LoadLastEvent, BitCheckBox3->isChecked())
        && settings.set(General::DLV_Startpass, BitCheckBox2->isChecked()) && settings.set(FTP::Server, Edit2->text())
        && settings.set(FTP::Benutzer, Edit3->text()) && settings.set(FTP::Passwort, Edit4->text())
        && settings.set(FTP::Intervall, SpinEdit1->value() * 1000);
    if (!rest)
        return settings.lastError();
    return std::nullopt;
}

void ConfigurationWindow::BitBtn1Click()
{
    if (const std::optional<QString> problem = save()) {
        // Nothing is confirmed that was not written; the window stays open to try again.
        m_session.prompter().error(
            QStringLiteral("Die Einstellungen konnten nicht gespeichert werden.\n%1").arg(*problem));
        return;
    }
    m_session.prompter().message(
        QStringLiteral("Bitte beachten Sie, dass die vorgenommenen Änderungen erst nach einem Neustart des Programms "
                       "wirksam werden."),
        MsgType::Confirmation, MsgButtons::Ok);
    close();
}

void ConfigurationWindow::BitBtn2Click() { close(); }

} // namespace velocan
