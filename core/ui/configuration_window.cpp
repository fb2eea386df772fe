/*
 * Builds the program's configuration dialog and moves values between its controls and the
 * session's settings. The constructor builds three tab pages, and each page builder creates the
 * member controls. showSettings then copies the stored values into those controls, so the pages
 * must exist before it runs. save reads the controls back into a single Settings::Changes and
 * writes it with setAll, so a refused value writes nothing. The years edit is guarded by a
 * validator and by eventFilter, and an empty value is treated as "0". The FTP page can start an
 * outside program to test the access data typed into it.
 */
#include "core/ui/configuration_window.h"

#include "core/configuration.h"
#include "core/controls/bit_check_box.h"
#include "core/program_folder.h"
#include "core/prompter.h"
#include "core/session.h"
#include "core/settings.h"
#include "core/ui/common_look.h"
#include "core/ui/event_windows.h"
#include "core/ui/window_placement.h"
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
    // The two built-in currency names. currencyChanged compares the combo box text with these, so
    // they must match the items added in buildFeePage.
    const QString kEuro = QStringLiteral("Euro");
    const QString kFranken = QStringLiteral("Schweizer Franken");

    // Caps the years edit at four digits, so at most 9999 can be typed and toInt in save cannot
    // overflow.
    constexpr int kMaxYearDigits = 4;

    // Small factories: each widget is created with parent as its Qt owner, so it is freed with the
    // dialog, and gets its fixed object name.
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

    // The minimum width is the caption's pixel width plus 30. For example, a caption measuring 200
    // pixels gets at least 230, so the text is not cut off.
    TBitCheckBox* bitCheckBox(const QString& name, const QString& caption, QWidget* parent)
    {
        auto* box = new TBitCheckBox(parent);
        box->setObjectName(name);
        box->setCaption(caption);
        box->setMinimumWidth(box->fontMetrics().horizontalAdvance(caption) + 30);
        return box;
    }
} // namespace

// Order matters here: the pages create every member control, then the buttons are made, and only
// then does showSettings fill the controls, because it dereferences each member pointer.
ConfigurationWindow::ConfigurationWindow(Session& session, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
    , m_session(session)
{
    setObjectName(QStringLiteral("Form16"));
    // The program's settings, not the event's: another event opened leaves the window open.
    markIndependentOfEvent(this);
    centreOnScreen(this);
    setWindowTitle(QStringLiteral("Velocan Konfiguration"));
    // With WA_DeleteOnClose, close() in saveAndClose or cancel destroys the dialog, so nothing may
    // use its members after close().
    setAttribute(Qt::WA_DeleteOnClose);

    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("PageControl1"));
    m_pages->addTab(buildGeneralPage(), QStringLiteral("A&llgemeines"));
    m_pages->addTab(buildFtpPage(), QStringLiteral("FTP"));
    m_pages->addTab(buildFeePage(), QStringLiteral("Startgeld&verwaltung"));

    m_saveButton = new QPushButton(QStringLiteral("&Speichern"), this);
    m_saveButton->setObjectName(QStringLiteral("BitBtn1"));
    m_saveButton->setToolTip(QStringLiteral("Alle Einstellungen speichern"));
    m_saveButton->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    // Without auto-default, a focused button does not become the default one, so Enter in an edit
    // field neither saves nor cancels.
    m_saveButton->setAutoDefault(false);
    m_cancelButton = new QPushButton(QStringLiteral("&Abbruch"), this);
    m_cancelButton->setObjectName(QStringLiteral("BitBtn2"));
    m_cancelButton->setToolTip(QStringLiteral("Änderungen verwerfen"));
    m_cancelButton->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
    m_cancelButton->setAutoDefault(false);
    connect(m_saveButton, &QPushButton::clicked, this, &ConfigurationWindow::saveAndClose);
    connect(m_cancelButton, &QPushButton::clicked, this, &ConfigurationWindow::cancel);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_saveButton);
    buttons->addWidget(m_cancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pages);
    layout->addLayout(buttons);
    // SetFixedSize makes the dialog take its layout's size hint, and the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    SetFormDesign(this);
    // Loads the settings last, once every control exists.
    showSettings();
}

// Builds the first tab and sets the members that showSettings and save use later. Each group box
// gets its own grid or box layout, and the page stacks them with a closing stretch.
QWidget* ConfigurationWindow::buildGeneralPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheet1"));

    auto* starter = groupBox(QStringLiteral("GroupBox1"), QStringLiteral(" Starterdatenbank "), page);
    m_databaseCheck
        = bitCheckBox(QStringLiteral("BitCheckBox1"), QStringLiteral("Ü&berprüfung beim Programmstart"), starter);
    m_purgeBeforeLabel = label(QStringLiteral("Label1"), QStringLiteral("Einträge löschen, die älter als "), starter);
    m_yearsEdit = lineEdit(QStringLiteral("Edit1"), starter);
    m_yearsEdit->setMaxLength(kMaxYearDigits);
    m_yearsEdit->setFixedWidth(40);
    // Typed keys are filtered in eventFilter (with the warning beep); the validator keeps
    // pasted text to digits as well.
    m_yearsEdit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), m_yearsEdit));
    // The dialog watches this edit's key presses and focus loss, see eventFilter.
    m_yearsEdit->installEventFilter(this);
    m_yearsLabel = label(QStringLiteral("Label2"), QStringLiteral("Jahre sind."), starter);
    // Each change of the check box enables or disables the years row through databaseCheckToggled.
    connectClickAndKeyUp(m_databaseCheck, this, [this] { databaseCheckToggled(); });
    // editingFinished comes on Enter or focus loss. An empty text is acceptable to the validator,
    // so leaveYears gets to turn it into "0".
    connect(m_yearsEdit, &QLineEdit::editingFinished, this, &ConfigurationWindow::leaveYears);
    auto* starterLayout = new QGridLayout(starter);
    // The check box spans four columns, and column 3 takes the stretch, so the label, edit and
    // label row stays packed on the left.
    starterLayout->addWidget(m_databaseCheck, 0, 0, 1, 4);
    starterLayout->addWidget(m_purgeBeforeLabel, 1, 0);
    starterLayout->addWidget(m_yearsEdit, 1, 1);
    starterLayout->addWidget(m_yearsLabel, 1, 2);
    starterLayout->setColumnStretch(3, 1);

    auto* registration = groupBox(QStringLiteral("GroupBox2"), QStringLiteral(" Teilnehmererfassung "), page);
    auto* nationLabel = label(QStringLiteral("Label3"), QStringLiteral("Standard-Nationalität"), registration);
    m_nationBox = new QComboBox(registration);
    m_nationBox->setObjectName(QStringLiteral("ComboBox1"));
    // The position in this list is what gets stored: save writes currentIndex, not the text.
    // Reordering the list therefore changes the meaning of saved values.
    m_nationBox->addItems(Nationalitaeten());
    m_nationBox->setMaxVisibleItems(12);
    m_startPassCheck = bitCheckBox(
        QStringLiteral("BitCheckBox2"), QStringLiteral("aktiviere \"DLV-Startpassinhaber\""), registration);
    auto* registrationLayout = new QGridLayout(registration);
    registrationLayout->addWidget(nationLabel, 0, 0);
    registrationLayout->addWidget(m_nationBox, 0, 1);
    registrationLayout->addWidget(m_startPassCheck, 1, 0, 1, 3);
    registrationLayout->setColumnStretch(2, 1);

    auto* folders = groupBox(QStringLiteral("GroupBox3"), QStringLiteral(" Standardordner "), page);
    m_dataFolderEdit = folderEdit(QStringLiteral("DirectoryEdit1"), folders);
    m_certificateFolderEdit = folderEdit(QStringLiteral("DirectoryEdit2"), folders);
    auto* folderLayout = new QGridLayout(folders);
    folderLayout->addWidget(label(QStringLiteral("Label4"), QStringLiteral("Daten"), folders), 0, 0);
    folderLayout->addWidget(m_dataFolderEdit, 0, 1);
    folderLayout->addWidget(label(QStringLiteral("Label5"), QStringLiteral("Urkunden"), folders), 1, 0);
    folderLayout->addWidget(m_certificateFolderEdit, 1, 1);

    auto* options = groupBox(QStringLiteral("GroupBox4"), QStringLiteral(" Optionen "), page);
    m_loadLastEventCheck = bitCheckBox(
        QStringLiteral("BitCheckBox3"), QStringLiteral("lade zuletzt bearbeitete Wettkampfdatei automatisch"), options);
    auto* optionsLayout = new QVBoxLayout(options);
    optionsLayout->addWidget(m_loadLastEventCheck);

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(starter);
    layout->addWidget(registration);
    layout->addWidget(folders);
    layout->addWidget(options);
    layout->addStretch();
    return page;
}

// Builds the FTP tab: the access data, the automatic transfer interval, and the button that starts
// the connection test.
QWidget* ConfigurationWindow::buildFtpPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheet2"));

    auto* access = groupBox(QStringLiteral("GroupBox5"), QStringLiteral(" Zugangsdaten FTP-Server "), page);
    m_ftpServerEdit = lineEdit(QStringLiteral("Edit2"), access);
    m_ftpUserEdit = lineEdit(QStringLiteral("Edit3"), access);
    m_ftpPasswordEdit = lineEdit(QStringLiteral("Edit4"), access);
    // A secret is not shown in the clear on screen.
    m_ftpPasswordEdit->setEchoMode(QLineEdit::Password);
    auto* accessLayout = new QGridLayout(access);
    accessLayout->addWidget(label(QStringLiteral("Label6"), QStringLiteral("Server-Adresse"), access), 0, 0);
    accessLayout->addWidget(m_ftpServerEdit, 0, 1);
    accessLayout->addWidget(label(QStringLiteral("Label7"), QStringLiteral("Benutzername"), access), 1, 0);
    accessLayout->addWidget(m_ftpUserEdit, 1, 1);
    accessLayout->addWidget(label(QStringLiteral("Label8"), QStringLiteral("Passwort"), access), 2, 0);
    accessLayout->addWidget(m_ftpPasswordEdit, 2, 1);

    auto* automatic = groupBox(QStringLiteral("GroupBox6"), QStringLiteral(" Automatischer Down- oder Upload  "), page);
    m_intervalSpin = new QSpinBox(automatic);
    m_intervalSpin->setObjectName(QStringLiteral("SpinEdit1"));
    // The interval is edited in seconds from 30 to 1000, while the settings hold milliseconds (see
    // showSettings and save).
    m_intervalSpin->setRange(30, 1000);
    m_connectionTestButton = new QPushButton(QStringLiteral("Verbindungstest"), automatic);
    m_connectionTestButton->setObjectName(QStringLiteral("Button1"));
    m_connectionTestButton->setAutoDefault(false);
    connect(m_connectionTestButton, &QPushButton::clicked, this, &ConfigurationWindow::testConnection);
    auto* automaticLayout = new QGridLayout(automatic);
    automaticLayout->addWidget(label(QStringLiteral("Label9"), QStringLiteral("Intervall"), automatic), 0, 0);
    automaticLayout->addWidget(m_intervalSpin, 0, 1);
    automaticLayout->addWidget(label(QStringLiteral("Label10"), QStringLiteral("sec"), automatic), 0, 2);
    automaticLayout->setColumnStretch(3, 1);
    // Column 3 stretches, which pushes the test button to the right edge of the group box.
    automaticLayout->addWidget(m_connectionTestButton, 0, 4);

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(access);
    layout->addWidget(automatic);
    layout->addStretch();
    return page;
}

// Builds the fee tab: the receipt address lines and the currency with its symbol label.
QWidget* ConfigurationWindow::buildFeePage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheet3"));

    auto* receipt = groupBox(QStringLiteral("GroupBox7"), QStringLiteral(" Angaben für Quittungsdruck "), page);
    m_clubLine1Edit = lineEdit(QStringLiteral("Edit5"), receipt);
    m_clubLine2Edit = lineEdit(QStringLiteral("Edit6"), receipt);
    m_clubLine3Edit = lineEdit(QStringLiteral("Edit7"), receipt);
    m_streetEdit = lineEdit(QStringLiteral("Edit8"), receipt);
    m_postcodeEdit = lineEdit(QStringLiteral("Edit9"), receipt);
    m_townEdit = lineEdit(QStringLiteral("Edit10"), receipt);
    auto* receiptLayout = new QGridLayout(receipt);
    receiptLayout->addWidget(label(QStringLiteral("Label11"), QStringLiteral("Verein"), receipt), 0, 0);
    receiptLayout->addWidget(m_clubLine1Edit, 0, 1);
    receiptLayout->addWidget(m_clubLine2Edit, 1, 1);
    receiptLayout->addWidget(m_clubLine3Edit, 2, 1);
    receiptLayout->addWidget(label(QStringLiteral("Label12"), QStringLiteral("Straße, Postfach"), receipt), 3, 0);
    receiptLayout->addWidget(m_streetEdit, 3, 1);
    receiptLayout->addWidget(label(QStringLiteral("Label13"), QStringLiteral("PLZ"), receipt), 4, 0);
    receiptLayout->addWidget(m_postcodeEdit, 4, 1);
    receiptLayout->addWidget(label(QStringLiteral("Label14"), QStringLiteral("Ort"), receipt), 5, 0);
    receiptLayout->addWidget(m_townEdit, 5, 1);

    auto* currency = groupBox(QStringLiteral("GroupBox8"), QStringLiteral(" Währung "), page);
    m_currencyBox = new QComboBox(currency);
    m_currencyBox->setObjectName(QStringLiteral("ComboBox2"));
    // Only the two known currencies are offered here; showSettings may append a third one read
    // from the file.
    m_currencyBox->addItems({ kEuro, kFranken });
    m_currencySymbolLabel = label(QStringLiteral("Label16"), QString(), currency);
    // activated fires only on a user's choice, not on setCurrentIndex in showSettings, so loading
    // does not overwrite the stored symbol.
    connect(m_currencyBox, &QComboBox::activated, this, &ConfigurationWindow::currencyChanged);
    auto* currencyLayout = new QHBoxLayout(currency);
    currencyLayout->addWidget(m_currencyBox);
    currencyLayout->addWidget(label(QStringLiteral("Label15"), QStringLiteral("Kürzel: "), currency));
    currencyLayout->addWidget(m_currencySymbolLabel);
    currencyLayout->addStretch();

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(receipt);
    layout->addWidget(currency);
    layout->addStretch();
    return page;
}

// Makes a line edit with a trailing folder button. The chosen folder always gets a trailing '/',
// so "C:/Daten" becomes "C:/Daten/". A cancelled dialog returns an empty string and leaves the
// text as it was.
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

// Copies each stored value into its control and writes nothing, so cancelling afterwards leaves
// the settings as they were.
void ConfigurationWindow::showSettings()
{
    using namespace keys;
    const Settings& settings = m_session.settings();
    m_databaseCheck->setChecked(settings.get(Datenbank::Check));
    m_yearsEdit->setText(QString::number(settings.get(Datenbank::Delete)));
    m_nationBox->setCurrentIndex(defaultNationIndex(settings));
    m_startPassCheck->setChecked(settings.get(General::DLV_Startpass));
    m_dataFolderEdit->setText(settings.get(General::Datenordner));
    m_certificateFolderEdit->setText(settings.get(General::Urkundenordner));
    m_loadLastEventCheck->setChecked(settings.get(General::LoadLastEvent));

    m_ftpServerEdit->setText(settings.get(FTP::Server));
    m_ftpUserEdit->setText(settings.get(FTP::Benutzer));
    m_ftpPasswordEdit->setText(settings.get(FTP::Passwort));
    // The stored interval is in milliseconds and is shown in seconds with integer division. For
    // example, 60000 shows as 60; 10000 gives 10, which the spin box clamps to its minimum of 30.
    m_intervalSpin->setValue(settings.get(FTP::IntervallForConfiguration) / 1000);

    m_clubLine1Edit->setText(settings.get(Verein::Zeile1));
    m_clubLine2Edit->setText(settings.get(Verein::Zeile2));
    m_clubLine3Edit->setText(settings.get(Verein::Zeile3));
    m_streetEdit->setText(settings.get(Verein::Strasse));
    m_postcodeEdit->setText(settings.get(Verein::PLZ));
    m_townEdit->setText(settings.get(Verein::Ort));

    // A currency name typed into the file by hand is kept as a third entry rather than lost.
    const QString lang = settings.get(Waehrung::Lang);
    if (m_currencyBox->findText(lang) < 0)
        m_currencyBox->addItem(lang);
    // After the append above, findText finds the name. For example, a file holding "Dollar" gets
    // it as the third item, and that item is selected.
    m_currencyBox->setCurrentIndex(m_currencyBox->findText(lang));
    // The symbol comes from the file, not from currencyChanged, so a symbol that belongs to a
    // third currency name is kept.
    m_currencySymbolLabel->setText(settings.get(Waehrung::Kurz));

    // Brings the years row's enabled state into line with the loaded check box.
    databaseCheckToggled();
}

// Enables or disables the purge-age row as a whole. The style sheet gives the edit a white
// background when enabled and a light grey one when disabled.
void ConfigurationWindow::databaseCheckToggled()
{
    const bool on = m_databaseCheck->isChecked();
    m_yearsEdit->setEnabled(on);
    m_purgeBeforeLabel->setEnabled(on);
    m_yearsLabel->setEnabled(on);
    m_yearsEdit->setStyleSheet(on ? QStringLiteral("QLineEdit { background: #FFFFFF; }")
                                  : QStringLiteral("QLineEdit { background: #F7F7F7; }"));
}

// Sets the symbol only for the two known names; for any other name the current symbol stays as it
// is.
void ConfigurationWindow::currencyChanged()
{
    if (m_currencyBox->currentText() == kEuro)
        m_currencySymbolLabel->setText(QStringLiteral("€"));
    else if (m_currencyBox->currentText() == kFranken)
        m_currencySymbolLabel->setText(QStringLiteral("SFR"));
}

// Turns an empty years edit into "0", so the field always holds a number. It runs on
// editingFinished and on focus loss.
void ConfigurationWindow::leaveYears()
{
    if (m_yearsEdit->text().isEmpty())
        m_yearsEdit->setText(QStringLiteral("0"));
}

// A printable key that is not a single digit is swallowed by returning true, with a beep. For
// example, 'a' or '-' beeps, while '7' passes. Backspace and keys with empty or non-printable text
// always pass, and every event goes on to QDialog's filter unless it was swallowed.
bool ConfigurationWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_yearsEdit && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const QString text = key->text();
        // Only typed characters are judged; cursor keys, Tab and Delete pass as usual.
        if (key->key() != Qt::Key_Backspace && !text.isEmpty() && text.at(0).isPrint()
            && !(text.size() == 1 && text.at(0) >= u'0' && text.at(0) <= u'9')) {
            m_session.sound().warningBeep();
            return true;
        }
    }
    // Focus loss also fills in "0", covering cases where editingFinished was not emitted.
    if (watched == m_yearsEdit && event->type() == QEvent::FocusOut)
        leaveYears();
    return QDialog::eventFilter(watched, event);
}

// A static lookup, so it needs no dialog. It returns what findOutsideProgram finds, and
// testConnection treats an empty result as missing.
QString ConfigurationWindow::ftpProgramPath(const QString& programFolder)
{
    return findOutsideProgram(programFolder, QStringLiteral("Transfix"));
}

// Starts the outside FTP program detached, with the access data as typed, so a test needs no save
// and the dialog does not wait for the program.
void ConfigurationWindow::testConnection()
{
    // The path is joined with "Daten/dummy.vca" by plain concatenation, so ProgrammPfad must end
    // in a separator.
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
    const QStringList arguments
        = { programFolder + QStringLiteral("Daten/dummy.vca"), QStringLiteral("TForm5"), m_ftpServerEdit->text(),
              m_ftpUserEdit->text(), m_ftpPasswordEdit->text(), QStringLiteral("test"), QStringLiteral("download") };
    // The program path is HTML-escaped because these notices are shown as rich text, as the "<br
    // />" in the message above shows.
    if (!m_session.launcher().startDetached(program, arguments, programFolder))
        m_session.prompter().notice(
            QStringLiteral("Das FTP-Programm \"%1\" konnte nicht gestartet werden.").arg(program.toHtmlEscaped()));
}

// Works in three steps: check, write, then update. A line break aborts before anything is written.
// A refused write returns before the years edit or the session state change, so both only change
// after a successful write.
std::optional<QString> ConfigurationWindow::save()
{
    using namespace keys;
    // The configuration file keeps one value per line: a pasted line break is named by its field.
    const std::pair<QLineEdit*, QString> texts[] = { { m_dataFolderEdit, QStringLiteral("Daten") },
        { m_certificateFolderEdit, QStringLiteral("Urkunden") }, { m_ftpServerEdit, QStringLiteral("Server-Adresse") },
        { m_ftpUserEdit, QStringLiteral("Benutzername") }, { m_ftpPasswordEdit, QStringLiteral("Passwort") },
        { m_clubLine1Edit, QStringLiteral("Verein") }, { m_clubLine2Edit, QStringLiteral("Verein") },
        { m_clubLine3Edit, QStringLiteral("Verein") }, { m_streetEdit, QStringLiteral("Straße, Postfach") },
        { m_postcodeEdit, QStringLiteral("PLZ") }, { m_townEdit, QStringLiteral("Ort") } };
    // The first field with a line break wins; the three club lines share the caption "Verein" in
    // the message.
    for (const auto& [edit, caption] : texts) {
        if (edit->text().contains(u'\n') || edit->text().contains(u'\r'))
            return QStringLiteral("Das Feld \"%1\" enthält einen Zeilenumbruch.").arg(caption);
    }

    Settings& settings = m_session.settings();
    // An empty years edit is written as 0, and a digit string such as "12" gives 12 through toInt.
    const QString years = m_yearsEdit->text().isEmpty() ? QStringLiteral("0") : m_yearsEdit->text();
    // Every value in one write: one the file cannot take (a letter its code page lacks) is refused
    // before anything is written, and the file keeps every byte.
    Settings::Changes changes;
    // FTP::Intervall gets the seconds from the spin box as milliseconds, so 45 becomes 45000.
    changes.set(Datenbank::Delete, years.toInt())
        .set(Verein::Zeile1, m_clubLine1Edit->text())
        .set(Verein::Zeile2, m_clubLine2Edit->text())
        .set(Verein::Zeile3, m_clubLine3Edit->text())
        .set(Verein::Strasse, m_streetEdit->text())
        .set(Verein::PLZ, m_postcodeEdit->text())
        .set(Verein::Ort, m_townEdit->text())
        .set(Waehrung::Lang, m_currencyBox->currentText())
        .set(Waehrung::Kurz, m_currencySymbolLabel->text())
        .set(General::Datenordner, m_dataFolderEdit->text())
        .set(General::Urkundenordner, m_certificateFolderEdit->text())
        .set(General::Nationalitaet, m_nationBox->currentIndex())
        .set(Datenbank::Check, m_databaseCheck->isChecked())
        .set(General::LoadLastEvent, m_loadLastEventCheck->isChecked())
        .set(General::DLV_Startpass, m_startPassCheck->isChecked())
        .set(FTP::Server, m_ftpServerEdit->text())
        .set(FTP::Benutzer, m_ftpUserEdit->text())
        .set(FTP::Passwort, m_ftpPasswordEdit->text())
        .set(FTP::Intervall, m_intervalSpin->value() * 1000);
    // On refusal, the Settings object's own last error text goes back to saveAndClose to be shown.
    if (!settings.setAll(changes))
        return settings.lastError();
    // Shows the "0" that was written when the edit was empty.
    m_yearsEdit->setText(years);
    // The data folder takes effect at once; the main window's file dialogs read this copy.
    m_session.state().Datenordner = m_dataFolderEdit->text();
    return std::nullopt;
}

// When save gives a reason, it is shown in an error box and the dialog stays open. On success a
// confirmation appears, and close() then deletes the dialog.
void ConfigurationWindow::saveAndClose()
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
        MsgType::Confirmation);
    close();
}

// Closes without writing; whatever was typed into the controls is lost with the dialog.
void ConfigurationWindow::cancel() { close(); }

} // namespace velocan
