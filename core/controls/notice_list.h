#pragma once

#include <QFrame>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVBoxLayout>

#include <functional>

class QLabel;
class QPushButton;
class QScrollArea;
class QTimer;

namespace velocan {

// What a window that takes times or numbers says on its own (a reply late or missing, a partner
// stopwatch gone, a number refused), shown in the window instead of a box: nothing in it takes the
// focus, so every key goes on to the number field. A notice stays until the user has read it
// ("&Gelesen"); a question waits for its answer ("&Ja", "&Nein", a click or Alt and the letter,
// the oldest question first) while the window goes on taking numbers. Hidden while it is empty.
//
// The list has room for a few lines; more scroll. Where the eye falls, at its top, stand the
// questions, the oldest first, then the notices, the newest first, and the list scrolls back there
// whenever something comes. "Gelesen" takes away the notices that have been in view while the list
// was shown; a notice that came and was never in view stays until it has been.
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
    // "&Gelesen": the notices that have been in view go; the others and the questions stay.
    void markRead();

    // The notices and the questions in the list, oldest first, as they were given.
    QStringList texts() const;
    QStringList questions() const;
    bool isEmpty() const { return m_rows.isEmpty(); }
    // The answer buttons of the `index`th question in view (0: the oldest); null when there is none.
    QPushButton* answerButton(qsizetype index, bool yes) const;
    QPushButton* readButton() const { return m_readButton; }

signals:
    void changed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Row {
        int id = 0;
        QString text;
        QWidget* widget = nullptr;
        QLabel* label = nullptr;
        QPushButton* yes = nullptr; // null for a notice
        QPushButton* no = nullptr;
        std::function<void(bool)> answered;
        bool seen = false; // a notice whose text has been in view while the list was shown
    };
    Row row(const QString& text, bool question);
    void place(Row row);
    void answer(int id, bool yes);
    void removeRow(qsizetype index);
    void noteRowsInView();
    void refresh();

    QScrollArea* m_scroll = nullptr;
    QTimer* m_viewCheck = nullptr; // notes the rows in view once the layouts have settled
    QWidget* m_rowsWidget = nullptr; // the rows inside the scroll area
    QVBoxLayout* m_rowsLayout = nullptr;
    QPushButton* m_readButton = nullptr;
    QList<Row> m_rows; // oldest first, as they came
    int m_nextId = 1;
};

// The column beside the fields of a window that takes numbers, for what it asks and says: its
// questions above its notices, each in a list of its own so that notices told before or after a
// question never push it out of view. The column keeps its width while both are empty, wide enough
// for a question to read on lines of sentences, and each list takes the lines it keeps in view at
// once instead of the height of its first row. The lists are controls of `window` itself, so that
// they carry the window's look as its other controls do.
class NoticeColumn : public QVBoxLayout {
    Q_OBJECT
public:
    static constexpr int kWidth = 480;
    // The height of the lines each list shows before it scrolls.
    static constexpr int kShownHeight = 150;

    explicit NoticeColumn(QWidget* window);

    // It holds questions only: nothing there for "Gelesen" to remove.
    NoticeList* questions() const { return m_questions; }
    NoticeList* notices() const { return m_notices; }

private:
    NoticeList* m_questions = nullptr;
    NoticeList* m_notices = nullptr;
};

} // namespace velocan
