#include "registration/ui/teams/team_class_window.h"

#include "core/prompter.h"
#include "core/ui/common_look.h"
#include "platform/sound.h"
#include "registration/ui/editor_look.h"

#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPalette>
#include <QPushButton>
#include <QVBoxLayout>

namespace velocan {

namespace {
    QPushButton* button(QWidget* parent, const QString& name, const QString& caption)
    {
        auto* b = new QPushButton(caption, parent);
        b->setObjectName(name);
        b->setAutoDefault(false);
        return b;
    }

    QListWidget* list(QWidget* parent, const QString& name)
    {
        auto* l = new QListWidget(parent);
        l->setObjectName(name);
        return l;
    }

    // A new team class is typed only after "&Neue Altersklasse anlegen"; until then the field is
    // grey ($C0C0C0 with text $808080).
    void setNameFieldGrey(QLineEdit* field, bool grey)
    {
        QPalette palette = field->palette();
        const QColor base = grey ? QColor(0xC0, 0xC0, 0xC0) : QColor(Qt::white);
        const QColor text = grey ? QColor(0x80, 0x80, 0x80) : QColor(Qt::black);
        for (QPalette::ColorGroup group : { QPalette::Active, QPalette::Inactive, QPalette::Disabled }) {
            palette.setColor(group, QPalette::Base, base);
            palette.setColor(group, QPalette::Text, text);
        }
        field->setPalette(palette);
        field->setEnabled(!grey);
    }
} // namespace

TeamClassWindow::TeamClassWindow(const QString& title, const QStringList& admittedClasses,
    const QStringList& teamClassLines, Prompter& prompter, platform::Sound& sound, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_draft(teamClassLines)
    , m_prompter(prompter)
    , m_sound(sound)
{
    setObjectName(QStringLiteral("Form36"));
    setWindowTitle(QStringLiteral("Altersklassen für Mannschaftswertung festlegen"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QGridLayout(this);

    Label1 = new QLabel(title, this);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont bold = Label1->font();
    bold.setBold(true);
    Label1->setFont(bold);
    layout->addWidget(Label1, 0, 0, 1, 3);

    auto* fresh = new QGroupBox(QStringLiteral(" neue Mannschaftsaltersklassen "), this);
    auto* freshLayout = new QVBoxLayout(fresh);
    Edit1 = editorlook::lineEdit(fresh, QStringLiteral("Edit1"));
    Button1 = button(fresh, QStringLiteral("Button1"), QStringLiteral("&Neue Altersklasse anlegen"));
    ListBox1 = list(fresh, QStringLiteral("ListBox1"));
    ListBox1->setSelectionMode(QAbstractItemView::MultiSelection);
    freshLayout->addWidget(Edit1);
    freshLayout->addWidget(Button1);
    freshLayout->addWidget(new QLabel(QStringLiteral("Einzelwertungsaltersklassen"), fresh));
    freshLayout->addWidget(ListBox1);
    layout->addWidget(fresh, 1, 0);

    Button2 = button(this, QStringLiteral("Button2"), QStringLiteral("Auswahl &hinzufügen  >>"));
    layout->addWidget(Button2, 1, 1, Qt::AlignVCenter);

    auto* made = new QGroupBox(QStringLiteral(" angelegte Mannschaftsalterklassen "), this);
    auto* madeLayout = new QGridLayout(made);
    ListBox2 = list(made, QStringLiteral("ListBox2"));
    ListBox3 = list(made, QStringLiteral("ListBox3"));
    Button3 = button(made, QStringLiteral("Button3"), QStringLiteral("&Löschen"));
    Button4 = button(made, QStringLiteral("Button4"), QStringLiteral("Altersklasse &entfernen"));
    Button5 = button(made, QStringLiteral("Button5"), QStringLiteral("&Ändern"));
    madeLayout->addWidget(new QLabel(QStringLiteral("Mannschaftsaltersklassen"), made), 0, 0);
    madeLayout->addWidget(ListBox2, 1, 0);
    madeLayout->addWidget(ListBox3, 1, 1);
    madeLayout->addWidget(Button3, 2, 0);
    madeLayout->addWidget(Button5, 3, 0);
    madeLayout->addWidget(Button4, 2, 1);
    layout->addWidget(made, 1, 2);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameShape(QFrame::StyledPanel);
    auto* panelLayout = new QHBoxLayout(Panel1);
    Edit2 = editorlook::lineEdit(Panel1, QStringLiteral("Edit2"));
    BitBtn3 = button(Panel1, QStringLiteral("BitBtn3"), QStringLiteral("A&bbruch"));
    BitBtn4 = button(Panel1, QStringLiteral("BitBtn4"), QStringLiteral("O&K"));
    panelLayout->addWidget(new QLabel(QStringLiteral("Bezeichnung ändern :"), Panel1));
    panelLayout->addWidget(Edit2);
    panelLayout->addWidget(BitBtn3);
    panelLayout->addWidget(BitBtn4);
    layout->addWidget(Panel1, 2, 0, 1, 3);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    BitBtn1 = button(this, QStringLiteral("BitBtn1"), QStringLiteral("&Abbruch"));
    BitBtn2 = button(this, QStringLiteral("BitBtn2"), QStringLiteral("&OK"));
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    layout->addLayout(buttons, 3, 0, 1, 3);

    connect(ListBox1, &QListWidget::itemSelectionChanged, this, [this] { ListBox1Click(); });
    connect(ListBox2, &QListWidget::itemClicked, this, [this] { ListBox2Click(); });
    connect(ListBox2, &QListWidget::itemDoubleClicked, this, [this] { Button5Click(); });
    connect(ListBox3, &QListWidget::itemSelectionChanged, this, [this] { ListBox3Click(); });
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
    connect(Button4, &QPushButton::clicked, this, [this] { Button4Click(); });
    connect(Button5, &QPushButton::clicked, this, [this] { Button5Click(); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
    connect(BitBtn3, &QPushButton::clicked, this, [this] { BitBtn3Click(); });
    connect(BitBtn4, &QPushButton::clicked, this, [this] { BitBtn4Click(); });

    SetFormDesign(this);

    ListBox1->addItems(admittedClasses);
    setNameFieldGrey(Edit1, true);
    Button4->setEnabled(false);
    ListBox2Lesen();
    Button2->setEnabled(false);
}

void TeamClassWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    Panel1->hide();
}

void TeamClassWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() != Qt::Key_Escape) {
        QWidget::keyPressEvent(event);
        return;
    }
    if (Panel1->isVisible())
        BitBtn3Click();
    else
        BitBtn1Click();
}

QString TeamClassWindow::selectedTeamClass() const
{
    const QListWidgetItem* item = ListBox2->currentItem();
    return item && item->isSelected() ? item->text() : QString();
}

void TeamClassWindow::setEntering(bool entering)
{
    m_entering = entering;
    setNameFieldGrey(Edit1, !entering);
    Button1->setEnabled(!entering);
}

void TeamClassWindow::ListBox2Lesen() { showTeamClasses({}); }

// The team classes again, with `select` (or else the first) selected and shown.
void TeamClassWindow::showTeamClasses(const QString& select)
{
    ListBox2->clear();
    ListBox2->addItems(m_draft.names());
    if (ListBox2->count() == 0) {
        ListBox3->clear();
        Button3->setEnabled(false);
        Button5->setEnabled(false);
        Button4->setEnabled(false);
        return;
    }
    const qsizetype row = m_draft.names().indexOf(select);
    ListBox2->setCurrentRow(row < 0 ? 0 : static_cast<int>(row));
    ListBox2Click();
}

void TeamClassWindow::ListBox1Click() { Button2->setEnabled(m_entering || !ListBox1->selectedItems().isEmpty()); }

void TeamClassWindow::ListBox2Click()
{
    const QString teamClass = selectedTeamClass();
    Button3->setEnabled(!teamClass.isNull());
    Button5->setEnabled(!teamClass.isNull());
    if (m_entering)
        setEntering(false);
    Edit1->setText(teamClass);
    ListBox3->clear();
    ListBox3->addItems(m_draft.classesOf(teamClass));
    Button4->setEnabled(false);
    ListBox1Click();
}

void TeamClassWindow::ListBox3Click() { Button4->setEnabled(!ListBox3->selectedItems().isEmpty()); }

void TeamClassWindow::Button1Click()
{
    setEntering(true);
    Edit1->clear();
    Edit1->setFocus();
    Button2->setEnabled(true);
    ListBox3->clear();
}

void TeamClassWindow::Button2Click()
{
    QStringList selected;
    for (int i = 0; i < ListBox1->count(); ++i) {
        if (ListBox1->item(i)->isSelected())
            selected.append(ListBox1->item(i)->text());
    }
    if (m_entering) {
        const QString name = Edit1->text();
        const EditResult added = m_draft.addNew(name, selected);
        if (!added) {
            m_prompter.error(added.message);
            Edit1->setFocus();
            return;
        }
        ListBox1->clearSelection();
        setEntering(false);
        showTeamClasses(name);
        Button2->setEnabled(false);
        return;
    }
    const QString teamClass = selectedTeamClass();
    const EditResult added = m_draft.addClasses(teamClass, selected);
    if (!added) {
        if (!added.message.isEmpty())
            m_prompter.error(added.message);
        return;
    }
    ListBox3->clear();
    ListBox3->addItems(m_draft.classesOf(teamClass));
}

void TeamClassWindow::Button3Click()
{
    if (m_draft.remove(selectedTeamClass()))
        ListBox2Lesen();
}

void TeamClassWindow::Button4Click()
{
    const QListWidgetItem* item = ListBox3->currentItem();
    if (!item || !item->isSelected())
        return;
    const QString teamClass = selectedTeamClass();
    if (m_draft.removeClass(teamClass, item->text()))
        showTeamClasses(teamClass);
}

void TeamClassWindow::Button5Click()
{
    const QString teamClass = selectedTeamClass();
    if (teamClass.isNull())
        return;
    Edit2->setText(teamClass);
    Panel1->show();
    Edit2->setFocus();
}

void TeamClassWindow::BitBtn1Click() { close(); }

void TeamClassWindow::BitBtn2Click()
{
    emit accepted(m_draft.lines());
    close();
}

void TeamClassWindow::BitBtn3Click() { Panel1->hide(); }

void TeamClassWindow::BitBtn4Click()
{
    const QString name = Edit2->text();
    const EditResult renamed = m_draft.rename(selectedTeamClass(), name);
    if (!renamed) {
        m_sound.warningBeep();
        if (!renamed.message.isEmpty())
            m_prompter.error(renamed.message);
        Edit2->setFocus();
        return;
    }
    Panel1->hide();
    showTeamClasses(name);
}

} // namespace velocan
