#include "core/controls/notice_list.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace velocan {

namespace {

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
    auto* rows = new QWidget;
    rows->setObjectName(QStringLiteral("MeldungenZeilen"));
    m_rowsLayout = new QVBoxLayout(rows);
    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    m_rowsLayout->addStretch();
    auto* scroll = new QScrollArea(this);
    scroll->setWidget(rows);
    scroll->setWidgetResizable(true);
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setFrameShape(QFrame::NoFrame);
    // A few lines in view; more scroll, so that the window keeps its size on a small screen.
    scroll->setMaximumHeight(150);
    m_readButton = button(QStringLiteral("&Gelesen"), "MeldungenGelesen", this);
    m_readButton->setToolTip(QStringLiteral("Die gelesenen Meldungen entfernen"));
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(scroll, 1);
    layout->addWidget(m_readButton, 0, Qt::AlignTop);
    connect(m_readButton, &QPushButton::clicked, this, &NoticeList::markRead);
    refresh();
}

QWidget* NoticeList::rowWidget(const QString& text, QPushButton** yes, QPushButton** no)
{
    auto* row = new QWidget;
    auto* label = new QLabel(shown(text), row);
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    label->setStyleSheet(QStringLiteral("color: #800000;"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(label, 1);
    if (yes && no) {
        *yes = button(QStringLiteral("Ja"), "FrageJa", row);
        *no = button(QStringLiteral("Nein"), "FrageNein", row);
        layout->addWidget(*yes, 0, Qt::AlignTop);
        layout->addWidget(*no, 0, Qt::AlignTop);
    }
    return row;
}

void NoticeList::add(const QString& text)
{
    Row row;
    row.id = m_nextId++;
    row.text = text;
    row.widget = rowWidget(text, nullptr, nullptr);
    m_rowsLayout->insertWidget(m_rowsLayout->count() - 1, row.widget);
    m_rows.append(row);
    refresh();
}

int NoticeList::ask(const QString& text, std::function<void(bool yes)> answered)
{
    Row row;
    row.id = m_nextId++;
    row.text = text;
    row.widget = rowWidget(text, &row.yes, &row.no);
    row.answered = std::move(answered);
    const int id = row.id;
    connect(row.yes, &QPushButton::clicked, this, [this, id] { answer(id, true); });
    connect(row.no, &QPushButton::clicked, this, [this, id] { answer(id, false); });
    m_rowsLayout->insertWidget(m_rowsLayout->count() - 1, row.widget);
    m_rows.append(row);
    refresh();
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
    for (qsizetype i = m_rows.size() - 1; i >= 0; --i)
        if (!m_rows.at(i).yes)
            removeRow(i);
    refresh();
}

void NoticeList::removeRow(qsizetype index)
{
    QWidget* w = m_rows.at(index).widget;
    m_rows.removeAt(index);
    w->hide();
    w->deleteLater();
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

} // namespace velocan
