/*
 * Looks up a participant by start number, shows their result, and in the certificate role prints
 * that participant's certificate through a CertificatePrinter, either to the chosen printer or to
 * numbered PDF files. A number arrives by typing or pasting, from the participant search callback,
 * or from the transponder reader through a queued signal; each path ends in findRunner, which
 * stores the hit in m_hit together with the text that produced it in m_hitNumber. print builds the
 * job from baseJob plus that hit, the layout file and the window's time list. In the certificate
 * role a layout file must be accepted first, because only that enables the number field and the
 * search button. The rounding choice and the reader's port settings are stored when the window
 * closes.
 */
#include "output/ui/certificates/quick_print_window.h"

#include "capture/links/serial_reader_link.h"
#include "core/controls/digit_keys.h"
#include "core/controls/named.h"
#include "core/event_document.h"
#include "core/event_lookups.h"
#include "core/prompter.h"
#include "core/session.h"
#include "core/settings.h"
#include "core/ui/common_look.h"
#include "core/ui/serial_port_dialog.h"
#include "platform/sound.h"

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace velocan {

namespace {

    // Shown in the layout label until chooseLayoutFile accepts a file; the label stays red until
    // then.
    const QString kNoLayout = QStringLiteral("noch keine Urkunde ausgewählt");

} // namespace

// The QPrinter is owned through a unique_ptr, while the CertificatePrinter, the reader and the
// timer are Qt children of this window and go with it.
QuickPrintWindow::QuickPrintWindow(Session& session, QuickWindowRole role, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_session(session)
    , m_role(role)
    , m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution))
    , m_certificatePrinter(new CertificatePrinter(session, this))
    , m_reader(new certificates::UrkundenLeser(this))
    , m_progressTimer(new QTimer(this))
{
    setObjectName(QStringLiteral("Form49"));
    // The window object is deleted after it closes, so closeEvent is the last point at which its
    // settings can be saved.
    setAttribute(Qt::WA_DeleteOnClose);
    // The stored value is the starting point, and closeEvent compares against it before offering
    // to save a change.
    m_roundTimes = m_session.settings().get(keys::Ergebnisliste::ZeitRundenCertificates);
    buildControls();
    // Port settings are loaded only for the Zordex timing family; the port menu entry, which
    // buildControls disables, is enabled only for that family too.
    const bool zordex = m_session.state().Zeitmessfamilie == TimingFamily::Zordex;
    if (zordex)
        m_port = SerialPortSettings::load(m_session.settings(), kComPortSection);
    m_readerPortAction->setEnabled(zordex);
    SetFormDesign(this);
    certificateui::closeWithEvent(session, this);

    // The mode.
    m_roundTimesAction->setChecked(m_roundTimes);
    // In the lookup role the field can be used at once. In the certificate role the field, the
    // search button and the print button stay disabled until a layout is accepted.
    if (!printsCertificates()) {
        setWindowTitle(QStringLiteral("Ergebnisschnellauskunft"));
        m_settingsMenu->menuAction()->setVisible(false);
        m_printButton->hide();
        m_searchButton->setEnabled(true);
        m_startNumberEdit->setEnabled(true);
        m_startNumberEdit->setFocus();
    } else {
        setWindowTitle(QStringLiteral("Urkunden - Schnelldruck"));
        showPrinterName();
        m_layoutLabel->setText(kNoLayout);
        m_searchButton->setEnabled(false);
        m_startNumberEdit->setEnabled(false);
        m_printButton->setEnabled(false);
        m_modeLabel->setText(QStringLiteral("Einzelwertung"));
    }

    // A number read prints after the port's read has returned: a box on the way (no printer, a
    // file that cannot be read) must not open inside it.
    connect(m_reader, &certificates::UrkundenLeser::startnummerGelesen, this, &QuickPrintWindow::startNumberRead,
        Qt::QueuedConnection);
    // Each tick appends ". " to the progress text; print resets m_ticks and restarts the timer.
    // After the seventh tick (about seven seconds) the label is hidden and the timer stops,
    // whether or not the job has ended.
    m_progressTimer->setInterval(1000);
    connect(m_progressTimer, &QTimer::timeout, this, [this] {
        m_progressLabel->setText(m_progressLabel->text() + QStringLiteral(". "));
        if (++m_ticks >= 7) {
            m_progressLabel->hide();
            m_progressTimer->stop();
        }
    });
}

QuickPrintWindow::~QuickPrintWindow() = default;

// Builds the menus, the number row, the participant and status panels, and connects the actions.
// The constructor runs this before it sets the mode, because the mode code uses these members.
void QuickPrintWindow::buildControls()
{
    auto* haupt = new QVBoxLayout(this);
    m_menuBar = named(new QMenuBar(this), "MainMenu1");
    haupt->setMenuBar(m_menuBar);
    m_settingsMenu = named(m_menuBar->addMenu(QStringLiteral("&Einstellungen")), "Einstellungen1");
    m_printerAction = m_settingsMenu->addAction(QStringLiteral("&Druckerauswahl"));
    m_printerAction->setObjectName(QStringLiteral("Druckerauswahl1"));
    m_layoutFileAction = m_settingsMenu->addAction(QStringLiteral("&Urkundendatei"));
    m_layoutFileAction->setObjectName(QStringLiteral("Urkundendatei1"));
    m_readerPortAction = m_settingsMenu->addAction(QStringLiteral("Einstellung &Com-Port"));
    m_readerPortAction->setObjectName(QStringLiteral("EinstellungComPort1"));
    // The constructor enables this entry again for the Zordex family.
    m_readerPortAction->setEnabled(false);
    m_transponderAction = m_settingsMenu->addAction(QStringLiteral("&Transponder verwenden"));
    m_transponderAction->setObjectName(QStringLiteral("Transponderverwenden1"));
    m_transponderAction->setCheckable(true);
    // This stays disabled until a layout is accepted, and is enabled only for the Zordex family.
    m_transponderAction->setEnabled(false);
    m_roundTimesAction = m_settingsMenu->addAction(QStringLiteral("&Laufzeiten runden"));
    m_roundTimesAction->setObjectName(QStringLiteral("Laufzeitenrunden1"));
    m_roundTimesAction->setCheckable(true);
    QMenu* anzahl = m_settingsMenu->addMenu(QStringLiteral("&Anzahl Druckexemplare"));
    // The group makes the ten copy entries exclusive. The chosen count is passed to the search in
    // findRunner, while preparePrinter is always given one copy.
    auto* gruppe = new QActionGroup(this);
    for (int n = 1; n <= 10; ++n) {
        QAction* a = anzahl->addAction(QStringLiteral("&%1").arg(n));
        a->setObjectName(QStringLiteral("N%1").arg(n));
        a->setCheckable(true);
        a->setChecked(n == 1);
        gruppe->addAction(a);
        connect(a, &QAction::triggered, this, [this, n] {
            m_copyCount = n;
            m_copiesLabel->setText(QString::number(n));
        });
    }

    auto* kopf = new QHBoxLayout;
    kopf->addWidget(new QLabel(QStringLiteral("Startnummer"), this));
    m_startNumberEdit = named(new QLineEdit(this), "Edit1");
    QFont gross = m_startNumberEdit->font();
    gross.setPointSize(20);
    m_startNumberEdit->setFont(gross);
    // Lets eventFilter see the field's key and focus events before the line edit does.
    m_startNumberEdit->installEventFilter(this);
    // Typed keys are filtered below; a paste holding anything but digits is refused whole.
    m_startNumberEdit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), m_startNumberEdit));
    kopf->addWidget(m_startNumberEdit);
    m_searchButton = named(new QPushButton(QStringLiteral("Suchen"), this), "BitBtn3");
    m_searchButton->setToolTip(QStringLiteral("Teilnehmer suchen"));
    m_printButton = named(new QPushButton(QStringLiteral("&Drucken"), this), "BitBtn1");
    m_reloadButton = named(new QPushButton(QStringLiteral("Daten &aktualisieren"), this), "Button1");
    // Enter presses the button that has the focus, as Space does: number, Enter (the search puts the
    // focus on "Drucken"), Enter prints.
    for (QPushButton* b : { m_searchButton, m_printButton, m_reloadButton })
        b->setAutoDefault(true);
    kopf->addWidget(m_searchButton);
    kopf->addWidget(m_printButton);
    kopf->addWidget(m_reloadButton);
    haupt->addLayout(kopf);

    m_participantPanel = named(new QFrame(this), "Panel1");
    auto* p1 = new QVBoxLayout(m_participantPanel);
    // Makes a 16 pt participant label shown as plain text; `rot` turns its text red.
    auto label = [this](const char* name, const QString& text, QWidget* eltern, bool rot = false) {
        auto* l = named(new QLabel(text, eltern), name);
        // Names and clubs are shown as stored, never read as mark-up.
        l->setTextFormat(Qt::PlainText);
        QFont f = l->font();
        f.setPointSize(16);
        l->setFont(f);
        if (rot)
            l->setStyleSheet(QStringLiteral("color: red"));
        return l;
    };
    m_nameLabel = label("Label2", QStringLiteral("Name, Vorname"), m_participantPanel);
    m_classLabel = label("Label4", QStringLiteral("AK"), m_participantPanel);
    m_clubLabel = label("Label3", QStringLiteral("Verein"), m_participantPanel);
    m_competitionLabel = label("Label5", QStringLiteral("Disziplin"), m_participantPanel);
    m_performanceLabel = label("Label6", QStringLiteral("Leistung"), m_participantPanel, true);
    m_singleResultLabel = label("Label7", QStringLiteral("Einzelergebnis"), m_participantPanel, true);
    m_totalResultLabel = label("Label8", QStringLiteral("Gesamtergebnis"), m_participantPanel, true);
    for (QLabel* l : { m_nameLabel, m_classLabel, m_clubLabel, m_competitionLabel, m_performanceLabel,
             m_singleResultLabel, m_totalResultLabel })
        p1->addWidget(l);
    // The team panel sits inside the participant panel and stays hidden until a result with team
    // scores, or a missing team result, is shown.
    m_teamPanel = named(new QFrame(m_participantPanel), "Panel2");
    auto* p2 = new QVBoxLayout(m_teamPanel);
    p2->addWidget(new QLabel(QStringLiteral("Einzelergebnisse Teammitglieder"), m_teamPanel));
    m_memberGrid = named(new QTableWidget(0, 4, m_teamPanel), "StringAlignGrid1");
    m_memberGrid->horizontalHeader()->hide();
    m_memberGrid->verticalHeader()->hide();
    m_memberGrid->setShowGrid(false);
    m_memberGrid->setSelectionMode(QAbstractItemView::NoSelection);
    p2->addWidget(m_memberGrid);
    m_teamPanel->hide();
    p1->addWidget(m_teamPanel);
    haupt->addWidget(m_participantPanel, 1);

    m_statusPanel = named(new QFrame(this), "Panel3");
    auto* p3 = new QVBoxLayout(m_statusPanel);
    p3->addWidget(new QLabel(QStringLiteral("Statusfenster"), m_statusPanel));
    // Adds one row of a title and a value label to the status panel and returns the value label.
    auto zeile = [this, p3](const QString& titel, const char* name, const QString& text) {
        auto* h = new QHBoxLayout;
        h->addWidget(new QLabel(titel, m_statusPanel));
        auto* l = named(new QLabel(text, m_statusPanel), name);
        l->setTextFormat(Qt::PlainText);
        h->addWidget(l, 1);
        p3->addLayout(h);
        return l;
    };
    m_printerLabel = zeile(QStringLiteral("Drucker:"), "Label14", {});
    m_layoutLabel = zeile(QStringLiteral("Layout:"), "Label15", {});
    m_layoutLabel->setStyleSheet(QStringLiteral("color: red"));
    m_modeLabel = zeile(QStringLiteral("Modus:"), "Label16", {});
    m_copiesLabel = zeile(QStringLiteral("Exemplare: "), "Label18", QStringLiteral("1"));
    m_copiesLabel->setEnabled(false);
    m_progressLabel = named(new QLabel(m_statusPanel), "Label9");
    m_progressLabel->setTextFormat(Qt::PlainText);
    m_progressLabel->setStyleSheet(QStringLiteral("color: red"));
    m_progressLabel->hide();
    p3->addWidget(m_progressLabel);
    haupt->addWidget(m_statusPanel);
    resize(1008, 681);

    connect(m_printerAction, &QAction::triggered, this, &QuickPrintWindow::choosePrinter);
    connect(m_layoutFileAction, &QAction::triggered, this, &QuickPrintWindow::chooseLayoutFile);
    connect(m_readerPortAction, &QAction::triggered, this, [this] { setUpReaderPort(); });
    connect(m_transponderAction, &QAction::triggered, this, &QuickPrintWindow::toggleTransponder);
    connect(m_roundTimesAction, &QAction::triggered, this, &QuickPrintWindow::toggleRoundTimes);
    connect(m_printButton, &QPushButton::clicked, this, &QuickPrintWindow::print);
    connect(m_searchButton, &QPushButton::clicked, this, &QuickPrintWindow::searchParticipant);
    connect(m_reloadButton, &QPushButton::clicked, this, &QuickPrintWindow::reloadParticipants);
}

// Switches output to PDF files and resets the counter. nextPdfFile then starts at _001 and skips
// any file that already exists.
void QuickPrintWindow::printToPdf(const QString& pfad)
{
    m_pdfPath = pfad;
    m_pdfNumber = 0;
    showPrinterName();
}

// A PDF path takes precedence over the printer name, which matches the choice print makes.
void QuickPrintWindow::showPrinterName()
{
    if (!m_pdfPath.isEmpty())
        m_printerLabel->setText(QStringLiteral("PDF-Datei ") + QDir::toNativeSeparators(m_pdfPath));
    else if (!m_printer->printerName().isEmpty())
        m_printerLabel->setText(m_printer->printerName());
    else
        m_printerLabel->setText(QStringLiteral("kein Drucker ausgewählt"));
}

QString QuickPrintWindow::nextPdfFile()
{
    // One file per certificate: a file already there (from an earlier window) is never replaced.
    const QFileInfo gewaehlt(m_pdfPath);
    // Example: for "/out/urk.pdf" the stem is "/out/urk" and the suffix "pdf", so the first call
    // tries "/out/urk_001.pdf" and, if that exists, "/out/urk_002.pdf". A name without a suffix
    // gets "pdf". Numbers above 999 keep all their digits, and m_pdfNumber keeps counting across
    // calls.
    const QString stamm = gewaehlt.dir().filePath(gewaehlt.completeBaseName());
    const QString endung = gewaehlt.suffix().isEmpty() ? QStringLiteral("pdf") : gewaehlt.suffix();
    QString datei;
    do
        datei = QStringLiteral("%1_%2.%3").arg(stamm, QString::number(++m_pdfNumber).rightJustified(3, u'0'), endung);
    while (QFileInfo::exists(datei));
    return datei;
}

// Handles only the number field. Enter is swallowed: in the certificate role it runs the search
// and moves the focus to "Drucken" when that is enabled; in the lookup role it searches, then
// keeps the focus and selects all, so the next number replaces the old one.
bool QuickPrintWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_startNumberEdit) {
        if (event->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(event);
            if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
                if (printsCertificates()) {
                    leaveStartNumber();
                    if (m_printButton->isEnabled())
                        m_printButton->setFocus();
                } else {
                    findRunner();
                    m_startNumberEdit->setFocus();
                    m_startNumberEdit->selectAll();
                }
                return true;
            }
            // A key the digit field refuses gives a warning beep and is swallowed, so the edit
            // never sees it.
            if (refusedByDigitField(*k)) {
                m_session.sound().warningBeep();
                return true;
            }
            const QString t = k->text();
            // A digit or Backspace enables printing once a layout is set. print still searches
            // first, because the text then differs from m_hitNumber.
            if (k->key() == Qt::Key_Backspace || (t.size() == 1 && t.at(0) >= u'0' && t.at(0) <= u'9')) {
                if (printsCertificates() && !m_layoutFile.isEmpty())
                    m_printButton->setEnabled(true);
            }
            // Accepted keys reach the line edit, where the validator still applies.
            return false;
        } else if (event->type() == QEvent::FocusIn && printsCertificates()) {
            m_printButton->setEnabled(false);
        } else if (event->type() == QEvent::FocusOut && printsCertificates()) {
            leaveStartNumber();
        }
    }
    return QWidget::eventFilter(watched, event);
}

// An empty path means the choice was cancelled, and nothing changes. m_layoutFile is set before
// the check; the label, the field and the search button change only when the layout reads and is
// accepted.
void QuickPrintWindow::chooseLayoutFile()
{
    const QString pfad
        = certificateui::askLayoutFile(m_fileChoice, this, m_session.settings().get(keys::General::Urkundenordner));
    if (pfad.isEmpty())
        return;
    m_layoutFile = pfad;
    if (!certificateui::readAndCheckLayout(m_session, pfad, certificateui::missingGraphicsQuestion()))
        return;
    m_layoutLabel->setText(pfad);
    m_layoutLabel->setStyleSheet(QStringLiteral("color: black"));
    if (m_session.state().Zeitmessfamilie == TimingFamily::Zordex)
        m_transponderAction->setEnabled(true);
    m_searchButton->setEnabled(true);
    m_startNumberEdit->setEnabled(true);
    m_startNumberEdit->setFocus();
}

// A test hook in m_printerChoice replaces the dialog. In the dialog, PrintToFile lets the user
// pick a file; PDF output with a file name switches to PDF mode, and any other choice drops the
// PDF path so that the printer is used.
void QuickPrintWindow::choosePrinter()
{
    bool gewaehlt = false;
    if (m_printerChoice) {
        gewaehlt = m_printerChoice(*m_printer);
    } else {
        QPrintDialog d(m_printer.get(), this);
        d.setOption(QAbstractPrintDialog::PrintToFile);
        gewaehlt = d.exec() == QDialog::Accepted;
    }
    if (!gewaehlt)
        return;
    if (m_printer->outputFormat() == QPrinter::PdfFormat && !m_printer->outputFileName().isEmpty()) {
        printToPdf(m_printer->outputFileName());
        return;
    }
    m_pdfPath.clear();
    showPrinterName();
}

void QuickPrintWindow::toggleRoundTimes() { m_roundTimes = m_roundTimesAction->isChecked(); }

// Unchecking closes the reader. Checking it with a baud rate other than the reader's beeps and
// asks; "Nein" opens the port dialog, and cancelling that leaves m_port as it was. If the port
// fails to open, the error is shown and the entry is unchecked again.
void QuickPrintWindow::toggleTransponder()
{
    if (!m_transponderAction->isChecked()) {
        m_reader->schliessen();
        return;
    }
    if (m_port.baudRate != certificates::UrkundenLeser::kBaud) {
        m_session.sound().warningBeep();
        // "Nein": the settings are changed before the port opens.
        if (m_session.prompter().message(
                QStringLiteral("Die serielle Schnittstelle für das Transponderlesegerät ist nicht auf eine Baudrate "
                               "von 9.600 Baud eingestellt. Möchten Sie diese Einstellung beibehalten?"),
                MsgType::Information, MsgButtons::YesNo, MsgResult::Yes)
            == MsgResult::No)
            setUpReaderPort();
    }
    // Example: a stored rate of 0 opens the port at the reader's own rate, kBaud.
    const int baud = m_port.baudRate > 0 ? m_port.baudRate : certificates::UrkundenLeser::kBaud;
    if (!m_reader->oeffnen(serialDevicePath(m_port.port), baud)) {
        m_session.prompter().error(m_reader->fehler());
        m_transponderAction->setChecked(false);
    }
}

// The dialog starts from m_port, and only an accepted dialog replaces m_port; the return value
// tells whether it did.
bool QuickPrintWindow::setUpReaderPort()
{
    SerialPortDialog dialog(m_session, m_port, this);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    m_port = dialog.settings();
    return true;
}

// The name label is left alone, because the callers put their message or the name there.
void QuickPrintWindow::clearResultLabels()
{
    for (QLabel* l :
        { m_clubLabel, m_classLabel, m_competitionLabel, m_performanceLabel, m_singleResultLabel, m_totalResultLabel })
        l->clear();
}

// The old hit is cleared first, so any failure leaves m_hit and m_hitNumber empty and print then
// has nothing to print. Returns true only when the search finds a result.
bool QuickPrintWindow::findRunner()
{
    using E = certificates::Schnellsuche::Ergebnis;
    m_memberGrid->setRowCount(0);
    m_hit = {};
    m_hitNumber.clear();
    // When the flag is set, the participants are reloaded. A failed reload disables printing and
    // shows the error, and the flag stays set, so the next search tries again.
    if (m_session.state().ErgebnisseVorhanden) {
        // New results are in the file: the lines read before would print an old result.
        const Status geladen = m_session.document().TeilnehmerLaden();
        if (!geladen.ok()) {
            m_printButton->setEnabled(false);
            m_progressLabel->hide();
            m_nameLabel->clear();
            clearResultLabels();
            m_session.prompter().error(geladen.message);
            return false;
        }
        m_session.state().ErgebnisseVorhanden = false;
    }
    const QStringList& wk = m_session.document().Wettkampfdatei();
    // The record kind follows the participant's competition; the search below needs it first.
    certificates::Schnellsuche vorab = certificates::Schnellsuchen(
        wk, m_startNumberEdit->text(), m_times.liste, m_roundTimes, false, 1, false, Zeitaufloesung::Zehntel);
    // The first pass uses fixed arguments and serves only to find the record kind. A record kind
    // above 2 is checked against the round list, any other against the time list, and `fehlt`
    // tells ZeitListeFuer whether the number is missing from the current list.
    if (vorab.ergebnis != E::Unlesbar && vorab.ergebnis != E::NichtGefunden) {
        const bool fehlt = vorab.erfassungsmaske > 2
            ? !InRundenlisteEnthalten(m_startNumberEdit->text().toInt(), m_times.liste.runden)
            : !InZeitlisteEnthalten(m_startNumberEdit->text().toInt(), m_times.liste.zeiten);
        certificates::ZeitListeFuer(
            m_times, wk, m_session.document().WettkampfDateiName(), vorab.erfassungsmaske, fehlt);
    }
    // The real search uses the window's role, the copy count, the overall flag of the last print
    // job and the time resolution of the timing family.
    const certificates::Schnellsuche s = certificates::Schnellsuchen(wk, m_startNumberEdit->text(), m_times.liste,
        m_roundTimes, !printsCertificates(), m_copyCount, m_certificatePrinter->gesamtwertungszeile(),
        zeitaufloesungFuerFamilie(m_session.state().Zeitmessfamilie));
    switch (s.ergebnis) {
    case E::Unlesbar:
        m_nameLabel->setText(QStringLiteral("Fehler beim Lesen der Startnummer"));
        clearResultLabels();
        return false;
    case E::NichtGefunden:
        // An empty field gives no sound and no message.
        if (!m_startNumberEdit->text().isEmpty()) {
            m_session.sound().playNotice();
            m_progressLabel->hide();
            m_printButton->setEnabled(false);
            m_nameLabel->setText(QStringLiteral("Startnummer nicht gefunden"));
            clearResultLabels();
        }
        return false;
    // The grid was emptied at the start of the search, so the team panel shown here has no rows.
    case E::KeinTeamergebnis:
        m_nameLabel->setText(s.name + QStringLiteral(", ") + s.vorname);
        m_classLabel->setText(s.klasseAnzeige);
        m_clubLabel->setText(s.verein);
        m_competitionLabel->setText(s.wettbewerb);
        m_performanceLabel->setText(QStringLiteral("Für diesen Läufer wurde kein"));
        m_singleResultLabel->setText(QStringLiteral("Mannschaftsergebnis gefunden."));
        m_totalResultLabel->clear();
        m_teamPanel->setVisible(true);
        m_session.sound().playNotice();
        m_printButton->setEnabled(false);
        return false;
    case E::KeinErgebnis:
        m_nameLabel->setText(s.name + QStringLiteral(", ") + s.vorname);
        m_classLabel->setText(s.klasseAnzeige);
        m_clubLabel->setText(s.verein);
        m_competitionLabel->setText(s.wettbewerb);
        m_performanceLabel->setText(QStringLiteral("Für den gesuchten Teilnehmer"));
        m_singleResultLabel->setText(QStringLiteral("wurde kein Ergebnis registriert"));
        m_totalResultLabel->clear();
        m_session.sound().playNotice();
        m_progressLabel->hide();
        m_printButton->setEnabled(false);
        return false;
    case E::Gefunden:
        break;
    }
    // m_hitNumber records exactly which text produced m_hit; print compares the two.
    m_hit = s;
    m_hitNumber = m_startNumberEdit->text();
    showHit(s);
    m_session.sound().playNotice();
    return true;
}

void QuickPrintWindow::showHit(const certificates::Schnellsuche& s)
{
    m_nameLabel->setText(s.name + QStringLiteral(", ") + s.vorname);
    m_classLabel->setText(s.klasseAnzeige);
    m_clubLabel->setText(s.verein);
    m_competitionLabel->setText(s.wettbewerb);
    m_performanceLabel->setText(s.leistung);
    m_singleResultLabel->setText(s.einzel);
    m_totalResultLabel->setText(s.gesamt);
    m_teamPanel->setVisible(s.teamwertungen);
    // One row per team member, with four cells: start number, name, performance and rounds. The
    // table takes ownership of the items.
    m_memberGrid->setRowCount(static_cast<int>(s.mitglieder.size()));
    for (int r = 0; r < s.mitglieder.size(); ++r) {
        const auto& m = s.mitglieder.at(r);
        const QStringList zellen = { m.startnummer, m.name, m.leistung, m.runden };
        for (int c = 0; c < 4; ++c)
            m_memberGrid->setItem(r, c, new QTableWidgetItem(zellen.at(c)));
    }
}

// An empty field does nothing. A failed search clears the field, and a hit in the certificate role
// with a layout set enables "Drucken" and gives it the focus.
void QuickPrintWindow::leaveStartNumber()
{
    if (m_startNumberEdit->text().isEmpty())
        return;
    if (!findRunner()) {
        m_startNumberEdit->clear();
        // Left by Enter, the field keeps the focus: the next number typed at once goes into it.
        if (!m_startNumberEdit->hasFocus())
            m_searchButton->setFocus();
        return;
    }
    if (printsCertificates() && !m_layoutFile.isEmpty()) {
        m_printButton->setEnabled(true);
        m_printButton->setFocus();
    }
}

// m_participantSearch returns a start number; no callback or an empty answer does nothing.
void QuickPrintWindow::searchParticipant()
{
    const QString nr = m_participantSearch ? m_participantSearch(this) : QString();
    if (nr.isEmpty())
        return;
    m_startNumberEdit->setText(nr);
    leaveStartNumber();
}

// After a successful reload the flag is cleared, so findRunner does not load the participants a
// second time.
void QuickPrintWindow::reloadParticipants()
{
    const Status geladen = m_session.document().TeilnehmerLaden();
    if (!geladen.ok()) {
        m_session.prompter().error(geladen.message);
        return;
    }
    m_session.state().ErgebnisseVorhanden = false;
}

void QuickPrintWindow::print()
{
    // Refused in the lookup role, without a layout, or while another job runs.
    if (!printsCertificates() || m_layoutFile.isEmpty() || m_certificatePrinter->isPrinting())
        return;
    // The certificate of the number in the field: one typed since the last search ("&Drucken" taken
    // by its key at once) is looked up first, so that the runner shown before is never printed.
    if (m_startNumberEdit->text() != m_hitNumber && !findRunner())
        return;
    // Nothing is printed when the hit has no certificate lines.
    if (m_hit.zeilen.isEmpty())
        return;
    // Checked after the search, so a typed number still updates the panel even when no printer is
    // chosen.
    if (m_pdfPath.isEmpty() && m_printer->printerName().isEmpty()) {
        m_session.prompter().error(QStringLiteral("Es ist kein Drucker ausgewählt. Bitte wählen Sie unter "
                                                  "\"Druckerauswahl\" einen Drucker oder eine PDF-Datei."));
        return;
    }
    // Starts the progress dots, which the timer hides again after seven ticks.
    m_ticks = 0;
    m_progressLabel->setText(QStringLiteral("Urkunde wird gedruckt "));
    m_progressLabel->show();
    m_progressTimer->start();
    certificates::Urkundenauftrag a = certificateui::baseJob(m_session, m_roundTimes);
    a.Staffel = m_hit.staffel;
    a.Zeilen = m_hit.zeilen;
    // Points at the window's own time list, which findRunner refreshes.
    a.ZeitListe = &m_times.liste;
    a.Layoutdatei = m_layoutFile;
    a.Disziplin = m_hit.wettbewerb;
    a.Erfassungsmaske = m_hit.erfassungsmaske;
    a.Nettomodus = m_hit.nettomodus;
    a.Teamwertungsmodus = m_hit.teamwertungsmodus;
    // A fresh printer for each job. For a printer, the name, page layout, duplex and colour mode
    // are copied from the chosen printer; for PDF, preparePrinter directs this printer into the
    // next numbered file.
    QPrinter printer(QPrinter::HighResolution);
    if (m_pdfPath.isEmpty()) {
        printer.setPrinterName(m_printer->printerName());
        printer.setPageLayout(m_printer->pageLayout());
        printer.setDuplex(m_printer->duplex());
        printer.setColorMode(m_printer->colorMode());
    }
    // Reader lines wait until the job has ended.
    m_reader->setAngehalten(true);
    // nextPdfFile is called only in PDF mode, and each attempt uses up a number even when the
    // print then fails. m_printed counts only jobs that both prepared and printed.
    if (certificateui::preparePrinter(
            printer, this, m_pdfPath.isEmpty() ? QString() : nextPdfFile(), QStringLiteral("Urkundendruck"), 1, false)
        && m_certificatePrinter->print(printer, a))
        ++m_printed;
    // The next number typed replaces this one.
    m_startNumberEdit->setFocus();
    m_startNumberEdit->selectAll();
    m_reader->setAngehalten(false);
}

// Connected through a queued connection from the reader. On a hit in the certificate role with a
// layout set, it prints at once without any key being pressed.
void QuickPrintWindow::startNumberRead(int startnummer)
{
    const QString nr = QString::number(startnummer);
    // The same transponder presented twice in a row prints once.
    if (m_startNumberEdit->text() == nr)
        return;
    m_startNumberEdit->setText(nr);
    if (findRunner() && printsCertificates() && !m_layoutFile.isEmpty())
        print();
}

void QuickPrintWindow::closeEvent(QCloseEvent* event)
{
    Settings& s = m_session.settings();
    // Asks only when the rounding choice differs from the stored value.
    if (m_roundTimes != s.get(keys::Ergebnisliste::ZeitRundenCertificates)
        && m_session.prompter().message(
               QStringLiteral("Möchten Sie die Einstellung \"Laufzeit runden\" zur späteren Verwendung speichern?"),
               MsgType::Confirmation, MsgButtons::YesNo, MsgResult::Yes)
            == MsgResult::Yes)
        (void)s.store(keys::Ergebnisliste::ZeitRundenCertificates, m_roundTimes); // a failure is told
    // The port settings are written only for the Zordex family and only when a port has been set;
    // a failed save is reported but does not stop the close.
    if (m_session.state().Zeitmessfamilie == TimingFamily::Zordex && !m_port.port.isEmpty()) {
        if (const Status saved = m_port.save(s, kComPortSection); !saved)
            m_session.prompter().error(
                QStringLiteral("Die Einstellungen des Urkundenlesers konnten nicht gespeichert werden.\n\r%1")
                    .arg(saved.message));
    }
    // Releases the serial port before the window is deleted.
    m_reader->schliessen();
    event->accept();
}

} // namespace velocan
