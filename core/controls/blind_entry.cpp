#include "core/controls/blind_entry.h"

#include "core/controls/digit_keys.h"
#include "platform/sound.h"

#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

namespace velocan {

namespace {

    // Drawn over the field, through which every click goes.
    class RefusalFrame : public QWidget {
    public:
        explicit RefusalFrame(QWidget* field)
            : QWidget(field)
        {
            setObjectName(QStringLiteral("RefusalMark"));
            setAttribute(Qt::WA_TransparentForMouseEvents);
            // A style sheet of the field ("background-color: white") would paint this child over
            // its text.
            setAttribute(Qt::WA_NoSystemBackground);
            setStyleSheet(QStringLiteral("background: transparent; border: none;"));
            setFocusPolicy(Qt::NoFocus);
            field->installEventFilter(this);
            setGeometry(field->rect());
        }

        int reasons = 0;

    protected:
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (watched == parentWidget() && event->type() == QEvent::Resize)
                setGeometry(parentWidget()->rect());
            return false;
        }
        void paintEvent(QPaintEvent*) override
        {
            QPainter p(this);
            p.fillRect(rect(), QColor(255, 0, 0, 60));
            p.setPen(QPen(QColor(220, 0, 0), 4));
            p.drawRect(rect().adjusted(2, 2, -2, -2));
        }
    };

    RefusalFrame* frameOf(const QWidget* field)
    {
        return field->findChild<RefusalFrame*>({}, Qt::FindDirectChildrenOnly);
    }

    QString keyName(const QKeyEvent& key)
    {
        switch (key.key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return QStringLiteral("\u23CE");
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            return QStringLiteral("\u21E5");
        case Qt::Key_Backspace:
            return QStringLiteral("\u232B");
        default:
            break;
        }
        const QString text = key.text();
        return !text.isEmpty() && text.at(0).isPrint() ? text : QString();
    }

    bool isModifierAlone(int key)
    {
        return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta
            || key == Qt::Key_AltGr;
    }

    // The hold of a refused entry, a child of the field it holds.
    class RefusedEntryHold : public QObject {
    public:
        RefusedEntryHold(QLineEdit* field, platform::Sound& sound, std::function<void(const QString&)> released)
            : QObject(field)
            , m_field(field)
            , m_sound(sound)
            , m_released(std::move(released))
        {
            setObjectName(QStringLiteral("RefusedEntryHold"));
            field->installEventFilter(this);
            m_textWatch = connect(field, &QLineEdit::textChanged, this, [this] {
                // The entry is replaced: what was refused is gone from the field.
                if (!m_holding)
                    end();
            });
        }

        static RefusedEntryHold* of(const QLineEdit* field)
        {
            return field->findChild<RefusedEntryHold*>(QStringLiteral("RefusedEntryHold"), Qt::FindDirectChildrenOnly);
        }

        void hold()
        {
            m_holding = true;
            m_keys.clear();
            refusalmark::set(m_field, refusalmark::Reason::RefusedEntry, true);
            m_field->setFocus();
            m_field->selectAll();
        }
        bool holding() const { return m_holding; }

        // The timekeeper has seen the refusal: the field takes keys again, its entry selected whole
        // so that they replace it.
        void release(bool report)
        {
            if (!m_holding)
                return;
            m_holding = false;
            m_field->selectAll();
            const QString keys = std::exchange(m_keys, QString());
            if (report && m_released)
                m_released(keys);
        }

        // Gone with the entry it held.
        void end()
        {
            m_holding = false;
            refusalmark::set(m_field, refusalmark::Reason::RefusedEntry, false);
            disconnect(m_textWatch);
            // Found no more while it waits for its deletion.
            setObjectName(QString());
            deleteLater();
        }

    protected:
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (watched != m_field || !m_holding)
                return false;
            switch (event->type()) {
            case QEvent::ShortcutOverride:
                // No shortcut acts while the entry is held: the key comes to the field.
                event->accept();
                return true;
            case QEvent::KeyPress: {
                const auto* key = static_cast<QKeyEvent*>(event);
                if (isModifierAlone(key->key()))
                    return true;
                if (key->key() == Qt::Key_Escape) {
                    release(true);
                    return true;
                }
                refusalBeep(&m_sound);
                m_keys += keyName(*key);
                return true;
            }
            case QEvent::KeyRelease:
                return true;
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonDblClick:
                release(true);
                return true;
            case QEvent::FocusOut:
                // A click elsewhere is the timekeeper's own step.
                if (static_cast<QFocusEvent*>(event)->reason() == Qt::MouseFocusReason)
                    release(true);
                return false;
            default:
                return false;
            }
        }

    private:
        QLineEdit* m_field;
        platform::Sound& m_sound;
        std::function<void(const QString&)> m_released;
        QMetaObject::Connection m_textWatch;
        bool m_holding = false;
        QString m_keys;
    };

} // namespace

namespace refusalmark {

    void set(QWidget* field, Reason reason, bool on)
    {
        RefusalFrame* frame = frameOf(field);
        if (!frame) {
            if (!on)
                return;
            frame = new RefusalFrame(field);
        }
        const int bit = static_cast<int>(reason);
        frame->reasons = on ? (frame->reasons | bit) : (frame->reasons & ~bit);
        frame->setVisible(frame->reasons != 0);
        if (frame->reasons != 0)
            frame->raise();
    }

    bool shown(const QWidget* field)
    {
        const RefusalFrame* frame = frameOf(field);
        return frame && frame->reasons != 0;
    }

} // namespace refusalmark

void refusalBeep(platform::Sound* sound)
{
    if (sound)
        sound->warningBeep();
    else
        QApplication::beep();
}

DigitField::DigitField(QWidget* parent)
    : QLineEdit(parent)
{
    setAlsoTaken(QString());
    // A paste holding anything else is refused whole, with the beep (a text the window shows, a
    // distance with its thousands point, is no input).
    connect(this, &QLineEdit::inputRejected, this, [this] {
        if (m_inKey)
            refusalBeep(m_sound);
    });
    // A key refused beyond the last place changes no text: any change of it takes that refusal away.
    connect(this, &QLineEdit::textChanged, this, [this] {
        m_overflow = false;
        updateMark();
    });
}

DigitField::DigitField(const QString& objectName, QWidget* parent)
    : DigitField(parent)
{
    setObjectName(objectName);
}

void DigitField::setAlsoTaken(const QString& characters)
{
    if (validator() && characters == m_alsoTaken)
        return;
    m_alsoTaken = characters;
    // The refusal mark stands in the text, and so may the thousands point of a distance the window
    // shows, to which a digit may be typed.
    setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9.%1%2]*")
                               .arg(QRegularExpression::escape(characters), QRegularExpression::escape(kRefusedKey))),
        this));
}

bool DigitField::holdsRefusedKey() const { return m_overflow || text().contains(kRefusedKey); }

void DigitField::updateMark() { refusalmark::set(this, refusalmark::Reason::RefusedKey, holdsRefusedKey()); }

void DigitField::refuse()
{
    refusalBeep(m_sound);
    emit keyRefused();
}

void DigitField::keyPressEvent(QKeyEvent* event)
{
    const bool refused = refusedByDigitField(*event, m_alsoTaken);
    const bool shortcut = event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    const bool typesCharacter = refused || (!shortcut && !event->text().isEmpty() && event->text().at(0).isDigit());
    const bool full = text().size() >= maxLength() && !hasSelectedText();
    if (typesCharacter && full) {
        // Beyond the last place: refused, and the entry with it until the text changes.
        m_overflow = true;
        updateMark();
        refuse();
        event->accept();
        return;
    }
    if (refused) {
        // In its place: the keys after it stay where they were typed.
        insert(QString(kRefusedKey));
        refuse();
        event->accept();
        return;
    }
    const bool deletes = event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete;
    m_inKey = true;
    QLineEdit::keyPressEvent(event);
    m_inKey = false;
    // Backspace at the end of a full field takes the key refused beyond it away.
    if (deletes)
        m_overflow = false;
    updateMark();
}

void holdRefusedEntry(QLineEdit* field, platform::Sound& sound, std::function<void(const QString& keys)> released)
{
    RefusedEntryHold* hold = RefusedEntryHold::of(field);
    if (hold)
        hold->end();
    hold = new RefusedEntryHold(field, sound, std::move(released));
    hold->hold();
}

bool isHeldRefused(const QLineEdit* field)
{
    const RefusedEntryHold* hold = RefusedEntryHold::of(field);
    return hold && hold->holding();
}

void releaseRefusedEntry(QLineEdit* field)
{
    if (RefusedEntryHold* hold = RefusedEntryHold::of(field))
        hold->end();
}

void withoutDefaultButton(QWidget* window)
{
    for (QPushButton* button : window->findChildren<QPushButton*>()) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }
}

} // namespace velocan
