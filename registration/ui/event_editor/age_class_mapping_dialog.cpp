#include "registration/ui/event_editor/age_class_mapping_dialog.h"

#include "core/event_lines.h"
#include "core/prompter.h"
#include "core/session.h"
#include "core/ui/common_look.h"
#include "platform/sound.h"
#include "registration/event_editor_model.h"
#include "registration/ui/editor_look.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>

namespace velocan {

namespace el = eventlines;

// ---------------------------------------------------------------------------------------------
// The dialog

AgeClassMappingDialog::AgeClassMappingDialog(const QStringList& veranstaltungsdaten, const QString& competition,
    Prompter& prompter, platform::Sound& sound, QWidget* parent)
    : QDialog(parent)
    , m_draft(veranstaltungsdaten, competition)
    , m_prompter(prompter)
    , m_sound(sound)
{
    setObjectName(QStringLiteral("Form50"));
    setWindowTitle(QStringLiteral("Altersklassenmapping"));
    auto* layout = new QGridLayout(this);

    Edit2 = editorlook::lineEdit(this, QStringLiteral("Edit2"));
    Edit2->setReadOnly(true);
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    layout->addWidget(Edit2, 0, 0, 1, 2);
    layout->addWidget(ComboBox1, 0, 2, 1, 2);

    Edit1 = editorlook::lineEdit(this, QStringLiteral("Edit1"));
    RadioGroup1 = new QGroupBox(QStringLiteral(" Geschlecht "), this);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    auto* sexLayout = new QHBoxLayout(RadioGroup1);
    RadioWeiblich = new QRadioButton(QStringLiteral("weiblich"), RadioGroup1);
    RadioWeiblich->setObjectName(QStringLiteral("RadioGroup1Item0"));
    RadioMaennlich = new QRadioButton(QStringLiteral("männlich"), RadioGroup1);
    RadioMaennlich->setObjectName(QStringLiteral("RadioGroup1Item1"));
    sexLayout->addWidget(RadioWeiblich);
    sexLayout->addWidget(RadioMaennlich);
    auto* sexes = new QButtonGroup(RadioGroup1);
    sexes->addButton(RadioWeiblich, AgeClassMappingDraft::Weiblich);
    sexes->addButton(RadioMaennlich, AgeClassMappingDraft::Maennlich);
    Button1 = new QPushButton(QStringLiteral("Neue Altersklasse anlegen"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button2 = new QPushButton(QStringLiteral("Hinzufügen >>>"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    layout->addWidget(Edit1, 1, 0);
    layout->addWidget(RadioGroup1, 1, 1);
    layout->addWidget(Button1, 1, 2);
    layout->addWidget(Button2, 1, 3);

    auto* original = new QGroupBox(QStringLiteral(" Originalaltersklassen "), this);
    auto* originalLayout = new QVBoxLayout(original);
    ListBox1 = new QListWidget(original);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setSelectionMode(QAbstractItemView::MultiSelection);
    originalLayout->addWidget(ListBox1);
    layout->addWidget(original, 2, 0, 1, 2);

    Button3 = new QPushButton(QStringLiteral(">>"), this);
    Button3->setObjectName(QStringLiteral("Button3"));
    Button3->setToolTip(QStringLiteral("Gewählte Altersklassen hinzufügen"));
    Button4 = new QPushButton(QStringLiteral("<<"), this);
    Button4->setObjectName(QStringLiteral("Button4"));
    Button4->setToolTip(QStringLiteral("Gewählte Altersklassen entfernen"));
    auto* moves = new QVBoxLayout;
    moves->addStretch();
    moves->addWidget(Button3);
    moves->addWidget(Button4);
    moves->addStretch();
    layout->addLayout(moves, 2, 2);

    auto* mapped = new QGroupBox(QStringLiteral(" gemappte Altersklassen "), this);
    auto* mappedLayout = new QVBoxLayout(mapped);
    ListBox2 = new QListWidget(mapped);
    ListBox2->setObjectName(QStringLiteral("ListBox2"));
    ListBox2->setSelectionMode(QAbstractItemView::MultiSelection);
    Button5 = new QPushButton(QStringLiteral("AK komplett löschen"), mapped);
    Button5->setObjectName(QStringLiteral("Button5"));
    mappedLayout->addWidget(ListBox2);
    mappedLayout->addWidget(Button5);
    layout->addWidget(mapped, 2, 3);

    BitBtn2 = new QPushButton(QStringLiteral("&OK"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn1 = new QPushButton(QStringLiteral("&Abbruch"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn2);
    buttons->addWidget(BitBtn1);
    layout->addLayout(buttons, 3, 0, 1, 4);
    for (QPushButton* button : { Button1, Button2, Button3, Button4, Button5, BitBtn2, BitBtn1 })
        button->setAutoDefault(false);

    connect(ComboBox1, &QComboBox::activated, this, [this] { ComboBox1Click(); });
    connect(sexes, &QButtonGroup::idClicked, this, [this] { RadioGroup1Click(); });
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
    connect(Button4, &QPushButton::clicked, this, [this] { Button4Click(); });
    connect(Button5, &QPushButton::clicked, this, [this] { Button5Click(); });
    connect(ListBox1, &QListWidget::itemDoubleClicked, this, [this] { Button3Click(); });
    connect(ListBox2, &QListWidget::itemDoubleClicked, this, [this] { Button4Click(); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::reject);
    Edit1->installEventFilter(this);
    Edit2->installEventFilter(this);

    SetFormDesign(this);

    // The lists as the draft read them; the first new class is shown.
    ComboBox1->addItems(m_draft.newClasses());
    ComboBox1->setCurrentIndex(ComboBox1->count() > 0 ? 0 : -1);
    ComboBox1Click();
    const bool hasMembers = ListBox2->count() > 0;
    Button4->setEnabled(hasMembers);
    setInputEnabled(ListBox2, hasMembers);
    Button2->setEnabled(false);
    // The sex of a shown class is its line's; it is chosen only for a new class.
    RadioGroup1->setEnabled(false);
}

void AgeClassMappingDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void AgeClassMappingDialog::FormShow()
{
    setInputEnabled(Edit1, false);
    editorlook::setGrey(Edit2, true);
    Edit2->setText(m_draft.competition());
    setInputEnabled(ListBox1, false);
    Button3->setEnabled(false);
}

bool AgeClassMappingDialog::eventFilter(QObject* watched, QEvent* event)
{
    // Leaving a name field by the user (not because a message window took the focus or the field
    // was disabled) checks the input like a sex choice.
    if ((watched == Edit1 || watched == Edit2) && event->type() == QEvent::FocusOut
        && static_cast<QWidget*>(watched)->isEnabled()) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            RadioGroup1Click();
    }
    return QDialog::eventFilter(watched, event);
}

void AgeClassMappingDialog::setInputEnabled(QWidget* input, bool enabled)
{
    input->setEnabled(enabled);
    editorlook::setGrey(input, !enabled);
}

int AgeClassMappingDialog::chosenSex() const
{
    if (RadioMaennlich->isChecked())
        return AgeClassMappingDraft::Maennlich;
    if (RadioWeiblich->isChecked())
        return AgeClassMappingDraft::Weiblich;
    return AgeClassMappingDraft::KeinGeschlecht;
}

void AgeClassMappingDialog::setSex(int sex)
{
    // An exclusive group keeps one button checked; "no sex" needs it lifted for a moment.
    QButtonGroup* group = RadioMaennlich->group();
    group->setExclusive(false);
    RadioWeiblich->setChecked(sex == AgeClassMappingDraft::Weiblich);
    RadioMaennlich->setChecked(sex == AgeClassMappingDraft::Maennlich);
    group->setExclusive(true);
}

QString AgeClassMappingDialog::chosenClass() const
{
    return ComboBox1->currentIndex() < 0 ? QString() : ComboBox1->currentText();
}

QStringList AgeClassMappingDialog::selectedEntries(const QListWidget* list)
{
    QStringList entries;
    for (int i = 0; i < list->count(); ++i) {
        if (list->item(i)->isSelected())
            entries.append(list->item(i)->text());
    }
    return entries;
}

void AgeClassMappingDialog::ComboBox1Click()
{
    ListBox2->clear();
    const QString name = chosenClass();
    Edit1->setText(name);
    const std::optional<MappingClassLine> line = m_draft.classLine(name);
    if (line) {
        setSex(line->sex == u"1" ? AgeClassMappingDraft::Maennlich : AgeClassMappingDraft::Weiblich);
        ListBox2->addItems(line->standardClasses);
    } else {
        setSex(AgeClassMappingDraft::KeinGeschlecht);
    }
    ListBox1Filtern();
    // Without a new class there is nothing to move classes into.
    const bool chosen = line.has_value();
    setInputEnabled(ListBox1, chosen);
    setInputEnabled(ListBox2, chosen);
    Button3->setEnabled(chosen);
    Button4->setEnabled(chosen);
}

void AgeClassMappingDialog::ListBox1Filtern()
{
    ListBox1->clear();
    ListBox1->addItems(m_draft.freeClasses(chosenSex()));
}

void AgeClassMappingDialog::Button1Click()
{
    setSex(AgeClassMappingDraft::KeinGeschlecht);
    RadioGroup1->setEnabled(true);
    ListBox2->clear();
    Button1->setEnabled(false);
    Button3->setEnabled(false);
    Button4->setEnabled(false);
    setInputEnabled(ListBox1, false);
    setInputEnabled(ListBox2, false);
    Edit1->clear();
    setInputEnabled(Edit1, true);
    Edit1->setFocus();
}

void AgeClassMappingDialog::RadioGroup1Click()
{
    const int sex = chosenSex();
    if (sex == AgeClassMappingDraft::KeinGeschlecht || Edit1->text().isEmpty()) {
        Button2->setEnabled(false);
        return;
    }
    if (!Button1->isEnabled())
        Button2->setEnabled(true);
    ListBox1Filtern();
    if (ListBox1->count() == 0) {
        m_sound.warningBeep();
        m_prompter.error(AgeClassMappingDraft::noFreeClassMessage(sex));
    }
}

void AgeClassMappingDialog::Button2Click()
{
    const QString name = Edit1->text();
    const EditResult created = m_draft.createClass(name, chosenSex());
    if (!created) {
        m_sound.warningBeep();
        if (!created.message.isEmpty())
            m_prompter.error(created.message);
        Edit1->setFocus();
        return;
    }
    setInputEnabled(Edit1, false);
    RadioGroup1->setEnabled(false);
    Button1->setEnabled(true);
    Button3->setEnabled(true);
    Button4->setEnabled(true);
    setInputEnabled(ListBox1, true);
    setInputEnabled(ListBox2, true);
    ComboBox1->addItem(name);
    ComboBox1->setCurrentIndex(ComboBox1->count() - 1);
    Button2->setEnabled(false);
}

void AgeClassMappingDialog::Button3Click()
{
    const QString name = chosenClass();
    const QStringList selected = selectedEntries(ListBox1);
    if (name.isEmpty() || !m_draft.classLine(name) || selected.isEmpty())
        return;
    m_draft.addStandardClasses(name, selected);
    ListBox2->addItems(selected);
    for (int i = ListBox1->count() - 1; i >= 0; --i) {
        if (ListBox1->item(i)->isSelected())
            delete ListBox1->takeItem(i);
    }
}

void AgeClassMappingDialog::EintraegeLoeschen()
{
    m_draft.removeStandardClasses(selectedEntries(ListBox2));
    for (int i = ListBox2->count() - 1; i >= 0; --i) {
        if (ListBox2->item(i)->isSelected())
            delete ListBox2->takeItem(i);
    }
}

void AgeClassMappingDialog::Button4Click()
{
    const bool all = selectedEntries(ListBox2).size() == ListBox2->count();
    if (!all || m_prompter.confirm(AgeClassMappingDraft::removeAllQuestion()))
        EintraegeLoeschen();
    ListBox1Filtern();
}

void AgeClassMappingDialog::Button5Click()
{
    const QString name = chosenClass();
    if (name.isEmpty())
        return;
    setInputEnabled(ListBox2, true);
    ListBox2->selectAll();
    if (!m_prompter.confirm(AgeClassMappingDraft::removeAllQuestion()))
        return;
    EintraegeLoeschen();
    m_draft.deleteClass(name);
    ComboBox1->removeItem(ComboBox1->currentIndex());
    ComboBox1->setCurrentIndex(ComboBox1->count() > 0 ? 0 : -1);
    ComboBox1Click();
}

void AgeClassMappingDialog::BitBtn2Click()
{
    const bool keepFree = m_draft.hasFreeClasses();
    if (keepFree && !m_prompter.confirm(AgeClassMappingDraft::keepFreeQuestion()))
        return;
    m_result = m_draft.result(keepFree);
    accept();
}

// ---------------------------------------------------------------------------------------------
// The panel of the competitions page

AgeClassMappingPanel::AgeClassMappingPanel(EventEditorModel& model, Session& session, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_session(session)
{
    setObjectName(QStringLiteral("Panel3"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    StringAlignGrid2 = new QTableWidget(0, 8, this);
    StringAlignGrid2->setObjectName(QStringLiteral("StringAlignGrid2"));
    StringAlignGrid2->setHorizontalHeaderLabels(
        { QString(), QStringLiteral("Stnr."), QStringLiteral("Vorname"), QStringLiteral("Name"),
            QStringLiteral("Verein"), QStringLiteral("GebJahr"), QStringLiteral("Strecke"), QStringLiteral("AK") });
    const int widths[] = { 20, 40, 100, 100, 100, 50, 90, 89 };
    for (int column = 0; column < 8; ++column)
        StringAlignGrid2->setColumnWidth(column, widths[column]);
    StringAlignGrid2->verticalHeader()->hide();
    StringAlignGrid2->verticalHeader()->setDefaultSectionSize(18);
    StringAlignGrid2->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StringAlignGrid2->setSelectionMode(QAbstractItemView::SingleSelection);
    StringAlignGrid2->setSelectionBehavior(QAbstractItemView::SelectItems);
    ComboBox1 = new QComboBox(StringAlignGrid2->viewport());
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->hide();
    Button14 = new QPushButton(QStringLiteral("&Übernehmen"), this);
    Button14->setObjectName(QStringLiteral("Button14"));
    Button14->setAutoDefault(false);
    layout->addWidget(StringAlignGrid2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button14);
    layout->addLayout(buttons);

    connect(StringAlignGrid2, &QTableWidget::currentCellChanged, this,
        [this](int row, int column) { StringAlignGrid2SelectCell(row + 1, column); });
    connect(StringAlignGrid2, &QTableWidget::cellClicked, this,
        [this](int row, int column) { StringAlignGrid2SelectCell(row + 1, column); });
    connect(ComboBox1, &QComboBox::activated, this, [this] { ComboBox1Click(); });
    connect(Button14, &QPushButton::clicked, this, [this] { Button14Click(); });
    hide();
}

int AgeClassMappingPanel::rowCount() const { return StringAlignGrid2->rowCount(); }

QLabel* AgeClassMappingPanel::warningImage(int row) const
{
    return qobject_cast<QLabel*>(StringAlignGrid2->cellWidget(row - 1, StatusColumn));
}

void AgeClassMappingPanel::setPicture(QLabel* picture, bool open)
{
    const QIcon icon = style()->standardIcon(open ? QStyle::SP_MessageBoxWarning : QStyle::SP_DialogApplyButton);
    picture->setPixmap(icon.pixmap(16, 16));
    picture->setProperty("tag", open ? 1 : 0);
    picture->update();
}

void AgeClassMappingPanel::clearGrid()
{
    ComboBox1->hide();
    // The pictures are the rows' cell widgets and go with them.
    StringAlignGrid2->setRowCount(0);
}

bool AgeClassMappingPanel::Button13Click(const QString& competition)
{
    Prompter& prompter = m_session.prompter();
    AgeClassMappings mappings = m_model.ageClassMappings();
    if (const EditResult allowed = mappings.checkOpen(competition); !allowed) {
        prompter.error(allowed.message);
        return false;
    }
    AgeClassMappingDialog dialog(m_model.Veranstaltungsdaten(), competition, prompter, m_session.sound(), this);
    if (dialog.exec() != QDialog::Accepted)
        return false;

    QApplication::setOverrideCursor(Qt::WaitCursor);
    const MappingApplication applied = mappings.apply(competition, dialog.mappingResult(), QDate::currentDate());
    QApplication::restoreOverrideCursor();
    if (!applied.status) {
        prompter.error(applied.status.message);
        return true;
    }
    // The copy changed: closing the editor asks before the mapping is lost.
    m_model.markChanged();
    if (applied.OffeneZuordnungen.isEmpty())
        return true;

    clearGrid();
    prompter.information(AgeClassMappings::openAssignmentsMessage());
    for (const QString& line : applied.OffeneZuordnungen) {
        const int row = StringAlignGrid2->rowCount();
        StringAlignGrid2->insertRow(row);
        for (int column = StartNumberColumn; column <= ClassColumn; ++column)
            StringAlignGrid2->setItem(row, column, new QTableWidgetItem(el::field(line, column)));
        auto* picture = new QLabel;
        picture->setObjectName(QStringLiteral("MyWarningImage%1").arg(row + 1));
        picture->setContentsMargins(2, 0, 0, 0);
        setPicture(picture, true);
        StringAlignGrid2->setCellWidget(row, StatusColumn, picture);
    }
    ComboBox1->clear();
    ComboBox1->addItems(applied.newClasses);
    ComboBox1->setCurrentIndex(ComboBox1->count() > 0 ? 0 : -1);
    show();
    StringAlignGrid2->setCurrentCell(0, ClassColumn);
    return true;
}

void AgeClassMappingPanel::StringAlignGrid2SelectCell(int row, int column)
{
    const QTableWidgetItem* number = StringAlignGrid2->item(row - 1, StartNumberColumn);
    if (column != ClassColumn || row < 1 || !number || number->text().isEmpty()) {
        ComboBox1->hide();
        return;
    }
    const QRect cell = StringAlignGrid2->visualRect(StringAlignGrid2->model()->index(row - 1, column));
    ComboBox1->setGeometry(cell.adjusted(1, 1, -1, -1));
    ComboBox1->setCurrentIndex(ComboBox1->count() > 0 ? 0 : -1);
    ComboBox1->show();
    ComboBox1->raise();
    ComboBox1->setFocus();
}

void AgeClassMappingPanel::ComboBox1Click()
{
    const int row = StringAlignGrid2->currentRow();
    if (row < 0 || ComboBox1->currentIndex() < 0)
        return;
    const QString ageClass = ComboBox1->currentText();
    if (QTableWidgetItem* cell = StringAlignGrid2->item(row, ClassColumn))
        cell->setText(ageClass);
    ComboBox1->hide();
    if (QLabel* picture = warningImage(row + 1))
        setPicture(picture, false);
    const QTableWidgetItem* number = StringAlignGrid2->item(row, StartNumberColumn);
    if (number && m_model.ageClassMappings().assignClass(number->text(), ageClass))
        m_model.markChanged();
}

void AgeClassMappingPanel::Button14Click()
{
    QStringList open;
    for (int row = 1; row <= rowCount(); ++row) {
        const QLabel* picture = warningImage(row);
        const QTableWidgetItem* number = StringAlignGrid2->item(row - 1, StartNumberColumn);
        if (picture && picture->property("tag").toInt() == 1 && number)
            open.append(number->text());
    }
    if (!open.isEmpty()) {
        m_session.sound().warningBeep();
        if (!m_session.prompter().confirm(AgeClassMappings::unassignedQuestion()))
            return;
        m_model.removeParticipants(open);
    }
    clearGrid();
    hide();
}

} // namespace velocan
