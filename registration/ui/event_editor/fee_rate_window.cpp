#include "registration/ui/event_editor/fee_rate_window.h"

#include "core/controls/bit_check_box.h"
#include "core/prompter.h"
#include "core/session.h"
#include "core/shared_state.h"
#include "core/ui/common_look.h"
#include "platform/sound.h"
#include "registration/competitions.h"
#include "registration/event_editor_model.h"
#include "registration/ui/editor_look.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>

namespace velocan {

namespace {
    const QString kRemoveGroup = QStringLiteral("&Bereich löschen");
    const QString kRemoveEntry = QStringLiteral("&Eintrag löschen");
} // namespace

FeeRateWindow::FeeRateWindow(EventEditorModel& model, Session& session, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_model(model)
    , m_session(session)
{
    setObjectName(QStringLiteral("Form43"));
    setWindowTitle(QStringLiteral("Startgeldsätze festlegen"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QGridLayout(this);

    BitCheckBox1 = editorlook::checkBox(
        this, QStringLiteral("BitCheckBox1"), QStringLiteral("&altersklassenabhängiges Startgeld"));
    BitCheckBox2
        = editorlook::checkBox(this, QStringLiteral("BitCheckBox2"), QStringLiteral("&disziplinabhängiges Startgeld"));
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    const QString currency = m_session.state().Waehrungskurz;
    MaskEdit1 = editorlook::lineEdit(this, QStringLiteral("MaskEdit1"));
    MaskEdit2 = editorlook::lineEdit(this, QStringLiteral("MaskEdit2"));
    for (QLineEdit* edit : { MaskEdit1, MaskEdit2 })
        edit->setInputMask(QStringLiteral("99,99;_"));
    MaskEdit2->installEventFilter(this);
    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    StringAlignGrid1 = new QTableWidget(0, 3, this);
    StringAlignGrid1->setObjectName(QStringLiteral("StringAlignGrid1"));
    StringAlignGrid1->setHorizontalHeaderLabels(
        { QStringLiteral(" Altersklasse"), QStringLiteral("Satz 1"), QStringLiteral("Satz 2") });
    StringAlignGrid1->verticalHeader()->hide();
    StringAlignGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StringAlignGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    StringAlignGrid1->setSelectionMode(QAbstractItemView::MultiSelection);
    StringAlignGrid1->installEventFilter(this);
    Label3 = new QLabel(this);
    Label3->setObjectName(QStringLiteral("Label3"));
    Button1 = new QPushButton(QStringLiteral("&Startgeldsatz hinzufügen  >>>"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button2 = new QPushButton(kRemoveGroup, this);
    Button2->setObjectName(QStringLiteral("Button2"));

    layout->addWidget(BitCheckBox1, 0, 0, 1, 3);
    layout->addWidget(BitCheckBox2, 1, 0, 1, 3);
    layout->addWidget(ComboBox1, 2, 0, 1, 3);
    layout->addWidget(new QLabel(QStringLiteral("Satz 1 :"), this), 3, 0);
    layout->addWidget(MaskEdit1, 3, 1);
    layout->addWidget(new QLabel(currency, this), 3, 2);
    layout->addWidget(new QLabel(QStringLiteral("Satz 2 :"), this), 4, 0);
    layout->addWidget(MaskEdit2, 4, 1);
    layout->addWidget(new QLabel(currency, this), 4, 2);
    layout->addWidget(ListBox1, 5, 0, 1, 3);
    layout->addWidget(Button1, 6, 0, 1, 3);
    layout->addWidget(StringAlignGrid1, 0, 3, 6, 1);
    layout->addWidget(Label3, 6, 3);
    layout->addWidget(Button2, 7, 3);
    // A button of its own closes the window, through the same checks as the title bar's button,
    // which a window manager may not offer for it.
    auto* closeButton = new QPushButton(QStringLiteral("S&chließen"), this);
    closeButton->setObjectName(QStringLiteral("closeButton"));
    layout->addWidget(closeButton, 7, 0, 1, 3);
    connect(closeButton, &QPushButton::clicked, this, &QWidget::close);

    connectClickAndKeyUp(BitCheckBox1, this, [this] { BitCheckBox1Click(); });
    connectClickAndKeyUp(BitCheckBox2, this, [this] { BitCheckBox2Click(); });
    connect(ComboBox1, &QComboBox::activated, this, [this] { ComboBox1Change(); });
    connect(ListBox1, &QListWidget::itemSelectionChanged, this, [this] { updateAddButton(); });
    connect(StringAlignGrid1, &QTableWidget::cellClicked, this, [this](int row) { StringAlignGrid1Click(row); });
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });

    SetFormDesign(this);

    const QStringList competitions = m_model.competitions().names();
    ComboBox1->addItems(competitions);
    if (!competitions.isEmpty())
        ComboBox1->setCurrentIndex(0);
    StringGridLesen();
    ListBox1Komplett();
    BitCheckBox1Click();
    if (BitCheckBox2->isChecked())
        ComboBox1Change();
    ComboBox1->setEnabled(BitCheckBox2->isChecked());
    Button1->setEnabled(!BitCheckBox1->isChecked() && ListBox1->count() > 0);
    Button2->setEnabled(false);
}

FeeScope FeeRateWindow::scope() const
{
    return { BitCheckBox1->isChecked(), BitCheckBox2->isChecked(), ComboBox1->currentText() };
}

QString FeeRateWindow::rateText(const QLineEdit* edit) const
{
    // An untouched box reads as the mask's empty text, as the rate lookup writes it too.
    const QString text = edit->text();
    for (QChar c : text) {
        if (c.isDigit())
            return text;
    }
    return QStringLiteral("  ,  ");
}

void FeeRateWindow::StringGridLesen()
{
    FeeRates rates = m_model.feeRates();
    const QList<FeeGroup> groups = rates.groups();
    const QString currency = m_session.state().Waehrungskurz;
    m_rows.clear();
    StringAlignGrid1->clearSelection();
    StringAlignGrid1->setRowCount(0);
    if (groups.isEmpty()) {
        BitCheckBox1->setEnabled(true);
        BitCheckBox2->setEnabled(true);
        Label3->clear();
    } else {
        const std::optional<FeeScope> locked = rates.lockedScope();
        if (locked) {
            BitCheckBox1->setChecked(locked->perClass);
            BitCheckBox2->setChecked(locked->perCompetition);
            ComboBox1->setEnabled(locked->perCompetition);
        }
        BitCheckBox1->setEnabled(false);
        BitCheckBox2->setEnabled(false);
        for (const FeeGroup& group : groups) {
            m_rows.append({ group.number, QString() });
            for (const FeeClassRate& rate : group.classes)
                m_rows.append({ group.number, rate.klasse });
        }
    }
    m_rows.append({ 0, QString() });
    StringAlignGrid1->setRowCount(int(m_rows.size()));
    int row = 0;
    for (const FeeGroup& group : groups) {
        auto* title = new QTableWidgetItem(QStringLiteral("Gruppe ") + QString::number(group.number));
        QFont bold = title->font();
        bold.setBold(true);
        title->setFont(bold);
        title->setForeground(Qt::red);
        StringAlignGrid1->setItem(row++, 0, title);
        for (const FeeClassRate& rate : group.classes) {
            StringAlignGrid1->setItem(row, 0, new QTableWidgetItem(rate.klasse));
            StringAlignGrid1->setItem(row, 1, new QTableWidgetItem(rate.rate1 + QLatin1Char(' ') + currency));
            if (rate.hasRate2)
                StringAlignGrid1->setItem(row, 2, new QTableWidgetItem(rate.rate2 + QLatin1Char(' ') + currency));
            ++row;
        }
    }
    if (BitCheckBox2->isChecked())
        ComboBox1Change();
}

void FeeRateWindow::ListBox1Komplett()
{
    ListBox1->clear();
    ListBox1->addItems(m_model.feeRates().availableClasses({ false, false, QString() }));
    updateAddButton();
}

void FeeRateWindow::ComboBox1Change()
{
    ListBox1->clear();
    ListBox1->addItems(m_model.feeRates().availableClasses(scope()));
    StringAlignGrid1->clearSelection();
    Button2->setEnabled(false);
    updateAddButton();
}

void FeeRateWindow::fillClassList()
{
    if (BitCheckBox2->isChecked())
        ComboBox1Change();
    else
        ListBox1Komplett();
}

void FeeRateWindow::updateAddButton()
{
    if (BitCheckBox1->isChecked())
        Button1->setEnabled(!ListBox1->selectedItems().isEmpty());
    else
        Button1->setEnabled(ListBox1->count() > 0);
}

void FeeRateWindow::BitCheckBox1Click()
{
    const bool perClass = BitCheckBox1->isChecked();
    ListBox1->setEnabled(perClass);
    editorlook::setGrey(ListBox1, !perClass);
    if (!perClass)
        ListBox1->clearSelection();
    updateAddButton();
}

void FeeRateWindow::BitCheckBox2Click()
{
    ComboBox1->setEnabled(BitCheckBox2->isChecked());
    fillClassList();
}

void FeeRateWindow::Button1Click()
{
    if (!MaskEdit1->text().isEmpty() && rateText(MaskEdit1) != u"  ,  " && !MaskEdit1->hasAcceptableInput()) {
        MaskEdit1->setFocus(); // the mask needs all four digits
        return;
    }
    if (rateText(MaskEdit2) != u"  ,  " && !MaskEdit2->hasAcceptableInput()) {
        MaskEdit2->setFocus();
        return;
    }
    QStringList classes;
    for (int i = 0; i < ListBox1->count(); ++i) {
        if (!BitCheckBox1->isChecked() || ListBox1->item(i)->isSelected())
            classes.append(ListBox1->item(i)->text());
    }
    const QString rate2 = rateText(MaskEdit2) == u"  ,  " ? QString() : MaskEdit2->text();
    FeeRates rates = m_model.feeRates();
    const EditResult result = rates.addGroup(scope(), classes, rateText(MaskEdit1), rate2);
    if (!result) {
        if (result.focus == EditFocus::Rate2) {
            m_session.sound().warningBeep();
            m_session.prompter().error(result.message);
            MaskEdit2->setFocus();
        } else {
            m_session.prompter().information(result.message);
            if (result.focus == EditFocus::Rate1)
                MaskEdit1->setFocus();
        }
        return;
    }
    m_model.markChanged();
    StringGridLesen();
    fillClassList();
}

void FeeRateWindow::StringAlignGrid1Click(int row)
{
    StringAlignGrid1->clearSelection();
    if (row < 0 || row >= m_rows.size() || m_rows[row].group == 0) {
        Button2->setEnabled(false);
        return;
    }
    const GridRow& clicked = m_rows[row];
    const QList<FeeGroup> groups = m_model.feeRates().groups();
    const FeeGroup* group = nullptr;
    for (const FeeGroup& g : groups) {
        if (g.number == clicked.group)
            group = &g;
    }
    if (!group)
        return;
    bool wholeGroup = clicked.klasse.isEmpty();
    if (!wholeGroup && group->classes.size() == 1 && group->number == groups.last().number)
        wholeGroup = true; // the last group's only class takes its group along
    for (int r = 0; r < m_rows.size(); ++r) {
        if (m_rows[r].group == clicked.group && (wholeGroup || r == row))
            StringAlignGrid1->selectRow(r);
    }
    Button2->setText(wholeGroup ? kRemoveGroup : kRemoveEntry);
    Button2->setEnabled(true);
    Label3->setText(group->scopeText());
}

void FeeRateWindow::Button2Click()
{
    const QList<QTableWidgetItem*> selected = StringAlignGrid1->selectedItems();
    if (selected.isEmpty())
        return;
    int row = selected.first()->row();
    for (const QTableWidgetItem* item : selected)
        row = qMin(row, item->row());
    if (row >= m_rows.size() || m_rows[row].group == 0)
        return;
    FeeRates rates = m_model.feeRates();
    EditResult result;
    if (Button2->text() == kRemoveGroup) {
        result = rates.removeGroup(m_rows[row].group);
        if (result && !rates.hasGroups())
            m_model.setStartgeldverwaltungEin(false);
    } else {
        result = rates.removeEntry(m_rows[row].group, m_rows[row].klasse);
    }
    if (!result) {
        m_session.prompter().error(result.message);
        return;
    }
    m_model.markChanged();
    StringGridLesen();
    StringAlignGrid1->clearSelection();
    StringAlignGrid1->scrollToTop();
    Button2->setEnabled(false);
    fillClassList();
}

void FeeRateWindow::closeEvent(QCloseEvent* event)
{
    const FeeRatesCloseState state = m_model.feeRates().close();
    m_model.setStartgeldverwaltungEin(state.StartgeldverwaltungEin);
    m_model.setSaetzeProGruppe(state.SaetzeProGruppe);
    m_model.markChanged();
    event->accept();
    emit closed();
}

bool FeeRateWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == MaskEdit2 && event->type() == QEvent::FocusOut && rateText(MaskEdit2) != u"  ,  "
        && rateText(MaskEdit1) == u"  ,  ") {
        m_session.sound().warningBeep();
        m_session.prompter().error(QStringLiteral("Sie haben keinen ersten Startgeldsatz eingegeben."));
        MaskEdit1->setFocus();
    }
    if (watched == StringAlignGrid1 && event->type() == QEvent::KeyRelease
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete && Button2->isEnabled()) {
        if (m_session.prompter().confirm(
                QStringLiteral("Möchten Sie die markierten Einträge aus der Liste der Startgeldsätze löschen?")))
            Button2Click();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace velocan
