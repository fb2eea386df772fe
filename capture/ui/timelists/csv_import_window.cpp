/*
 * Imports result times from a CSV or text file into the event: the file's rows appear in an import
 * table whose movable column order tells which field is which, checked courses decide which rows
 * may be taken, and the taken times fill a result grid where they can be deleted or edited before
 * they are stored. m_import holds the file rows, column order, results, error list and settings;
 * m_results does the storing and may still be running when a call returns, so storeResults
 * finishes in a callback. The same import table can show the error file instead, with its own
 * fixed column order. Closing asks first about a typed edit, then about unsaved times, then about
 * rows the error file could not take.
 */
#include "capture/ui/timelists/csv_import_window.h"

#include "capture/ui/timelists/time_entry_checks.h"
#include "core/competition_block.h"
#include "core/controls/literal_caption.h"
#include "core/controls/named.h"
#include "core/controls/time_text_edit.h"
#include "core/prompter.h"
#include "core/session.h"
#include "core/settings.h"
#include "core/ui/common_look.h"
#include "core/ui/escape_key.h"
#include "core/ui/grid_fit.h"
#include "core/ui/scroll_box_fit.h"
#include "core/ui/window_placement.h"
#include "platform/sound.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStatusBar>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace velocan {

namespace {
    // The logical columns of the import table: 0 fixed, then the four roles.
    enum Column { FixedColumn = 0, LfdNrColumn = 1, LaufzeitColumn = 2, StartnummerColumn = 3, StreckeColumn = 4 };

    // E.g. 3 gives "3 Datensätze".
    QString recordCountText(qsizetype n) { return QString::number(n) + QStringLiteral(" Datensätze"); }

    // The table takes ownership of the item once it is set into a cell.
    QTableWidgetItem* cell(const QString& text) { return new QTableWidgetItem(text); }
}

CsvImportWindow::CsvImportWindow(Session& session, QWidget* parent)
    : QWidget(parent, Qt::Tool)
    , m_session(session)
    , m_import(session)
    , m_results(session, session.document().WettkampfDateiName())
{
    setObjectName(QStringLiteral("CSVImportForm"));
    setWindowTitle(QStringLiteral("Ergebnisdatenimport"));
    auto* layout = new QVBoxLayout(this);

    auto* toolbar = new QHBoxLayout;
    // Each tool button is made, named, given text and tooltip and added to the toolbar in call
    // order.
    const auto werkzeug = [this, toolbar](const char* name, const QString& text, const QString& hinweis) {
        auto* b = named(new QToolButton(this), name);
        b->setText(text);
        b->setToolTip(hinweis);
        toolbar->addWidget(b);
        return b;
    };
    m_openButton = werkzeug("ToolButton1", QStringLiteral("Öffnen"), QStringLiteral("Importdatei öffnen"));
    m_saveButton = werkzeug(
        "ToolButton2", QStringLiteral("Speichern"), QStringLiteral("Ergebnisse in Wettkampfdatei endgültig speichern"));
    m_errorFileButton = werkzeug("ToolButton4", QStringLiteral("Fehlerdatei"),
        QStringLiteral("Fehlerdatei mit Laufzeiten, die keinem Starter zugeordnet werden konnten, öffnen"));
    m_withoutResultButton = werkzeug("ToolButton6", QStringLiteral("Ohne Ergebnis"),
        QStringLiteral("Zeigt Läufer ohne bisher erfasstes Ergebnis an"));
    toolbar->addStretch();
    layout->addLayout(toolbar);

    auto* daten = new QGroupBox(QStringLiteral(" zu importierende Daten "), this);
    auto* datenLayout = new QVBoxLayout(daten);
    auto* trenner = new QHBoxLayout;
    trenner->addWidget(new QLabel(QStringLiteral("Trennzeichen zwischen Datenfeldern"), daten));
    m_separatorBox = named(new QComboBox(daten), "ComboBox1");
    m_separatorBox->addItems({ QStringLiteral("Semikolon"), QStringLiteral("TABULATOR") });
    trenner->addWidget(m_separatorBox);
    m_headingCheck = named(
        new QCheckBox(QStringLiteral("Quelldatei enthält Überschrift in der ersten Zeile"), daten), "CheckBox1");
    trenner->addWidget(m_headingCheck);
    datenLayout->addLayout(trenner);
    auto* hinweis
        = new QLabel(QStringLiteral("Bitte sortieren Sie die Spalten der untenstehenden Tabelle so, dass die "
                                    "Reihenfolge der Spalten exakt mit den Spalten in Ihrer zu importierenden "
                                    "Tabelle übereinstimmt. Sie können die Spalten mit gedrücker linker "
                                    "Maustaste verschieben."),
            daten);
    hinweis->setWordWrap(true);
    keepWrappedLinesInLayout(hinweis);
    datenLayout->addWidget(hinweis);
    auto* boxen = new QHBoxLayout;
    m_runningNumberCheck = named(new QCheckBox(QStringLiteral("lfd. Nr."), daten), "LfdNrBox");
    m_runningNumberCheck->setToolTip(QStringLiteral(
        "Bitte markieren, ob Sie in Ihrer Importdatei eine Spalte mit einer fortlaufenden Nummer haben."));
    m_courseCheck = named(new QCheckBox(QStringLiteral("Strecke"), daten), "StreckeBox");
    m_courseCheck->setToolTip(QStringLiteral(
        "Bitte markieren, ob Sie in Ihrer Importdatei eine Spalte mit der Streckenangabe zu jedem Läufer haben."));
    boxen->addWidget(m_runningNumberCheck);
    boxen->addWidget(m_courseCheck);
    boxen->addStretch();
    datenLayout->addLayout(boxen);
    // Five columns, one per Column value; the user drags the four role columns into the file's
    // field order and takeColumnOrder reads that order back.
    m_importGrid = named(new QTableWidget(0, 5, daten), "StringAlignGrid1");
    m_importGrid->verticalHeader()->hide();
    m_importGrid->verticalHeader()->setDefaultSectionSize(18);
    m_importGrid->horizontalHeader()->setSectionsMovable(true);
    m_importGrid->setColumnWidth(FixedColumn, 12);
    m_importGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_importGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_importGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    datenLayout->addWidget(m_importGrid);
    auto* datenKnoepfe = new QHBoxLayout;
    m_importCountLabel = named(new QLabel(recordCountText(0), daten), "Label4");
    m_deleteEntryButton = named(new QPushButton(QStringLiteral("Markierten Eintrag löschen"), daten), "Button4");
    m_importButton = named(new QPushButton(QStringLiteral("Datenimport starten"), daten), "Button1");
    datenKnoepfe->addWidget(m_importCountLabel);
    datenKnoepfe->addStretch();
    datenKnoepfe->addWidget(m_deleteEntryButton);
    datenKnoepfe->addWidget(m_importButton);
    datenLayout->addLayout(datenKnoepfe);
    layout->addWidget(daten);

    auto* strecken = new QGroupBox(QStringLiteral(" für Import freigegebene Strecken "), this);
    strecken->setToolTip(QStringLiteral("Nicht markierte Strecken werden bei Detektion durch den Brindle ignoriert."));
    auto* streckenLayout = new QVBoxLayout(strecken);
    auto* scroll = new QScrollArea(strecken);
    auto* streckenInhalt = new QWidget(scroll);
    auto* streckenListe = new QVBoxLayout(streckenInhalt);
    // Numbers the course boxes from 1 in the order the competition blocks are listed.
    int n = 0;
    for (const QString& name : competitionblocks::names(session.document().Wettkampfdatei())) {
        // The caption is built with literalCaption, and startImport reads the course name back
        // with textOfLiteralCaption, so the two must stay a matching pair.
        auto* box = new QCheckBox(literalCaption(name), streckenInhalt);
        box->setObjectName(QStringLiteral("MyBitCheckBox") + QString::number(++n));
        box->setMinimumWidth(180);
        streckenListe->addWidget(box);
        m_courseChecks.append(box);
    }
    streckenListe->addStretch();
    scroll->setWidget(streckenInhalt);
    scroll->setWidgetResizable(true);
    look::fitScrollBoxToContents(scroll);
    streckenLayout->addWidget(scroll);
    layout->addWidget(strecken);

    auto* ergebnisse = new QGroupBox(QStringLiteral(" Ergebnisse "), this);
    auto* ergebnisLayout = new QVBoxLayout(ergebnisse);
    m_resultGrid = named(new QTableWidget(0, 4, ergebnisse), "StringAlignGrid2");
    m_resultGrid->setHorizontalHeaderLabels({ QStringLiteral(" Stnr."), QStringLiteral(" Name, Vorname"),
        QStringLiteral(" Strecke"), QStringLiteral(" Laufzeit") });
    m_resultGrid->verticalHeader()->hide();
    m_resultGrid->verticalHeader()->setDefaultSectionSize(18);
    m_resultGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_resultGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_resultGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Both grids show their columns and three rows at least.
    look::fitGridToColumns(m_resultGrid);
    ergebnisLayout->addWidget(m_resultGrid);
    auto* ergebnisKnoepfe = new QHBoxLayout;
    m_resultCountLabel = named(new QLabel(recordCountText(0), ergebnisse), "Label5");
    m_deleteTimeButton = named(new QPushButton(QStringLiteral("Markierte Zeit löschen"), ergebnisse), "Button2");
    m_editTimeButton = named(new QPushButton(QStringLiteral("Markierte Zeit bearbeiten"), ergebnisse), "Button3");
    ergebnisKnoepfe->addWidget(m_resultCountLabel);
    ergebnisKnoepfe->addStretch();
    ergebnisKnoepfe->addWidget(m_deleteTimeButton);
    ergebnisKnoepfe->addWidget(m_editTimeButton);
    ergebnisLayout->addLayout(ergebnisKnoepfe);
    layout->addWidget(ergebnisse);

    m_editPanel = named(new QFrame(this), "Panel1");
    m_editPanel->setFrameShape(QFrame::Panel);
    auto* panel = new QHBoxLayout(m_editPanel);
    m_editStartNumberEdit = named(new QLineEdit(m_editPanel), "Edit1");
    m_editNameEdit = named(new QLineEdit(m_editPanel), "Edit2");
    m_editCourseEdit = named(new QLineEdit(m_editPanel), "Edit3");
    for (QLineEdit* e : { m_editStartNumberEdit, m_editNameEdit, m_editCourseEdit }) {
        e->setReadOnly(true);
        panel->addWidget(e);
    }
    // The time edit is the only field in the panel the user can type in; the others only show
    // which row is being edited.
    m_editTimeEdit = new TimeTextEdit(QStringLiteral("MaskEdit1"), m_editPanel);
    m_editCancelButton = named(new QPushButton(QStringLiteral("Abbruch"), m_editPanel), "BitBtn1");
    m_editApplyButton = named(new QPushButton(QStringLiteral("Übernehmen"), m_editPanel), "BitBtn2");
    panel->addWidget(m_editTimeEdit);
    panel->addWidget(m_editCancelButton);
    panel->addWidget(m_editApplyButton);
    // Hidden until editMarkedTime fills it; editTyped treats a hidden panel as having no typed
    // time.
    m_editPanel->hide();
    layout->addWidget(m_editPanel);

    auto* status = new QStatusBar(this);
    m_pathLabel = named(new QLabel(status), "StatusPfad");
    m_errorLabel = named(new QLabel(status), "StatusFehler");
    status->addWidget(m_pathLabel, 1);
    status->addWidget(m_errorLabel);
    layout->addWidget(status);
    SetFormDesign(this);

    // Index 1 means tab and anything else semicolon, the same mapping the combo box handler uses
    // further down.
    m_separatorBox->setCurrentIndex(m_import.trennzeichen == u'\t' ? 1 : 0);
    m_headingCheck->setChecked(m_import.ueberschrift);
    m_runningNumberCheck->setChecked(m_import.useLfdNr);
    m_courseCheck->setChecked(m_import.useStrecke);
    // The stored column order is placed before sectionMoved is connected, so the first layout is
    // not mistaken for a move by the user.
    applyColumnOrder();
    connectTimeFieldChecks(m_editTimeEdit, session.prompter());
    // Every action button starts off until there is data for it; showImportTable and showResults
    // switch them on.
    m_saveButton->setEnabled(false);
    // What the button is to show is not settled; it stays off rather than open an empty dialog.
    m_withoutResultButton->setEnabled(false);
    m_importButton->setEnabled(false);
    m_deleteEntryButton->setEnabled(false);
    m_deleteTimeButton->setEnabled(false);
    m_editTimeButton->setEnabled(false);
    showErrorCount();

    connect(m_openButton, &QToolButton::clicked, this, [this] { openImportFile(); });
    connect(m_saveButton, &QToolButton::clicked, this, [this] { saveResults(); });
    connect(m_errorFileButton, &QToolButton::clicked, this, [this] { openErrorFile(); });
    connect(m_importButton, &QPushButton::clicked, this, [this] { startImport(); });
    connect(m_deleteTimeButton, &QPushButton::clicked, this, [this] { deleteMarkedTime(); });
    connect(m_editTimeButton, &QPushButton::clicked, this, [this] { editMarkedTime(); });
    connect(m_deleteEntryButton, &QPushButton::clicked, this, [this] { deleteMarkedEntry(); });
    connect(m_editCancelButton, &QPushButton::clicked, this, [this] { cancelEdit(); });
    // Escape closes the edit panel as its "Abbruch" does, after asking while a time is typed.
    bindEscapeTo(m_editCancelButton, [this] { return mayDropEditedTime(kDropTypedRecordQuestion); });
    connect(m_editApplyButton, &QPushButton::clicked, this, [this] { applyEdit(); });
    connect(m_separatorBox, &QComboBox::currentIndexChanged, this,
        [this](int i) { m_import.trennzeichen = i == 1 ? QChar(u'\t') : QChar(u';'); });
    connect(m_headingCheck, &QCheckBox::toggled, this, [this](bool on) { m_import.ueberschrift = on; });
    connect(m_runningNumberCheck, &QCheckBox::toggled, this, [this](bool on) { m_import.useLfdNr = on; });
    connect(m_courseCheck, &QCheckBox::toggled, this, [this](bool on) { m_import.useStrecke = on; });
    // The order is stored at once, and the flag makes the next opened file keep this order instead
    // of the starting one.
    connect(m_importGrid->horizontalHeader(), &QHeaderView::sectionMoved, this, [this] {
        takeColumnOrder();
        m_columnsMoved = true;
    });
    // Asked before the window closes, also when the event or the program closes: the time typed
    // in the edit panel first, then the imported times.
    addCloseQuestion(this, [this] { return mayDropEditedTime(dropTypedInputQuestion(this)); });
    addCloseQuestion(this, [this] { return askBeforeClosing(); });
}

void CsvImportWindow::applyColumnOrder()
{
    // The labels are set afresh each time because error file mode renames two of them.
    QHeaderView* kopf = m_importGrid->horizontalHeader();
    m_importGrid->setHorizontalHeaderLabels({ QString(), QStringLiteral(" lfd. Nr."), QStringLiteral(" Laufzeit"),
        QStringLiteral(" Stnr."), QStringLiteral(" Strecke (optional)") });
    const CsvResultImport::Spalten s
        = m_import.fehlerdateiModus() ? CsvResultImport::Spalten { 3, 1, 2, 4 } : m_import.spalten;
    const QList<std::pair<int, int>> ziele = { { LfdNrColumn, s.lfdNr }, { LaufzeitColumn, s.laufzeit },
        { StartnummerColumn, s.startnummer }, { StreckeColumn, s.strecke } };
    // The sections are placed from the left so that each moves only once into its place.
    const QSignalBlocker block(kopf);
    // Example with targets Laufzeit 1, lfd. Nr. 2, Stnr. 3, Strecke 4 and start order fixed, lfd.
    // Nr., Laufzeit, Stnr., Strecke: position 1 moves Laufzeit from 2 to 1, and the later moves
    // find each section already in place.
    for (int position = 1; position <= 4; ++position) {
        for (const auto& [logisch, ziel] : ziele) {
            if (ziel == position)
                kopf->moveSection(kopf->visualIndex(logisch), position);
        }
    }
    // The error file uses the lfd. Nr. column for the name and its course column is not optional.
    if (m_import.fehlerdateiModus()) {
        m_importGrid->horizontalHeaderItem(LfdNrColumn)->setText(QStringLiteral(" Name, Vorname"));
        m_importGrid->horizontalHeaderItem(StreckeColumn)->setText(QStringLiteral(" Strecke"));
    }
    m_importGrid->setColumnWidth(LaufzeitColumn, 80);
    m_importGrid->setColumnWidth(StartnummerColumn, 50);
    m_importGrid->setColumnWidth(LfdNrColumn, m_import.fehlerdateiModus() ? 120 : 60);
    m_importGrid->setColumnWidth(StreckeColumn, m_import.fehlerdateiModus() ? 60 : 110);
    // The two checkboxes only describe a user's import file, so they are hidden for the error
    // file.
    m_runningNumberCheck->setVisible(!m_import.fehlerdateiModus());
    m_courseCheck->setVisible(!m_import.fehlerdateiModus());
    look::fitGridToColumns(m_importGrid);
}

void CsvImportWindow::takeColumnOrder()
{
    const QHeaderView* kopf = m_importGrid->horizontalHeader();
    CsvResultImport::Spalten s;
    // Each role gets the visual position its column was dragged to, e.g. Laufzeit dragged to the
    // front gives laufzeit 1.
    s.lfdNr = kopf->visualIndex(LfdNrColumn);
    s.laufzeit = kopf->visualIndex(LaufzeitColumn);
    s.startnummer = kopf->visualIndex(StartnummerColumn);
    s.strecke = kopf->visualIndex(StreckeColumn);
    // The order read from the header goes through spaltenMitRueckfall before it is stored.
    m_import.spalten = CsvResultImport::spaltenMitRueckfall(s);
}

void CsvImportWindow::showErrorCount()
{
    m_errorLabel->setText(
        QStringLiteral("  ") + QString::number(m_import.fehlerliste().size()) + QStringLiteral(" Fehler"));
    // The error file can be opened only while the error list holds entries.
    m_errorFileButton->setEnabled(!m_import.fehlerliste().isEmpty());
}

bool CsvImportWindow::settleUnsavedResults(const QString& question)
{
    // With nothing unsaved there is nothing to ask and the caller may go on.
    if (!m_import.ungespeichert())
        return true;
    // Cancel is the default, so Escape or the close button stops the caller.
    switch (m_session.prompter().message(question, MsgType::Confirmation, MsgButtons::YesNoCancel, MsgResult::Cancel)) {
    case MsgResult::Yes:
        storeResults(false);
        // Yes goes on only if the save has left nothing unsaved; a save that fails or still runs
        // stops the caller.
        return !m_import.ungespeichert();
    case MsgResult::No:
        return true;
    default:
        return false;
    }
}

void CsvImportWindow::openImportFile()
{
    if (!settleUnsavedResults(
            QStringLiteral("Möchten Sie die importierten Zeiten jetzt endgültig abspeichern? "
                           "Eventuell bereits vorher erfasste Zeiten werden dabei mit den importierten "
                           "Zeiten überschrieben!")))
        return;
    QString ordner = m_import.ordner;
    // A remembered folder that is empty or no longer exists falls back to the general data folder.
    if (ordner.isEmpty() || !QDir(ordner).exists())
        ordner = m_session.settings().get(keys::General::Datenordner);
    const QString path = chooseTimeListFile(m_fileDialog, this,
        { false, QStringLiteral("Öffnen"), ordner,
            QStringLiteral("CSV-Datei (Excel) (*.CSV *.csv);;Textdatei (*.TXT *.txt)"), QString() });
    // An empty path means the file choice was cancelled.
    if (path.isEmpty())
        return;
    // Unless the user moved columns, the starting order is restored for a new file; the error file
    // itself, compared as a file rather than by path text, keeps the order as it is.
    if (!m_columnsMoved && QFileInfo(path) != QFileInfo(m_import.fehlerdateiPfad()))
        m_import.spalten = m_import.anfangsSpalten;
    readFile(path);
    // The flag is cleared once the file has been read with that order, so the next file starts
    // from the stored order again.
    m_columnsMoved = false;
    m_import.ordner = QFileInfo(path).absolutePath();
    (void)m_session.settings().store(keys::ErgImport::Folder, m_import.ordner); // a failure is told
}

void CsvImportWindow::openErrorFile()
{
    // The results taken so far stay: only the import table shows the error file.
    const QString meldung = m_import.fehlerdateiOeffnen();
    // Placed after opening because opening the error file switches the table into error file mode.
    applyColumnOrder();
    m_pathLabel->setText(m_import.fehlerdateiPfad());
    showImportTable();
    if (!meldung.isEmpty())
        m_session.prompter().message(meldung, MsgType::Warning);
}

void CsvImportWindow::readFile(const QString& path)
{
    // Results of another file are not mixed with those of this one.
    m_import.setUngespeichert(false);
    // The results are emptied one row at a time after the file is read, so the result grid never
    // shows times from an earlier file.
    const QString meldung = m_import.dateiLesen(path);
    while (!m_import.ergebnisse().isEmpty())
        m_import.ergebnisLoeschen(0);
    showResults();
    applyColumnOrder();
    m_pathLabel->setText(path);
    showImportTable();
    // A message from reading means something went wrong, so it is shown as a warning and the
    // column check hint is left out.
    if (!meldung.isEmpty()) {
        m_session.sound().warningBeep();
        m_session.prompter().message(meldung, MsgType::Warning);
        return;
    }
    // The column check hint is left out for the error file because its column order is fixed.
    if (!m_import.fehlerdateiModus())
        m_session.prompter().message(
            QStringLiteral("Bitte prüfen Sie, ob die automatische Zuordnung der zu importierenden Daten in die jeweils "
                           "richtige Spalte fehlerfrei funktioniert hat.\r\n\r\nGruppieren Sie ggf. die Spalten durch "
                           "Verschieben neu und öffnen die Importdatei erneut."),
            MsgType::Information);
}

void CsvImportWindow::showImportTable()
{
    const QList<CsvResultImport::ImportZeile>& zeilen = m_import.importZeilen();
    m_importGrid->setRowCount(static_cast<int>(zeilen.size()));
    // The fixed first column gets no cell; only the four role columns are filled.
    for (int r = 0; r < zeilen.size(); ++r) {
        const CsvResultImport::ImportZeile& z = zeilen.at(r);
        m_importGrid->setItem(r, LfdNrColumn, cell(z.lfdNr));
        m_importGrid->setItem(r, LaufzeitColumn, cell(z.laufzeit));
        m_importGrid->setItem(r, StartnummerColumn, cell(z.startnummer));
        m_importGrid->setItem(r, StreckeColumn, cell(z.strecke));
    }
    look::fitGridToColumns(m_importGrid);
    m_importCountLabel->setText(recordCountText(zeilen.size()));
    // Import and row delete are possible only while the table holds rows.
    m_importButton->setEnabled(!zeilen.isEmpty());
    m_deleteEntryButton->setEnabled(!zeilen.isEmpty());
}

void CsvImportWindow::showResults()
{
    const QList<CsvResultImport::ErgebnisZeile>& zeilen = m_import.ergebnisse();
    m_resultGrid->setRowCount(static_cast<int>(zeilen.size()));
    for (int r = 0; r < zeilen.size(); ++r) {
        const CsvResultImport::ErgebnisZeile& e = zeilen.at(r);
        m_resultGrid->setItem(r, 0, cell(QString::number(e.startnummer)));
        m_resultGrid->setItem(r, 1, cell(e.name));
        m_resultGrid->setItem(r, 2, cell(e.strecke));
        m_resultGrid->setItem(r, 3, cell(e.zeit));
    }
    look::fitGridToColumns(m_resultGrid);
    m_resultCountLabel->setText(recordCountText(zeilen.size()));
    m_deleteTimeButton->setEnabled(!zeilen.isEmpty());
    m_editTimeButton->setEnabled(!zeilen.isEmpty());
    // Save is possible only while m_import reports unsaved results, not merely while rows exist.
    m_saveButton->setEnabled(m_import.ungespeichert());
}

void CsvImportWindow::startImport()
{
    QSet<QString> freigegeben;
    // Only checked courses are passed on; their names are read back from the literal captions.
    for (QCheckBox* box : std::as_const(m_courseChecks)) {
        if (box->isChecked())
            freigegeben.insert(textOfLiteralCaption(box->text()));
    }
    if (freigegeben.isEmpty()) {
        m_session.sound().warningBeep();
        m_session.prompter().message(QStringLiteral("Sie haben noch keine Strecke für den Datenimport freigegeben. Der "
                                                    "Import ist deshalb nicht möglich."),
            MsgType::Warning);
        return;
    }
    // The error count before the import shows afterwards whether this import added rows to the
    // error list.
    const int fehlerVorher = static_cast<int>(m_import.fehlerliste().size());
    // Asked for each start number that already has an imported time; only an explicit Yes replaces
    // it, and No is also the default.
    const CsvResultImport::DoppelFrage frage = [this](int startnummer, const QString& alt, const QString& neu) {
        m_session.sound().warningBeep();
        return m_session.prompter().message(QStringLiteral("Für den Teilnehmer mit der Startnummer ")
                       + QString::number(startnummer) + QStringLiteral(" wurde bereits eine Laufzeit importiert (")
                       + alt + QStringLiteral(").\r\n\r\nMöchten Sie diese Zeit mit der Laufzeit ") + neu
                       + QStringLiteral(" überschreiben?"),
                   MsgType::Warning, MsgButtons::YesNo, MsgResult::No)
            == MsgResult::Yes;
    };
    const CsvResultImport::ImportAusgang a = m_import.importieren(freigegeben, frage);
    showImportTable();
    showResults();
    showErrorCount();
    // Failing to write the error file ends here, before the question about opening it.
    if (!a.fehlerdateiFehler.isEmpty()) {
        // The records exist only in this window until the error file can be written: the user is
        // told so, never that they were stored.
        m_session.sound().warningBeep();
        m_session.prompter().message(
            QStringLiteral("Es konnten nicht für alle zu importierenden Datensätze Meldedaten in Ihrer "
                           "Velocan-Veranstaltungsdatei gefunden werden.\r\n\r\nDiese Datensätze konnten nicht in "
                           "der Fehlerdatei \"")
                + m_import.fehlerdateiPfad() + QStringLiteral("\" gespeichert werden: ") + a.fehlerdateiFehler
                + QStringLiteral("\r\n\r\nSie bleiben in diesem Fenster erhalten und werden beim nächsten Import, "
                                 "beim Speichern und beim Schließen des Fensters erneut in die Fehlerdatei "
                                 "geschrieben."),
            MsgType::Error);
        return;
    }
    // Rows without a participant or newly added errors lead to an offer to open the error file,
    // with No as the default.
    if (a.ohneTeilnehmer > 0 || m_import.fehlerliste().size() > fehlerVorher) {
        m_session.sound().warningBeep();
        const MsgResult antwort = m_session.prompter().message(
            QStringLiteral("Es konnten nicht für alle zu importierenden Datensätze Meldedaten in Ihrer "
                           "Velocan-Veranstaltungsdatei gefunden werden.\r\n\r\nDiese Datensätze wurden in der "
                           "Fehlerdatei \"")
                + m_import.fehlerdateiPfad()
                + QStringLiteral("\" gespeichert und stehen dort zur weiteren Verarbeitung zur Verfügung.\r\n\r\n"
                                 "Möchten Sie die Fehlerdatei öffnen?"),
            MsgType::Warning, MsgButtons::YesNo, MsgResult::No);
        if (antwort == MsgResult::Yes)
            openErrorFile();
    }
}

void CsvImportWindow::deleteMarkedTime()
{
    const int row = m_resultGrid->currentRow();
    // Nothing happens without a marked row or when the question is not answered yes.
    if (row < 0
        || !m_session.prompter().confirm(
            QStringLiteral("Möchten Sie die markierte Laufzeit wirklich löschen?"), SafeAnswer::No))
        return;
    m_import.ergebnisLoeschen(row);
    showResults();
}

void CsvImportWindow::editMarkedTime()
{
    const int row = m_resultGrid->currentRow();
    // The row must lie in the result list, and a time already typed in the open panel may be
    // dropped only after asking.
    if (row < 0 || row >= m_import.ergebnisse().size() || !mayDropEditedTime(kDropTypedRecordQuestion))
        return;
    const CsvResultImport::ErgebnisZeile& e = m_import.ergebnisse().at(row);
    // The start number is kept instead of the row, because rows can shift before the edit is
    // applied.
    m_editedStartnummer = e.startnummer;
    m_editStartNumberEdit->setText(QString::number(e.startnummer));
    m_editNameEdit->setText(e.name);
    m_editCourseEdit->setText(e.strecke);
    // A colon at index 1, as in "1:23:45", gives 1 as the first mask argument; anything else, like
    // "12:34:56" or no colon, gives 2.
    m_editTimeEdit->setTimeMask(TimeTextEdit::standardMask(e.zeit.indexOf(u':') == 1 ? 1 : 2, 1));
    m_editTimeEdit->setTimeText(e.zeit);
    // The text as the mask shows it is kept, so editTyped compares like with like.
    m_editShownTime = m_editTimeEdit->text();
    m_editPanel->show();
}

bool CsvImportWindow::editTyped() const
{
    // True only while the panel is shown and its text differs from what was put in.
    return !m_editPanel->isHidden() && m_editTimeEdit->text() != m_editShownTime;
}

bool CsvImportWindow::mayDropEditedTime(const QString& question)
{
    // With nothing typed no question is asked and the answer is yes.
    return !editTyped() || m_session.prompter().confirm(question, SafeAnswer::No);
}

void CsvImportWindow::applyEdit()
{
    const QString zeit = takeTimeText(m_editTimeEdit, m_session.prompter());
    // An empty result means the typed time was not taken, and the panel stays open.
    if (zeit.isEmpty())
        return;
    // The row of the runner the panel was opened for, wherever it is now.
    int row = -1;
    // The first row whose start number matches the one remembered when the panel was opened.
    for (int r = 0; r < m_import.ergebnisse().size() && row < 0; ++r)
        if (m_import.ergebnisse().at(r).startnummer == m_editedStartnummer)
            row = r;
    // The runner's row has gone, e.g. deleted while the panel was open, so the typed time has
    // nowhere to go.
    if (row < 0) {
        m_session.prompter().error(QStringLiteral("Die Laufzeit der Startnummer ")
            + QString::number(m_editedStartnummer)
            + QStringLiteral(" steht nicht mehr in der Liste der importierten Zeiten. Die eingegebene Zeit kann "
                             "nicht übernommen werden."));
        return;
    }
    if (!m_import.ergebnisZeitAendern(row, zeit)) {
        m_session.prompter().error(TimeTextEdit::errorText(TimeTextEdit::Error::Unreadable));
        return;
    }
    // The panel closes and the start number is reset only after the time has been changed.
    cancelEdit();
    showResults();
}

void CsvImportWindow::cancelEdit()
{
    m_editPanel->hide();
    // -1 marks that no row is being edited.
    m_editedStartnummer = -1;
    for (QLineEdit* e : { m_editStartNumberEdit, m_editNameEdit, m_editCourseEdit })
        e->clear();
    m_editTimeEdit->clear();
}

void CsvImportWindow::deleteMarkedEntry()
{
    const int row = m_importGrid->currentRow();
    if (row < 0)
        return;
    // The question names the error file or the import file, depending on which one the table
    // shows.
    const QString frage = QStringLiteral("Möchten Sie den markierten Eintrag aus Ihrer")
        + (m_import.fehlerdateiModus() ? QStringLiteral(" Fehlerdatei ") : QStringLiteral(" Importdatei "))
        + QStringLiteral("löschen? ");
    if (!m_session.prompter().confirm(frage, SafeAnswer::No))
        return;
    // An empty text means the row was deleted; otherwise it is the error to show, and the table is
    // left as it was.
    const QString fehler = m_import.importZeileLoeschen(row);
    if (!fehler.isEmpty()) {
        m_session.prompter().error(fehler);
        return;
    }
    showImportTable();
    showErrorCount();
}

void CsvImportWindow::saveResults()
{
    m_session.sound().warningBeep();
    // "Ja" saves and "Nein" leaves the times unsaved on purpose; neither may follow from Escape or
    // the close button, which keep everything as it is (so closing the window still asks).
    switch (m_session.prompter().message(QStringLiteral("Möchten Sie die importierten Zeiten jetzt endgültig "
                                                        "abspeichern? Eventuell bereits vorher erfasste Zeiten werden "
                                                        "dabei mit den importierten Zeiten überschrieben!"),
        MsgType::Confirmation, MsgButtons::YesNoCancel, MsgResult::Cancel)) {
    case MsgResult::Yes:
        storeResults(false);
        break;
    case MsgResult::No:
        m_import.setUngespeichert(false);
        break;
    default:
        break;
    }
    // Refreshed on every answer so the save button follows the unsaved flag.
    showResults();
}

void CsvImportWindow::storeResults(bool closeAfter)
{
    // A save that is still running is not started again.
    if (m_results.laeuft())
        return;
    // Kept in a member because the callback may run after this call has returned.
    m_closeAfterSave = closeAfter;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The wait cursor is restored only in the callback, so the callback must run for every
    // outcome.
    m_import.speichern(m_results, [this](const participantresults::Ausgang& a) {
        QApplication::restoreOverrideCursor();
        showResults();
        showErrorCount();
        if (m_import.fehlerdateiModus())
            showImportTable();
        if (!a.ok) {
            m_session.prompter().error(a.meldung);
            return;
        }
        // A message that comes with a successful save is still shown, as an error.
        if (!a.meldung.isEmpty())
            m_session.prompter().error(a.meldung);
        // The rows kept out on "Nein" stay in the list with those no participant carries.
        const qsizetype ohneTeilnehmer = m_import.ergebnisse().size() - a.behalten.size();
        // With rows left over the window stays open even when closing was asked for, so the user
        // sees the warning.
        if (ohneTeilnehmer > 0 || !a.behalten.isEmpty()) {
            QStringList text;
            if (ohneTeilnehmer > 0)
                text << QString::number(ohneTeilnehmer)
                        + QStringLiteral(" Ergebnisse konnten keinem Teilnehmer zugeordnet werden und wurden nicht "
                                         "gespeichert.");
            if (!a.behalten.isEmpty())
                text << participantresults::behaltenMeldung(a.behalten)
                        + QStringLiteral(" Die Zeiten bleiben in der Liste.");
            m_session.prompter().message(text.join(QStringLiteral("\r\n\r\n")), MsgType::Warning);
            return;
        }
        // close runs the close questions again, which now find nothing unsaved.
        if (m_closeAfterSave)
            close();
    });
}

bool CsvImportWindow::askBeforeClosing()
{
    // The results wait for the server: the window closes once they are stored.
    if (m_results.laeuft())
        return false;
    if (m_import.ungespeichert()) {
        const MsgResult antwort = m_session.prompter().message(
            QStringLiteral("Sie haben die importierten Zeiten noch nicht in Ihrer Veranstaltungsdatei gespeichert. "
                           "Möchten Sie die importierten Zeiten jetzt speichern?"),
            MsgType::Confirmation, MsgButtons::YesNoCancel, MsgResult::Cancel);
        // Cancel is also the default, so Escape keeps the window open.
        if (antwort == MsgResult::Cancel)
            return false;
        if (antwort == MsgResult::Yes) {
            // A failed save keeps the window open; a save waiting for the server closes it later.
            storeResults(true);
            // The window closes now only if the save finished at once and left nothing unsaved.
            if (m_results.laeuft() || m_import.ungespeichert())
                return false;
        }
    }
    // The error file is written last, after the unsaved times are settled.
    return writeErrorFileBeforeClosing();
}

void CsvImportWindow::closeEvent(QCloseEvent* event)
{
    // The registered close questions decide; a refusal keeps the window open.
    if (!mayCloseWindow(this)) {
        event->ignore();
        return;
    }
    // Settings are written only when the window really closes.
    m_import.einstellungenSchreiben();
    event->accept();
}

bool CsvImportWindow::writeErrorFileBeforeClosing()
{
    // Tries again to write the rows the error file did not take; an empty text means it worked or
    // there was nothing to write.
    const QString fehler = m_import.fehlerdateiNachholen();
    if (fehler.isEmpty())
        return true;
    m_session.sound().warningBeep();
    // No is the default, so only an explicit Yes closes the window and loses the rows.
    return m_session.prompter().message(
               QStringLiteral("Die Datensätze ohne Meldedaten konnten nicht in der Fehlerdatei \"")
                   + m_import.fehlerdateiPfad() + QStringLiteral("\" gespeichert werden: ") + fehler
                   + QStringLiteral("\r\n\r\nWenn Sie das Fenster jetzt schließen, gehen diese Datensätze verloren. "
                                    "Möchten Sie das Fenster trotzdem schließen?"),
               MsgType::Warning, MsgButtons::YesNo, MsgResult::No)
        == MsgResult::Yes;
}

} // namespace velocan
