/*
 * Provides a tool dialog that searches the competition file's participants by one criterion: start
 * number, name, first name or club. It shows the hits in a grid and hands back the start number of
 * the chosen hit. Typing into one box clears the other three, and search takes the first non-empty
 * box, whose index becomes the ps::Criterion. A search runs from the search button or when a box
 * is left, and leaving is skipped when box and text are unchanged since the last search. Hits are
 * kept as cell text in m_rows; sortByColumn reorders m_rows, fillGrid rebuilds the grid from it,
 * and MarkedHeader frames the sorted column. takeOverHit stores the start number in m_chosen and
 * accepts.
 */
#include "registration/ui/participants/participant_search_dialog.h"

#include "core/prompter.h"
#include "core/session.h"
#include "core/ui/common_look.h"
#include "platform/sound.h"

#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStatusBar>
#include <QTableWidget>
#include <QVBoxLayout>

namespace velocan {

namespace ps = participantsearch;

namespace {

    // The column whose text takeOverHit returns, and the order new hits are marked with.
    constexpr int kStartnummerColumn = static_cast<int>(ps::Column::Startnummer);

    // The title row of the result grid, with a red dotted frame around the title of the column the
    // hits were sorted by last.
    class MarkedHeader : public QHeaderView {
    public:
        explicit MarkedHeader(QWidget* parent)
            : QHeaderView(Qt::Horizontal, parent)
        {
        }
        void setMarked(int column)
        {
            // The viewport is repainted so that the frame moves at once.
            m_marked = column;
            viewport()->update();
        }

    protected:
        void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override
        {
            // The base painting is wrapped in save and restore, so its pen and brush do not carry
            // over into the frame.
            painter->save();
            QHeaderView::paintSection(painter, rect, logicalIndex);
            painter->restore();
            if (logicalIndex != m_marked)
                return;
            painter->save();
            painter->setRenderHint(QPainter::Antialiasing);
            painter->setPen(QPen(Qt::red, 1, Qt::DotLine));
            painter->setBrush(Qt::NoBrush);
            // The frame is inset 2 px at the top left and 3 px at the bottom right, with 4 px
            // corners.
            painter->drawRoundedRect(rect.adjusted(2, 2, -3, -3), 4, 4);
            painter->restore();
        }

    private:
        // -1 frames no column.
        int m_marked = -1;
    };

    QLineEdit* searchBox(QWidget* parent, const QString& name, int maxLength)
    {
        auto* edit = new QLineEdit(parent);
        edit->setObjectName(name);
        edit->setMaxLength(maxLength);
        return edit;
    }

    QPushButton* button(QWidget* parent, const QString& name, const QString& caption, const QString& hint)
    {
        auto* b = new QPushButton(caption, parent);
        b->setObjectName(name);
        b->setToolTip(hint);
        // Focusing a button does not make it the Enter target; Enter stays with the default search
        // button.
        b->setAutoDefault(false);
        return b;
    }

} // namespace

ParticipantSearchDialog::ParticipantSearchDialog(Session& session, QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_session(session)
{
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("Teilnehmer suchen"));
    auto* layout = new QVBoxLayout(this);

    auto* boxes = new QGridLayout;
    m_startNumberLabel = new QLabel(QStringLiteral("Startnr."), this);
    m_nameLabel = new QLabel(QStringLiteral("Name"), this);
    m_firstNameLabel = new QLabel(QStringLiteral("Vorname"), this);
    m_clubLabel = new QLabel(QStringLiteral("Verein"), this);
    m_startNumberEdit = searchBox(this, QStringLiteral("Edit1"), 32767);
    m_nameEdit = searchBox(this, QStringLiteral("Edit2"), 40);
    m_firstNameEdit = searchBox(this, QStringLiteral("Edit3"), 40);
    m_clubEdit = searchBox(this, QStringLiteral("Edit4"), 40);
    // Pasted text is held to digits as typed text is (the key filter beeps for typed keys).
    m_startNumberEdit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), m_startNumberEdit));
    // The box order is also the criterion order: index 0 searches by start number, 3 by club.
    m_boxes = { m_startNumberEdit, m_nameEdit, m_firstNameEdit, m_clubEdit };
    const QList<QLabel*> labels = { m_startNumberLabel, m_nameLabel, m_firstNameLabel, m_clubLabel };
    for (int i = 0; i < m_boxes.size(); ++i) {
        labels.at(i)->setObjectName(QStringLiteral("Label%1").arg(i + 1));
        labels.at(i)->setBuddy(m_boxes.at(i));
        boxes->addWidget(labels.at(i), 0, i);
        boxes->addWidget(m_boxes.at(i), 1, i);
        // The filter screens the keys typed into the start number box and turns leaving any box
        // into a search.
        m_boxes.at(i)->installEventFilter(this);
        QLineEdit* box = m_boxes.at(i);
        // textEdited fires only for user edits, not for clear(), so clearing the other boxes sets
        // off no further clearing.
        connect(box, &QLineEdit::textEdited, this, [this, box] { boxEdited(box); });
    }
    // Column 0, the start number, does not stretch.
    boxes->setColumnStretch(1, 1);
    boxes->setColumnStretch(2, 1);
    boxes->setColumnStretch(3, 1);
    layout->addLayout(boxes);

    auto* buttons = new QHBoxLayout;
    m_searchButton
        = button(this, QStringLiteral("BitBtn2"), QStringLiteral("&Suchen"), QStringLiteral("Teilnehmer suchen"));
    m_searchButton->setDefault(true);
    m_takeOverButton = button(this, QStringLiteral("BitBtn3"), QStringLiteral("Ü&bernehmen"),
        QStringLiteral("Schließen und Teilnehmer übernehmen"));
    m_takeOverButton->setEnabled(false);
    m_cancelButton = button(
        this, QStringLiteral("BitBtn1"), QStringLiteral("&Abbruch"), QStringLiteral("Teilnehmer nicht übernehmen"));
    buttons->addWidget(m_searchButton);
    buttons->addWidget(m_takeOverButton);
    buttons->addWidget(m_cancelButton);
    buttons->addStretch();
    layout->addLayout(buttons);
    connect(m_searchButton, &QPushButton::clicked, this, &ParticipantSearchDialog::startSearch);
    connect(m_takeOverButton, &QPushButton::clicked, this, &ParticipantSearchDialog::takeOverHit);
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);

    m_hitGrid = new QTableWidget(0, ps::ColumnCount, this);
    m_hitGrid->setObjectName(QStringLiteral("StringAlignGrid1"));
    auto* header = new MarkedHeader(m_hitGrid);
    m_hitGrid->setHorizontalHeader(header);
    m_hitGrid->setHorizontalHeaderLabels(
        { QStringLiteral("Startnr."), QStringLiteral("Name"), QStringLiteral("Vorname"), QStringLiteral("Geburtsjahr"),
            QStringLiteral("Altersklasse"), QStringLiteral("Verein"), QStringLiteral("Wettbewerb") });
    // The widths sum to 714 px; adding 4 px gives the minimum grid width of 718.
    const int widths[ps::ColumnCount] = { 45, 125, 125, 64, 90, 125, 140 };
    for (int c = 0; c < ps::ColumnCount; ++c)
        m_hitGrid->setColumnWidth(c, widths[c]);
    header->setSectionsClickable(true);
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->setStretchLastSection(true);
    m_hitGrid->verticalHeader()->hide();
    m_hitGrid->verticalHeader()->setDefaultSectionSize(18);
    m_hitGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_hitGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_hitGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The grid's own sorting is off; sortByColumn sorts m_rows instead.
    m_hitGrid->setSortingEnabled(false);
    m_hitGrid->setMinimumWidth(45 + 125 + 125 + 64 + 90 + 125 + 140 + 4);
    layout->addWidget(m_hitGrid, 1);
    connect(header, &QHeaderView::sectionClicked, this, &ParticipantSearchDialog::sortByColumn);
    connect(m_hitGrid, &QTableWidget::cellDoubleClicked, this, [this] {
        // A double click takes over the current row only when there are hits.
        if (hitCount() > 0)
            takeOverHit();
    });

    m_statusBar = new QStatusBar(this);
    m_statusBar->setObjectName(QStringLiteral("StatusBar1"));
    m_statusBar->setSizeGripEnabled(false);
    m_messagePanel = new QLabel(m_statusBar);
    m_messagePanel->setObjectName(QStringLiteral("StatusPanel1"));
    m_messagePanel->setMinimumWidth(200);
    m_secondStatusPanel = new QLabel(m_statusBar);
    m_secondStatusPanel->setObjectName(QStringLiteral("StatusPanel2"));
    m_secondStatusPanel->setMinimumWidth(50);
    m_statusBar->addWidget(m_messagePanel);
    m_statusBar->addWidget(m_secondStatusPanel, 1);
    layout->addWidget(m_statusBar);

    SetFormDesign(this);
    m_startNumberEdit->setFocus();
}

int ParticipantSearchDialog::hitCount() const { return static_cast<int>(m_rows.size()); }

QString ParticipantSearchDialog::statusText() const { return m_messagePanel->text(); }

void ParticipantSearchDialog::boxEdited(QLineEdit* box)
{
    // One criterion at a time: what is typed into one box replaces the others.
    for (QLineEdit* other : std::as_const(m_boxes)) {
        if (other != box)
            other->clear();
    }
}

void ParticipantSearchDialog::startSearch() { search(Trigger::Button); }

void ParticipantSearchDialog::search(Trigger trigger)
{
    // The first box holding text is the criterion; -1 means all four are empty.
    int box = -1;
    for (int i = 0; i < m_boxes.size() && box < 0; ++i) {
        if (!m_boxes.at(i)->text().isEmpty())
            box = i;
    }
    const QString text = box < 0 ? QString() : m_boxes.at(box)->text();
    // Leaving a box with the same box and text as the last search does nothing; the button always
    // searches.
    if (trigger == Trigger::LeftBox && box == m_lastBox && text == m_lastText)
        return;
    // A search already running is not started again.
    if (m_searching)
        return;
    m_searching = true;
    // Box and text are recorded before the search runs, so even a search without hits is not
    // repeated just by leaving the box.
    m_lastBox = box;
    m_lastText = text;

    m_rows.clear();
    // New hits are marked as sorted by start number, so a click on that column does not sort them
    // again.
    setMarked(kStartnummerColumn);
    m_lastSorted = kStartnummerColumn;

    // With no criterion the grid is emptied and take-over is disabled.
    if (box < 0) {
        fillGrid();
        m_takeOverButton->setEnabled(false);
        m_messagePanel->setText(QStringLiteral("  kein Suchbegriff eingegeben"));
        m_searching = false;
        return;
    }

    const QList<ps::Hit> hits
        = ps::search(m_session.document().Wettkampfdatei(), static_cast<ps::Criterion>(box), text);
    for (const ps::Hit& hit : hits)
        m_rows.append(ps::cells(hit));
    fillGrid();

    if (hits.isEmpty()) {
        m_takeOverButton->setEnabled(false);
        m_messagePanel->setText(QStringLiteral("  keine Teilnehmer gefunden"));
        m_session.sound().warningBeep();
        m_session.prompter().information(QStringLiteral("Der gesuchte Teilnehmer konnte nicht gefunden werden."));
        // After a search without hits the focus returns to the box that was searched.
        m_boxes.at(box)->setFocus();
        m_searching = false;
        return;
    }
    m_messagePanel->setText(QStringLiteral("  %1 Teilnehmer gefunden").arg(hits.size()));
    m_takeOverButton->setEnabled(true);
    // Only a button search moves the focus to take-over; leaving a box lets the focus go where the
    // user sent it.
    if (trigger == Trigger::Button)
        m_takeOverButton->setFocus();
    m_searching = false;
}

void ParticipantSearchDialog::fillGrid()
{
    m_hitGrid->clearContents();
    m_hitGrid->setRowCount(static_cast<int>(m_rows.size()));
    for (int r = 0; r < m_rows.size(); ++r) {
        const QStringList& row = m_rows.at(r);
        for (int c = 0; c < ps::ColumnCount; ++c)
            m_hitGrid->setItem(r, c, new QTableWidgetItem(row.value(c)));
    }
    if (!m_rows.isEmpty())
        m_hitGrid->setCurrentCell(0, 0);
}

void ParticipantSearchDialog::setMarked(int column)
{
    m_marked = column;
    static_cast<MarkedHeader*>(m_hitGrid->horizontalHeader())->setMarked(column);
}

void ParticipantSearchDialog::sortByColumn(int column)
{
    if (column < 0 || column >= ps::ColumnCount)
        return;
    // The frame moves even when the click sorts nothing.
    setMarked(column);
    // A second click on the column sorted last changes nothing.
    if (column == m_lastSorted)
        return;
    ps::sortRows(m_rows, static_cast<ps::Column>(column));
    m_lastSorted = column;
    fillGrid();
}

void ParticipantSearchDialog::takeOverHit()
{
    if (m_rows.isEmpty())
        return;
    // With no current row (-1), row 0 is taken.
    const int row = std::max(m_hitGrid->currentRow(), 0);
    QString startnummer = m_rows.value(row).value(kStartnummerColumn);
    // Trailing whitespace is cut: "12  " gives "12". A missing row gives an empty start number.
    while (!startnummer.isEmpty() && startnummer.back().isSpace())
        startnummer.chop(1);
    m_chosen = startnummer;
    accept();
}

bool ParticipantSearchDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_startNumberEdit && event->type() == QEvent::KeyPress) {
        // Digits and control keys (backspace, arrows, Tab, Enter) only; anything else beeps.
        const QString typed = static_cast<QKeyEvent*>(event)->text();
        // Keys with no text, such as arrows, or with a non-printable first character, such as
        // backspace, Tab and Enter, pass through. Typing "a" beeps and the key is swallowed.
        if (!typed.isEmpty() && typed.at(0).isPrint()
            && std::any_of(typed.begin(), typed.end(), [](QChar c) { return c < u'0' || c > u'9'; })) {
            m_session.sound().warningBeep();
            return true;
        }
    }
    // qobject_cast gives null for anything that is not a line edit, and null is not in m_boxes.
    if (event->type() == QEvent::FocusOut && m_boxes.contains(qobject_cast<QLineEdit*>(watched))) {
        // Leaving a box searches; losing focus to a message or another window does not, nor
        // moving to "&Suchen", which searches itself, or to "&Abbruch".
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        const QWidget* next = QApplication::focusWidget();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason && next != m_searchButton
            && next != m_cancelButton)
            search(Trigger::LeftBox);
    }
    // Everything not swallowed above reaches the base filter.
    return QDialog::eventFilter(watched, event);
}

} // namespace velocan
