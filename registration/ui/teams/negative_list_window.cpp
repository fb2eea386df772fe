#include "registration/ui/teams/negative_list_window.h"

#include "core/prompter.h"
#include "core/ui/common_look.h"
#include "platform/sound.h"
#include "registration/ui/editor_look.h"

#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace velocan {

NegativeListWindow::NegativeListWindow(
    const QString& negativeListLine, Prompter& prompter, platform::Sound& sound, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_list(NegativeList::fromLine(negativeListLine))
    , m_prompter(prompter)
    , m_sound(sound)
{
    setObjectName(QStringLiteral("Form39"));
    setWindowTitle(QStringLiteral("Negativliste Mannschaftsbezeichnungen"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);

    auto* text = new QLabel(QStringLiteral("Die hier aufgelisteten Vereinsbezeichnungen werden bei der "
                                           "Mannschaftswertung nicht berücksichtigt."),
        this);
    text->setWordWrap(true);
    layout->addWidget(text);

    auto* existing = new QGroupBox(QStringLiteral(" vorhandene Einträge "), this);
    auto* existingLayout = new QVBoxLayout(existing);
    ListBox1 = new QListWidget(existing);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    Button1 = new QPushButton(QStringLiteral("Eintrag &löschen"), existing);
    Button1->setObjectName(QStringLiteral("Button1"));
    existingLayout->addWidget(ListBox1);
    existingLayout->addWidget(Button1);
    layout->addWidget(existing);

    auto* fresh = new QGroupBox(QStringLiteral(" neuer Eintrag "), this);
    auto* freshLayout = new QHBoxLayout(fresh);
    Edit1 = editorlook::lineEdit(fresh, QStringLiteral("Edit1"));
    Button2 = new QPushButton(QStringLiteral("Eintrag &hinzufügen"), fresh);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setEnabled(false);
    freshLayout->addWidget(Edit1);
    freshLayout->addWidget(Button2);
    layout->addWidget(fresh);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    BitBtn1 = new QPushButton(QStringLiteral("&Abbruch"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn2 = new QPushButton(QStringLiteral("&OK"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    layout->addLayout(buttons);
    for (QPushButton* b : { Button1, Button2, BitBtn1, BitBtn2 })
        b->setAutoDefault(false);

    Edit1->installEventFilter(this);
    connect(Edit1, &QLineEdit::textChanged, this, [this] { Edit1Change(); });
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });

    SetFormDesign(this);
    showEntries();
}

void NegativeListWindow::showEntries()
{
    ListBox1->clear();
    ListBox1->addItems(m_list.shownEntries());
    if (ListBox1->count() > 0)
        ListBox1->setCurrentRow(0);
}

void NegativeListWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (event->spontaneous())
        return;
    if (ListBox1->count() > 0)
        ListBox1->setCurrentRow(0);
    ListBox1->setFocus();
}

bool NegativeListWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Edit1 && event->type() == QEvent::FocusOut) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            Edit1Exit();
    }
    return QWidget::eventFilter(watched, event);
}

void NegativeListWindow::Edit1Change()
{
    m_lengthReported = false;
    Button2->setEnabled(!Edit1->text().isEmpty());
}

void NegativeListWindow::Edit1Exit()
{
    const QString problem = NegativeList::lengthMessage(Edit1->text());
    if (problem.isEmpty())
        return;
    m_lengthReported = true;
    m_prompter.error(problem);
    Edit1->setFocus();
}

void NegativeListWindow::Button1Click()
{
    for (int i = 0; i < ListBox1->count(); ++i) {
        if (ListBox1->item(i)->isSelected()) {
            m_list.removeAt(i);
            break;
        }
    }
    showEntries();
}

void NegativeListWindow::Button2Click()
{
    const EditResult added = m_list.add(Edit1->text());
    if (!added) {
        // Leaving the field for this button has just reported a name that is too long.
        if (!m_lengthReported) {
            m_sound.warningBeep();
            m_prompter.error(added.message);
        }
        Edit1->setFocus();
        return;
    }
    showEntries();
    Button2->setEnabled(false);
    Edit1->clear();
    Edit1->setFocus();
}

void NegativeListWindow::BitBtn1Click() { close(); }

void NegativeListWindow::BitBtn2Click()
{
    emit accepted(m_list.line());
    close();
}

} // namespace velocan
