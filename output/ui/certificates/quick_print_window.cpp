#include "output/ui/certificates/quick_print_window.h"

#include "capture/links/serial_reader_link.h"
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
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace velocan {

namespace {

    template <typename W> W* benannt(W* w, const char* name)
    {
        w->setObjectName(QString::fromLatin1(name));
        return w;
    }

    const QString kKeinLayout = QStringLiteral("noch keine Urkunde ausgewählt");

} // namespace

QuickPrintWindow::QuickPrintWindow(Session& session, int tag, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_session(session)
    , m_tag(tag)
    , m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution))
    , m_drucker(new Urkundendrucker(session, this))
    , m_leser(new certificates::UrkundenLeser(this))
    , m_fortschritt(new QTimer(this))
{
    setObjectName(QStringLiteral("Form49"));
    setAttribute(Qt::WA_DeleteOnClose);
    m_zeitRunden = m_session.settings().get(keys::Ergebnisliste::ZeitRundenCertificates);
    aufbauen();
    const bool zordex = m_session.state().Zeitmessfamilie == u"Zordex";
    if (zordex)
        m_port = SerialPortSettings::load(m_session.settings(), kComPortSection);
    EinstellungComPort1->setEnabled(zordex);
    m_session.state().GefundeneStartnummer.clear();
    SetFormDesign(this);
    certificateui::anEreignisBinden(session, this);

    // The mode.
    Laufzeitenrunden1->setChecked(m_zeitRunden);
    if (!druckmodus()) {
        setWindowTitle(QStringLiteral("Ergebnisschnellauskunft"));
        Einstellungen1->menuAction()->setVisible(false);
        BitBtn1->hide();
        BitBtn3->setEnabled(true);
        Edit1->setEnabled(true);
        Edit1->setFocus();
    } else {
        setWindowTitle(QStringLiteral("Urkunden - Schnelldruck"));
        druckerAnzeigen();
        Label15->setText(kKeinLayout);
        BitBtn3->setEnabled(false);
        Edit1->setEnabled(false);
        BitBtn1->setEnabled(false);
        Label16->setText(QStringLiteral("Einzelwertung"));
    }

    connect(m_leser, &certificates::UrkundenLeser::startnummerGelesen, this, &QuickPrintWindow::startnummerGelesen);
    m_fortschritt->setInterval(1000);
    connect(m_fortschritt, &QTimer::timeout, this, [this] {
        Label9->setText(Label9->text() + QStringLiteral(". "));
        if (++m_ticks >= 7) {
            Label9->hide();
            m_fortschritt->stop();
        }
    });
}

QuickPrintWindow::~QuickPrintWindow() = default;

void QuickPrintWindow::aufbauen()
{
    auto* haupt = new QVBoxLayout(this);
    MainMenu1 = benannt(new QMenuBar(this), "MainMenu1");
    haupt->setMenuBar(MainMenu1);
    Einstellungen1 = benannt(MainMenu1->addMenu(QStringLiteral("&Einstellungen")), "Einstellungen1");
    Druckerauswahl1 = Einstellungen1->addAction(QStringLiteral("&Druckerauswahl"));
    Druckerauswahl1->setObjectName(QStringLiteral("Druckerauswahl1"));
    Urkundendatei1 = Einstellungen1->addAction(QStringLiteral("&Urkundendatei"));
    Urkundendatei1->setObjectName(QStringLiteral("Urkundendatei1"));
    EinstellungComPort1 = Einstellungen1->addAction(QStringLiteral("Einstellung &Com-Port"));
    EinstellungComPort1->setObjectName(QStringLiteral("EinstellungComPort1"));
    EinstellungComPort1->setEnabled(false);
    Transponderverwenden1 = Einstellungen1->addAction(QStringLiteral("&Transponder verwenden"));
    Transponderverwenden1->setObjectName(QStringLiteral("Transponderverwenden1"));
    Transponderverwenden1->setCheckable(true);
    Transponderverwenden1->setEnabled(false);
    Laufzeitenrunden1 = Einstellungen1->addAction(QStringLiteral("&Laufzeiten runden"));
    Laufzeitenrunden1->setObjectName(QStringLiteral("Laufzeitenrunden1"));
    Laufzeitenrunden1->setCheckable(true);
    QMenu* anzahl = Einstellungen1->addMenu(QStringLiteral("&Anzahl Druckexemplare"));
    auto* gruppe = new QActionGroup(this);
    for (int n = 1; n <= 10; ++n) {
        QAction* a = anzahl->addAction(QStringLiteral("&%1").arg(n));
        a->setObjectName(QStringLiteral("N%1").arg(n));
        a->setCheckable(true);
        a->setChecked(n == 1);
        gruppe->addAction(a);
        connect(a, &QAction::triggered, this, [this, n] {
            m_exemplare = n;
            Label18->setText(QString::number(n));
        });
    }

    auto* kopf = new QHBoxLayout;
    kopf->addWidget(new QLabel(QStringLiteral("Startnummer"), this));
    Edit1 = benannt(new QLineEdit(this), "Edit1");
    QFont gross = Edit1->font();
    gross.setPointSize(20);
    Edit1->setFont(gross);
    Edit1->installEventFilter(this);
    kopf->addWidget(Edit1);
    BitBtn3 = benannt(new QPushButton(QStringLiteral("Suchen"), this), "BitBtn3");
    BitBtn3->setToolTip(QStringLiteral("Teilnehmer suchen"));
    BitBtn1 = benannt(new QPushButton(QStringLiteral("&Drucken"), this), "BitBtn1");
    Button1 = benannt(new QPushButton(QStringLiteral("Daten &aktualisieren"), this), "Button1");
    kopf->addWidget(BitBtn3);
    kopf->addWidget(BitBtn1);
    kopf->addWidget(Button1);
    haupt->addLayout(kopf);

    Panel1 = benannt(new QFrame(this), "Panel1");
    auto* p1 = new QVBoxLayout(Panel1);
    auto label = [this](const char* name, const QString& text, QWidget* eltern, bool rot = false) {
        auto* l = benannt(new QLabel(text, eltern), name);
        // Names and clubs are shown as stored, never read as mark-up.
        l->setTextFormat(Qt::PlainText);
        QFont f = l->font();
        f.setPointSize(16);
        l->setFont(f);
        if (rot)
            l->setStyleSheet(QStringLiteral("color: red"));
        return l;
    };
    Label2 = label("Label2", QStringLiteral("Name, Vorname"), Panel1);
    Label4 = label("Label4", QStringLiteral("AK"), Panel1);
    Label3 = label("Label3", QStringLiteral("Verein"), Panel1);
    Label5 = label("Label5", QStringLiteral("Disziplin"), Panel1);
    Label6 = label("Label6", QStringLiteral("Leistung"), Panel1, true);
    Label7 = label("Label7", QStringLiteral("Einzelergebnis"), Panel1, true);
    Label8 = label("Label8", QStringLiteral("Gesamtergebnis"), Panel1, true);
    for (QLabel* l : { Label2, Label4, Label3, Label5, Label6, Label7, Label8 })
        p1->addWidget(l);
    Panel2 = benannt(new QFrame(Panel1), "Panel2");
    auto* p2 = new QVBoxLayout(Panel2);
    p2->addWidget(new QLabel(QStringLiteral("Einzelergebnisse Teammitglieder"), Panel2));
    StringAlignGrid1 = benannt(new QTableWidget(0, 4, Panel2), "StringAlignGrid1");
    StringAlignGrid1->horizontalHeader()->hide();
    StringAlignGrid1->verticalHeader()->hide();
    StringAlignGrid1->setShowGrid(false);
    StringAlignGrid1->setSelectionMode(QAbstractItemView::NoSelection);
    p2->addWidget(StringAlignGrid1);
    Panel2->hide();
    p1->addWidget(Panel2);
    haupt->addWidget(Panel1, 1);

    Panel3 = benannt(new QFrame(this), "Panel3");
    auto* p3 = new QVBoxLayout(Panel3);
    p3->addWidget(new QLabel(QStringLiteral("Statusfenster"), Panel3));
    auto zeile = [this, p3](const QString& titel, const char* name, const QString& text) {
        auto* h = new QHBoxLayout;
        h->addWidget(new QLabel(titel, Panel3));
        auto* l = benannt(new QLabel(text, Panel3), name);
        l->setTextFormat(Qt::PlainText);
        h->addWidget(l, 1);
        p3->addLayout(h);
        return l;
    };
    Label14 = zeile(QStringLiteral("Drucker:"), "Label14", {});
    Label15 = zeile(QStringLiteral("Layout:"), "Label15", {});
    Label15->setStyleSheet(QStringLiteral("color: red"));
    Label16 = zeile(QStringLiteral("Modus:"), "Label16", {});
    Label18 = zeile(QStringLiteral("Exemplare: "), "Label18", QStringLiteral("1"));
    Label18->setEnabled(false);
    Label9 = benannt(new QLabel(Panel3), "Label9");
    Label9->setTextFormat(Qt::PlainText);
    Label9->setStyleSheet(QStringLiteral("color: red"));
    Label9->hide();
    p3->addWidget(Label9);
    haupt->addWidget(Panel3);
    resize(1008, 681);

    connect(Druckerauswahl1, &QAction::triggered, this, &QuickPrintWindow::Druckerauswahl1Click);
    connect(Urkundendatei1, &QAction::triggered, this, &QuickPrintWindow::Urkundendatei1Click);
    connect(EinstellungComPort1, &QAction::triggered, this, [this] { EinstellungComPort1Click(); });
    connect(Transponderverwenden1, &QAction::triggered, this, &QuickPrintWindow::Transponderverwenden1Click);
    connect(Laufzeitenrunden1, &QAction::triggered, this, &QuickPrintWindow::Laufzeitenrunden1Click);
    connect(BitBtn1, &QPushButton::clicked, this, &QuickPrintWindow::BitBtn1Click);
    connect(BitBtn3, &QPushButton::clicked, this, &QuickPrintWindow::BitBtn3Click);
    connect(Button1, &QPushButton::clicked, this, &QuickPrintWindow::Button1Click);
}

void QuickPrintWindow::druckeInPdf(const QString& pfad)
{
    m_pdfPfad = pfad;
    m_pdfNummer = 0;
    druckerAnzeigen();
}

void QuickPrintWindow::druckerAnzeigen()
{
    if (!m_pdfPfad.isEmpty())
        Label14->setText(QStringLiteral("PDF-Datei ") + QDir::toNativeSeparators(m_pdfPfad));
    else if (!m_printer->printerName().isEmpty())
        Label14->setText(m_printer->printerName());
    else
        Label14->setText(QStringLiteral("kein Drucker ausgewählt"));
}

QString QuickPrintWindow::naechstePdfDatei()
{
    // One file per certificate: a file already there (from an earlier window) is never replaced.
    const QFileInfo gewaehlt(m_pdfPfad);
    const QString stamm = gewaehlt.dir().filePath(gewaehlt.completeBaseName());
    const QString endung = gewaehlt.suffix().isEmpty() ? QStringLiteral("pdf") : gewaehlt.suffix();
    QString datei;
    do
        datei = QStringLiteral("%1_%2.%3").arg(stamm).arg(++m_pdfNummer, 3, 10, QLatin1Char('0')).arg(endung);
    while (QFileInfo::exists(datei));
    return datei;
}

bool QuickPrintWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Edit1) {
        if (event->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(event);
            if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
                if (druckmodus()) {
                    Edit1Exit();
                    if (BitBtn1->isEnabled())
                        BitBtn1->setFocus();
                } else {
                    LaeuferSuchen();
                    Edit1->setFocus();
                    Edit1->selectAll();
                }
                return true;
            }
            if (k->key() == Qt::Key_Backspace || k->key() == Qt::Key_Delete || k->key() == Qt::Key_Left
                || k->key() == Qt::Key_Right || k->key() == Qt::Key_Tab)
                return false;
            const QString t = k->text();
            if (t.size() == 1 && t.at(0).isDigit() && t.at(0).unicode() < 128) {
                if (druckmodus() && !m_urkundendatei.isEmpty())
                    BitBtn1->setEnabled(true);
                return false;
            }
            if (!t.isEmpty()) {
                m_session.sound().warningBeep();
                return true;
            }
        } else if (event->type() == QEvent::FocusIn && druckmodus()) {
            BitBtn1->setEnabled(false);
        } else if (event->type() == QEvent::FocusOut && druckmodus()) {
            Edit1Exit();
        }
    }
    return QWidget::eventFilter(watched, event);
}

void QuickPrintWindow::Urkundendatei1Click()
{
    const QString pfad
        = certificateui::layoutDateiWaehlen(m_dateiwahl, this, m_session.settings().get(keys::General::Urkundenordner));
    if (pfad.isEmpty())
        return;
    m_urkundendatei = pfad;
    if (!certificateui::layoutPruefen(m_session, pfad, certificateui::fehlendeGrafikenFrage()))
        return;
    Label15->setText(pfad);
    Label15->setStyleSheet(QStringLiteral("color: black"));
    if (m_session.state().Zeitmessfamilie == u"Zordex")
        Transponderverwenden1->setEnabled(true);
    BitBtn3->setEnabled(true);
    Edit1->setEnabled(true);
    Edit1->setFocus();
}

void QuickPrintWindow::Druckerauswahl1Click()
{
    bool gewaehlt = false;
    if (m_druckerwahl) {
        gewaehlt = m_druckerwahl(*m_printer);
    } else {
        QPrintDialog d(m_printer.get(), this);
        d.setOption(QAbstractPrintDialog::PrintToFile);
        gewaehlt = d.exec() == QDialog::Accepted;
    }
    if (!gewaehlt)
        return;
    if (m_printer->outputFormat() == QPrinter::PdfFormat && !m_printer->outputFileName().isEmpty()) {
        druckeInPdf(m_printer->outputFileName());
        return;
    }
    m_pdfPfad.clear();
    druckerAnzeigen();
}

void QuickPrintWindow::Laufzeitenrunden1Click() { m_zeitRunden = Laufzeitenrunden1->isChecked(); }

void QuickPrintWindow::Transponderverwenden1Click()
{
    if (!Transponderverwenden1->isChecked()) {
        m_leser->schliessen();
        return;
    }
    if (m_port.baudRate != certificates::UrkundenLeser::kBaud) {
        m_session.sound().warningBeep();
        // "Nein": the settings are changed before the port opens.
        if (m_session.prompter().message(
                QStringLiteral("Die serielle Schnittstelle für das Transponderlesegerät ist nicht auf eine Baudrate "
                               "von 9.600 Baud eingestellt. Möchten Sie diese Einstellung beibehalten?"),
                MsgType::Information, MsgButtons::YesNo)
            == MsgResult::No)
            EinstellungComPort1Click();
    }
    const int baud = m_port.baudRate > 0 ? m_port.baudRate : certificates::UrkundenLeser::kBaud;
    if (!m_leser->oeffnen(serialDevicePath(m_port.port), baud)) {
        m_session.prompter().error(m_leser->fehler());
        Transponderverwenden1->setChecked(false);
    }
}

bool QuickPrintWindow::EinstellungComPort1Click()
{
    SerialPortDialog dialog(m_session, m_port, this);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    m_port = dialog.settings();
    return true;
}

void QuickPrintWindow::anzeigeLeeren()
{
    for (QLabel* l : { Label3, Label4, Label5, Label6, Label7, Label8 })
        l->clear();
}

bool QuickPrintWindow::LaeuferSuchen()
{
    using E = certificates::Schnellsuche::Ergebnis;
    if (m_session.state().ErgebnisseVorhanden) {
        m_session.document().TeilnehmerLaden();
        m_session.state().ErgebnisseVorhanden = false;
    }
    StringAlignGrid1->setRowCount(0);
    m_treffer = {};
    const QStringList& wk = m_session.document().Wettkampfdatei();
    // The record kind follows the participant's competition; the search below needs it first.
    certificates::Schnellsuche vorab = certificates::Schnellsuchen(
        wk, Edit1->text(), m_zeiten.liste, m_zeitRunden, false, 1, false, Zeitaufloesung::Zehntel);
    if (vorab.ergebnis != E::Unlesbar && vorab.ergebnis != E::NichtGefunden) {
        const bool fehlt = vorab.erfassungsmaske > 2
            ? !InRundenlisteEnthalten(Edit1->text().toInt(), m_zeiten.liste.runden)
            : !InZeitlisteEnthalten(Edit1->text().toInt(), m_zeiten.liste.zeiten);
        certificates::ZeitListeFuer(
            m_zeiten, wk, m_session.document().WettkampfDateiName(), vorab.erfassungsmaske, fehlt);
    }
    const certificates::Schnellsuche s
        = certificates::Schnellsuchen(wk, Edit1->text(), m_zeiten.liste, m_zeitRunden, !druckmodus(), m_exemplare,
            m_drucker->gesamtwertungszeile(), zeitaufloesungFuerFamilie(m_session.state().Zeitmessfamilie));
    switch (s.ergebnis) {
    case E::Unlesbar:
        Label2->setText(QStringLiteral("Fehler beim Lesen der Startnummer"));
        anzeigeLeeren();
        return false;
    case E::NichtGefunden:
        if (!Edit1->text().isEmpty()) {
            m_session.sound().playNotice();
            Label9->hide();
            BitBtn1->setEnabled(false);
            Label2->setText(QStringLiteral("Startnummer nicht gefunden"));
            anzeigeLeeren();
        }
        return false;
    case E::KeinTeamergebnis:
        Label2->setText(s.name + QStringLiteral(", ") + s.vorname);
        Label4->setText(s.klasseAnzeige);
        Label3->setText(s.verein);
        Label5->setText(s.wettbewerb);
        Label6->setText(QStringLiteral("Für diesen Läufer wurde kein"));
        Label7->setText(QStringLiteral("Mannschaftsergebnis gefunden."));
        Label8->clear();
        Panel2->setVisible(true);
        m_session.sound().playNotice();
        BitBtn1->setEnabled(false);
        return false;
    case E::KeinErgebnis:
        Label2->setText(s.name + QStringLiteral(", ") + s.vorname);
        Label4->setText(s.klasseAnzeige);
        Label3->setText(s.verein);
        Label5->setText(s.wettbewerb);
        Label6->setText(QStringLiteral("Für den gesuchten Teilnehmer"));
        Label7->setText(QStringLiteral("wurde kein Ergebnis registriert"));
        Label8->clear();
        m_session.sound().playNotice();
        Label9->hide();
        BitBtn1->setEnabled(false);
        return false;
    case E::Gefunden:
        break;
    }
    m_treffer = s;
    zeigen(s);
    m_session.sound().playNotice();
    return true;
}

void QuickPrintWindow::zeigen(const certificates::Schnellsuche& s)
{
    Label2->setText(s.name + QStringLiteral(", ") + s.vorname);
    Label4->setText(s.klasseAnzeige);
    Label3->setText(s.verein);
    Label5->setText(s.wettbewerb);
    Label6->setText(s.leistung);
    Label7->setText(s.einzel);
    Label8->setText(s.gesamt);
    Panel2->setVisible(s.teamwertungen);
    StringAlignGrid1->setRowCount(static_cast<int>(s.mitglieder.size()));
    for (int r = 0; r < s.mitglieder.size(); ++r) {
        const auto& m = s.mitglieder.at(r);
        const QStringList zellen = { m.startnummer, m.name, m.leistung, m.runden };
        for (int c = 0; c < 4; ++c)
            StringAlignGrid1->setItem(r, c, new QTableWidgetItem(zellen.at(c)));
    }
}

void QuickPrintWindow::Edit1Exit()
{
    if (Edit1->text().isEmpty())
        return;
    if (!LaeuferSuchen()) {
        Edit1->clear();
        BitBtn3->setFocus();
        return;
    }
    if (druckmodus() && !m_urkundendatei.isEmpty()) {
        BitBtn1->setEnabled(true);
        BitBtn1->setFocus();
    }
}

void QuickPrintWindow::BitBtn3Click()
{
    const QString nr = m_suche ? m_suche(this) : QString();
    if (nr.isEmpty())
        return;
    Edit1->setText(nr);
    m_session.state().GefundeneStartnummer.clear();
    Edit1Exit();
}

void QuickPrintWindow::Button1Click() { m_session.document().TeilnehmerLaden(); }

void QuickPrintWindow::BitBtn1Click()
{
    if (!druckmodus() || m_urkundendatei.isEmpty() || m_treffer.zeilen.isEmpty() || m_drucker->laeuft())
        return;
    if (m_pdfPfad.isEmpty() && m_printer->printerName().isEmpty()) {
        m_session.prompter().error(QStringLiteral("Es ist kein Drucker ausgewählt. Bitte wählen Sie unter "
                                                  "\"Druckerauswahl\" einen Drucker oder eine PDF-Datei."));
        return;
    }
    m_ticks = 0;
    Label9->setText(QStringLiteral("Urkunde wird gedruckt "));
    Label9->show();
    m_fortschritt->start();
    certificates::Urkundenauftrag a = certificateui::auftragGrundlage(m_session, m_zeitRunden);
    a.Staffel = m_treffer.staffel;
    a.Zeilen = m_treffer.zeilen;
    a.ZeitListe = &m_zeiten.liste;
    a.Layoutdatei = m_urkundendatei;
    a.Disziplin = m_treffer.wettbewerb;
    a.Erfassungsmaske = m_treffer.erfassungsmaske;
    a.Nettomodus = m_treffer.nettomodus;
    a.Teamwertungsmodus = m_treffer.teamwertungsmodus;
    QPrinter printer(QPrinter::HighResolution);
    if (m_pdfPfad.isEmpty()) {
        printer.setPrinterName(m_printer->printerName());
        printer.setPageLayout(m_printer->pageLayout());
        printer.setDuplex(m_printer->duplex());
        printer.setColorMode(m_printer->colorMode());
    }
    // Reader lines wait until the job has ended.
    m_leser->setAngehalten(true);
    if (certificateui::druckerVorbereiten(printer, this, m_pdfPfad.isEmpty() ? QString() : naechstePdfDatei(),
            QStringLiteral("Urkundendruck"), 1, false)
        && m_drucker->drucken(printer, a))
        ++m_gedruckt;
    Edit1->setFocus();
    m_leser->setAngehalten(false);
}

void QuickPrintWindow::startnummerGelesen(int startnummer)
{
    const QString nr = QString::number(startnummer);
    // The same transponder presented twice in a row prints once.
    if (Edit1->text() == nr)
        return;
    Edit1->setText(nr);
    if (LaeuferSuchen() && druckmodus() && !m_urkundendatei.isEmpty())
        BitBtn1Click();
}

void QuickPrintWindow::closeEvent(QCloseEvent* event)
{
    Settings& s = m_session.settings();
    if (m_zeitRunden != s.get(keys::Ergebnisliste::ZeitRundenCertificates)
        && m_session.prompter().message(
               QStringLiteral("Möchten Sie die Einstellung \"Laufzeit runden\" zur späteren Verwendung speichern?"),
               MsgType::Confirmation, MsgButtons::YesNo)
            == MsgResult::Yes)
        s.set(keys::Ergebnisliste::ZeitRundenCertificates, m_zeitRunden);
    if (m_session.state().Zeitmessfamilie == u"Zordex" && !m_port.port.isEmpty())
        m_port.save(s, kComPortSection);
    m_leser->schliessen();
    event->accept();
}

} // namespace velocan
