/*
 * Edits the start offset of each course in a three-column grid: course, offset text and split-time
 * count. The grid is filled from staggeredstarts::rows. Selecting a row copies its course name and
 * offset into the edits below the grid. "&Übernehmen" writes the checked offset back into the grid
 * cell as text. Until saving, the grid is the only place that holds the edited offsets.
 * "&Speichern" reads every row back from the grid and passes it to staggeredstarts::speichern. On
 * success it keeps the returned courses for streckenliste() and accepts.
 */
#include "capture/ui/dialogs/staggered_start_dialog.h"

#include "core/prompter.h"
#include "core/session.h"
#include "core/ui/common_look.h"
#include "core/ui/window_placement.h"
#include "platform/sound.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

namespace velocan {

namespace {
    // These column indexes are used both to fill the grid and to read it back in gridRows. Moving
    // a column means changing only these constants.
    constexpr int kCourseColumn = 0;
    constexpr int kOffsetColumn = 1;
    constexpr int kSplitCountColumn = 2;
}

StaggeredStartDialog::StaggeredStartDialog(Session& session, const QList<TStreckenSatz>& courses, QWidget* parent)
    : QDialog(parent, Qt::Tool)
    , m_session(session)
    , m_courses(courses)
{
    setObjectName(QStringLiteral("Form48"));
    centreOnScreen(this);
    setWindowTitle(QStringLiteral("Konfiguration von zeitversetzten Starts"));

    m_courseGrid = new QTableWidget(this);
    m_courseGrid->setObjectName(QStringLiteral("StringAlignGrid1"));
    m_courseGrid->setColumnCount(3);
    m_courseGrid->setHorizontalHeaderLabels(
        { QStringLiteral("Strecke"), QStringLiteral("Zeitdifferenz"), QStringLiteral("Zw.-Zeiten") });
    m_courseGrid->verticalHeader()->setVisible(false);
    m_courseGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_courseGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    // Cells cannot be typed into. An offset changes only through applyOffset, so each offset cell
    // holds text produced by versatzText.
    m_courseGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_courseGrid->horizontalHeader()->setSectionResizeMode(kCourseColumn, QHeaderView::Stretch);
    // selectCourse and gridRows pair grid row r with m_courses.at(r). gridRows stops at whichever
    // of the two is shorter.
    const QList<StaggeredStartRow> rows = staggeredstarts::rows(courses);
    m_courseGrid->setRowCount(static_cast<int>(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        const StaggeredStartRow& row = rows.at(r);
        m_courseGrid->setItem(r, kCourseColumn, new QTableWidgetItem(staggeredstarts::streckeText(row.strecke)));
        auto* versatz = new QTableWidgetItem(staggeredstarts::versatzText(row.versatz));
        versatz->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_courseGrid->setItem(r, kOffsetColumn, versatz);
        auto* zw = new QTableWidgetItem(QString::number(row.zwischenzeiten));
        zw->setTextAlignment(Qt::AlignCenter);
        m_courseGrid->setItem(r, kSplitCountColumn, zw);
    }

    m_courseEdit = new QLineEdit(this);
    m_courseEdit->setObjectName(QStringLiteral("Edit1"));
    m_courseEdit->setEnabled(false);
    m_offsetEdit = new QLineEdit(this);
    m_offsetEdit->setObjectName(QStringLiteral("MaskEdit1"));
    // Two hour digits: a course may start ten hours and more after the clock's zero.
    m_offsetEdit->setInputMask(QStringLiteral("99:99:99,9;_"));
    m_offsetEdit->setText(QStringLiteral("00:00:00,0"));
    m_applyButton = new QPushButton(QStringLiteral("&Übernehmen  >>>"), this);
    m_applyButton->setObjectName(QStringLiteral("Button1"));
    m_cancelButton = new QPushButton(QStringLiteral("&Abbruch"), this);
    m_cancelButton->setObjectName(QStringLiteral("BitBtn2"));
    m_cancelButton->setToolTip(QStringLiteral("Zeitkorrektur abbrechen und nicht speichern"));
    m_cancelButton->setDefault(true);
    m_saveButton = new QPushButton(QStringLiteral("&Speichern"), this);
    m_saveButton->setObjectName(QStringLiteral("BitBtn1"));
    m_saveButton->setToolTip(QStringLiteral("Zeitkorektur durchführen und speichern"));

    auto* layout = new QGridLayout(this);
    layout->addWidget(m_courseGrid, 0, 0, 1, 3);
    layout->addWidget(m_courseEdit, 1, 0);
    auto* label = new QLabel(QStringLiteral("versetzter Start"), this);
    layout->addWidget(label, 1, 1);
    layout->addWidget(m_offsetEdit, 2, 1);
    layout->addWidget(m_applyButton, 2, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_cancelButton);
    buttons->addWidget(m_saveButton);
    layout->addLayout(buttons, 3, 0, 1, 3);

    // Keyboard and mouse moves both report the new row first, so either one refreshes the edits.
    connect(
        m_courseGrid, &QTableWidget::currentCellChanged, this, [this](int row, int, int, int) { selectCourse(row); });
    connect(m_offsetEdit, &QLineEdit::textEdited, this, [this](const QString& text) {
        // The same live check as the clock dialog: beep and put the cursor on the first bad
        // character, leaving the text as typed.
        if (const std::optional<int> stelle = clockentry::ungueltigeStelle(text, false)) {
            m_session.sound().warningBeep();
            m_offsetEdit->setCursorPosition(*stelle);
        }
    });
    connect(m_applyButton, &QPushButton::clicked, this, [this] { applyOffset(); });
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_saveButton, &QPushButton::clicked, this, [this] { save(); });
    SetFormDesign(this);

    // Without courses nothing is selected. The course edit then stays empty, and "&Übernehmen"
    // does nothing because there is no current row.
    if (!rows.isEmpty()) {
        m_courseGrid->setCurrentCell(0, 0);
        selectCourse(0);
    }
    m_courseGrid->setFocus();
}

void StaggeredStartDialog::selectCourse(int row)
{
    // A cleared selection reports row -1, which is ignored here.
    if (row < 0 || row >= m_courses.size())
        return;
    m_courseEdit->setText(m_courses.at(row).name);
    // A cell that does not read is shown in the edit as a zero offset, for example "00:00:00,0".
    const std::optional<Laufzeit> versatz
        = staggeredstarts::versatzLesen(m_courseGrid->item(row, kOffsetColumn)->text());
    m_offsetEdit->setText(staggeredstarts::versatzEingabe(versatz.value_or(0)));
}

void StaggeredStartDialog::applyOffset()
{
    // Checked against the grid's row count, while selectCourse checks against the course list.
    const int row = m_courseGrid->currentRow();
    if (row < 0 || row >= m_courseGrid->rowCount())
        return;
    // When the offset does not read, the grid cell is left unchanged and focus returns to the edit
    // for another try.
    const std::optional<Laufzeit> versatz = staggeredstarts::versatzLesen(m_offsetEdit->text());
    if (!versatz) {
        m_session.sound().warningBeep();
        m_session.prompter().error(QStringLiteral("Bitte geben Sie den versetzten Start als Stunden:Minuten:Sekunden,"
                                                  "Zehntel ein; Minuten und Sekunden liegen unter 60."));
        m_offsetEdit->setFocus();
        return;
    }
    // The offset is stored as display text and read back with versatzLesen in gridRows, so the
    // text must survive that round trip.
    m_courseGrid->item(row, kOffsetColumn)->setText(staggeredstarts::versatzText(*versatz));
    m_courseGrid->setFocus();
}

QList<StaggeredStartRow> StaggeredStartDialog::gridRows() const
{
    QList<StaggeredStartRow> rows;
    for (int r = 0; r < m_courseGrid->rowCount() && r < m_courses.size(); ++r) {
        StaggeredStartRow row;
        row.strecke = m_courses.at(r).name;
        // -1 marks an offset cell that does not read. A good cell becomes its time value.
        row.versatz = staggeredstarts::versatzLesen(m_courseGrid->item(r, kOffsetColumn)->text()).value_or(-1);
        // toInt gives 0 for text that is not a number.
        row.zwischenzeiten = m_courseGrid->item(r, kSplitCountColumn)->text().toInt();
        rows.append(row);
    }
    return rows;
}

void StaggeredStartDialog::save()
{
    // On failure the message is shown and the dialog stays open. m_courses keeps the list it was
    // given, so streckenliste() still returns the original courses.
    const staggeredstarts::SaveResult r = staggeredstarts::speichern(m_session.document(), m_courses, gridRows());
    if (!r.ok()) {
        m_session.prompter().error(r.message);
        return;
    }
    // m_courses is replaced before accept(), so a caller that reads streckenliste() after the
    // dialog closes sees the saved offsets.
    m_courses = r.strecken;
    accept();
}

} // namespace velocan
