/*
 * Runs the modal dialog that chooses how result lists are produced: the output medium, the record
 * and layout options, and either competitions and age classes on the standard page or a split
 * time, competitions and classes on the special page. The constructor builds every control and
 * connects it before showOptions fills them from the choice. While m_filling is set, the list and
 * tab handlers are skipped, so filling the controls does not run them. OK goes through confirm,
 * which reloads participants when needed and resets the print range. On the standard page it
 * applies the choices and accepts at once. On the special page it first asks for a title in a
 * floating panel, whose OK applies and accepts.
 */
#include "output/ui/result_list_dialog.h"

#include "core/controls/bit_check_box.h"
#include "core/controls/named.h"
#include "core/prompter.h"
#include "core/session.h"
#include "core/ui/common_look.h"
#include "core/ui/escape_key.h"
#include "core/ui/window_placement.h"
#include "output/list_rows.h"
#include "output/start_list_rows.h"
#include "output/ui/list_dialogs.h"
#include "platform/sound.h"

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

namespace velocan {

namespace {

    // Tooltip shared by both age class lists, which use extended selection so that Ctrl adds to
    // the selection.
    const QString KlassenHinweis
        = QStringLiteral("Gewünschte Altersklassen markieren, Mehrfachauswahl mit STRG möglich");

    // Adds a menu entry with an object name; it is checkable only when asked, as for the two HTML
    // toggles.
    QAction* menuItem(QMenu* menu, const char* name, const QString& text, bool checkable = false)
    {
        QAction* action = menu->addAction(text);
        action->setObjectName(QLatin1String(name));
        action->setCheckable(checkable);
        return action;
    }

} // namespace

// The controls have to exist before showOptions can put the choice's options into them.
ResultListDialog::ResultListDialog(Session& session, ResultListChoice& wahl, QWidget* parent)
    : QDialog(parent, listDialogFlags)
    , m_session(session)
    , m_choice(wahl)
    , m_options(wahl.options)
    , m_kind(wahl.kind)
{
    buildControls();
    showOptions();
}

void ResultListDialog::buildControls()
{
    setObjectName(QStringLiteral("Form12"));
    centreOnScreen(this);
    setWindowTitle(m_choice.caption);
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
    m_media = new QButtonGroup(this);
    QStringList medienTexte { QStringLiteral("&Bildschirm"), QStringLiteral("&Drucker"), QStringLiteral("&HTML-Datei"),
        QStringLiteral("&CSV-Datei") };
    // The online certificate is offered only for individual lists, so the medium buttons run 0 to
    // 3, or 0 to 4 for individual lists, where "RadioGroup1Item4" is the certificate.
    if (m_kind == ResultListKind::Individual)
        medienTexte.append(QStringLiteral("&Online-Urkunde"));
    QList<std::pair<QString, QString>> medien;
    for (int i = 0; i < medienTexte.size(); ++i)
        medien.append({ medienTexte.at(i), QStringLiteral("RadioGroup1Item%1").arg(i) });
    m_mediumButtons = createMediumButtons(m_mediumGroup, m_media, medien);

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
    // The validator lets only digits, or nothing, into the places edit; eventFilter also beeps on
    // any other printable key before it reaches the edit.
    m_ceremonyPlacesEdit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), m_ceremonyPlacesEdit));
    m_ceremonyPlacesEdit->installEventFilter(this);
    // The seven checks stand one below the other, and the ceremony check shares the last row with
    // its places edit.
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
    // Eight rows per column: indexes 0 to 7 fill column 0 and 8 to 14 fill column 1, so index 10,
    // m_ageClassCheck, lands in row 2 of column 1.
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
    // The read-only edit shows the split index, and the spin box beside it starts at 1 with the
    // range 1 to 1, matching the edit's text.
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
    // White area inside the scroll box; widgetResizable lets it follow the scroll area's size.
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
    // Medium on top, the two option groups side by side, the tab pages taking the spare height,
    // then the save check and the buttons.
    layout->addLayout(buttonRow(m_saveOptionsCheck, m_okButton, m_cancelButton));

    // The title of a special evaluation, asked over the dialog after OK.
    m_titlePanel = named(new QFrame(this), "PopUpPanel1");
    // The panel is not in any layout: the fixed geometry places it over the middle of the dialog,
    // and it stays hidden until confirm shows it on the special page.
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
    // Lets eventFilter hide the panel on a mouse press.
    m_titlePanel->installEventFilter(this);
    m_titlePanel->hide();
    // Escape closes the title's panel as its "Abbruch" does; the dialog keeps the choices made.
    closePanelOnEscape(m_titlePanel, [this] { m_titlePanel->hide(); });

    SetFormDesign(this);

    // Only the medium is taken from the buttons; the clicked id itself is not used.
    connect(m_media, &QButtonGroup::idClicked, this, [this](int) { mediumChanged(); });
    // The m_filling guard here and on the two class lists and the tabs keeps filling the controls
    // from running their change handlers.
    connect(m_competitionList, &QListWidget::currentRowChanged, this, [this](int) {
        if (!m_filling)
            competitionChanged();
    });
    connect(m_classList, &QListWidget::itemSelectionChanged, this, [this] {
        if (!m_filling)
            classesChanged();
    });
    connect(m_specialClassList, &QListWidget::itemSelectionChanged, this, [this] {
        if (!m_filling)
            specialClassesChanged();
    });
    connect(m_completeRecordCheck, &QCheckBox::clicked, this, &ResultListDialog::completeRecordToggled);
    connect(m_specialScoringBox, &QComboBox::activated, this, [this](int) { specialScoringChanged(); });
    // The spin box has no guard, so every value change, also while filling, runs
    // splitIndexChanged.
    connect(m_splitIndexSpin, &QSpinBox::valueChanged, this, [this](int) { splitIndexChanged(); });
    connect(m_pages, &QTabWidget::currentChanged, this, [this](int) {
        if (!m_filling)
            pageChanged();
    });
    connectClickAndKeyUp(m_singleRunnersCheck, this, [this] { singleRunnersToggled(); });
    connectClickAndKeyUp(m_ceremonyListCheck, this, [this] { ceremonyListToggled(); });
    // Every TBitCheckBox of both option groups runs tidyTriStateBoxes on a change, so the
    // single-runners and ceremony checks run their own handler and then this one. The plain
    // QCheckBoxes, complete record and continuous list, are not found by this search.
    for (TBitCheckBox* box :
        m_recordGroup->findChildren<TBitCheckBox*>() + m_layoutGroup->findChildren<TBitCheckBox*>())
        connectClickAndKeyUp(box, this, [this] { tidyTriStateBoxes(); });
    connect(m_okButton, &QPushButton::clicked, this, &ResultListDialog::confirm);
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_titleOkButton, &QPushButton::clicked, this, &ResultListDialog::confirmTitle);
    // Abbruch on the panel only hides it: the dialog stays open and Sonderauswertung keeps the
    // true that confirm set.
    connect(m_titleCancelButton, &QPushButton::clicked, m_titlePanel, &QWidget::hide);
    connect(m_pageDivisionAction, &QAction::triggered, this, &ResultListDialog::editPageDivision);
    connect(m_headTextAction, &QAction::triggered, this, &ResultListDialog::editHeadText);
    connect(m_footTextAction, &QAction::triggered, this, &ResultListDialog::editFootText);
    connect(m_backgroundAction, &QAction::triggered, this, &ResultListDialog::chooseBackground);
    connect(m_fontAction, &QAction::triggered, this, &ResultListDialog::chooseFont);

    // The colour and font choices are kept so that chooseBackground and chooseFont go through
    // them.
    m_colourChoice = colourDialogChoice(this);
    m_fontChoice = fontDialogChoice(this, QStringLiteral("Schriftart"), QFontDialog::ScalableFonts);
}

int ResultListDialog::medium() const { return chosenMedium(m_media); }

bool ResultListDialog::specialPageActive() const { return m_pages->currentWidget() == m_specialPage; }

// Hiding the special tab first makes the standard page current, so a hidden tab is never the one
// shown. The tab shows only when asked and its page is enabled.
void ResultListDialog::showSpecialPage(bool sichtbar)
{
    if (!sichtbar)
        m_pages->setCurrentWidget(m_standardPage);
    m_pages->setTabVisible(m_pages->indexOf(m_specialPage), sichtbar && m_specialPage->isEnabled());
}
bool ResultListDialog::eventFilter(QObject* watched, QEvent* event)
{
    // Any printable key other than a single digit beeps and is swallowed: "a" beeps and "7"
    // reaches the edit. Backspace and other control keys have empty or non-printable text and
    // pass.
    if (watched == m_ceremonyPlacesEdit && event->type() == QEvent::KeyPress) {
        const auto* taste = static_cast<QKeyEvent*>(event);
        const QString text = taste->text();
        const bool zeichen = !text.isEmpty() && text.at(0).isPrint();
        if (zeichen && !(text.size() == 1 && text.at(0) >= QLatin1Char('0') && text.at(0) <= QLatin1Char('9'))) {
            m_session.sound().warningBeep();
            return true;
        }
    }
    // A mouse press on the panel hides it as Abbruch does; the press is consumed, and the dialog
    // keeps its choices.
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
    // The flag is cleared before loading and set again when loading fails, so the next confirm
    // tries again after the error is shown.
    if (state.TeilnehmerGeaendert && output::StartlisteNeuLaden(state.Netzmodus, true)) {
        state.TeilnehmerGeaendert = false;
        const auto status = m_session.document().TeilnehmerLaden();
        if (!status.ok()) {
            state.TeilnehmerGeaendert = true;
            m_session.prompter().error(status.message);
        }
    }
    // Each confirm resets the results flag and the print range to 1 to 1 before the choices are
    // applied.
    state.ErgebnisseVorhanden = false;
    m_options.DruckbereichVon = 1;
    m_options.DruckbereichBis = 1;
    // The standard page applies and accepts at once. The special page defers both to confirmTitle,
    // so the dialog stays open until a title is given.
    if (!specialPageActive()) {
        m_options.Sonderauswertung = false;
        applyChoices();
        accept();
        return;
    }
    m_options.Sonderauswertung = true;
    m_titlePanel->show();
    m_titlePanel->raise();
    // Making the panel's OK the default lets Enter in the title edit run confirmTitle.
    m_titleOkButton->setDefault(true);
    m_titleEdit->setFocus();
}

// Reached only from the panel's OK, after confirm has set Sonderauswertung to true.
void ResultListDialog::confirmTitle()
{
    m_titlePanel->hide();
    applyChoices();
    accept();
}
// The page-layout menu entries edit list texts in m_options through openListText, each with its
// own use.
void ResultListDialog::editPageDivision() { openListText(m_session, m_options, this, ListTextUse::SplitColumnWidth); }

void ResultListDialog::editHeadText() { openListText(m_session, m_options, this, ListTextUse::HeadText); }

void ResultListDialog::editFootText() { openListText(m_session, m_options, this, ListTextUse::FootText); }

void ResultListDialog::chooseBackground() { chooseBackgroundColour(m_colourChoice, m_options); }

void ResultListDialog::chooseFont()
{
    // The dialog's font is set only when a family was chosen, not when the font dialog was
    // cancelled.
    if (chooseFontFamily(m_fontChoice, m_fontFamily))
        setFontFamily(this, m_fontFamily);
}

// True only when confirm or confirmTitle accepted; Abbruch rejects, and the result is false.
bool showResultListDialog(Session& session, ResultListChoice& wahl, QWidget* parent)
{
    ResultListDialog dialog(session, wahl, parent);
    return dialog.exec() == QDialog::Accepted;
}

} // namespace velocan
