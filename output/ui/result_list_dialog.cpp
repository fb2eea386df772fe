#include "output/ui/result_list_dialog.h"

#include "core/results/stage_queries.h"
#include "output/stages/stage_race.h"

#include "core/competition_block.h"
#include "core/controls/bit_check_box.h"
#include "core/controls/named.h"
#include "core/event_lines.h"
#include "core/prompter.h"
#include "core/session.h"
#include "core/team_scoring_blocks.h"
#include "core/ui/common_look.h"
#include "output/list_rows.h"
#include "output/ui/list_dialogs.h"
#include "platform/sound.h"
#include "registration/special_scorings.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDialog>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace velocan {

namespace {

    namespace el = eventlines;
    using State = TBitCheckBox::CheckBoxState;

    using output::Gesamtwertung;
    using output::MaennlGesamtwertung;
    using output::WeiblGesamtwertung;
    const QString KlassenHinweis
        = QStringLiteral("Gewünschte Altersklassen markieren, Mehrfachauswahl mit STRG möglich");

    enum Medium { Bildschirm = 0, Drucker = 1, Html = 2, Csv = 3, Urkunde = 4 };

    QAction* menuItem(QMenu* menu, const char* name, const QString& text, bool checkable = false)
    {
        QAction* action = menu->addAction(text);
        action->setObjectName(QLatin1String(name));
        action->setCheckable(checkable);
        return action;
    }

    void alleWaehlen(QListWidget* liste)
    {
        for (int i = 0; i < liste->count(); ++i)
            liste->item(i)->setSelected(true);
    }

    QStringList gewaehlt(const QListWidget* liste)
    {
        QStringList texte;
        for (int i = 0; i < liste->count(); ++i)
            if (liste->item(i)->isSelected())
                texte.append(liste->item(i)->text());
        return texte;
    }

    // An entry of the team list: "Lauf [2]" is the second team scoring of "Lauf".
    std::pair<QString, int> teamEintrag(const QString& text)
    {
        const qsizetype klammer = text.lastIndexOf(QStringLiteral(" ["));
        if (klammer < 0 || !text.endsWith(QLatin1Char(']')))
            return { text, 1 };
        bool ok = false;
        const int n = text.mid(klammer + 2, text.size() - klammer - 3).toInt(&ok);
        return ok && n > 0 ? std::pair { text.left(klammer), n } : std::pair { text, 1 };
    }

    QStringList klassenNamen(const QStringList& lines)
    {
        QStringList namen;
        const el::Section section = el::readingSection(lines, el::Klassen);
        if (section.valid())
            for (const el::Block& b : el::fixedBlocks(section, el::AgeClassBlockSize))
                namen.append(lines.at(b.first));
        return namen;
    }

    std::optional<SpecialScoringBlock> sonderwertung(const QStringList& lines, const QString& name)
    {
        for (const SpecialScoringBlock& b : SpecialScorings::read(lines))
            if (b.Bezeichnung == name)
                return b;
        return std::nullopt;
    }

} // namespace

ResultListDialog::ResultListDialog(Session& session, ErgebnislistenWahl& wahl, QWidget* parent)
    : QDialog(parent, listDialogFlags)
    , m_session(session)
    , m_wahl(wahl)
    , m_optionen(wahl.optionen)
    , m_modus(wahl.tag)
{
    aufbauen();
    anzeigen();
}

void ResultListDialog::aufbauen()
{
    setObjectName(QStringLiteral("Form12"));
    setWindowTitle(m_wahl.caption);
    resize(556, 531);

    MainMenu1 = named(new QMenuBar(this), "MainMenu1");
    QMenu* seiten = MainMenu1->addMenu(QStringLiteral("Seitengestaltung"));
    Seitenaufteilung1 = menuItem(seiten, "Seitenaufteilung1", QStringLiteral("Seitenaufteilung"));
    Kopftext1 = menuItem(seiten, "Kopftext1", QStringLiteral("Kopftext"));
    Fusstext1 = menuItem(seiten, "Fusstext1", QStringLiteral("Fusstext"));
    HTMLHintergrundfarbe1 = menuItem(seiten, "HTMLHintergrundfarbe1", QStringLiteral("HTML-Hintergrundfarbe"));
    HTMLRahmen1 = menuItem(seiten, "HTMLRahmen1", QStringLiteral("HTML-Rahmen"), true);
    HTMLPraesentationsmodus1
        = menuItem(seiten, "HTMLPraesentationsmodus1", QStringLiteral("HTML-Präsentationsmodus"), true);
    Schriftart1 = menuItem(seiten, "Schriftart1", QStringLiteral("Schriftart"));

    RadioGroup1 = named(new QGroupBox(QStringLiteral("Ausgabeform"), this), "RadioGroup1");
    m_medien = new QButtonGroup(this);
    QStringList medienTexte { QStringLiteral("&Bildschirm"), QStringLiteral("&Drucker"), QStringLiteral("&HTML-Datei"),
        QStringLiteral("&CSV-Datei") };
    if (m_modus == 0)
        medienTexte.append(QStringLiteral("&Online-Urkunde"));
    QList<std::pair<QString, QString>> medien;
    for (int i = 0; i < medienTexte.size(); ++i)
        medien.append({ medienTexte.at(i), QStringLiteral("RadioGroup1Item%1").arg(i) });
    Medien = medienAnlegen(RadioGroup1, m_medien, medien);

    GroupBox1 = named(new QGroupBox(QStringLiteral(" Protokolloptionen "), this), "GroupBox1");
    CheckBox2 = named(new QCheckBox(QStringLiteral("Ko&mplettprotokoll"), GroupBox1), "CheckBox2");
    BitCheckBox5 = TBitCheckBox::create(GroupBox1, "BitCheckBox5", QStringLiteral("D&eckblatt drucken"));
    BitCheckBox6 = TBitCheckBox::create(GroupBox1, "BitCheckBox6", QStringLiteral("Kopfzeile nur auf Seite &1"));
    BitCheckBox3 = TBitCheckBox::create(GroupBox1, "BitCheckBox3", QStringLiteral("Kopf&text drucken"));
    BitCheckBox4 = TBitCheckBox::create(GroupBox1, "BitCheckBox4", QStringLiteral("Fusstext dru&cken"));
    BitCheckBox13 = TBitCheckBox::create(GroupBox1, "BitCheckBox13", QStringLiteral("Kopflogo drucken"));
    CheckBox1 = named(new QCheckBox(QStringLiteral("fortlaufende &Liste"), GroupBox1), "CheckBox1");
    BitCheckBox16 = TBitCheckBox::create(GroupBox1, "BitCheckBox16", QStringLiteral("Siegerehrungsliste Platz 1-"));
    BitCheckBox16->setToolTip(QStringLiteral("Erstellt eine gekürzte Ergebnisliste nur für Platz 1 - 6"));
    Edit3 = named(new QLineEdit(GroupBox1), "Edit3");
    Edit3->setMaxLength(4);
    Edit3->setFixedWidth(40);
    Edit3->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), Edit3));
    Edit3->installEventFilter(this);
    auto* g1 = new QVBoxLayout(GroupBox1);
    for (QWidget* w : std::initializer_list<QWidget*> {
             CheckBox2, BitCheckBox5, BitCheckBox6, BitCheckBox3, BitCheckBox4, BitCheckBox13, CheckBox1 })
        g1->addWidget(w);
    auto* sieger = new QHBoxLayout;
    sieger->addWidget(BitCheckBox16);
    sieger->addWidget(Edit3);
    sieger->addStretch();
    g1->addLayout(sieger);

    GroupBox2 = named(new QGroupBox(QStringLiteral(" Listengestaltung "), this), "GroupBox2");
    BitCheckBox7 = TBitCheckBox::create(GroupBox2, "BitCheckBox7", QStringLiteral("Gesamtplatzierung"));
    BitCheckBox8 = TBitCheckBox::create(GroupBox2, "BitCheckBox8", QStringLiteral("Platzierung männl./weibl."));
    BitCheckBox11 = TBitCheckBox::create(GroupBox2, "BitCheckBox11", QStringLiteral("Platzierung Altersklasse"));
    BitCheckBox17 = TBitCheckBox::create(GroupBox2, "BitCheckBox17", QStringLiteral("Zwischenzeiten drucken"));
    BitCheckBox18 = TBitCheckBox::create(GroupBox2, "BitCheckBox18", QStringLiteral("\"Triathlonliste\""));
    BitCheckBox18->setToolTip(QStringLiteral("Druckt - sofern konfiguriert - die Einzel- und Gesamtzeiten nach den "
                                             "jeweiligen Einzeldisziplinen sowie die Wechselzeiten."));
    BitCheckBox19 = TBitCheckBox::create(GroupBox2, "BitCheckBox19", QStringLiteral("DNF drucken"));
    BitCheckBox19->setToolTip(QStringLiteral("Ausgeschiedene Läufer mit mind. 1 Zwischenzeit drucken"));
    BitCheckBox21 = TBitCheckBox::create(GroupBox2, "BitCheckBox21", QStringLiteral("DNS drucken"));
    BitCheckBox21->setToolTip(QStringLiteral("nicht angetretene Läufer drucken"));
    BitCheckBox1 = TBitCheckBox::create(GroupBox2, "BitCheckBox1", QStringLiteral("Startn&ummernausgabe"));
    BitCheckBox9 = TBitCheckBox::create(GroupBox2, "BitCheckBox9", QStringLiteral("Ausdruck Bundesland"));
    BitCheckBox10 = TBitCheckBox::create(GroupBox2, "BitCheckBox10", QStringLiteral("Ausdruck Nation"));
    BitCheckBox15 = TBitCheckBox::create(GroupBox2, "BitCheckBox15", QStringLiteral("Altersklasse ausdrucken"));
    BitCheckBox14 = TBitCheckBox::create(GroupBox2, "BitCheckBox14", QStringLiteral("Laufzeiten auf sec runden"));
    BitCheckBox22 = TBitCheckBox::create(GroupBox2, "BitCheckBox22", QStringLiteral("Startpass DLV drucken"));
    BitCheckBox12 = TBitCheckBox::create(GroupBox2, "BitCheckBox12", QStringLiteral("Einzelläufer ausdrucken"));
    BitCheckBox20 = TBitCheckBox::create(GroupBox2, "BitCheckBox20", QStringLiteral("Einzelzeiten ausdrucken"));
    auto* g2 = new QGridLayout(GroupBox2);
    const QList<TBitCheckBox*> gestaltung { BitCheckBox7, BitCheckBox8, BitCheckBox11, BitCheckBox17, BitCheckBox18,
        BitCheckBox19, BitCheckBox21, BitCheckBox1, BitCheckBox9, BitCheckBox10, BitCheckBox15, BitCheckBox14,
        BitCheckBox22, BitCheckBox12, BitCheckBox20 };
    for (int i = 0; i < gestaltung.size(); ++i)
        g2->addWidget(gestaltung.at(i), i % 8, i / 8);

    BitCheckBox2 = TBitCheckBox::create(this, "BitCheckBox2", QStringLiteral("O&ptionen speichern"));

    PageControl1 = named(new QTabWidget(this), "PageControl1");
    TabSheet1 = named(new QWidget, "TabSheet1");
    GroupBox6 = named(new QGroupBox(QStringLiteral(" Wettbewerbe "), TabSheet1), "GroupBox6");
    ComboBox1 = named(new QComboBox(GroupBox6), "ComboBox1");
    ListBox1 = named(new QListWidget(GroupBox6), "ListBox1");
    auto* g6 = new QVBoxLayout(GroupBox6);
    g6->addWidget(ComboBox1);
    g6->addWidget(ListBox1, 1);
    GroupBox5 = named(new QGroupBox(QStringLiteral(" Altersklassen "), TabSheet1), "GroupBox5");
    ListBox2 = named(new QListWidget(GroupBox5), "ListBox2");
    ListBox2->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ListBox2->setToolTip(KlassenHinweis);
    (new QVBoxLayout(GroupBox5))->addWidget(ListBox2);
    auto* t1 = new QHBoxLayout(TabSheet1);
    t1->addWidget(GroupBox6);
    t1->addWidget(GroupBox5);
    PageControl1->addTab(TabSheet1, QStringLiteral("Standardwertungen"));

    TabSheet2 = named(new QWidget, "TabSheet2");
    GroupBox4 = named(new QGroupBox(QStringLiteral(" Zwischenzeit und Wettbewerbe "), TabSheet2), "GroupBox4");
    const QString zeitHinweis
        = QStringLiteral("Bitte wählen Sie, die wievielte Zeit zur Auswertung herangezogen werden soll.");
    Edit1 = named(new QLineEdit(QStringLiteral("1"), GroupBox4), "Edit1");
    Edit1->setReadOnly(true);
    Edit1->setToolTip(zeitHinweis);
    UpDown1 = named(new QSpinBox(GroupBox4), "UpDown1");
    UpDown1->setRange(1, 1);
    UpDown1->setToolTip(zeitHinweis);
    ScrollBox1 = named(new QScrollArea(GroupBox4), "ScrollBox1");
    ScrollBox1->setToolTip(
        QStringLiteral("Bitte markieren Sie alle Disziplinen, für die Sie EINE Ergebnisliste erstellen wollen."));
    ScrollBox1->setWidgetResizable(true);
    auto* boxFlaeche = new QWidget;
    boxFlaeche->setAutoFillBackground(true);
    QPalette weiss = boxFlaeche->palette();
    weiss.setColor(QPalette::Window, Qt::white);
    boxFlaeche->setPalette(weiss);
    auto* boxLayout = new QVBoxLayout(boxFlaeche);
    boxLayout->setContentsMargins(8, 5, 0, 0);
    boxLayout->addStretch();
    ScrollBox1->setWidget(boxFlaeche);
    auto* g4 = new QVBoxLayout(GroupBox4);
    auto* zeit = new QHBoxLayout;
    zeit->addWidget(Edit1);
    zeit->addWidget(UpDown1);
    zeit->addStretch();
    g4->addLayout(zeit);
    g4->addWidget(ScrollBox1, 1);
    GroupBox3 = named(new QGroupBox(QStringLiteral(" Altersklassen "), TabSheet2), "GroupBox3");
    ListBox3 = named(new QListWidget(GroupBox3), "ListBox3");
    ListBox3->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ListBox3->setToolTip(KlassenHinweis);
    (new QVBoxLayout(GroupBox3))->addWidget(ListBox3);
    auto* t2 = new QHBoxLayout(TabSheet2);
    t2->addWidget(GroupBox4);
    t2->addWidget(GroupBox3);
    PageControl1->addTab(TabSheet2, QStringLiteral("Spezialwertungen"));

    BitBtn1 = named(new QPushButton(QStringLiteral("&OK"), this), "BitBtn1");
    BitBtn1->setEnabled(false);
    BitBtn2 = named(new QPushButton(QStringLiteral("&Abbruch"), this), "BitBtn2");

    auto* optionen = new QHBoxLayout;
    optionen->addWidget(GroupBox1);
    optionen->addWidget(GroupBox2, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setMenuBar(MainMenu1);
    layout->addWidget(RadioGroup1);
    layout->addLayout(optionen);
    layout->addWidget(PageControl1, 1);
    layout->addLayout(knopfzeile(BitCheckBox2, BitBtn1, BitBtn2));

    // The title of a special evaluation, asked over the dialog after OK.
    PopUpPanel1 = named(new QFrame(this), "PopUpPanel1");
    PopUpPanel1->setFrameShape(QFrame::Box);
    PopUpPanel1->setAutoFillBackground(true);
    PopUpLabel1 = named(new QLabel(QStringLiteral("Bitte geben Sie eine Bezeichnung für die von Ihnen gewählte "
                                                  "Auswertung ein. Diese wird als Überschrift in jeder gewählten "
                                                  "Altersklasse gedruckt"),
                            PopUpPanel1),
        "PopUpLabel1");
    PopUpLabel1->setWordWrap(true);
    Edit2 = named(new QLineEdit(PopUpPanel1), "Edit2");
    BitBtn4 = named(new QPushButton(QStringLiteral("&Abbruch"), PopUpPanel1), "BitBtn4");
    BitBtn5 = named(new QPushButton(QStringLiteral("&OK"), PopUpPanel1), "BitBtn5");
    auto* p = new QVBoxLayout(PopUpPanel1);
    p->addWidget(PopUpLabel1);
    p->addWidget(Edit2);
    auto* pk = new QHBoxLayout;
    pk->addStretch();
    pk->addWidget(BitBtn5);
    pk->addWidget(BitBtn4);
    p->addLayout(pk);
    PopUpPanel1->setGeometry(78, 180, 400, 150);
    PopUpPanel1->installEventFilter(this);
    PopUpPanel1->hide();

    SetFormDesign(this);

    connect(m_medien, &QButtonGroup::idClicked, this, [this](int) { RadioGroup1Click(); });
    connect(ListBox1, &QListWidget::currentRowChanged, this, [this](int) {
        if (!m_fuellen)
            ListBox1Click();
    });
    connect(ListBox2, &QListWidget::itemSelectionChanged, this, [this] {
        if (!m_fuellen)
            ListBox2Click();
    });
    connect(ListBox3, &QListWidget::itemSelectionChanged, this, [this] {
        if (!m_fuellen)
            ListBox3Click();
    });
    connect(CheckBox2, &QCheckBox::clicked, this, &ResultListDialog::CheckBox2Click);
    connect(ComboBox1, &QComboBox::activated, this, [this](int) { ComboBox1Change(); });
    connect(UpDown1, &QSpinBox::valueChanged, this, [this](int) { UpDown1Click(); });
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int) {
        if (!m_fuellen)
            PageControl1Change();
    });
    connectClickAndKeyUp(BitCheckBox12, this, [this] { BitCheckBox12Click(); });
    connectClickAndKeyUp(BitCheckBox16, this, [this] { BitCheckBox16Click(); });
    for (TBitCheckBox* box : GroupBox1->findChildren<TBitCheckBox*>() + GroupBox2->findChildren<TBitCheckBox*>())
        connectClickAndKeyUp(box, this, [this] { aufraeumen(); });
    connect(BitBtn1, &QPushButton::clicked, this, &ResultListDialog::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    connect(BitBtn5, &QPushButton::clicked, this, &ResultListDialog::BitBtn5Click);
    connect(BitBtn4, &QPushButton::clicked, PopUpPanel1, &QWidget::hide);
    connect(Seitenaufteilung1, &QAction::triggered, this, &ResultListDialog::Seitenaufteilung1Click);
    connect(Kopftext1, &QAction::triggered, this, &ResultListDialog::Kopftext1Click);
    connect(Fusstext1, &QAction::triggered, this, &ResultListDialog::Fusstext1Click);
    connect(HTMLHintergrundfarbe1, &QAction::triggered, this, &ResultListDialog::Hintergrundfarbe1Click);
    connect(Schriftart1, &QAction::triggered, this, &ResultListDialog::Schriftart1Click);

    m_farbwahl = farbwahlDialog(this);
    m_schriftwahl = schriftwahlDialog(this, QStringLiteral("Schriftart"), QFontDialog::ScalableFonts);
}

int ResultListDialog::medium() const { return gewaehltesMedium(m_medien); }

bool ResultListDialog::spezialwertung() const { return PageControl1->currentWidget() == TabSheet2; }

void ResultListDialog::spezialSeiteZeigen(bool sichtbar)
{
    if (!sichtbar)
        PageControl1->setCurrentWidget(TabSheet1);
    PageControl1->setTabVisible(PageControl1->indexOf(TabSheet2), sichtbar && TabSheet2->isEnabled());
}

// A disabled "Komplettprotokoll" keeps a tick as the grey state, which counts as off.
void ResultListDialog::checkBox2Sperren(bool gesperrt)
{
    if (gesperrt) {
        if (CheckBox2->checkState() == Qt::Checked)
            CheckBox2->setCheckState(Qt::PartiallyChecked);
    } else if (CheckBox2->checkState() == Qt::PartiallyChecked) {
        CheckBox2->setCheckState(Qt::Checked);
        CheckBox2->setTristate(false);
    }
    CheckBox2->setEnabled(!gesperrt);
}

void ResultListDialog::aufraeumen()
{
    for (TBitCheckBox* box : GroupBox1->findChildren<TBitCheckBox*>() + GroupBox2->findChildren<TBitCheckBox*>())
        freigeben(box, box->isEnabled());
}

void ResultListDialog::anzeigen()
{
    const QStringList& lines = m_session.document().Wettkampfdatei();
    const auto& e = m_optionen.Ergebnisliste;
    m_fuellen = true;

    // Creation.
    spezialSeiteZeigen(false);
    m_schrift = m_optionen.General.Schrift;
    schriftfamilieSetzen(this, m_schrift);
    BitCheckBox1->setChecked(e.Startnummern);
    BitCheckBox9->setChecked(e.Bundesland);
    BitCheckBox10->setChecked(e.Nation);
    BitCheckBox14->setChecked(e.ZeitRunden);
    BitCheckBox18->setChecked(e.Zwischenstand);
    BitCheckBox19->setChecked(e.DNFDrucken);
    BitCheckBox21->setChecked(e.DNSDrucken);
    BitCheckBox22->setChecked(e.SpalteDLV);
    const QStringList medienNamen { medium::Screen, medium::Printer, medium::HTML, medium::CSV, medium::Urkunde };
    // Without the fifth item the certificate medium selects the last one.
    int index = static_cast<int>(medienNamen.indexOf(m_optionen.AusgabeMedium));
    if (index < 0)
        index = Drucker;
    m_medien->button(std::min<int>(index, static_cast<int>(Medien.size()) - 1))->setChecked(true);
    HTMLRahmen1->setChecked(e.Rahmen);
    HTMLPraesentationsmodus1->setChecked(e.PRModus);

    // Showing, step 1.
    CheckBox1->setChecked(true);
    Edit3->setText(QString::number(e.MaxRank));
    CheckBox2->setChecked(e.Komplettprotokoll);
    BitCheckBox5->setChecked(e.Deckblatt);
    BitCheckBox6->setChecked(e.KopfSeite1);
    BitCheckBox3->setChecked(e.Kopfzeile);
    BitCheckBox4->setChecked(e.Fusszeile);
    BitCheckBox13->setChecked(e.Kopflogo);
    BitCheckBox7->setChecked(e.Gesamtplatz);
    BitCheckBox8->setChecked(e.PlatzGeschlecht);
    BitCheckBox11->setChecked(e.PlatzAK);
    BitCheckBox17->setChecked(e.Zwischenzeiten);
    if (!BitCheckBox17->isChecked())
        BitCheckBox18->setChecked(false);
    BitCheckBox15->setChecked(e.AKDrucken);
    BitCheckBox16->setChecked(m_optionen.Siegerehrungsliste);
    BitCheckBox12->setChecked(e.Einzellaeufer);
    BitCheckBox20->setChecked(e.SingleTime);

    // Step 2.
    ListBox1->clear();
    UpDown1->setMaximum(1);

    // Steps 3 to 8: by the kind of list.
    ComboBox1->setVisible(m_modus == 2);
    GroupBox6->setTitle(m_modus == 2 ? QStringLiteral(" Sonderwertung ") : QStringLiteral(" Wettbewerb "));
    TabSheet2->setEnabled(m_modus == 0);
    if (m_modus == 0 || m_modus == 4) {
        BitCheckBox16->setEnabled(true);
        BitCheckBox22->setEnabled(true);
    }
    if (m_modus == 0) {
        BitCheckBox12->setEnabled(false);
        BitCheckBox20->setEnabled(false);
        GroupBox5->setTitle(QStringLiteral(" Altersklassen "));
        for (const QString& name : competitionblocks::names(lines)) {
            const auto teams = teamscoringblocks::of(lines, name);
            if (std::none_of(teams.begin(), teams.end(), [](const TeamScoringBlock& b) { return b.scoringMode == 3; }))
                ListBox1->addItem(name);
        }
        boxenErzeugen();
        BitCheckBox19->setEnabled(medium() != Urkunde);
        BitCheckBox21->setEnabled(medium() != Urkunde);
    } else if (m_modus == 1) {
        for (auto* b :
            { BitCheckBox7, BitCheckBox8, BitCheckBox9, BitCheckBox10, BitCheckBox11, BitCheckBox19, BitCheckBox22 })
            b->setEnabled(false);
        BitCheckBox12->setEnabled(true);
        aufraeumen();
        BitCheckBox20->setEnabled(BitCheckBox12->isChecked());
        m_optionen.Sonderauswertung = false;
        GroupBox5->setTitle(QStringLiteral(" Mannschaftsaltersklassen "));
        QHash<QString, int> anzahl;
        for (const TeamScoringBlock& b : teamscoringblocks::all(lines)) {
            const int n = ++anzahl[b.competition];
            ListBox1->addItem(n == 1 ? b.competition : QStringLiteral("%1 [%2]").arg(b.competition).arg(n));
        }
    } else if (m_modus == 2) {
        CheckBox2->setEnabled(false);
        BitCheckBox11->setEnabled(false);
        BitCheckBox19->setEnabled(false);
        BitCheckBox22->setEnabled(true);
        m_optionen.Sonderauswertung = false;
        for (const SpecialScoringBlock& b : SpecialScorings::read(lines))
            ComboBox1->addItem(b.Bezeichnung);
        ComboBox1->setCurrentIndex(ComboBox1->count() > 0 ? 0 : -1);
        ComboBox1Change();
    } else if (m_modus == 4) {
        for (auto* b : { BitCheckBox9, BitCheckBox10, BitCheckBox12, BitCheckBox17, BitCheckBox18, BitCheckBox20,
                 BitCheckBox21, BitCheckBox22 })
            b->setEnabled(false);
        m_optionen.Sonderauswertung = false;
        ListBox1->addItems(
            stages::Wertungsnamen(stages::KonfigurationLesen(m_session.state().EtapKonfigListe).strecken));
    }
    if (m_modus == 0)
        PageControl1->setCurrentWidget(m_optionen.Sonderauswertung ? TabSheet2 : TabSheet1);
    m_fuellen = false;

    // Step 9.
    RadioGroup1Click();
    if (m_modus != 0) {
        checkBox2Sperren(true);
        CheckBox2Click();
    }
    if (CheckBox2->checkState() == Qt::Checked) {
        CheckBox2Click();
    } else if (ListBox1->count() > 0) {
        m_fuellen = true;
        ListBox1->setCurrentRow(0);
        m_fuellen = false;
        ListBox1Click();
    }

    // Step 10.
    BitCheckBox19->setEnabled(!spezialwertung());
    aufraeumen();
}

void ResultListDialog::boxenErzeugen()
{
    const QStringList& lines = m_session.document().Wettkampfdatei();
    auto* layout = qobject_cast<QVBoxLayout*>(ScrollBox1->widget()->layout());
    int maxSplits = 0;
    for (const el::Block& block : competitionblocks::list(lines)) {
        const CompetitionBlock c = competitionblocks::read(lines, block);
        auto* box = new TBitCheckBox(ScrollBox1->widget());
        box->setObjectName(QStringLiteral("MyBitCheckBox%1").arg(block.first));
        box->setCaption(c.name);
        layout->insertWidget(layout->count() - 1, box);
        m_boxen.append(box);
        m_boxSplits.append(c.splitCount.value_or(-1));
        maxSplits = std::max(maxSplits, c.splitCount.value_or(0));
    }
    UpDown1->setMaximum(maxSplits + 1);
    ListBox3->clear();
    ListBox3->addItems({ Gesamtwertung, MaennlGesamtwertung, WeiblGesamtwertung });
    ListBox3->addItems(klassenNamen(lines));
    ListBox3->setCurrentRow(0);
}

void ResultListDialog::RadioGroup1Click()
{
    const int m = medium();
    const bool drucker = m == Drucker;
    const bool html = m == Html;
    BitBtn1->setEnabled(false);
    Seitenaufteilung1->setEnabled(drucker);
    BitCheckBox13->setEnabled(drucker);
    if (drucker)
        spezialSeiteZeigen(m_modus == 0 && CheckBox2->checkState() != Qt::Checked);
    HTMLRahmen1->setEnabled(html);
    HTMLPraesentationsmodus1->setEnabled(html);
    if (m == Bildschirm || m == Csv) {
        for (TBitCheckBox* b : { BitCheckBox5, BitCheckBox6, BitCheckBox3, BitCheckBox4 })
            b->setEnabled(false);
        CheckBox1->setEnabled(false);
        Kopftext1->setEnabled(false);
        Fusstext1->setEnabled(false);
        HTMLHintergrundfarbe1->setEnabled(false);
        BitCheckBox1->setEnabled(true);
    } else if (drucker) {
        for (TBitCheckBox* b : { BitCheckBox5, BitCheckBox6, BitCheckBox1, BitCheckBox3, BitCheckBox4 })
            b->setEnabled(true);
        CheckBox1->setEnabled(true);
        Kopftext1->setEnabled(true);
        Fusstext1->setEnabled(true);
        HTMLHintergrundfarbe1->setEnabled(false);
        if (m_modus == 0)
            checkBox2Sperren(false);
    } else if (html) {
        CheckBox1->setEnabled(true);
        if (m_modus == 0)
            checkBox2Sperren(false);
        BitCheckBox5->setEnabled(false);
        BitCheckBox6->setEnabled(false);
        BitCheckBox1->setChecked(m_optionen.Ergebnisliste.Startnummern);
        for (TBitCheckBox* b : { BitCheckBox1, BitCheckBox3, BitCheckBox4 })
            b->setEnabled(true);
        Kopftext1->setEnabled(true);
        Fusstext1->setEnabled(true);
        HTMLHintergrundfarbe1->setEnabled(true);
    }
    BitCheckBox17->setEnabled(drucker || m == Csv);
    BitCheckBox18->setEnabled(drucker || m == Csv);
    BitCheckBox16->setEnabled(m == Bildschirm || drucker || html);
    ListBox1->setSelectionMode(
        m == Urkunde ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
    ListBox2->setSelectionMode(QAbstractItemView::ExtendedSelection);
    BitCheckBox19->setEnabled(m != Urkunde);
    BitCheckBox21->setEnabled(m != Urkunde);
    // With "Komplettprotokoll" the lists stay as its handler sets them: all competitions, all
    // classes; refilling the classes here would drop "alle Klassen" while OK is already enabled.
    if (CheckBox2->checkState() == Qt::Checked) {
        CheckBox2Click();
    } else if (ListBox1->count() > 0) {
        // Screen and CSV start at the first competition; the others keep the one chosen, alone
        // (a change from the multi-select of certificates must not leave several chosen).
        const int zeile = m == Bildschirm || m == Csv ? 0 : std::max(ListBox1->currentRow(), 0);
        m_fuellen = true;
        ListBox1->clearSelection();
        ListBox1->setCurrentRow(zeile);
        m_fuellen = false;
        ListBox1Click();
    }
    aufraeumen();
}

void ResultListDialog::ListBox1Click()
{
    const QStringList& lines = m_session.document().Wettkampfdatei();
    const int zeile = std::max(ListBox1->currentRow(), 0);
    m_fuellen = true;
    ListBox2->clear();
    if (medium() == Urkunde) {
        ListBox2->addItem(m_modus == 1 ? QStringLiteral("alle Teamwertungen") : Gesamtwertung);
    } else if (zeile < ListBox1->count()) {
        auto [wettbewerb, n] = teamEintrag(ListBox1->item(zeile)->text());
        // A stage scoring's classes are those of its first course in the master stage.
        if (m_modus == 4)
            wettbewerb = results::EtappenstreckeLesen(m_session.state().EtapKonfigListe, 1, wettbewerb);
        const std::optional<CompetitionBlock> block = competitionblocks::find(lines, wettbewerb);
        const bool staffel = block && block->relaySize > 0;
        const bool einzelne = staffel || m_modus == 1 || teamSonderwertung();
        BitCheckBox12->setEnabled(einzelne);
        BitCheckBox20->setEnabled(einzelne && BitCheckBox12->state() != State::Unchecked);
        BitCheckBox17->setEnabled(false);
        BitCheckBox18->setEnabled(false);
        if (m_modus == 0 || m_modus == 4)
            ListBox2->addItems({ Gesamtwertung, MaennlGesamtwertung, WeiblGesamtwertung });
        if ((m_modus == 0 || m_modus == 2) && !teamSonderwertung()) {
            const int splits = block ? block->splitCount.value_or(0) : 0;
            const bool zwischenzeiten = splits > 0 && (medium() == Drucker || medium() == Csv) && !staffel;
            BitCheckBox17->setEnabled(zwischenzeiten);
            BitCheckBox18->setEnabled(zwischenzeiten);
        }
        if ((m_modus == 0 || m_modus == 4) && block)
            ListBox2->addItems(block->admittedClasses);
        if (m_modus == 1) {
            if (const auto team = teamscoringblocks::find(lines, wettbewerb, n))
                for (const TeamClass& k : team->teamClasses())
                    if (!k.classes.isEmpty())
                        ListBox2->addItem(k.name);
        }
        if (m_modus == 2) {
            if (!teamSonderwertung())
                ListBox2->addItems({ MaennlGesamtwertung, WeiblGesamtwertung });
            if (const auto s = sonderwertung(lines, ComboBox1->currentText()))
                for (const QString& k : s->classes)
                    if (!k.isEmpty())
                        ListBox2->addItem(k);
        }
    }
    m_fuellen = false;
    aufraeumen();
}

void ResultListDialog::klassenHandler(QListWidget* liste)
{
    BitBtn1->setEnabled(true);
    if (m_modus == 0 || m_modus == 4) {
        int zeile = liste->currentRow();
        if (zeile < 0 || !liste->item(zeile)->isSelected()) {
            const auto auswahl = liste->selectedItems();
            zeile = auswahl.isEmpty() ? -1 : liste->row(auswahl.first());
        }
        if (zeile == 0) {
            BitCheckBox7->setEnabled(false);
            BitCheckBox8->setEnabled(true);
            BitCheckBox11->setEnabled(true);
        } else if (zeile == 1 || zeile == 2) {
            BitCheckBox7->setEnabled(true);
            BitCheckBox11->setEnabled(true);
            BitCheckBox8->setEnabled(false);
        } else if (zeile > 2) {
            BitCheckBox7->setEnabled(true);
            BitCheckBox8->setEnabled(true);
            BitCheckBox11->setEnabled(false);
            if (liste == ListBox2)
                BitCheckBox16->setEnabled(true);
        }
    }
    aufraeumen();
}

void ResultListDialog::ListBox2Click() { klassenHandler(ListBox2); }

void ResultListDialog::ListBox3Click() { klassenHandler(ListBox3); }

void ResultListDialog::CheckBox2Click()
{
    m_fuellen = true;
    if (CheckBox2->checkState() == Qt::Checked) {
        spezialSeiteZeigen(false);
        ListBox2->clear();
        ListBox1->setSelectionMode(QAbstractItemView::ExtendedSelection);
        alleWaehlen(ListBox1);
        ListBox2->addItem(QStringLiteral("alle Klassen"));
        if (medium() == Drucker || medium() == Csv)
            BitCheckBox17->setEnabled(true);
        alleWaehlen(ListBox2);
        ListBox1->setEnabled(false);
        ListBox2->setEnabled(false);
        BitBtn1->setEnabled(true);
        BitCheckBox11->setEnabled(false);
        CheckBox1->setCheckState(CheckBox1->isEnabled() ? Qt::Checked : Qt::PartiallyChecked);
        m_fuellen = false;
    } else {
        if (m_modus == 0)
            spezialSeiteZeigen(true);
        ListBox1->setEnabled(true);
        ListBox2->setEnabled(true);
        ListBox1->setSelectionMode(QAbstractItemView::SingleSelection);
        ListBox1->clearSelection();
        if (ListBox1->count() > 0)
            ListBox1->setCurrentRow(0);
        BitBtn1->setEnabled(false);
        m_fuellen = false;
        ListBox1Click();
    }
    aufraeumen();
}

void ResultListDialog::ComboBox1Change()
{
    const QStringList& lines = m_session.document().Wettkampfdatei();
    m_optionen.Sonderliste = true;
    m_fuellen = true;
    ListBox1->clear();
    const auto s = sonderwertung(lines, ComboBox1->currentText());
    m_optionen.Teamliste = s && s->id && *s->id > 1000;
    if (s)
        for (const QString& w : s->competitions)
            if (!w.isEmpty())
                ListBox1->addItem(w);
    if (ListBox1->count() > 0)
        ListBox1->setCurrentRow(0);
    m_fuellen = false;
    ListBox1Click();
}

void ResultListDialog::UpDown1Click()
{
    Edit1->setText(QString::number(UpDown1->value()));
    for (int i = 0; i < m_boxen.size(); ++i) {
        TBitCheckBox* box = m_boxen.at(i);
        const int splits = m_boxSplits.at(i) < 0 ? 1 : m_boxSplits.at(i);
        freigeben(box, splits >= UpDown1->value() - 1);
    }
}

void ResultListDialog::PageControl1Change()
{
    BitCheckBox19->setEnabled(!spezialwertung());
    aufraeumen();
}

void ResultListDialog::BitCheckBox12Click()
{
    BitCheckBox20->setEnabled(BitCheckBox12->isChecked());
    aufraeumen();
}

void ResultListDialog::BitCheckBox16Click()
{
    if (m_modus == 0)
        BitCheckBox19->setEnabled(!BitCheckBox16->isChecked());
    aufraeumen();
}

bool ResultListDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Edit3 && event->type() == QEvent::KeyPress) {
        const auto* taste = static_cast<QKeyEvent*>(event);
        const QString text = taste->text();
        const bool zeichen = !text.isEmpty() && text.at(0).isPrint();
        if (zeichen && !(text.size() == 1 && text.at(0) >= QLatin1Char('0') && text.at(0) <= QLatin1Char('9'))) {
            m_session.sound().warningBeep();
            return true;
        }
    }
    if (watched == PopUpPanel1 && event->type() == QEvent::MouseButtonPress) {
        PopUpPanel1->hide();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void ResultListDialog::BitBtn1Click()
{
    // Another station changed participants: a client fetches them first. The server and a single
    // station hold the master in memory, which is always current.
    SharedState& state = m_session.state();
    if (state.TeilnehmerGeaendert && output::StartlisteNeuLaden(state.Netzmodus, true)) {
        state.TeilnehmerGeaendert = false;
        const auto status = m_session.document().TeilnehmerLaden();
        if (!status.ok()) {
            state.TeilnehmerGeaendert = true;
            m_session.prompter().error(status.message);
        }
    }
    state.ErgebnisseVorhanden = false;
    m_optionen.DruckbereichVon = 1;
    m_optionen.DruckbereichBis = 1;
    if (!spezialwertung()) {
        m_optionen.Sonderauswertung = false;
        anwenden();
        accept();
        return;
    }
    m_optionen.Sonderauswertung = true;
    PopUpPanel1->show();
    PopUpPanel1->raise();
    BitBtn5->setDefault(true);
    Edit2->setFocus();
}

void ResultListDialog::BitBtn5Click()
{
    PopUpPanel1->hide();
    anwenden();
    accept();
}

void ResultListDialog::anwenden()
{
    auto& e = m_optionen.Ergebnisliste;
    bool zahl = false;
    const int maxRank = Edit3->text().toInt(&zahl);
    e.MaxRank = zahl ? maxRank : 6;
    m_optionen.SonderauswertungTitel = m_optionen.Sonderauswertung ? Edit2->text() : QString();

    e.Fortlaufend = CheckBox1->checkState() == Qt::Checked;
    e.Komplettprotokoll = CheckBox2->checkState() == Qt::Checked;
    e.Startnummern = BitCheckBox1->isChecked();
    e.Kopfzeile = BitCheckBox3->isChecked();
    e.Fusszeile = BitCheckBox4->isChecked();
    e.Deckblatt = BitCheckBox5->isChecked();
    e.KopfSeite1 = BitCheckBox6->isChecked();
    e.Gesamtplatz = BitCheckBox7->isChecked();
    e.PlatzGeschlecht = BitCheckBox8->isChecked();
    e.Bundesland = BitCheckBox9->isChecked();
    e.Nation = BitCheckBox10->isChecked();
    e.PlatzAK = BitCheckBox11->isChecked();
    e.Kopflogo = BitCheckBox13->isChecked();
    e.ZeitRunden = BitCheckBox14->isChecked();
    e.AKDrucken = BitCheckBox15->isChecked();
    m_optionen.Siegerehrungsliste = BitCheckBox16->isChecked();
    e.Zwischenzeiten = BitCheckBox17->isChecked();
    e.Zwischenstand = BitCheckBox18->isChecked();
    e.DNFDrucken = BitCheckBox19->isChecked();
    e.DNSDrucken = BitCheckBox21->isChecked();
    e.SpalteDLV = BitCheckBox22->isChecked();
    e.Einzellaeufer = BitCheckBox12->isChecked();
    e.SingleTime = BitCheckBox20->isChecked();
    e.Rahmen = HTMLRahmen1->isChecked();
    e.PRModus = HTMLPraesentationsmodus1->isChecked();
    m_optionen.General.Schrift = m_schrift;

    if (BitCheckBox2->isChecked() && !speichern())
        m_session.prompter().error(m_session.settings().lastError());

    static const QStringList medienNamen { medium::Screen, medium::Printer, medium::HTML, medium::CSV,
        medium::Urkunde };
    m_optionen.AusgabeMedium = medienNamen.at(medium());

    m_wahl.wettbewerbsAuswahl.clear();
    m_wahl.akAuswahl.clear();
    m_session.state().Etappenmodus = false;
    const QStringList& lines = m_session.document().Wettkampfdatei();
    if (m_modus == 0 && m_optionen.Sonderauswertung) {
        for (TBitCheckBox* box : m_boxen)
            if (box->isChecked())
                m_wahl.wettbewerbsAuswahl.append(box->caption());
        m_optionen.Zwischenzeitindex = UpDown1->value();
    } else if (m_modus == 0 || m_modus == 1) {
        m_wahl.wettbewerbsAuswahl = gewaehlt(ListBox1);
        m_optionen.Zwischenzeitindex = -1;
    } else if (m_modus == 2) {
        const auto s = sonderwertung(lines, ComboBox1->currentText());
        const QString id = s ? s->idLine : QString();
        for (const QString& w : gewaehlt(ListBox1))
            m_wahl.wettbewerbsAuswahl.append(w + QLatin1Char(';') + id);
        m_optionen.Zwischenzeitindex = -1;
    } else if (m_modus == 4) {
        m_wahl.wettbewerbsAuswahl = gewaehlt(ListBox1);
        m_session.state().Etappenmodus = !m_wahl.wettbewerbsAuswahl.isEmpty();
    }

    if (!e.Komplettprotokoll) {
        if (m_modus == 0 && m_optionen.Sonderauswertung) {
            m_wahl.akAuswahl = gewaehlt(ListBox3);
        } else if (m_modus == 1) {
            for (const QString& k : gewaehlt(ListBox2))
                m_wahl.akAuswahl.append(QStringLiteral("&Mannschaft&") + k);
        } else {
            m_wahl.akAuswahl = gewaehlt(ListBox2);
        }
    }
}

bool ResultListDialog::speichern() const
{
    namespace E = keys::Ergebnisliste;
    const auto& e = m_optionen.Ergebnisliste;
    Settings& s = m_session.settings();
    bool ok = s.set(E::Fortlaufend, e.Fortlaufend) && s.set(E::Komplettprotokoll, e.Komplettprotokoll)
        && s.set(E::Startnummern, e.Startnummern) && s.set(E::Kopfzeile, e.Kopfzeile)
        && s.set(E::Fusszeile, e.Fusszeile) && s.set(E::Deckblatt, e.Deckblatt) && s.set(E::KopfSeite1, e.KopfSeite1)
        && s.set(E::Gesamtplatz, e.Gesamtplatz) && s.set(E::PlatzGeschlecht, e.PlatzGeschlecht)
        && s.set(E::Bundesland, e.Bundesland) && s.set(E::Nation, e.Nation) && s.set(E::PlatzAK, e.PlatzAK)
        && s.set(E::Kopflogo, e.Kopflogo) && s.set(E::ZeitRunden, e.ZeitRunden) && s.set(E::AKDrucken, e.AKDrucken)
        && s.set(E::Zwischenzeiten, e.Zwischenzeiten) && s.set(E::Zwischenstand, e.Zwischenstand)
        && s.set(E::DNFDrucken, e.DNFDrucken) && s.set(E::DNSDrucken, e.DNSDrucken) && s.set(E::SpalteDLV, e.SpalteDLV)
        && s.set(E::Rahmen, e.Rahmen) && s.set(E::PRModus, e.PRModus) && s.set(E::MaxRank, e.MaxRank)
        && s.set(keys::General::Schrift, m_optionen.General.Schrift)
        && s.set(keys::General::Hintergrund, m_optionen.General.Hintergrund) && s.set(E::Medium, medium())
        && s.set(E::Spaltenbreite, e.Spaltenbreite);
    if (ok && m_modus == 1)
        ok = s.set(E::Einzellaeufer, e.Einzellaeufer) && s.set(E::SingleTime, e.SingleTime);
    return ok;
}

void ResultListDialog::Seitenaufteilung1Click() { listTextOeffnen(m_session, m_optionen, this, 3); }

void ResultListDialog::Kopftext1Click() { listTextOeffnen(m_session, m_optionen, this, 1); }

void ResultListDialog::Fusstext1Click() { listTextOeffnen(m_session, m_optionen, this, 2); }

void ResultListDialog::Hintergrundfarbe1Click() { hintergrundWaehlen(m_farbwahl, m_optionen); }

void ResultListDialog::Schriftart1Click()
{
    if (schriftWaehlen(m_schriftwahl, m_schrift))
        schriftfamilieSetzen(this, m_schrift);
}

bool ergebnislistenDialogZeigen(Session& session, ErgebnislistenWahl& wahl, QWidget* parent)
{
    ResultListDialog dialog(session, wahl, parent);
    return dialog.exec() == QDialog::Accepted;
}

} // namespace velocan
