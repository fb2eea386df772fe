#include "capture/ui/time_reader_window.h"

#include "capture/timing_file_import.h"
#include "capture/timing_options.h"
#include "capture/ui/dialogs/timing_notice_dialog.h"
#include "capture/ui/time_reader_window_internal.h"
#include "capture/ui/timing_grid_model.h"
#include "capture/ui/timing_tool_pictures.h"
#include "core/controls/bit_check_box.h"
#include "core/event_document.h"
#include "core/network/server_requests.h"
#include "core/prompter.h"
#include "core/session.h"
#include "core/settings.h"
#include "core/shared_state.h"
#include "core/ui/common_look.h"
#include "platform/sound.h"

#include <QAction>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

// The timing window's creation, its widgets and menus, and its showing and closing. The other
// time_reader_window_*.cpp files hold its parts by role.

namespace velocan {

Q_LOGGING_CATEGORY(lcTimeReader, "velocan.capture.timereader", QtWarningMsg)

using namespace timereader;

namespace {

    constexpr int kUhrIntervallMs = 100;
    constexpr int kNachsyncIntervallMs = 600000;
    constexpr int kMinSeriellIntervallMs = 350;

    QGroupBox* gruppe(const QString& name, const QString& title, QWidget* parent)
    {
        auto* g = new QGroupBox(title, parent);
        g->setObjectName(name);
        return g;
    }

} // namespace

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

} // namespace velocan
