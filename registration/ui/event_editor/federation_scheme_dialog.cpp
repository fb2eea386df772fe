#include "registration/ui/event_editor/federation_scheme_dialog.h"

#include "core/prompter.h"
#include "core/ui/common_look.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace velocan {

FederationSchemeDialog::FederationSchemeDialog(AgeClasses& classes, Prompter& prompter, QWidget* parent)
    : QDialog(parent)
    , m_classes(classes)
    , m_prompter(prompter)
{
    setObjectName(QStringLiteral("Form18"));
    setWindowTitle(QStringLiteral("Altersklassenauswahl gemäß Altersklasseneinteilung des DLV"));
    auto* layout = new QGridLayout(this);
    auto* text = new QLabel(QStringLiteral("Bitte wählen Sie aus, welche Altersklassen gemäß DLV für den aktuellen "
                                           "Wettkampf angelegt werden sollen."),
        this);
    text->setWordWrap(true);
    layout->addWidget(text, 0, 0, 1, 2);
    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox2 = new QListWidget(this);
    ListBox2->setObjectName(QStringLiteral("ListBox2"));
    for (QListWidget* list : { ListBox1, ListBox2 }) {
        list->setSelectionMode(QAbstractItemView::ExtendedSelection);
        list->setToolTip(QStringLiteral("Mehrfachauswahl mit SHIFT bzw. STRG möglich"));
    }
    layout->addWidget(ListBox1, 1, 0);
    layout->addWidget(ListBox2, 1, 1);

    BitBtn3 = new QPushButton(this);
    BitBtn3->setObjectName(QStringLiteral("BitBtn3"));
    BitBtn1 = new QPushButton(QStringLiteral("&OK"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setDefault(true);
    BitBtn2 = new QPushButton(QStringLiteral("&Abbruch"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(BitBtn3);
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    layout->addLayout(buttons, 2, 0, 1, 2);

    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    connect(BitBtn3, &QPushButton::clicked, this, [this] { BitBtn3Click(); });
    SetFormDesign(this);
    fill(FederationScheme::Complete);
}

void FederationSchemeDialog::fill(FederationScheme scheme)
{
    m_scheme = scheme;
    ListBox1->clear();
    ListBox2->clear();
    for (const FederationSchemeRow& row : AgeClasses::scheme(scheme)) {
        ListBox1->addItem(row.male);
        ListBox2->addItem(row.female);
    }
    // The caption names the scheme a click switches to.
    BitBtn3->setText(scheme == FederationScheme::Complete ? QStringLiteral("&verkürzte Altersklasseneinteilung")
                                                          : QStringLiteral("&komplette Altersklasseneinteilung"));
}

void FederationSchemeDialog::BitBtn3Click()
{
    fill(m_scheme == FederationScheme::Complete ? FederationScheme::Shortened : FederationScheme::Complete);
}

void FederationSchemeDialog::BitBtn1Click()
{
    auto selectedRows = [](QListWidget* list) {
        QList<int> rows;
        for (int i = 0; i < list->count(); ++i) {
            if (list->item(i)->isSelected())
                rows.append(i);
        }
        return rows;
    };
    const QList<int> male = selectedRows(ListBox1);
    const QList<int> female = selectedRows(ListBox2);
    if (male.isEmpty() && female.isEmpty())
        return;
    const SchemeAppendResult result = m_classes.appendScheme(m_scheme, male, female);
    for (const QString& message : result.messages)
        m_prompter.information(message);
    accept();
}

} // namespace velocan
