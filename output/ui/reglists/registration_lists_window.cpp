#include "output/ui/reglists/registration_lists_window.h"

#include "core/controls/bit_check_box.h"
#include "core/controls/named.h"
#include "core/event_lines.h"
#include "core/prompter.h"
#include "core/session.h"
#include "core/settings.h"
#include "core/shared_state.h"
#include "core/ui/common_look.h"
#include "output/list_options.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QFontDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <set>

namespace velocan {

namespace {

    QGroupBox* radioGruppe(
        QWidget* parent, const char* name, const QString& titel, const QStringList& eintraege, QButtonGroup*& gruppe)
    {
        auto* box = named(new QGroupBox(titel, parent), name);
        auto* layout = new QVBoxLayout(box);
        gruppe = new QButtonGroup(box);
        for (int i = 0; i < eintraege.size(); ++i) {
            auto* knopf = new QRadioButton(eintraege[i], box);
            knopf->setObjectName(QStringLiteral("%1_%2").arg(QLatin1String(name)).arg(i));
            gruppe->addButton(knopf, i);
            layout->addWidget(knopf);
        }
        gruppe->button(0)->setChecked(true);
        return box;
    }

} // namespace

RegistrationListsWindow::RegistrationListsWindow(Session& session, Listenoptionen& optionen, QWidget* parent)
    : QDialog(parent)
    , m_session(session)
    , m_optionen(optionen)
{
    setObjectName(QStringLiteral("TForm27"));
    setWindowTitle(QStringLiteral("Meldelisten drucken"));
    resize(640, 600);

    auto* haupt = new QVBoxLayout(this);
    auto* leiste = new QHBoxLayout;
    ToolButton1 = named(new QToolButton(this), "ToolButton1");
    ToolButton1->setText(QStringLiteral("A"));
    ToolButton1->setToolTip(QStringLiteral("Schriftart"));
    Label3 = named(new QLabel(QStringLiteral("Strecke:   "), this), "Label3");
    ComboBox1 = named(new QComboBox(this), "ComboBox1");
    leiste->addWidget(ToolButton1);
    leiste->addWidget(Label3);
    leiste->addWidget(ComboBox1, 1);
    haupt->addLayout(leiste);

    auto* optionenZeile = new QHBoxLayout;
    RadioGroup1 = radioGruppe(this, "RadioGroup1", QStringLiteral(" Sortierung beim Ausdruck "),
        { QStringLiteral("nach Startnummer"), QStringLiteral("alphabetisch") }, m_sortierung);
    RadioGroup2 = radioGruppe(this, "RadioGroup2", QStringLiteral(" Listenart "),
        { QStringLiteral("Standard-Meldeliste"), QStringLiteral("Sonderliste Firmenl\u00E4ufe") }, m_listenart);
    auto* weitere = new QGroupBox(QStringLiteral(" weitere Optionen "), this);
    auto* weitereLayout = new QVBoxLayout(weitere);
    BitCheckBox1 = TBitCheckBox::create(weitere, "BitCheckBox1", QStringLiteral("fortlaufende Liste"));
    BitCheckBox2 = TBitCheckBox::create(weitere, "BitCheckBox2", QStringLiteral("Startgeld ausdrucken"));
    BitCheckBox4
        = TBitCheckBox::create(weitere, "BitCheckBox4", QStringLiteral("Ergebnis, falls vorhanden ausdrucken"));
    BitCheckBox5
        = TBitCheckBox::create(weitere, "BitCheckBox5", QStringLiteral("L\u00E4ufer ohne Ergebnis ignorieren"));
    for (TBitCheckBox* b : { BitCheckBox1, BitCheckBox2, BitCheckBox4, BitCheckBox5 })
        weitereLayout->addWidget(b);
    optionenZeile->addWidget(RadioGroup1);
    optionenZeile->addWidget(RadioGroup2);
    optionenZeile->addWidget(weitere);
    haupt->addLayout(optionenZeile);

    auto* statistik = new QGroupBox(QStringLiteral(" Meldestatistik "), this);
    auto* statistikLayout = new QVBoxLayout(statistik);
    StringAlignGrid1 = named(new QTableWidget(statistik), "StringAlignGrid1");
    StringAlignGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StringAlignGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    StringAlignGrid1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    StringAlignGrid1->verticalHeader()->hide();
    StringAlignGrid1->verticalHeader()->setDefaultSectionSize(19);
    statistikLayout->addWidget(StringAlignGrid1);
    auto* zahlen = new QHBoxLayout;
    Label2 = named(new QLabel(statistik), "Label2");
    Label1 = named(new QLabel(statistik), "Label1");
    zahlen->addWidget(Label2);
    zahlen->addStretch();
    zahlen->addWidget(Label1);
    statistikLayout->addLayout(zahlen);
    haupt->addWidget(statistik, 1);

    auto* knoepfe = new QHBoxLayout;
    Button1 = named(new QPushButton(QStringLiteral("&Alle Vereine drucken"), this), "Button1");
    Button2 = named(new QPushButton(QStringLiteral("Ausgew\u00E4hlte &Vereine"), this), "Button2");
    Button3 = named(new QPushButton(QStringLiteral("A&bbruch"), this), "Button3");
    knoepfe->addStretch();
    knoepfe->addWidget(Button1);
    knoepfe->addWidget(Button2);
    knoepfe->addWidget(Button3);
    haupt->addLayout(knoepfe);

    SetFormDesign(this);

    ComboBox1->addItem(output::AlleStrecken);
    const QStringList& datei = m_session.document().Wettkampfdatei();
    const eventlines::Section wettbewerbe = eventlines::readingSection(datei, eventlines::Wettbewerbe);
    if (wettbewerbe.valid()) {
        for (const eventlines::Block& b : eventlines::blocks(datei, wettbewerbe, eventlines::WettbewerbEnde))
            ComboBox1->addItem(datei[b.first]);
    }
    ComboBox1->setCurrentIndex(0);

    m_schrift = m_session.settings().get(keys::General::Schrift);
    m_waehrung = m_session.settings().get(keys::Waehrung::Kurz);
    BitCheckBox1->setChecked(m_optionen.MeldelisteFortlaufend);
    BitCheckBox5->setEnabled(false);
    Button2->setEnabled(false);
    TeilnehmerLesen();

    connect(ComboBox1, &QComboBox::activated, this, [this] {
        m_statistik
            = listenartIndex() == 0 ? output::Statistiksortierung::Alphabetisch : output::Statistiksortierung::Firmen;
        TeilnehmerLesen();
    });
    connect(m_listenart, &QButtonGroup::idClicked, this, [this] {
        m_statistik
            = listenartIndex() == 0 ? output::Statistiksortierung::Alphabetisch : output::Statistiksortierung::Firmen;
        TeilnehmerLesen();
    });
    connect(StringAlignGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this,
        [this](int spalte) { StringAlignGrid1FixedColClick(spalte); });
    connect(StringAlignGrid1, &QTableWidget::itemSelectionChanged, this, [this] { Button2->setEnabled(true); });
    connect(BitCheckBox2, &TBitCheckBox::clicked, this, [this] { BitCheckBox2Click(); });
    connect(BitCheckBox4, &TBitCheckBox::clicked, this, [this] { BitCheckBox4Click(); });
    connect(ToolButton1, &QToolButton::clicked, this, [this] { ToolButton1Click(); });
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    connect(Button3, &QPushButton::clicked, this, &QDialog::reject);
}

int RegistrationListsWindow::sortierungIndex() const { return m_sortierung->checkedId(); }
int RegistrationListsWindow::listenartIndex() const { return m_listenart->checkedId(); }
void RegistrationListsWindow::setSortierungIndex(int index) { m_sortierung->button(index)->setChecked(true); }

void RegistrationListsWindow::setListenartIndex(int index)
{
    m_listenart->button(index)->setChecked(true);
    m_statistik = index == 0 ? output::Statistiksortierung::Alphabetisch : output::Statistiksortierung::Firmen;
    TeilnehmerLesen();
}

void RegistrationListsWindow::TeilnehmerLesen()
{
    const bool firmen = listenartIndex() != 0;
    m_aktuell = output::MeldestatistikErstellen(
        m_session.document().Wettkampfdatei(), ComboBox1->currentText(), firmen, m_statistik);
    QStringList kopf { firmen ? QStringLiteral("  Firma") : QStringLiteral("  Verein"), QStringLiteral("  Meldungen"),
        firmen ? QStringLiteral("  Verein") : QStringLiteral(" ") };
    kopf.append(m_aktuell.sonderwertungsNamen);
    StringAlignGrid1->clear();
    StringAlignGrid1->setColumnCount(static_cast<int>(kopf.size()));
    StringAlignGrid1->setHorizontalHeaderLabels(kopf);
    for (int i = 3; i < kopf.size(); ++i) {
        StringAlignGrid1->horizontalHeaderItem(i)->setToolTip(kopf[i]);
        StringAlignGrid1->setColumnWidth(i, 100);
    }
    StringAlignGrid1->setColumnWidth(0, 210);
    StringAlignGrid1->setColumnWidth(1, 80);
    StringAlignGrid1->setColumnWidth(2, 156);
    // The header of the sort column in bold maroon.
    const int sortSpalte = m_statistik == output::Statistiksortierung::Numerisch ? 1 : 0;
    for (int i = 0; i < 2; ++i) {
        QTableWidgetItem* k = StringAlignGrid1->horizontalHeaderItem(i);
        QFont f = k->font();
        f.setBold(i == sortSpalte);
        k->setFont(f);
        k->setForeground(i == sortSpalte ? QColor(0x80, 0, 0) : QColor(Qt::black));
    }
    StringAlignGrid1->setRowCount(static_cast<int>(m_aktuell.zeilen.size()));
    for (int r = 0; r < m_aktuell.zeilen.size(); ++r) {
        const output::Statistikzeile& z = m_aktuell.zeilen[r];
        StringAlignGrid1->setItem(r, 0, new QTableWidgetItem(QStringLiteral("  ") + z.spalte0));
        StringAlignGrid1->setItem(r, 1, new QTableWidgetItem(QStringLiteral("  %1").arg(z.anzahl)));
        StringAlignGrid1->setItem(
            r, 2, new QTableWidgetItem(z.spalte2.isEmpty() ? QString() : QStringLiteral("  ") + z.spalte2));
        for (int s = 0; s < z.sonderwertungen.size(); ++s) {
            const int n = z.sonderwertungen[s];
            StringAlignGrid1->setItem(
                r, 3 + s, new QTableWidgetItem(n == 0 ? QString() : QStringLiteral("  %1").arg(n)));
        }
    }
    if (m_statistik != output::Statistiksortierung::Numerisch) {
        Label2->setText(QStringLiteral("%1 Vereine").arg(m_aktuell.vereine));
        Label1->setText(QStringLiteral("%1 Meldungen").arg(m_aktuell.meldungen));
    }
}

void RegistrationListsWindow::StringAlignGrid1FixedColClick(int spalte)
{
    if (spalte != 0 && spalte != 1)
        return;
    if (spalte == 1)
        m_statistik = output::Statistiksortierung::Numerisch;
    else
        m_statistik
            = listenartIndex() == 0 ? output::Statistiksortierung::Alphabetisch : output::Statistiksortierung::Firmen;
    TeilnehmerLesen();
}

void RegistrationListsWindow::BitCheckBox2Click()
{
    if (!BitCheckBox2->isChecked())
        return;
    BitCheckBox4->setChecked(false);
    BitCheckBox5->setChecked(false);
    BitCheckBox5->setEnabled(false);
}

void RegistrationListsWindow::BitCheckBox4Click()
{
    if (BitCheckBox4->isChecked()) {
        BitCheckBox2->setChecked(false);
        BitCheckBox5->setEnabled(true);
        BitCheckBox5->setChecked(true);
    } else {
        BitCheckBox5->setChecked(false);
        BitCheckBox5->setEnabled(false);
    }
}

void RegistrationListsWindow::ToolButton1Click()
{
    bool ok = false;
    QFont start(m_schrift);
    start.setPointSize(9);
    const QFont f = QFontDialog::getFont(&ok, start, this, QStringLiteral("Schriftart"), QFontDialog::ScalableFonts);
    if (ok)
        m_schrift = f.family();
}

void RegistrationListsWindow::Button1Click()
{
    // Every club of the statistic, however many there are.
    StringAlignGrid1->selectAll();
    Button2->setEnabled(false);
    drucken(output::AlleVereine(m_aktuell, listenartIndex() != 0));
}

void RegistrationListsWindow::Button2Click()
{
    const bool firmen = listenartIndex() != 0;
    std::set<int> zeilen;
    for (const QModelIndex& i : StringAlignGrid1->selectionModel()->selectedIndexes())
        zeilen.insert(i.row());
    QStringList vereine;
    for (int r : zeilen) {
        if (r >= 0 && r < m_aktuell.zeilen.size())
            vereine.append(firmen ? m_aktuell.zeilen[r].spalte2 : m_aktuell.zeilen[r].spalte0);
    }
    if (vereine.isEmpty())
        return;
    drucken(vereine);
}

output::Meldelistenoptionen RegistrationListsWindow::druckoptionen() const
{
    output::Meldelistenoptionen o;
    o.strecke = ComboBox1->currentText();
    o.alphabetisch = sortierungIndex() == 1;
    o.firmen = listenartIndex() != 0;
    o.fortlaufend = BitCheckBox1->isChecked();
    o.startgeld = BitCheckBox2->isChecked();
    o.ergebnis = BitCheckBox4->isChecked();
    o.ohneErgebnisIgnorieren = BitCheckBox5->isChecked();
    o.waehrung = m_waehrung;
    o.schrift = m_schrift;
    return o;
}

void RegistrationListsWindow::drucken(const QStringList& vereine)
{
    QPrinter printer(QPrinter::HighResolution);
    bool gewaehlt = false;
    if (m_druckerwahl) {
        gewaehlt = m_druckerwahl(printer);
    } else {
        QPrintDialog dialog(&printer, this);
        dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintCollateCopies);
        printer.setCollateCopies(true);
        gewaehlt = dialog.exec() == QDialog::Accepted;
    }
    if (gewaehlt) {
        SharedState& state = m_session.state();
        // Only a client reloads: the server and a single station hold the event's master in memory.
        if (state.TeilnehmerGeaendert && output::StartlisteNeuLaden(state.Netzmodus, true)) {
            const auto status = m_session.document().TeilnehmerLaden();
            if (!status.ok()) {
                m_session.prompter().error(status.message);
                m_optionen.MeldelisteFortlaufend = BitCheckBox1->isChecked();
                return;
            }
            state.TeilnehmerGeaendert = false;
        }
        printer.setDocName(QStringLiteral("Meldeliste"));
        const QStringList& datei = m_session.document().Wettkampfdatei();
        output::Meldelistenoptionen o = druckoptionen();
        output::Meldelistenrunden runden;
        if (output::MeldelisteBrauchtRunden(datei, o)) {
            runden = output::MeldelistenRundenLaden(datei, m_session.document().WettkampfDateiName());
            if (!runden.vorhanden) {
                m_session.prompter().notice(output::KeineErgebnisseMeldung);
                BitCheckBox4->setChecked(false);
                BitCheckBox5->setChecked(false);
                BitCheckBox5->setEnabled(false);
                o.ergebnis = false;
                o.ohneErgebnisIgnorieren = false;
            } else if (!runden.meldung.isEmpty()) {
                m_session.prompter().notice(runden.meldung);
            }
        }
        output::Druckauftrag auftrag;
        auftrag.abbrechen = [&printer] { printer.abort(); };
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const output::Druckergebnis r = output::MeldelistenDrucken(printer, datei, vereine, o, runden.runden, auftrag);
        QApplication::restoreOverrideCursor();
        if (!r.ok && !r.fehler.isEmpty())
            m_session.prompter().error(r.fehler);
    }
    m_optionen.MeldelisteFortlaufend = BitCheckBox1->isChecked();
}

void openRegistrationLists(Session& session, Listenoptionen& optionen, QWidget* parent)
{
    RegistrationListsWindow dialog(session, optionen, parent);
    dialog.exec();
}

} // namespace velocan
