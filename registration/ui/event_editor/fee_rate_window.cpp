/*
 * Edits the event's entry fee rates. Each group holds age classes with a first rate and an
 * optional second rate, scoped either to every competition or to the one chosen in the combo box,
 * and either to selected classes or to every class offered. Each edit goes through
 * m_model.feeRates(). After a successful add or removal, and when the window closes, handOver
 * writes the close state back to the model and emits handedOver. showRates then rebuilds the grid
 * and fillClassList the offered classes. m_rows matches the grid row by row, and m_shownRates
 * holds the typed rates already taken, so closing asks only while newer ones are typed.
 */
#include "registration/ui/event_editor/fee_rate_window.h"

#include "core/controls/bit_check_box.h"
#include "core/prompter.h"
#include "core/session.h"
#include "core/shared_state.h"
#include "core/ui/common_look.h"
#include "core/ui/escape_key.h"
#include "core/ui/grid_fit.h"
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
    // removeRates compares the remove button's caption with these texts to choose between removing
    // a whole group and removing one class.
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

    m_perClassCheck = editorlook::checkBox(
        this, QStringLiteral("BitCheckBox1"), QStringLiteral("&altersklassenabhängiges Startgeld"));
    m_perCompetitionCheck
        = editorlook::checkBox(this, QStringLiteral("BitCheckBox2"), QStringLiteral("&disziplinabhängiges Startgeld"));
    m_competitionBox = new QComboBox(this);
    m_competitionBox->setObjectName(QStringLiteral("ComboBox1"));
    const QString currency = m_session.state().Waehrungskurz;
    m_rate1Edit = editorlook::lineEdit(this, QStringLiteral("MaskEdit1"));
    m_rate2Edit = editorlook::lineEdit(this, QStringLiteral("MaskEdit2"));
    // The mask asks for two digits, a comma and two digits; hasAcceptableInput stays false until
    // all four digits are typed.
    for (QLineEdit* edit : { m_rate1Edit, m_rate2Edit })
        edit->setInputMask(QStringLiteral("99,99;_"));
    // The filter checks for a missing first rate when the second box loses focus, and it catches
    // the Delete key on the grid.
    m_rate2Edit->installEventFilter(this);
    m_classList = new QListWidget(this);
    m_classList->setObjectName(QStringLiteral("ListBox1"));
    m_classList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_rateGrid = new QTableWidget(0, 3, this);
    m_rateGrid->setObjectName(QStringLiteral("StringAlignGrid1"));
    m_rateGrid->setHorizontalHeaderLabels(
        { QStringLiteral(" Altersklasse"), QStringLiteral("Satz 1"), QStringLiteral("Satz 2") });
    m_rateGrid->verticalHeader()->hide();
    m_rateGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_rateGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_rateGrid->setSelectionMode(QAbstractItemView::MultiSelection);
    m_rateGrid->installEventFilter(this);
    m_scopeLabel = new QLabel(this);
    m_scopeLabel->setObjectName(QStringLiteral("Label3"));
    m_addButton = new QPushButton(QStringLiteral("&Startgeldsatz hinzufügen  >>>"), this);
    m_addButton->setObjectName(QStringLiteral("Button1"));
    m_removeButton = new QPushButton(kRemoveGroup, this);
    m_removeButton->setObjectName(QStringLiteral("Button2"));

    layout->addWidget(m_perClassCheck, 0, 0, 1, 3);
    layout->addWidget(m_perCompetitionCheck, 1, 0, 1, 3);
    layout->addWidget(m_competitionBox, 2, 0, 1, 3);
    layout->addWidget(new QLabel(QStringLiteral("Satz 1 :"), this), 3, 0);
    layout->addWidget(m_rate1Edit, 3, 1);
    layout->addWidget(new QLabel(currency, this), 3, 2);
    layout->addWidget(new QLabel(QStringLiteral("Satz 2 :"), this), 4, 0);
    layout->addWidget(m_rate2Edit, 4, 1);
    layout->addWidget(new QLabel(currency, this), 4, 2);
    layout->addWidget(m_classList, 5, 0, 1, 3);
    layout->addWidget(m_addButton, 6, 0, 1, 3);
    // The grid fills the right-hand column over the first six layout rows, beside every input.
    layout->addWidget(m_rateGrid, 0, 3, 6, 1);
    layout->addWidget(m_scopeLabel, 6, 3);
    layout->addWidget(m_removeButton, 7, 3);
    // A button of its own closes the window, through the same checks as the title bar's button,
    // which a window manager may not offer for it.
    auto* closeButton = new QPushButton(QStringLiteral("S&chließen"), this);
    closeButton->setObjectName(QStringLiteral("closeButton"));
    layout->addWidget(closeButton, 7, 0, 1, 3);
    connect(closeButton, &QPushButton::clicked, this, &QWidget::close);
    // Escape closes as the button does; it, the button, the title bar and the event or the
    // program closing ask first while a rate is typed and not added.
    keepTypedInputOnEscape(
        this, m_session.prompter(), [this] { return typedRates() != m_shownRates; },
        [this] { closeAfterAsking(this); });

    connectClickAndKeyUp(m_perClassCheck, this, [this] { perClassToggled(); });
    connectClickAndKeyUp(m_perCompetitionCheck, this, [this] { perCompetitionToggled(); });
    connect(m_competitionBox, &QComboBox::activated, this, [this] { competitionChanged(); });
    connect(m_classList, &QListWidget::itemSelectionChanged, this, [this] { updateAddButton(); });
    connect(m_rateGrid, &QTableWidget::cellClicked, this, [this](int row) { rateRowClicked(row); });
    connect(m_addButton, &QPushButton::clicked, this, [this] { addRate(); });
    connect(m_removeButton, &QPushButton::clicked, this, [this] { removeRates(); });

    SetFormDesign(this);

    const QStringList competitions = m_model.competitions().names();
    m_competitionBox->addItems(competitions);
    if (!competitions.isEmpty())
        m_competitionBox->setCurrentIndex(0);
    // showRates runs first because existing groups may check and lock the two check boxes; the
    // class list and the add button are then set up from those states.
    showRates();
    showAllClasses();
    perClassToggled();
    if (m_perCompetitionCheck->isChecked())
        competitionChanged();
    m_competitionBox->setEnabled(m_perCompetitionCheck->isChecked());
    m_addButton->setEnabled(!m_perClassCheck->isChecked() && m_classList->count() > 0);
    m_removeButton->setEnabled(false);
    // Whatever the boxes hold now counts as taken, so closing at once asks nothing.
    m_shownRates = typedRates();
}

QStringList FeeRateWindow::typedRates() const { return { m_rate1Edit->text(), m_rate2Edit->text() }; }

// The combo box text is passed even when the rate does not depend on the competition.
FeeScope FeeRateWindow::scope() const
{
    return { m_perClassCheck->isChecked(), m_perCompetitionCheck->isChecked(), m_competitionBox->currentText() };
}

// Example: " 5,  " holds a digit and comes back as it is, while an empty text or "  ,  " comes
// back as "  ,  ".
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

void FeeRateWindow::showRates()
{
    FeeRates rates = m_model.feeRates();
    const QList<FeeGroup> groups = rates.groups();
    const QString currency = m_session.state().Waehrungskurz;
    m_rows.clear();
    m_rateGrid->clearSelection();
    m_rateGrid->setRowCount(0);
    // Without groups the scope is still free to choose; once a group exists both check boxes are
    // disabled, and a locked scope also sets their state.
    if (groups.isEmpty()) {
        m_perClassCheck->setEnabled(true);
        m_perCompetitionCheck->setEnabled(true);
        m_scopeLabel->clear();
    } else {
        const std::optional<FeeScope> locked = rates.lockedScope();
        if (locked) {
            m_perClassCheck->setChecked(locked->perClass);
            m_perCompetitionCheck->setChecked(locked->perCompetition);
            m_competitionBox->setEnabled(locked->perCompetition);
        }
        m_perClassCheck->setEnabled(false);
        m_perCompetitionCheck->setEnabled(false);
        for (const FeeGroup& group : groups) {
            // Each group takes one title row with an empty class, then one row per class.
            m_rows.append({ group.number, QString() });
            for (const FeeClassRate& rate : group.classes)
                m_rows.append({ group.number, rate.klasse });
        }
    }
    // A trailing row with group 0 closes the grid; clicks on it select nothing. Example: groups of
    // two classes and one class give 3 + 2 + 1 = 6 rows.
    m_rows.append({ 0, QString() });
    m_rateGrid->setRowCount(int(m_rows.size()));
    int row = 0;
    // Items are placed in the same order as m_rows was built, so grid row r always describes
    // m_rows[r].
    for (const FeeGroup& group : groups) {
        auto* title = new QTableWidgetItem(QStringLiteral("Gruppe ") + QString::number(group.number));
        QFont bold = title->font();
        bold.setBold(true);
        title->setFont(bold);
        title->setForeground(Qt::red);
        m_rateGrid->setItem(row++, 0, title);
        for (const FeeClassRate& rate : group.classes) {
            m_rateGrid->setItem(row, 0, new QTableWidgetItem(rate.klasse));
            m_rateGrid->setItem(row, 1, new QTableWidgetItem(rate.rate1 + QLatin1Char(' ') + currency));
            // Without a second rate the third column of that row stays empty.
            if (rate.hasRate2)
                m_rateGrid->setItem(row, 2, new QTableWidgetItem(rate.rate2 + QLatin1Char(' ') + currency));
            ++row;
        }
    }
    // Every rate shows whole, beside the class: the window grows to the grid's columns.
    look::fitGridToColumns(m_rateGrid);
    // The classes still free depend on the groups just shown, so the per-competition list is
    // refilled.
    if (m_perCompetitionCheck->isChecked())
        competitionChanged();
}

void FeeRateWindow::showAllClasses()
{
    m_classList->clear();
    m_classList->addItems(m_model.feeRates().availableClasses({ false, false, QString() }));
    updateAddButton();
}

void FeeRateWindow::competitionChanged()
{
    m_classList->clear();
    m_classList->addItems(m_model.feeRates().availableClasses(scope()));
    // The offered classes have changed, so any grid selection and the remove button are dropped.
    m_rateGrid->clearSelection();
    m_removeButton->setEnabled(false);
    updateAddButton();
}

void FeeRateWindow::fillClassList()
{
    if (m_perCompetitionCheck->isChecked())
        competitionChanged();
    else
        showAllClasses();
}

void FeeRateWindow::updateAddButton()
{
    // Per class, only the selected classes are added, so one must be selected; otherwise every
    // listed class is added, so the list must not be empty.
    if (m_perClassCheck->isChecked())
        m_addButton->setEnabled(!m_classList->selectedItems().isEmpty());
    else
        m_addButton->setEnabled(m_classList->count() > 0);
}

void FeeRateWindow::perClassToggled()
{
    // With rates not depending on the class, the list is only shown greyed, and its selection is
    // cleared because every listed class is used anyway.
    const bool perClass = m_perClassCheck->isChecked();
    m_classList->setEnabled(perClass);
    editorlook::setGrey(m_classList, !perClass);
    if (!perClass)
        m_classList->clearSelection();
    updateAddButton();
}

void FeeRateWindow::perCompetitionToggled()
{
    m_competitionBox->setEnabled(m_perCompetitionCheck->isChecked());
    fillClassList();
}

void FeeRateWindow::addRate()
{
    // A first rate with some digits but fewer than four sends focus back to it; an empty first
    // rate passes on as "  ,  ", and addGroup judges it.
    if (!m_rate1Edit->text().isEmpty() && rateText(m_rate1Edit) != u"  ,  " && !m_rate1Edit->hasAcceptableInput()) {
        m_rate1Edit->setFocus(); // the mask needs all four digits
        return;
    }
    if (rateText(m_rate2Edit) != u"  ,  " && !m_rate2Edit->hasAcceptableInput()) {
        m_rate2Edit->setFocus();
        return;
    }
    QStringList classes;
    // Every listed class is taken unless the rate depends on the class; in that case only the
    // selected ones are taken.
    for (int i = 0; i < m_classList->count(); ++i) {
        if (!m_perClassCheck->isChecked() || m_classList->item(i)->isSelected())
            classes.append(m_classList->item(i)->text());
    }
    // A second rate without digits is passed as an empty string, meaning the group has no second
    // rate.
    const QString rate2 = rateText(m_rate2Edit) == u"  ,  " ? QString() : m_rate2Edit->text();
    FeeRates rates = m_model.feeRates();
    const EditResult result = rates.addGroup(scope(), classes, rateText(m_rate1Edit), rate2);
    if (!result) {
        // A refusal about the second rate beeps and shows an error; any other refusal shows
        // information and moves focus to the first rate only when the refusal names it.
        if (result.focus == EditFocus::Rate2) {
            m_session.sound().warningBeep();
            m_session.prompter().error(result.message);
            m_rate2Edit->setFocus();
        } else {
            m_session.prompter().information(result.message);
            if (result.focus == EditFocus::Rate1)
                m_rate1Edit->setFocus();
        }
        return;
    }
    handOver();
    showRates();
    fillClassList();
    // The rates typed are in the group now.
    m_shownRates = typedRates();
}

void FeeRateWindow::rateRowClicked(int row)
{
    m_rateGrid->clearSelection();
    // Clicks outside the rows or on the trailing row leave nothing to remove.
    if (row < 0 || row >= m_rows.size() || m_rows[row].group == 0) {
        m_removeButton->setEnabled(false);
        return;
    }
    const GridRow& clicked = m_rows[row];
    const QList<FeeGroup> groups = m_model.feeRates().groups();
    const FeeGroup* group = nullptr;
    // The group is looked up by number in a fresh list of groups; without a match the click
    // changes nothing further.
    for (const FeeGroup& g : groups) {
        if (g.number == clicked.group)
            group = &g;
    }
    if (!group)
        return;
    bool wholeGroup = clicked.klasse.isEmpty();
    if (!wholeGroup && group->classes.size() == 1 && group->number == groups.last().number)
        wholeGroup = true; // the last group's only class takes its group along
    // In MultiSelection mode each selectRow adds a row, so a whole group ends up selected from its
    // title row down to its last class.
    for (int r = 0; r < m_rows.size(); ++r) {
        if (m_rows[r].group == clicked.group && (wholeGroup || r == row))
            m_rateGrid->selectRow(r);
    }
    // The caption decides what removeRates removes.
    m_removeButton->setText(wholeGroup ? kRemoveGroup : kRemoveEntry);
    m_removeButton->setEnabled(true);
    m_scopeLabel->setText(group->scopeText());
}

void FeeRateWindow::removeRates()
{
    const QList<QTableWidgetItem*> selected = m_rateGrid->selectedItems();
    if (selected.isEmpty())
        return;
    // The topmost selected row is the group's title row for a whole group, or the single class row
    // for an entry.
    int row = selected.first()->row();
    for (const QTableWidgetItem* item : selected)
        row = qMin(row, item->row());
    if (row >= m_rows.size() || m_rows[row].group == 0)
        return;
    FeeRates rates = m_model.feeRates();
    EditResult result;
    if (m_removeButton->text() == kRemoveGroup) {
        result = rates.removeGroup(m_rows[row].group);
        // Removing the last group switches fee administration off in the model.
        if (result && !rates.hasGroups())
            m_model.setStartgeldverwaltungEin(false);
    } else {
        result = rates.removeEntry(m_rows[row].group, m_rows[row].klasse);
    }
    if (!result) {
        m_session.prompter().error(result.message);
        return;
    }
    handOver();
    showRates();
    m_rateGrid->clearSelection();
    m_rateGrid->scrollToTop();
    m_removeButton->setEnabled(false);
    fillClassList();
}

// Writes the close state of the fee rates into the model, marks the event as changed and tells
// listeners through handedOver.
void FeeRateWindow::handOver()
{
    const FeeRatesCloseState state = m_model.feeRates().close();
    m_model.setStartgeldverwaltungEin(state.StartgeldverwaltungEin);
    m_model.setSaetzeProGruppe(state.SaetzeProGruppe);
    m_model.markChanged();
    emit handedOver();
}

void FeeRateWindow::closeEvent(QCloseEvent* event)
{
    // Reached once the close questions let the window go.
    handOver();
    event->accept();
}

bool FeeRateWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Leaving the second rate with digits while the first has none beeps, shows an error and
    // returns focus to the first rate; the focus event still goes on to the box.
    if (watched == m_rate2Edit && event->type() == QEvent::FocusOut && rateText(m_rate2Edit) != u"  ,  "
        && rateText(m_rate1Edit) == u"  ,  ") {
        m_session.sound().warningBeep();
        m_session.prompter().error(QStringLiteral("Sie haben keinen ersten Startgeldsatz eingegeben."));
        m_rate1Edit->setFocus();
    }
    if (watched == m_rateGrid && event->type() == QEvent::KeyRelease
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete && m_removeButton->isEnabled()) {
        // Delete only acts while a row is selected for removal; No is the safe answer, and the key
        // release is consumed whatever the answer.
        if (m_session.prompter().confirm(
                QStringLiteral("Möchten Sie die markierten Einträge aus der Liste der Startgeldsätze löschen?"),
                SafeAnswer::No))
            removeRates();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace velocan
