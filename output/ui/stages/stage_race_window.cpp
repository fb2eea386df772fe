/*
 * Edits a stage race, which is a set of event files scored together, and hands it to the list
 * output and to certificate printing. The screen holds the base data, one row per stage (row 1 is
 * the master stage) and the scorings with their courses. The saved form is the line list
 * `EtapKonfigListe` in the session's shared state, which `storeConfiguration` builds from the
 * controls and `showConfiguration` reads back. `m_courseLines` holds the course section and is
 * edited in place. `m_changed` tracks unsaved edits, and `done` offers to save them before the
 * window closes.
 */
#include "output/ui/stages/stage_race_window.h"

#include "core/controls/date_field.h"
#include "core/controls/named.h"
#include "core/event_document.h"
#include "core/prompter.h"
#include "core/session.h"
#include "core/time_text.h"
#include "core/ui/common_look.h"
#include "output/stages/stage_race.h"
#include "output/ui/certificates/certificate_dialog.h"
#include "output/ui/output_window.h"
#include "platform/sound.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace velocan {

namespace {

    // `kStageFileFilter` is used when opening and saving the stage-race file; `kEventFileFilter`
    // is used when choosing the event file of a stage.
    const QString kStageFileFilter = QStringLiteral("Velocan-Etappenlaufdatei (*.vsg)");
    const QString kEventFileFilter = QStringLiteral("Velocan-Veranstaltungsdatei (*.vca)");
    // `enableBaseData` applies these style sheets to the base-data fields: grey while they are
    // locked, white while they can be edited.
    const QString kGrey = QStringLiteral("background-color: #E9E9E9;");
    const QString kWhite = QStringLiteral("background-color: white;");

    // The button is named through `named`, added to the end of the toolbar and returned so the
    // constructor can keep it in a member.
    QToolButton* toolButton(QToolBar* bar, const char* name, const QString& text, const QString& hinweis)
    {
        auto* b = named(new QToolButton(bar), name);
        b->setText(text);
        b->setToolTip(hinweis);
        bar->addWidget(b);
        return b;
    }

} // namespace

// Builds the three tabs and wires the signals. It then loads the stage-race file whose name
// `stages::Etappenlaufdateiname` derives from the session's event file, if that file exists.
StageRaceWindow::StageRaceWindow(Session& session, StageRaceHooks hooks, QWidget* parent)
    : QDialog(parent, Qt::Tool)
    , m_session(session)
    , m_hooks(std::move(hooks))
{
    setObjectName(QStringLiteral("TEtapBasicForm"));
    setWindowTitle(QStringLiteral("Verwaltung Etappenläufe"));
    resize(587, 350);
    auto* haupt = new QVBoxLayout(this);

    auto* bar = new QToolBar(this);
    m_openButton = toolButton(
        bar, "ToolButton1", QStringLiteral("Öffnen"), QStringLiteral("Etappenlauf-Konfigurationsdatei öffnen"));
    m_saveButton = toolButton(
        bar, "ToolButton2", QStringLiteral("Speichern"), QStringLiteral("Etappenlaufkonfiguration speichern"));
    m_newButton = toolButton(bar, "ToolButton3", QStringLiteral("Neu"), QStringLiteral("neuen Etappenlauf anlegen"));
    bar->addSeparator();
    m_resultsButton = toolButton(bar, "ToolButton5", QStringLiteral("Ergebnisse"), QStringLiteral("Ergebnisausgabe"));
    m_certificatesButton = toolButton(bar, "ToolButton6", QStringLiteral("Urkunden"), QStringLiteral("Urkundendruck"));
    haupt->addWidget(bar);

    m_pages = named(new QTabWidget(this), "PageControl1");
    haupt->addWidget(m_pages);

    // Basisdaten
    auto* seite1 = new QWidget;
    auto* s1 = new QVBoxLayout(seite1);
    auto* basis = new QGroupBox(QStringLiteral(" Basisdaten "), seite1);
    auto* g = new QGridLayout(basis);
    m_nameEdit = named(new QLineEdit(basis), "Edit1");
    m_organiserEdit = named(new QLineEdit(basis), "Edit2");
    m_placeEdit = named(new QLineEdit(basis), "Edit3");
    // Typed by keys as the other fields are: a click or Tab puts a part of the date under them.
    m_fromDateEdit = named(new DateField(basis), "DateTimePicker1");
    m_toDateEdit = named(new DateField(basis), "DateTimePicker2");
    // Both date fields share one display format and open a calendar.
    for (QDateEdit* d : { m_fromDateEdit, m_toDateEdit }) {
        d->setDisplayFormat(stages::Datumsformat);
        d->setCalendarPopup(true);
    }
    g->addWidget(new QLabel(QStringLiteral("Bezeichnung"), basis), 0, 0);
    g->addWidget(m_nameEdit, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("Veranstalter"), basis), 1, 0);
    g->addWidget(m_organiserEdit, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("Ort"), basis), 2, 0);
    g->addWidget(m_placeEdit, 2, 1);
    g->addWidget(new QLabel(QStringLiteral("Datum von:"), basis), 3, 0);
    g->addWidget(m_fromDateEdit, 3, 1);
    g->addWidget(new QLabel(QStringLiteral("Datum bis:"), basis), 4, 0);
    g->addWidget(m_toDateEdit, 4, 1);
    s1->addWidget(basis);
    s1->addStretch();
    m_pages->addTab(seite1, QStringLiteral("Basisdaten"));

    // Etappen
    auto* seite2 = new QWidget;
    auto* s2 = new QVBoxLayout(seite2);
    auto* laeufe = new QGroupBox(QStringLiteral(" Wertungsläufe (Velocan-Veranstaltungsdateien) "), seite2);
    auto* l2 = new QVBoxLayout(laeufe);
    m_addStageButton = named(new QToolButton(laeufe), "SpeedButton1");
    m_addStageButton->setText(QStringLiteral("+"));
    m_addStageButton->setToolTip(
        QStringLiteral("Etappe hinzufügen durch Angabe der Velocan-Veranstaltungsdatei für diese Etappe"));
    l2->addWidget(m_addStageButton);
    m_stageArea = named(new QScrollArea(laeufe), "ScrollBox1");
    m_stageArea->setWidgetResizable(true);
    auto* innen = new QWidget;
    m_rowLayout = new QVBoxLayout(innen);
    // The stretch stays last in the layout, because `createRow` inserts each row at `count() - 1`.
    // This keeps the rows stacked at the top of the scroll box.
    m_rowLayout->addStretch();
    m_stageArea->setWidget(innen);
    l2->addWidget(m_stageArea);
    s2->addWidget(laeufe);
    m_pages->addTab(seite2, QStringLiteral("Etappen"));

    // The first row is never deleted, because `trimRows` always keeps at least one row. This keeps
    // `m_masterStageEdit` valid for the window's whole life.
    const Row erste = createRow(1);
    m_rows.append(erste);
    m_masterStageEdit = erste.edit;
    m_masterStageEdit->setObjectName(QStringLiteral("VEdit1"));
    erste.changeButton->setToolTip(QStringLiteral("1. Etappe (=Masteretappe) ändern"));
    erste.removeButton->setToolTip(QStringLiteral("Lauf aus Etappenwertung löschen"));

    // Wertungsstrecken
    auto* seite3 = new QWidget;
    auto* s3 = new QGridLayout(seite3);
    m_summaryLabel = named(new QLabel(seite3), "Label6");
    m_summaryLabel->setWordWrap(true);
    s3->addWidget(m_summaryLabel, 0, 0, 1, 3);
    auto* neu = new QGroupBox(QStringLiteral(" neue Etappenwertung "), seite3);
    auto* ln = new QHBoxLayout(neu);
    m_newScoringEdit = named(new QLineEdit(neu), "Edit4");
    m_addScoringButton = named(new QPushButton(QStringLiteral("Hinzufügen >>"), neu), "Button1");
    ln->addWidget(m_newScoringEdit);
    ln->addWidget(m_addScoringButton);
    s3->addWidget(neu, 1, 0, 1, 3);
    auto* einzel = new QGroupBox(QStringLiteral(" Einzelstrecken "), seite3);
    auto* le = new QVBoxLayout(einzel);
    m_courseList = named(new QListWidget(einzel), "ListBox1");
    le->addWidget(m_courseList);
    s3->addWidget(einzel, 2, 0);
    auto* knoepfe = new QVBoxLayout;
    m_addCourseButton = named(new QPushButton(QStringLiteral(">>"), seite3), "Button3");
    m_addCourseButton->setToolTip(QStringLiteral("Gewählte Altersklassen hinzufügen"));
    m_removeCourseButton = named(new QPushButton(QStringLiteral("<<"), seite3), "Button4");
    m_removeCourseButton->setToolTip(QStringLiteral("Gewählte Altersklassen entfernen"));
    // Both course buttons start disabled; clicks in the two lists enable them.
    m_addCourseButton->setEnabled(false);
    m_removeCourseButton->setEnabled(false);
    knoepfe->addStretch();
    knoepfe->addWidget(m_addCourseButton);
    knoepfe->addWidget(m_removeCourseButton);
    knoepfe->addStretch();
    s3->addLayout(knoepfe, 2, 1);
    auto* wertungen = new QGroupBox(QStringLiteral(" Etappenwertungen "), seite3);
    auto* lw = new QVBoxLayout(wertungen);
    m_scoringBox = named(new QComboBox(wertungen), "ComboBox1");
    m_scoringCourseList = named(new QListWidget(wertungen), "ListBox2");
    m_scoringCourseList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lw->addWidget(m_scoringBox);
    lw->addWidget(m_scoringCourseList);
    s3->addWidget(wertungen, 2, 2);
    m_pages->addTab(seite3, QStringLiteral("Wertungsstrecken"));

    connect(m_openButton, &QToolButton::clicked, this, &StageRaceWindow::openStageRace);
    connect(m_saveButton, &QToolButton::clicked, this, [this] { saveStageRace(); });
    connect(m_newButton, &QToolButton::clicked, this, &StageRaceWindow::newStageRace);
    connect(m_resultsButton, &QToolButton::clicked, this, &StageRaceWindow::showResultLists);
    connect(m_certificatesButton, &QToolButton::clicked, this, &StageRaceWindow::showCertificates);
    connect(m_addStageButton, &QToolButton::clicked, this, &StageRaceWindow::addStage);
    connect(m_addScoringButton, &QPushButton::clicked, this, &StageRaceWindow::addScoring);
    connect(m_addCourseButton, &QPushButton::clicked, this, &StageRaceWindow::addCourse);
    connect(m_removeCourseButton, &QPushButton::clicked, this, &StageRaceWindow::removeCourses);
    // `activated` fires only on a user's choice. Code that sets the index itself calls
    // `scoringChanged` directly.
    connect(m_scoringBox, &QComboBox::activated, this, &StageRaceWindow::scoringChanged);
    // Adding is allowed only while the current scoring has fewer courses than there are stages.
    // With 3 stages, 2 courses leave the button enabled and 3 disable it.
    connect(m_courseList, &QListWidget::itemClicked, this,
        [this] { m_addCourseButton->setEnabled(m_scoringCourseList->count() < m_stageCount); });
    connect(m_scoringCourseList, &QListWidget::itemClicked, this, [this] { m_removeCourseButton->setEnabled(true); });
    // `textEdited` fires only on typing, so text set by code does not mark the window changed.
    for (QLineEdit* e : { m_nameEdit, m_organiserEdit, m_placeEdit, m_newScoringEdit })
        connect(e, &QLineEdit::textEdited, this, &StageRaceWindow::markChanged);
    for (QDateEdit* d : { m_fromDateEdit, m_toDateEdit })
        connect(d, &QDateEdit::userDateChanged, this, &StageRaceWindow::markChanged);

    SetFormDesign(this);
    m_pages->setCurrentIndex(0);
    // Resets every control before any loading. It must run after all widgets exist, since it
    // touches each of them, including the master row.
    clearStageRace();
    m_path = stages::Etappenlaufdateiname(m_session.document().WettkampfDateiName());
    QStringList lines;
    textfile::Status status;
    // With no path, or no file at that path, `status` stays default-constructed and `lines` stays
    // empty.
    if (!m_path.isEmpty() && QFileInfo::exists(m_path))
        status = stages::KonfigurationLaden(m_path, lines);
    if (!status) // a file of that name that is no stage-race file, or unreadable: said, not taken
        m_session.prompter().error(status.message);
    // A loaded file is shown and marked loaded. Otherwise the course section starts with only its
    // start and end markers, and the base data stays locked until New or Open.
    if (!lines.isEmpty()) {
        m_loaded = true;
        m_session.state().EtapKonfigListe = lines;
        showConfiguration();
    } else {
        m_courseLines = { stages::Strecken.toString(), stages::StreckenEnde.toString() };
        enableBaseData(false);
    }
    // Reset last, because `showConfiguration` adds rows through `addStageRow`, and that sets
    // `m_changed`.
    m_changed = false;
}

StageRaceWindow::~StageRaceWindow() = default;

// Builds a row with the label "n. Etappe", a read-only disabled path field and change and remove
// buttons, and inserts it above the trailing stretch. The lambdas capture `nummer`, so row k
// always calls `changeStage(k)` and `removeStage(k)`. For that reason, removing a stage shifts the
// paths up rather than deleting a middle row.
StageRaceWindow::Row StageRaceWindow::createRow(int nummer)
{
    Row z;
    z.frame = new QWidget;
    auto* l = new QHBoxLayout(z.frame);
    l->setContentsMargins(0, 0, 0, 0);
    const QString n = QString::number(nummer);
    z.label = new QLabel(n + QStringLiteral(". Etappe"), z.frame);
    z.label->setObjectName(QStringLiteral("Etappe") + n + QStringLiteral("_L"));
    z.edit = new QLineEdit(z.frame);
    z.edit->setObjectName(QStringLiteral("VEdit") + n);
    z.edit->setReadOnly(true);
    z.edit->setEnabled(false);
    z.changeButton = new QToolButton(z.frame);
    z.changeButton->setObjectName(QStringLiteral("Etap_Change") + n);
    z.changeButton->setText(QStringLiteral("…"));
    z.changeButton->setToolTip(n + QStringLiteral(". Etappe ändern"));
    z.removeButton = new QToolButton(z.frame);
    z.removeButton->setObjectName(QStringLiteral("Etap_Delete") + n);
    z.removeButton->setText(QStringLiteral("X"));
    z.removeButton->setToolTip(n + QStringLiteral(". Etappe löschen"));
    l->addWidget(z.label);
    l->addWidget(z.edit, 1);
    l->addWidget(z.changeButton);
    l->addWidget(z.removeButton);
    m_rowLayout->insertWidget(m_rowLayout->count() - 1, z.frame);
    connect(z.changeButton, &QToolButton::clicked, this, [this, nummer] { changeStage(nummer); });
    connect(z.removeButton, &QToolButton::clicked, this, [this, nummer] { removeStage(nummer); });
    return z;
}

// Deletes rows from the end until at most `max(anzahl, 1)` are left. With 4 rows, `trimRows(2)`
// deletes rows 4 and 3, and `trimRows(0)` still keeps row 1. Deleting the frame also deletes its
// child widgets.
void StageRaceWindow::trimRows(int anzahl)
{
    while (m_rows.size() > std::max(anzahl, 1)) {
        Row z = m_rows.takeLast();
        delete z.frame;
    }
}

// The tooltip repeats the path, which may be too long for the field. The placeholder for a master
// stage that is not set is shown in silver.
void StageRaceWindow::setRowPath(QLineEdit* edit, const QString& pfad)
{
    edit->setText(pfad);
    edit->setToolTip(pfad);
    const bool platzhalter = pfad == stages::MasterNichtFestgelegt;
    edit->setStyleSheet(platzhalter ? QStringLiteral("color: silver;") : QString());
}

// An injected `m_fileChoice` replaces both file dialogs. The save dialog adds ".vsg" only when the
// chosen name has no suffix, so "lauf" becomes "lauf.vsg" while "lauf.txt" is kept. A cancelled
// dialog gives an empty string.
QString StageRaceWindow::askFile(bool speichern, const QString& filter, const QString& vorgabe)
{
    if (m_fileChoice)
        return m_fileChoice(this, speichern, filter, vorgabe);
    if (speichern) {
        QString pfad = QFileDialog::getSaveFileName(this, QString(), vorgabe, filter);
        if (!pfad.isEmpty() && QFileInfo(pfad).suffix().isEmpty())
            pfad += QStringLiteral(".vsg");
        return pfad;
    }
    return QFileDialog::getOpenFileName(this, QString(), vorgabe, filter);
}

// Includes the placeholder of a master stage that is not set, so callers that need real files must
// drop it.
QStringList StageRaceWindow::stagePaths() const
{
    QStringList pfade;
    for (const Row& z : m_rows)
        pfade << z.edit->text();
    return pfade;
}

// Counts the stages in `EtapKonfigListe`, which holds the lines last loaded or built by
// `storeConfiguration`, not the rows on screen.
int StageRaceWindow::stageCount() const { return stages::stageCount(m_session.state().EtapKonfigListe); }

// Locks or unlocks the base-data fields and greys them to match.
void StageRaceWindow::enableBaseData(bool frei)
{
    for (QWidget* w :
        std::initializer_list<QWidget*> { m_nameEdit, m_organiserEdit, m_placeEdit, m_fromDateEdit, m_toDateEdit }) {
        w->setEnabled(frei);
        w->setStyleSheet(frei ? kWhite : kGrey);
    }
}

// Empties the shared lines, the fields, the rows (down to a placeholder master stage), the lists,
// the courses and the scorings, and sets both dates to today. Adding a stage stays disabled until
// a master stage is chosen. `m_path`, `m_loaded` and `m_changed` are left to the callers.
void StageRaceWindow::clearStageRace()
{
    m_session.state().EtapKonfigListe.clear();
    m_nameEdit->clear();
    m_organiserEdit->clear();
    m_placeEdit->clear();
    m_fromDateEdit->setDate(QDate::currentDate());
    m_toDateEdit->setDate(QDate::currentDate());
    trimRows(1);
    setRowPath(m_masterStageEdit, stages::MasterNichtFestgelegt.toString());
    m_courseList->clear();
    m_scoringCourseList->clear();
    m_courseLines.clear();
    m_scoringBox->clear();
    m_addStageButton->setEnabled(false);
    m_stageCount = 0;
}

void StageRaceWindow::enableControls() { enableBaseData(true); }

// Parses `EtapKonfigListe` and fills the controls. It expects only the master row to exist, so
// callers clear first. An invalid date leaves that field's current date unchanged. Path 0 goes
// into the master row and each further path gets a new row.
void StageRaceWindow::showConfiguration()
{
    const QStringList& lines = m_session.state().EtapKonfigListe;
    const stages::Etappenlauf lauf = stages::KonfigurationLesen(lines);
    m_nameEdit->setText(lauf.bezeichnung);
    m_organiserEdit->setText(lauf.veranstalter);
    m_placeEdit->setText(lauf.ort);
    if (lauf.von.isValid())
        m_fromDateEdit->setDate(lauf.von);
    if (lauf.bis.isValid())
        m_toDateEdit->setDate(lauf.bis);
    for (int i = 0; i < lauf.etappen.size(); ++i) {
        if (i == 0) {
            setRowPath(m_masterStageEdit, lauf.etappen[0]);
            m_addStageButton->setEnabled(true);
        } else {
            addStageRow(lauf.etappen[i]);
        }
    }
    m_stageCount = stageCount();
    showStageCourses();
    // The summary tells the user that each scoring must have exactly as many single courses as
    // there are stages.
    m_summaryLabel->setText(QStringLiteral("Sie haben eine Etappenwertung, bestehend aus %1 Etappen angelegt.\r\n"
                                           "Bitte definieren Sie je Etappenwertung exakt die gleiche Anzahl an "
                                           "Einzelstrecken, die zu einer Etappenwertung gehören.")
                                .arg(m_stageCount));
    m_courseLines = lauf.strecken;
    m_scoringBox->clear();
    m_scoringBox->addItems(stages::Wertungsnamen(m_courseLines));
    // With no scorings the index is -1, so `currentText` is empty for `scoringChanged`.
    m_scoringBox->setCurrentIndex(m_scoringBox->count() > 0 ? 0 : -1);
    scoringChanged();
    enableControls();
}

// The new row's number is the row count plus one: with 2 rows it becomes "3. Etappe" and 3 is
// returned. The stage count is taken again from the stored lines, and the course list is refreshed
// from all rows.
int StageRaceWindow::addStageRow(const QString& fn)
{
    const int t = int(m_rows.size()) + 1;
    const Row z = createRow(t);
    setRowPath(z.edit, fn);
    m_rows.append(z);
    m_stageCount = stageCount();
    showStageCourses();
    m_changed = true;
    return t;
}

// The single courses come from `stages::Einzelstrecken` over every row path, including the
// placeholder.
void StageRaceWindow::showStageCourses()
{
    m_courseList->clear();
    m_courseList->addItems(stages::Einzelstrecken(stagePaths()));
}

// The dialog starts in the data folder. Cancelling adds nothing.
void StageRaceWindow::addStage()
{
    const QString datei = askFile(false, kEventFileFilter, m_session.state().Datenordner);
    if (!datei.isEmpty())
        addStageRow(datei);
}

// More than two course lines means the section holds more than its start and end markers, so
// existing scorings may depend on the stage that changed.
void StageRaceWindow::warnAboutStageChange(int k)
{
    if (m_courseLines.size() > 2)
        m_session.prompter().message(
            QStringLiteral("Sie haben bereits Etappen für Ihren Etappenlauf angelegt. Bitte prüfen Sie, ob sich durch "
                           "die Änderung der %1. Etappe Veränderungen bei den Wertungsstrecken Ihres Etappenaufes "
                           "ergeben!")
                .arg(k),
            MsgType::Warning);
}

// A stage number outside the rows is ignored. On cancel the path is kept, but the courses are
// still refreshed and the warning still shown. Setting the master stage enables adding further
// stages.
void StageRaceWindow::changeStage(int stage)
{
    if (stage < 1 || stage > m_rows.size())
        return;
    const QString datei = askFile(false, kEventFileFilter, m_session.state().Datenordner);
    if (!datei.isEmpty()) {
        setRowPath(m_rows[stage - 1].edit, datei);
        m_changed = true;
        if (stage == 1)
            m_addStageButton->setEnabled(true);
    }
    showStageCourses();
    warnAboutStageChange(stage);
}

// For a later stage, each following path moves up one row and the last row is deleted. Removing
// stage 2 of 4 puts paths 1, 3 and 4 into rows 1 to 3 and deletes row 4. Removing stage 1 clears
// the master stage and deletes every other row. Either way the user must confirm, and the safe
// answer is No.
void StageRaceWindow::removeStage(int stage)
{
    if (stage < 1 || stage > m_rows.size())
        return;
    if (stage > 1) {
        if (!m_session.prompter().confirm(
                QStringLiteral("Möchten Sie die %1. Etappe wirklich löschen?").arg(stage), SafeAnswer::No))
            return;
        QStringList pfade = stagePaths();
        pfade.removeAt(stage - 1);
        for (int i = 0; i < pfade.size(); ++i)
            setRowPath(m_rows[i].edit, pfade[i]);
        trimRows(int(pfade.size()));
    } else {
        if (!m_session.prompter().confirm(QStringLiteral("Möchten Sie die wirklich die 1. Etappe löschen? Damit werden "
                                                         "auch alle nachfolgend konfigurierten Etappen gelöscht!"),
                SafeAnswer::No))
            return;
        setRowPath(m_masterStageEdit, stages::MasterNichtFestgelegt.toString());
        trimRows(1);
        m_addStageButton->setEnabled(false);
    }
    m_stageCount = stageCount();
    showStageCourses();
    warnAboutStageChange(stage);
    m_changed = true;
}

// `stages::WertungHinzufuegen` decides whether the trimmed name is accepted. A refused name leaves
// the box and the edit as they were. An accepted one becomes the current scoring, and its empty
// course list is shown.
void StageRaceWindow::addScoring()
{
    const QString name = m_newScoringEdit->text().trimmed();
    if (!stages::WertungHinzufuegen(m_courseLines, name))
        return;
    m_scoringBox->addItem(name);
    m_scoringBox->setCurrentIndex(m_scoringBox->count() - 1);
    scoringChanged();
    m_newScoringEdit->clear();
}

// Refills the list with the courses of the current scoring. Adding stays enabled only while that
// scoring has fewer courses than `m_stageCount`.
void StageRaceWindow::scoringChanged()
{
    m_scoringCourseList->clear();
    m_addCourseButton->setEnabled(true);
    m_scoringCourseList->addItems(stages::Wertungsstrecken(m_courseLines, m_scoringBox->currentText()));
    if (m_scoringCourseList->count() >= m_stageCount)
        m_addCourseButton->setEnabled(false);
}

// Needs a selected single course and a current scoring. If the course is already in the scoring,
// the user hears a beep and gets an error. If it is added, it is appended to the scoring's list.
// Any other result changes nothing on screen.
void StageRaceWindow::addCourse()
{
    QListWidgetItem* item = m_courseList->currentItem();
    if (!item || m_scoringBox->currentIndex() < 0)
        return;
    const QString wertung = m_scoringBox->currentText();
    switch (stages::StreckeHinzufuegen(m_courseLines, wertung, item->text(), m_stageCount)) {
    case stages::Streckenergebnis::SchonEnthalten:
        m_session.sound().warningBeep();
        m_session.prompter().error(stages::StreckeDoppeltMeldung(wertung));
        return;
    case stages::Streckenergebnis::Hinzugefuegt:
        m_scoringCourseList->addItem(item->text());
        break;
    default:
        break;
    }
    m_addCourseButton->setEnabled(m_scoringCourseList->count() < m_stageCount);
}

// A selected item is deleted only when `stages::StreckeEntfernen` removed it from `m_courseLines`,
// which keeps the list and the lines in step.
void StageRaceWindow::removeCourses()
{
    const QString wertung = m_scoringBox->currentText();
    for (QListWidgetItem* item : m_scoringCourseList->selectedItems()) {
        if (stages::StreckeEntfernen(m_courseLines, wertung, item->text()))
            delete item;
    }
    m_removeCourseButton->setEnabled(false);
    m_addCourseButton->setEnabled(m_scoringCourseList->count() < m_stageCount);
}

// Every path goes in as shown, including the placeholder, and the courses are taken from
// `m_courseLines`.
void StageRaceWindow::storeConfiguration()
{
    stages::Etappenlauf lauf;
    lauf.bezeichnung = m_nameEdit->text();
    lauf.veranstalter = m_organiserEdit->text();
    lauf.ort = m_placeEdit->text();
    lauf.von = m_fromDateEdit->date();
    lauf.bis = m_toDateEdit->date();
    lauf.etappen = stagePaths();
    lauf.strecken = m_courseLines;
    m_session.state().EtapKonfigListe = stages::KonfigurationErstellen(lauf);
}

// The wait cursor is restored before the error is shown, so the message does not appear under a
// busy cursor.
bool StageRaceWindow::writeConfiguration(const QString& pfad)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const textfile::Status status = stages::KonfigurationSpeichern(pfad, m_session.state().EtapKonfigListe);
    QApplication::restoreOverrideCursor();
    if (!status) {
        m_session.prompter().error(status.message);
        return false;
    }
    return true;
}

// Stores first, so that the lines written are the screen's state. A loaded race with a path is
// written in place. Otherwise the user is asked for a file, starting at `m_path` if one is set
// (the constructor sets it even when no file existed) or else in the data folder.
bool StageRaceWindow::saveStageRace()
{
    storeConfiguration();
    if (m_loaded && !m_path.isEmpty()) {
        if (!writeConfiguration(m_path))
            return false;
        markSaved();
        return true;
    }
    const QString vorgabe = m_path.isEmpty() ? m_session.state().Datenordner : m_path;
    const QString pfad = askFile(true, kStageFileFilter, vorgabe);
    if (pfad.isEmpty() || !writeConfiguration(pfad))
        return false;
    m_path = pfad;
    m_loaded = true;
    markSaved();
    return true;
}

// Stage counts are now taken from the lines just written, so the course limit of the current
// scoring is checked again.
void StageRaceWindow::markSaved()
{
    m_changed = false;
    // The scorings take as many courses as the lines last saved have stages.
    m_stageCount = stageCount();
    scoringChanged();
}

// On a load error the current race stays on screen. `m_changed` is reset in every case, including
// a cancelled dialog and a failed load.
void StageRaceWindow::openStageRace()
{
    const QString pfad = askFile(false, kStageFileFilter, m_session.state().Datenordner);
    if (!pfad.isEmpty()) {
        QStringList lines;
        const textfile::Status status = stages::KonfigurationLaden(pfad, lines);
        if (!status) {
            m_session.prompter().error(status.message);
        } else {
            clearStageRace();
            m_loaded = true;
            m_path = pfad;
            m_session.state().EtapKonfigListe = lines;
            showConfiguration();
        }
    }
    m_changed = false;
}

// Unlocks the base data, forgets the path, and starts a course section holding only its start and
// end markers.
void StageRaceWindow::newStageRace()
{
    clearStageRace();
    enableControls();
    m_loaded = false;
    m_path.clear();
    m_courseLines = { stages::Strecken.toString(), stages::StreckenEnde.toString() };
    m_changed = false;
}

// Drops the placeholder from the paths and stores the screen's state, so the output works even on
// an unsaved race. A false result stops both callers.
bool StageRaceWindow::prepareStageOutput(const QString& dest)
{
    // The output works on the stage race as it stands on screen.
    QStringList pfade = stagePaths();
    pfade.removeAll(stages::MasterNichtFestgelegt.toString());
    storeConfiguration();
    return stages::EtappenausgabeVorbereiten(m_session, m_path, m_session.state().EtapKonfigListe, pfade, dest);
}

// The hook takes over when it is set. Otherwise the window opens its own list window, which
// deletes itself when closed.
void StageRaceWindow::showResultLists()
{
    if (!prepareStageOutput(QStringLiteral("Ergebnislisten")))
        return;
    if (m_hooks.openResultLists) {
        m_hooks.openResultLists(this);
        return;
    }
    auto* w = new OutputWindow(m_session, this);
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->setWindowFlag(Qt::Window);
    w->setOpener(ListOutputOpener::StageRaceWindow);
    w->show();
}

// `Etappenmodus` stays set while the totals are made and while the dialog is open, and is cleared
// on every way out. The totals are made from the event file, `EtapDateiListe` and the stored
// lines, at the time resolution of the session's timing family.
void StageRaceWindow::showCertificates()
{
    if (!prepareStageOutput(QStringLiteral("Urkunden")))
        return;
    SharedState& s = m_session.state();
    s.Etappenmodus = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const stages::Etappensummen summen = stages::EtappensummenAllerWertungen(m_session.document().Wettkampfdatei(),
        s.EtapDateiListe, s.EtapKonfigListe, zeitaufloesungFuerFamilie(s.Zeitmessfamilie));
    QApplication::restoreOverrideCursor();
    if (!summen.vollstaendig()) {
        // Certificates of a stage race with a stage missing would print shortened totals as results.
        m_session.prompter().error(stages::UrkundenOhneEtappenText(summen.fehler));
        s.Etappenmodus = false;
        return;
    }
    // The dialog makes the totals again whenever it ranks: results may come in while it is open.
    CertificateDialog d(m_session, CertificateDialog::Kind::Stages, this);
    // Each certificate hook is passed on only when it is set.
    if (m_hooks.certificateHooks.findParticipant)
        d.setParticipantSearch(m_hooks.certificateHooks.findParticipant);
    if (m_hooks.certificateHooks.openParticipantCorrection)
        d.setParticipantCorrection(m_hooks.certificateHooks.openParticipantCorrection);
    // `EtapGridAktiv` is set only for as long as the dialog runs; an injected handler receives the
    // dialog instead of `exec`.
    s.EtapGridAktiv = true;
    if (m_certificateDialogHandler)
        m_certificateDialogHandler(d);
    else
        d.exec();
    s.EtapGridAktiv = false;
    s.Etappenmodus = false;
}

// If the user agrees to save and saving fails, the window stays open. If the user declines, the
// changes are dropped and the window closes. The default answer is Yes.
void StageRaceWindow::done(int r)
{
    if (m_changed
        && m_session.prompter().confirm(QStringLiteral("Sie haben die Kriterien für Ihre Etappenwertung verändert. "
                                                       "Möchten Sie die geänderten Daten speichern?"),
            SafeAnswer::Yes)
        && !saveStageRace())
        return; // not saved: the window stays open, so nothing entered is lost
    m_changed = false;
    QDialog::done(r);
}

// `EtapDateiName` is emptied before the window opens. The window lives on the stack, and `exec`
// blocks until it closes.
void openStageRaceAdministration(Session& session, QWidget* parent, const StageRaceHooks& hooks)
{
    session.state().EtapDateiName.clear();
    StageRaceWindow w(session, hooks, parent);
    w.exec();
}

} // namespace velocan
