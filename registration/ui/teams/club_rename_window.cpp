/*
 * Lists the clubs entered in the event, or in one chosen competition, with their entry counts, and
 * renames one club through the server. The lines from the document's Wettkampfdatei are counted by
 * clubrenaming::Vereinsliste and sorted into m_rows. Grid row i+1 shows m_rows[i] under a fixed
 * title row 0. Choosing a row fills the old name. renameClub checks the new name, asks for
 * confirmation, sends the request and shows a wait cursor until renameAnswered gets the reply.
 * m_waiting pairs that cursor with exactly one restore. printList puts the same m_rows on A4
 * pages.
 */
#include "registration/ui/teams/club_rename_window.h"

#include "core/competition_block.h"
#include "core/event_document.h"
#include "core/event_header.h"
#include "core/network/client_part.h"
#include "core/prompter.h"
#include "core/session.h"
#include "core/ui/common_look.h"
#include "core/ui/escape_key.h"
#include "core/ui/grid_fit.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QFont>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

namespace velocan {

namespace {

    // First combo entry. competition() turns it into an empty string, which stands for every
    // competition.
    const QString kAllCompetitions = QStringLiteral("Alle Strecken");
    constexpr int kTitleRow = 0;

    // The two leading spaces only indent the grid text. Club names are always taken from m_rows,
    // never read back from the cells.
    QTableWidgetItem* cell(const QString& text) { return new QTableWidgetItem(QStringLiteral("  ") + text); }

    // Millimetres on an A4 page to the printer's device pixels: the painter starts at the printable
    // area, which lies centred on the page.
    class PageMetrics {
    public:
        explicit PageMetrics(QPrinter& printer)
        {
            // paperRect is the whole sheet and pageRect the printable part, both in millimetres.
            const QRectF paper = printer.paperRect(QPrinter::Millimeter);
            const QRectF printable = printer.pageRect(QPrinter::Millimeter);
            // Half the unprintable width, since the printable area is taken as centred. With 210
            // mm paper and 200 mm printable, the offset is 5 mm and x(10) falls 5 mm into the
            // printable area.
            m_offsetX = (paper.width() - printable.width()) / 2;
            m_offsetY = (paper.height() - printable.height()) / 2;
            // Device pixels per millimetre. At 1200 dpi this is about 47.24.
            m_dotsX = printer.logicalDpiX() / 25.4;
            m_dotsY = printer.logicalDpiY() / 25.4;
        }
        int x(double mm) const { return qRound((mm - m_offsetX) * m_dotsX); }
        int y(double mm) const { return qRound((mm - m_offsetY) * m_dotsY); }

    private:
        double m_offsetX = 0;
        double m_offsetY = 0;
        double m_dotsX = 1;
        double m_dotsY = 1;
    };

    void usePrintFont(QPainter& p, int points, bool bold)
    {
        QFont f(QStringLiteral("Arial"));
        f.setPointSize(points);
        f.setBold(bold);
        p.setFont(f);
    }

    // Text whose baseline-independent top is at `y`, left at `x` or right-aligned at `x`.
    void textAt(QPainter& p, int x, int y, const QString& text, bool rightAligned = false)
    {
        // The metrics are taken on the printer device so widths and ascent match the print
        // resolution, not the screen.
        const QFontMetrics m(p.font(), p.device());
        const int left = rightAligned ? x - m.horizontalAdvance(text) : x;
        // drawText places the baseline at the given y. Adding the ascent puts the top of the text
        // at y instead.
        p.drawText(left, y + m.ascent(), text);
    }

} // namespace

ClubRenameWindow::ClubRenameWindow(Session& session, QWidget* parent)
    : QDialog(parent)
    , m_session(session)
{
    setObjectName(QStringLiteral("Form25"));
    setWindowTitle(QStringLiteral("Umbenennung Vereinsnamen"));
    setModal(true);

    auto* layout = new QVBoxLayout(this);
    auto* toolbar = new QToolBar(this);
    m_printButton = new QToolButton(toolbar);
    m_printButton->setObjectName(QStringLiteral("ToolButton1"));
    m_printButton->setText(QStringLiteral("Liste drucken"));
    toolbar->addWidget(m_printButton);
    layout->addWidget(toolbar);

    auto* selection = new QLabel(QStringLiteral("Streckenauswahl"), this);
    m_competitionBox = new QComboBox(this);
    m_competitionBox->setObjectName(QStringLiteral("ComboBox1"));
    layout->addWidget(selection);
    layout->addWidget(m_competitionBox);

    auto* clubs = new QGroupBox(QStringLiteral(" Vereine "), this);
    auto* clubsLayout = new QVBoxLayout(clubs);
    // One row and two columns: club and count. The single row is the title row that clearClubGrid
    // refills.
    m_clubGrid = new QTableWidget(1, 2, clubs);
    m_clubGrid->setObjectName(QStringLiteral("StringAlignGrid1"));
    m_clubGrid->horizontalHeader()->hide();
    m_clubGrid->verticalHeader()->hide();
    m_clubGrid->verticalHeader()->setDefaultSectionSize(19);
    m_clubGrid->setColumnWidth(0, 210);
    m_clubGrid->setColumnWidth(1, 97);
    m_clubGrid->horizontalHeader()->setStretchLastSection(true);
    m_clubGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_clubGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_clubGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    clubsLayout->addWidget(m_clubGrid);
    auto* labels = new QHBoxLayout;
    m_clubCountLabel = new QLabel(clubs);
    m_clubCountLabel->setObjectName(QStringLiteral("Label1"));
    m_entryCountLabel = new QLabel(clubs);
    m_entryCountLabel->setObjectName(QStringLiteral("Label2"));
    m_entryCountLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    labels->addWidget(m_clubCountLabel);
    labels->addWidget(m_entryCountLabel);
    clubsLayout->addLayout(labels);
    layout->addWidget(clubs);

    auto* rename = new QGroupBox(QStringLiteral(" Umbenennung "), this);
    auto* renameLayout = new QVBoxLayout(rename);
    m_oldNameEdit = new QLineEdit(rename);
    m_oldNameEdit->setObjectName(QStringLiteral("Edit1"));
    // Disabled because it is only filled by choosing a club row, never typed into.
    m_oldNameEdit->setEnabled(false);
    m_newNameEdit = new QLineEdit(rename);
    m_newNameEdit->setObjectName(QStringLiteral("Edit2"));
    m_renameButton = new QPushButton(QStringLiteral("Umbenennen"), rename);
    m_renameButton->setObjectName(QStringLiteral("Button1"));
    // Stays off until a club row is current.
    m_renameButton->setEnabled(false);
    renameLayout->addWidget(new QLabel(QStringLiteral("Alt:"), rename));
    renameLayout->addWidget(m_oldNameEdit);
    renameLayout->addWidget(new QLabel(QStringLiteral("Neu:"), rename));
    renameLayout->addWidget(m_newNameEdit);
    renameLayout->addWidget(m_renameButton);
    layout->addWidget(rename);

    SetFormDesign(this);

    // The combo is filled before the first read because competition() reads its current entry.
    m_competitionBox->addItem(kAllCompetitions);
    m_competitionBox->addItems(competitionblocks::names(m_session.document().Wettkampfdatei()));
    m_competitionBox->setCurrentIndex(0);
    TeilnehmerLesen();
    AlphabetischeSortierung();

    // activated comes only from a user's choice, not from the setCurrentIndex above, so the
    // constructor's own read is not repeated.
    connect(m_competitionBox, &QComboBox::activated, this, [this] { competitionChosen(); });
    connect(m_clubGrid, &QTableWidget::currentCellChanged, this, [this](int row, int, int, int) { clubSelected(row); });
    connect(m_renameButton, &QPushButton::clicked, this, [this] { renameClub(); });
    connect(m_printButton, &QToolButton::clicked, this, [this] { printClubList(); });
    // A new name typed and not yet renamed is not thrown away by a stray Escape.
    keepTypedInputOnEscape(
        this, m_session.prompter(), [this] { return !m_newNameEdit->text().trimmed().isEmpty(); },
        [this] { reject(); });
}

// Index 0 is "Alle Strecken" and -1 means an empty combo. Both give the empty string.
QString ClubRenameWindow::competition() const
{
    return m_competitionBox->currentIndex() <= 0 ? QString() : m_competitionBox->currentText();
}

void ClubRenameWindow::TeilnehmerLesen()
{
    m_vereinsliste = clubrenaming::Vereinsliste(m_session.document().Wettkampfdatei(), competition());
}

void ClubRenameWindow::clearClubGrid()
{
    // clearContents drops every item, and one row is kept for the title.
    m_clubGrid->clearContents();
    m_clubGrid->setRowCount(1);
    auto* club = cell(QStringLiteral("Verein"));
    QFont bold = club->font();
    bold.setBold(true);
    club->setFont(bold);
    // The club title is set in bold dark red, while the count title stays black.
    club->setForeground(QColor(0x80, 0, 0));
    auto* count = cell(QStringLiteral("Meldungen"));
    count->setForeground(Qt::black);
    m_clubGrid->setItem(kTitleRow, 0, club);
    m_clubGrid->setItem(kTitleRow, 1, count);
    look::fitGridToColumns(m_clubGrid);
}

void ClubRenameWindow::AlphabetischeSortierung()
{
    // m_rows is replaced before the grid is refilled, so grid rows and m_rows always describe the
    // same selection.
    m_rows = clubrenaming::AlphabetischeSortierung(m_vereinsliste);
    clearClubGrid();
    int entries = 0;
    // An empty selection shows one empty row below the title.
    m_clubGrid->setRowCount(1 + std::max<int>(1, static_cast<int>(m_rows.size())));
    for (int i = 0; i < m_rows.size(); ++i) {
        m_clubGrid->setItem(i + 1, 0, cell(m_rows.at(i).club));
        m_clubGrid->setItem(i + 1, 1, cell(QString::number(m_rows.at(i).count)));
        entries += m_rows.at(i).count;
    }
    look::fitGridToColumns(m_clubGrid);
    m_clubCountLabel->setText(QString::number(m_rows.size()) + QStringLiteral(" Vereine"));
    m_entryCountLabel->setText(QString::number(entries) + QStringLiteral(" Meldungen"));
}

void ClubRenameWindow::competitionChosen()
{
    // The rename fields are reset because the club chosen before may not exist in the new
    // selection.
    clearClubGrid();
    m_oldNameEdit->clear();
    m_newNameEdit->clear();
    m_renameButton->setEnabled(false);
    TeilnehmerLesen();
    AlphabetischeSortierung();
}

void ClubRenameWindow::clubSelected(int row)
{
    // Only rows 1 to m_rows.size() are clubs. The title row, the empty row shown when no club is
    // listed, and -1 for no current cell all disable the button. With no clubs, row 1 gives 0 < 0,
    // so the button stays off.
    const bool club = row > kTitleRow && row - 1 < m_rows.size();
    // On a non-club row the old name keeps its last text; only the disabled button stops it being
    // used.
    if (club)
        m_oldNameEdit->setText(m_rows.at(row - 1).club);
    m_renameButton->setEnabled(club);
}

void ClubRenameWindow::renameClub()
{
    const QString oldName = m_oldNameEdit->text();
    const QString newName = m_newNameEdit->text();
    Prompter& prompter = m_session.prompter();
    // A name the participant lines cannot hold is refused before anything is asked or sent; the
    // field keeps it, selected, for the correction.
    if (const QString reason = clubrenaming::checkNewName(newName); !reason.isEmpty()) {
        prompter.error(reason);
        m_newNameEdit->setFocus();
        m_newNameEdit->selectAll();
        return;
    }
    const QString question
        = QStringLiteral("Möchten Sie die Vereinsbezeichnung für alle Läufer auf der gewählten Strecke von\n\r\"")
        + oldName + QStringLiteral("\" in \"") + newName + QStringLiteral("\" umbenennen?");
    if (!prompter.confirm(question, SafeAnswer::No))
        return;

    // The server renames, saves the event file and tells every station; its reply ends the rename.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Marks that the override cursor is now set, so endWait restores it once and only once.
    m_waiting = true;
    m_renameButton->setEnabled(false);
    // An empty competition in the request stands for all competitions, as in the list read for the
    // grid.
    const NetzAnfrage request
        = clubrenaming::renameRequest(m_session.client().ClientID(), competition(), oldName, newName);
    // The window stays open and usable. The outcome arrives later through the callback, after a
    // reply or after m_replyTimeoutMs.
    m_session.client().sendAndAwait(
        request, m_replyTimeoutMs, this, [this](const ReplyOutcome& outcome) { renameAnswered(outcome); });
}

// A window closed while still waiting gives the cursor back here.
ClubRenameWindow::~ClubRenameWindow() { endWait(); }

void ClubRenameWindow::endWait()
{
    // Without this guard a second call would restore a cursor that this window never set.
    if (!m_waiting)
        return;
    m_waiting = false;
    QApplication::restoreOverrideCursor();
}

void ClubRenameWindow::renameAnswered(const ReplyOutcome& outcome)
{
    using Kind = ReplyOutcome::Kind;
    // The cursor is restored first, so no message box below appears under the wait cursor.
    endWait();
    Prompter& prompter = m_session.prompter();
    // The rename counts as done when the server stored it, whether on time or after the window had
    // already given up.
    const bool renamed = outcome.isStored() || outcome.lateButStored();
    // adoptRename runs only after a stored rename. A non-empty result is the error text to show.
    const QString error = renamed ? clubrenaming::adoptRename(m_session) : QString();
    switch (outcome.kind) {
    case Kind::Stored:
        // Rereads the lines and clears both name fields, so the list shows the new club name.
        competitionChosen();
        if (!error.isEmpty()) {
            prompter.error(error);
            return;
        }
        prompter.information(clubrenaming::renamedMessage(outcome.reply->Anzahl));
        return;
    case Kind::Late:
        // The rename was given up on: what was chosen and typed since stays, the list shows the
        // file as the server left it.
        if (renamed)
            showFileKeepingInput();
        if (!error.isEmpty())
            prompter.error(error);
        else
            prompter.message(replyoutcome::message(outcome), MsgType::Warning);
        return;
    case Kind::Refused:
    case Kind::Unanswered:
    case Kind::NotSent:
        // Nothing was changed here: the window is as it was before the attempt, the rename offered
        // again. A time-out is no "nothing changed": the server may still rename, and its late
        // reply says what it did.
        clubSelected(m_clubGrid->currentRow());
        if (outcome.kind == Kind::Refused)
            prompter.captionedMessage(outcome.reason, MsgType::Warning, QStringLiteral("ACHTUNG !"));
        else
            prompter.error(replyoutcome::message(outcome));
        return;
    }
}

// competitionChosen clears the selection and both fields. Here the typed new name is put back and
// the old club is made current again.
void ClubRenameWindow::showFileKeepingInput()
{
    const QString club = m_oldNameEdit->text();
    const QString typed = m_newNameEdit->text();
    competitionChosen();
    m_newNameEdit->setText(typed);
    // If the old club no longer appears, no row is made current and the old-name field stays
    // empty. If several rows match, the last one stays current.
    for (int i = 0; i < m_rows.size(); ++i) {
        if (m_rows.at(i).club == club)
            m_clubGrid->setCurrentCell(i + 1, 0);
    }
}

void ClubRenameWindow::printClubList()
{
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, this);
    // A cancelled print dialog prints nothing.
    if (dialog.exec() != QDialog::Accepted)
        return;
    printList(printer);
}

void ClubRenameWindow::printList(QPrinter& printer)
{
    printer.setDocName(QStringLiteral("Vereinsliste drucken"));
    // Whatever the dialog chose, the page is laid out as A4 portrait, because every position below
    // is in millimetres on A4.
    printer.setPageOrientation(QPageLayout::Portrait);
    printer.setPageSize(QPageSize(QPageSize::A4));
    QPainter p;
    // If the painter cannot start on the printer, nothing is printed.
    if (!p.begin(&printer))
        return;
    const PageMetrics mm(printer);
    const QDateTime printed = QDateTime::currentDateTime();
    const QLocale german(QLocale::German, QLocale::Germany);
    const QStringList& lines = m_session.document().Wettkampfdatei();

    // Pen width 0 draws a cosmetic line, one device pixel wide at any resolution.
    auto rule = [&](double y, double from, double to, Qt::PenStyle style = Qt::SolidLine) {
        p.setPen(QPen(Qt::black, 0, style));
        p.drawLine(mm.x(from), mm.y(y), mm.x(to), mm.y(y));
    };
    // Closes a page with a double rule at 281 and 282 mm and the print time right-aligned at 200
    // mm, 287 mm.
    auto pageFoot = [&] {
        rule(281, 10, 203);
        rule(282, 10, 203);
        usePrintFont(p, 6, false);
        textAt(p, mm.x(200), mm.y(287),
            printed.date().toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(" - ")
                + printed.time().toString(QStringLiteral("HH:mm:ss")),
            true);
    };

    int page = 1;
    double y = 15;
    usePrintFont(p, 16, true);
    textAt(p, mm.x(10), mm.y(y), eventheader::lineText(lines, 2));
    y += 10;
    usePrintFont(p, 12, false);
    textAt(p, mm.x(10), mm.y(y), eventheader::lineText(lines, 3));
    textAt(p, mm.x(200), mm.y(y), eventheader::lineText(lines, 5), true);
    y += 6;
    textAt(p, mm.x(10), mm.y(y),
        QStringLiteral("Meldeübersicht Vereine     *** ") + m_competitionBox->currentText() + QStringLiteral(" ***"));
    textAt(p, mm.x(200), mm.y(y), QStringLiteral("Seite ") + QString::number(page), true);
    rule(y + 7, 10, 203);
    rule(y + 8, 10, 203);
    y += 8 + 6;
    usePrintFont(p, 11, true);
    textAt(p, mm.x(10), mm.y(y), QStringLiteral("Verein"));
    textAt(p, mm.x(110), mm.y(y), QStringLiteral("Meldungen"));
    rule(y + 5, 10, 203);
    // After this step the first club row starts at 52 mm.
    y += 7;

    for (const clubrenaming::ClubCount& row : std::as_const(m_rows)) {
        // Rows are drawn only above 271 mm, clear of the footer. The first page holds 44 rows (52
        // to 267 mm) and each later page holds 49 (26 to 266 mm).
        if (y >= 271) {
            pageFoot();
            ++page;
            usePrintFont(p, 11, false);
            // Before the page is ejected, the coming page's number is written at 283 mm, below the
            // footer rules of the page being closed.
            textAt(p, mm.x(200), mm.y(283), QStringLiteral("Seite ") + QString::number(page), true);
            printer.newPage();
            usePrintFont(p, 11, true);
            // A later page starts with only its number and a double rule, then rows from 26 mm.
            textAt(p, mm.x(200), mm.y(15), QStringLiteral("Seite ") + QString::number(page), true);
            rule(22, 10, 203);
            rule(23, 10, 203);
            y = 26;
        }
        usePrintFont(p, 9, false);
        textAt(p, mm.x(10), mm.y(y), row.club);
        textAt(p, mm.x(110), mm.y(y), QString::number(row.count));
        // A dotted rule just under each row, slightly narrower than the solid rules.
        rule(y + 4, 11, 202, Qt::DotLine);
        y += 5;
    }
    // The last page always gets its footer. An empty list still prints the header and footer.
    pageFoot();
    p.end();
}

} // namespace velocan
