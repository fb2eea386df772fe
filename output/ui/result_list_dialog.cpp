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
#include "output/start_list_rows.h"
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

    m_menuBar = named(new QMenuBar(this), "MainMenu1");
    QMenu* seiten = m_menuBar->addMenu(QStringLiteral("Seitengestaltung"));
    m_pageDivisionAction = menuItem(seiten, "Seitenaufteilung1", QStringLiteral("Seitenaufteilung"));
    m_headTextAction = menuItem(seiten, "Kopftext1", QStringLiteral("Kopftext"));
    m_footTextAction = menuItem(seiten, "Fusstext1", QStringLiteral("Fusstext"));
    m_backgroundAction = menuItem(seiten, "HTMLHintergrundfarbe1", QStringLiteral("HTML-Hintergrundfarbe"));
    m_htmlFrameAction = menuItem(seiten, "HTMLRahmen1", QStringLiteral("HTML-Rahmen"), true);
    m_presentationAction
        = menuItem(seiten, "HTMLPraesentationsmodus1", QStringLiteral("HTML-Präsentationsmodus"), true);
    m_fontAction = menuItem(seiten, "Schriftart1", QStringLiteral("Schriftart"));

    m_mediumGroup = named(new QGroupBox(QStringLiteral("Ausgabeform"), this), "RadioGroup1");
    m_medien = new QButtonGroup(this);
    QStringList medienTexte { QStringLiteral("&Bildschirm"), QStringLiteral("&Drucker"), QStringLiteral("&HTML-Datei"),
        QStringLiteral("&CSV-Datei") };
    if (m_modus == 0)
        medienTexte.append(QStringLiteral("&Online-Urkunde"));
    QList<std::pair<QString, QString>> medien;
    for (int i = 0; i < medienTexte.size(); ++i)
        medien.append({ medienTexte.at(i), QStringLiteral("RadioGroup1Item%1").arg(i) });
    m_mediumButtons = medienAnlegen(m_mediumGroup, m_medien, medien);

    m_recordGroup = named(new QGroupBox(QStringLiteral(" Protokolloptionen "), this), "GroupBox1");
    m_completeRecordCheck = named(new QCheckBox(QStringLiteral("Ko&mplettprotokoll"), m_recordGroup), "CheckBox2");
    m_coverSheetCheck = TBitCheckBox::create(m_recordGroup, "BitCheckBox5", QStringLiteral("D&eckblatt drucken"));
    m_headOnFirstPageCheck
        = TBitCheckBox::create(m_recordGroup, "BitCheckBox6", QStringLiteral("Kopfzeile nur auf Seite &1"));
    m_headTextCheck = TBitCheckBox::create(m_recordGroup, "BitCheckBox3", QStringLiteral("Kopf&text drucken"));
    m_footTextCheck = TBitCheckBox::create(m_recordGroup, "BitCheckBox4", QStringLiteral("Fusstext dru&cken"));
    m_headLogoCheck = TBitCheckBox::create(m_recordGroup, "BitCheckBox13", QStringLiteral("Kopflogo drucken"));
    m_continuousCheck = named(new QCheckBox(QStringLiteral("fortlaufende &Liste"), m_recordGroup), "CheckBox1");
    m_ceremonyListCheck
        = TBitCheckBox::create(m_recordGroup, "BitCheckBox16", QStringLiteral("Siegerehrungsliste Platz 1-"));
    m_ceremonyListCheck->setToolTip(QStringLiteral("Erstellt eine gekürzte Ergebnisliste nur für Platz 1 - 6"));
    m_ceremonyPlacesEdit = named(new QLineEdit(m_recordGroup), "Edit3");
    m_ceremonyPlacesEdit->setMaxLength(4);
    m_ceremonyPlacesEdit->setFixedWidth(40);
    m_ceremonyPlacesEdit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), m_ceremonyPlacesEdit));
    m_ceremonyPlacesEdit->installEventFilter(this);
    auto* g1 = new QVBoxLayout(m_recordGroup);
    for (QWidget* w : std::initializer_list<QWidget*> { m_completeRecordCheck, m_coverSheetCheck,
             m_headOnFirstPageCheck, m_headTextCheck, m_footTextCheck, m_headLogoCheck, m_continuousCheck })
        g1->addWidget(w);
    auto* sieger = new QHBoxLayout;
    sieger->addWidget(m_ceremonyListCheck);
    sieger->addWidget(m_ceremonyPlacesEdit);
    sieger->addStretch();
    g1->addLayout(sieger);

    m_layoutGroup = named(new QGroupBox(QStringLiteral(" Listengestaltung "), this), "GroupBox2");
    m_overallPlaceCheck = TBitCheckBox::create(m_layoutGroup, "BitCheckBox7", QStringLiteral("Gesamtplatzierung"));
    m_sexPlaceCheck = TBitCheckBox::create(m_layoutGroup, "BitCheckBox8", QStringLiteral("Platzierung männl./weibl."));
    m_classPlaceCheck
        = TBitCheckBox::create(m_layoutGroup, "BitCheckBox11", QStringLiteral("Platzierung Altersklasse"));
    m_splitTimesCheck = TBitCheckBox::create(m_layoutGroup, "BitCheckBox17", QStringLiteral("Zwischenzeiten drucken"));
    m_triathlonCheck = TBitCheckBox::create(m_layoutGroup, "BitCheckBox18", QStringLiteral("\"Triathlonliste\""));
    m_triathlonCheck->setToolTip(QStringLiteral("Druckt - sofern konfiguriert - die Einzel- und Gesamtzeiten nach den "
                                                "jeweiligen Einzeldisziplinen sowie die Wechselzeiten."));
    m_dnfCheck = TBitCheckBox::create(m_layoutGroup, "BitCheckBox19", QStringLiteral("DNF drucken"));
    m_dnfCheck->setToolTip(QStringLiteral("Ausgeschiedene Läufer mit mind. 1 Zwischenzeit drucken"));
    m_dnsCheck = TBitCheckBox::create(m_layoutGroup, "BitCheckBox21", QStringLiteral("DNS drucken"));
    m_dnsCheck->setToolTip(QStringLiteral("nicht angetretene Läufer drucken"));
    m_startNumbersCheck = TBitCheckBox::create(m_layoutGroup, "BitCheckBox1", QStringLiteral("Startn&ummernausgabe"));
    m_stateCheck = TBitCheckBox::create(m_layoutGroup, "BitCheckBox9", QStringLiteral("Ausdruck Bundesland"));
    m_nationCheck = TBitCheckBox::create(m_layoutGroup, "BitCheckBox10", QStringLiteral("Ausdruck Nation"));
    m_ageClassCheck = TBitCheckBox::create(m_layoutGroup, "BitCheckBox15", QStringLiteral("Altersklasse ausdrucken"));
    m_roundTimesCheck
        = TBitCheckBox::create(m_layoutGroup, "BitCheckBox14", QStringLiteral("Laufzeiten auf sec runden"));
    m_dlvPassCheck = TBitCheckBox::create(m_layoutGroup, "BitCheckBox22", QStringLiteral("Startpass DLV drucken"));
    m_singleRunnersCheck
        = TBitCheckBox::create(m_layoutGroup, "BitCheckBox12", QStringLiteral("Einzelläufer ausdrucken"));
    m_singleTimesCheck
        = TBitCheckBox::create(m_layoutGroup, "BitCheckBox20", QStringLiteral("Einzelzeiten ausdrucken"));
    auto* g2 = new QGridLayout(m_layoutGroup);
    const QList<TBitCheckBox*> gestaltung { m_overallPlaceCheck, m_sexPlaceCheck, m_classPlaceCheck, m_splitTimesCheck,
        m_triathlonCheck, m_dnfCheck, m_dnsCheck, m_startNumbersCheck, m_stateCheck, m_nationCheck, m_ageClassCheck,
        m_roundTimesCheck, m_dlvPassCheck, m_singleRunnersCheck, m_singleTimesCheck };
    for (int i = 0; i < gestaltung.size(); ++i)
        g2->addWidget(gestaltung.at(i), i % 8, i / 8);

    m_saveOptionsCheck = TBitCheckBox::create(this, "BitCheckBox2", QStringLiteral("O&ptionen speichern"));

    m_pages = named(new QTabWidget(this), "PageControl1");
    m_standardPage = named(new QWidget, "TabSheet1");
    m_competitionGroup = named(new QGroupBox(QStringLiteral(" Wettbewerbe "), m_standardPage), "GroupBox6");
    m_specialScoringBox = named(new QComboBox(m_competitionGroup), "ComboBox1");
    m_competitionList = named(new QListWidget(m_competitionGroup), "ListBox1");
    auto* g6 = new QVBoxLayout(m_competitionGroup);
    g6->addWidget(m_specialScoringBox);
    g6->addWidget(m_competitionList, 1);
    m_classGroup = named(new QGroupBox(QStringLiteral(" Altersklassen "), m_standardPage), "GroupBox5");
    m_classList = named(new QListWidget(m_classGroup), "ListBox2");
    m_classList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_classList->setToolTip(KlassenHinweis);
    (new QVBoxLayout(m_classGroup))->addWidget(m_classList);
    auto* t1 = new QHBoxLayout(m_standardPage);
    t1->addWidget(m_competitionGroup);
    t1->addWidget(m_classGroup);
    m_pages->addTab(m_standardPage, QStringLiteral("Standardwertungen"));

    m_specialPage = named(new QWidget, "TabSheet2");
    m_splitGroup = named(new QGroupBox(QStringLiteral(" Zwischenzeit und Wettbewerbe "), m_specialPage), "GroupBox4");
    const QString zeitHinweis
        = QStringLiteral("Bitte wählen Sie, die wievielte Zeit zur Auswertung herangezogen werden soll.");
    m_splitIndexEdit = named(new QLineEdit(QStringLiteral("1"), m_splitGroup), "Edit1");
    m_splitIndexEdit->setReadOnly(true);
    m_splitIndexEdit->setToolTip(zeitHinweis);
    m_splitIndexSpin = named(new QSpinBox(m_splitGroup), "UpDown1");
    m_splitIndexSpin->setRange(1, 1);
    m_splitIndexSpin->setToolTip(zeitHinweis);
    m_competitionBoxArea = named(new QScrollArea(m_splitGroup), "ScrollBox1");
    m_competitionBoxArea->setToolTip(
        QStringLiteral("Bitte markieren Sie alle Disziplinen, für die Sie EINE Ergebnisliste erstellen wollen."));
    m_competitionBoxArea->setWidgetResizable(true);
    auto* boxFlaeche = new QWidget;
    boxFlaeche->setAutoFillBackground(true);
    QPalette weiss = boxFlaeche->palette();
    weiss.setColor(QPalette::Window, Qt::white);
    boxFlaeche->setPalette(weiss);
    auto* boxLayout = new QVBoxLayout(boxFlaeche);
    boxLayout->setContentsMargins(8, 5, 0, 0);
    boxLayout->addStretch();
    m_competitionBoxArea->setWidget(boxFlaeche);
    auto* g4 = new QVBoxLayout(m_splitGroup);
    auto* zeit = new QHBoxLayout;
    zeit->addWidget(m_splitIndexEdit);
    zeit->addWidget(m_splitIndexSpin);
    zeit->addStretch();
    g4->addLayout(zeit);
    g4->addWidget(m_competitionBoxArea, 1);
    m_specialClassGroup = named(new QGroupBox(QStringLiteral(" Altersklassen "), m_specialPage), "GroupBox3");
    m_specialClassList = named(new QListWidget(m_specialClassGroup), "ListBox3");
    m_specialClassList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_specialClassList->setToolTip(KlassenHinweis);
    (new QVBoxLayout(m_specialClassGroup))->addWidget(m_specialClassList);
    auto* t2 = new QHBoxLayout(m_specialPage);
    t2->addWidget(m_splitGroup);
    t2->addWidget(m_specialClassGroup);
    m_pages->addTab(m_specialPage, QStringLiteral("Spezialwertungen"));

    m_okButton = named(new QPushButton(QStringLiteral("&OK"), this), "BitBtn1");
    m_okButton->setEnabled(false);
    m_cancelButton = named(new QPushButton(QStringLiteral("&Abbruch"), this), "BitBtn2");

    auto* optionen = new QHBoxLayout;
    optionen->addWidget(m_recordGroup);
    optionen->addWidget(m_layoutGroup, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setMenuBar(m_menuBar);
    layout->addWidget(m_mediumGroup);
    layout->addLayout(optionen);
    layout->addWidget(m_pages, 1);
    layout->addLayout(knopfzeile(m_saveOptionsCheck, m_okButton, m_cancelButton));

    // The title of a special evaluation, asked over the dialog after OK.
    m_titlePanel = named(new QFrame(this), "PopUpPanel1");
    m_titlePanel->setFrameShape(QFrame::Box);
    m_titlePanel->setAutoFillBackground(true);
    m_titleLabel = named(new QLabel(QStringLiteral("Bitte geben Sie eine Bezeichnung für die von Ihnen gewählte "
                                                   "Auswertung ein. Diese wird als Überschrift in jeder gewählten "
                                                   "Altersklasse gedruckt"),
                             m_titlePanel),
        "PopUpLabel1");
    m_titleLabel->setWordWrap(true);
    m_titleEdit = named(new QLineEdit(m_titlePanel), "Edit2");
    m_titleCancelButton = named(new QPushButton(QStringLiteral("&Abbruch"), m_titlePanel), "BitBtn4");
    m_titleOkButton = named(new QPushButton(QStringLiteral("&OK"), m_titlePanel), "BitBtn5");
    auto* p = new QVBoxLayout(m_titlePanel);
    p->addWidget(m_titleLabel);
    p->addWidget(m_titleEdit);
    auto* pk = new QHBoxLayout;
    pk->addStretch();
    pk->addWidget(m_titleOkButton);
    pk->addWidget(m_titleCancelButton);
    p->addLayout(pk);
    m_titlePanel->setGeometry(78, 180, 400, 150);
    m_titlePanel->installEventFilter(this);
    m_titlePanel->hide();

    SetFormDesign(this);

    connect(m_medien, &QButtonGroup::idClicked, this, [this](int) { mediumChanged(); });
    connect(m_competitionList, &QListWidget::currentRowChanged, this, [this](int) {
        if (!m_fuellen)
            competitionChanged();
    });
    connect(m_classList, &QListWidget::itemSelectionChanged, this, [this] {
        if (!m_fuellen)
            classesChanged();
    });
    connect(m_specialClassList, &QListWidget::itemSelectionChanged, this, [this] {
        if (!m_fuellen)
            specialClassesChanged();
    });
    connect(m_completeRecordCheck, &QCheckBox::clicked, this, &ResultListDialog::completeRecordToggled);
    connect(m_specialScoringBox, &QComboBox::activated, this, [this](int) { specialScoringChanged(); });
    connect(m_splitIndexSpin, &QSpinBox::valueChanged, this, [this](int) { splitIndexChanged(); });
    connect(m_pages, &QTabWidget::currentChanged, this, [this](int) {
        if (!m_fuellen)
            pageChanged();
    });
    connectClickAndKeyUp(m_singleRunnersCheck, this, [this] { singleRunnersToggled(); });
    connectClickAndKeyUp(m_ceremonyListCheck, this, [this] { ceremonyListToggled(); });
    for (TBitCheckBox* box :
        m_recordGroup->findChildren<TBitCheckBox*>() + m_layoutGroup->findChildren<TBitCheckBox*>())
        connectClickAndKeyUp(box, this, [this] { aufraeumen(); });
    connect(m_okButton, &QPushButton::clicked, this, &ResultListDialog::confirm);
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_titleOkButton, &QPushButton::clicked, this, &ResultListDialog::confirmTitle);
    connect(m_titleCancelButton, &QPushButton::clicked, m_titlePanel, &QWidget::hide);
    connect(m_pageDivisionAction, &QAction::triggered, this, &ResultListDialog::editPageDivision);
    connect(m_headTextAction, &QAction::triggered, this, &ResultListDialog::editHeadText);
    connect(m_footTextAction, &QAction::triggered, this, &ResultListDialog::editFootText);
    connect(m_backgroundAction, &QAction::triggered, this, &ResultListDialog::chooseBackground);
    connect(m_fontAction, &QAction::triggered, this, &ResultListDialog::chooseFont);

    m_farbwahl = farbwahlDialog(this);
    m_schriftwahl = schriftwahlDialog(this, QStringLiteral("Schriftart"), QFontDialog::ScalableFonts);
}

int ResultListDialog::medium() const { return gewaehltesMedium(m_medien); }

bool ResultListDialog::spezialwertung() const { return m_pages->currentWidget() == m_specialPage; }

void ResultListDialog::spezialSeiteZeigen(bool sichtbar)
{
    if (!sichtbar)
        m_pages->setCurrentWidget(m_standardPage);
    m_pages->setTabVisible(m_pages->indexOf(m_specialPage), sichtbar && m_specialPage->isEnabled());
}

// A disabled "Komplettprotokoll" keeps a tick as the grey state, which counts as off.
void ResultListDialog::lockCompleteRecord(bool gesperrt)
{
    if (gesperrt) {
        if (m_completeRecordCheck->checkState() == Qt::Checked)
            m_completeRecordCheck->setCheckState(Qt::PartiallyChecked);
    } else if (m_completeRecordCheck->checkState() == Qt::PartiallyChecked) {
        m_completeRecordCheck->setCheckState(Qt::Checked);
        m_completeRecordCheck->setTristate(false);
    }
    m_completeRecordCheck->setEnabled(!gesperrt);
}

void ResultListDialog::aufraeumen()
{
    for (TBitCheckBox* box :
        m_recordGroup->findChildren<TBitCheckBox*>() + m_layoutGroup->findChildren<TBitCheckBox*>())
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
    m_startNumbersCheck->setChecked(e.Startnummern);
    m_stateCheck->setChecked(e.Bundesland);
    m_nationCheck->setChecked(e.Nation);
    m_roundTimesCheck->setChecked(e.ZeitRunden);
    m_triathlonCheck->setChecked(e.Zwischenstand);
    m_dnfCheck->setChecked(e.DNFDrucken);
    m_dnsCheck->setChecked(e.DNSDrucken);
    m_dlvPassCheck->setChecked(e.SpalteDLV);
    const QStringList medienNamen { medium::Screen, medium::Printer, medium::HTML, medium::CSV, medium::Urkunde };
    // Without the fifth item the certificate medium selects the last one.
    int index = static_cast<int>(medienNamen.indexOf(m_optionen.AusgabeMedium));
    if (index < 0)
        index = Drucker;
    m_medien->button(std::min<int>(index, static_cast<int>(m_mediumButtons.size()) - 1))->setChecked(true);
    m_htmlFrameAction->setChecked(e.Rahmen);
    m_presentationAction->setChecked(e.PRModus);

    // Showing, step 1.
    m_continuousCheck->setChecked(true);
    m_ceremonyPlacesEdit->setText(QString::number(e.MaxRank));
    m_completeRecordCheck->setChecked(e.Komplettprotokoll);
    m_coverSheetCheck->setChecked(e.Deckblatt);
    m_headOnFirstPageCheck->setChecked(e.KopfSeite1);
    m_headTextCheck->setChecked(e.Kopfzeile);
    m_footTextCheck->setChecked(e.Fusszeile);
    m_headLogoCheck->setChecked(e.Kopflogo);
    m_overallPlaceCheck->setChecked(e.Gesamtplatz);
    m_sexPlaceCheck->setChecked(e.PlatzGeschlecht);
    m_classPlaceCheck->setChecked(e.PlatzAK);
    m_splitTimesCheck->setChecked(e.Zwischenzeiten);
    if (!m_splitTimesCheck->isChecked())
        m_triathlonCheck->setChecked(false);
    m_ageClassCheck->setChecked(e.AKDrucken);
    m_ceremonyListCheck->setChecked(m_optionen.Siegerehrungsliste);
    m_singleRunnersCheck->setChecked(e.Einzellaeufer);
    m_singleTimesCheck->setChecked(e.SingleTime);

    // Step 2.
    m_competitionList->clear();
    m_splitIndexSpin->setMaximum(1);

    // Steps 3 to 8: by the kind of list.
    m_specialScoringBox->setVisible(m_modus == 2);
    m_competitionGroup->setTitle(m_modus == 2 ? QStringLiteral(" Sonderwertung ") : QStringLiteral(" Wettbewerb "));
    m_specialPage->setEnabled(m_modus == 0);
    if (m_modus == 0 || m_modus == 4) {
        m_ceremonyListCheck->setEnabled(true);
        m_dlvPassCheck->setEnabled(true);
    }
    if (m_modus == 0) {
        m_singleRunnersCheck->setEnabled(false);
        m_singleTimesCheck->setEnabled(false);
        m_classGroup->setTitle(QStringLiteral(" Altersklassen "));
        for (const QString& name : competitionblocks::names(lines)) {
            const auto teams = teamscoringblocks::of(lines, name);
            if (std::none_of(teams.begin(), teams.end(), [](const TeamScoringBlock& b) { return b.scoringMode == 3; }))
                m_competitionList->addItem(name);
        }
        boxenErzeugen();
        m_dnfCheck->setEnabled(medium() != Urkunde);
        m_dnsCheck->setEnabled(medium() != Urkunde);
    } else if (m_modus == 1) {
        for (auto* b : { m_overallPlaceCheck, m_sexPlaceCheck, m_stateCheck, m_nationCheck, m_classPlaceCheck,
                 m_dnfCheck, m_dlvPassCheck })
            b->setEnabled(false);
        m_singleRunnersCheck->setEnabled(true);
        aufraeumen();
        m_singleTimesCheck->setEnabled(m_singleRunnersCheck->isChecked());
        m_optionen.Sonderauswertung = false;
        m_classGroup->setTitle(QStringLiteral(" Mannschaftsaltersklassen "));
        QHash<QString, int> anzahl;
        for (const TeamScoringBlock& b : teamscoringblocks::all(lines)) {
            const int n = ++anzahl[b.competition];
            m_competitionList->addItem(n == 1 ? b.competition : QStringLiteral("%1 [%2]").arg(b.competition).arg(n));
        }
    } else if (m_modus == 2) {
        m_completeRecordCheck->setEnabled(false);
        m_classPlaceCheck->setEnabled(false);
        m_dnfCheck->setEnabled(false);
        m_dlvPassCheck->setEnabled(true);
        m_optionen.Sonderauswertung = false;
        for (const SpecialScoringBlock& b : SpecialScorings::read(lines))
            m_specialScoringBox->addItem(b.Bezeichnung);
        m_specialScoringBox->setCurrentIndex(m_specialScoringBox->count() > 0 ? 0 : -1);
        specialScoringChanged();
    } else if (m_modus == 4) {
        for (auto* b : { m_stateCheck, m_nationCheck, m_singleRunnersCheck, m_splitTimesCheck, m_triathlonCheck,
                 m_singleTimesCheck, m_dnsCheck, m_dlvPassCheck })
            b->setEnabled(false);
        m_optionen.Sonderauswertung = false;
        m_competitionList->addItems(
            stages::Wertungsnamen(stages::KonfigurationLesen(m_session.state().EtapKonfigListe).strecken));
    }
    if (m_modus == 0)
        m_pages->setCurrentWidget(m_optionen.Sonderauswertung ? m_specialPage : m_standardPage);
    m_fuellen = false;

    // Step 9.
    mediumChanged();
    if (m_modus != 0) {
        lockCompleteRecord(true);
        completeRecordToggled();
    }
    if (m_completeRecordCheck->checkState() == Qt::Checked) {
        completeRecordToggled();
    } else if (m_competitionList->count() > 0) {
        m_fuellen = true;
        m_competitionList->setCurrentRow(0);
        m_fuellen = false;
        competitionChanged();
    }

    // Step 10.
    m_dnfCheck->setEnabled(!spezialwertung());
    aufraeumen();
}

void ResultListDialog::boxenErzeugen()
{
    const QStringList& lines = m_session.document().Wettkampfdatei();
    auto* layout = qobject_cast<QVBoxLayout*>(m_competitionBoxArea->widget()->layout());
    int maxSplits = 0;
    for (const el::Block& block : competitionblocks::list(lines)) {
        const CompetitionBlock c = competitionblocks::read(lines, block);
        auto* box = new TBitCheckBox(m_competitionBoxArea->widget());
        box->setObjectName(QStringLiteral("MyBitCheckBox%1").arg(block.first));
        box->setCaption(c.name);
        layout->insertWidget(layout->count() - 1, box);
        m_boxen.append(box);
        m_boxSplits.append(c.splitCount.value_or(-1));
        maxSplits = std::max(maxSplits, c.splitCount.value_or(0));
    }
    m_splitIndexSpin->setMaximum(maxSplits + 1);
    m_specialClassList->clear();
    m_specialClassList->addItems({ Gesamtwertung, MaennlGesamtwertung, WeiblGesamtwertung });
    m_specialClassList->addItems(klassenNamen(lines));
    m_specialClassList->setCurrentRow(0);
}

void ResultListDialog::mediumChanged()
{
    const int m = medium();
    const bool drucker = m == Drucker;
    const bool html = m == Html;
    m_okButton->setEnabled(false);
    m_pageDivisionAction->setEnabled(drucker);
    m_headLogoCheck->setEnabled(drucker);
    if (drucker)
        spezialSeiteZeigen(m_modus == 0 && m_completeRecordCheck->checkState() != Qt::Checked);
    m_htmlFrameAction->setEnabled(html);
    m_presentationAction->setEnabled(html);
    if (m == Bildschirm || m == Csv) {
        for (TBitCheckBox* b : { m_coverSheetCheck, m_headOnFirstPageCheck, m_headTextCheck, m_footTextCheck })
            b->setEnabled(false);
        m_continuousCheck->setEnabled(false);
        m_headTextAction->setEnabled(false);
        m_footTextAction->setEnabled(false);
        m_backgroundAction->setEnabled(false);
        m_startNumbersCheck->setEnabled(true);
    } else if (drucker) {
        for (TBitCheckBox* b :
            { m_coverSheetCheck, m_headOnFirstPageCheck, m_startNumbersCheck, m_headTextCheck, m_footTextCheck })
            b->setEnabled(true);
        m_continuousCheck->setEnabled(true);
        m_headTextAction->setEnabled(true);
        m_footTextAction->setEnabled(true);
        m_backgroundAction->setEnabled(false);
        if (m_modus == 0)
            lockCompleteRecord(false);
    } else if (html) {
        m_continuousCheck->setEnabled(true);
        if (m_modus == 0)
            lockCompleteRecord(false);
        m_coverSheetCheck->setEnabled(false);
        m_headOnFirstPageCheck->setEnabled(false);
        m_startNumbersCheck->setChecked(m_optionen.Ergebnisliste.Startnummern);
        for (TBitCheckBox* b : { m_startNumbersCheck, m_headTextCheck, m_footTextCheck })
            b->setEnabled(true);
        m_headTextAction->setEnabled(true);
        m_footTextAction->setEnabled(true);
        m_backgroundAction->setEnabled(true);
    }
    m_splitTimesCheck->setEnabled(drucker || m == Csv);
    m_triathlonCheck->setEnabled(drucker || m == Csv);
    m_ceremonyListCheck->setEnabled(m == Bildschirm || drucker || html);
    m_competitionList->setSelectionMode(
        m == Urkunde ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
    m_classList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_dnfCheck->setEnabled(m != Urkunde);
    m_dnsCheck->setEnabled(m != Urkunde);
    // With "Komplettprotokoll" the lists stay as its handler sets them: all competitions, all
    // classes; refilling the classes here would drop "alle Klassen" while OK is already enabled.
    if (m_completeRecordCheck->checkState() == Qt::Checked) {
        completeRecordToggled();
    } else if (m_competitionList->count() > 0) {
        // Screen and CSV start at the first competition; the others keep the one chosen, alone
        // (a change from the multi-select of certificates must not leave several chosen).
        const int zeile = m == Bildschirm || m == Csv ? 0 : std::max(m_competitionList->currentRow(), 0);
        m_fuellen = true;
        m_competitionList->clearSelection();
        m_competitionList->setCurrentRow(zeile);
        m_fuellen = false;
        competitionChanged();
    }
    aufraeumen();
}

void ResultListDialog::competitionChanged()
{
    const QStringList& lines = m_session.document().Wettkampfdatei();
    const int zeile = std::max(m_competitionList->currentRow(), 0);
    m_fuellen = true;
    m_classList->clear();
    if (medium() == Urkunde) {
        m_classList->addItem(m_modus == 1 ? QStringLiteral("alle Teamwertungen") : Gesamtwertung);
    } else if (zeile < m_competitionList->count()) {
        auto [wettbewerb, n] = teamEintrag(m_competitionList->item(zeile)->text());
        // A stage scoring's classes are those of its first course in the master stage.
        if (m_modus == 4)
            wettbewerb = results::EtappenstreckeLesen(m_session.state().EtapKonfigListe, 1, wettbewerb);
        const std::optional<CompetitionBlock> block = competitionblocks::find(lines, wettbewerb);
        const bool staffel = block && block->relaySize > 0;
        const bool einzelne = staffel || m_modus == 1 || teamSonderwertung();
        m_singleRunnersCheck->setEnabled(einzelne);
        m_singleTimesCheck->setEnabled(einzelne && m_singleRunnersCheck->state() != State::Unchecked);
        m_splitTimesCheck->setEnabled(false);
        m_triathlonCheck->setEnabled(false);
        if (m_modus == 0 || m_modus == 4)
            m_classList->addItems({ Gesamtwertung, MaennlGesamtwertung, WeiblGesamtwertung });
        if ((m_modus == 0 || m_modus == 2) && !teamSonderwertung()) {
            const int splits = block ? block->splitCount.value_or(0) : 0;
            const bool zwischenzeiten = splits > 0 && (medium() == Drucker || medium() == Csv) && !staffel;
            m_splitTimesCheck->setEnabled(zwischenzeiten);
            m_triathlonCheck->setEnabled(zwischenzeiten);
        }
        if ((m_modus == 0 || m_modus == 4) && block)
            m_classList->addItems(block->admittedClasses);
        if (m_modus == 1) {
            if (const auto team = teamscoringblocks::find(lines, wettbewerb, n))
                for (const TeamClass& k : team->teamClasses())
                    if (!k.classes.isEmpty())
                        m_classList->addItem(k.name);
        }
        if (m_modus == 2) {
            if (!teamSonderwertung())
                m_classList->addItems({ MaennlGesamtwertung, WeiblGesamtwertung });
            if (const auto s = sonderwertung(lines, m_specialScoringBox->currentText()))
                for (const QString& k : s->classes)
                    if (!k.isEmpty())
                        m_classList->addItem(k);
        }
    }
    m_fuellen = false;
    aufraeumen();
}

void ResultListDialog::klassenHandler(QListWidget* liste)
{
    m_okButton->setEnabled(true);
    if (m_modus == 0 || m_modus == 4) {
        int zeile = liste->currentRow();
        if (zeile < 0 || !liste->item(zeile)->isSelected()) {
            const auto auswahl = liste->selectedItems();
            zeile = auswahl.isEmpty() ? -1 : liste->row(auswahl.first());
        }
        if (zeile == 0) {
            m_overallPlaceCheck->setEnabled(false);
            m_sexPlaceCheck->setEnabled(true);
            m_classPlaceCheck->setEnabled(true);
        } else if (zeile == 1 || zeile == 2) {
            m_overallPlaceCheck->setEnabled(true);
            m_classPlaceCheck->setEnabled(true);
            m_sexPlaceCheck->setEnabled(false);
        } else if (zeile > 2) {
            m_overallPlaceCheck->setEnabled(true);
            m_sexPlaceCheck->setEnabled(true);
            m_classPlaceCheck->setEnabled(false);
            if (liste == m_classList)
                m_ceremonyListCheck->setEnabled(true);
        }
    }
    aufraeumen();
}

void ResultListDialog::classesChanged() { klassenHandler(m_classList); }

void ResultListDialog::specialClassesChanged() { klassenHandler(m_specialClassList); }

void ResultListDialog::completeRecordToggled()
{
    m_fuellen = true;
    if (m_completeRecordCheck->checkState() == Qt::Checked) {
        spezialSeiteZeigen(false);
        m_classList->clear();
        m_competitionList->setSelectionMode(QAbstractItemView::ExtendedSelection);
        alleWaehlen(m_competitionList);
        m_classList->addItem(QStringLiteral("alle Klassen"));
        if (medium() == Drucker || medium() == Csv)
            m_splitTimesCheck->setEnabled(true);
        alleWaehlen(m_classList);
        m_competitionList->setEnabled(false);
        m_classList->setEnabled(false);
        m_okButton->setEnabled(true);
        m_classPlaceCheck->setEnabled(false);
        m_continuousCheck->setCheckState(m_continuousCheck->isEnabled() ? Qt::Checked : Qt::PartiallyChecked);
        m_fuellen = false;
    } else {
        if (m_modus == 0)
            spezialSeiteZeigen(true);
        m_competitionList->setEnabled(true);
        m_classList->setEnabled(true);
        m_competitionList->setSelectionMode(QAbstractItemView::SingleSelection);
        m_competitionList->clearSelection();
        if (m_competitionList->count() > 0)
            m_competitionList->setCurrentRow(0);
        m_okButton->setEnabled(false);
        m_fuellen = false;
        competitionChanged();
    }
    aufraeumen();
}

void ResultListDialog::specialScoringChanged()
{
    const QStringList& lines = m_session.document().Wettkampfdatei();
    m_optionen.Sonderliste = true;
    m_fuellen = true;
    m_competitionList->clear();
    const auto s = sonderwertung(lines, m_specialScoringBox->currentText());
    m_optionen.Teamliste = s && s->id && *s->id > 1000;
    if (s)
        for (const QString& w : s->competitions)
            if (!w.isEmpty())
                m_competitionList->addItem(w);
    if (m_competitionList->count() > 0)
        m_competitionList->setCurrentRow(0);
    m_fuellen = false;
    competitionChanged();
}

void ResultListDialog::splitIndexChanged()
{
    m_splitIndexEdit->setText(QString::number(m_splitIndexSpin->value()));
    for (int i = 0; i < m_boxen.size(); ++i) {
        TBitCheckBox* box = m_boxen.at(i);
        const int splits = m_boxSplits.at(i) < 0 ? 1 : m_boxSplits.at(i);
        freigeben(box, splits >= m_splitIndexSpin->value() - 1);
    }
}

void ResultListDialog::pageChanged()
{
    m_dnfCheck->setEnabled(!spezialwertung());
    aufraeumen();
}

void ResultListDialog::singleRunnersToggled()
{
    m_singleTimesCheck->setEnabled(m_singleRunnersCheck->isChecked());
    aufraeumen();
}

void ResultListDialog::ceremonyListToggled()
{
    if (m_modus == 0)
        m_dnfCheck->setEnabled(!m_ceremonyListCheck->isChecked());
    aufraeumen();
}

bool ResultListDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_ceremonyPlacesEdit && event->type() == QEvent::KeyPress) {
        const auto* taste = static_cast<QKeyEvent*>(event);
        const QString text = taste->text();
        const bool zeichen = !text.isEmpty() && text.at(0).isPrint();
        if (zeichen && !(text.size() == 1 && text.at(0) >= QLatin1Char('0') && text.at(0) <= QLatin1Char('9'))) {
            m_session.sound().warningBeep();
            return true;
        }
    }
    if (watched == m_titlePanel && event->type() == QEvent::MouseButtonPress) {
        m_titlePanel->hide();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void ResultListDialog::confirm()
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
    m_titlePanel->show();
    m_titlePanel->raise();
    m_titleOkButton->setDefault(true);
    m_titleEdit->setFocus();
}

void ResultListDialog::confirmTitle()
{
    m_titlePanel->hide();
    anwenden();
    accept();
}

void ResultListDialog::anwenden()
{
    auto& e = m_optionen.Ergebnisliste;
    bool zahl = false;
    const int maxRank = m_ceremonyPlacesEdit->text().toInt(&zahl);
    e.MaxRank = zahl ? maxRank : 6;
    m_optionen.SonderauswertungTitel = m_optionen.Sonderauswertung ? m_titleEdit->text() : QString();

    e.Fortlaufend = m_continuousCheck->checkState() == Qt::Checked;
    e.Komplettprotokoll = m_completeRecordCheck->checkState() == Qt::Checked;
    e.Startnummern = m_startNumbersCheck->isChecked();
    e.Kopfzeile = m_headTextCheck->isChecked();
    e.Fusszeile = m_footTextCheck->isChecked();
    e.Deckblatt = m_coverSheetCheck->isChecked();
    e.KopfSeite1 = m_headOnFirstPageCheck->isChecked();
    e.Gesamtplatz = m_overallPlaceCheck->isChecked();
    e.PlatzGeschlecht = m_sexPlaceCheck->isChecked();
    e.Bundesland = m_stateCheck->isChecked();
    e.Nation = m_nationCheck->isChecked();
    e.PlatzAK = m_classPlaceCheck->isChecked();
    e.Kopflogo = m_headLogoCheck->isChecked();
    e.ZeitRunden = m_roundTimesCheck->isChecked();
    e.AKDrucken = m_ageClassCheck->isChecked();
    m_optionen.Siegerehrungsliste = m_ceremonyListCheck->isChecked();
    e.Zwischenzeiten = m_splitTimesCheck->isChecked();
    e.Zwischenstand = m_triathlonCheck->isChecked();
    e.DNFDrucken = m_dnfCheck->isChecked();
    e.DNSDrucken = m_dnsCheck->isChecked();
    e.SpalteDLV = m_dlvPassCheck->isChecked();
    e.Einzellaeufer = m_singleRunnersCheck->isChecked();
    e.SingleTime = m_singleTimesCheck->isChecked();
    e.Rahmen = m_htmlFrameAction->isChecked();
    e.PRModus = m_presentationAction->isChecked();
    m_optionen.General.Schrift = m_schrift;

    if (m_saveOptionsCheck->isChecked() && !speichern())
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
        m_optionen.Zwischenzeitindex = m_splitIndexSpin->value();
    } else if (m_modus == 0 || m_modus == 1) {
        m_wahl.wettbewerbsAuswahl = gewaehlt(m_competitionList);
        m_optionen.Zwischenzeitindex = -1;
    } else if (m_modus == 2) {
        const auto s = sonderwertung(lines, m_specialScoringBox->currentText());
        const QString id = s ? s->idLine : QString();
        for (const QString& w : gewaehlt(m_competitionList))
            m_wahl.wettbewerbsAuswahl.append(w + QLatin1Char(';') + id);
        m_optionen.Zwischenzeitindex = -1;
    } else if (m_modus == 4) {
        m_wahl.wettbewerbsAuswahl = gewaehlt(m_competitionList);
        m_session.state().Etappenmodus = !m_wahl.wettbewerbsAuswahl.isEmpty();
    }

    if (!e.Komplettprotokoll) {
        if (m_modus == 0 && m_optionen.Sonderauswertung) {
            m_wahl.akAuswahl = gewaehlt(m_specialClassList);
        } else if (m_modus == 1) {
            for (const QString& k : gewaehlt(m_classList))
                m_wahl.akAuswahl.append(QStringLiteral("&Mannschaft&") + k);
        } else {
            m_wahl.akAuswahl = gewaehlt(m_classList);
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

void ResultListDialog::editPageDivision() { listTextOeffnen(m_session, m_optionen, this, 3); }

void ResultListDialog::editHeadText() { listTextOeffnen(m_session, m_optionen, this, 1); }

void ResultListDialog::editFootText() { listTextOeffnen(m_session, m_optionen, this, 2); }

void ResultListDialog::chooseBackground() { hintergrundWaehlen(m_farbwahl, m_optionen); }

void ResultListDialog::chooseFont()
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
