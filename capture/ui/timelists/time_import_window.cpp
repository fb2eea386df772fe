/*
 * Converts an exported time file into a time list in steps that follow the buttons. A path is
 * chosen or typed, then convertTimes reads the file's lines into m_lines and either converts them
 * at once or, for a DigiPc111 file with two or more stoppings, shows the stopping panel and waits
 * for importChosenStopping. Both paths end in convertStopping, which keeps the result in
 * m_conversion and shows the done panel. Its "OK" (confirmConversion) enables saving, and
 * saveTimeList writes m_conversion's list to a chosen file and closes the window. A failed
 * conversion goes through refuse, which clears the read lines and the path.
 */
#include "capture/ui/timelists/time_import_window.h"

#include "core/controls/named.h"
#include "core/prompter.h"
#include "core/session.h"
#include "core/settings.h"
#include "core/text_file.h"
#include "core/ui/common_look.h"
#include "core/ui/escape_key.h"

#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace velocan {

namespace {
    // The path field starts with this string and refuse resets it to it, and leavePath compares
    // against it to tell a field left untouched from a wrong path.
    const QString kEmptyPath;
}

// CustomizeWindowHint with only WindowTitleHint asks for a title bar without the usual close and
// minimize buttons, which leaves "Abbruch" and Escape as the ways to close.
TimeImportWindow::TimeImportWindow(Session& session, timeexport::Quelle source, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_session(session)
    , m_source(source)
    , m_rounding(timeexport::rundungAusEinstellung(session.settings().get(keys::Zeit::Round)))
{
    setObjectName(QStringLiteral("TimeImportForm"));
    setWindowTitle(QStringLiteral("Zeiten importieren aus ") + timeexport::quellenName(source));
    auto* layout = new QVBoxLayout(this);
    m_promptLabel
        = named(new QLabel(QStringLiteral("Bitte geben Sie die zu importierende Zeitdatei an : "), this), "Label1");
    layout->addWidget(m_promptLabel);
    auto* pfad = new QHBoxLayout;
    m_pathEdit = named(new QLineEdit(kEmptyPath, this), "Edit1");
    m_browseButton = named(new QPushButton(QStringLiteral("..."), this), "BitBtn1");
    pfad->addWidget(m_pathEdit);
    pfad->addWidget(m_browseButton);
    layout->addLayout(pfad);

    m_donePanel = named(new QFrame(this), "PopUpPanel1");
    m_donePanel->setFrameShape(QFrame::Panel);
    auto* p1 = new QVBoxLayout(m_donePanel);
    m_doneLabel = named(new QLabel(m_donePanel), "Label2");
    m_doneLabel->setWordWrap(true);
    m_doneLabel->setAlignment(Qt::AlignCenter);
    m_doneButton = named(new QPushButton(QStringLiteral("OK"), m_donePanel), "BitBtn5");
    p1->addWidget(m_doneLabel);
    p1->addWidget(m_doneButton);
    // Hidden until convertStopping succeeds; hidden again by confirmConversion.
    m_donePanel->hide();
    layout->addWidget(m_donePanel);

    m_stoppingPanel = named(new QFrame(this), "PopUpPanel2");
    m_stoppingPanel->setFrameShape(QFrame::Panel);
    auto* p2 = new QVBoxLayout(m_stoppingPanel);
    for (const char* text : { "In der ausgewählten Zeitdatei wurden mehrere",
             "Stoppungen gefunden. Bitte wählen Sie die zu", "importierende Stoppung aus:" })
        p2->addWidget(new QLabel(QString::fromUtf8(text), m_stoppingPanel));
    m_stoppingList = named(new QListWidget(m_stoppingPanel), "ListBox1");
    m_stoppingNextButton = named(new QPushButton(QStringLiteral("Weiter >>>"), m_stoppingPanel), "Button1");
    // Stays disabled until a row of the stopping list becomes current; the currentRowChanged
    // handler below enables it.
    m_stoppingNextButton->setEnabled(false);
    p2->addWidget(m_stoppingList);
    p2->addWidget(m_stoppingNextButton);
    m_stoppingPanel->hide();
    layout->addWidget(m_stoppingPanel);

    auto* buttons = new QHBoxLayout;
    m_convertButton = named(new QPushButton(QStringLiteral("Zeit konvertieren"), this), "BitBtn4");
    m_saveButton = named(new QPushButton(QStringLiteral("Zeit speichern"), this), "BitBtn2");
    m_cancelButton = named(new QPushButton(QStringLiteral("Abbruch"), this), "BitBtn3");
    // Convert waits for a file, and save waits for a confirmed conversion.
    m_convertButton->setEnabled(false);
    m_saveButton->setEnabled(false);
    buttons->addWidget(m_convertButton);
    buttons->addWidget(m_saveButton);
    buttons->addWidget(m_cancelButton);
    layout->addLayout(buttons);
    SetFormDesign(this);

    connect(m_browseButton, &QPushButton::clicked, this, [this] { chooseFile(); });
    connect(m_pathEdit, &QLineEdit::editingFinished, this, [this] { leavePath(); });
    connect(m_convertButton, &QPushButton::clicked, this, [this] { convertTimes(); });
    connect(m_stoppingList, &QListWidget::currentRowChanged, this,
        [this](int row) { m_stoppingNextButton->setEnabled(row >= 0); });
    connect(m_stoppingNextButton, &QPushButton::clicked, this, [this] { importChosenStopping(); });
    connect(m_doneButton, &QPushButton::clicked, this, [this] { confirmConversion(); });
    connect(m_saveButton, &QPushButton::clicked, this, [this] { saveTimeList(); });
    connect(m_cancelButton, &QPushButton::clicked, this, &QWidget::close);
    bindEscapeTo(m_cancelButton);
    // Escape with a panel open closes the panel, not the window with the converted times: the
    // notice as its "OK" does, the choice of a stopping without one.
    closePanelOnEscape(m_donePanel, [this] { confirmConversion(); });
    // Hiding the stopping panel leaves m_lines read, so "Zeit konvertieren" can show the choice
    // again.
    closePanelOnEscape(m_stoppingPanel, [this] { m_stoppingPanel->hide(); });
}

// An empty path means the dialog was cancelled, which leaves the field and buttons as they were.
void TimeImportWindow::chooseFile()
{
    const QString path = chooseTimeListFile(m_fileDialog, this,
        { false, QStringLiteral("Zeitdatei öffnen"), m_session.state().ProgrammPfad, timeexport::dateiFilter(m_source),
            QString() });
    if (path.isEmpty())
        return;
    m_pathEdit->setText(path);
    m_convertButton->setEnabled(true);
    // Stoppings listed for an earlier file are dropped so they cannot be picked for the new one.
    m_stoppingList->clear();
}

// Runs when the path field loses focus or Return is pressed: an existing file enables convert, an
// untouched field is left alone, and any other text is reported and gets the focus back.
void TimeImportWindow::leavePath()
{
    if (QFileInfo(m_pathEdit->text()).isFile()) {
        m_convertButton->setEnabled(true);
        return;
    }
    if (m_pathEdit->text() == kEmptyPath)
        return;
    m_session.prompter().error(QStringLiteral("Die angegebene Datei konnte nicht gefunden werden."));
    m_pathEdit->setFocus();
}

// Clears the lines and the path so the next conversion has to start from a newly chosen file;
// m_conversion is not touched.
void TimeImportWindow::refuse(const QString& message)
{
    m_session.prompter().error(message);
    m_lines.clear();
    m_browseButton->setFocus();
    m_pathEdit->setText(kEmptyPath);
    m_convertButton->setEnabled(false);
}

// A read failure returns before m_lines is replaced, so lines and a conversion from an earlier
// file stay as they were.
void TimeImportWindow::convertTimes()
{
    QStringList zeilen;
    const textfile::Status status = textfile::readLines(m_pathEdit->text(), zeilen);
    if (!status) {
        m_session.prompter().error(status.message);
        return;
    }
    m_lines = zeilen;
    // Only DigiPc111 exports are checked for several stoppings; every other source converts the
    // whole file.
    if (m_source == timeexport::Quelle::DigiPc111) {
        const QStringList stoppungen = timeexport::digi111Stoppungen(m_lines);
        // A single stopping (or none) skips the choice, for example one found stopping goes
        // straight to convertStopping(-1).
        if (stoppungen.size() >= 2) {
            // The user chooses the stopping; the conversion goes on with "Weiter >>>".
            m_stoppingList->clear();
            m_stoppingList->addItems(stoppungen);
            m_stoppingNextButton->setEnabled(false);
            m_stoppingPanel->show();
            return;
        }
    }
    // -1 is passed when no stopping was chosen.
    convertStopping(-1);
}

void TimeImportWindow::importChosenStopping()
{
    // currentRow is -1 when no row is current, so the button does nothing without a choice.
    const int stoppung = m_stoppingList->currentRow();
    if (stoppung < 0)
        return;
    m_stoppingPanel->hide();
    convertStopping(stoppung);
}

void TimeImportWindow::convertStopping(int stoppung)
{
    timeexport::Konvertierung k = timeexport::konvertieren(m_source, m_lines, m_rounding, stoppung);
    // On failure the message goes through refuse, and m_conversion keeps its earlier value.
    if (!k.ok) {
        refuse(k.meldung);
        return;
    }
    // The Antwerpen notice is only information; the conversion is still kept and the done panel
    // still shown.
    if (k.antwerpen)
        m_session.prompter().information(timeexport::antwerpenHinweis());
    // Only a successful conversion replaces m_conversion, which timeList() and saveTimeList read.
    m_conversion = std::move(k);
    m_donePanel->show();
    m_doneLabel->setText(QStringLiteral("Import und Konvertierung der Laufzeiten abgeschlossen"));
    m_doneButton->setEnabled(true);
    m_doneButton->setFocus();
}

// Convert is disabled so the same lines are not converted twice; choosing or confirming a path
// enables it again.
void TimeImportWindow::confirmConversion()
{
    m_donePanel->hide();
    m_saveButton->setEnabled(true);
    m_saveButton->setFocus();
    m_convertButton->setEnabled(false);
}

// A cancelled dialog or a failed write keeps the window open with its conversion, so saving can be
// tried again; only a successful write closes it.
void TimeImportWindow::saveTimeList()
{
    const QString path = chooseTimeListFile(m_fileDialog, this,
        { true, QStringLiteral("Zeitdatei speichern"), m_session.state().ProgrammPfad,
            QStringLiteral("Velocan - Zeitdatei (*.VCZ *.vcz)"), QStringLiteral("VCZ") });
    if (path.isEmpty())
        return;
    const timelistfile::Status status = timelistfile::write(path, m_conversion.zeitliste);
    if (!status) {
        m_session.prompter().error(status.message);
        return;
    }
    close();
}

} // namespace velocan
