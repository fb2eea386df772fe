#pragma once

#include <QLineEdit>
#include <QString>

namespace velocan {

// A line edit that keeps a numeric value in step with its text, shows values it is given in a
// chosen number format, can filter typed text down to a number and can show its text unchanged
// while disabled. Numbers are German: decimal comma, "." between thousands.
class TEnhancedEdit : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(bool AcceptChars READ acceptChars WRITE setAcceptChars)
    Q_PROPERTY(Qt::Alignment Alignment READ alignment WRITE setAlignment)
    Q_PROPERTY(int Digits READ digits WRITE setDigits)
    Q_PROPERTY(bool ExitOnEnterKey READ exitOnEnterKey WRITE setExitOnEnterKey)
    Q_PROPERTY(FloatFormat Format READ format WRITE setFormat)
    Q_PROPERTY(bool GrayDisabled READ grayDisabled WRITE setGrayDisabled)
    Q_PROPERTY(int Precision READ precision WRITE setPrecision)
    Q_PROPERTY(bool UndoOnEscKey READ undoOnEscKey WRITE setUndoOnEscKey)
    Q_PROPERTY(double Value READ value WRITE setValue)
    Q_PROPERTY(int ValueInt READ valueInt WRITE setValueInt)

public:
    enum class FloatFormat { General, Exponent, Fixed, Number, Currency };
    Q_ENUM(FloatFormat)

    static constexpr QChar kDecimalSeparator = u',';
    static constexpr QChar kThousandsSeparator = u'.';

    explicit TEnhancedEdit(QWidget* parent = nullptr);

    // False: every change of the text is filtered down to a number (digits, "-", separators,
    // at most `Digits` decimals).
    bool acceptChars() const { return m_acceptChars; }
    void setAcceptChars(bool acceptChars);
    int digits() const { return m_digits; }
    void setDigits(int digits);
    bool exitOnEnterKey() const { return m_exitOnEnterKey; }
    void setExitOnEnterKey(bool exitOnEnterKey) { m_exitOnEnterKey = exitOnEnterKey; }
    FloatFormat format() const { return m_format; }
    void setFormat(FloatFormat format);
    // False: a disabled box still shows its text in the normal text colour on its normal
    // background.
    bool grayDisabled() const { return m_grayDisabled; }
    void setGrayDisabled(bool grayDisabled);
    int precision() const { return m_precision; }
    void setPrecision(int precision);
    bool undoOnEscKey() const { return m_undoOnEscKey; }
    void setUndoOnEscKey(bool undoOnEscKey) { m_undoOnEscKey = undoOnEscKey; }

    // The number in the text; 0 when the text is empty or no number. Setting it shows the value
    // formatted with Format, Precision and Digits, and reads it back from that text.
    double value() const { return m_value; }
    void setValue(double value);
    // Value cut towards zero (held to the range of int).
    int valueInt() const { return m_valueInt; }
    void setValueInt(int value);

    // The text the box had when it last received the focus; Escape brings it back.
    QString oldText() const { return m_oldText; }

    // Formats a number the way the box shows values: `precision` significant digits, `digits`
    // decimals (fixed, number, currency) or exponent digits (general, exponent). Empty for a
    // value that is not finite.
    static QString formatFloat(double value, FloatFormat format, int precision, int digits);
    // Reads a German number ("-1234,5", "1,5E3", blanks around allowed; no thousands
    // separators). Returns false and leaves `value` alone when the text is no number.
    static bool parseFloat(const QString& text, double& value);
    // The filter of AcceptChars false, applied to a whole text: at most `digits` decimals after
    // the last decimal separator (unless `digits` is 0), earlier decimal separators and every
    // character but digits, "-" and the separators removed. `caret`, when given, is moved
    // left by the characters removed before it.
    static QString filterNumber(const QString& text, int digits, int* caret = nullptr);

public slots:
    // Replaces the selection with the clipboard's text up to its first line end or control
    // character.
    void pasteFirstLine();

signals:
    // After every change of the text, once Value and ValueInt follow it. Use this rather than
    // textChanged(), which also reports text the filter is about to remove.
    void changed();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void change();
    void showNumber(double value);

    bool m_acceptChars = true;
    int m_digits = 2;
    bool m_exitOnEnterKey = false;
    FloatFormat m_format = FloatFormat::Number;
    bool m_grayDisabled = true;
    int m_precision = 8;
    bool m_undoOnEscKey = false;
    double m_value = 0.0;
    int m_valueInt = 0;
    QString m_oldText;
    bool m_inChange = false;
};

} // namespace velocan
