/*
 * Asks which character separates the fields of a text file: one of three radio choices or a single
 * typed character. The radio buttons and the edit exclude each other through two connections, so
 * at most one source is set when "Weiter >>>" is pressed. acceptSeparator turns that source into
 * the separator string and accepts, or shows a notice and keeps the dialog open. After acceptance
 * the caller reads the string through Trennzeichen().
 */
#include "registration/ui/import/separator_dialog.h"

#include "core/controls/named.h"
#include "core/prompter.h"
#include "core/ui/common_look.h"
#include "core/ui/window_placement.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace velocan {

SeparatorDialog::SeparatorDialog(Prompter& prompter, QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_prompter(prompter)
{
    setObjectName(QStringLiteral("TForm33"));
    centreOnScreen(this);
    setWindowTitle(QStringLiteral(" "));
    auto* layout = new QVBoxLayout(this);
    auto* text = new QLabel(QStringLiteral("Bitte geben Sie an, mit welchem Trennzeichen die einzelnen Felder in Ihrer "
                                           "Textdatei voneinander getrennt sind:"));
    text->setWordWrap(true);
    layout->addWidget(text);
    auto* group = named(new QGroupBox(QStringLiteral(" Trennzeichen ")), "RadioGroup1");
    auto* row = new QHBoxLayout(group);
    m_commaRadio = named(new QRadioButton(QStringLiteral("Komma")), "RadioKomma");
    m_semicolonRadio = named(new QRadioButton(QStringLiteral("Semikolon")), "RadioSemikolon");
    m_tabRadio = named(new QRadioButton(QStringLiteral("Tabulator")), "RadioTabulator");
    auto* buttons = new QButtonGroup(this);
    // The three buttons share one exclusive group, so checking one unchecks the other two.
    for (QRadioButton* b : { m_commaRadio, m_semicolonRadio, m_tabRadio }) {
        row->addWidget(b);
        buttons->addButton(b);
    }
    layout->addWidget(group);
    auto* other = new QGroupBox(QStringLiteral(" anderes Trennzeichen "));
    auto* otherLayout = new QHBoxLayout(other);
    m_otherSeparatorEdit = named(new QLineEdit, "Edit1");
    // One character at most; acceptSeparator still takes only the first character of the text.
    m_otherSeparatorEdit->setMaxLength(1);
    otherLayout->addWidget(m_otherSeparatorEdit);
    layout->addWidget(other);
    m_continueButton = named(new QPushButton(QStringLiteral("Weiter >>>")), "Button1");
    m_continueButton->setDefault(true);
    layout->addWidget(m_continueButton);

    // A radio choice empties the edit; a typed character clears the radio choice.
    connect(buttons, &QButtonGroup::buttonClicked, this, [this] { m_otherSeparatorEdit->clear(); });
    // An emptied edit leaves the radio choice untouched; only a typed character clears it.
    connect(m_otherSeparatorEdit, &QLineEdit::textEdited, this, [this, buttons](const QString& t) {
        if (t.isEmpty())
            return;
        // An exclusive group will not uncheck its checked button, so exclusivity is switched off
        // while all three are unchecked and then switched back on.
        buttons->setExclusive(false);
        for (QAbstractButton* b : buttons->buttons())
            b->setChecked(false);
        buttons->setExclusive(true);
    });
    connect(m_continueButton, &QPushButton::clicked, this, &SeparatorDialog::acceptSeparator);
    SetFormDesign(this);
}

void SeparatorDialog::acceptSeparator()
{
    // Radios are checked before the edit. With neither set, m_separator keeps its old value and
    // the dialog stays open.
    if (m_commaRadio->isChecked())
        m_separator = QStringLiteral(",");
    else if (m_semicolonRadio->isChecked())
        m_separator = QStringLiteral(";");
    else if (m_tabRadio->isChecked())
        m_separator = QStringLiteral("\t");
    else if (!m_otherSeparatorEdit->text().isEmpty())
        m_separator = m_otherSeparatorEdit->text().left(1);
    else {
        m_prompter.message(QStringLiteral("Sie müssen ein Trennzeichen für die Einträge in Ihrer Textdatei angeben."),
            MsgType::Information);
        return;
    }
    // Every branch that reaches this point has set a non-empty separator.
    accept();
}

} // namespace velocan
