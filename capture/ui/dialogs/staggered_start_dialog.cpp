#include "capture/ui/dialogs/staggered_start_dialog.h"

#include "core/prompter.h"
#include "core/session.h"
#include "core/ui/common_look.h"
#include "platform/sound.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

namespace velocan {

namespace {
    constexpr int kSpalteStrecke = 0;
    constexpr int kSpalteVersatz = 1;
    constexpr int kSpalteZwischenzeiten = 2;
}

StaggeredStartDialog::StaggeredStartDialog(Session& session, const QList<TStreckenSatz>& strecken, QWidget* parent)
    : QDialog(parent, Qt::Tool)
    , m_session(session)
    , m_strecken(strecken)
{
    setObjectName(QStringLiteral("Form48"));
    setWindowTitle(QStringLiteral("Konfiguration von zeitversetzten Starts"));

    StringAlignGrid1 = new QTableWidget(this);
    StringAlignGrid1->setObjectName(QStringLiteral("StringAlignGrid1"));
    StringAlignGrid1->setColumnCount(3);
    StringAlignGrid1->setHorizontalHeaderLabels(
        { QStringLiteral("Strecke"), QStringLiteral("Zeitdifferenz"), QStringLiteral("Zw.-Zeiten") });
    StringAlignGrid1->verticalHeader()->setVisible(false);
    StringAlignGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    StringAlignGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    StringAlignGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StringAlignGrid1->horizontalHeader()->setSectionResizeMode(kSpalteStrecke, QHeaderView::Stretch);
    const QList<StaggeredStartRow> rows = staggeredstarts::rows(strecken);
    StringAlignGrid1->setRowCount(static_cast<int>(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        const StaggeredStartRow& row = rows.at(r);
        StringAlignGrid1->setItem(r, kSpalteStrecke, new QTableWidgetItem(staggeredstarts::streckeText(row.strecke)));
        auto* versatz = new QTableWidgetItem(staggeredstarts::versatzText(row.versatz));
        versatz->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        StringAlignGrid1->setItem(r, kSpalteVersatz, versatz);
        auto* zw = new QTableWidgetItem(QString::number(row.zwischenzeiten));
        zw->setTextAlignment(Qt::AlignCenter);
        StringAlignGrid1->setItem(r, kSpalteZwischenzeiten, zw);
    }

    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setEnabled(false);
    MaskEdit1 = new QLineEdit(this);
    MaskEdit1->setObjectName(QStringLiteral("MaskEdit1"));
    // Two hour digits: a course may start ten hours and more after the clock's zero.
    MaskEdit1->setInputMask(QStringLiteral("99:99:99,9;_"));
    MaskEdit1->setText(QStringLiteral("00:00:00,0"));
    Button1 = new QPushButton(QStringLiteral("&Übernehmen  >>>"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    BitBtn2 = new QPushButton(QStringLiteral("&Abbruch"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setToolTip(QStringLiteral("Zeitkorrektur abbrechen und nicht speichern"));
    BitBtn2->setDefault(true);
    BitBtn1 = new QPushButton(QStringLiteral("&Speichern"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setToolTip(QStringLiteral("Zeitkorektur durchführen und speichern"));

    auto* layout = new QGridLayout(this);
    layout->addWidget(StringAlignGrid1, 0, 0, 1, 3);
    layout->addWidget(Edit1, 1, 0);
    auto* label = new QLabel(QStringLiteral("versetzter Start"), this);
    layout->addWidget(label, 1, 1);
    layout->addWidget(MaskEdit1, 2, 1);
    layout->addWidget(Button1, 2, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn2);
    buttons->addWidget(BitBtn1);
    layout->addLayout(buttons, 3, 0, 1, 3);

    connect(StringAlignGrid1, &QTableWidget::currentCellChanged, this,
        [this](int row, int, int, int) { StringAlignGrid1SelectCell(row); });
    connect(MaskEdit1, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (const std::optional<int> stelle = clockentry::ungueltigeStelle(text, false)) {
            m_session.sound().warningBeep();
            MaskEdit1->setCursorPosition(*stelle);
        }
    });
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    SetFormDesign(this);

    if (!rows.isEmpty()) {
        StringAlignGrid1->setCurrentCell(0, 0);
        StringAlignGrid1SelectCell(0);
    }
    StringAlignGrid1->setFocus();
}

void StaggeredStartDialog::StringAlignGrid1SelectCell(int row)
{
    if (row < 0 || row >= m_strecken.size())
        return;
    Edit1->setText(m_strecken.at(row).name);
    const std::optional<Laufzeit> versatz
        = staggeredstarts::versatzLesen(StringAlignGrid1->item(row, kSpalteVersatz)->text());
    MaskEdit1->setText(staggeredstarts::versatzEingabe(versatz.value_or(0)));
}

void StaggeredStartDialog::Button1Click()
{
    const int row = StringAlignGrid1->currentRow();
    if (row < 0 || row >= StringAlignGrid1->rowCount())
        return;
    const std::optional<Laufzeit> versatz = staggeredstarts::versatzLesen(MaskEdit1->text());
    if (!versatz) {
        m_session.sound().warningBeep();
        m_session.prompter().error(QStringLiteral("Bitte geben Sie den versetzten Start als Stunden:Minuten:Sekunden,"
                                                  "Zehntel ein; Minuten und Sekunden liegen unter 60."));
        MaskEdit1->setFocus();
        return;
    }
    StringAlignGrid1->item(row, kSpalteVersatz)->setText(staggeredstarts::versatzText(*versatz));
    StringAlignGrid1->setFocus();
}

QList<StaggeredStartRow> StaggeredStartDialog::gridRows() const
{
    QList<StaggeredStartRow> rows;
    for (int r = 0; r < StringAlignGrid1->rowCount() && r < m_strecken.size(); ++r) {
        StaggeredStartRow row;
        row.strecke = m_strecken.at(r).name;
        row.versatz = staggeredstarts::versatzLesen(StringAlignGrid1->item(r, kSpalteVersatz)->text()).value_or(-1);
        row.zwischenzeiten = StringAlignGrid1->item(r, kSpalteZwischenzeiten)->text().toInt();
        rows.append(row);
    }
    return rows;
}

void StaggeredStartDialog::BitBtn1Click()
{
    const staggeredstarts::SaveResult r = staggeredstarts::speichern(m_session.document(), m_strecken, gridRows());
    if (!r.ok()) {
        m_session.prompter().error(r.message);
        return;
    }
    m_strecken = r.strecken;
    accept();
}

} // namespace velocan
