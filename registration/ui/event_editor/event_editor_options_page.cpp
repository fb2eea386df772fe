/*
 * Edits the further event options: number ranges per course, automatic start numbers, the
 * translation table, certificates, fee administration and the preset fee rate. Check boxes write
 * straight into the model's definition and mark it changed. The range grid is collected and
 * checked through writeNumberRanges only when the focus leaves it, or through commitNumberRanges
 * before a save, and m_gridEdited records edits not yet checked. A key filter beeps at and
 * swallows characters the number fields refuse. fill() reads everything from the working copy, and
 * activate() re-syncs the fee controls after the fee-rate window hands over; both work under
 * m_filling, so the programmatic updates do not echo back into the model.
 */
#include "registration/ui/event_editor/event_editor_options_page.h"
#include "core/controls/arrows_only.h"

#include "core/controls/bit_check_box.h"
#include "core/digits.h"
#include "core/prompter.h"
#include "core/session.h"
#include "platform/sound.h"
#include "registration/event_editor_model.h"
#include "registration/ui/editor_look.h"
#include "registration/ui/event_editor/fee_rate_window.h"
#include "registration/ui/event_editor/number_range_grid.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace velocan {

namespace {

    // The range grid edits numbers only; its editors report their keys to the page's filter.
    class RangeDelegate : public QStyledItemDelegate {
    public:
        // The delegate is owned by its parent (the grid); keyFilter is the page, which receives
        // the editors' key presses.
        RangeDelegate(QObject* keyFilter, QObject* parent)
            : QStyledItemDelegate(parent)
            , m_keyFilter(keyFilter)
        {
        }
        QWidget* createEditor(
            QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
        {
            // Cell editors are created anew for each edit and are not members, so eventFilter
            // recognises them by this object name.
            QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
            editor->setObjectName(QStringLiteral("StringAlignGrid1Editor"));
            editor->installEventFilter(m_keyFilter);
            return editor;
        }

    private:
        QObject* m_keyFilter;
    };

} // namespace

OptionsPage::OptionsPage(EventEditorModel& model, Session& session, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_session(session)
{
    setObjectName(QStringLiteral("WeitereOptionen"));
    auto* layout = new QGridLayout(this);

    auto* ranges = new QGroupBox(QStringLiteral(" Nummernkreise "), this);
    auto* rangesLayout = new QVBoxLayout(ranges);
    m_numberRangesCheck = editorlook::checkBox(
        ranges, QStringLiteral("BitCheckBox1"), QStringLiteral("&Nummernkreise für Laufstrecken verwenden"));
    rangesLayout->addWidget(m_numberRangesCheck);
    rangesLayout->addWidget(new QLabel(QStringLiteral("Startnummernbereiche"), ranges));
    // The grid starts with no rows and four columns (course, from, to, next); fill() creates the
    // rows.
    m_numberRangeGrid = new NumberRangeGrid(0, 4, ranges);
    m_numberRangeGrid->setObjectName(QStringLiteral("StringAlignGrid1"));
    m_numberRangeGrid->setHorizontalHeaderLabels(
        { QStringLiteral("Laufstrecke"), QStringLiteral("von"), QStringLiteral("bis"), QStringLiteral("nächste") });
    m_numberRangeGrid->verticalHeader()->hide();
    m_numberRangeGrid->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    // Five-digit numbers fit in 60 pixels; the competition's name takes the rest.
    for (int column = 1; column < 4; ++column)
        m_numberRangeGrid->setColumnWidth(column, 60);
    // Parented to the grid, so the grid deletes the delegate; key presses go to this page's
    // eventFilter.
    m_numberRangeGrid->setItemDelegate(new RangeDelegate(this, m_numberRangeGrid));
    // Filtering the grid itself covers typing into a cell before any editor exists.
    m_numberRangeGrid->installEventFilter(this);
    rangesLayout->addWidget(m_numberRangeGrid);
    // The ranges box spans rows 0 to 2 of the left column, and the other boxes stack in rows 0 to
    // 3 on the right.
    layout->addWidget(ranges, 0, 0, 3, 1);

    auto* automatic = new QGroupBox(QStringLiteral(" automatische Startnummernvergabe "), this);
    auto* automaticLayout = new QGridLayout(automatic);
    m_automaticNumbersCheck = editorlook::checkBox(
        automatic, QStringLiteral("BitCheckBox2"), QStringLiteral("a&utomatische Startnummernvergabe"));
    m_nextNumberLabel = new QLabel(QStringLiteral("nächste zu vergebende Startnummer"), automatic);
    m_nextNumberLabel->setObjectName(QStringLiteral("Label8"));
    m_nextNumberEdit = editorlook::lineEdit(automatic, QStringLiteral("Edit8"));
    // The validator allows only digits, including an empty field; eventFilter also beeps at other
    // printable keys.
    m_nextNumberEdit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), m_nextNumberEdit));
    m_nextNumberEdit->installEventFilter(this);
    automaticLayout->addWidget(m_automaticNumbersCheck, 0, 0, 1, 2);
    automaticLayout->addWidget(m_nextNumberLabel, 1, 0);
    automaticLayout->addWidget(m_nextNumberEdit, 1, 1);
    layout->addWidget(automatic, 0, 1);

    auto* translation = new QGroupBox(QStringLiteral(" Startnummernübersetzungstabelle "), this);
    auto* translationLayout = new QVBoxLayout(translation);
    m_translationTableCheck = editorlook::checkBox(
        translation, QStringLiteral("BitCheckBox5"), QStringLiteral("Übersetzungstabelle verwenden"));
    translationLayout->addWidget(m_translationTableCheck);
    layout->addWidget(translation, 1, 1);

    auto* extra = new QGroupBox(QStringLiteral(" zusätzliche Angaben bei Teilnehmererfassung "), this);
    auto* extraLayout = new QVBoxLayout(extra);
    m_certificateCheck
        = editorlook::checkBox(extra, QStringLiteral("BitCheckBox4"), QStringLiteral("&Teilnehmerurkunde gewünscht"));
    m_feeAdministrationCheck = editorlook::checkBox(
        extra, QStringLiteral("BitCheckBox3"), QStringLiteral("Startgeld&verwaltung aktivieren"));
    m_feeRatesButton = new QPushButton(QStringLiteral("Start&geldsätze"), extra);
    m_feeRatesButton->setObjectName(QStringLiteral("Button5"));
    m_feeRatesButton->setAutoDefault(false);
    extraLayout->addWidget(m_certificateCheck);
    extraLayout->addWidget(m_feeAdministrationCheck);
    extraLayout->addWidget(m_feeRatesButton);
    layout->addWidget(extra, 2, 1);

    auto* preset = new QGroupBox(QStringLiteral(" Vorbelegung für Startgelderfassung "), this);
    auto* presetLayout = new QHBoxLayout(preset);
    m_manualEntryLabel = new QLabel(QStringLiteral("manuelle Teilnehmererfassung"), preset);
    m_manualEntryLabel->setObjectName(QStringLiteral("Label17"));
    m_presetRateLabel = new QLabel(QStringLiteral("Satz :"), preset);
    m_presetRateLabel->setObjectName(QStringLiteral("Label18"));
    m_presetRateEdit = editorlook::lineEdit(preset, QStringLiteral("Edit7"));
    // One character only, and eventFilter lets only "1" or "2" through.
    m_presetRateEdit->setMaxLength(1);
    m_presetRateEdit->setMaximumWidth(30);
    m_presetRateEdit->installEventFilter(this);
    m_presetRateSpin = new QSpinBox(preset);
    m_presetRateSpin->setObjectName(QStringLiteral("UpDown1"));
    // The range stays 1 to 1 until fill() or activate() raise the maximum to the model's rates per
    // group.
    m_presetRateSpin->setRange(1, 1);
    showArrowsOnly(m_presetRateSpin); // "Edit7" shows the number
    presetLayout->addWidget(m_manualEntryLabel);
    presetLayout->addWidget(m_presetRateLabel);
    presetLayout->addWidget(m_presetRateEdit);
    presetLayout->addWidget(m_presetRateSpin);
    layout->addWidget(preset, 3, 1);

    connectClickAndKeyUp(m_numberRangesCheck, this, [this] { numberRangesToggled(); });
    connectClickAndKeyUp(m_automaticNumbersCheck, this, [this] { automaticNumbersToggled(); });
    connectClickAndKeyUp(m_feeAdministrationCheck, this, [this] { feeAdministrationToggled(); });
    connectClickAndKeyUp(m_certificateCheck, this, [this] { certificateToggled(); });
    connectClickAndKeyUp(m_translationTableCheck, this, [this] { translationTableToggled(); });
    // textChanged also fires on setText during fill(), hence the m_filling check.
    connect(m_nextNumberEdit, &QLineEdit::textChanged, this, [this] {
        if (!m_filling)
            nextNumberChanged();
    });
    connect(m_presetRateEdit, &QLineEdit::editingFinished, this, [this] { leavePresetRate(); });
    connect(m_presetRateSpin, &QSpinBox::valueChanged, this, [this] {
        if (!m_filling)
            presetRateStepped();
    });
    // itemChanged fires for every item fill() inserts, so only edits made outside fill() set
    // m_gridEdited and mark the copy changed.
    connect(m_numberRangeGrid, &QTableWidget::itemChanged, this, [this] {
        if (!m_filling) {
            m_gridEdited = true;
            m_model.markChanged();
        }
    });
    connect(m_feeRatesButton, &QPushButton::clicked, this, [this] { openFeeRates(); });

    // The range grid is checked when the focus leaves it, wherever the focus goes, except to a
    // button that saves: the save checks the grid itself, and once is enough.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        // The grid is checked only on a move from inside it to a non-null widget outside it, in
        // this page's window, that is not a save button; focus going to a message box or another
        // window does not count.
        if (inGrid(old) && !inGrid(now) && now && now->window() == window() && !m_saveButtons.contains(now))
            leaveNumberRanges();
    });
}

bool OptionsPage::inGrid(const QWidget* widget) const
{
    // isAncestorOf also covers the cell editors, which are children of the grid's viewport.
    return widget && (widget == m_numberRangeGrid || m_numberRangeGrid->isAncestorOf(widget));
}

void OptionsPage::fill()
{
    m_filling = true;
    EventDefinition definition = m_model.definition();
    // The old rows are dropped first; the rows are rebuilt at the end from the definition.
    m_numberRangeGrid->setRowCount(0);

    m_translationTableCheck->setChecked(definition.MappingAktiv());
    m_certificateCheck->setChecked(definition.Urkundenoption());
    m_feeAdministrationCheck->setChecked(definition.StartgeldverwaltungAktiv());
    // The model's runtime flag follows the saved definition, and activate() later reads that flag.
    m_model.setStartgeldverwaltungEin(definition.StartgeldverwaltungAktiv());

    // Without fee rates the rates button follows the check box, while the preset inputs stay off
    // with the spin box fixed at 1 to 1.
    if (!m_model.hasFeeRates()) {
        m_feeRatesButton->setEnabled(m_feeAdministrationCheck->isChecked());
        setPresetRateEnabled(false);
        m_presetRateSpin->setMaximum(1);
        m_presetRateSpin->setValue(1);
    } else {
        const FeeRates rates = m_model.feeRates();
        m_feeRatesButton->setEnabled(true);
        m_presetRateEdit->setText(rates.presetRate());
        // For example, with 2 rates per group the spin box runs from 1 to 2: a stored preset of
        // "5" is clamped to 2, and a non-numeric preset becomes 1. Because m_filling is set,
        // setValue does not call presetRateStepped.
        m_model.setSaetzeProGruppe(rates.ratesPerGroup());
        m_presetRateSpin->setMaximum(m_model.SaetzeProGruppe());
        bool isNumber = false;
        const int preset = rates.presetRate().toInt(&isNumber);
        m_presetRateSpin->setValue(isNumber ? qBound(1, preset, m_model.SaetzeProGruppe()) : 1);
        setPresetRateEnabled(m_feeAdministrationCheck->isChecked());
    }

    m_automaticNumbersCheck->setChecked(definition.Startnummernautomatik());
    m_nextNumberEdit->setText(definition.naechsteStartnummer());
    m_numberRangesCheck->setChecked(definition.NummernkreiseAktiv());
    // Active number ranges disable the next-number field whatever the automatic box says;
    // otherwise that field follows the automatic box and the grid is disabled.
    if (m_numberRangesCheck->isChecked()) {
        setNextNumberEnabled(false);
        setGridEnabled(true);
    } else {
        setNextNumberEnabled(m_automaticNumbersCheck->isChecked());
        setGridEnabled(false);
    }

    const QList<NumberRangeRow> rows = definition.numberRanges();
    m_numberRangeGrid->setRowCount(int(rows.size()));
    for (int row = 0; row < rows.size(); ++row) {
        const QStringList cells = { rows[row].Laufstrecke, rows[row].von, rows[row].bis, rows[row].naechste };
        for (int column = 0; column < 4; ++column) {
            auto* item = new QTableWidgetItem(cells[column]);
            if (column == 0)
                item->setFlags(item->flags() & ~Qt::ItemIsEditable); // the check finds the line by this name
            else
                item->setTextAlignment(Qt::AlignCenter);
            m_numberRangeGrid->setItem(row, column, item);
        }
    }
    // Rows loaded from the definition count as checked, so a save that changes nothing in the grid
    // does not check it again.
    m_gridEdited = false;
    m_filling = false;
}

void OptionsPage::activate()
{
    m_filling = true;
    // activate() runs after the fee-rate window's handover, whose rates per group may have
    // changed.
    m_presetRateSpin->setMaximum(m_model.SaetzeProGruppe());
    if (m_model.StartgeldverwaltungEin()) {
        // The fee-rate window switches fee administration on with its first group, also after it
        // was switched off here: the box shows what the event is saved with.
        m_feeAdministrationCheck->setChecked(true);
        m_feeRatesButton->setEnabled(true);
        m_manualEntryLabel->setEnabled(true);
        m_presetRateLabel->setEnabled(true);
        m_presetRateEdit->setEnabled(true);
        m_presetRateSpin->setEnabled(true);
        // The preset text is refreshed only when rates exist; the spin box value is left as it is.
        if (m_model.hasFeeRates())
            m_presetRateEdit->setText(m_model.feeRates().presetRate());
    } else {
        m_feeRatesButton->setEnabled(false);
        m_feeAdministrationCheck->setChecked(false);
        setPresetRateEnabled(false);
        m_presetRateSpin->setMaximum(1);
    }
    m_filling = false;
}

void OptionsPage::translationTableToggled()
{
    m_model.definition().setMappingAktiv(m_translationTableCheck->isChecked());
    m_model.markChanged();
}

void OptionsPage::certificateToggled()
{
    m_model.definition().setUrkundenoption(m_certificateCheck->isChecked());
    m_model.markChanged();
}

void OptionsPage::feeAdministrationToggled()
{
    const bool on = m_feeAdministrationCheck->isChecked();
    m_model.definition().setStartgeldverwaltungAktiv(on);
    m_model.setStartgeldverwaltungEin(on);
    m_feeRatesButton->setEnabled(on);
    m_manualEntryLabel->setEnabled(on);
    m_presetRateLabel->setEnabled(on);
    // The preset rate inputs need fee administration switched on and at least one fee rate.
    m_presetRateEdit->setEnabled(on && m_model.hasFeeRates());
    m_presetRateSpin->setEnabled(on && m_model.hasFeeRates());
    m_model.markChanged();
}

void OptionsPage::automaticNumbersToggled()
{
    const bool on = m_automaticNumbersCheck->isChecked();
    // The next number can be edited only with automatic numbers on and number ranges off.
    setNextNumberEnabled(on && !m_numberRangesCheck->isChecked());
    // The flag and the current text are stored together, even when the field is disabled.
    m_model.definition().setStartnummernautomatik(on, m_nextNumberEdit->text());
    m_model.markChanged();
}

void OptionsPage::nextNumberChanged()
{
    m_model.definition().setStartnummernautomatik(m_automaticNumbersCheck->isChecked(), m_nextNumberEdit->text());
    m_model.markChanged();
}

void OptionsPage::numberRangesToggled()
{
    const bool on = m_numberRangesCheck->isChecked();
    setNextNumberEnabled(!on && m_automaticNumbersCheck->isChecked());
    setGridEnabled(on);
    m_model.definition().setNummernkreiseAktiv(on);
    m_model.markChanged();
}

void OptionsPage::leavePresetRate()
{
    // A disabled field has nothing to commit, so leaving it does nothing.
    if (m_filling || !m_presetRateEdit->isEnabled())
        return;
    bool isNumber = false;
    const int value = m_presetRateEdit->text().toInt(&isNumber);
    if (!isNumber)
        return; // nothing to store; the field keeps what the user typed until a rate is chosen
    // For example, with a maximum of 1 and "2" typed, there is a beep and an error, and the focus
    // goes back to the field with the text still in it.
    if (value > m_presetRateSpin->maximum()) {
        m_session.sound().warningBeep();
        m_session.prompter().error(QStringLiteral("Sie haben nur einen Startgeldsatz angelegt."));
        m_presetRateEdit->setFocus();
        return;
    }
    // The model's own check; a refusal shows its message and keeps the focus in the field.
    const EditResult result = m_model.feeRates().setPresetRate(m_presetRateEdit->text(), m_presetRateSpin->maximum());
    if (!result) {
        m_session.prompter().error(result.message);
        m_presetRateEdit->setFocus();
        return;
    }
    // The spin box follows the text under m_filling, so presetRateStepped does not write the same
    // value back.
    m_filling = true;
    m_presetRateSpin->setValue(value);
    m_filling = false;
    m_model.markChanged();
}

void OptionsPage::presetRateStepped()
{
    // This is the reverse direction: a step of the spin box becomes the field's text and the
    // stored preset.
    const QString text = QString::number(m_presetRateSpin->value());
    m_filling = true;
    m_presetRateEdit->setText(text);
    m_filling = false;
    m_model.feeRates().setPresetRate(text, m_presetRateSpin->maximum());
    m_model.markChanged();
}

bool OptionsPage::leaveNumberRanges()
{
    // Nothing to check counts as success: during a fill, with the grid disabled, or with no rows.
    if (m_filling || !m_numberRangeGrid->isEnabled() || m_numberRangeGrid->rowCount() == 0)
        return true;
    // A refusal's message takes the focus from the grid as well; that must not check again.
    if (m_inGridExit)
        return true;
    m_inGridExit = true;
    // One row per grid line with its four cell texts; a missing item reads as an empty string.
    QList<NumberRangeRow> rows;
    for (int row = 0; row < m_numberRangeGrid->rowCount(); ++row) {
        auto cell = [&](int column) {
            const QTableWidgetItem* item = m_numberRangeGrid->item(row, column);
            return item ? item->text() : QString();
        };
        rows.append({ cell(0), cell(1), cell(2), cell(3) });
    }
    // Checks and stores all rows in one call; on a refusal, index is the refused row, or negative
    // when no row is named.
    const EditResult result = m_model.definition().writeNumberRanges(rows);
    if (!result) {
        m_session.prompter().error(result.message);
        m_numberRangeGrid->setFocus();
        // The cursor goes to the refused row's first number column.
        if (result.index >= 0)
            m_numberRangeGrid->setCurrentCell(result.index, 1);
    } else {
        // Only success clears the edit mark, so a refused grid is checked again by the next
        // commitNumberRanges.
        m_gridEdited = false;
    }
    // Cleared only after the message box has closed and the focus is back, so the focus change the
    // box causes does not check again.
    m_inGridExit = false;
    return result.ok;
}

bool OptionsPage::commitNumberRanges()
{
    // An editor that is committed changes its item; itemChanged then sets m_gridEdited, so the
    // check below sees that edit as well.
    m_numberRangeGrid->commitEditor();
    // An unchanged grid passes without a check.
    return !m_gridEdited || leaveNumberRanges();
}

void OptionsPage::openFeeRates()
{
    // The QPointer becomes null once the window is destroyed, so at most one fee-rate window
    // exists at a time; an open one is only brought to the front.
    if (m_feeRates) {
        m_feeRates->raise();
        m_feeRates->activateWindow();
        return;
    }
    m_feeRates = new FeeRateWindow(m_model, m_session, this);
    // After a handover the fee controls are re-synced at once only while the page is shown.
    connect(m_feeRates, &FeeRateWindow::handedOver, this, [this] {
        if (isVisible())
            activate();
    });
    m_feeRates->show();
}

bool OptionsPage::eventFilter(QObject* watched, QEvent* event)
{
    // Only key presses are filtered; every other event passes through.
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    const QString text = static_cast<QKeyEvent*>(event)->text();
    // Keys with no printable text (arrows, Backspace, Delete, Tab, modifiers) are never refused.
    const bool printable = !text.isEmpty() && text.at(0).isPrint();
    bool refused = false;
    // Typing straight into a cell opens its editor with that key; the grid filters it the same way.
    if (watched == m_nextNumberEdit || watched == m_numberRangeGrid
        || watched->objectName() == u"StringAlignGrid1Editor")
        refused = printable && !isDigits(text);
    else if (watched == m_presetRateEdit)
        refused = printable && text != u"1" && text != u"2";
    if (refused) {
        m_session.sound().warningBeep();
        // Returning true swallows the refused key, so it never reaches the field.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void OptionsPage::setNextNumberEnabled(bool enabled)
{
    m_nextNumberEdit->setEnabled(enabled);
    m_nextNumberLabel->setEnabled(enabled);
    editorlook::setNextNumberGrey(m_nextNumberEdit, !enabled);
}

void OptionsPage::setGridEnabled(bool enabled)
{
    m_numberRangeGrid->setEnabled(enabled);
    editorlook::setNextNumberGrey(m_numberRangeGrid, !enabled);
}

void OptionsPage::setPresetRateEnabled(bool enabled)
{
    m_manualEntryLabel->setEnabled(enabled);
    m_presetRateLabel->setEnabled(enabled);
    m_presetRateEdit->setEnabled(enabled);
    m_presetRateSpin->setEnabled(enabled);
}

} // namespace velocan
