#pragma once

#include <QFrame>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace velocan {

// What a window that takes times or numbers says on its own (a reply late or missing, a partner
// stopwatch gone, a number refused), shown in the window instead of a box: nothing in it takes the
// focus, so every key goes on to the number field. A notice stays until the user has read it
// ("&Gelesen"); a question waits for its answer ("&Ja", "&Nein", a click or Alt and the letter,
// the oldest question first) while the window goes on taking numbers. Hidden while it is empty.
class NoticeList : public QFrame {
    Q_OBJECT
public:
    explicit NoticeList(QWidget* parent = nullptr);

    // A notice; the text may write a line break as "\n\r".
    void add(const QString& text);
    // A question; `answered` gets true for "Ja", false for "Nein". The id withdraws it.
    int ask(const QString& text, std::function<void(bool yes)> answered);
    // Takes back a question that no longer needs its answer.
    void withdraw(int id);
    // "&Gelesen": the notices go; questions stay until answered.
    void markRead();

    // The notices and the questions in view, oldest first, as they were given.
    QStringList texts() const;
    QStringList questions() const;
    bool isEmpty() const { return m_rows.isEmpty(); }
    // The answer buttons of the `index`th question in view (0: the oldest); null when there is none.
    QPushButton* answerButton(qsizetype index, bool yes) const;
    QPushButton* readButton() const { return m_readButton; }

signals:
    void changed();

private:
    struct Row {
        int id = 0;
        QString text;
        QWidget* widget = nullptr;
        QPushButton* yes = nullptr; // null for a notice
        QPushButton* no = nullptr;
        std::function<void(bool)> answered;
    };
    QWidget* rowWidget(const QString& text, QPushButton** yes, QPushButton** no);
    void answer(int id, bool yes);
    void removeRow(qsizetype index);
    void refresh();

    QVBoxLayout* m_rowsLayout = nullptr;
    QPushButton* m_readButton = nullptr;
    QList<Row> m_rows;
    int m_nextId = 1;
};

} // namespace velocan
