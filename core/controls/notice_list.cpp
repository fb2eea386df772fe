#include "core/controls/notice_list.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace velocan {

namespace {

    // Around the text of a row, in pixels.
    constexpr int kRowMargin = 2;

    QString shown(QString text)
    {
        text.replace(QStringLiteral("\n\r"), QStringLiteral("\n"));
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        return text;
    }

    QPushButton* button(const QString& caption, const char* name, QWidget* parent)
    {
        auto* b = new QPushButton(caption, parent);
        b->setObjectName(QLatin1String(name));
        // A click answers; the keys stay where the user types.
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoDefault(false);
        return b;
    }

} // namespace

NoticeList::NoticeList(QWidget* parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("Meldungen"));
    setFrameShape(QFrame::StyledPanel);
    setFocusPolicy(Qt::NoFocus);
    setStyleSheet(QStringLiteral("#Meldungen { background: #FFF4C0; }"));
    m_rowsWidget = new QWidget;
    m_rowsWidget->setObjectName(QStringLiteral("MeldungenZeilen"));
    m_rowsLayout = new QVBoxLayout(m_rowsWidget);
    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    m_rowsLayout->addStretch();
    m_scroll = new QScrollArea(this);
    m_scroll->setWidget(m_rowsWidget);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_scroll->setFrameShape(QFrame::NoFrame);
    // A few lines in view; more scroll, so that the window keeps its size on a small screen.
    m_scroll->setMaximumHeight(150);
    m_readButton = button(QStringLiteral("&Gelesen"), "MeldungenGelesen", this);
    m_readButton->setToolTip(QStringLiteral("Die gelesenen Meldungen entfernen"));
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(m_scroll, 1);
    layout->addWidget(m_readButton, 0, Qt::AlignTop);
    connect(m_readButton, &QPushButton::clicked, this, &NoticeList::markRead);
    // What comes into view, by a new row, a row gone, a scroll or a larger window, counts as shown:
    // looked at once the layouts have settled, since while they work a row may stand anywhere.
    m_viewCheck = new QTimer(this);
    m_viewCheck->setSingleShot(true);
    m_viewCheck->setInterval(0);
    connect(m_viewCheck, &QTimer::timeout, this, &NoticeList::noteRowsInView);
    m_scroll->viewport()->installEventFilter(this);
    m_rowsWidget->installEventFilter(this);
    connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, m_viewCheck, qOverload<>(&QTimer::start));
    refresh();
}

NoticeList::Row NoticeList::row(const QString& text, bool question)
{
    Row r;
    r.id = m_nextId++;
    r.text = text;
    r.widget = new QWidget;
    r.label = new QLabel(shown(text), r.widget);
    r.label->setWordWrap(true);
    r.label->setTextFormat(Qt::PlainText);
    r.label->setStyleSheet(QStringLiteral("color: #800000;"));
    auto* layout = new QHBoxLayout(r.widget);
    layout->setContentsMargins(kRowMargin, kRowMargin, kRowMargin, kRowMargin);
    layout->addWidget(r.label, 1);
    if (question) {
        r.yes = button(QStringLiteral("Ja"), "FrageJa", r.widget);
        r.no = button(QStringLiteral("Nein"), "FrageNein", r.widget);
        layout->addWidget(r.yes, 0, Qt::AlignTop);
        layout->addWidget(r.no, 0, Qt::AlignTop);
    }
    r.widget->installEventFilter(this);
    return r;
}

void NoticeList::place(Row r)
{
    // The questions lead, the oldest first; a new question follows them and a new notice stands
    // right below them, above the older notices: both at the place after the questions.
    const auto questions = std::count_if(m_rows.cbegin(), m_rows.cend(), [](const Row& x) { return x.yes; });
    m_rowsLayout->insertWidget(static_cast<int>(questions), r.widget);
    m_rows.append(std::move(r));
    m_scroll->verticalScrollBar()->setValue(0);
    refresh();
}

void NoticeList::add(const QString& text) { place(row(text, false)); }

int NoticeList::ask(const QString& text, std::function<void(bool yes)> answered)
{
    Row r = row(text, true);
    r.answered = std::move(answered);
    const int id = r.id;
    connect(r.yes, &QPushButton::clicked, this, [this, id] { answer(id, true); });
    connect(r.no, &QPushButton::clicked, this, [this, id] { answer(id, false); });
    place(std::move(r));
    return id;
}

void NoticeList::answer(int id, bool yes)
{
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        if (m_rows.at(i).id != id)
            continue;
        const std::function<void(bool)> answered = m_rows.at(i).answered;
        removeRow(i);
        refresh();
        if (answered)
            answered(yes);
        return;
    }
}

void NoticeList::withdraw(int id)
{
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        if (m_rows.at(i).id == id) {
            removeRow(i);
            refresh();
            return;
        }
    }
}

void NoticeList::markRead()
{
    // What is in view as the button is pressed has been shown, whatever moved it there.
    noteRowsInView();
    for (qsizetype i = m_rows.size() - 1; i >= 0; --i)
        if (!m_rows.at(i).yes && m_rows.at(i).seen)
            removeRow(i);
    refresh();
}

void NoticeList::removeRow(qsizetype index)
{
    QWidget* w = m_rows.at(index).widget;
    m_rows.removeAt(index);
    w->removeEventFilter(this);
    m_rowsLayout->removeWidget(w);
    w->hide();
    w->deleteLater();
}

bool NoticeList::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
        m_viewCheck->start();
        break;
    default:
        break;
    }
    return QFrame::eventFilter(watched, event);
}

void NoticeList::noteRowsInView()
{
    if (!isVisible())
        return;
    const QWidget* viewport = m_scroll->viewport();
    const QRect view = viewport->rect();
    if (view.isEmpty())
        return;
    for (Row& r : m_rows) {
        if (r.seen || r.yes || !r.label->isVisible())
            continue;
        // A row the layout has not placed yet, or squeezed while it works, shows not all its text.
        const int needed
            = r.label->hasHeightForWidth() ? r.label->heightForWidth(r.label->width()) : r.label->sizeHint().height();
        if (!r.label->testAttribute(Qt::WA_Resized) || r.label->height() < needed)
            continue;
        // Its whole text in view, or as much of a long text as the view holds beside the margins.
        const QRect text(r.label->mapTo(viewport, QPoint(0, 0)), r.label->size());
        const int inView = text.intersected(view).height();
        r.seen = inView > 0 && inView >= std::min(text.height(), view.height() - 2 * kRowMargin);
    }
}

void NoticeList::refresh()
{
    // Alt and the letter answer the oldest question; the others wait their turn.
    bool first = true;
    bool notices = false;
    for (const Row& r : std::as_const(m_rows)) {
        if (!r.yes) {
            notices = true;
            continue;
        }
        r.yes->setText(first ? QStringLiteral("&Ja") : QStringLiteral("Ja"));
        r.no->setText(first ? QStringLiteral("&Nein") : QStringLiteral("Nein"));
        first = false;
    }
    m_readButton->setEnabled(notices);
    setVisible(!m_rows.isEmpty());
    emit changed();
}

QStringList NoticeList::texts() const
{
    QStringList out;
    for (const Row& r : m_rows)
        out.append(r.text);
    return out;
}

QStringList NoticeList::questions() const
{
    QStringList out;
    for (const Row& r : m_rows)
        if (r.yes)
            out.append(r.text);
    return out;
}

QPushButton* NoticeList::answerButton(qsizetype index, bool yes) const
{
    qsizetype n = 0;
    for (const Row& r : m_rows) {
        if (!r.yes)
            continue;
        if (n++ == index)
            return yes ? r.yes : r.no;
    }
    return nullptr;
}

NoticeColumn::NoticeColumn(QWidget* window)
{
    setContentsMargins(0, 0, 0, 0);
    m_questions = new NoticeList(window);
    m_questions->readButton()->hide();
    m_notices = new NoticeList(window);
    for (NoticeList* list : { m_questions, m_notices }) {
        const QMargins margins = list->layout()->contentsMargins();
        list->setFixedWidth(kWidth);
        list->setMaximumHeight(kShownHeight + 2 * list->frameWidth() + margins.top() + margins.bottom());
        addWidget(list, 1);
    }
    // Keeps the column's width while the lists are hidden, and takes the height they leave. A
    // widget, not a spacer: a column of spacers alone counts as empty and loses the spacing beside
    // it, so that the fields beside it would narrow when the first notice came.
    auto* room = new QWidget(window);
    room->setObjectName(QStringLiteral("MeldungenPlatz"));
    room->setFixedWidth(kWidth);
    room->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    addWidget(room);
}

} // namespace velocan
