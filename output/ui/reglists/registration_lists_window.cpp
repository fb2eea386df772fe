/*
 * A modal dialog that prints registration lists by club or by company. At the top are a font
 * button and a course box, then radio groups for sort order and list kind, four option check
 * boxes, and a statistic grid. The grid shows each club or company with its registration count and
 * its counts per special scoring. showRegistrationStatistic rebuilds m_statistic and the grid
 * whenever the course, the list kind or the sort column changes. Both print buttons take their
 * club names from m_statistic. A print asks for a printer, reloads the participants when needed,
 * loads lap results when the options need them, and then calls MeldelistenDrucken. After every
 * print attempt, the continuous-list choice is written back into the shared list options.
 */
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
#include "output/start_list_rows.h"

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

    // Builds a titled box with one radio button per entry. Each button's id is its index in the
    // list, which is what sortIndex and listKindIndex return.
    QGroupBox* radioGroup(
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
        // The first button starts checked, so checkedId returns 0 and never -1 before the user
        // clicks anything.
        gruppe->button(0)->setChecked(true);
        return box;
    }

} // namespace

RegistrationListsWindow::RegistrationListsWindow(Session& session, Listenoptionen& optionen, QWidget* parent)
    : QDialog(parent)
    , m_session(session)
    , m_options(optionen)
{
    setObjectName(QStringLiteral("TForm27"));
    setWindowTitle(QStringLiteral("Meldelisten drucken"));
    resize(640, 600);

    auto* haupt = new QVBoxLayout(this);
    auto* leiste = new QHBoxLayout;
    m_fontButton = named(new QToolButton(this), "ToolButton1");
    m_fontButton->setText(QStringLiteral("A"));
    m_fontButton->setToolTip(QStringLiteral("Schriftart"));
    m_courseLabel = named(new QLabel(QStringLiteral("Strecke:   "), this), "Label3");
    m_courseBox = named(new QComboBox(this), "ComboBox1");
    leiste->addWidget(m_fontButton);
    leiste->addWidget(m_courseLabel);
    leiste->addWidget(m_courseBox, 1);
    haupt->addLayout(leiste);

    auto* optionenZeile = new QHBoxLayout;
    m_sortGroup = radioGroup(this, "RadioGroup1", QStringLiteral(" Sortierung beim Ausdruck "),
        { QStringLiteral("nach Startnummer"), QStringLiteral("alphabetisch") }, m_sortButtons);
    m_listKindGroup = radioGroup(this, "RadioGroup2", QStringLiteral(" Listenart "),
        { QStringLiteral("Standard-Meldeliste"), QStringLiteral("Sonderliste Firmenl\u00E4ufe") }, m_listKindButtons);
    auto* weitere = new QGroupBox(QStringLiteral(" weitere Optionen "), this);
    auto* weitereLayout = new QVBoxLayout(weitere);
    m_continuousCheck = TBitCheckBox::create(weitere, "BitCheckBox1", QStringLiteral("fortlaufende Liste"));
    m_feeCheck = TBitCheckBox::create(weitere, "BitCheckBox2", QStringLiteral("Startgeld ausdrucken"));
    m_resultCheck
        = TBitCheckBox::create(weitere, "BitCheckBox4", QStringLiteral("Ergebnis, falls vorhanden ausdrucken"));
    m_skipWithoutResultCheck
        = TBitCheckBox::create(weitere, "BitCheckBox5", QStringLiteral("L\u00E4ufer ohne Ergebnis ignorieren"));
    for (TBitCheckBox* b : { m_continuousCheck, m_feeCheck, m_resultCheck, m_skipWithoutResultCheck })
        weitereLayout->addWidget(b);
    optionenZeile->addWidget(m_sortGroup);
    optionenZeile->addWidget(m_listKindGroup);
    optionenZeile->addWidget(weitere);
    haupt->addLayout(optionenZeile);

    auto* statistik = new QGroupBox(QStringLiteral(" Meldestatistik "), this);
    auto* statistikLayout = new QVBoxLayout(statistik);
    m_statisticGrid = named(new QTableWidget(statistik), "StringAlignGrid1");
    m_statisticGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_statisticGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_statisticGrid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_statisticGrid->verticalHeader()->hide();
    m_statisticGrid->verticalHeader()->setDefaultSectionSize(19);
    statistikLayout->addWidget(m_statisticGrid);
    auto* zahlen = new QHBoxLayout;
    m_clubsLabel = named(new QLabel(statistik), "Label2");
    m_registrationsLabel = named(new QLabel(statistik), "Label1");
    zahlen->addWidget(m_clubsLabel);
    zahlen->addStretch();
    zahlen->addWidget(m_registrationsLabel);
    statistikLayout->addLayout(zahlen);
    haupt->addWidget(statistik, 1);

    auto* knoepfe = new QHBoxLayout;
    m_printAllButton = named(new QPushButton(QStringLiteral("&Alle Vereine drucken"), this), "Button1");
    m_printChosenButton = named(new QPushButton(QStringLiteral("Ausgew\u00E4hlte &Vereine"), this), "Button2");
    m_cancelButton = named(new QPushButton(QStringLiteral("A&bbruch"), this), "Button3");
    knoepfe->addStretch();
    knoepfe->addWidget(m_printAllButton);
    knoepfe->addWidget(m_printChosenButton);
    knoepfe->addWidget(m_cancelButton);
    haupt->addLayout(knoepfe);

    SetFormDesign(this);

    // The first entry stands for all courses. It is followed by the first line of each block in
    // the competitions section, in file order.
    m_courseBox->addItem(output::AlleStrecken);
    const QStringList& datei = m_session.document().Wettkampfdatei();
    const eventlines::Section wettbewerbe = eventlines::readingSection(datei, eventlines::Wettbewerbe);
    // Without a valid competitions section, the box holds only the all-courses entry.
    if (wettbewerbe.valid()) {
        for (const eventlines::Block& b : eventlines::blocks(datei, wettbewerbe, eventlines::WettbewerbEnde))
            m_courseBox->addItem(datei[b.first]);
    }
    m_courseBox->setCurrentIndex(0);

    // The font family and the currency come from the settings. chooseFont changes the family only
    // for this dialog.
    m_fontFamily = m_session.settings().get(keys::General::Schrift);
    m_currency = m_session.settings().get(keys::Waehrung::Kurz);
    // Of the shared list options, only the continuous-list flag is read here and written back
    // after a print.
    m_continuousCheck->setChecked(m_options.MeldelisteFortlaufend);
    // "Skip runners without result" only makes sense together with a result, so it stays off until
    // the result box is checked. "Print chosen" waits for the user to select something.
    m_skipWithoutResultCheck->setEnabled(false);
    m_printChosenButton->setEnabled(false);
    showRegistrationStatistic();

    // A course change drops a numeric sort and goes back to the default of the list kind:
    // alphabetical for clubs, company order for companies.
    connect(m_courseBox, &QComboBox::activated, this, [this] {
        m_statisticSort
            = listKindIndex() == 0 ? output::Statistiksortierung::Alphabetisch : output::Statistiksortierung::Firmen;
        showRegistrationStatistic();
    });
    connect(m_listKindButtons, &QButtonGroup::idClicked, this, [this] {
        m_statisticSort
            = listKindIndex() == 0 ? output::Statistiksortierung::Alphabetisch : output::Statistiksortierung::Firmen;
        showRegistrationStatistic();
    });
    connect(m_statisticGrid->horizontalHeader(), &QHeaderView::sectionClicked, this,
        [this](int spalte) { sortByColumn(spalte); });
    // Any change of the selection enables the button, even one that leaves nothing selected;
    // printChosenClubs then does nothing.
    connect(
        m_statisticGrid, &QTableWidget::itemSelectionChanged, this, [this] { m_printChosenButton->setEnabled(true); });
    connect(m_feeCheck, &TBitCheckBox::clicked, this, [this] { feeToggled(); });
    connect(m_resultCheck, &TBitCheckBox::clicked, this, [this] { resultToggled(); });
    connect(m_fontButton, &QToolButton::clicked, this, [this] { chooseFont(); });
    connect(m_printAllButton, &QPushButton::clicked, this, [this] { printAllClubs(); });
    connect(m_printChosenButton, &QPushButton::clicked, this, [this] { printChosenClubs(); });
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

int RegistrationListsWindow::sortIndex() const { return m_sortButtons->checkedId(); }
int RegistrationListsWindow::listKindIndex() const { return m_listKindButtons->checkedId(); }
// Unlike the list kind, the sort order changes only the printed list, so the statistic is not
// rebuilt.
void RegistrationListsWindow::setSortIndex(int index) { m_sortButtons->button(index)->setChecked(true); }

void RegistrationListsWindow::setListKindIndex(int index)
{
    m_listKindButtons->button(index)->setChecked(true);
    // This matches the handler for the list-kind buttons, so setting the index from code has the
    // same effect as a click.
    m_statisticSort = index == 0 ? output::Statistiksortierung::Alphabetisch : output::Statistiksortierung::Firmen;
    showRegistrationStatistic();
}

void RegistrationListsWindow::showRegistrationStatistic()
{
    const bool firmen = listKindIndex() != 0;
    m_statistic = output::MeldestatistikErstellen(
        m_session.document().Wettkampfdatei(), m_courseBox->currentText(), firmen, m_statisticSort);
    // For companies, column 0 is the company and column 2 the club. For clubs, column 2 is left
    // blank. One column per special scoring follows.
    QStringList kopf { firmen ? QStringLiteral("  Firma") : QStringLiteral("  Verein"), QStringLiteral("  Meldungen"),
        firmen ? QStringLiteral("  Verein") : QStringLiteral(" ") };
    kopf.append(m_statistic.sonderwertungsNamen);
    m_statisticGrid->clear();
    m_statisticGrid->setColumnCount(static_cast<int>(kopf.size()));
    m_statisticGrid->setHorizontalHeaderLabels(kopf);
    // The special-scoring columns are narrow at 100 pixels, so the tooltip shows the full name.
    for (int i = 3; i < kopf.size(); ++i) {
        m_statisticGrid->horizontalHeaderItem(i)->setToolTip(kopf[i]);
        m_statisticGrid->setColumnWidth(i, 100);
    }
    m_statisticGrid->setColumnWidth(0, 210);
    m_statisticGrid->setColumnWidth(1, 80);
    m_statisticGrid->setColumnWidth(2, 156);
    // The header of the sort column in bold maroon.
    const int sortSpalte = m_statisticSort == output::Statistiksortierung::Numerisch ? 1 : 0;
    for (int i = 0; i < 2; ++i) {
        QTableWidgetItem* k = m_statisticGrid->horizontalHeaderItem(i);
        QFont f = k->font();
        f.setBold(i == sortSpalte);
        k->setFont(f);
        k->setForeground(i == sortSpalte ? QColor(0x80, 0, 0) : QColor(Qt::black));
    }
    m_statisticGrid->setRowCount(static_cast<int>(m_statistic.zeilen.size()));
    for (int r = 0; r < m_statistic.zeilen.size(); ++r) {
        const output::Statistikzeile& z = m_statistic.zeilen[r];
        m_statisticGrid->setItem(r, 0, new QTableWidgetItem(QStringLiteral("  ") + z.spalte0));
        m_statisticGrid->setItem(r, 1, new QTableWidgetItem(QStringLiteral("  %1").arg(z.anzahl)));
        m_statisticGrid->setItem(
            r, 2, new QTableWidgetItem(z.spalte2.isEmpty() ? QString() : QStringLiteral("  ") + z.spalte2));
        for (int s = 0; s < z.sonderwertungen.size(); ++s) {
            const int n = z.sonderwertungen[s];
            // A count of zero in a special-scoring column is left blank, so only the scorings a
            // club uses stand out.
            m_statisticGrid->setItem(
                r, 3 + s, new QTableWidgetItem(n == 0 ? QString() : QStringLiteral("  %1").arg(n)));
        }
    }
    // Under a numeric sort the labels keep their text. That sort is reached only by a header
    // click, which leaves the course and the list kind as they were.
    if (m_statisticSort != output::Statistiksortierung::Numerisch) {
        m_clubsLabel->setText(QStringLiteral("%1 Vereine").arg(m_statistic.vereine));
        m_registrationsLabel->setText(QStringLiteral("%1 Meldungen").arg(m_statistic.meldungen));
    }
}

void RegistrationListsWindow::sortByColumn(int spalte)
{
    // Only the name and count columns sort; clicks on the other headers are ignored.
    if (spalte != 0 && spalte != 1)
        return;
    // Column 1 sorts by count. Column 0 goes back to the default of the list kind.
    if (spalte == 1)
        m_statisticSort = output::Statistiksortierung::Numerisch;
    else
        m_statisticSort
            = listKindIndex() == 0 ? output::Statistiksortierung::Alphabetisch : output::Statistiksortierung::Firmen;
    showRegistrationStatistic();
}

void RegistrationListsWindow::feeToggled()
{
    // Fee and result exclude each other. Checking the fee clears the result and the skip box;
    // unchecking the fee changes nothing else.
    if (!m_feeCheck->isChecked())
        return;
    m_resultCheck->setChecked(false);
    m_skipWithoutResultCheck->setChecked(false);
    m_skipWithoutResultCheck->setEnabled(false);
}

void RegistrationListsWindow::resultToggled()
{
    // Checking the result clears the fee and turns the skip box on by default. Unchecking the
    // result clears and disables the skip box.
    if (m_resultCheck->isChecked()) {
        m_feeCheck->setChecked(false);
        m_skipWithoutResultCheck->setEnabled(true);
        m_skipWithoutResultCheck->setChecked(true);
    } else {
        m_skipWithoutResultCheck->setChecked(false);
        m_skipWithoutResultCheck->setEnabled(false);
    }
}

void RegistrationListsWindow::chooseFont()
{
    bool ok = false;
    // The font dialog opens on the current family at 9 points. Only the chosen family is kept, not
    // its size or style.
    QFont start(m_fontFamily);
    start.setPointSize(9);
    const QFont f = QFontDialog::getFont(&ok, start, this, QStringLiteral("Schriftart"), QFontDialog::ScalableFonts);
    if (ok)
        m_fontFamily = f.family();
}

void RegistrationListsWindow::printAllClubs()
{
    // Every club of the statistic, however many there are.
    m_statisticGrid->selectAll();
    // selectAll has just fired itemSelectionChanged, which enabled this button. The button must be
    // disabled after selectAll, not before.
    m_printChosenButton->setEnabled(false);
    printClubs(output::AlleVereine(m_statistic, listKindIndex() != 0));
}

void RegistrationListsWindow::printChosenClubs()
{
    // For a company list the club name is in column 2, otherwise in column 0; these are the names
    // the print receives.
    const bool firmen = listKindIndex() != 0;
    std::set<int> zeilen;
    // One index comes per cell. The set reduces them to distinct rows in ascending order, so the
    // clubs follow the grid's order.
    for (const QModelIndex& i : m_statisticGrid->selectionModel()->selectedIndexes())
        zeilen.insert(i.row());
    QStringList vereine;
    for (int r : zeilen) {
        if (r >= 0 && r < m_statistic.zeilen.size())
            vereine.append(firmen ? m_statistic.zeilen[r].spalte2 : m_statistic.zeilen[r].spalte0);
    }
    // An empty selection returns before any printer dialog is shown.
    if (vereine.isEmpty())
        return;
    printClubs(vereine);
}

output::Meldelistenoptionen RegistrationListsWindow::printOptions() const
{
    output::Meldelistenoptionen o;
    o.strecke = m_courseBox->currentText();
    // Sort button 1 is "alphabetisch"; button 0 sorts by start number.
    o.alphabetisch = sortIndex() == 1;
    o.firmen = listKindIndex() != 0;
    o.fortlaufend = m_continuousCheck->isChecked();
    o.startgeld = m_feeCheck->isChecked();
    o.ergebnis = m_resultCheck->isChecked();
    o.ohneErgebnisIgnorieren = m_skipWithoutResultCheck->isChecked();
    o.waehrung = m_currency;
    o.schrift = m_fontFamily;
    return o;
}

void RegistrationListsWindow::printClubs(const QStringList& vereine)
{
    QPrinter printer(QPrinter::HighResolution);
    bool gewaehlt = false;
    if (m_printerChoice) {
        gewaehlt = m_printerChoice(printer);
    } else {
        QPrintDialog dialog(&printer, this);
        // Collating copies is both offered and preselected.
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
                // The continuous-list choice is written back on this early return as well, so no
                // exit loses it.
                m_options.MeldelisteFortlaufend = m_continuousCheck->isChecked();
                return;
            }
            // The flag is cleared only after a successful reload, so a failed reload is tried
            // again on the next print.
            state.TeilnehmerGeaendert = false;
        }
        printer.setDocName(QStringLiteral("Meldeliste"));
        const QStringList& datei = m_session.document().Wettkampfdatei();
        output::Meldelistenoptionen o = printOptions();
        output::Meldelistenrunden runden;
        // Lap results are loaded only when the chosen options need them.
        if (output::MeldelisteBrauchtRunden(datei, o)) {
            runden = output::MeldelistenRundenLaden(datei, m_session.document().WettkampfDateiName());
            // With no results file, the user is told, the result options are cleared in both the
            // controls and the options, and the list is printed without results.
            if (!runden.vorhanden) {
                m_session.prompter().notice(output::KeineErgebnisseMeldung);
                m_resultCheck->setChecked(false);
                m_skipWithoutResultCheck->setChecked(false);
                m_skipWithoutResultCheck->setEnabled(false);
                o.ergebnis = false;
                o.ohneErgebnisIgnorieren = false;
            } else if (!runden.meldung.isEmpty()) {
                // The file is there but cannot be read: a list without the laps it holds would show
                // the runners as if they had none. Nothing is printed; the choice stays for a retry.
                m_session.prompter().error(runden.meldung
                    + QStringLiteral("<br /><br />Die Meldeliste wurde nicht gedruckt, weil die Ergebnisse der "
                                     "Läufer nicht gelesen werden konnten."));
                m_options.MeldelisteFortlaufend = m_continuousCheck->isChecked();
                return;
            }
        }
        output::Druckauftrag auftrag;
        auftrag.abbrechen = [&printer] { printer.abort(); };
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const output::Druckergebnis r = output::MeldelistenDrucken(printer, datei, vereine, o, runden.runden, auftrag);
        QApplication::restoreOverrideCursor();
        // A failure is reported only when it carries a message; a failure without text stays
        // silent.
        if (!r.ok && !r.fehler.isEmpty())
            m_session.prompter().error(r.fehler);
    }
    m_options.MeldelisteFortlaufend = m_continuousCheck->isChecked();
}

void openRegistrationLists(Session& session, Listenoptionen& optionen, QWidget* parent)
{
    // The dialog lives on the stack and runs modally, so this call returns only after it is
    // closed.
    RegistrationListsWindow dialog(session, optionen, parent);
    dialog.exec();
}

} // namespace velocan
