#include "registration/ui/event_editor.h"

#include "core/controls/bit_check_box.h"
#include "core/event_document.h"
#include "core/event_lines.h"
#include "core/session.h"
#include "core/shared_state.h"
#include "core/ui/common_look.h"
#include "core/ui/message_box.h"
#include "core/ui/message_dialog.h"
#include "platform/sound.h"
#include "registration/definition_save.h"
#include "registration/event_definition.h"
#include "registration/fee_rates.h"
#include "registration/ui/editor_look.h"
#include "registration/ui/t_form43.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QShortcut>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace velocan {

namespace el = eventlines;

namespace {

    const QString kZeitmesssystemFehlt
        = QStringLiteral("Bitte geben Sie das Zeitmesssystem, das bei dieser Veranstaltung eingesetzt wird, an.");
    const QString kSpeichernFrage
        = QStringLiteral("Die Veranstaltungsdaten wurden geändert. Sollen die Änderungen gespeichert werden?");

    // The range grid edits numbers only; its editors report their keys to the window's filter.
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

    bool isDigitKey(const QString& text) { return text.size() == 1 && text.at(0) >= u'0' && text.at(0) <= u'9'; }

} // namespace

TForm6::TForm6(Session& session, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_session(session)
    , m_state(session.state())
    , m_document(session.document())
    , m_bearbeitungsmodus(session.state().Bearbeitungsmodus)
    , m_sound(session.sound())
{
    setAttribute(Qt::WA_DeleteOnClose);
    buildWindow();
    FormCreate();
}

TForm6::~TForm6() = default;

// ---------------------------------------------------------------------------------------------
// Building the window

void TForm6::buildWindow()
{
    setObjectName(QStringLiteral("Form6"));
    setWindowTitle(QStringLiteral("Velocan - Veranstaltungsdaten eingeben"));

    auto* layout = new QVBoxLayout(this);
    TabbedNotebook1 = new QTabWidget(this);
    TabbedNotebook1->setObjectName(QStringLiteral("TabbedNotebook1"));
    TabbedNotebook1->addTab(buildPage0(), QStringLiteral("Veranstaltungsdaten"));
    TabbedNotebook1->addTab(buildPage1(), QStringLiteral("Altersklassen"));
    TabbedNotebook1->addTab(buildPage2(), QStringLiteral("Wettbewerbe"));
    // The special scorings have their own window code; the page is kept so page numbers and the
    // page guards stay as the users know them.
    auto* page3 = new QWidget;
    page3->setObjectName(QStringLiteral("Sonderwertungen"));
    TabbedNotebook1->addTab(page3, QStringLiteral("Sonderwertungen"));
    TabbedNotebook1->addTab(buildPage4(), QStringLiteral("Weitere Optionen"));
    layout->addWidget(TabbedNotebook1);
    connect(TabbedNotebook1, &QTabWidget::currentChanged, this, [this](int) { TabbedNotebook1Click(); });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    BitBtn1 = new QPushButton(QStringLiteral("&Übernehmen"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setToolTip(QStringLiteral("Daten speichern"));
    BitBtn3 = new QPushButton(QStringLiteral("&OK"), this);
    BitBtn3->setObjectName(QStringLiteral("BitBtn3"));
    BitBtn3->setToolTip(QStringLiteral("Speichern und Fenster schließen"));
    BitBtn2 = new QPushButton(QStringLiteral("&Abbruch"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setToolTip(QStringLiteral("Fenster ohne Speichern schließen"));
    for (QPushButton* button : { BitBtn1, BitBtn3, BitBtn2 }) {
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    layout->addLayout(buttons);
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(BitBtn3, &QPushButton::clicked, this, [this] { BitBtn3Click(); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, [this] { BitBtn2Click(); });

    // The range grid is checked when the focus leaves it, wherever the focus goes.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        auto inGrid = [this](QWidget* w) { return w && (w == StringAlignGrid1 || StringAlignGrid1->isAncestorOf(w)); };
        if (inGrid(old) && !inGrid(now) && now && now->window() == this)
            StringAlignGrid1Exit();
    });

    SetFormDesign(this);
}

QWidget* TForm6::buildPage0()
{
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    auto addRow = [&](int row, const QString& caption, QWidget* field) {
        auto* label = new QLabel(caption, page);
        label->setBuddy(field);
        grid->addWidget(label, row, 0);
        grid->addWidget(field, row, 1);
    };
    Edit1 = editorlook::lineEdit(page, QStringLiteral("Edit1"));
    Edit2 = editorlook::lineEdit(page, QStringLiteral("Edit2"));
    Edit3 = editorlook::lineEdit(page, QStringLiteral("Edit3"));
    DateTimePicker1 = new QDateEdit(QDate::currentDate(), page);
    DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
    DateTimePicker1->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    DateTimePicker1->setCalendarPopup(true);
    ComboBox2 = new QComboBox(page);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    ComboBox2->addItems(EventDefinition::timingSystemItems());
    addRow(0, QStringLiteral("Veranstaltungsname :"), Edit1);
    addRow(1, QStringLiteral("Veranstalter :"), Edit2);
    addRow(2, QStringLiteral("Veranstaltungsort :"), Edit3);
    addRow(3, QStringLiteral("Veranstaltungsdatum :"), DateTimePicker1);
    addRow(4, QStringLiteral("Zeitmesssystem:"), ComboBox2);
    grid->setRowStretch(5, 1);

    for (QLineEdit* edit : { Edit1, Edit2, Edit3 }) {
        connect(edit, &QLineEdit::textEdited, this, [this] { markChanged(); });
        connect(edit, &QLineEdit::editingFinished, this, [this] { Edit1Exit(); });
    }
    connect(DateTimePicker1, &QDateEdit::dateChanged, this, [this] {
        if (!m_filling)
            markChanged();
    });
    connect(DateTimePicker1, &QDateEdit::editingFinished, this, [this] { Edit1Exit(); });
    connect(ComboBox2, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_filling)
            ComboBox2Change();
    });
    return page;
}

QWidget* TForm6::buildPage4()
{
    auto* page = new QWidget;
    auto* layout = new QGridLayout(page);

    auto* ranges = new QGroupBox(QStringLiteral(" Nummernkreise "), page);
    auto* rangesLayout = new QVBoxLayout(ranges);
    BitCheckBox1 = editorlook::checkBox(
        ranges, QStringLiteral("BitCheckBox1"), QStringLiteral("&Nummernkreise für Laufstrecken verwenden"));
    rangesLayout->addWidget(BitCheckBox1);
    rangesLayout->addWidget(new QLabel(QStringLiteral("Startnummernbereiche"), ranges));
    StringAlignGrid1 = new QTableWidget(0, 4, ranges);
    StringAlignGrid1->setObjectName(QStringLiteral("StringAlignGrid1"));
    StringAlignGrid1->setHorizontalHeaderLabels(
        { QStringLiteral("Laufstrecke"), QStringLiteral("von"), QStringLiteral("bis"), QStringLiteral("nächste") });
    StringAlignGrid1->verticalHeader()->hide();
    StringAlignGrid1->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    StringAlignGrid1->setTabKeyNavigation(true);
    StringAlignGrid1->setItemDelegate(new RangeDelegate(this, StringAlignGrid1));
    StringAlignGrid1->installEventFilter(this);
    rangesLayout->addWidget(StringAlignGrid1);
    layout->addWidget(ranges, 0, 0, 3, 1);

    auto* automatic = new QGroupBox(QStringLiteral(" automatische Startnummernvergabe "), page);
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

    auto* translation = new QGroupBox(QStringLiteral(" Startnummernübersetzungstabelle "), page);
    auto* translationLayout = new QVBoxLayout(translation);
    BitCheckBox5 = editorlook::checkBox(
        translation, QStringLiteral("BitCheckBox5"), QStringLiteral("Übersetzungstabelle verwenden"));
    translationLayout->addWidget(BitCheckBox5);
    layout->addWidget(translation, 1, 1);

    auto* extra = new QGroupBox(QStringLiteral(" zusätzliche Angaben bei Teilnehmererfassung "), page);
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

    auto* preset = new QGroupBox(QStringLiteral(" Vorbelegung für Startgelderfassung "), page);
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
            markChanged();
        }
    });
    connect(Button5, &QPushButton::clicked, this, [this] { Button5Click(); });
    return page;
}

// ---------------------------------------------------------------------------------------------
// Life cycle

void TForm6::FormCreate()
{
    m_filling = true;
    SaetzeProGruppe = 1;
    VeranstaltungGeaendert = false;
    Veranstaltungsdaten.clear();
    TabbedNotebook1->setCurrentIndex(0);
    m_lastPage = 0;

    if (m_bearbeitungsmodus == AktuelleVeranstaltung) {
        QStringList lines;
        const textfile::Status status = textfile::readLines(m_document.WettkampfDateiName(), lines);
        if (!status.ok()) {
            // Without the file there is nothing to edit; the window must not offer to overwrite it.
            m_filling = false;
            showError(status.message);
            QMetaObject::invokeMethod(
                this,
                [this] {
                    VeranstaltungGeaendert = false;
                    close();
                },
                Qt::QueuedConnection);
            return;
        }
        const int ende = lines.indexOf(el::Ende.toString());
        Veranstaltungsdaten = ende >= 0 ? lines.mid(0, ende + 1) : lines;
        m_geladen = Veranstaltungsdaten;
        const EventDefinition definition(Veranstaltungsdaten);
        Edit1->setText(definition.Veranstaltungsname());
        Edit2->setText(definition.Veranstalter());
        Edit3->setText(definition.Veranstaltungsort());
        const QDate date = definition.Veranstaltungsdatum();
        if (date.isValid())
            DateTimePicker1->setDate(date);
        ComboBox2->setCurrentIndex(qBound(0, m_state.Zeitmesssystem + 1, ComboBox2->count() - 1));
        fillCompetitionLists();
    } else {
        for (QLineEdit* edit : { Edit1, Edit2, Edit3, Edit4, Edit5, Edit6 })
            edit->clear();
        setSelectedSex(-1);
        ComboBox2->setCurrentIndex(0);
        Veranstaltungsdaten = EventDefinition::newEvent(
            QString(), QString(), QString(), DateTimePicker1->date(), m_state.Zeitmessfamilie);
        VeranstaltungGeaendert = true;
    }
    m_filling = false;
}

void TForm6::fillCompetitionLists()
{
    const bool filling = m_filling;
    m_filling = true;
    ListBox2->clear();
    ListBox5->clear();
    ListBox3->clear();
    const Competitions competitions(Veranstaltungsdaten);
    const QStringList names = competitions.names();
    for (const QString& name : names) {
        ListBox2->addItem(el::toListEntry(name));
        ListBox5->addItem(competitions.hasTeamScoring(name) ? QStringLiteral("  x") : QStringLiteral("   "));
    }
    if (!names.isEmpty()) {
        for (const QString& ageClass : competitions.admittedClasses(names.first()))
            ListBox3->addItem(el::toListEntry(ageClass));
        BearbeiteterWettbewerb = names.first();
    }
    m_filling = filling;
}

void TForm6::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

bool TForm6::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate)
        FormActivate();
    return QWidget::event(event);
}

void TForm6::FormShow()
{
    setAgeFieldsEditable(false);
    editorlook::setGrey(ListBox4, true);
    ListBox4->setEnabled(false);
    Button12->setEnabled(false);
    if (ListBox2->count() == 0) {
        Button7->setEnabled(false);
        Button10->setEnabled(false);
    }
    if (ListBox3->count() == 0) {
        Button9->setEnabled(false);
        editorlook::setCommandEnabled(Button13, false);
    }
}

void TForm6::FormActivate()
{
    if (TabbedNotebook1->currentIndex() != 4)
        return;
    m_filling = true;
    UpDown1->setMaximum(SaetzeProGruppe);
    if (StartgeldverwaltungEin) {
        Label17->setEnabled(true);
        Label18->setEnabled(true);
        Edit7->setEnabled(true);
        UpDown1->setEnabled(true);
        if (hasFeeRates()) {
            const FeeRates rates(Veranstaltungsdaten);
            Edit7->setText(rates.presetRate());
        }
    } else {
        Button5->setEnabled(false);
        BitCheckBox3->setChecked(false);
        setPresetRateEnabled(false);
        UpDown1->setMaximum(1);
    }
    m_filling = false;
}

// ---------------------------------------------------------------------------------------------
// Pages

void TForm6::TabbedNotebook1Click()
{
    if (m_inPageChange)
        return;
    const int page = TabbedNotebook1->currentIndex();
    const EventDefinition definition(Veranstaltungsdaten);
    const EditResult guard = definition.checkPage(page);
    int shown = page;
    if (!guard) {
        m_sound.warningBeep();
        MessageDlg(this, guard.message, MsgType::Information);
        shown = guard.index;
        m_inPageChange = true;
        TabbedNotebook1->setCurrentIndex(shown);
        m_inPageChange = false;
    }
    m_lastPage = shown;
    enterPage(shown);
}

void TForm6::enterPage(int page)
{
    switch (page) {
    case 1:
        ListBox1Lesen();
        break;
    case 2: {
        ListBox1Lesen();
        const bool filling = m_filling;
        m_filling = true;
        ListBox4->clear();
        for (int i = 0; i < ListBox1->count(); ++i)
            ListBox4->addItem(ListBox1->item(i)->text());
        m_filling = filling;
        ListBox3Click();
        if (ListBox2->count() > 0) {
            m_filling = true;
            ListBox2->setCurrentRow(0);
            m_filling = filling;
            ListBox2Click();
        }
        break;
    }
    case 4:
        fillPage4();
        break;
    default:
        break;
    }
}

bool TForm6::hasFeeRates() const { return !el::section(Veranstaltungsdaten, el::Startgeldsaetze).isEmpty(); }

void TForm6::fillPage4()
{
    m_filling = true;
    const EventDefinition definition(Veranstaltungsdaten);
    StringAlignGrid1->setRowCount(0);

    BitCheckBox5->setChecked(definition.MappingAktiv());
    BitCheckBox4->setChecked(definition.Urkundenoption());
    BitCheckBox3->setChecked(definition.StartgeldverwaltungAktiv());
    StartgeldverwaltungEin = definition.StartgeldverwaltungAktiv();

    if (!hasFeeRates()) {
        Button5->setEnabled(BitCheckBox3->isChecked());
        setPresetRateEnabled(false);
        UpDown1->setMaximum(1);
        UpDown1->setValue(1);
    } else {
        const FeeRates rates(Veranstaltungsdaten);
        Button5->setEnabled(true);
        Edit7->setText(rates.presetRate());
        SaetzeProGruppe = rates.ratesPerGroup();
        UpDown1->setMaximum(SaetzeProGruppe);
        bool isNumber = false;
        const int preset = rates.presetRate().toInt(&isNumber);
        UpDown1->setValue(isNumber ? qBound(1, preset, SaetzeProGruppe) : 1);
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

// ---------------------------------------------------------------------------------------------
// Header and options

void TForm6::Edit1Exit()
{
    if (m_filling || Veranstaltungsdaten.isEmpty())
        return;
    EventDefinition definition(Veranstaltungsdaten);
    const EditResult result
        = definition.setHeader(Edit1->text(), Edit2->text(), Edit3->text(), DateTimePicker1->date());
    if (!result)
        showError(result.message);
}

void TForm6::ComboBox2Change()
{
    markChanged();
    const int index = ComboBox2->currentIndex();
    if (index <= 0)
        return;
    EventDefinition definition(Veranstaltungsdaten);
    definition.setZeitmesssystem(index - 1);
    m_state.Zeitmesssystem = index - 1;
}

void TForm6::BitCheckBox5Click()
{
    EventDefinition(Veranstaltungsdaten).setMappingAktiv(BitCheckBox5->isChecked());
    markChanged();
}

void TForm6::BitCheckBox4Click()
{
    EventDefinition(Veranstaltungsdaten).setUrkundenoption(BitCheckBox4->isChecked());
    markChanged();
}

void TForm6::BitCheckBox3Click()
{
    const bool on = BitCheckBox3->isChecked();
    EventDefinition(Veranstaltungsdaten).setStartgeldverwaltungAktiv(on);
    StartgeldverwaltungEin = on;
    Button5->setEnabled(on);
    Label17->setEnabled(on);
    Label18->setEnabled(on);
    Edit7->setEnabled(on && hasFeeRates());
    UpDown1->setEnabled(on && hasFeeRates());
    markChanged();
}

void TForm6::BitCheckBox2Click()
{
    const bool on = BitCheckBox2->isChecked();
    setNextNumberEnabled(on && !BitCheckBox1->isChecked());
    EventDefinition(Veranstaltungsdaten).setStartnummernautomatik(on, Edit8->text());
    markChanged();
}

void TForm6::Edit8Change()
{
    EventDefinition(Veranstaltungsdaten).setStartnummernautomatik(BitCheckBox2->isChecked(), Edit8->text());
    markChanged();
}

void TForm6::BitCheckBox1Click()
{
    const bool on = BitCheckBox1->isChecked();
    setNextNumberEnabled(!on && BitCheckBox2->isChecked());
    setGridEnabled(on);
    EventDefinition(Veranstaltungsdaten).setNummernkreiseAktiv(on);
    markChanged();
}

void TForm6::Edit7Exit()
{
    if (m_filling || !Edit7->isEnabled())
        return;
    bool isNumber = false;
    const int value = Edit7->text().toInt(&isNumber);
    if (!isNumber)
        return; // nothing to store; the field keeps what the user typed until a rate is chosen
    if (value > UpDown1->maximum()) {
        m_sound.warningBeep();
        MessageDlg(this, QStringLiteral("Sie haben nur einen Startgeldsatz angelegt."), MsgType::Error);
        Edit7->setFocus();
        return;
    }
    const EditResult result = FeeRates(Veranstaltungsdaten).setPresetRate(Edit7->text(), UpDown1->maximum());
    if (!result) {
        showError(result.message);
        Edit7->setFocus();
        return;
    }
    m_filling = true;
    UpDown1->setValue(value);
    m_filling = false;
    markChanged();
}

void TForm6::UpDown1Click()
{
    const QString text = QString::number(UpDown1->value());
    m_filling = true;
    Edit7->setText(text);
    m_filling = false;
    FeeRates(Veranstaltungsdaten).setPresetRate(text, UpDown1->maximum());
    markChanged();
}

void TForm6::StringAlignGrid1Exit()
{
    if (m_filling || m_inPageChange || !StringAlignGrid1->isEnabled() || StringAlignGrid1->rowCount() == 0)
        return;
    // A refusal's message takes the focus from the grid as well; that must not check again.
    if (m_inGridExit)
        return;
    m_inGridExit = true;
    QList<NumberRangeRow> rows;
    for (int row = 0; row < StringAlignGrid1->rowCount(); ++row) {
        auto cell = [&](int column) {
            const QTableWidgetItem* item = StringAlignGrid1->item(row, column);
            return item ? item->text() : QString();
        };
        rows.append({ cell(0), cell(1), cell(2), cell(3) });
    }
    EventDefinition definition(Veranstaltungsdaten);
    const EditResult result = definition.writeNumberRanges(rows);
    if (!result) {
        MessageDlg(this, result.message, MsgType::Error);
        StringAlignGrid1->setFocus();
        if (result.index >= 0)
            StringAlignGrid1->setCurrentCell(result.index, 1);
    }
    m_inGridExit = false;
}

void TForm6::Button5Click()
{
    if (m_feeRates) {
        m_feeRates->raise();
        m_feeRates->activateWindow();
        return;
    }
    m_feeRates = new TForm43(*this, this);
    m_feeRates->show();
}

void TForm6::feeRatesClosed()
{
    if (TabbedNotebook1->currentIndex() == 4)
        FormActivate();
}

// ---------------------------------------------------------------------------------------------
// Saving and closing

bool TForm6::BitBtn1Click()
{
    if (ComboBox2->currentIndex() <= 0) {
        m_sound.warningBeep();
        HinweisAnzeigen(kZeitmesssystemFehlt);
        TabbedNotebook1->setCurrentIndex(0);
        ComboBox2->setFocus();
        return false;
    }
    EventDefinition definition(Veranstaltungsdaten);
    const EditResult header
        = definition.setHeader(Edit1->text(), Edit2->text(), Edit3->text(), DateTimePicker1->date());
    if (!header) {
        showError(header.message);
        TabbedNotebook1->setCurrentIndex(0);
        return false;
    }

    if (m_bearbeitungsmodus == AktuelleVeranstaltung) {
        StammdatenDateiName = m_document.WettkampfDateiName();
    } else {
        QString proposed = Edit1->text() + QLatin1Char(' ') + EventDefinition::formatDate(DateTimePicker1->date())
            + QStringLiteral(".vca");
        proposed.replace(QLatin1Char('/'), QLatin1Char('-')); // a name must not leave the data folder
        const QString path = chooseFile({ FileDialogRequest::Kind::Save, QString(), m_state.Datenordner, proposed,
            QStringLiteral("Velocan-Teilnehmerdatei (*.vca)"), QStringLiteral("VCA") });
        if (path.isEmpty())
            return false;
        StammdatenDateiName = path;
    }

    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool saved = StammdatenSpeichern();
    if (!saved) {
        QApplication::restoreOverrideCursor();
        return false;
    }
    if (m_bearbeitungsmodus != AktuelleVeranstaltung)
        m_document.setEvent(StammdatenDateiName);
    m_bearbeitungsmodus = AktuelleVeranstaltung;

    const textfile::Status loaded = m_document.TeilnehmerLaden();
    QApplication::restoreOverrideCursor();
    if (!loaded.ok())
        showError(loaded.message);

    const int line6 = definition.headerLine(6);
    if (line6 >= 0 && Veranstaltungsdaten.at(line6) == u"1")
        m_state.MappingAktiv = true;
    else if (line6 >= 0 && Veranstaltungsdaten.at(line6) == u"0")
        m_state.MappingAktiv = false;
    m_state.NummernkreiseAktiv = definition.NummernkreiseAktiv();
    m_state.Zeitmesssystem = ComboBox2->currentIndex() - 1;
    VeranstaltungGeaendert = false;
    emit gespeichert();
    return true;
}

bool TForm6::StammdatenSpeichern()
{
    // A new event has nothing on disk to merge with; an edited one keeps what the server wrote
    // into the file while the editor was open.
    const QStringList loaded = m_bearbeitungsmodus == AktuelleVeranstaltung ? m_geladen : QStringList();
    QStringList written;
    const EditResult result = saveDefinition(Veranstaltungsdaten, loaded, StammdatenDateiName, &written);
    if (!result) {
        showError(result.message);
        return false;
    }
    // The file now holds the merged lines; the next save compares against them.
    Veranstaltungsdaten = written;
    m_geladen = written;
    return true;
}

void TForm6::BitBtn3Click()
{
    if (ComboBox2->currentIndex() <= 0) {
        m_sound.warningBeep();
        MessageDlg(this, kZeitmesssystemFehlt, MsgType::Information);
        TabbedNotebook1->setCurrentIndex(0);
        ComboBox2->setFocus();
        return;
    }
    BitBtn1Click();
    close();
}

void TForm6::BitBtn2Click() { close(); }

void TForm6::closeEvent(QCloseEvent* event)
{
    Edit1Exit();
    if (!VeranstaltungGeaendert) {
        event->accept();
        return;
    }
    m_sound.warningBeep();
    switch (MessageDlg(this, kSpeichernFrage, MsgType::Confirmation, MsgButtons::YesNoCancel)) {
    case MsgResult::No:
        VeranstaltungGeaendert = false;
        event->accept();
        return;
    case MsgResult::Yes:
        if (BitBtn1Click())
            event->accept();
        else
            event->ignore();
        return;
    default:
        event->ignore();
        return;
    }
}

// ---------------------------------------------------------------------------------------------
// Small helpers of the window

bool TForm6::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    const QString text = key->text();
    const bool printable = !text.isEmpty() && text.at(0).isPrint();
    if (watched == Edit8 || watched->objectName() == u"StringAlignGrid1Editor") {
        if (printable && !isDigitKey(text)) {
            m_sound.warningBeep();
            return true;
        }
    } else if (watched == Edit7) {
        if (printable && text != u"1" && text != u"2") {
            m_sound.warningBeep();
            return true;
        }
    } else if (watched == Edit4 || watched == Edit5) {
        if (printable && !isDigitKey(text)) {
            m_sound.warningBeep();
            MessageDlg(
                this, QStringLiteral("In diesem Feld ist nur die Zezavev von Zahlen erlaubt."), MsgType::Information);
            return true;
        }
    } else if (watched == StringAlignGrid1) {
        // Typing straight into a cell opens its editor with that key; filter it the same way.
        if (printable && !isDigitKey(text)) {
            m_sound.warningBeep();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TForm6::setNextNumberEnabled(bool enabled)
{
    Edit8->setEnabled(enabled);
    Label8->setEnabled(enabled);
    editorlook::setNextNumberGrey(Edit8, !enabled);
}

void TForm6::setGridEnabled(bool enabled)
{
    StringAlignGrid1->setEnabled(enabled);
    editorlook::setNextNumberGrey(StringAlignGrid1, !enabled);
}

void TForm6::setPresetRateEnabled(bool enabled)
{
    Label17->setEnabled(enabled);
    Label18->setEnabled(enabled);
    Edit7->setEnabled(enabled);
    UpDown1->setEnabled(enabled);
}

void TForm6::showRefusal(const QString& text) { MessageDlg(this, text, MsgType::Information); }

void TForm6::showError(const QString& text) { MessageDlg(this, text, MsgType::Error); }

QString TForm6::chooseFile(const FileDialogRequest& request)
{
    if (m_fileDialog)
        return m_fileDialog(request);
    QFileDialog dialog(this, request.title, request.folder, request.filter);
    dialog.setDefaultSuffix(request.defaultSuffix);
    if (request.kind == FileDialogRequest::Kind::Save) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.selectFile(request.proposedName);
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().first();
}

} // namespace velocan
