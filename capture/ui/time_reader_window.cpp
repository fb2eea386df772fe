#include "capture/ui/time_reader_window.h"

#include "capture/links/network_decoder_link.h"
#include "capture/links/network_reader_link.h"
#include "capture/links/outside_program_link.h"
#include "capture/links/serial_reader_link.h"
#include "capture/timing_file_import.h"
#include "capture/timing_options.h"
#include "capture/ui/dialogs/clock_dialog.h"
#include "capture/ui/dialogs/file_import_flow.h"
#include "capture/ui/dialogs/staggered_start_dialog.h"
#include "capture/ui/dialogs/timing_notice_dialog.h"
#include "capture/ui/dialogs/timing_options_dialog.h"
#include "capture/ui/timing_grid_model.h"
#include "capture/ui/timing_tool_pictures.h"
#include "core/competition_block.h"
#include "core/controls/bit_check_box.h"
#include "core/event_document.h"
#include "core/event_lines.h"
#include "core/network/client_part.h"
#include "core/network/protocol_records.h"
#include "core/network/server_requests.h"
#include "core/prompter.h"
#include "core/session.h"
#include "core/settings.h"
#include "core/shared_state.h"
#include "core/teilnehmerzeile.h"
#include "core/ui/common_look.h"
#include "platform/document_opener.h"
#include "platform/process_launcher.h"
#include "platform/sound.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QColor>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLoggingCategory>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace velocan {

Q_LOGGING_CATEGORY(lcTimeReader, "velocan.capture.timereader", QtWarningMsg)

namespace el = eventlines;

namespace {

    const QString kStartzeitItem = QStringLiteral("Startzeit (Nettozeitnahme)");
    const QString kAlleZeitenItem = QStringLiteral("Alle Zeiten");
    const QString kEndzeitItem = QStringLiteral("Endzeit im Ziel");
    const QString kNichtGefunden = QStringLiteral("Startnummer nicht gefunden");
    constexpr int kPunktRolle = Qt::UserRole + 1;
    constexpr int kUhrIntervallMs = 100;
    constexpr int kNachsyncIntervallMs = 600000;
    constexpr int kMinSeriellIntervallMs = 350;

    // Panels of the status bar.
    constexpr int kPanelUebernahme = 0;
    constexpr int kPanelTeilnehmer = 1;
    constexpr int kPanelFehler = 2;
    constexpr int kPanelWarteschlange = 3;
    constexpr int kPanelSchritt = 4;
    constexpr int kPanelPassage = 5;

    bool istSeriell(LinkArt art) { return art == LinkArt::BrindleSeriell || art == LinkArt::CorvaneSeriell; }
    bool istNetzwerk(LinkArt art) { return art == LinkArt::CorvaneNetzwerk || art == LinkArt::PacemarkNetzwerk; }

    void punktFreigeben(QListWidgetItem* item, bool on)
    {
        item->setFlags(on ? item->flags() | Qt::ItemIsEnabled : item->flags() & ~Qt::ItemIsEnabled);
    }

    QGroupBox* gruppe(const QString& name, const QString& title, QWidget* parent)
    {
        auto* g = new QGroupBox(title, parent);
        g->setObjectName(name);
        return g;
    }

    template <typename W> W* benannt(W* w, const QString& name)
    {
        w->setObjectName(name);
        return w;
    }

} // namespace

LinkArt linkArtFuer(const QString& zeitmessfamilie, int zeitmesssystem)
{
    if (zeitmessfamilie == u"QVX")
        return LinkArt::Quadrel;
    switch (zeitmesssystem) {
    case 0:
        return zeitmessfamilie == u"Zordex" ? LinkArt::BrindleSeriell : LinkArt::Keine;
    case 1:
        return zeitmessfamilie == u"Zordex" ? LinkArt::CorvaneSeriell : LinkArt::Keine;
    case 2:
        return LinkArt::CorvaneNetzwerk;
    case 3:
        return LinkArt::PacemarkNetzwerk;
    default:
        return LinkArt::Keine;
    }
}

// --- Creation -----------------------------------------------------------------------------------

TTimeReader::TTimeReader(Session& session, QWidget* parent)
    : TTimeReader(session, TimingLinkFactory(&erstelleTimingLink), parent)
{
}

TTimeReader::TTimeReader(Session& session, const TimingLinkFactory& linkFactory, QWidget* parent)
    : QMainWindow(parent)
    , m_session(session)
    , m_resultLink(session)
{
    FormCreate(linkFactory);
}

TTimeReader::~TTimeReader()
{
    FormClose();
    // The processing refers to the files and to this view: it goes first.
    m_import.reset();
    m_verarbeitung.reset();
}

void TTimeReader::FormCreate(const TimingLinkFactory& linkFactory)
{
    setObjectName(QStringLiteral("TimeReader"));
    setWindowTitle(QStringLiteral("Datenübernahme Zeitmessanlage"));
    setAttribute(Qt::WA_DeleteOnClose);
    SharedState& state = m_session.state();
    m_linkArt = linkArtFuer(state.Zeitmessfamilie, state.Zeitmesssystem);

    const QString eventPath = m_session.document().WettkampfDateiName();
    m_zeiten.setPath(Zeitdateiname(eventPath));
    m_fehler.setPath(Fehlerdateiname(eventPath));
    m_log.setPath(Logdateiname(eventPath));
    m_verarbeitung = std::make_unique<DetectionProcessing>(m_session, m_zeiten, m_fehler, m_log, m_resultLink, *this);

    komponentenErstellen();
    menusErstellen();

    const Settings& settings = m_session.settings();
    m_lesemodus = qBound(0, settings.get(keys::Zordex::Lesemodus), 2);
    if (linkFactory)
        m_link = linkFactory(m_session, m_uhr);
    if (m_link) {
        m_link->setParent(nullptr);
        int intervall = settings.get(keys::Zordex::BrindleIntervall);
        if (istSeriell(m_linkArt))
            intervall = qMax(intervall, kMinSeriellIntervallMs);
        m_link->setPollIntervall(intervall);
        linkVerbinden();
    }

    // What each system offers.
    if (m_linkArt == LinkArt::PacemarkNetzwerk) {
        RadioButton2->hide();
        Verbindung1->menuAction()->setVisible(false);
        Stoppuhr1->setVisible(false);
        BitBtn4->hide();
    }
    if (m_linkArt == LinkArt::Quadrel) {
        GroupBox8->hide();
        Button1->hide();
        RadioButton2->hide();
        Verbindung1->menuAction()->setVisible(false);
        Stoppuhr1->setVisible(false);
        ImportStartzeiten1->setVisible(false);
    }
    if (!istSeriell(m_linkArt))
        Verbindung1->menuAction()->setVisible(false);
    if (!m_link || !m_link->unterstuetztHandlesegeraet())
        RadioButton2->setEnabled(false);
    if (!m_link) {
        RadioButton1->setEnabled(false);
        m_lesemodus = 2;
    } else if (istSeriell(m_linkArt)) {
        if (!m_link->oeffnen()) {
            if (m_lesemodus != 2)
                m_session.prompter().information(
                    QStringLiteral("Die zum fortlaufenden Auslesen der Zeitmessanlage benötigte serielle "
                                   "Schnittstelle wurde nicht gefunden. Die ermittelten Zeiten der Läufer können nur "
                                   "als Textdatei eingelesen werden."));
            RadioButton1->setEnabled(false);
            RadioButton2->setEnabled(false);
            m_lesemodus = 2;
        }
        Verbindungffnen1->setEnabled(!m_link->istVerbunden());
        Verbindungtrennen1->setEnabled(m_link->istVerbunden());
    } else {
        m_link->oeffnen();
    }
    if (m_lesemodus == 1 && !RadioButton2->isEnabled())
        m_lesemodus = 0;

    Einstellungen1->setEnabled(true);
    state.ZeitmessungOffen = true;
    m_session.requestServer().setTimingWindow(this);
    m_verarbeitung->setTimerInterval(DetectionProcessing::kStandardIntervallMs);

    const TimingOptions optionen = TimingOptions::load(settings);
    SperrenachZieldurchlauf1->setChecked(optionen.sperre);
    SperrenachZieldurchlauf1->setText(optionen.sperreMenuText());
    SperrenachEndzeit1->setChecked(optionen.endsperre);

    streckenErstellen();
    punkteFuellen();

    // The file part of showing the window.
    Panel7->setVisible(m_groessteZwischenzeiten > 0);
    Label4->setVisible(m_groessteZwischenzeiten > 0);
    RadioButton1->setChecked(m_lesemodus == 0);
    RadioButton2->setChecked(m_lesemodus == 1);
    RadioButton3->setChecked(m_lesemodus == 2);
    StoppuhrabgleichmitBrindle1->setChecked(settings.get(keys::Zordex::Stoppuhr));
    dateienOeffnen();
    StaffelBestimmen();
    BitCheckBox1->setEnabled(!m_staffelstrecken.isEmpty());
    Panel9->setVisible(istNetzwerk(m_linkArt));
    uhrAnzeigeZuruecksetzen();
    auswahlGeaendert();
    // Last, so that the course boxes built from the event get the look too.
    SetFormDesign(this);
}

void TTimeReader::komponentenErstellen()
{
    auto* zentral = new QWidget(this);
    setCentralWidget(zentral);
    auto* haupt = new QVBoxLayout(zentral);

    // Tool bar and the connection strip of the network systems.
    auto* kopf = new QHBoxLayout;
    ToolBar1 = benannt(new QToolBar(zentral), QStringLiteral("ToolBar1"));
    // Pictures instead of letters; the button's text is its tool tip.
    auto knopf = [this](const QString& name, const QString& hint, TimingTool bild) {
        auto* b = benannt(new QToolButton(ToolBar1), name);
        b->setToolTip(hint);
        b->setText(hint);
        b->setIcon(timingToolPicture(bild));
        b->setIconSize(QSize(16, 16));
        b->setToolButtonStyle(Qt::ToolButtonIconOnly);
        ToolBar1->addWidget(b);
        return b;
    };
    ToolButton1 = knopf(QStringLiteral("ToolButton1"), QStringLiteral("Teilnehmer suchen"), TimingTool::Search);
    ToolButton4 = knopf(QStringLiteral("ToolButton4"), QStringLiteral("Teilnehmer einfügen"), TimingTool::Insert);
    ToolButton5 = knopf(QStringLiteral("ToolButton5"), QStringLiteral("Teilnehmer korrigieren"), TimingTool::Correct);
    ToolButton2 = knopf(QStringLiteral("ToolButton2"), QStringLiteral("Teilnehmer löschen"), TimingTool::Remove);
    ToolBar1->addSeparator();
    ToolButton7
        = knopf(QStringLiteral("ToolButton7"), QStringLiteral("Stoppuhr TimeSystem stellen"), TimingTool::SetStopwatch);
    ToolButton9 = knopf(
        QStringLiteral("ToolButton9"), QStringLiteral("Logdatei der Zeitmessung anzeigen"), TimingTool::ShowLog);
    ToolButton10 = knopf(QStringLiteral("ToolButton10"), QStringLiteral("Zeitenrechner"), TimingTool::Calculator);
    kopf->addWidget(ToolBar1);
    Panel9 = benannt(new QFrame(zentral), QStringLiteral("Panel9"));
    auto* panel9Layout = new QHBoxLayout(Panel9);
    panel9Layout->addWidget(new QLabel(QStringLiteral("Status"), Panel9));
    Panel9Status = benannt(new QLabel(Panel9), QStringLiteral("Panel9Status"));
    panel9Layout->addWidget(Panel9Status, 1);
    kopf->addWidget(Panel9, 1);
    haupt->addLayout(kopf);

    auto* oben = new QHBoxLayout;
    auto* links = new QVBoxLayout;
    GroupBox1 = gruppe(QStringLiteral("GroupBox1"), QStringLiteral(" Laufzeiten einlesen "), zentral);
    auto* g1 = new QGridLayout(GroupBox1);
    RadioButton1 = benannt(
        new QRadioButton(QStringLiteral("fortlaufend aus Zeitmesssystem"), GroupBox1), QStringLiteral("RadioButton1"));
    RadioButton2
        = benannt(new QRadioButton(QStringLiteral("mit Handlesegerät"), GroupBox1), QStringLiteral("RadioButton2"));
    RadioButton3
        = benannt(new QRadioButton(QStringLiteral("aus Textdatei"), GroupBox1), QStringLiteral("RadioButton3"));
    Button3 = benannt(new QPushButton(QStringLiteral("&Start"), GroupBox1), QStringLiteral("Button3"));
    BitBtn3 = benannt(new QPushButton(QStringLiteral("Sto&p"), GroupBox1), QStringLiteral("BitBtn3"));
    BitBtn3->setEnabled(false);
    BitBtn3->setShortcut(QKeySequence(Qt::Key_Escape)); // the window's cancel button
    g1->addWidget(RadioButton1, 0, 0);
    g1->addWidget(RadioButton2, 1, 0);
    g1->addWidget(RadioButton3, 2, 0);
    g1->addWidget(Button3, 0, 1);
    g1->addWidget(BitBtn3, 1, 1);
    links->addWidget(GroupBox1);

    GroupBox2 = gruppe(QStringLiteral("GroupBox2"), QStringLiteral(" Kontrollanzeige Stoppuhr "), zentral);
    auto* g2 = new QHBoxLayout(GroupBox2);
    Label1 = benannt(new QLabel(QStringLiteral("0:00:00,0"), GroupBox2), QStringLiteral("Label1"));
    g2->addWidget(Label1);
    g2->addWidget(new QLabel(QStringLiteral("h"), GroupBox2));
    links->addWidget(GroupBox2);
    Button1 = benannt(new QPushButton(QStringLiteral("&zeitversetzter Start"), zentral), QStringLiteral("Button1"));
    links->addWidget(Button1);
    oben->addLayout(links);

    GroupBox3 = gruppe(QStringLiteral("GroupBox3"), QStringLiteral(" zuletzt registrierter Läufer "), zentral);
    auto* g3 = new QGridLayout(GroupBox3);
    Label3 = benannt(new QLabel(GroupBox3), QStringLiteral("Label3"));
    Label3->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    Label8 = benannt(new QLabel(GroupBox3), QStringLiteral("Label8"));
    Label9 = benannt(new QLabel(GroupBox3), QStringLiteral("Label9"));
    Label6 = benannt(new QLabel(GroupBox3), QStringLiteral("Label6"));
    Label6->setStyleSheet(QStringLiteral("color: red; background: yellow; font-size: 24pt; font-weight: bold;"));
    Label4 = benannt(new QLabel(QStringLiteral("Status"), GroupBox3), QStringLiteral("Label4"));
    Panel7 = benannt(new QFrame(GroupBox3), QStringLiteral("Panel7"));
    auto* p7 = new QHBoxLayout(Panel7);
    Label5 = benannt(new QLabel(Panel7), QStringLiteral("Label5"));
    p7->addWidget(Label5);
    g3->addWidget(Label3, 0, 0);
    g3->addWidget(Label8, 0, 1);
    g3->addWidget(Label9, 1, 1);
    g3->addWidget(Label6, 2, 0, 1, 2);
    g3->addWidget(Label4, 0, 2);
    g3->addWidget(Panel7, 1, 2);
    oben->addWidget(GroupBox3, 1);

    GroupBox4 = gruppe(QStringLiteral("GroupBox4"), QStringLiteral(" freigegebene Strecken "), zentral);
    auto* g4 = new QVBoxLayout(GroupBox4);
    ScrollBox1 = benannt(new QScrollArea(GroupBox4), QStringLiteral("ScrollBox1"));
    ScrollBox1->setWidgetResizable(false);
    g4->addWidget(ScrollBox1);
    oben->addWidget(GroupBox4);

    GroupBox5 = gruppe(QStringLiteral("GroupBox5"), QStringLiteral(" freigegebene Zeitmesspunkte "), zentral);
    auto* g5 = new QVBoxLayout(GroupBox5);
    RxCheckListBox1 = benannt(new QListWidget(GroupBox5), QStringLiteral("RxCheckListBox1"));
    g5->addWidget(RxCheckListBox1);
    BitCheckBox1 = benannt(new TBitCheckBox(GroupBox5), QStringLiteral("BitCheckBox1"));
    BitCheckBox1->setCaption(QStringLiteral("für Staffeln nur Endzeit"));
    g5->addWidget(BitCheckBox1);
    oben->addWidget(GroupBox5);
    haupt->addLayout(oben);

    auto* unten = new QHBoxLayout;
    GroupBox6 = gruppe(QStringLiteral("GroupBox6"), QStringLiteral(" bisher registrierte Läufer "), zentral);
    auto* g6 = new QVBoxLayout(GroupBox6);
    m_grid = new TimingGridModel(this);
    m_grid->setAufloesung(zeitaufloesungFuerFamilie(m_session.state().Zeitmessfamilie));
    StringAlignGrid1 = benannt(new QTableView(GroupBox6), QStringLiteral("StringAlignGrid1"));
    StringAlignGrid1->setModel(m_grid);
    StringAlignGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    StringAlignGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    StringAlignGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StringAlignGrid1->verticalHeader()->hide();
    StringAlignGrid1->verticalHeader()->setDefaultSectionSize(18);
    StringAlignGrid1->setColumnWidth(TimingGridModel::Leer, 10);
    // Room for five-digit numbers, long names, clubs and competitions, and a run time in hundredths;
    // what is wider still scrolls.
    const std::pair<TimingGridModel::Spalte, int> breiten[] = { { TimingGridModel::Startnr, 60 },
        { TimingGridModel::Name, 150 }, { TimingGridModel::Vorname, 160 }, { TimingGridModel::Verein, 170 },
        { TimingGridModel::Altersklasse, 80 }, { TimingGridModel::Strecke, 130 }, { TimingGridModel::Laufzeit, 100 } };
    for (const auto& [spalte, breite] : breiten)
        StringAlignGrid1->setColumnWidth(spalte, breite);
    StringAlignGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    StringAlignGrid1->installEventFilter(this);
    g6->addWidget(StringAlignGrid1);
    unten->addWidget(GroupBox6, 3);

    auto* rechts = new QVBoxLayout;
    GroupBox7 = gruppe(QStringLiteral("GroupBox7"), QStringLiteral(" Startnummer suchen "), zentral);
    auto* g7 = new QGridLayout(GroupBox7);
    Edit1 = benannt(new QLineEdit(GroupBox7), QStringLiteral("Edit1"));
    Edit1->installEventFilter(this);
    BitBtn1 = benannt(new QPushButton(QStringLiteral("Suchen"), GroupBox7), QStringLiteral("BitBtn1"));
    BitBtn1->setEnabled(false);
    Panel8 = benannt(new QLabel(GroupBox7), QStringLiteral("Panel8"));
    Panel8->setFrameShape(QFrame::Panel);
    BitBtn2 = benannt(new QPushButton(QStringLiteral("Speichern"), GroupBox7), QStringLiteral("BitBtn2"));
    BitBtn2->setToolTip(QStringLiteral("Logfile speichern"));
    g7->addWidget(Edit1, 0, 0);
    g7->addWidget(BitBtn1, 0, 1);
    g7->addWidget(new QLabel(QStringLiteral("Laufzeit:"), GroupBox7), 1, 0);
    g7->addWidget(Panel8, 1, 1);
    g7->addWidget(BitBtn2, 2, 1);
    rechts->addWidget(GroupBox7);
    GroupBox8 = gruppe(QStringLiteral("GroupBox8"), QStringLiteral(" Logdatei Zeitmessung "), zentral);
    auto* g8 = new QVBoxLayout(GroupBox8);
    ListBox1 = benannt(new QListWidget(GroupBox8), QStringLiteral("ListBox1"));
    ListBox1->setContextMenuPolicy(Qt::CustomContextMenu);
    ListBox1->setUniformItemSizes(true);
    g8->addWidget(ListBox1);
    BitBtn4 = benannt(new QPushButton(QStringLiteral("Logdatei löschen"), GroupBox8), QStringLiteral("BitBtn4"));
    BitBtn4->setEnabled(false);
    g8->addWidget(BitBtn4);
    rechts->addWidget(GroupBox8, 1);
    unten->addLayout(rechts, 1);
    haupt->addLayout(unten, 1);

    PopUpPanel1 = benannt(new QFrame(zentral), QStringLiteral("PopUpPanel1"));
    auto* p1 = new QHBoxLayout(PopUpPanel1);
    ProgressBar1 = benannt(new QProgressBar(PopUpPanel1), QStringLiteral("ProgressBar1"));
    p1->addWidget(ProgressBar1);
    PopUpPanel1->hide();
    haupt->addWidget(PopUpPanel1);
    PopUpPanel5 = benannt(new QFrame(zentral), QStringLiteral("PopUpPanel5"));
    auto* p5 = new QHBoxLayout(PopUpPanel5);
    p5->addWidget(new QLabel(QStringLiteral("Auslesen der Daten ist gestoppt"), PopUpPanel5), 1);
    Image1 = benannt(new QToolButton(PopUpPanel5), QStringLiteral("Image1"));
    Image1->setText(QStringLiteral("x"));
    Image1->setToolTip(QStringLiteral("Meldung schließen"));
    p5->addWidget(Image1);
    haupt->addWidget(PopUpPanel5);

    const QStringList panelTexte = { QStringLiteral("Übernahmestatus:  "), QString(),
        QStringLiteral("Fehlerstatus: keine Fehler"), QString(), QString(), QString() };
    for (int i = 0; i < 6; ++i) {
        StatusPanels[i] = benannt(new QLabel(panelTexte.at(i), this), QStringLiteral("StatusPanel%1").arg(i + 1));
        statusBar()->addWidget(StatusPanels[i], i == kPanelSchritt ? 1 : 0);
    }
    statusBar()->setObjectName(QStringLiteral("StatusBar1"));

    Timer3 = benannt(new QTimer(this), QStringLiteral("Timer3"));
    Timer3->setInterval(kUhrIntervallMs);
    Timer4 = benannt(new QTimer(this), QStringLiteral("Timer4"));
    Timer4->setInterval(kNachsyncIntervallMs);

    connect(Timer3, &QTimer::timeout, this, &TTimeReader::Timer3Timer);
    connect(Timer4, &QTimer::timeout, this, &TTimeReader::Timer4Timer);
    connect(ToolButton1, &QToolButton::clicked, this, &TTimeReader::ToolButton1Click);
    connect(ToolButton4, &QToolButton::clicked, this, &TTimeReader::Lufereinfgen1Click);
    connect(ToolButton5, &QToolButton::clicked, this, &TTimeReader::Luferndern1Click);
    connect(ToolButton2, &QToolButton::clicked, this, &TTimeReader::Luferlschen1Click);
    connect(ToolButton7, &QToolButton::clicked, this, [this] { Stoppuhr2Click(true); });
    connect(ToolButton9, &QToolButton::clicked, this, &TTimeReader::ToolButton9Click);
    connect(ToolButton10, &QToolButton::clicked, this, &TTimeReader::ToolButton10Click);
    connect(Button3, &QPushButton::clicked, this, &TTimeReader::Button3Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TTimeReader::BitBtn3Click);
    connect(Button1, &QPushButton::clicked, this, &TTimeReader::Button1Click);
    // Toggled by mouse and by keyboard alike.
    const QRadioButton* modi[] = { RadioButton1, RadioButton2, RadioButton3 };
    for (int modus = 0; modus < 3; ++modus)
        connect(modi[modus], &QRadioButton::toggled, this, [this, modus](bool an) {
            if (an)
                RadioButtonClick(modus);
        });
    connectClickAndKeyUp(
        BitCheckBox1, this, [this] { m_verarbeitung->setNurEndzeitFuerStaffeln(BitCheckBox1->isChecked()); });
    connect(RxCheckListBox1, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        if (!m_punkteWerdenGesetzt)
            RxCheckListBox1ClickCheck(RxCheckListBox1->row(item));
    });
    connect(StringAlignGrid1->selectionModel(), &QItemSelectionModel::selectionChanged, this,
        &TTimeReader::auswahlGeaendert);
    connect(StringAlignGrid1, &QTableView::customContextMenuRequested, this, [this](const QPoint& pos) {
        if (m_liest)
            BitBtn3Click();
        PopupMenu1->popup(StringAlignGrid1->viewport()->mapToGlobal(pos));
    });
    connect(Edit1, &QLineEdit::textChanged, this, [this](const QString& text) {
        bool ok = false;
        const int nr = text.toInt(&ok);
        BitBtn1->setEnabled(ok && nr >= 1);
    });
    connect(BitBtn1, &QPushButton::clicked, this, &TTimeReader::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TTimeReader::BitBtn2Click);
    connect(BitBtn4, &QPushButton::clicked, this, &TTimeReader::BitBtn4Click);
    connect(ListBox1, &QListWidget::itemDoubleClicked, this, &TTimeReader::ListBox1DblClick);
    connect(ListBox1, &QListWidget::customContextMenuRequested, this,
        [this](const QPoint& pos) { PopupMenu2->popup(ListBox1->viewport()->mapToGlobal(pos)); });
    connect(Image1, &QToolButton::clicked, this, &TTimeReader::Image1Click);
}

void TTimeReader::menusErstellen()
{
    auto aktion = [this](QMenu* menu, const QString& name, const QString& text) {
        QAction* a = menu->addAction(text);
        a->setObjectName(name);
        return a;
    };
    Verbindung1 = benannt(menuBar()->addMenu(QStringLiteral("&Verbindung")), QStringLiteral("Verbindung1"));
    Verbindungffnen1 = aktion(Verbindung1, QStringLiteral("Verbindungffnen1"), QStringLiteral("Verbindung &öffnen"));
    Verbindungtrennen1
        = aktion(Verbindung1, QStringLiteral("Verbindungtrennen1"), QStringLiteral("Verbindung &trennen"));

    Optionen1 = benannt(menuBar()->addMenu(QStringLiteral("&Optionen")), QStringLiteral("Optionen1"));
    Einstellungen1 = aktion(Optionen1, QStringLiteral("Einstellungen1"), QStringLiteral("&Einstellungen"));
    SperrenachZieldurchlauf1
        = aktion(Optionen1, QStringLiteral("SperrenachZieldurchlauf1"), QStringLiteral("&Sperre nach Zwischenzeit"));
    SperrenachEndzeit1 = aktion(Optionen1, QStringLiteral("SperrenachEndzeit1"), QStringLiteral("Sperre nach Endzeit"));
    StoppuhrabgleichmitBrindle1 = aktion(Optionen1, QStringLiteral("StoppuhrabgleichmitBrindle1"),
        QStringLiteral("Sto&ppuhrabgleich mit Zeitmessanlage"));
    AkustischeQuittierung1
        = aktion(Optionen1, QStringLiteral("AkustischeQuittierung1"), QStringLiteral("&Akustische Quittierung"));
    for (QAction* a :
        { SperrenachZieldurchlauf1, SperrenachEndzeit1, StoppuhrabgleichmitBrindle1, AkustischeQuittierung1 })
        a->setCheckable(true);
    AkustischeQuittierung1->setChecked(true);
    StoppuhrabgleichmitBrindle1->setEnabled(false);

    Tools1 = benannt(menuBar()->addMenu(QStringLiteral("&Tools")), QStringLiteral("Tools1"));
    Zeitdateianzeigen1 = aktion(Tools1, QStringLiteral("Zeitdateianzeigen1"), QStringLiteral("Zeitdatei anzeigen"));
    LogdateiZeitmessunganzeigen1 = aktion(
        Tools1, QStringLiteral("LogdateiZeitmessunganzeigen1"), QStringLiteral("Logdatei Zeitmessung anzeigen"));
    Tools1->addSeparator();
    Stoppuhr1 = aktion(Tools1, QStringLiteral("Stoppuhr1"), QStringLiteral("interne Velocan-Stoppuhr stellen"));
    Stoppuhr2 = aktion(Tools1, QStringLiteral("Stoppuhr2"), QStringLiteral("Stoppuhr TimeSystem stellen"));
    Tools1->addSeparator();
    ImportStartzeiten1 = aktion(
        Tools1, QStringLiteral("ImportStartzeiten1"), QStringLiteral("Import Startzeiten aus Textdatei oder CSV"));
    ImportStartzeiten1->setEnabled(false);
    ImportZZ1 = aktion(
        Tools1, QStringLiteral("ImportZZ1"), QStringLiteral("Import Zwischenzeiten (separate Zeitmessanlage)"));

    Fehlerliste1 = benannt(menuBar()->addMenu(QStringLiteral("&Fehlerliste")), QStringLiteral("Fehlerliste1"));
    Bearbeiten1 = aktion(Fehlerliste1, QStringLiteral("Bearbeiten1"), QStringLiteral("&Bearbeiten"));
    Lschen1 = aktion(Fehlerliste1, QStringLiteral("Lschen1"), QStringLiteral("&Löschen"));
    Fehlerliste1->setEnabled(false);

    PopupMenu1 = benannt(new QMenu(this), QStringLiteral("PopupMenu1"));
    Lufereinfgen1 = aktion(PopupMenu1, QStringLiteral("Lufereinfgen1"), QStringLiteral("Läufer hinzufügen"));
    Luferndern1 = aktion(PopupMenu1, QStringLiteral("Luferndern1"), QStringLiteral("Läufer ändern"));
    Luferlschen1 = aktion(PopupMenu1, QStringLiteral("Luferlschen1"), QStringLiteral("Läufer löschen"));
    PopupMenu2 = benannt(new QMenu(this), QStringLiteral("PopupMenu2"));
    Eintragloeschen1 = aktion(PopupMenu2, QStringLiteral("Eintragloeschen1"), QStringLiteral("Eintrag löschen"));
    Eintragloeschen1->setEnabled(false);

    connect(Verbindungffnen1, &QAction::triggered, this, &TTimeReader::Verbindungffnen1Click);
    connect(Verbindungtrennen1, &QAction::triggered, this, &TTimeReader::Verbindungtrennen1Click);
    connect(Einstellungen1, &QAction::triggered, this, &TTimeReader::Einstellungen1Click);
    connect(SperrenachZieldurchlauf1, &QAction::triggered, this, &TTimeReader::SperrenachZieldurchlauf1Click);
    connect(SperrenachEndzeit1, &QAction::triggered, this, &TTimeReader::SperrenachEndzeit1Click);
    connect(StoppuhrabgleichmitBrindle1, &QAction::triggered, this, &TTimeReader::StoppuhrabgleichmitBrindle1Click);
    connect(AkustischeQuittierung1, &QAction::triggered, this, &TTimeReader::AkustischeQuittierung1Click);
    connect(Zeitdateianzeigen1, &QAction::triggered, this, &TTimeReader::Zeitdateianzeigen1Click);
    connect(LogdateiZeitmessunganzeigen1, &QAction::triggered, this, &TTimeReader::ToolButton9Click);
    connect(Stoppuhr1, &QAction::triggered, this, [this] { Stoppuhr2Click(false); });
    connect(Stoppuhr2, &QAction::triggered, this, [this] { Stoppuhr2Click(true); });
    connect(ImportStartzeiten1, &QAction::triggered, this, &TTimeReader::ImportStartzeiten1Click);
    connect(ImportZZ1, &QAction::triggered, this, &TTimeReader::ImportZZ1Click);
    connect(Bearbeiten1, &QAction::triggered, this, &TTimeReader::Bearbeiten1Click);
    connect(Lschen1, &QAction::triggered, this, &TTimeReader::Lschen1Click);
    connect(Lufereinfgen1, &QAction::triggered, this, &TTimeReader::Lufereinfgen1Click);
    connect(Luferndern1, &QAction::triggered, this, &TTimeReader::Luferndern1Click);
    connect(Luferlschen1, &QAction::triggered, this, &TTimeReader::Luferlschen1Click);
    connect(Eintragloeschen1, &QAction::triggered, this, &TTimeReader::Eintragloeschen1Click);
    setHooks({});
}

void TTimeReader::setHooks(TimingWindowHooks hooks)
{
    m_hooks = std::move(hooks);
    ToolButton1->setEnabled(static_cast<bool>(m_hooks.teilnehmerSuche));
    ToolButton4->setEnabled(static_cast<bool>(m_hooks.zeitkorrektur));
    Lufereinfgen1->setEnabled(static_cast<bool>(m_hooks.zeitkorrektur));
    Bearbeiten1->setEnabled(static_cast<bool>(m_hooks.fehlerlistenEditor));
    ImportZZ1->setEnabled(static_cast<bool>(m_hooks.zwischenzeitImport));
    ToolButton10->setEnabled(static_cast<bool>(m_hooks.zeitenrechner));
    if (StringAlignGrid1)
        auswahlGeaendert();
}

void TTimeReader::linkVerbinden()
{
    TimingLink* l = m_link.get();
    connect(l, &TimingLink::zeileEmpfangen, this, &TTimeReader::zeileVomLink);
    connect(l, &TimingLink::logZeile, this, [this](const QString& text) {
        const FileStatus s = m_log.append(text);
        if (!s.ok())
            qCWarning(lcTimeReader) << "Zeitmessprotokoll:" << s.message;
        logAnsichtNachziehen();
    });
    connect(l, &TimingLink::zeileAbgewiesen, this, &TTimeReader::lineRejected);
    connect(l, &TimingLink::quittung, this, &TTimeReader::quittieren);
    connect(l, &TimingLink::uhrAbgeglichen, this, [this] {
        Timer3->start();
        Timer3Timer();
    });
    connect(l, &TimingLink::uhrZurueckgesetzt, this, [this] {
        Timer3->stop();
        Label1->setText(QStringLiteral("00:00:00,00"));
    });
    connect(l, &TimingLink::uhrAnfrageOhneAntwort, this, [this] {
        setStatusText(kPanelSchritt, QStringLiteral("  keine Antwort der Zeitmessanlage auf die Uhrzeitanfrage"));
    });
    connect(l, &TimingLink::verbindungGeaendert, this, [this](TimingLink::Verbindung zustand, const QString& text) {
        Panel9Status->setText(text);
        switch (zustand) {
        case TimingLink::Verbindung::Verbinde:
            Button3->setEnabled(false);
            break;
        case TimingLink::Verbindung::Verbunden:
            Button3->setEnabled(!m_liest);
            // A serial port opens while the window is still being built, before its course boxes.
            if (MyBitCheckBox0)
                BitCheckBox0Click();
            break;
        case TimingLink::Verbindung::Getrennt:
            // Reading may be started again; the start opens the connection anew.
            Button3->setEnabled(!m_liest);
            if (MyBitCheckBox0)
                BitCheckBox0Click();
            break;
        }
    });
    connect(l, &TimingLink::fehler, this, [this](const QString& text) {
        // Shown after the socket or port handler has returned.
        QTimer::singleShot(0, this, [this, text] {
            m_session.sound().playNotice();
            m_session.prompter().message(text, MsgType::Error);
        });
    });
    connect(l, &TimingLink::lesenAngehalten, this,
        [this] { setStatusText(kPanelSchritt, QStringLiteral("  Zeitmessanlage hat den Betrieb angehalten")); });
    connect(l, &TimingLink::naechstePassageGeaendert, this,
        [this](qint64 nummer) { setStatusText(kPanelPassage, QString::number(nummer)); });
    // Every log line is on disk as soon as it arrives; a whole rewrite every tenth passing would only
    // cost time.
}

// --- Courses and timing points --------------------------------------------------------------------

void TTimeReader::streckenErstellen()
{
    const QStringList& lines = m_session.document().Wettkampfdatei();
    auto* inhalt = new QWidget;
    inhalt->setObjectName(QStringLiteral("ScrollBox1Inhalt"));
    MyBitCheckBox0 = benannt(new TBitCheckBox(inhalt), QStringLiteral("MyBitCheckBox0"));
    MyBitCheckBox0->setCaption(QStringLiteral("Leerlauf Zeitmessanlage"));
    MyBitCheckBox0->setGeometry(4, 4, 180, 18);
    MyBitCheckBox0->setChecked(m_session.state().LeerlaufZeitmessung);
    connectClickAndKeyUp(MyBitCheckBox0, this, [this] { BitCheckBox0Click(); });
    int n = 1;
    for (const el::Block& b : competitionblocks::list(lines)) {
        const CompetitionBlock c = competitionblocks::read(lines, b);
        m_groessteZwischenzeiten = qMax(m_groessteZwischenzeiten, c.splitCount.value_or(0));
        m_nettoImEvent = m_nettoImEvent || c.netMode > 0;
        auto* box = benannt(new TBitCheckBox(inhalt), QStringLiteral("MyBitCheckBox%1").arg(n));
        box->setCaption(c.name);
        box->setAllowGrayed(true);
        box->setGeometry(4, 4 + 20 * n, 180, 18);
        box->setChecked(m_session.state().ZeitmessStrecken.contains(c.name));
        connectClickAndKeyUp(box, this, [this] { BitCheckBoxClick(); });
        m_strecken.append(box);
        ++n;
    }
    inhalt->resize(190, 8 + 20 * n);
    ScrollBox1->setWidget(inhalt);
    BitCheckBox0Click();
}

bool TTimeReader::nettoStrecke(const QString& name) const
{
    for (const TStreckenSatz& s : m_verarbeitung->Streckenliste())
        if (s.name == name)
            return s.netto();
    return false;
}

bool TTimeReader::hatStartzeitPunkt() const
{
    return RxCheckListBox1->count() > 0 && RxCheckListBox1->item(0)->text() == kStartzeitItem;
}

bool TTimeReader::istStartzeitStation() const
{
    return hatStartzeitPunkt() && RxCheckListBox1->item(0)->checkState() == Qt::Checked;
}

void TTimeReader::BitCheckBox0Click()
{
    SharedState& state = m_session.state();
    if (MyBitCheckBox0->isChecked()) {
        state.LeerlaufZeitmessung = true;
        const bool startStation = istStartzeitStation();
        for (TBitCheckBox* box : std::as_const(m_strecken)) {
            box->setEnabled(false);
            if (box->state() == TBitCheckBox::CheckBoxState::Checked)
                box->setState(
                    startStation ? TBitCheckBox::CheckBoxState::Unchecked : TBitCheckBox::CheckBoxState::Grayed);
        }
        if (startStation)
            state.ZeitmessStrecken.clear();
    } else {
        state.LeerlaufZeitmessung = false;
        for (TBitCheckBox* box : std::as_const(m_strecken)) {
            box->setEnabled(Button3->isEnabled());
            if (box->state() == TBitCheckBox::CheckBoxState::Grayed)
                box->setChecked(true);
        }
    }
    ImportStartzeiten1->setEnabled(false);
}

void TTimeReader::BitCheckBoxClick()
{
    SharedState& state = m_session.state();
    state.ZeitmessStrecken.clear();
    state.LeerlaufZeitmessung = false;
    bool irgendeine = false;
    for (TBitCheckBox* box : std::as_const(m_strecken)) {
        if (box->state() == TBitCheckBox::CheckBoxState::Unchecked)
            continue;
        box->setChecked(true);
        irgendeine = true;
        const QString name = box->caption();
        state.ZeitmessStrecken.append(name);
        if (!BitCheckBox1->isChecked() && m_staffelstrecken.contains(name)
            && m_session.prompter().confirm(QStringLiteral(
                "Sie haben eine Staffeldisziplin gewählt. Möchten Sie festlegen, dass für Staffeln auch an "
                "Zwischenzeitmess-Stationen nur die Endzeit gemessen werden kann?")))
            BitCheckBox1->setChecked(true);
        if (nettoStrecke(name))
            ImportStartzeiten1->setEnabled(true);
    }
    if (irgendeine)
        MyBitCheckBox0->setChecked(false);
}

void TTimeReader::punkteFuellen()
{
    m_punkteWerdenGesetzt = true;
    RxCheckListBox1->clear();
    auto item = [this](const QString& text, int punkt) {
        auto* i = new QListWidgetItem(text, RxCheckListBox1);
        i->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        i->setData(kPunktRolle, punkt);
        i->setCheckState(
            m_session.state().ZeitmessPunkte.contains(QString::number(punkt)) ? Qt::Checked : Qt::Unchecked);
        return i;
    };
    const int s = m_groessteZwischenzeiten;
    if (m_nettoImEvent)
        item(kStartzeitItem, -1);
    if (s > 0) {
        item(kAlleZeitenItem, 0);
        for (int n = 1; n <= s; ++n)
            item(QStringLiteral("%1. Zwischenzeit").arg(n), n);
    }
    QListWidgetItem* ende = item(kEndzeitItem, s + 1);
    if (s == 0 && !m_nettoImEvent) {
        // The finish is the only point there is.
        ende->setCheckState(Qt::Checked);
        m_session.state().ZeitmessPunkte = QStringList { QStringLiteral("1") };
    }
    m_punkteWerdenGesetzt = false;
    punkteFreigabeAnwenden();
    punkteUebernehmen();
}

void TTimeReader::punkteFreigabeAnwenden()
{
    m_punkteWerdenGesetzt = true;
    const int anzahl = RxCheckListBox1->count();
    for (int i = 0; i < anzahl; ++i)
        punktFreigeben(RxCheckListBox1->item(i), true);
    if (m_groessteZwischenzeiten == 0 && !m_nettoImEvent && anzahl > 0)
        punktFreigeben(RxCheckListBox1->item(anzahl - 1), false);
    const bool start = istStartzeitStation();
    bool nachAlle = false;
    bool andereGewaehlt = false;
    for (int i = hatStartzeitPunkt() ? 1 : 0; i < anzahl; ++i) {
        QListWidgetItem* it = RxCheckListBox1->item(i);
        if (start || nachAlle)
            punktFreigeben(it, false);
        if (it->text() == kAlleZeitenItem && it->checkState() == Qt::Checked)
            nachAlle = true;
        andereGewaehlt = andereGewaehlt || it->checkState() == Qt::Checked;
    }
    if (hatStartzeitPunkt() && andereGewaehlt) {
        RxCheckListBox1->item(0)->setCheckState(Qt::Unchecked);
        punktFreigeben(RxCheckListBox1->item(0), false);
    }
    m_punkteWerdenGesetzt = false;
}

void TTimeReader::punkteUebernehmen()
{
    if (hatStartzeitPunkt()) {
        // The start line's item is red while it can be chosen, silver while other points exclude it.
        bool andere = false;
        for (int i = 1; i < RxCheckListBox1->count(); ++i)
            andere = andere || RxCheckListBox1->item(i)->checkState() == Qt::Checked;
        const QSignalBlocker still(RxCheckListBox1);
        RxCheckListBox1->item(0)->setForeground(andere ? QColor(Qt::lightGray) : QColor(Qt::red));
    }
    QStringList punkte;
    for (int i = 0; i < RxCheckListBox1->count(); ++i) {
        const QListWidgetItem* it = RxCheckListBox1->item(i);
        if (it->checkState() == Qt::Checked)
            punkte.append(QString::number(it->data(kPunktRolle).toInt()));
    }
    m_session.state().ZeitmessPunkte = punkte;
}

void TTimeReader::RxCheckListBox1ClickCheck(int item)
{
    if (item < 0 || item >= RxCheckListBox1->count())
        return;
    m_punkteWerdenGesetzt = true;
    QListWidgetItem* geklickt = RxCheckListBox1->item(item);
    const bool an = geklickt->checkState() == Qt::Checked;
    const int anzahl = RxCheckListBox1->count();
    if (geklickt->text() == kStartzeitItem) {
        for (int i = 1; i < anzahl; ++i) {
            if (an)
                RxCheckListBox1->item(i)->setCheckState(Qt::Unchecked);
            punktFreigeben(RxCheckListBox1->item(i), !an);
        }
    } else if (geklickt->text() == kAlleZeitenItem) {
        for (int i = item + 1; i < anzahl; ++i) {
            RxCheckListBox1->item(i)->setCheckState(an ? Qt::Checked : Qt::Unchecked);
            punktFreigeben(RxCheckListBox1->item(i), !an);
        }
    }
    punkteUebernehmen();
    if (hatStartzeitPunkt()) {
        bool andere = false;
        for (int i = 1; i < anzahl; ++i)
            andere = andere || RxCheckListBox1->item(i)->checkState() == Qt::Checked;
        if (andere)
            RxCheckListBox1->item(0)->setCheckState(Qt::Unchecked);
        punktFreigeben(RxCheckListBox1->item(0), !andere);
    }
    m_punkteWerdenGesetzt = false;
}

void TTimeReader::StaffelBestimmen()
{
    m_staffelstrecken.clear();
    const QStringList& lines = m_session.document().Wettkampfdatei();
    const el::Section s = el::readingSection(lines, u"[Mannschaftswertung]");
    if (s.valid()) {
        const QStringList namen = DisziplinlisteErstellen(lines);
        for (int i = s.begin; i + 2 < s.end; ++i) {
            if (namen.contains(lines.at(i)) && lines.at(i + 2) == u"3" && !m_staffelstrecken.contains(lines.at(i)))
                m_staffelstrecken.append(lines.at(i));
        }
    }
    m_verarbeitung->setStaffelstrecken(m_staffelstrecken);
}

// --- Files ------------------------------------------------------------------------------------

void TTimeReader::dateienOeffnen()
{
    Prompter& prompter = m_session.prompter();
    if (QFileInfo::exists(m_zeiten.path())) {
        const ResultsFile::LoadResult r = m_zeiten.load();
        if (!r.message.isEmpty())
            prompter.error(r.message);
    } else {
        const NeueVeranstaltungErgebnis r = NeueVeranstaltung(m_session.document().Wettkampfdatei(), m_zeiten);
        if (r.keineZeitWettbewerbe)
            prompter.notice(keineZeitWettbewerbeMeldung());
        if (!r.messages.isEmpty())
            prompter.notice(r.messages.join(QStringLiteral("<br />")));
    }
    ShowStringGrid();

    if (QFileInfo::exists(m_fehler.path())) {
        const ResultsFile::LoadResult r = m_fehler.load();
        if (!r.message.isEmpty())
            prompter.error(r.message);
    } else {
        const FileStatus s = m_fehler.clear();
        if (!s.ok())
            prompter.error(s.message);
    }
    errorListChanged(m_fehler.count());

    const FileStatus s = m_log.load();
    if (!s.ok())
        prompter.error(s.message);
    logAnsichtNeu();
    if (m_linkArt == LinkArt::PacemarkNetzwerk) {
        // The decoder goes on after the last passing in the log.
        const qint64 naechste = m_log.naechsteDurchgangsnummer();
        if (m_link)
            m_link->setNaechstePassage(naechste);
        setStatusText(kPanelPassage, QString::number(naechste - 1));
    }
}

QString TTimeReader::teilnehmerzeileVon(qint32 startnummer) const
{
    const QStringList& lines = m_session.document().Wettkampfdatei();
    const el::Section s = el::readingSection(lines, el::Teilnehmer);
    if (!s.valid())
        return {};
    for (int i = s.begin; i < s.end && lines.at(i) != el::Ende; ++i)
        if (el::startNumber(lines.at(i)) == startnummer)
            return lines.at(i);
    return {};
}

void TTimeReader::ShowStringGrid()
{
    const QStringList& lines = m_session.document().Wettkampfdatei();
    QHash<qint32, int> zeilen;
    const el::Section s = el::readingSection(lines, el::Teilnehmer);
    if (s.valid()) {
        for (int i = s.begin; i < s.end && lines.at(i) != el::Ende; ++i)
            if (const std::optional<int> nr = el::startNumber(lines.at(i)); nr && !zeilen.contains(*nr))
                zeilen.insert(*nr, i);
    }
    QList<TimingGridModel::Eintrag> eintraege;
    eintraege.reserve(m_zeiten.count());
    for (const TZwischenZeiten& r : m_zeiten.records()) {
        const int z = zeilen.value(r.Startnr, -1);
        eintraege.append(
            { r, z >= 0 ? lines.at(z) : QString(), TimingGridModel::zwischenzeitText(r, nettoStrecke(r.Disziplin)) });
    }
    m_grid->fuellen(eintraege);
    if (m_grid->rowCount() > 0)
        StringAlignGrid1->selectRow(m_grid->rowCount() - 1);
    teilnehmerzahlZeigen();
}

void TTimeReader::StringGridLeeren() { m_grid->leeren(); }

// --- Showing and closing ---------------------------------------------------------------------------

void TTimeReader::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (!m_aktiviert) {
        m_aktiviert = true;
        // After the window is on screen, so the notice stands in front of it.
        QTimer::singleShot(0, this, &TTimeReader::FormActivate);
    }
}

void TTimeReader::FormActivate()
{
    TimingNoticeDialog::zeigenWennFaellig(m_session, TimingOptions::load(m_session.settings()), this);
}

void TTimeReader::closeEvent(QCloseEvent* event)
{
    FormClose();
    QMainWindow::closeEvent(event);
}

void TTimeReader::FormClose()
{
    if (m_geschlossen)
        return;
    m_geschlossen = true;
    Timer3->stop();
    Timer4->stop();
    if (m_link) {
        m_link->stopLesen();
        m_link->schliessen();
    }
    m_verarbeitung->stopReading();
    Settings& settings = m_session.settings();
    if (settings.hasFile()) {
        settings.set(keys::Zordex::Lesemodus, m_lesemodus);
        settings.set(keys::Zordex::Stoppuhr, StoppuhrabgleichmitBrindle1->isChecked());
    }
    const FileStatus s = m_log.save();
    if (!s.ok())
        qCWarning(lcTimeReader) << "Zeitmessprotokoll:" << s.message;
    m_session.state().ZeitmessungOffen = false;
    m_session.requestServer().setTimingWindow(nullptr);
    emit geschlossen();
}

// --- Reading -----------------------------------------------------------------------------------

void TTimeReader::RadioButtonClick(int lesemodus)
{
    m_lesemodus = lesemodus;
    RadioButton1->setChecked(lesemodus == 0);
    RadioButton2->setChecked(lesemodus == 1);
    RadioButton3->setChecked(lesemodus == 2);
}

void TTimeReader::Button3Click()
{
    QStringList fehler;
    bool strecke = MyBitCheckBox0->state() != TBitCheckBox::CheckBoxState::Unchecked;
    for (const TBitCheckBox* box : std::as_const(m_strecken))
        strecke = strecke || box->state() != TBitCheckBox::CheckBoxState::Unchecked;
    if (!strecke)
        fehler << QStringLiteral("- sie haben noch keine Laufstrecke zur Erfassung des Zieleinlaufes freigegeben");
    if (m_session.state().ZeitmessPunkte.isEmpty())
        fehler << QStringLiteral("- sie haben noch keinen Zeitmesspunkt zur Zeiterfassung freigegeben");
    if (!fehler.isEmpty()) {
        m_session.sound().warningBeep();
        m_session.prompter().notice(QStringLiteral("Folgende Fehler sind aufgetreten:<br />") + QStringLiteral("<br />")
            + fehler.join(u"<br />"));
        return;
    }

    m_verarbeitung->setStartzeitNettozeitnahme(istStartzeitStation());
    m_verarbeitung->setNurEndzeitFuerStaffeln(BitCheckBox1->isChecked());
    if (m_lesemodus == 2) {
        dateiEinlesen(QString());
        return;
    }
    if (!m_link)
        return;
    if (!m_verarbeitung->startReading())
        return;
    const auto modus = m_lesemodus == 1 ? TimingLink::Lesemodus::Handlesegeraet : TimingLink::Lesemodus::Fortlaufend;
    if (!m_link->startLesen(modus)) {
        m_verarbeitung->stopReading();
        return;
    }
    m_liest = true;
    Einstellungen1->setEnabled(false);
    RadioButton1->setEnabled(m_lesemodus == 0);
    RadioButton2->setEnabled(m_lesemodus == 1);
    RadioButton3->setEnabled(false);
    const bool startStation = istStartzeitStation();
    for (TBitCheckBox* box : std::as_const(m_strecken))
        box->setEnabled(false);
    MyBitCheckBox0->setEnabled(m_lesemodus == 0 && startStation);
    if (m_lesemodus == 0) {
        StoppuhrabgleichmitBrindle1->setEnabled(true);
        m_punkteWerdenGesetzt = true;
        for (int i = 0; i < RxCheckListBox1->count(); ++i)
            punktFreigeben(RxCheckListBox1->item(i), false);
        m_punkteWerdenGesetzt = false;
        if (StoppuhrabgleichmitBrindle1->isChecked())
            m_link->StoppuhrAbgleichen();
        if (m_linkArt == LinkArt::Quadrel)
            Timer4->start();
    }
    Button3->setEnabled(false);
    BitBtn3->setEnabled(true);
    PopUpPanel5->hide();
}

void TTimeReader::BitBtn3Click()
{
    for (TBitCheckBox* box : std::as_const(m_strecken))
        box->setEnabled(true);
    MyBitCheckBox0->setEnabled(true);
    punkteFreigabeAnwenden();
    Einstellungen1->setEnabled(true);
    RadioButton1->setEnabled(m_link != nullptr && !(istSeriell(m_linkArt) && !m_link->istVerbunden()));
    RadioButton2->setEnabled(m_link != nullptr && m_link->unterstuetztHandlesegeraet() && RadioButton1->isEnabled());
    RadioButton3->setEnabled(true);
    Button3->setEnabled(true);
    if (m_link)
        m_link->stopLesen();
    StoppuhrabgleichmitBrindle1->setEnabled(false);
    BitBtn3->setEnabled(false);
    m_verarbeitung->stopReading();
    Timer4->stop();
    m_liest = false;
    PopUpPanel5->show();
    setStatusText(kPanelSchritt, QStringLiteral("  Auslesen der Daten gestoppt"));
    uhrAnzeigeZuruecksetzen();
    if (MyBitCheckBox0->isChecked())
        BitCheckBox0Click();
}

void TTimeReader::zeileVomLink(const QString& zeile) { m_verarbeitung->appendLine(zeile); }

void TTimeReader::quittieren()
{
    if (AkustischeQuittierung1->isChecked())
        m_session.sound().playNotice();
}

// --- Clock ---------------------------------------------------------------------------------------

QString TTimeReader::uhrzeitText() const { return Label1->text(); }

ErzwungeneEndzeit TTimeReader::endzeitErzwingen(qint32 startnummer, const QString& laufzeit)
{
    const std::optional<Laufzeit> zeit = StrToLaufzeit(laufzeit);
    if (!zeit)
        return { ErzwungeneEndzeit::Art::Abgewiesen,
            QStringLiteral("Die Laufzeit „%1“ der Startnummer %2 ist keine gültige Zeit.")
                .arg(laufzeit)
                .arg(startnummer) };
    const ErzwungeneEndzeit e = m_verarbeitung->endzeitErzwingen(startnummer, *zeit);
    if (e.art == ErzwungeneEndzeit::Art::Abgewiesen)
        setStatusText(kPanelSchritt, QStringLiteral("  ") + e.text);
    return e;
}

void TTimeReader::Timer3Timer() { Label1->setText(m_uhr.anzeige(m_linkArt == LinkArt::Quadrel)); }

void TTimeReader::Timer4Timer()
{
    if (m_link && StoppuhrabgleichmitBrindle1->isChecked())
        m_link->StoppuhrAbgleichen();
}

void TTimeReader::uhrAnzeigeZuruecksetzen()
{
    Timer3->stop();
    m_uhr.reset();
    Label1->setText(m_linkArt == LinkArt::Quadrel ? QStringLiteral("0:00:00,00") : QStringLiteral("0:00:00,0"));
}

void TTimeReader::StoppuhrabgleichmitBrindle1Click()
{
    // The action has toggled itself already.
    if (StoppuhrabgleichmitBrindle1->isChecked() && m_link)
        m_link->StoppuhrAbgleichen();
}

void TTimeReader::Stoppuhr2Click(bool geraet)
{
    if (m_liest)
        BitBtn3Click();
    ClockDialog dialog(m_session, geraet, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const std::optional<Laufzeit> zeit = dialog.zeit();
    if (!zeit)
        return;
    uhrAnzeigeZuruecksetzen();
    if (geraet) {
        if (m_link)
            m_link->geraeteuhrStellen(QTime::fromMSecsSinceStartOfDay(static_cast<int>(*zeit)));
        return;
    }
    m_uhr.setzeGeraetezeit(*zeit);
    Timer3->start();
    Timer3Timer();
}

// --- Options ---------------------------------------------------------------------------------------

void TTimeReader::Einstellungen1Click()
{
    const TimingOptions aktuell = TimingOptions::load(m_session.settings());
    const bool portGefunden = m_linkArt == LinkArt::BrindleSeriell || m_linkArt == LinkArt::CorvaneSeriell
        ? (m_link && m_link->istVerbunden())
        : false;
    TimingOptionsDialog dialog(m_session, aktuell, portGefunden, this);
    if (m_linkArt == LinkArt::Quadrel)
        dialog.GroupBoxVerbindung->hide();
    if (dialog.exec() != QDialog::Accepted)
        return;
    const TimingOptions& o = dialog.options();
    m_verarbeitung->SperrzeitBerechnen();
    m_verarbeitung->setTimerInterval(o.queueIntervall());
    SperrenachZieldurchlauf1->setChecked(o.sperre);
    SperrenachZieldurchlauf1->setText(o.sperreMenuText());
    SperrenachEndzeit1->setChecked(o.endsperre);
    if (m_link) {
        m_link->setPollIntervall(o.abfrageintervall);
        // The link takes the new address or port settings when it opens again.
        if (istNetzwerk(m_linkArt) || portGefunden) {
            m_link->schliessen();
            linkEinstellungenUebernehmen(*m_link, m_session.settings());
            m_link->oeffnen();
        }
    }
}

void TTimeReader::SperrenachZieldurchlauf1Click()
{
    m_session.settings().set(keys::Zordex::Sperre, SperrenachZieldurchlauf1->isChecked());
    m_verarbeitung->SperrzeitBerechnen();
}

void TTimeReader::SperrenachEndzeit1Click()
{
    m_session.settings().set(keys::Zordex::Endsperre, SperrenachEndzeit1->isChecked());
    m_verarbeitung->SperrzeitBerechnen();
}

void TTimeReader::AkustischeQuittierung1Click()
{
    // The action toggles itself; its tick is read at every detection.
}

void TTimeReader::Button1Click()
{
    StaggeredStartDialog dialog(m_session, m_verarbeitung->Streckenliste(), this);
    if (dialog.exec() == QDialog::Accepted)
        m_verarbeitung->setStreckenliste(dialog.streckenliste());
}

void TTimeReader::Verbindungffnen1Click()
{
    if (!m_link)
        return;
    if (!m_link->istVerbunden())
        m_link->oeffnen();
    const bool offen = m_link->istVerbunden();
    Button3->setEnabled(offen && !m_liest);
    RadioButton1->setEnabled(offen);
    RadioButton2->setEnabled(offen && m_link->unterstuetztHandlesegeraet());
    Verbindungffnen1->setEnabled(!offen);
    Verbindungtrennen1->setEnabled(offen);
}

void TTimeReader::Verbindungtrennen1Click()
{
    if (!m_link)
        return;
    if (m_liest)
        BitBtn3Click();
    if (m_link->istVerbunden())
        m_link->schliessen();
    const bool offen = m_link->istVerbunden();
    Button3->setEnabled(offen || m_lesemodus == 2);
    Verbindungffnen1->setEnabled(!offen);
    Verbindungtrennen1->setEnabled(offen);
}

// --- File imports -------------------------------------------------------------------------------

TimingFileImport& TTimeReader::dateiImport()
{
    if (!m_import) {
        m_import = std::make_unique<TimingFileImport>(m_session, m_zeiten, m_fehler, m_log, m_resultLink, *this);
        connect(m_import.get(), &TimingFileImport::fortschritt, this, [this](int erledigt, int gesamt) {
            PopUpPanel1->show();
            ProgressBar1->setMaximum(gesamt);
            ProgressBar1->setValue(erledigt);
        });
        connect(m_import.get(), &TimingFileImport::logZeile, this, [this](const QString&) { logAnsichtNachziehen(); });
        connect(m_import.get(), &TimingFileImport::fertig, this, [this] {
            PopUpPanel1->hide();
            ShowStringGrid();
            errorListChanged(m_fehler.count());
            logAnsichtNachziehen();
        });
    }
    return *m_import;
}

bool TTimeReader::dateiEinlesen(const QString& path)
{
    TimingFileImport::Einstellungen e;
    e.strecken = m_verarbeitung->Streckenliste();
    e.nurEndzeitFuerStaffeln = BitCheckBox1->isChecked();
    e.staffelstrecken = m_staffelstrecken;
    // Reading a whole file would sound every line.
    AkustischeQuittierung1->setChecked(false);
    if (!timingimportflow::textdateiEinlesen(m_session, dateiImport(), e, this, path))
        return false;
    // The results and the error file have been emptied; the file's lines fill them anew.
    StringGridLeeren();
    runnerLabelsLeeren();
    errorListChanged(0);
    teilnehmerzahlZeigen();
    return true;
}

void TTimeReader::ImportStartzeiten1Click()
{
    TimingFileImport::Einstellungen e;
    e.strecken = m_verarbeitung->Streckenliste();
    e.nurEndzeitFuerStaffeln = BitCheckBox1->isChecked();
    e.staffelstrecken = m_staffelstrecken;
    timingimportflow::startzeitenEinlesen(m_session, dateiImport(), e, this);
}

void TTimeReader::ImportZZ1Click()
{
    if (m_hooks.zwischenzeitImport)
        m_hooks.zwischenzeitImport(this);
}

void TTimeReader::ToolButton10Click()
{
    if (m_hooks.zeitenrechner)
        m_hooks.zeitenrechner(this);
}

void TTimeReader::Zeitdateianzeigen1Click()
{
    const QString programm = m_session.state().ProgrammPfad;
    QString parameter = m_session.document().WettkampfDateiName();
    parameter.replace(u' ', u'@');
    m_session.launcher().startDetached(programm + QStringLiteral("Zeitblick.exe"), { parameter }, programm);
}

void TTimeReader::ToolButton9Click()
{
    m_log.save();
    m_session.opener().open(m_log.path());
}

void TTimeReader::Image1Click() { PopUpPanel5->hide(); }

// --- Runners ----------------------------------------------------------------------------------------

int TTimeReader::gewaehlteStartnummer() const
{
    const QModelIndexList rows = StringAlignGrid1->selectionModel()->selectedRows();
    if (rows.isEmpty())
        return 0;
    return m_grid->startnummerIn(rows.first().row());
}

void TTimeReader::auswahlGeaendert()
{
    const bool nummer = gewaehlteStartnummer() != 0;
    ToolButton2->setEnabled(nummer);
    Luferlschen1->setEnabled(nummer);
    const bool korrektur = nummer && static_cast<bool>(m_hooks.zeitkorrektur);
    ToolButton5->setEnabled(korrektur);
    Luferndern1->setEnabled(korrektur);
}

void TTimeReader::ToolButton1Click()
{
    if (!m_hooks.teilnehmerSuche)
        return;
    QString nummer = m_hooks.teilnehmerSuche(this).trimmed();
    m_session.state().GefundeneStartnummer.clear();
    if (nummer.isEmpty())
        return;
    bool ok = false;
    const int nr = nummer.toInt(&ok);
    const int row = ok ? m_grid->zeileVon(nr) : -1;
    if (row < 0) {
        m_session.prompter().notice(QStringLiteral("<br />Für die Startnummer %1 wurde noch keine Laufzeit gemessen."
                                                   "<br />&nbsp;")
                                        .arg(nummer));
        return;
    }
    StringAlignGrid1->selectRow(row);
    StringAlignGrid1->scrollTo(m_grid->index(row, 0));
}

void TTimeReader::Lufereinfgen1Click()
{
    if (m_hooks.zeitkorrektur)
        m_hooks.zeitkorrektur(this, -1, 0);
}

void TTimeReader::Luferndern1Click()
{
    if (m_hooks.zeitkorrektur)
        m_hooks.zeitkorrektur(this, gewaehlteStartnummer(), 1);
}

void TTimeReader::Luferlschen1Click()
{
    const qint32 nr = gewaehlteStartnummer();
    if (nr == 0)
        return;
    if (!m_session.prompter().question(QStringLiteral("Möchten Sie die Laufzeit der<br /><br /><b>Startnummer %1</b>"
                                                      "<br /><br />wirklich aus der Einlaufliste löschen?")
                                           .arg(nr)))
        return;
    QList<TZwischenZeiten> rest;
    rest.reserve(m_zeiten.count());
    for (const TZwischenZeiten& r : m_zeiten.records())
        if (r.Startnr != nr)
            rest.append(r);
    const FileStatus s = m_zeiten.rewrite(rest);
    if (!s.ok()) {
        m_session.prompter().error(s.message);
        return;
    }
    if (!teilnehmerzeileVon(nr).isEmpty()) {
        NetzAnfrage a;
        a.ClientID = m_session.client().ClientID();
        a.Befehl = commands::LoeschErgebnis.toString();
        a.Startnummer = nr;
        a.Zusatznummer = 0;
        a.Name = kNoResult.toString() + u';';
        if (!m_session.client().send(a))
            m_session.prompter().error(
                QStringLiteral("Die Löschung der Laufzeit der Startnummer %1 konnte nicht an den Server gesendet "
                               "werden. Bitte löschen Sie das Ergebnis in der Teilnehmerverwaltung.")
                    .arg(nr));
    }
    m_grid->entfernen(nr);
    runnerLabelsLeeren();
    teilnehmerzahlZeigen();
}

void TTimeReader::Bearbeiten1Click()
{
    if (!m_hooks.fehlerlistenEditor)
        return;
    const bool lief = m_liest;
    if (lief)
        BitBtn3Click();
    const std::optional<QList<TZwischenZeiten>> zurueck = m_hooks.fehlerlistenEditor(this);
    if (zurueck) {
        const ResultsFile::LoadResult geladen = m_fehler.load();
        if (!geladen.message.isEmpty())
            m_session.prompter().error(geladen.message);
        QList<TZwischenZeiten> liste = m_zeiten.records();
        const Zeitaufloesung aufl = zeitaufloesungFuerFamilie(m_session.state().Zeitmessfamilie);
        QList<std::pair<qint32, QString>> ergebnisse;
        for (const TZwischenZeiten& r : *zurueck) {
            // A runner who has a record already keeps one: the handed-back times fill its empty slots.
            auto it = std::find_if(
                liste.begin(), liste.end(), [&](const TZwischenZeiten& z) { return z.Startnr == r.Startnr; });
            TZwischenZeiten ziel = r;
            if (it != liste.end()) {
                ziel = *it;
                int hoechster = ziel.ZwischenZeiten;
                for (int i = 0; i < TZwischenZeiten::SlotCount; ++i) {
                    const std::size_t k = static_cast<std::size_t>(i);
                    if (ziel.LaufZeit[k] == 0.0 && r.LaufZeit[k] != 0.0)
                        ziel.LaufZeit[k] = r.LaufZeit[k];
                    if (ziel.LaufZeit[k] != 0.0)
                        hoechster = qMax(hoechster, i + 1);
                }
                ziel.ZwischenZeiten = hoechster;
                if (r.Status != u"Fehler")
                    ziel.Status = hoechster > ziel.MaxZwischenZeiten ? QStringLiteral("OK") : QStringLiteral("Zwzeit");
                *it = ziel;
            } else {
                liste.append(ziel);
            }
            if (ziel.Status == u"OK") {
                const Laufzeit zeit = timingrecords::daysToMilliseconds(aktuelleZeit(ziel)).value_or(0);
                ergebnisse.append({ ziel.Startnr, LaufzeitFormatieren(zeit, aufl) });
            }
        }
        const FileStatus s = m_zeiten.rewrite(liste);
        if (!s.ok()) {
            m_session.prompter().error(s.message);
        } else {
            for (const auto& [nr, zeit] : std::as_const(ergebnisse)) {
                NetzAnfrage a;
                a.ClientID = m_session.client().ClientID();
                a.Befehl = commands::ChipErgebnis.toString();
                a.Startnummer = nr;
                a.Name = zeit + u';';
                m_session.client().send(a);
            }
        }
        ShowStringGrid();
        errorListChanged(m_fehler.count());
        // The runner shown as not found is gone from the error list (deleted or taken over): the
        // labels no longer announce him.
        bool nummerOk = false;
        const qint32 gezeigt = Label3->text().toInt(&nummerOk);
        if (Label8->text() == kNichtGefunden && (!nummerOk || !m_fehler.contains(gezeigt)))
            runnerLabelsLeeren();
    }
    // Reading goes on as it was; a stopped window stays stopped (in text-file mode a start would
    // ask for a file).
    if (lief)
        Button3Click();
    teilnehmerzahlZeigen();
}

void TTimeReader::Lschen1Click()
{
    if (!m_session.prompter().confirm(
            QStringLiteral("Möchten Sie die Liste der nicht gefundenen Läufer wirklich löschen?")))
        return;
    const FileStatus s = m_fehler.clear();
    if (!s.ok()) {
        m_session.prompter().error(s.message);
        return;
    }
    errorListChanged(0);
    if (Label8->text() == kNichtGefunden)
        runnerLabelsLeeren();
}

void TTimeReader::runnerLabelsLeeren()
{
    for (QLabel* l : { Label3, Label8, Label9, Label6, Label5 })
        l->clear();
}

void TTimeReader::teilnehmerzahlZeigen()
{
    setStatusText(kPanelTeilnehmer, QStringLiteral("  %1 Teilnehmer eingelesen").arg(m_zeiten.count()));
}

// --- DetectionView ----------------------------------------------------------------------------------

void TTimeReader::recordWritten(
    const TZwischenZeiten& record, const QString& teilnehmerzeile, const QString& zwischenzeit, bool neu)
{
    Q_UNUSED(neu)
    const int row = m_grid->zeigen(record, teilnehmerzeile, zwischenzeit);
    StringAlignGrid1->selectRow(row);
}

void TTimeReader::showRunner(const LaeuferAnzeige& a)
{
    Label3->setText(QString::number(a.startnummer));
    Label8->setText(a.name);
    Label9->setText(a.klasse);
    Label6->setText(a.zeit);
    Label5->setText(a.status);
}

void TTimeReader::errorListChanged(qsizetype count)
{
    Fehlerliste1->setEnabled(count > 0);
    setStatusText(kPanelFehler,
        count > 0 ? QStringLiteral("  Fehlerstatus: %1 Starter nicht gefunden").arg(count)
                  : QStringLiteral("  Fehlerstatus: keine Fehler"));
}

void TTimeReader::lineRejected(const QString& line, const QString& reason)
{
    qCWarning(lcTimeReader).noquote() << reason << line;
    setStatusText(kPanelSchritt, QStringLiteral("  ") + reason);
}

void TTimeReader::unsentResultsChanged(qsizetype count, const QString& text)
{
    Q_UNUSED(count)
    setStatusText(kPanelUebernahme, QStringLiteral("Übernahmestatus:  ") + text);
}

void TTimeReader::setStatusText(int panel, const QString& text)
{
    if (panel < 0 || panel >= 6)
        return;
    StatusPanels[panel]->setText(text);
    // Every line that reaches the queue has just been logged: show it.
    if (panel == kPanelWarteschlange)
        logAnsichtNachziehen();
}

QString TTimeReader::statusText(int panel) const
{
    return panel >= 0 && panel < 6 ? StatusPanels[panel]->text() : QString();
}

// --- Timing log -------------------------------------------------------------------------------------

void TTimeReader::logAnsichtNeu()
{
    ListBox1->clear();
    m_gezeigteLogZeilen = 0;
    logAnsichtNachziehen();
}

void TTimeReader::logAnsichtNachziehen()
{
    if (m_log.count() < m_gezeigteLogZeilen) {
        logAnsichtNeu();
        return;
    }
    // Newest on top.
    while (m_gezeigteLogZeilen < m_log.count())
        ListBox1->insertItem(0, m_log.lines().at(m_gezeigteLogZeilen++));
    BitBtn4->setEnabled(!m_log.isEmpty());
    Eintragloeschen1->setEnabled(!m_log.isEmpty());
}

bool TTimeReader::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Edit1 && event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        const QString t = k->text();
        const bool ziffer = t.size() == 1 && t.at(0).isDigit();
        const bool zurueck = k->key() == Qt::Key_Backspace;
        const bool bewegung = k->key() == Qt::Key_Left || k->key() == Qt::Key_Right || k->key() == Qt::Key_Tab
            || k->key() == Qt::Key_Home || k->key() == Qt::Key_End;
        if (!ziffer && !zurueck && !bewegung) {
            m_session.sound().playNotice();
            return true;
        }
        if (ziffer || zurueck) {
            ListBox1->clearSelection();
            ListBox1->setCurrentRow(-1);
            Panel8->clear();
        }
    }
    if (watched == StringAlignGrid1 && event->type() == QEvent::KeyRelease
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        Luferlschen1Click();
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void TTimeReader::BitBtn1Click()
{
    bool ok = false;
    const int nr = Edit1->text().toInt(&ok);
    if (!ok || nr < 1) {
        m_session.sound().playNotice();
        m_session.prompter().notice(QStringLiteral("Sie haben keine gültige Startnummer eingetragen"));
        return;
    }
    SearchLog();
}

void TTimeReader::SearchLog()
{
    const QString gesucht = QStringLiteral("S%1").arg(Edit1->text().toInt(), 7, 10, QLatin1Char('0'));
    const QList<QListWidgetItem*> gewaehlt = ListBox1->selectedItems();
    const bool vonUnten = gewaehlt.isEmpty();
    const int ab = vonUnten ? ListBox1->count() - 1 : ListBox1->row(gewaehlt.first()) - 1;
    for (int i = ab; i >= 0; --i) {
        const QString text = ListBox1->item(i)->text();
        if (!text.contains(gesucht))
            continue;
        ListBox1->setCurrentRow(i);
        ListBox1->item(i)->setSelected(true);
        Panel8->setText(QStringLiteral(" ") + text.section(u' ', 1, 1, QString::SectionSkipEmpty));
        return;
    }
    if (vonUnten) {
        m_session.prompter().notice(
            QStringLiteral("Die gesuchte Startnummer konnte nicht gefunden werden!<br /><br /> "));
        Panel8->clear();
    } else {
        m_session.prompter().notice(QStringLiteral("Keine weiteren Einträge vorhanden!<br /><br /> "));
    }
}

void TTimeReader::ListBox1DblClick()
{
    QListWidgetItem* item = ListBox1->currentItem();
    if (!item)
        return;
    const QString text = item->text();
    Panel8->setText(QStringLiteral(" ") + text.section(u' ', 1, 1, QString::SectionSkipEmpty));
    const qsizetype s = text.indexOf(u'S');
    const qsizetype l = s >= 0 ? text.indexOf(u'L', s) : -1;
    bool ok = false;
    const int nr = s >= 0 && l > s ? text.mid(s + 1, l - s - 1).toInt(&ok) : -1;
    const QSignalBlocker block(Edit1);
    Edit1->setText(QString::number(ok ? nr : -1));
    BitBtn1->setEnabled(ok && nr != -1);
}

void TTimeReader::BitBtn2Click()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const FileStatus s = m_log.save();
    QApplication::restoreOverrideCursor();
    if (!s.ok())
        m_session.prompter().error(s.message);
}

void TTimeReader::BitBtn4Click()
{
    if (!m_session.prompter().confirm(QStringLiteral("Möchten Sie die komplette Logdatei wirklich löschen?")))
        return;
    const FileStatus s = m_log.clear();
    if (!s.ok()) {
        m_session.prompter().error(s.message);
        return;
    }
    logAnsichtNeu();
}

void TTimeReader::Eintragloeschen1Click()
{
    const int row = ListBox1->currentRow();
    if (row < 0)
        return;
    if (!m_session.prompter().confirm(QStringLiteral("Möchten Sie den markierten Eintrag aus der Logdatei löschen?")))
        return;
    const FileStatus s = m_log.removeAt(m_log.count() - 1 - row);
    if (!s.ok()) {
        m_session.prompter().error(s.message);
        return;
    }
    delete ListBox1->takeItem(row);
    m_gezeigteLogZeilen = m_log.count();
    BitBtn4->setEnabled(!m_log.isEmpty());
    Eintragloeschen1->setEnabled(!m_log.isEmpty());
}

// --- The link of the timing system ------------------------------------------------------------------

namespace {

    // The serial settings of [ComPort1] on the link's port (the baud rate is the reading mode's).
    void seriellEinstellen(SerialReaderLink& link, const SerialPortSettings& s)
    {
        QSerialPort& port = link.port();
        port.setDataBits(static_cast<QSerialPort::DataBits>(s.dataBits));
        constexpr QSerialPort::Parity paritaeten[] = { QSerialPort::NoParity, QSerialPort::EvenParity,
            QSerialPort::OddParity, QSerialPort::MarkParity, QSerialPort::SpaceParity };
        port.setParity(paritaeten[qBound(0, s.parity, 4)]);
        port.setStopBits(s.stopBits == 2 ? QSerialPort::TwoStop
                : s.stopBits == 3        ? QSerialPort::OneAndHalfStop
                                         : QSerialPort::OneStop);
        port.setFlowControl(s.flowControl == 1 ? QSerialPort::HardwareControl
                : s.flowControl == 2           ? QSerialPort::SoftwareControl
                                               : QSerialPort::NoFlowControl);
    }

} // namespace

std::unique_ptr<TimingLink> erstelleTimingLink(Session& session, DeviceClock& uhr)
{
    const SharedState& state = session.state();
    const Settings& settings = session.settings();
    const QString adresse = settings.get(keys::IPTimeSystem::Adress);
    switch (linkArtFuer(state.Zeitmessfamilie, state.Zeitmesssystem)) {
    case LinkArt::Keine:
        return nullptr;
    case LinkArt::Quadrel:
        return std::make_unique<OutsideProgramLink>(uhr);
    case LinkArt::BrindleSeriell:
    case LinkArt::CorvaneSeriell: {
        const SerialPortSettings seriell = SerialPortSettings::load(settings);
        const auto system
            = state.Zeitmesssystem == 1 ? SerialReaderLink::System::Corvane : SerialReaderLink::System::Brindle;
        auto link
            = std::make_unique<SerialReaderLink>(uhr, serialDevicePath(seriell.port), system, state.Zeitmessfamilie);
        seriellEinstellen(*link, seriell);
        return link;
    }
    case LinkArt::CorvaneNetzwerk:
        return std::make_unique<NetworkReaderLink>(uhr, adresse);
    case LinkArt::PacemarkNetzwerk:
        return std::make_unique<NetworkDecoderLink>(uhr, adresse);
    }
    return nullptr;
}

void linkEinstellungenUebernehmen(TimingLink& link, const Settings& settings)
{
    const QString adresse = settings.get(keys::IPTimeSystem::Adress);
    if (auto* leser = qobject_cast<NetworkReaderLink*>(&link)) {
        leser->setZiel(adresse, leser->port());
    } else if (auto* decoder = qobject_cast<NetworkDecoderLink*>(&link)) {
        decoder->setZiel(adresse, decoder->port());
    } else if (auto* seriell = qobject_cast<SerialReaderLink*>(&link)) {
        const SerialPortSettings s = SerialPortSettings::load(settings);
        const QString pfad = serialDevicePath(s.port);
        if (pfad != seriell->devicePath())
            seriell->setDevicePath(pfad);
        seriellEinstellen(*seriell, s);
    }
}

} // namespace velocan
