#include "registration/ui/import/separator_dialog.h"

#include "core/controls/named.h"
#include "core/prompter.h"
#include "core/ui/common_look.h"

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
    setWindowTitle(QStringLiteral(" "));
    auto* layout = new QVBoxLayout(this);
    auto* text = new QLabel(QStringLiteral("Bitte geben Sie an, mit welchem Trennzeichen die einzelnen Felder in Ihrer "
                                           "Textdatei voneinander getrennt sind:"));
    text->setWordWrap(true);
    layout->addWidget(text);
    auto* group = named(new QGroupBox(QStringLiteral(" Trennzeichen ")), "RadioGroup1");
    auto* row = new QHBoxLayout(group);
    RadioKomma = named(new QRadioButton(QStringLiteral("Komma")), "RadioKomma");
    RadioSemikolon = named(new QRadioButton(QStringLiteral("Semikolon")), "RadioSemikolon");
    RadioTabulator = named(new QRadioButton(QStringLiteral("Tabulator")), "RadioTabulator");
    auto* buttons = new QButtonGroup(this);
    for (QRadioButton* b : { RadioKomma, RadioSemikolon, RadioTabulator }) {
        row->addWidget(b);
        buttons->addButton(b);
    }
    layout->addWidget(group);
    auto* other = new QGroupBox(QStringLiteral(" anderes Trennzeichen "));
    auto* otherLayout = new QHBoxLayout(other);
    Edit1 = named(new QLineEdit, "Edit1");
    Edit1->setMaxLength(1);
    otherLayout->addWidget(Edit1);
    layout->addWidget(other);
    Button1 = named(new QPushButton(QStringLiteral("Weiter >>>")), "Button1");
    Button1->setDefault(true);
    layout->addWidget(Button1);

    // A radio choice empties the edit; a typed character clears the radio choice.
    connect(buttons, &QButtonGroup::buttonClicked, this, [this] { Edit1->clear(); });
    connect(Edit1, &QLineEdit::textEdited, this, [this, buttons](const QString& t) {
        if (t.isEmpty())
            return;
        buttons->setExclusive(false);
        for (QAbstractButton* b : buttons->buttons())
            b->setChecked(false);
        buttons->setExclusive(true);
    });
    connect(Button1, &QPushButton::clicked, this, &SeparatorDialog::acceptSeparator);
    SetFormDesign(this);
}

void SeparatorDialog::acceptSeparator()
{
    if (RadioKomma->isChecked())
        m_trennzeichen = QStringLiteral(",");
    else if (RadioSemikolon->isChecked())
        m_trennzeichen = QStringLiteral(";");
    else if (RadioTabulator->isChecked())
        m_trennzeichen = QStringLiteral("\t");
    else if (!Edit1->text().isEmpty())
        m_trennzeichen = Edit1->text().left(1);
    else {
        m_prompter.message(QStringLiteral("Sie müssen ein Trennzeichen für die Einträge in Ihrer Textdatei angeben."),
            MsgType::Information);
        return;
    }
    accept();
}

} // namespace velocan
