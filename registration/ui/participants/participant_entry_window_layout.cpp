/*
 * Builds the participant entry window: a toolbar with six picture buttons, a grid of fields, the
 * scoring, performance and status groups, the action buttons, the starter grid, a status bar, and
 * an address panel that floats over the window. The connections follow. Browsing, search and merge
 * are wrapped so that they ask before an unsent entry is dropped. The fields get the window's
 * event filter. showStartNumberLabel moves the bib label between the notice row 0, where it spans
 * the whole grid, and row 1, column 0. Its width is kept by a hidden label of the same text, so
 * the columns do not shift between the two modes.
 */
#include "registration/ui/participants/participant_entry_window.h"

#include "core/configuration.h"
#include "core/controls/bit_check_box.h"
#include "core/controls/named.h"
#include "core/event_lookups.h"
#include "core/prompter.h"
#include "core/session.h"
#include "core/starter_database.h"
#include "core/ui/escape_key.h"
#include "core/ui/grid_fit.h"
#include "core/ui/window_placement.h"
#include "registration/participants/registration_rules.h"
#include "registration/ui/participants/participant_entry_look.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QShortcut>
#include <QStatusBar>
#include <QStyle>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <utility>

namespace velocan {

using namespace entrylook;

namespace {
    // Row 0 of the field grid is empty unless the automatic-numbering notice is shown; the start
    // number row is row 1.
    constexpr int kAutoNumberNoticeRow = 0;
    constexpr int kStartNumberRow = 1;
}

void ParticipantEntryWindow::showStartNumberLabel(bool automatic)
{
    // The label is taken out before it is placed again, so it never sits in two cells at once.
    m_fieldGrid->removeWidget(m_startNumberLabel);
    if (automatic) {
        m_startNumberLabel->setText(QStringLiteral("Automatische Startnummernvergabe ist aktiviert"));
        m_startNumberLabel->setStyleSheet(QStringLiteral("color: red; font-weight: bold; font-size: 10pt;"));
        // The notice spans every column the grid holds at the time of the call.
        m_fieldGrid->addWidget(m_startNumberLabel, kAutoNumberNoticeRow, 0, 1, m_fieldGrid->columnCount());
        // While the notice is shown, the name label is hidden. Its room stays, because build sets
        // the label to keep its size when hidden.
        m_nameLabel->hide();
    } else {
        m_startNumberLabel->setText(QStringLiteral("Startnummer"));
        m_startNumberLabel->setStyleSheet(QStringLiteral("color: black;"));
        m_fieldGrid->addWidget(m_startNumberLabel, kStartNumberRow, 0);
        m_nameLabel->show();
    }
}

// The participant entry window's widgets, their layout and their connections.
void ParticipantEntryWindow::build()
{
    auto* root = new QVBoxLayout(this);
    // named gives each widget a fixed object name, independent of its member's name.
    auto* toolbar = named(new QToolBar(this), "ToolBar1");
    // Pictures with the texts as hints, so that all six fit in the toolbar.
    auto tool = [&](const char* name, const QString& hint, QStyle::StandardPixmap icon) {
        auto* b = named(new QToolButton(toolbar), name);
        b->setToolTip(hint);
        b->setText(hint);
        b->setIcon(style()->standardIcon(icon));
        b->setToolButtonStyle(Qt::ToolButtonIconOnly);
        toolbar->addWidget(b);
        return b;
    };
    m_mergeButton = tool("Zusammenfhren1", QStringLiteral("Teilnehmerdaten von anderem Single-Rechner importieren"),
        QStyle::SP_DialogOpenButton);
    toolbar->addSeparator();
    m_firstButton = tool("Button5", QStringLiteral("Erster Teilnehmer"), QStyle::SP_MediaSkipBackward);
    m_previousButton = tool("Button3", QStringLiteral("Vorheriger Teilnehmer"), QStyle::SP_MediaSeekBackward);
    m_nextButton = tool("Button2", QStringLiteral("Nächster Teilnehmer"), QStyle::SP_MediaSeekForward);
    m_lastButton = tool("Button4", QStringLiteral("Letzter Teilnehmer"), QStyle::SP_MediaSkipForward);
    toolbar->addSeparator();
    m_searchButton = tool("Button6", QStringLiteral("Teilnehmer suchen"), QStyle::SP_FileDialogContentsView);
    root->addWidget(toolbar);

    auto* grid = new QGridLayout;
    m_fieldGrid = grid;
    root->addLayout(grid);
    m_startNumberLabel = named(new QLabel(QStringLiteral("Startnummer"), this), "Label5");
    m_startNumberEdit = named(new QLineEdit(this), "Edit5");
    QFont big = m_startNumberEdit->font();
    big.setPointSize(14);
    m_startNumberEdit->setFont(big);
    // Only digits can be typed, up to the number of digits the registration rules allow.
    m_startNumberEdit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), m_startNumberEdit));
    m_startNumberEdit->setMaxLength(registrationrules::kStartnummerDigits);
    m_nameLabel = named(new QLabel(QStringLiteral("Name"), this), "Label1");
    m_nameEdit = named(new QLineEdit(this), "Edit1");
    m_nameEdit->setMaxLength(40);
    m_firstNameLabel = named(new QLabel(QStringLiteral("Vorname"), this), "Label2");
    m_firstNameEdit = named(new QLineEdit(this), "Edit2");
    m_firstNameEdit->setMaxLength(40);
    m_birthYearLabel = named(new QLabel(QStringLiteral("Geburtsjahr"), this), "Label3");
    m_birthYearEdit = named(new QLineEdit(this), "Edit3");
    // Two digits, or the year written whole: a typed "1961" is never cut to "19".
    m_birthYearEdit->setMaxLength(4);
    m_sexBox = named(new QGroupBox(QStringLiteral(" Geschlecht "), this), "RadioGroup1");
    auto* sexLayout = new QHBoxLayout(m_sexBox);
    m_femaleRadio = named(new QRadioButton(QStringLiteral("&weiblich"), m_sexBox), "RadioWeiblich");
    m_maleRadio = named(new QRadioButton(QStringLiteral("&männlich"), m_sexBox), "RadioMaennlich");
    sexLayout->addWidget(m_femaleRadio);
    sexLayout->addWidget(m_maleRadio);
    // The group ids, 0 for female and 1 for male, are the values of the sex box's choice.
    m_sexGroup = new QButtonGroup(this);
    m_sexGroup->addButton(m_femaleRadio, 0);
    m_sexGroup->addButton(m_maleRadio, 1);
    m_ageClassBox = named(new QComboBox(this), "ComboBox1");
    m_ageClassBox->setEditable(true);
    m_addressButton = named(new QPushButton(QStringLiteral("&Adresse"), this), "Button9");
    m_clubBox = named(new QComboBox(this), "ComboBox3");
    m_clubBox->setEditable(true);
    m_clubBox->setMaxVisibleItems(4);
    m_competitionBox = named(new QComboBox(this), "Dist_CB");
    m_certificateCheck = named(new TBitCheckBox(this), "BitCheckBox1");
    m_certificateCheck->setCaption(QStringLiteral("&Teilnehmerurkunde gewünscht"));
    m_feePaidCheck = named(new TBitCheckBox(this), "BitCheckBox2");
    m_feePaidCheck->setCaption(QStringLiteral("&Startgeld bezahlt"));
    m_feeEdit = named(new QLineEdit(this), "MaskEdit1");
    // Mask "00,00;_" takes up to two digits, a fixed comma and two digits, and shows blanks as
    // underscores.
    m_feeEdit->setInputMask(QStringLiteral("00,00;_"));
    m_currencyLabel = named(new QLabel(this), "Label6");
    m_startPassCheck = named(new TBitCheckBox(this), "BitCheckBox3");
    m_startPassCheck->setCaption(QStringLiteral("DLV-Startpassinhaber"));
    m_relayCheck = named(new TBitCheckBox(this), "BitCheckBox4");
    m_relayCheck->setCaption(QStringLiteral("Staffelmeldung"));
    m_relayCheck->setAllowGrayed(false);
    m_runnersButton = named(new QPushButton(QStringLiteral("Staffelläufer namentlich erfassen"), this), "Button10");
    m_runnerList = named(new QListWidget(this), "ListBox1");

    // Row 0 is kept for the notice of automatic numbering (showStartNumberLabel).
    int row = kStartNumberRow;
    // An invisible "Startnummer" keeps the first column as wide in both modes of the bib label.
    auto* columnKeeper = new QLabel(QStringLiteral("Startnummer"), this);
    // Kept hidden but keeping its size, this label holds column 0 at the width of "Startnummer"
    // even while the bib label spans row 0.
    QSizePolicy keep = columnKeeper->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    columnKeeper->setSizePolicy(keep);
    columnKeeper->hide();
    grid->addWidget(columnKeeper, row, 0);
    grid->addWidget(m_startNumberLabel, row, 0);
    grid->addWidget(m_startNumberEdit, row, 1);
    grid->addWidget(m_relayCheck, row, 2);
    ++row;
    grid->addWidget(m_nameLabel, row, 0);
    grid->addWidget(m_nameEdit, row, 1);
    grid->addWidget(m_firstNameLabel, row, 2);
    grid->addWidget(m_firstNameEdit, row, 3);
    // The runner button takes the first-name box's place in relay mode; the hidden labels keep
    // their room, so the boxes do not jump when the mode changes.
    grid->addWidget(m_runnersButton, row, 3);
    for (QWidget* w : { static_cast<QWidget*>(m_nameLabel), static_cast<QWidget*>(m_firstNameLabel) }) {
        QSizePolicy policy = w->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        w->setSizePolicy(policy);
    }
    ++row;
    grid->addWidget(m_birthYearLabel, row, 0);
    grid->addWidget(m_birthYearEdit, row, 1);
    grid->addWidget(m_sexBox, row, 2, 1, 2);
    ++row;
    grid->addWidget(new QLabel(QStringLiteral("Altersklasse"), this), row, 0);
    grid->addWidget(m_ageClassBox, row, 1);
    grid->addWidget(new QLabel(QStringLiteral("Wettbewerb"), this), row, 2);
    grid->addWidget(m_competitionBox, row, 3);
    ++row;
    grid->addWidget(new QLabel(QStringLiteral("Verein"), this), row, 0);
    grid->addWidget(m_clubBox, row, 1);
    grid->addWidget(m_addressButton, row, 2);
    ++row;
    grid->addWidget(m_certificateCheck, row, 0, 1, 2);
    grid->addWidget(m_feePaidCheck, row, 2);
    grid->addWidget(m_feeEdit, row, 3);
    grid->addWidget(m_currencyLabel, row, 4);
    ++row;
    grid->addWidget(m_startPassCheck, row, 0, 1, 2);
    // The runner list spans two rows and three columns, from column 2.
    grid->addWidget(m_runnerList, row, 2, 2, 3);

    auto* lower = new QHBoxLayout;
    root->addLayout(lower);
    auto* scoringGroup = named(new QGroupBox(QStringLiteral(" Sonderwertungen "), this), "GroupBox3");
    auto* scoringLayout = new QVBoxLayout(scoringGroup);
    // The scroll area's inner widget is not resized by the area; it only holds the scoring boxes.
    m_scoringArea = named(new QScrollArea(scoringGroup), "ScrollBox1");
    m_scoringArea->setWidget(new QWidget(m_scoringArea));
    m_scoringArea->setWidgetResizable(false);
    scoringLayout->addWidget(m_scoringArea);
    lower->addWidget(scoringGroup);
    auto* performanceGroup = named(new QGroupBox(QStringLiteral(" Leistung "), this), "GroupBox4");
    auto* pl = new QVBoxLayout(performanceGroup);
    m_performanceLabel = named(new QLabel(performanceGroup), "Label13");
    QFont labelFont = m_performanceLabel->font();
    labelFont.setPointSize(14);
    labelFont.setBold(true);
    m_performanceLabel->setFont(labelFont);
    m_performanceLabel->setStyleSheet(QStringLiteral("color: red;"));
    pl->addWidget(m_performanceLabel);
    lower->addWidget(performanceGroup);
    auto* statusGroup = named(new QGroupBox(QStringLiteral(" Status "), this), "GroupBox5");
    auto* sl = new QVBoxLayout(statusGroup);
    m_statusLabel = named(new QLabel(statusGroup), "Label16");
    m_statusLabel->setFont(labelFont);
    m_statusNumberLabel = named(new QLabel(statusGroup), "Label17");
    m_statusNumberLabel->hide();
    sl->addWidget(m_statusLabel);
    sl->addWidget(m_statusNumberLabel);
    lower->addWidget(statusGroup);

    auto* buttons = new QHBoxLayout;
    root->addLayout(buttons);
    m_correctButton = named(new QPushButton(QStringLiteral("&Korrektur"), this), "Button7");
    m_deleteButton = named(new QPushButton(QStringLiteral("&Löschen"), this), "Button8");
    m_newOrAddButton = named(new QPushButton(kNeu, this), "Button1");
    buttons->addStretch();
    buttons->addWidget(m_correctButton);
    buttons->addWidget(m_deleteButton);
    buttons->addWidget(m_newOrAddButton);

    auto* starterGroup = named(new QGroupBox(QStringLiteral(" Starterdatenbank "), this), "GroupBox6");
    auto* stl = new QVBoxLayout(starterGroup);
    m_starterGrid = named(new QTableView(starterGroup), "DBGrid1");
    m_starterGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_starterGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_starterGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The starter table shows the completion object's starters, which change as the name is typed.
    m_starterModel = new StarterTableModel(m_completion, this);
    m_starterGrid->setModel(m_starterModel);
    // Room for its columns and three starters at least.
    look::fitGridToColumns(m_starterGrid);
    // The starters change with every letter typed: their names show whole while there is room.
    look::widenColumnsToRowsInView(m_starterGrid);
    m_takeOverButton = named(new QPushButton(QStringLiteral("Ü&bernehmen"), starterGroup), "BitBtn1");
    stl->addWidget(m_starterGrid);
    stl->addWidget(m_takeOverButton);
    root->addWidget(starterGroup);

    m_statusBar = named(new QStatusBar(this), "StatusBar1");
    m_firstStatusPanel = named(new QLabel(m_statusBar), "StatusPanel0");
    // The minimum widths keep both status panels readable.
    m_firstStatusPanel->setMinimumWidth(500);
    m_statusTextPanel = named(new QLabel(m_statusBar), "StatusPanel1");
    m_statusTextPanel->setMinimumWidth(300);
    m_statusBar->addWidget(m_firstStatusPanel);
    m_statusBar->addWidget(m_statusTextPanel);
    // As a permanent widget, the progress bar sits at the right of the status bar, hidden until a
    // merge.
    m_mergeProgress = named(new QProgressBar(m_statusBar), "MergeProgress");
    m_mergeProgress->hide();
    m_statusBar->addPermanentWidget(m_mergeProgress);
    root->addWidget(m_statusBar);

    m_addressPanel = named(new QFrame(this), "PopUpPanel2");
    m_addressPanel->setFrameShape(QFrame::Panel);
    auto* al = new QGridLayout(m_addressPanel);
    al->addWidget(new QLabel(QStringLiteral(" Adresse erfassen "), m_addressPanel), 0, 0, 1, 2);
    m_countryBox = named(new QComboBox(m_addressPanel), "ComboBox5");
    m_countryBox->setEditable(true);
    m_countryBox->addItems(Nationalitaeten());
    // The country box takes at most three characters, as for a country code.
    m_countryBox->lineEdit()->setMaxLength(3);
    m_postcodeEdit = named(new QLineEdit(m_addressPanel), "Edit4");
    // The postcode takes five characters at most, digits only.
    m_postcodeEdit->setMaxLength(5);
    m_postcodeEdit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), m_postcodeEdit));
    m_townEdit = named(new QLineEdit(m_addressPanel), "Edit6");
    m_streetEdit = named(new QLineEdit(m_addressPanel), "Edit7");
    m_mobileEdit = named(new QLineEdit(m_addressPanel), "Edit8");
    for (QLineEdit* e : { m_townEdit, m_streetEdit, m_mobileEdit })
        e->setMaxLength(40);
    m_stateBox = named(new QComboBox(m_addressPanel), "ComboBox4");
    m_stateBox->addItems(StarterDatabase::kBundeslaender);
    m_addressCancelButton = named(new QPushButton(QStringLiteral("&Abbruch"), m_addressPanel), "Button11");
    m_addressOkButton = named(new QPushButton(QStringLiteral("&OK"), m_addressPanel), "Button12");
    const QList<std::pair<const char*, QWidget*>> address
        = { { "Land", m_countryBox }, { "PLZ", m_postcodeEdit }, { "Wohnort", m_townEdit }, { "Strasse", m_streetEdit },
              { "Handynummer", m_mobileEdit }, { "Bundesland", m_stateBox } };
    // Row 0 of the address panel holds its title, so the fields start at row 1. The buttons go in
    // the row after the last field.
    int arow = 1;
    for (const auto& [label, widget] : address) {
        al->addWidget(new QLabel(QString::fromUtf8(label), m_addressPanel), arow, 0);
        al->addWidget(widget, arow++, 1);
    }
    al->addWidget(m_addressCancelButton, arow, 0);
    al->addWidget(m_addressOkButton, arow, 1);
    // Over the window, not in its layout: opening it must not make the window taller than the screen.
    m_addressOverlay = new PanelOverWindow(m_addressPanel);
    // Escape closes the panel with what was typed in it, never the window's entry.
    closePanelOnEscape(m_addressPanel, [this] { acceptAddress(); });

    // Handlers.
    connect(m_newOrAddButton, &QPushButton::clicked, this, &ParticipantEntryWindow::newOrAddParticipant);
    // Moving to a registered participant, the search and the merge show other data in the fields
    // of an entry: what is typed there and not sent goes only on "Ja".
    const auto leavingEntry = [this](void (ParticipantEntryWindow::*go)()) {
        return [this, go] {
            if (mayDropEntry(kDropTypedRecordQuestion))
                (this->*go)();
        };
    };
    connect(m_firstButton, &QToolButton::clicked, this, leavingEntry(&ParticipantEntryWindow::browseFirst));
    connect(m_previousButton, &QToolButton::clicked, this, leavingEntry(&ParticipantEntryWindow::browsePrevious));
    connect(m_nextButton, &QToolButton::clicked, this, leavingEntry(&ParticipantEntryWindow::browseNext));
    connect(m_lastButton, &QToolButton::clicked, this, leavingEntry(&ParticipantEntryWindow::browseLast));
    connect(m_searchButton, &QToolButton::clicked, this, leavingEntry(&ParticipantEntryWindow::searchParticipant));
    connect(m_correctButton, &QPushButton::clicked, this, &ParticipantEntryWindow::correctParticipant);
    connect(m_deleteButton, &QPushButton::clicked, this, &ParticipantEntryWindow::deleteParticipant);
    connect(m_addressButton, &QPushButton::clicked, this, &ParticipantEntryWindow::openAddress);
    connect(m_runnersButton, &QPushButton::clicked, this, &ParticipantEntryWindow::enterRelayRunners);
    connect(m_addressCancelButton, &QPushButton::clicked, this, &ParticipantEntryWindow::cancelAddress);
    connect(m_addressOkButton, &QPushButton::clicked, this, &ParticipantEntryWindow::acceptAddress);
    connect(m_takeOverButton, &QPushButton::clicked, this, &ParticipantEntryWindow::takeOverStarter);
    connect(m_starterGrid, &QTableView::doubleClicked, this, &ParticipantEntryWindow::takeOverStarter);
    connect(m_mergeButton, &QToolButton::clicked, this, leavingEntry(&ParticipantEntryWindow::mergeOtherStation));
    // The relay box reacts to both a click and a key release.
    connectClickAndKeyUp(m_relayCheck, this, [this] { relayEntryClicked(); });
    // textEdited is emitted only for user typing, not for setText. The starter search and the
    // typed-number flag are therefore left alone when Blaettern fills the fields.
    connect(m_nameEdit, &QLineEdit::textEdited, this, [this] { searchStarter(); });
    connect(m_firstNameEdit, &QLineEdit::textEdited, this, [this] { searchStarter(); });
    connect(m_startNumberEdit, &QLineEdit::textEdited, this, [this] { m_startnummerTyped = true; });
    // The hand-chosen class is checked when it is taken from the list and when the box is left,
    // not at every key typed into it.
    connect(m_ageClassBox, QOverload<int>::of(&QComboBox::activated), this, [this] {
        ageClassChanged();
        m_classChosenFromList = m_ageClassBox->currentText();
    });
    auto* search = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_F), this);
    search->setContext(Qt::WindowShortcut);
    connect(search, &QShortcut::activated, this, leavingEntry(&ParticipantEntryWindow::searchParticipant));
    // editTextChanged also fires on text set in code. Cutting the text to 40 characters fires it
    // again, and the second call passes the check and stores the shortened club.
    connect(m_clubBox, &QComboBox::editTextChanged, this, [this](const QString& text) {
        if (text.size() > 40) {
            m_session.prompter().message(ParticipantEntry::kVereinZuLang, MsgType::Warning);
            m_clubBox->setEditText(text.left(40));
        }
        m_enteredVerein = m_clubBox->currentText();
    });
    // A competition chosen by the user goes to competitionChosen. Any change of index, in code as
    // well, updates the relay runner count.
    connect(m_competitionBox, QOverload<int>::of(&QComboBox::activated), this, [this] { competitionChosen(); });
    connect(m_competitionBox, &QComboBox::currentIndexChanged, this, [this] { updateRelayRunnerCount(); });
    // These fields and radios are watched by the window's eventFilter.
    for (QWidget* w :
        { static_cast<QWidget*>(m_nameEdit), static_cast<QWidget*>(m_firstNameEdit),
            static_cast<QWidget*>(m_birthYearEdit), static_cast<QWidget*>(m_startNumberEdit),
            static_cast<QWidget*>(m_clubBox), static_cast<QWidget*>(m_ageClassBox),
            static_cast<QWidget*>(m_competitionBox), static_cast<QWidget*>(m_feeEdit),
            static_cast<QWidget*>(m_femaleRadio), static_cast<QWidget*>(m_maleRadio), static_cast<QWidget*>(m_townEdit),
            static_cast<QWidget*>(m_streetEdit), static_cast<QWidget*>(m_mobileEdit) })
        w->installEventFilter(this);
}

} // namespace velocan
