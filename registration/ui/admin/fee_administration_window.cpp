/*
 * Builds the entry-fee dialog: an overview grid listing either clubs or single participants with
 * paid, open and total amounts, a details grid of one club's fees, address fields and three amount
 * fields. Data flows from m_admin's lines into m_clubs or m_participants, which fill the overview.
 * Selecting a row copies its figures and address into the fields, and m_row remembers which row
 * they show. Leaving an amount field normalises it and recomputes the others, and a store goes
 * through m_admin and comes back in storeDone, which reloads the view but keeps unsaved typing.
 * Two TypedInput trackers record what the fields showed last, so a row change, a view switch or
 * Escape asks before typing is dropped.
 */
#include "registration/ui/admin/fee_administration_window.h"

#include "core/event_header.h"
#include "core/prompter.h"
#include "core/session.h"
#include "core/starter_database.h"
#include "core/ui/common_look.h"
#include "core/ui/escape_key.h"
#include "core/ui/grid_fit.h"
#include "platform/sound.h"
#include "registration/admin/database_records.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTableWidget>
#include <QVBoxLayout>

namespace velocan {

namespace {

    const QColor kOrange(0xFF, 0x99, 0x33); // $3399FF as the grid draws it (BGR)

    // Starts with one row, which the fill methods use as the heading row, so data rows begin at 1.
    // Whole-row single selection and no edit triggers make the cells display-only; amounts are
    // typed into the line edits instead.
    QTableWidget* grid(QWidget* parent, const QString& name, int columns)
    {
        auto* g = new QTableWidget(1, columns, parent);
        g->setObjectName(name);
        g->horizontalHeader()->hide();
        g->verticalHeader()->hide();
        g->verticalHeader()->setDefaultSectionSize(19);
        g->setSelectionBehavior(QAbstractItemView::SelectRows);
        g->setSelectionMode(QAbstractItemView::SingleSelection);
        g->setEditTriggers(QAbstractItemView::NoEditTriggers);
        return g;
    }

    QLineEdit* edit(QWidget* parent, const QString& name)
    {
        auto* e = new QLineEdit(parent);
        e->setObjectName(name);
        return e;
    }

    QPushButton* button(QWidget* parent, const QString& name, const QString& caption)
    {
        auto* b = new QPushButton(caption, parent);
        b->setObjectName(name);
        return b;
    }

    // The table takes ownership of the new item; the colour defaults to black for plain cells.
    void put(QTableWidget* g, int row, int column, const QString& text, const QColor& colour = Qt::black)
    {
        auto* item = new QTableWidgetItem(text);
        item->setForeground(colour);
        g->setItem(row, column, item);
    }

} // namespace

FeeAdministrationWindow::FeeAdministrationWindow(Session& session, FeePrintHook print, QWidget* parent)
    : QDialog(parent)
    , m_session(session)
    , m_print(std::move(print))
    , m_admin(session)
{
    setObjectName(QStringLiteral("Form44"));
    setWindowTitle(QStringLiteral("Startgeldverwaltung"));
    // Closing only hides the dialog and does not delete it, so its creator stays the owner.
    setAttribute(Qt::WA_DeleteOnClose, false);

    auto* layout = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    auto* overview = new QGroupBox(QStringLiteral(" Übersicht "), this);
    auto* overviewLayout = new QVBoxLayout(overview);
    // Six columns: row number or start number, name, count or competition, then paid, open and
    // total.
    m_overviewGrid = grid(overview, QStringLiteral("StringAlignGrid1"), 6);
    m_overviewGrid->setColumnWidth(0, 40);
    m_overviewGrid->setColumnWidth(1, 200);
    overviewLayout->addWidget(m_overviewGrid);
    auto* sums = new QHBoxLayout;
    m_viewButton = button(overview, QStringLiteral("Button1"), QStringLiteral("&Einzelstarter"));
    m_registrationsLabel = new QLabel(overview);
    m_registrationsLabel->setObjectName(QStringLiteral("Label1"));
    m_paidSumLabel = new QLabel(overview);
    m_paidSumLabel->setObjectName(QStringLiteral("Label2"));
    m_openSumLabel = new QLabel(overview);
    m_openSumLabel->setObjectName(QStringLiteral("Label3"));
    m_openSumLabel->setStyleSheet(QStringLiteral("color: red"));
    m_totalSumLabel = new QLabel(overview);
    m_totalSumLabel->setObjectName(QStringLiteral("Label4"));
    sums->addWidget(m_viewButton);
    sums->addWidget(m_registrationsLabel);
    sums->addStretch();
    sums->addWidget(m_paidSumLabel);
    sums->addWidget(m_openSumLabel);
    sums->addWidget(m_totalSumLabel);
    overviewLayout->addLayout(sums);
    // Stretch 3 against the details group's 1 gives the overview most of the left column's height.
    left->addWidget(overview, 3);

    m_detailsGroup = new QGroupBox(QStringLiteral(" Details "), this);
    m_detailsGroup->setObjectName(QStringLiteral("GroupBox2"));
    auto* detailsLayout = new QVBoxLayout(m_detailsGroup);
    m_detailsGrid = grid(m_detailsGroup, QStringLiteral("StringAlignGrid2"), 5);
    m_detailsGrid->setColumnWidth(0, 10);
    detailsLayout->addWidget(m_detailsGrid);
    auto* search = new QHBoxLayout;
    m_searchNumberEdit = edit(m_detailsGroup, QStringLiteral("Edit9"));
    // Digits only, empty allowed, because start numbers are searched by prefix as they are typed.
    m_searchNumberEdit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), m_searchNumberEdit));
    m_searchNameEdit = edit(m_detailsGroup, QStringLiteral("Edit10"));
    search->addWidget(new QLabel(QStringLiteral("Stnr."), m_detailsGroup));
    search->addWidget(m_searchNumberEdit);
    search->addWidget(new QLabel(QStringLiteral("Name"), m_detailsGroup));
    search->addWidget(m_searchNameEdit);
    detailsLayout->addLayout(search);
    // The search fields belong to the participant view; switchView shows them.
    m_searchNumberEdit->hide();
    m_searchNameEdit->hide();
    left->addWidget(m_detailsGroup, 1);
    layout->addLayout(left, 3);

    auto* right = new QVBoxLayout;
    m_addressGroup = new QGroupBox(QStringLiteral(" Verein "), this);
    m_addressGroup->setObjectName(QStringLiteral("GroupBox3"));
    auto* club = new QGridLayout(m_addressGroup);
    m_nameLabel = new QLabel(QStringLiteral("Vereinsname"), m_addressGroup);
    m_nameLabel->setObjectName(QStringLiteral("Label5"));
    m_nameEdit = edit(m_addressGroup, QStringLiteral("Edit1"));
    m_name2Edit = edit(m_addressGroup, QStringLiteral("Edit2"));
    m_streetEdit = edit(m_addressGroup, QStringLiteral("Edit3"));
    m_postcodeEdit = edit(m_addressGroup, QStringLiteral("Edit4"));
    m_townEdit = edit(m_addressGroup, QStringLiteral("Edit5"));
    club->addWidget(m_nameLabel, 0, 0);
    club->addWidget(m_nameEdit, 0, 1);
    club->addWidget(m_name2Edit, 1, 1);
    club->addWidget(new QLabel(QStringLiteral("Straße, Postfach"), m_addressGroup), 2, 0);
    club->addWidget(m_streetEdit, 2, 1);
    club->addWidget(new QLabel(QStringLiteral("PLZ"), m_addressGroup), 3, 0);
    club->addWidget(m_postcodeEdit, 3, 1);
    club->addWidget(new QLabel(QStringLiteral("Ort"), m_addressGroup), 4, 0);
    club->addWidget(m_townEdit, 4, 1);
    m_saveAddressButton = button(m_addressGroup, QStringLiteral("BitBtn1"), QStringLiteral("&Speichern"));
    club->addWidget(m_saveAddressButton, 5, 1);
    right->addWidget(m_addressGroup);

    m_currency = m_session.settings().get(keys::Waehrung::Kurz);
    // A currency shorter than three characters gets three spaces appended, so the cell and sum
    // texts, which use it untrimmed, keep their columns in line; the labels beside the fields use
    // it trimmed.
    if (m_currency.size() < 3)
        m_currency += QStringLiteral("   ");
    auto* fee = new QGroupBox(QStringLiteral(" Startgeld "), this);
    auto* feeLayout = new QGridLayout(fee);
    m_totalEdit = edit(fee, QStringLiteral("Edit8"));
    m_openEdit = edit(fee, QStringLiteral("Edit7"));
    m_openEdit->setStyleSheet(QStringLiteral("color: red"));
    m_paidEdit = edit(fee, QStringLiteral("Edit6"));
    const QList<QPair<QString, QLineEdit*>> amounts { { QStringLiteral("Gesamt:"), m_totalEdit },
        { QStringLiteral("Offen:"), m_openEdit }, { QStringLiteral("Bezahlt:"), m_paidEdit } };
    // Grid rows 0 to 2 take Gesamt, Offen and Bezahlt in the list's order.
    for (int i = 0; i < amounts.size(); ++i) {
        feeLayout->addWidget(new QLabel(amounts.at(i).first, fee), i, 0);
        feeLayout->addWidget(amounts.at(i).second, i, 1);
        feeLayout->addWidget(new QLabel(m_currency.trimmed(), fee), i, 2);
    }
    m_saveFeeButton = button(fee, QStringLiteral("BitBtn4"), QStringLiteral("Ä&nderung Startgeld speichern"));
    feeLayout->addWidget(m_saveFeeButton, 3, 0, 1, 3);
    right->addWidget(fee);

    auto* printing = new QGroupBox(QStringLiteral(" Drucken "), this);
    auto* printLayout = new QHBoxLayout(printing);
    m_statementButton = button(printing, QStringLiteral("BitBtn3"), QStringLiteral("&Abrechnung"));
    m_receiptButton = button(printing, QStringLiteral("BitBtn2"), QStringLiteral("&Quittung"));
    printLayout->addWidget(m_statementButton);
    printLayout->addWidget(m_receiptButton);
    right->addWidget(printing);
    right->addStretch();
    layout->addLayout(right, 2);
    resize(1000, 640);

    SetFormDesign(this);

    connect(m_viewButton, &QPushButton::clicked, this, [this] { switchView(); });
    // Every change of the current cell, also to another column of the same row, loads that row
    // into the fields.
    connect(m_overviewGrid, &QTableWidget::currentCellChanged, this,
        [this](int row, int, int, int) { showSelectedRow(row); });
    // Another row asks before it replaces a payment or an address typed and not stored.
    askBeforeLeavingRow(
        m_overviewGrid, [this] { return mayLeaveRow(); },
        [this](const QModelIndex& index) {
            // Setting the cell that is already current emits no change, so the row already shown
            // is reloaded here directly once the user has agreed to drop the typing.
            const int shown = m_overviewGrid->currentRow();
            m_overviewGrid->setCurrentCell(index.row(), index.column());
            if (index.row() == shown)
                showSelectedRow(shown);
        },
        [this] {
            if (m_typedAddress.typed() || m_typedAmounts.typed())
                showSelectedRow(m_row); // let go: the row as stored, also where the key finds no other
        });
    // eventFilter drops keys that cannot be part of an amount in these three fields.
    for (QLineEdit* amount : { m_paidEdit, m_openEdit, m_totalEdit })
        amount->installEventFilter(this);
    connect(m_paidEdit, &QLineEdit::editingFinished, this, [this] { leavePaid(); });
    connect(m_openEdit, &QLineEdit::editingFinished, this, [this] { leaveOpen(); });
    connect(m_totalEdit, &QLineEdit::editingFinished, this, [this] { leaveTotal(); });
    // Leaving the name field looks the typed name up in the club database; a match fills the rest
    // of the address, and no match leaves the fields as they are.
    connect(m_nameEdit, &QLineEdit::editingFinished, this, [this] { addressFromDatabase(m_nameEdit->text(), false); });
    connect(m_saveAddressButton, &QPushButton::clicked, this, [this] { saveClubAddress(); });
    connect(m_receiptButton, &QPushButton::clicked, this, [this] { printReceipt(); });
    connect(m_statementButton, &QPushButton::clicked, this, [this] { printStatement(); });
    connect(m_saveFeeButton, &QPushButton::clicked, this, [this] { saveFeeChange(); });
    // A payment whose reply came after the waiting time: what the server did, and the figures now.
    connect(&m_admin, &FeeAdministration::lateReply, this, [this](const QString& message) {
        m_session.prompter().message(message, MsgType::Warning);
        // The current row is reloaded, with unsaved typing put back over the new figures.
        refreshKeepingTyped(m_overviewGrid->currentRow());
    });
    connect(m_searchNumberEdit, &QLineEdit::textEdited, this, [this] { findStartNumber(); });
    connect(m_searchNameEdit, &QLineEdit::textEdited, this, [this] { findName(); });
    // A payment or an address typed and not yet saved is not thrown away by a stray Escape.
    m_typedAddress.setAreas({ m_addressGroup });
    // Each tracker is given one group box: the address fields and the amount fields are judged
    // apart.
    m_typedAmounts.setAreas({ fee });
    // Escape closes the dialog through reject, but only after the prompter has asked when either
    // tracker reports typing.
    keepTypedInputOnEscape(
        this, m_session.prompter(), [this] { return m_typedAddress.typed() || m_typedAmounts.typed(); },
        [this] { reject(); });

    // The dialog opens in the club view on its first data row.
    showView(1);
}

// A zero amount gives an empty cell, so nothing-paid columns stay blank. Otherwise the grouped
// amount is padded on the left to at least six characters (longer text is not cut) and followed by
// the padded currency.
QString FeeAdministrationWindow::cell(qint64 cents) const
{
    if (cents == 0)
        return {};
    return feeadmin::groupedAmount(cents).rightJustified(6) + u' ' + m_currency + u' ';
}

// An error from loading is shown, and the view is still filled from whatever lines m_admin holds.
void FeeAdministrationWindow::TeilnehmerLesen()
{
    if (const QString error = m_admin.TeilnehmerLaden(); !error.isEmpty())
        m_session.prompter().error(error);
}

// The order matters: the lines first, then the row list of the current view, then the sums, which
// read that list. The row is clamped to the data rows: with three data rows (rowCount 4), row 9
// becomes 3 and row 0 becomes 1; with none, -1 clears the selection.
void FeeAdministrationWindow::showView(int row)
{
    TeilnehmerLesen();
    if (m_showsEinzelstarter)
        EinzelStarterLesen();
    else
        AlphabetischeSortierung();
    StartGeldberechnen();
    const int rows = m_overviewGrid->rowCount();
    selectRow(rows > 1 ? std::clamp(row, 1, rows - 1) : -1);
}

void FeeAdministrationWindow::refreshKeepingTyped(int row)
{
    // A whole group is kept when any of its fields was typed in.
    const QList<QLineEdit*> address { m_nameEdit, m_name2Edit, m_streetEdit, m_postcodeEdit, m_townEdit };
    const QList<QLineEdit*> amounts { m_paidEdit, m_openEdit, m_totalEdit };
    QList<QLineEdit*> kept;
    if (m_typedAddress.typed())
        kept += address;
    if (m_typedAmounts.typed())
        kept += amounts;
    // The start number or club of the row shown before the reload; after it the same key may sit
    // on another row number.
    const QString key = rowKey(m_row);
    // With nothing typed, or no row shown, a plain reload is enough.
    if (kept.isEmpty() || key.isEmpty()) {
        showView(row);
        return;
    }
    QStringList texts;
    for (const QLineEdit* edit : std::as_const(kept))
        texts.append(edit->text());
    // showView loads the selected row into the fields and so overwrites them, which is why the
    // texts were saved first.
    showView(row);
    // The row number now holds a different key, so the old key is searched from row 1 on.
    if (rowKey(m_row) != key) {
        const int rows = m_overviewGrid->rowCount();
        int found = 1;
        while (found < rows && rowKey(found) != key)
            ++found;
        if (found == rows)
            return; // the row is gone from the overview
        // Selecting the found row loads its stored figures, and the typed texts are then written
        // back over them.
        selectRow(found);
    }
    // kept and texts were filled in the same order, so index i pairs a field with its own text.
    for (int i = 0; i < kept.size(); ++i)
        kept.at(i)->setText(texts.at(i));
    // The receipt button follows the restored paid text.
    enableReceipt();
}

// Row 1 is list index 0; the heading row 0, and rows past the end of the list, give an empty key.
QString FeeAdministrationWindow::rowKey(int row) const
{
    if (row < 1)
        return {};
    if (m_showsEinzelstarter)
        return row <= m_participants.size() ? m_participants.at(row - 1).startnummer : QString();
    return row <= m_clubs.size() ? m_clubs.at(row - 1).club : QString();
}

bool FeeAdministrationWindow::mayLeaveRow()
{
    // Nothing typed lets the row go without a question; otherwise the confirmation has No as its
    // safe answer.
    return !(m_typedAddress.typed() || m_typedAmounts.typed())
        || m_session.prompter().confirm(kDropTypedRecordQuestion, SafeAnswer::No);
}

bool FeeAdministrationWindow::showsCell(int row) const
{
    // Column 1 is the name column, where the searches and selectRow put the current cell.
    return m_overviewGrid->currentRow() == row && m_overviewGrid->currentColumn() == 1;
}

// A row below 1 means an empty overview: m_row becomes -1, so saveFeeChange stores nothing and
// printData takes no row, and the details grid keeps only its heading.
void FeeAdministrationWindow::selectRow(int row)
{
    if (row < 1) {
        m_row = -1;
        m_detailsGrid->setRowCount(1);
        return;
    }
    // After a reload the same row number can hold new figures while the row stays current, so the
    // row is loaded directly.
    if (m_overviewGrid->currentRow() == row)
        showSelectedRow(row);
    else
        m_overviewGrid->setCurrentCell(row, 1);
}

void FeeAdministrationWindow::AlphabetischeSortierung()
{
    // One overview row per entry of clubRows, in that list's order, with its running number in
    // column 0.
    m_clubs = feeadmin::clubRows(m_admin.lines());
    m_overviewGrid->clearContents();
    m_overviewGrid->setRowCount(1 + static_cast<int>(m_clubs.size()));
    const QStringList head { QString(), QStringLiteral("  Verein"), QStringLiteral("Meldungen"),
        QStringLiteral("Bezahlt"), QStringLiteral("Offen"), QStringLiteral("Gesamt") };
    for (int c = 0; c < head.size(); ++c)
        put(m_overviewGrid, 0, c, head.at(c), c == 4 ? QColor(Qt::red) : QColor(Qt::black));
    for (int i = 0; i < m_clubs.size(); ++i) {
        const feeadmin::ClubRow& r = m_clubs.at(i);
        const int row = i + 1;
        put(m_overviewGrid, row, 0, QString::number(row) + QStringLiteral("  "));
        put(m_overviewGrid, row, 1, QStringLiteral("  ") + r.club);
        put(m_overviewGrid, row, 2, QString::number(r.count) + QStringLiteral("  "));
        // A club flagged corrected shows all three amounts in kOrange instead of the usual
        // colours.
        put(m_overviewGrid, row, 3, cell(r.paidCents), r.corrected ? kOrange : QColor(Qt::black));
        put(m_overviewGrid, row, 4, cell(r.openCents), r.corrected ? kOrange : QColor(Qt::red));
        // The total turns red when something is still open. Open amounts are held negative: total
        // 50,00 with open -20,00 is red.
        put(m_overviewGrid, row, 5, cell(r.totalCents()),
            r.corrected ? kOrange : (r.openCents < 0 ? QColor(Qt::red) : QColor(Qt::black)));
    }
    look::fitGridToColumns(m_overviewGrid);
    // The count comes from clubSums, not from the number of rows.
    m_registrationsLabel->setText(QStringLiteral("%1 Meldungen").arg(feeadmin::clubSums(m_clubs).registrations));
}

void FeeAdministrationWindow::EinzelStarterLesen()
{
    // One row per participant, in the order participantRows returns.
    m_participants = feeadmin::participantRows(m_admin.lines());
    m_overviewGrid->clearContents();
    m_overviewGrid->setRowCount(1 + static_cast<int>(m_participants.size()));
    const QStringList head { QStringLiteral("Stnr. "), QStringLiteral("  Name, Vorname"), QStringLiteral("Strecke"),
        QStringLiteral("Bezahlt"), QStringLiteral("Offen"), QStringLiteral("Gesamt") };
    for (int c = 0; c < head.size(); ++c)
        put(m_overviewGrid, 0, c, head.at(c), c == 4 ? QColor(Qt::red) : QColor(Qt::black));
    for (int i = 0; i < m_participants.size(); ++i) {
        const feeadmin::ParticipantRow& r = m_participants.at(i);
        const int row = i + 1;
        const qint64 paid = r.fee.paidCents();
        // Partly paid, with something paid and something still open, shows in kOrange.
        const QColor paidColour = paid > 0 && r.fee.openCents != 0 ? kOrange : QColor(Qt::black);
        put(m_overviewGrid, row, 0, r.startnummer + u' ');
        put(m_overviewGrid, row, 1, QStringLiteral("  ") + r.name);
        put(m_overviewGrid, row, 2, r.competition + QStringLiteral("  "));
        // Nothing paid leaves the cell blank.
        put(m_overviewGrid, row, 3, paid > 0 ? cell(paid) : QString(), paidColour);
        // Only a negative open amount is shown; zero or positive leaves the cell blank.
        put(m_overviewGrid, row, 4, r.fee.openCents < 0 ? cell(r.fee.openCents) : QString(), Qt::red);
        // The total is red when nothing has been paid: due 2500 cents with open -2500 cents.
        put(m_overviewGrid, row, 5, cell(r.fee.dueCents),
            r.fee.dueCents != 0 && r.fee.openCents == -r.fee.dueCents ? QColor(Qt::red) : paidColour);
    }
    look::fitGridToColumns(m_overviewGrid);
    // Each participant row counts as one registration.
    m_registrationsLabel->setText(QStringLiteral("%1 Meldungen").arg(m_participants.size()));
}

// Takes the sums of whichever view is shown. In the participant view switchView hides these
// labels, but their texts are still set.
void FeeAdministrationWindow::StartGeldberechnen()
{
    const feeadmin::Sums s
        = m_showsEinzelstarter ? feeadmin::participantSums(m_participants) : feeadmin::clubSums(m_clubs);
    const auto sum
        = [this](qint64 cents) { return feeadmin::groupedAmount(cents).rightJustified(6) + u' ' + m_currency; };
    // A sum that has dropped to zero shows nothing rather than the last figure.
    m_paidSumLabel->setText(s.paidCents > 0 ? sum(s.paidCents) : QString());
    // Open shows only when negative, that is, when something is owed.
    m_openSumLabel->setText(s.openCents < 0 ? sum(s.openCents) : QString());
    m_totalSumLabel->setText(s.totalCents > 0 ? sum(s.totalCents) : QString());
}

void FeeAdministrationWindow::Details(const QString& verein)
{
    // The club's name appears on the first detail row only; column 0 stays empty.
    m_details = feeadmin::details(m_admin.lines(), verein);
    m_detailsGrid->clearContents();
    m_detailsGrid->setRowCount(1 + static_cast<int>(m_details.size()));
    const QStringList head { QString(), QStringLiteral("  Verein"), QStringLiteral("Meldungen"),
        QStringLiteral("Startgeldsatz"), QStringLiteral("Betrag") };
    for (int c = 0; c < head.size(); ++c)
        put(m_detailsGrid, 0, c, head.at(c));
    for (int i = 0; i < m_details.size(); ++i) {
        const feeadmin::DetailRow& d = m_details.at(i);
        const auto amount
            = [this](qint64 cents) { return feeadmin::groupedAmount(cents).rightJustified(6) + u' ' + m_currency; };
        put(m_detailsGrid, i + 1, 1, i == 0 ? QStringLiteral("  ") + verein : QString());
        put(m_detailsGrid, i + 1, 2, QString::number(d.count) + QStringLiteral("  "));
        // Column 3 holds the rate, and column 4 the row's amount from amountCents.
        put(m_detailsGrid, i + 1, 3, amount(d.dueCents));
        put(m_detailsGrid, i + 1, 4, amount(d.amountCents()));
    }
    look::fitGridToColumns(m_detailsGrid);
}

// Adds the detail rows' amounts and floors the result at 0, so an empty details list gives 0;
// printReceipt compares the typed total against it.
qint64 FeeAdministrationWindow::SummeEinzel() const
{
    qint64 sum = 0;
    for (const feeadmin::DetailRow& d : m_details)
        sum += d.amountCents();
    return std::max<qint64>(sum, 0);
}

void FeeAdministrationWindow::showSelectedRow(int row)
{
    // The heading row and rows past the list are ignored, and m_row and the fields keep what they
    // had.
    const int rows = static_cast<int>(m_showsEinzelstarter ? m_participants.size() : m_clubs.size());
    if (row < 1 || row > rows)
        return;
    m_row = row;
    const auto amountText = [](qint64 cents) { return cents == 0 ? QString() : feeadmin::groupedAmount(cents); };
    // The address lines are cleared first. In the participant view they stay empty; in the club
    // view addressFromDatabase fills them when the club is found.
    m_streetEdit->clear();
    m_postcodeEdit->clear();
    m_townEdit->clear();
    if (m_showsEinzelstarter) {
        const feeadmin::ParticipantRow& p = m_participants.at(row - 1);
        m_nameEdit->setText(p.name);
        m_name2Edit->setText(p.club);
        // The same rules as the grid: paid only when positive, open only when negative, total
        // blank at zero.
        const qint64 paid = p.fee.paidCents();
        m_paidEdit->setText(paid > 0 ? amountText(paid) : QString());
        m_openEdit->setText(p.fee.openCents < 0 ? amountText(p.fee.openCents) : QString());
        m_totalEdit->setText(amountText(p.fee.dueCents));
        // setText does not emit textEdited, so filling the search fields starts no new search.
        m_searchNumberEdit->setText(p.startnummer);
        m_searchNameEdit->setText(p.name);
    } else {
        const feeadmin::ClubRow& c = m_clubs.at(row - 1);
        m_nameEdit->setText(c.club);
        m_name2Edit->clear();
        // A stored correction for the club replaces the computed figures, and all three are shown
        // even when zero, since groupedAmount is used directly here.
        if (const auto k = feeadmin::correction(m_admin.lines(), c.club)) {
            m_totalEdit->setText(feeadmin::groupedAmount(k->totalCents));
            m_openEdit->setText(feeadmin::groupedAmount(k->openCents));
            m_paidEdit->setText(feeadmin::groupedAmount(k->paidCents));
        } else {
            m_paidEdit->setText(amountText(c.paidCents));
            m_openEdit->setText(amountText(c.openCents));
            m_totalEdit->setText(amountText(c.totalCents()));
        }
        Details(c.club);
        addressFromDatabase(c.club, true);
    }
    // The trackers record the fields as they are now loaded, so later edits count as typing and
    // this load does not.
    enableReceipt();
    m_typedAddress.shown();
    m_typedAmounts.shown();
}

// Gives nothing when there is no database, the name is empty, the table fails to reload or no
// saved club matches. The table is reloaded on each call.
std::optional<Verein> FeeAdministrationWindow::storedClub(const QString& name)
{
    if (!m_session.hasDatabase() || name.isEmpty())
        return std::nullopt;
    DatabaseTable vereine(m_session.database(), DatabaseTable::Kind::Verein);
    if (!vereine.reload())
        return std::nullopt;
    const int row = vereine.findSaved({ { QStringLiteral("verein1"), name } });
    if (row < 0)
        return std::nullopt;
    return vereine.vereinAt(row);
}

// The name field itself is not overwritten, so the name keeps the case it was typed or shown in.
void FeeAdministrationWindow::addressFromDatabase(const QString& name, bool padded)
{
    const std::optional<Verein> found = storedClub(name);
    if (!found)
        return;
    const Verein& v = *found;
    m_name2Edit->setText(v.verein2);
    m_streetEdit->setText(v.strasse);
    // The club view uses postcodeText; the name field's lookup writes the plain number, or nothing
    // when the club has no postcode.
    m_postcodeEdit->setText(
        padded ? databaserecords::postcodeText(v.PLZ) : (v.PLZ ? QString::number(*v.PLZ) : QString()));
    m_townEdit->setText(v.ort);
}

bool FeeAdministrationWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress
        && (watched == m_paidEdit || watched == m_openEdit || watched == m_totalEdit)) {
        // Only key presses on the three amount fields are judged here; all other events go to
        // QDialog.
        const auto* key = static_cast<QKeyEvent*>(event);
        const QString text = key->text();
        // Only typed characters are judged: cursor and editing keys, Tab, Enter and shortcuts
        // pass. An amount takes digits and the decimal comma. Not ".": the fields drop it when
        // they read an amount, so a typed 12.5 would become 125,00. Not "-": "Offen" puts it in
        // front itself, and the other two are never negative.
        const bool typed = text.size() == 1 && text.at(0).isPrint();
        // Digits and the comma are the only characters passed.
        const bool admitted = typed && QStringView(u"0123456789,").contains(text.at(0));
        if (typed && !admitted) {
            m_session.sound().warningBeep();
            // Returning true consumes the key, so the field never receives it.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// The receipt needs a paid amount; open and total alone do not enable it.
void FeeAdministrationWindow::enableReceipt() { m_receiptButton->setEnabled(!m_paidEdit->text().isEmpty()); }

// On success the field is rewritten in grouped form, so later reads see normalised text.
bool FeeAdministrationWindow::ZahlUmwandeln(QLineEdit* field, const QString& name)
{
    const std::optional<qint64> value = feeadmin::readAmount(field->text());
    if (!value) {
        m_session.sound().warningBeep();
        m_session.prompter().error(
            QStringLiteral("Sie haben im Eingabefeld \"%1\" einen falschen Wert eingetragen").arg(name));
        // Focus goes back to the field, so leaving it again runs the same check once more.
        field->setFocus();
        return false;
    }
    field->setText(feeadmin::groupedAmount(*value));
    return true;
}

// Paid is total plus the negative open amount: total 50,00 with open -20,00 gives 30,00. An
// unreadable field counts as 0.
void FeeAdministrationWindow::Berechnen()
{
    const qint64 total = feeadmin::readAmount(m_totalEdit->text()).value_or(0);
    const qint64 open = feeadmin::readAmount(m_openEdit->text()).value_or(0);
    m_paidEdit->setText(feeadmin::groupedAmount(total + open));
}

void FeeAdministrationWindow::leavePaid()
{
    // With both other fields empty, the paid amount is taken as the total and nothing is open.
    // Typing 40 on an empty row gives total 40,00, open 0,00 and paid 40,00.
    if (m_totalEdit->text().isEmpty() && m_openEdit->text().isEmpty()) {
        m_totalEdit->setText(m_paidEdit->text());
        m_openEdit->setText(QStringLiteral("0,00"));
        if (ZahlUmwandeln(m_totalEdit, QStringLiteral("Gesamt")))
            Berechnen();
    }
    if (ZahlUmwandeln(m_paidEdit, QStringLiteral("Bezahlt"))) {
        const qint64 paid = feeadmin::readAmount(m_paidEdit->text()).value_or(0);
        // Open becomes paid minus total: paid 30,00 against total 50,00 gives -20,00.
        const qint64 total = feeadmin::readAmount(m_totalEdit->text()).value_or(0);
        m_openEdit->setText(feeadmin::groupedAmount(paid - total));
    }
    enableReceipt();
}

void FeeAdministrationWindow::leaveOpen()
{
    if (ZahlUmwandeln(m_openEdit, QStringLiteral("Offen"))) {
        // The open amount is what is still owed: always shown negative.
        if (!m_openEdit->text().startsWith(u'-') && feeadmin::readAmount(m_openEdit->text()).value_or(0) != 0)
            m_openEdit->setText(u'-' + m_openEdit->text());
        // Paid is recomputed from the total and the new open amount.
        Berechnen();
    }
    enableReceipt();
}

void FeeAdministrationWindow::leaveTotal()
{
    // A readable total recomputes paid from it and the open amount.
    if (ZahlUmwandeln(m_totalEdit, QStringLiteral("Gesamt")))
        Berechnen();
    enableReceipt();
}

void FeeAdministrationWindow::switchView()
{
    // Refused, the view stays as it is, together with the typing.
    if (!mayLeaveRow())
        return;
    m_showsEinzelstarter = !m_showsEinzelstarter;
    m_viewButton->setText(m_showsEinzelstarter ? QStringLiteral("&Vereine") : QStringLiteral("&Einzelstarter"));
    // The participant view hides the details grid and the sums and shows the search fields. It
    // also disables the address store and the statement.
    m_detailsGrid->setVisible(!m_showsEinzelstarter);
    m_searchNumberEdit->setVisible(m_showsEinzelstarter);
    m_searchNameEdit->setVisible(m_showsEinzelstarter);
    m_paidSumLabel->setVisible(!m_showsEinzelstarter);
    m_openSumLabel->setVisible(!m_showsEinzelstarter);
    m_totalSumLabel->setVisible(!m_showsEinzelstarter);
    m_saveAddressButton->setEnabled(!m_showsEinzelstarter);
    m_statementButton->setEnabled(!m_showsEinzelstarter);
    m_detailsGroup->setTitle(
        m_showsEinzelstarter ? QStringLiteral(" Teilnehmer suchen ") : QStringLiteral(" Details "));
    m_addressGroup->setTitle(m_showsEinzelstarter ? QStringLiteral(" Teilnehmer ") : QStringLiteral(" Verein "));
    m_nameLabel->setText(m_showsEinzelstarter ? QStringLiteral("Name, Vorname") : QStringLiteral("Vereinsname"));
    // Details belong to a club, so printData in the participant view carries none.
    m_details.clear();
    showView(1);
}

// Picks the first participant whose start number begins with the typed digits; empty text matches
// the first row.
void FeeAdministrationWindow::findStartNumber()
{
    const QString typed = m_searchNumberEdit->text();
    for (int i = 0; i < m_participants.size(); ++i) {
        if (typed.isEmpty() || m_participants.at(i).startnummer.startsWith(typed)) {
            // Already on that name cell, no question is needed; refused, the current row stays.
            if (!showsCell(i + 1) && !mayLeaveRow())
                return;
            // Moving the cell loads the row, which writes the full start number into this field.
            // The typed prefix is put back so typing can go on: "12" finds "123", and the field
            // keeps "12".
            const QString keep = typed;
            m_overviewGrid->setCurrentCell(i + 1, 1);
            m_searchNumberEdit->setText(keep);
            return;
        }
    }
}

// Compares the name and the typed text in lower case; empty text matches the first participant.
void FeeAdministrationWindow::findName()
{
    const QString typed = m_searchNameEdit->text().toLower();
    for (int i = 0; i < m_participants.size(); ++i) {
        if (m_participants.at(i).name.toLower().startsWith(typed)) {
            // The same question rule as findStartNumber.
            if (!showsCell(i + 1) && !mayLeaveRow())
                return;
            // The typed text is restored after showSelectedRow has written the full name into the
            // field.
            const QString keep = m_searchNameEdit->text();
            m_overviewGrid->setCurrentCell(i + 1, 1);
            m_searchNameEdit->setText(keep);
            return;
        }
    }
}

// Unlike ZahlUmwandeln there is no beep, no focus change and no rewrite of the field; after the
// message the store goes on with 0.
qint64 FeeAdministrationWindow::amountInField(QLineEdit* field, const QString& name)
{
    const std::optional<qint64> value = feeadmin::readAmount(field->text());
    if (value)
        return *value;
    m_session.prompter().error(QStringLiteral("Der Betrag im Eingabefeld \"%1\" konnte nicht gelesen werden. Bitte "
                                              "überprüfen Sie Ihre Eingaben.")
                                   .arg(name));
    return 0;
}

void FeeAdministrationWindow::saveFeeChange()
{
    if (m_row < 1)
        return;
    // Each unreadable field gives its own message, one after another.
    const qint64 total = amountInField(m_totalEdit, QStringLiteral("Gesamt"));
    const qint64 paid = amountInField(m_paidEdit, QStringLiteral("Bezahlt"));
    const qint64 open = amountInField(m_openEdit, QStringLiteral("Offen"));
    // The row is captured because m_row may show another row before the reply comes.
    const int row = m_row;
    // The QPointer lets a reply that arrives after the dialog is gone do nothing.
    QPointer<FeeAdministrationWindow> self(this);
    const auto done = [self, row](const QString& error) {
        if (self)
            self->storeDone(error, row);
    };
    // The button stays disabled until storeDone enables it again.
    m_saveFeeButton->setEnabled(false);
    // A participant's fee is stored by start number with total and open; a club correction is
    // stored under the club name with all three amounts.
    if (m_showsEinzelstarter)
        m_admin.storeParticipantFee(m_participants.at(row - 1).startnummer, total, open, done);
    else
        m_admin.storeCorrection({ m_clubs.at(row - 1).club, total, open, paid }, done);
}

// Always enables the button again. A success on the row still shown marks the amounts as stored,
// so the refresh shows the stored figures instead of keeping them as typed.
void FeeAdministrationWindow::storeDone(const QString& error, int row)
{
    m_saveFeeButton->setEnabled(true);
    if (!error.isEmpty())
        m_session.prompter().error(error);
    else if (m_row == row)
        m_typedAmounts.shown(); // stored: the figures come from the event now
    // A refused store keeps the amounts typed, as a payment typed on another row meanwhile.
    refreshKeepingTyped(row);
}

void FeeAdministrationWindow::saveClubAddress()
{
    if (!m_session.hasDatabase())
        return;
    // The wait cursor is restored before any message is shown.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    Verein v;
    v.verein1 = m_nameEdit->text();
    // The club the name finds, as the address was found for it (without regard to case), is
    // updated by its key; a name that finds none is stored as a new club.
    if (const std::optional<Verein> shown = storedClub(v.verein1))
        v.ID = shown->ID;
    v.verein2 = m_name2Edit->text();
    v.strasse = m_streetEdit->text();
    // The postcode text is parsed back into the record's postcode.
    v.PLZ = databaserecords::postcode(m_postcodeEdit->text());
    v.ort = m_townEdit->text();
    StarterDatabase& db = m_session.database();
    const bool ok = db.storeVerein(v);
    QApplication::restoreOverrideCursor();
    if (!ok)
        m_session.prompter().error(db.lastError());
    else
        m_typedAddress.shown();
    // Runs after the store, whether or not it succeeded.
    db.SelectVerein();
}

FeePrintData FeeAdministrationWindow::printData() const
{
    FeePrintData d;
    const Settings& s = m_session.settings();
    d.Zeile1 = s.get(keys::Verein::Zeile1);
    d.Zeile2 = s.get(keys::Verein::Zeile2);
    d.Zeile3 = s.get(keys::Verein::Zeile3);
    d.Strasse = s.get(keys::Verein::Strasse);
    d.PLZ = s.get(keys::Verein::PLZ);
    d.Ort = s.get(keys::Verein::Ort);
    // The amount strings below are also the field texts, not stored values.
    d.empfaenger = m_nameEdit->text();
    d.empfaenger2 = m_name2Edit->text();
    d.empfaengerStrasse = m_streetEdit->text();
    d.empfaengerPLZ = m_postcodeEdit->text();
    d.empfaengerOrt = m_townEdit->text();
    const QStringList& lines = m_admin.lines();
    d.veranstaltung = eventheader::lineText(lines, 2);
    d.veranstaltungsort = eventheader::lineText(lines, 4);
    d.veranstaltungsdatum = eventheader::lineText(lines, 5);
    d.waehrung = m_currency;
    d.druckZeit = QDateTime::currentDateTime();
    d.vereinsansicht = !m_showsEinzelstarter;
    d.details = m_details;
    d.gesamt = m_totalEdit->text();
    d.bezahlt = m_paidEdit->text();
    if (m_row >= 1) {
        // With no row shown, anzahl and wettbewerb keep FeePrintData's defaults.
        if (m_showsEinzelstarter) {
            d.anzahl = 1;
            d.wettbewerb = m_participants.at(m_row - 1).competition;
        } else {
            d.anzahl = m_clubs.at(m_row - 1).count;
        }
    }
    // The full club list and its sums go with every document, also in the participant view.
    d.vereine = m_clubs;
    d.summen = feeadmin::clubSums(m_clubs);
    return d;
}

void FeeAdministrationWindow::printReceipt()
{
    const qint64 total = feeadmin::readAmount(m_totalEdit->text()).value_or(0);
    const qint64 paid = feeadmin::readAmount(m_paidEdit->text()).value_or(0);
    FeePrintData d = printData();
    // A mismatch asks first, and a printed receipt then carries the difference.
    if (total != paid) {
        m_session.sound().warningBeep();
        if (!m_session.prompter().confirm(
                QStringLiteral("Das bereits gezahlte Startgeld stimmt nicht mit dem zu zahlenden Betrag überein.\n\r"
                               "Möchten Sie dennoch eine Quittung drucken?"),
                SafeAnswer::No))
            return;
        // Paid minus total: paid 30,00 against total 50,00 gives -2000 cents.
        d.differenzCents = paid - total;
    }
    // Only the club view can be a special price: details adding up to 60,00 with a total of 50,00
    // sets it.
    d.sonderpreis = !m_showsEinzelstarter && total != SummeEinzel();
    // Without a print hook nothing is printed and no message is shown.
    if (m_print)
        m_print(FeeDocument::Quittung, d, this);
}

void FeeAdministrationWindow::printStatement()
{
    // The statement is printed without any checks on the amounts.
    if (m_print)
        m_print(FeeDocument::Abrechnung, printData(), this);
}

} // namespace velocan
