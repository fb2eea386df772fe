#include "maintenance/ui/first_name_window.h"

#include "core/prompter.h"
#include "core/starter_database.h"
#include "core/ui/common_look.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace velocan {

const QColor FirstNameWindow::kFehlerfarbe = QColor(0xFF, 0xFF, 0x8C);

namespace {

    template <typename W> W* named(W* widget, const char* name)
    {
        widget->setObjectName(QString::fromLatin1(name));
        return widget;
    }

    QLabel* textLabel(const char* name, const QString& text, QWidget* parent)
    {
        auto* label = named(new QLabel(text, parent), name);
        label->setWordWrap(true);
        return label;
    }

} // namespace

FirstNameWindow::FirstNameWindow(StarterDatabase& database, Prompter& prompter, QWidget* parent)
    : QWidget(parent)
    , m_database(database)
    , m_prompter(prompter)
    , m_check(database)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Datenwartung"));
    setWindowFlags(Qt::Window | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint | Qt::WindowTitleHint);

    auto* layout = new QVBoxLayout(this);
    PageControl1 = named(new QTabWidget(this), "PageControl1");
    auto* page = named(new QWidget(PageControl1), "TabSheet1");
    auto* pageLayout = new QVBoxLayout(page);
    Label1 = textLabel("Label1",
        QStringLiteral("Hier können Sie prüfen, ob es in Ihrer Starterdatenbank Vornameneinträge mit "
                       "unterschiedlicher Geschlechtszuordnung gibt."),
        page);
    Label2 = textLabel("Label2",
        QStringLiteral("Vornamen, die nur einmal in der Starterda- tenbank verzeichnet sind und eine falsche "
                       "Geschlechtszuordnung haben, werden bei dieser Prüfung NICHT erkannt. "),
        page);
    Button2 = named(new QPushButton(QStringLiteral("Datenbank &prüfen"), page), "Button2");
    StringAlignGrid1 = named(new QTableWidget(1, 2, page), "StringAlignGrid1");
    StringAlignGrid1->setHorizontalHeaderLabels({ QStringLiteral("Vorname"), QStringLiteral("Geschlecht") });
    StringAlignGrid1->setColumnWidth(0, 124);
    StringAlignGrid1->setColumnWidth(1, 83);
    StringAlignGrid1->verticalHeader()->hide();
    StringAlignGrid1->verticalHeader()->setDefaultSectionSize(18);
    StringAlignGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    StringAlignGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    StringAlignGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StringAlignGrid1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    StringAlignGrid1->setToolTip(QStringLiteral("Falschen Eintrag markieren und danach korrigieren"));
    Label3 = textLabel("Label3",
        QStringLiteral("Markieren Sie den falschen Eintrag und wählen Sie danach \"Eintrag korrigieren\". Alle "
                       "Einträge der Datenbank mit dem falschen Geschlecht werden dann automatisch korrigiert."),
        page);
    Button3 = named(new QPushButton(QStringLiteral("Eintrag &korrigieren"), page), "Button3");
    Button3->setEnabled(false);
    pageLayout->addWidget(Label1);
    pageLayout->addWidget(Label2);
    pageLayout->addWidget(Button2);
    pageLayout->addWidget(StringAlignGrid1, 1);
    pageLayout->addWidget(Label3);
    pageLayout->addWidget(Button3);
    PageControl1->addTab(page, QStringLiteral("Prüfe Vornamendatenbank"));
    layout->addWidget(PageControl1, 1);

    StatusBar1 = named(new QStatusBar(this), "StatusBar1");
    StatusPanel1 = named(new QLabel(StatusBar1), "StatusPanel1");
    // Room for "  12345 Vornamen geprüft"; the count of faulty entries takes the rest of the bar.
    StatusPanel1->setFixedWidth(170);
    StatusPanel2 = named(new QLabel(StatusBar1), "StatusPanel2");
    StatusPanel2->setMinimumWidth(150);
    StatusBar1->addWidget(StatusPanel1);
    StatusBar1->addWidget(StatusPanel2, 1);
    layout->addWidget(StatusBar1);

    connect(Button2, &QPushButton::clicked, this, &FirstNameWindow::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &FirstNameWindow::Button3Click);
    resize(360, 480);
    SetFormDesign(this);
}

void FirstNameWindow::FormCreate()
{
    if (!m_database.open())
        m_prompter.message(QStringLiteral("Die Datenbank wurde nicht gefunden"), MsgType::Information);
}

void FirstNameWindow::StringGridLeeren()
{
    m_zeilen.clear();
    showRows(m_zeilen);
}

void FirstNameWindow::showRows(const QList<maintenance::VornameZeile>& zeilen)
{
    // The grid keeps one data row, empty when there is nothing to show.
    const int rows = static_cast<int>(qMax<qsizetype>(1, zeilen.size()));
    StringAlignGrid1->clearContents();
    StringAlignGrid1->setRowCount(rows);
    for (int row = 0; row < rows; ++row) {
        const bool belegt = row < zeilen.size();
        auto* name = new QTableWidgetItem(belegt ? zeilen.at(row).vorname : QString());
        auto* sex = new QTableWidgetItem(belegt ? maintenance::genusText(zeilen.at(row).genus) : QString());
        if (belegt) {
            name->setBackground(kFehlerfarbe);
            sex->setBackground(kFehlerfarbe);
        }
        StringAlignGrid1->setItem(row, 0, name);
        StringAlignGrid1->setItem(row, 1, sex);
    }
    Button3->setEnabled(zeilen.size() > 1);
}

void FirstNameWindow::showFaultyCount()
{
    StatusPanel2->setText(QStringLiteral("  %1 fehlerhafte Einträge").arg(m_zeilen.size() / 2));
}

void FirstNameWindow::Button2Click()
{
    StringGridLeeren();
    StatusPanel1->clear();
    StatusPanel2->clear();
    maintenance::Pruefergebnis ergebnis;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool ok = m_check.check(ergebnis);
    QApplication::restoreOverrideCursor();
    if (!ok) {
        m_prompter.error(m_check.lastError());
        return;
    }
    if (ergebnis.geprueft > 0)
        StatusPanel1->setText(QStringLiteral("  %1 Vornamen geprüft").arg(ergebnis.geprueft));
    m_zeilen = ergebnis.zeilen;
    showRows(m_zeilen);
    showFaultyCount();
}

void FirstNameWindow::Button3Click()
{
    const int row = StringAlignGrid1->currentRow();
    if (row < 0 || row >= m_zeilen.size())
        return;
    const maintenance::VornameZeile zeile = m_zeilen.at(row);
    const int genus = maintenance::FirstNameCheck::correctedGenus(zeile.genus);
    const QString wort = genus == 0 ? QStringLiteral("weiblich") : QStringLiteral("männlich");
    if (!m_prompter.confirm(QStringLiteral("Möchten Sie alle Einträge mit dem Vornamen %1 in ''%2'' korrigieren?")
                                .arg(zeile.vorname, wort)))
        return;
    if (!m_check.correct(zeile.vorname, genus)) {
        m_prompter.error(m_check.lastError());
        return;
    }
    m_zeilen.removeIf([&zeile](const maintenance::VornameZeile& z) { return z.vorname == zeile.vorname; });
    showRows(m_zeilen);
    showFaultyCount();
}

} // namespace velocan
