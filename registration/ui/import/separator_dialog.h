#pragma once

#include <QDialog>
#include <QString>

class QLineEdit;
class QPushButton;
class QRadioButton;

namespace velocan {

class Prompter;

// The question for the separator of a text file: "Komma", "Semikolon", "Tabulator" or one typed
// character.
class SeparatorDialog : public QDialog {
    Q_OBJECT
public:
    explicit SeparatorDialog(Prompter& prompter, QWidget* parent = nullptr);

    // The chosen separator; empty until "Weiter >>>" accepted a choice.
    const QString& Trennzeichen() const { return m_separator; }
    void acceptSeparator(); // "Weiter >>>"

    QRadioButton* m_commaRadio = nullptr;
    QRadioButton* m_semicolonRadio = nullptr;
    QRadioButton* m_tabRadio = nullptr;
    QLineEdit* m_otherSeparatorEdit = nullptr;
    QPushButton* m_continueButton = nullptr;

private:
    Prompter& m_prompter;
    QString m_separator;
};

} // namespace velocan
