/*
 * Lists the participants of one competition and prints series certificates for the rows the user
 * selects. TeilnehmerLaden reads the event file into m_wettkampfdaten. fillParticipantGrid filters
 * those lines through the filter controls into the grid, then sorts by the remembered column.
 * chooseLayout must load a layout that passes its check before print is enabled. print reads the
 * file again, builds the time list and rank lines, and hands one job to the CertificatePrinter.
 * When that printer emits counted, the window reloads and refills the grid, so printed
 * participants can drop out. Closing stores the filter choices in the settings.
 */
#include "output/ui/certificates/series_print_window.h"

#include "core/controls/named.h"
#include "core/event_document.h"
#include "core/event_identity.h"
#include "core/event_lookups.h"
#include "core/prompter.h"
#include "core/session.h"
#include "core/settings.h"
#include "core/ui/common_look.h"
#include "core/ui/escape_key.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace velocan {

// The CertificatePrinter gets this window as its parent, so it lives exactly as long as the window
// does.
SeriesPrintWindow::SeriesPrintWindow(Session& session, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_session(session)
    , m_certificatePrinter(new CertificatePrinter(session, this))
{
    setObjectName(QStringLiteral("Form42"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Teilnehmerurkunden drucken"));
    // Must run before the settings are applied below, because it creates every control they set.
    buildControls();
    const Settings& s = m_session.settings();
    m_roundTimesCheck->setChecked(s.get(keys::Ergebnisliste::ZeitRundenCertificates));
    (s.get(keys::Seriendruck::ShowAll) == 1 ? m_allParticipantsRadio : m_orderedOnlyRadio)->setChecked(true);
    m_hidePrintedCheck->setChecked(s.get(keys::Seriendruck::HidePrinted));
    m_skipWithoutResultCheck->setChecked(s.get(keys::Seriendruck::IgnoreWithoutResult));
    m_withoutResultCheck->setChecked(s.get(keys::Seriendruck::PrintWithoutResult));
    // Loads before the competition box and the grid are filled, because both read from the loaded
    // lines.
    TeilnehmerLaden(); // a failure is shown and leaves the list empty
    // The competition names come from the document's in-memory event lines, not from the file just
    // read. Adding the first item moves the combo box's current index and so already refills the
    // grid through the connection made in buildControls.
    m_competitionBox->addItems(certificates::Wettbewerbe(m_session.document().Wettkampfdatei()));
    // The explicit fill also covers an event without competitions, where no index change fires.
    fillParticipantGrid();
    SetFormDesign(this);
    certificateui::closeWithEvent(session, this);
    // Both outcomes of the count reload the file and refill the grid, so "hide printed" reflects
    // the new counters. The flag that print set is cleared either way.
    connect(m_certificatePrinter, &CertificatePrinter::counted, this, [this](bool) {
        m_awaitingConfirmation = false;
        TeilnehmerLaden();
        fillParticipantGrid();
    });
}

SeriesPrintWindow::~SeriesPrintWindow() = default;

void SeriesPrintWindow::buildControls()
{
    auto* haupt = new QVBoxLayout(this);
    auto* layoutGruppe = named(new QGroupBox(QStringLiteral(" Urkundenlayout wählen "), this), "GroupBox1");
    auto* lz = new QHBoxLayout(layoutGruppe);
    m_layoutEdit = named(new QLineEdit(layoutGruppe), "Edit1");
    m_layoutEdit->setReadOnly(true);
    m_layoutButton = named(new QPushButton(QStringLiteral("..."), layoutGruppe), "BitBtn1");
    m_layoutButton->setToolTip(QStringLiteral("Urkundenlayout öffnen"));
    lz->addWidget(m_layoutEdit);
    lz->addWidget(m_layoutButton);
    haupt->addWidget(layoutGruppe);

    auto* mitte = new QHBoxLayout;
    auto* links = new QVBoxLayout;
    // Starts with one empty row. fillParticipantGrid also keeps at least one row, so an empty list
    // shows a blank row rather than no rows.
    m_participantGrid = named(new QTableWidget(1, 4, this), "StringAlignGrid1");
    m_participantGrid->setHorizontalHeaderLabels(
        { QStringLiteral("Stnr."), QStringLiteral("Name"), QStringLiteral("Vorname"), QStringLiteral("Verein") });
    m_participantGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Contiguous selection lets the user select one block of rows only; selectedRowCount and
    // selectedStartNumbers still walk every selected range.
    m_participantGrid->setSelectionMode(QAbstractItemView::ContiguousSelection);
    m_participantGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_participantGrid->verticalHeader()->hide();
    m_participantGrid->verticalHeader()->setDefaultSectionSize(18);
    m_participantGrid->horizontalHeader()->setStretchLastSection(true);
    // Fixed widths for number, name and first name; the club column takes the rest through the
    // stretched last section.
    m_participantGrid->setColumnWidth(0, 49);
    m_participantGrid->setColumnWidth(1, 95);
    m_participantGrid->setColumnWidth(2, 95);
    links->addWidget(m_participantGrid);
    auto* zahlen = new QHBoxLayout;
    m_totalLabel = named(new QLabel(this), "Label2");
    m_selectedLabel = named(new QLabel(this), "Label3");
    m_refreshButton = named(new QPushButton(QStringLiteral("Aktualisieren"), this), "BitBtn4");
    m_refreshButton->setToolTip(QStringLiteral("Liste aktualisieren"));
    m_selectAllButton = named(new QPushButton(QStringLiteral("alle &markieren"), this), "Button1");
    zahlen->addWidget(m_totalLabel);
    zahlen->addWidget(m_selectedLabel);
    zahlen->addWidget(m_refreshButton);
    zahlen->addWidget(m_selectAllButton);
    links->addLayout(zahlen);
    mitte->addLayout(links, 1);

    auto* rechts = new QVBoxLayout;
    auto* filter = named(new QGroupBox(QStringLiteral(" Filter "), this), "GroupBox2");
    auto* fl = new QVBoxLayout(filter);
    fl->addWidget(new QLabel(QStringLiteral("Disziplin"), filter));
    m_competitionBox = named(new QComboBox(filter), "ComboBox1");
    m_orderedOnlyRadio = named(
        new QRadioButton(QStringLiteral("&nur Teilnehmer, die Urkunde bestellt haben"), filter), "RadioButton1");
    m_allParticipantsRadio
        = named(new QRadioButton(QStringLiteral("alle &Teilnehmer anzeigen"), filter), "RadioButton2");
    m_hidePrintedCheck
        = named(new QCheckBox(QStringLiteral("&bereits gedruckte Urkunden ausblenden"), filter), "BitCheckBox1");
    m_hidePrintedCheck->setToolTip(
        QStringLiteral("Teilnehmer, die bereits eine Urkunde bekommen haben, werden nicht mehr berücksichtigt"));
    m_skipWithoutResultCheck
        = named(new QCheckBox(QStringLiteral("Teilnehmer &ohne Leistung ignorieren"), filter), "BitCheckBox2");
    m_skipWithoutResultCheck->setToolTip(
        QStringLiteral("Teilnehmer, für die keine Leistung eingegeben wurde, werden nicht berücksichtigt"));
    m_withoutResultCheck
        = named(new QCheckBox(QStringLiteral("Ausdruck ohne &Leistung und Platzierung"), filter), "BitCheckBox3");
    m_withoutResultCheck->setToolTip(
        QStringLiteral("Schnellerer Druck, Urkunden können schon vor Zieleinlauf gedruckt werden"));
    for (QWidget* w : std::initializer_list<QWidget*> { m_competitionBox, m_orderedOnlyRadio, m_allParticipantsRadio,
             m_hidePrintedCheck, m_skipWithoutResultCheck, m_withoutResultCheck })
        fl->addWidget(w);
    rechts->addWidget(filter);
    auto* optionen = named(new QGroupBox(QStringLiteral(" Optionen "), this), "GroupBox3");
    auto* ol = new QVBoxLayout(optionen);
    m_roundTimesCheck
        = named(new QCheckBox(QStringLiteral("Laufzeit auf volle &Sekunden runden"), optionen), "BitCheckBox4");
    ol->addWidget(m_roundTimesCheck);
    rechts->addWidget(optionen);
    rechts->addStretch();
    m_printButton = named(new QPushButton(QStringLiteral("&Drucken"), this), "BitBtn2");
    m_printButton->setToolTip(QStringLiteral("Druckt Teilnehmerurkunden für die ausgewählten Teilnehmer"));
    // Stays disabled until chooseLayout has read a layout that passes its check.
    m_printButton->setEnabled(false);
    m_printButton->setDefault(true);
    m_cancelButton = named(new QPushButton(QStringLiteral("&Abbruch"), this), "BitBtn3");
    rechts->addWidget(m_printButton);
    rechts->addWidget(m_cancelButton);
    mitte->addLayout(rechts);
    haupt->addLayout(mitte);
    resize(720, 520);

    connect(m_layoutButton, &QPushButton::clicked, this, &SeriesPrintWindow::chooseLayout);
    connect(m_printButton, &QPushButton::clicked, this, &SeriesPrintWindow::print);
    connect(m_cancelButton, &QPushButton::clicked, this, &QWidget::close);
    // Escape goes to the cancel button, which closes the window, so closeEvent stores the settings
    // on that path too.
    bindEscapeTo(m_cancelButton);
    connect(m_refreshButton, &QPushButton::clicked, this, &SeriesPrintWindow::refresh);
    connect(m_selectAllButton, &QPushButton::clicked, this, &SeriesPrintWindow::selectAll);
    connect(m_competitionBox, &QComboBox::currentIndexChanged, this, [this] { fillParticipantGrid(); });
    // These four controls change which participants are listed, so each click refills the grid
    // with the new filter.
    for (QAbstractButton* b : std::initializer_list<QAbstractButton*> {
             m_orderedOnlyRadio, m_allParticipantsRadio, m_hidePrintedCheck, m_skipWithoutResultCheck })
        connect(b, &QAbstractButton::clicked, this, [this] { fillParticipantGrid(); });
    // A click on a header sorts by that column and remembers it for later refills.
    connect(
        m_participantGrid->horizontalHeader(), &QHeaderView::sectionClicked, this, &SeriesPrintWindow::sortByColumn);
    // Keeps the "Ausgewählt" count in step with the selection.
    connect(m_participantGrid, &QTableWidget::itemSelectionChanged, this, &SeriesPrintWindow::selectionChanged);
}

bool SeriesPrintWindow::TeilnehmerLaden()
{
    // An event that has no file name yet has only the lines held in the document, so those are
    // copied instead.
    const QString pfad = m_session.document().WettkampfDateiName();
    if (pfad.isEmpty()) {
        m_wettkampfdaten = m_session.document().Wettkampfdatei(); // nothing on disk yet
    } else {
        QStringList event, relay;
        // Reads the event lines and the relay lines from the file; only the event lines are kept
        // here.
        const Status gelesen
            = EventDocument::readFilesOf(EventIdentity::of(m_session.document().Wettkampfdatei()), pfad, event, relay);
        if (!gelesen.ok()) {
            // Cleared on failure, so no list built from older lines can be selected or printed.
            m_wettkampfdaten.clear();
            m_session.prompter().error(gelesen.message);
            return false;
        }
        m_wettkampfdaten = event;
    }
    // Each successful load clears this flag in the shared session state.
    m_session.state().ErgebnisseVorhanden = false;
    return true;
}

void SeriesPrintWindow::fillParticipantGrid()
{
    // The filter mirrors the controls at call time; the competition comes from the combo box text.
    certificates::SerienFilter f;
    f.alleTeilnehmer = m_allParticipantsRadio->isChecked();
    f.gedruckteAusblenden = m_hidePrintedCheck->isChecked();
    f.ohneLeistungIgnorieren = m_skipWithoutResultCheck->isChecked();
    const QList<certificates::SerienTeilnehmer> liste
        = certificates::SerienTeilnehmerLesen(m_wettkampfdaten, m_competitionBox->currentText(), f);
    // Blocks itemSelectionChanged while the rows are rebuilt; the count is updated once at the end
    // instead.
    QSignalBlocker sperre(m_participantGrid);
    m_participantGrid->clearContents();
    // With an empty result this leaves one row without items, which selectedRowCount reads as zero
    // selected.
    m_participantGrid->setRowCount(std::max<int>(1, static_cast<int>(liste.size())));
    for (int r = 0; r < liste.size(); ++r) {
        const certificates::SerienTeilnehmer& t = liste.at(r);
        const QStringList zellen = { t.startnummer, t.name, t.vorname, t.verein };
        for (int c = 0; c < 4; ++c)
            m_participantGrid->setItem(r, c, new QTableWidgetItem(zellen.at(c)));
    }
    // Sorting is skipped for an empty list, whose single placeholder row has nothing to order.
    if (!liste.isEmpty())
        sortByColumn(m_sortColumn);
    m_selectAllButton->setEnabled(true);
    m_totalLabel->setText(QStringLiteral("Gesamt :  %1 Teilnehmer").arg(liste.size()));
    selectionChanged();
}

void SeriesPrintWindow::sortByColumn(int col)
{
    m_sortColumn = col;
    // Start numbers padded to five digits so that the text sort orders them as numbers.
    for (int r = 0; r < m_participantGrid->rowCount(); ++r)
        if (QTableWidgetItem* it = m_participantGrid->item(r, 0); it && !it->text().isEmpty())
            it->setText(QStringLiteral("%1").arg(it->text().toInt(), 5, 10, QLatin1Char('0')));
    // Always ascending; clicking the same header again sorts the same way.
    m_participantGrid->sortItems(col, Qt::AscendingOrder);
    // The header items exist because setHorizontalHeaderLabels created them. The sorted column is
    // shown in bold dark red, all others in plain black.
    for (int c = 0; c < 4; ++c) {
        QTableWidgetItem* h = m_participantGrid->horizontalHeaderItem(c);
        if (!h)
            continue;
        QFont f = h->font();
        f.setBold(c == col);
        h->setFont(f);
        h->setForeground(c == col ? QColor(0x80, 0, 0) : QColor(Qt::black));
    }
    // Undoes the padding: "00007" goes back to "7". Cells whose text is not a positive number keep
    // their text as it is.
    for (int r = 0; r < m_participantGrid->rowCount(); ++r)
        if (QTableWidgetItem* it = m_participantGrid->item(r, 0); it && it->text().toInt() > 0)
            it->setText(QString::number(it->text().toInt()));
}

int SeriesPrintWindow::selectedRowCount() const
{
    // A blank first cell marks the placeholder row of an empty list. Selecting it counts as zero
    // participants.
    const QTableWidgetItem* erste = m_participantGrid->item(0, 0);
    if (!erste || erste->text().isEmpty())
        return 0;
    int n = 0;
    // Adds up the rows of every selected range; with the contiguous selection mode this is
    // normally a single range.
    for (const QTableWidgetSelectionRange& r : m_participantGrid->selectedRanges())
        n += r.rowCount();
    return n;
}

void SeriesPrintWindow::selectionChanged()
{
    m_selectedLabel->setText(QStringLiteral("Ausgewählt :  %1 Teilnehmer").arg(selectedRowCount()));
}

void SeriesPrintWindow::selectAll()
{
    m_participantGrid->clearSelection();
    // Selects every row across all four columns. On an empty list this selects the placeholder,
    // which selectedRowCount still counts as zero.
    m_participantGrid->setRangeSelected(QTableWidgetSelectionRange(0, 0, m_participantGrid->rowCount() - 1, 3), true);
    selectionChanged();
}

void SeriesPrintWindow::refresh()
{
    // The wait cursor covers the file read and the refill; it is restored after both.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    TeilnehmerLaden();
    fillParticipantGrid();
    QApplication::restoreOverrideCursor();
}

void SeriesPrintWindow::chooseLayout()
{
    // m_fileChoice lets tests answer without a dialog. The folder from the settings is where the
    // search starts. An empty path means the choice was cancelled.
    const QString pfad
        = certificateui::askLayoutFile(m_fileChoice, this, m_session.settings().get(keys::General::Urkundenordner));
    if (pfad.isEmpty())
        return;
    // The path is shown even when the check below fails. Only a passing layout replaces m_layout
    // and enables printing.
    m_layoutFile = pfad;
    m_layoutEdit->setText(pfad);
    if (auto layout
        = certificateui::readAndCheckLayout(m_session, pfad, certificateui::missingGraphicsQuestionShort())) {
        m_layout = *layout;
        m_printButton->setEnabled(true);
    } else {
        // A failed layout puts the focus on the path field and leaves the print button as it was.
        m_layoutEdit->setFocus();
    }
}

QStringList SeriesPrintWindow::selectedStartNumbers() const
{
    QList<int> zeilen;
    // Rows are gathered from every range and sorted, so the start numbers follow the grid from top
    // to bottom, whatever the order of selection.
    for (const QTableWidgetSelectionRange& r : m_participantGrid->selectedRanges())
        for (int z = r.topRow(); z <= r.bottomRow(); ++z)
            zeilen.append(z);
    std::sort(zeilen.begin(), zeilen.end());
    QStringList nummern;
    for (int z : zeilen)
        if (const QTableWidgetItem* it = m_participantGrid->item(z, 0))
            nummern.append(it->text());
    return nummern;
}

void SeriesPrintWindow::print()
{
    // No second job starts while one is printing, and nothing prints without a layout file.
    if (m_certificatePrinter->isPrinting() || m_layoutFile.isEmpty())
        return;
    // The file is read again first: when that fails, the chosen rows may be gone or changed.
    if (!TeilnehmerLaden()) {
        fillParticipantGrid();
        return;
    }
    // The time list, the rank lines and the relay test below read the document's event lines, not
    // the lines reloaded from the file.
    const QStringList& wk = m_session.document().Wettkampfdatei();
    const QString wettbewerb = m_competitionBox->currentText();
    // The competition's entry mask is stored as text; toInt gives 0 when that text is not a
    // number.
    const int maske = ErfassungsmaskeLesen(wk, wettbewerb).toInt();
    // Fills m_times for this competition. A non-empty message is shown as a warning, and printing
    // goes on.
    const QString meldung
        = certificates::ZeitListeFuer(m_times, wk, m_session.document().WettkampfDateiName(), maske, true);
    if (!meldung.isEmpty())
        m_session.prompter().message(meldung, MsgType::Warning);
    const bool ohneLeistung = m_skipWithoutResultCheck->isChecked();
    const auto aufloesung = zeitaufloesungFuerFamilie(m_session.state().Zeitmessfamilie);
    // Rank lines for the whole competition; SerienZeilen then keeps only those of the selected
    // start numbers.
    const QStringList rang = certificates::SerienRangzeilen(
        wk, wettbewerb, maske, m_times.liste, m_roundTimesCheck->isChecked(), ohneLeistung, aufloesung);
    certificates::Urkundenauftrag a = certificateui::baseJob(m_session, m_roundTimesCheck->isChecked());
    a.Zeilen = certificates::SerienZeilen(rang, selectedStartNumbers(), ohneLeistung);
    // A relay size greater than zero marks the competition as a relay.
    a.Staffel = StaffelgroesseLesen(wk, wettbewerb) > 0;
    a.ZeitListe = &m_times.liste;
    a.Layoutdatei = m_layoutFile;
    a.Disziplin = wettbewerb;
    a.Erfassungsmaske = maske;
    a.Nettomodus = NettomodusLesen(wk, wettbewerb);
    // The user confirms the number of certificates. A "No", or a job with zero lines, ends here
    // without opening a printer.
    const QString frage = QStringLiteral("Es werden %1 Urkunden gedruckt").arg(a.Zeilen.size());
    if (m_session.prompter().message(frage, MsgType::Information, MsgButtons::YesNo, MsgResult::No) != MsgResult::Yes
        || a.Zeilen.isEmpty())
        return;
    // A fresh printer for each job, turned to the layout's page orientation.
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageOrientation(m_layout.ausrichtung());
    // m_pdfPath, when tests set it, sends the print to that PDF file. A false result means the
    // printer setup was cancelled.
    if (!certificateui::preparePrinter(printer, this, m_pdfPath, QStringLiteral("Urkunde drucken"), 1, true))
        return;
    // A job that was handed over waits for the printer's counted signal, which clears this flag
    // again.
    if (m_certificatePrinter->print(printer, a))
        m_awaitingConfirmation = true;
}

void SeriesPrintWindow::closeEvent(QCloseEvent* event)
{
    Settings& s = m_session.settings();
    const bool runden = m_roundTimesCheck->isChecked();
    // The user is asked only when the rounding choice differs from the stored one; the filter
    // choices below are stored without asking.
    const bool storeRounding = runden != s.get(keys::Ergebnisliste::ZeitRundenCertificates)
        && m_session.prompter().message(
               QStringLiteral("Möchten Sie die Einstellung \"Laufzeit runden\" zur späteren Verwendung speichern?"),
               MsgType::Confirmation, MsgButtons::YesNo, MsgResult::Yes)
            == MsgResult::Yes;
    // Stored in turn until one cannot be, which is told.
    (void)((!storeRounding || s.store(keys::Ergebnisliste::ZeitRundenCertificates, runden))
        && s.store(keys::Seriendruck::ShowAll, m_allParticipantsRadio->isChecked() ? 1 : 0)
        && s.store(keys::Seriendruck::HidePrinted, m_hidePrintedCheck->isChecked())
        && s.store(keys::Seriendruck::IgnoreWithoutResult, m_skipWithoutResultCheck->isChecked())
        && s.store(keys::Seriendruck::PrintWithoutResult, m_withoutResultCheck->isChecked()));
    // The close always goes ahead; with WA_DeleteOnClose the window is then deleted.
    event->accept();
}

} // namespace velocan
