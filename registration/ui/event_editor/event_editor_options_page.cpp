#include "registration/ui/event_editor/event_editor_options_page.h"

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
        RangeDelegate(QObject* keyFilter, QObject* parent)
            : QStyledItemDelegate(parent)
            , m_keyFilter(keyFilter)
        {
        }
        QWidget* createEditor(
            QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
        {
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
    BitCheckBox1 = editorlook::checkBox(
        ranges, QStringLiteral("BitCheckBox1"), QStringLiteral("&Nummernkreise für Laufstrecken verwenden"));
    rangesLayout->addWidget(BitCheckBox1);
    rangesLayout->addWidget(new QLabel(QStringLiteral("Startnummernbereiche"), ranges));
    StringAlignGrid1 = new NumberRangeGrid(0, 4, ranges);
    StringAlignGrid1->setObjectName(QStringLiteral("StringAlignGrid1"));
    StringAlignGrid1->setHorizontalHeaderLabels(
        { QStringLiteral("Laufstrecke"), QStringLiteral("von"), QStringLiteral("bis"), QStringLiteral("nächste") });
    StringAlignGrid1->verticalHeader()->hide();
    StringAlignGrid1->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    // Five-digit numbers fit in 60 pixels; the competition's name takes the rest.
    for (int column = 1; column < 4; ++column)
        StringAlignGrid1->setColumnWidth(column, 60);
    StringAlignGrid1->setItemDelegate(new RangeDelegate(this, StringAlignGrid1));
    StringAlignGrid1->installEventFilter(this);
    rangesLayout->addWidget(StringAlignGrid1);
    layout->addWidget(ranges, 0, 0, 3, 1);

    auto* automatic = new QGroupBox(QStringLiteral(" automatische Startnummernvergabe "), this);
    auto* automaticLayout = new QGridLayout(automatic);
    BitCheckBox2 = editorlook::checkBox(
        automatic, QStringLiteral("BitCheckBox2"), QStringLiteral("a&utomatische Startnummernvergabe"));
    Label8 = new QLabel(QStringLiteral("nächste zu vergebende Startnummer"), automatic);
    Label8->setObjectName(QStringLiteral("Label8"));
    Edit8 = editorlook::lineEdit(automatic, QStringLiteral("Edit8"));
    Edit8->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), Edit8));
    Edit8->installEventFilter(this);
    automaticLayout->addWidget(BitCheckBox2, 0, 0, 1, 2);
    automaticLayout->addWidget(Label8, 1, 0);
    automaticLayout->addWidget(Edit8, 1, 1);
    layout->addWidget(automatic, 0, 1);

    auto* translation = new QGroupBox(QStringLiteral(" Startnummernübersetzungstabelle "), this);
    auto* translationLayout = new QVBoxLayout(translation);
    BitCheckBox5 = editorlook::checkBox(
        translation, QStringLiteral("BitCheckBox5"), QStringLiteral("Übersetzungstabelle verwenden"));
    translationLayout->addWidget(BitCheckBox5);
    layout->addWidget(translation, 1, 1);

    auto* extra = new QGroupBox(QStringLiteral(" zusätzliche Angaben bei Teilnehmererfassung "), this);
    auto* extraLayout = new QVBoxLayout(extra);
    BitCheckBox4
        = editorlook::checkBox(extra, QStringLiteral("BitCheckBox4"), QStringLiteral("&Teilnehmerurkunde gewünscht"));
    BitCheckBox3 = editorlook::checkBox(
        extra, QStringLiteral("BitCheckBox3"), QStringLiteral("Startgeld&verwaltung aktivieren"));
    Button5 = new QPushButton(QStringLiteral("Start&geldsätze"), extra);
    Button5->setObjectName(QStringLiteral("Button5"));
    Button5->setAutoDefault(false);
    extraLayout->addWidget(BitCheckBox4);
    extraLayout->addWidget(BitCheckBox3);
    extraLayout->addWidget(Button5);
    layout->addWidget(extra, 2, 1);

    auto* preset = new QGroupBox(QStringLiteral(" Vorbelegung für Startgelderfassung "), this);
    auto* presetLayout = new QHBoxLayout(preset);
    Label17 = new QLabel(QStringLiteral("manuelle Teilnehmererfassung"), preset);
    Label17->setObjectName(QStringLiteral("Label17"));
    Label18 = new QLabel(QStringLiteral("Satz :"), preset);
    Label18->setObjectName(QStringLiteral("Label18"));
    Edit7 = editorlook::lineEdit(preset, QStringLiteral("Edit7"));
    Edit7->setMaxLength(1);
    Edit7->setMaximumWidth(30);
    Edit7->installEventFilter(this);
    UpDown1 = new QSpinBox(preset);
    UpDown1->setObjectName(QStringLiteral("UpDown1"));
    UpDown1->setRange(1, 1);
    UpDown1->setMaximumWidth(40);
    presetLayout->addWidget(Label17);
    presetLayout->addWidget(Label18);
    presetLayout->addWidget(Edit7);
    presetLayout->addWidget(UpDown1);
    layout->addWidget(preset, 3, 1);

    connectClickAndKeyUp(BitCheckBox1, this, [this] { BitCheckBox1Click(); });
    connectClickAndKeyUp(BitCheckBox2, this, [this] { BitCheckBox2Click(); });
    connectClickAndKeyUp(BitCheckBox3, this, [this] { BitCheckBox3Click(); });
    connectClickAndKeyUp(BitCheckBox4, this, [this] { BitCheckBox4Click(); });
    connectClickAndKeyUp(BitCheckBox5, this, [this] { BitCheckBox5Click(); });
    connect(Edit8, &QLineEdit::textChanged, this, [this] {
        if (!m_filling)
            Edit8Change();
    });
    connect(Edit7, &QLineEdit::editingFinished, this, [this] { Edit7Exit(); });
    connect(UpDown1, &QSpinBox::valueChanged, this, [this] {
        if (!m_filling)
            UpDown1Click();
    });
    connect(StringAlignGrid1, &QTableWidget::itemChanged, this, [this] {
        if (!m_filling) {
            m_gridEdited = true;
            m_model.markChanged();
        }
    });
    connect(Button5, &QPushButton::clicked, this, [this] { Button5Click(); });

    // The range grid is checked when the focus leaves it, wherever the focus goes, except to a
    // button that saves: the save checks the grid itself, and once is enough.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        if (inGrid(old) && !inGrid(now) && now && now->window() == window() && !m_saveButtons.contains(now))
            StringAlignGrid1Exit();
    });
}

bool OptionsPage::inGrid(const QWidget* widget) const
{
    return widget && (widget == StringAlignGrid1 || StringAlignGrid1->isAncestorOf(widget));
}

void OptionsPage::fill()
{
    m_filling = true;
    EventDefinition definition = m_model.definition();
    StringAlignGrid1->setRowCount(0);

    BitCheckBox5->setChecked(definition.MappingAktiv());
    BitCheckBox4->setChecked(definition.Urkundenoption());
    BitCheckBox3->setChecked(definition.StartgeldverwaltungAktiv());
    m_model.setStartgeldverwaltungEin(definition.StartgeldverwaltungAktiv());

    if (!m_model.hasFeeRates()) {
        Button5->setEnabled(BitCheckBox3->isChecked());
        setPresetRateEnabled(false);
        UpDown1->setMaximum(1);
        UpDown1->setValue(1);
    } else {
        const FeeRates rates = m_model.feeRates();
        Button5->setEnabled(true);
        Edit7->setText(rates.presetRate());
        m_model.setSaetzeProGruppe(rates.ratesPerGroup());
        UpDown1->setMaximum(m_model.SaetzeProGruppe());
        bool isNumber = false;
        const int preset = rates.presetRate().toInt(&isNumber);
        UpDown1->setValue(isNumber ? qBound(1, preset, m_model.SaetzeProGruppe()) : 1);
        setPresetRateEnabled(BitCheckBox3->isChecked());
    }

    BitCheckBox2->setChecked(definition.Startnummernautomatik());
    Edit8->setText(definition.naechsteStartnummer());
    BitCheckBox1->setChecked(definition.NummernkreiseAktiv());
    if (BitCheckBox1->isChecked()) {
        setNextNumberEnabled(false);
        setGridEnabled(true);
    } else {
        setNextNumberEnabled(BitCheckBox2->isChecked());
        setGridEnabled(false);
    }

    const QList<NumberRangeRow> rows = definition.numberRanges();
    StringAlignGrid1->setRowCount(int(rows.size()));
    for (int row = 0; row < rows.size(); ++row) {
        const QStringList cells = { rows[row].Laufstrecke, rows[row].von, rows[row].bis, rows[row].naechste };
        for (int column = 0; column < 4; ++column) {
            auto* item = new QTableWidgetItem(cells[column]);
            if (column == 0)
                item->setFlags(item->flags() & ~Qt::ItemIsEditable); // the check finds the line by this name
            else
                item->setTextAlignment(Qt::AlignCenter);
            StringAlignGrid1->setItem(row, column, item);
        }
    }
    m_gridEdited = false;
    m_filling = false;
}

void OptionsPage::activate()
{
    m_filling = true;
    UpDown1->setMaximum(m_model.SaetzeProGruppe());
    if (m_model.StartgeldverwaltungEin()) {
        Label17->setEnabled(true);
        Label18->setEnabled(true);
        Edit7->setEnabled(true);
        UpDown1->setEnabled(true);
        if (m_model.hasFeeRates())
            Edit7->setText(m_model.feeRates().presetRate());
    } else {
        Button5->setEnabled(false);
        BitCheckBox3->setChecked(false);
        setPresetRateEnabled(false);
        UpDown1->setMaximum(1);
    }
    m_filling = false;
}

void OptionsPage::BitCheckBox5Click()
{
    m_model.definition().setMappingAktiv(BitCheckBox5->isChecked());
    m_model.markChanged();
}

void OptionsPage::BitCheckBox4Click()
{
    m_model.definition().setUrkundenoption(BitCheckBox4->isChecked());
    m_model.markChanged();
}

void OptionsPage::BitCheckBox3Click()
{
    const bool on = BitCheckBox3->isChecked();
    m_model.definition().setStartgeldverwaltungAktiv(on);
    m_model.setStartgeldverwaltungEin(on);
    Button5->setEnabled(on);
    Label17->setEnabled(on);
    Label18->setEnabled(on);
    Edit7->setEnabled(on && m_model.hasFeeRates());
    UpDown1->setEnabled(on && m_model.hasFeeRates());
    m_model.markChanged();
}

void OptionsPage::BitCheckBox2Click()
{
    const bool on = BitCheckBox2->isChecked();
    setNextNumberEnabled(on && !BitCheckBox1->isChecked());
    m_model.definition().setStartnummernautomatik(on, Edit8->text());
    m_model.markChanged();
}

void OptionsPage::Edit8Change()
{
    m_model.definition().setStartnummernautomatik(BitCheckBox2->isChecked(), Edit8->text());
    m_model.markChanged();
}

void OptionsPage::BitCheckBox1Click()
{
    const bool on = BitCheckBox1->isChecked();
    setNextNumberEnabled(!on && BitCheckBox2->isChecked());
    setGridEnabled(on);
    m_model.definition().setNummernkreiseAktiv(on);
    m_model.markChanged();
}

void OptionsPage::Edit7Exit()
{
    if (m_filling || !Edit7->isEnabled())
        return;
    bool isNumber = false;
    const int value = Edit7->text().toInt(&isNumber);
    if (!isNumber)
        return; // nothing to store; the field keeps what the user typed until a rate is chosen
    if (value > UpDown1->maximum()) {
        m_session.sound().warningBeep();
        m_session.prompter().error(QStringLiteral("Sie haben nur einen Startgeldsatz angelegt."));
        Edit7->setFocus();
        return;
    }
    const EditResult result = m_model.feeRates().setPresetRate(Edit7->text(), UpDown1->maximum());
    if (!result) {
        m_session.prompter().error(result.message);
        Edit7->setFocus();
        return;
    }
    m_filling = true;
    UpDown1->setValue(value);
    m_filling = false;
    m_model.markChanged();
}

void OptionsPage::UpDown1Click()
{
    const QString text = QString::number(UpDown1->value());
    m_filling = true;
    Edit7->setText(text);
    m_filling = false;
    m_model.feeRates().setPresetRate(text, UpDown1->maximum());
    m_model.markChanged();
}

bool OptionsPage::StringAlignGrid1Exit()
{
    if (m_filling || !StringAlignGrid1->isEnabled() || StringAlignGrid1->rowCount() == 0)
        return true;
    // A refusal's message takes the focus from the grid as well; that must not check again.
    if (m_inGridExit)
        return true;
    m_inGridExit = true;
    QList<NumberRangeRow> rows;
    for (int row = 0; row < StringAlignGrid1->rowCount(); ++row) {
        auto cell = [&](int column) {
            const QTableWidgetItem* item = StringAlignGrid1->item(row, column);
            return item ? item->text() : QString();
        };
        rows.append({ cell(0), cell(1), cell(2), cell(3) });
    }
    const EditResult result = m_model.definition().writeNumberRanges(rows);
    if (!result) {
        m_session.prompter().error(result.message);
        StringAlignGrid1->setFocus();
        if (result.index >= 0)
            StringAlignGrid1->setCurrentCell(result.index, 1);
    } else {
        m_gridEdited = false;
    }
    m_inGridExit = false;
    return result.ok;
}

bool OptionsPage::commitNumberRanges()
{
    StringAlignGrid1->commitEditor();
    return !m_gridEdited || StringAlignGrid1Exit();
}

void OptionsPage::Button5Click()
{
    if (m_feeRates) {
        m_feeRates->raise();
        m_feeRates->activateWindow();
        return;
    }
    m_feeRates = new FeeRateWindow(m_model, m_session, this);
    connect(m_feeRates, &FeeRateWindow::closed, this, [this] {
        if (isVisible())
            activate();
    });
    m_feeRates->show();
}

bool OptionsPage::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    const QString text = static_cast<QKeyEvent*>(event)->text();
    const bool printable = !text.isEmpty() && text.at(0).isPrint();
    bool refused = false;
    // Typing straight into a cell opens its editor with that key; the grid filters it the same way.
    if (watched == Edit8 || watched == StringAlignGrid1 || watched->objectName() == u"StringAlignGrid1Editor")
        refused = printable && !isDigits(text);
    else if (watched == Edit7)
        refused = printable && text != u"1" && text != u"2";
    if (refused) {
        m_session.sound().warningBeep();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void OptionsPage::setNextNumberEnabled(bool enabled)
{
    Edit8->setEnabled(enabled);
    Label8->setEnabled(enabled);
    editorlook::setNextNumberGrey(Edit8, !enabled);
}

void OptionsPage::setGridEnabled(bool enabled)
{
    StringAlignGrid1->setEnabled(enabled);
    editorlook::setNextNumberGrey(StringAlignGrid1, !enabled);
}

void OptionsPage::setPresetRateEnabled(bool enabled)
{
    Label17->setEnabled(enabled);
    Label18->setEnabled(enabled);
    Edit7->setEnabled(enabled);
    UpDown1->setEnabled(enabled);
}

} // namespace velocan
