/*
 * Lets the user pick rows of the federation's age-class scheme, male classes in one list and
 * female classes in the other, and appends the picked rows to the age classes it was given. The
 * constructor builds the layout and shows the complete scheme. The scheme button switches both
 * lists between the complete and the shortened scheme through fill, which also records the shown
 * scheme in m_scheme. OK passes that scheme and the selected row indices of both lists to
 * appendScheme, shows each message it returns and closes the dialog as accepted.
 */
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
    m_maleClassList = new QListWidget(this);
    m_maleClassList->setObjectName(QStringLiteral("ListBox1"));
    m_femaleClassList = new QListWidget(this);
    m_femaleClassList->setObjectName(QStringLiteral("ListBox2"));
    // Both lists take several rows at once, so one OK can append many classes.
    for (QListWidget* list : { m_maleClassList, m_femaleClassList }) {
        list->setSelectionMode(QAbstractItemView::ExtendedSelection);
        list->setToolTip(QStringLiteral("Mehrfachauswahl mit SHIFT bzw. STRG möglich"));
    }
    layout->addWidget(m_maleClassList, 1, 0);
    layout->addWidget(m_femaleClassList, 1, 1);

    m_schemeButton = new QPushButton(this);
    m_schemeButton->setObjectName(QStringLiteral("BitBtn3"));
    m_okButton = new QPushButton(QStringLiteral("&OK"), this);
    m_okButton->setObjectName(QStringLiteral("BitBtn1"));
    m_okButton->setDefault(true);
    m_cancelButton = new QPushButton(QStringLiteral("&Abbruch"), this);
    m_cancelButton->setObjectName(QStringLiteral("BitBtn2"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_schemeButton);
    buttons->addStretch();
    buttons->addWidget(m_okButton);
    buttons->addWidget(m_cancelButton);
    layout->addLayout(buttons, 2, 0, 1, 2);

    connect(m_okButton, &QPushButton::clicked, this, [this] { applyScheme(); });
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_schemeButton, &QPushButton::clicked, this, [this] { toggleScheme(); });
    SetFormDesign(this);
    fill(FederationScheme::Complete);
}

// Row i of each list is row i of the scheme, so the indices applyScheme collects point straight at
// scheme rows; refilling drops any selection made before the switch.
void FederationSchemeDialog::fill(FederationScheme scheme)
{
    m_scheme = scheme;
    m_maleClassList->clear();
    m_femaleClassList->clear();
    for (const FederationSchemeRow& row : AgeClasses::scheme(scheme)) {
        m_maleClassList->addItem(row.male);
        m_femaleClassList->addItem(row.female);
    }
    // The caption names the scheme a click switches to.
    m_schemeButton->setText(scheme == FederationScheme::Complete
            ? QStringLiteral("&verkürzte Altersklasseneinteilung")
            : QStringLiteral("&komplette Altersklasseneinteilung"));
}

void FederationSchemeDialog::toggleScheme()
{
    fill(m_scheme == FederationScheme::Complete ? FederationScheme::Shortened : FederationScheme::Complete);
}

void FederationSchemeDialog::applyScheme()
{
    // Gives the indices of the selected items in ascending order, one per selected item.
    auto selectedRows = [](QListWidget* list) {
        QList<int> rows;
        for (int i = 0; i < list->count(); ++i) {
            if (list->item(i)->isSelected())
                rows.append(i);
        }
        return rows;
    };
    const QList<int> male = selectedRows(m_maleClassList);
    const QList<int> female = selectedRows(m_femaleClassList);
    // With nothing selected in either list, OK does nothing and the dialog stays open.
    if (male.isEmpty() && female.isEmpty())
        return;
    // The indices refer to the scheme the lists show at this moment, which m_scheme records.
    const SchemeAppendResult result = m_classes.appendScheme(m_scheme, male, female);
    for (const QString& message : result.messages)
        m_prompter.information(message);
    accept();
}

} // namespace velocan
