#include "registration/ui/participants/participant_entry_window.h"

#include "core/configuration.h"
#include "core/controls/bit_check_box.h"
#include "core/controls/named.h"
#include "core/event_lookups.h"
#include "core/prompter.h"
#include "core/session.h"
#include "core/starter_database.h"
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

// The widgets and their connections.
void ParticipantEntryWindow::build()
{
    auto* root = new QVBoxLayout(this);
    auto* toolbar = named(new QToolBar(this), "ToolBar1");
    // Pictures with the texts as hints, as the toolbar of the original shows them: all six fit.
    auto tool = [&](const char* name, const QString& hint, QStyle::StandardPixmap icon) {
        auto* b = named(new QToolButton(toolbar), name);
        b->setToolTip(hint);
        b->setText(hint);
        b->setIcon(style()->standardIcon(icon));
        b->setToolButtonStyle(Qt::ToolButtonIconOnly);
        toolbar->addWidget(b);
        return b;
    };
    Zusammenfhren1 = tool("Zusammenfhren1", QStringLiteral("Teilnehmerdaten von anderem Single-Rechner importieren"),
        QStyle::SP_DialogOpenButton);
    toolbar->addSeparator();
    Button5 = tool("Button5", QStringLiteral("Erster Teilnehmer"), QStyle::SP_MediaSkipBackward);
    Button3 = tool("Button3", QStringLiteral("Vorheriger Teilnehmer"), QStyle::SP_MediaSeekBackward);
    Button2 = tool("Button2", QStringLiteral("Nächster Teilnehmer"), QStyle::SP_MediaSeekForward);
    Button4 = tool("Button4", QStringLiteral("Letzter Teilnehmer"), QStyle::SP_MediaSkipForward);
    toolbar->addSeparator();
    Button6 = tool("Button6", QStringLiteral("Teilnehmer suchen"), QStyle::SP_FileDialogContentsView);
    root->addWidget(toolbar);

    auto* grid = new QGridLayout;
    root->addLayout(grid);
    Label5 = named(new QLabel(QStringLiteral("Startnummer"), this), "Label5");
    Edit5 = named(new QLineEdit(this), "Edit5");
    QFont big = Edit5->font();
    big.setPointSize(14);
    Edit5->setFont(big);
    Edit5->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), Edit5));
    Label1 = named(new QLabel(QStringLiteral("Name"), this), "Label1");
    Edit1 = named(new QLineEdit(this), "Edit1");
    Edit1->setMaxLength(40);
    Label2 = named(new QLabel(QStringLiteral("Vorname"), this), "Label2");
    Edit2 = named(new QLineEdit(this), "Edit2");
    Edit2->setMaxLength(40);
    Label3 = named(new QLabel(QStringLiteral("Geburtsjahr"), this), "Label3");
    Edit3 = named(new QLineEdit(this), "Edit3");
    Edit3->setMaxLength(2);
    RadioGroup1 = named(new QGroupBox(QStringLiteral(" Geschlecht "), this), "RadioGroup1");
    auto* sexLayout = new QHBoxLayout(RadioGroup1);
    RadioWeiblich = named(new QRadioButton(QStringLiteral("&weiblich"), RadioGroup1), "RadioWeiblich");
    RadioMaennlich = named(new QRadioButton(QStringLiteral("&männlich"), RadioGroup1), "RadioMaennlich");
    sexLayout->addWidget(RadioWeiblich);
    sexLayout->addWidget(RadioMaennlich);
    m_sexGroup = new QButtonGroup(this);
    m_sexGroup->addButton(RadioWeiblich, 0);
    m_sexGroup->addButton(RadioMaennlich, 1);
    ComboBox1 = named(new QComboBox(this), "ComboBox1");
    ComboBox1->setEditable(true);
    Button9 = named(new QPushButton(QStringLiteral("&Adresse"), this), "Button9");
    ComboBox3 = named(new QComboBox(this), "ComboBox3");
    ComboBox3->setEditable(true);
    ComboBox3->setMaxVisibleItems(4);
    Dist_CB = named(new QComboBox(this), "Dist_CB");
    BitCheckBox1 = named(new TBitCheckBox(this), "BitCheckBox1");
    BitCheckBox1->setCaption(QStringLiteral("&Teilnehmerurkunde gewünscht"));
    BitCheckBox2 = named(new TBitCheckBox(this), "BitCheckBox2");
    BitCheckBox2->setCaption(QStringLiteral("&Startgeld bezahlt"));
    MaskEdit1 = named(new QLineEdit(this), "MaskEdit1");
    MaskEdit1->setInputMask(QStringLiteral("00,00;_"));
    Label6 = named(new QLabel(this), "Label6");
    BitCheckBox3 = named(new TBitCheckBox(this), "BitCheckBox3");
    BitCheckBox3->setCaption(QStringLiteral("DLV-Startpassinhaber"));
    BitCheckBox4 = named(new TBitCheckBox(this), "BitCheckBox4");
    BitCheckBox4->setCaption(QStringLiteral("Staffelmeldung"));
    BitCheckBox4->setAllowGrayed(false);
    Button10 = named(new QPushButton(QStringLiteral("Staffelläufer namentlich erfassen"), this), "Button10");
    ListBox1 = named(new QListWidget(this), "ListBox1");

    int row = 0;
    grid->addWidget(Label5, row, 0);
    grid->addWidget(Edit5, row, 1);
    grid->addWidget(BitCheckBox4, row, 2);
    ++row;
    grid->addWidget(Label1, row, 0);
    grid->addWidget(Edit1, row, 1);
    grid->addWidget(Label2, row, 2);
    grid->addWidget(Edit2, row, 3);
    // The runner button takes the first-name box's place in relay mode; the hidden labels keep
    // their room, so the boxes do not jump when the mode changes.
    grid->addWidget(Button10, row, 3);
    for (QWidget* w : { static_cast<QWidget*>(Label1), static_cast<QWidget*>(Label2) }) {
        QSizePolicy policy = w->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        w->setSizePolicy(policy);
    }
    ++row;
    grid->addWidget(Label3, row, 0);
    grid->addWidget(Edit3, row, 1);
    grid->addWidget(RadioGroup1, row, 2, 1, 2);
    ++row;
    grid->addWidget(new QLabel(QStringLiteral("Altersklasse"), this), row, 0);
    grid->addWidget(ComboBox1, row, 1);
    grid->addWidget(new QLabel(QStringLiteral("Wettbewerb"), this), row, 2);
    grid->addWidget(Dist_CB, row, 3);
    ++row;
    grid->addWidget(new QLabel(QStringLiteral("Verein"), this), row, 0);
    grid->addWidget(ComboBox3, row, 1);
    grid->addWidget(Button9, row, 2);
    ++row;
    grid->addWidget(BitCheckBox1, row, 0, 1, 2);
    grid->addWidget(BitCheckBox2, row, 2);
    grid->addWidget(MaskEdit1, row, 3);
    grid->addWidget(Label6, row, 4);
    ++row;
    grid->addWidget(BitCheckBox3, row, 0, 1, 2);
    grid->addWidget(ListBox1, row, 2, 2, 3);

    auto* lower = new QHBoxLayout;
    root->addLayout(lower);
    auto* scoringGroup = named(new QGroupBox(QStringLiteral(" Sonderwertungen "), this), "GroupBox3");
    auto* scoringLayout = new QVBoxLayout(scoringGroup);
    ScrollBox1 = named(new QScrollArea(scoringGroup), "ScrollBox1");
    ScrollBox1->setWidget(new QWidget(ScrollBox1));
    ScrollBox1->setWidgetResizable(false);
    scoringLayout->addWidget(ScrollBox1);
    lower->addWidget(scoringGroup);
    auto* performanceGroup = named(new QGroupBox(QStringLiteral(" Leistung "), this), "GroupBox4");
    auto* pl = new QVBoxLayout(performanceGroup);
    Label13 = named(new QLabel(performanceGroup), "Label13");
    QFont labelFont = Label13->font();
    labelFont.setPointSize(14);
    labelFont.setBold(true);
    Label13->setFont(labelFont);
    Label13->setStyleSheet(QStringLiteral("color: red;"));
    pl->addWidget(Label13);
    lower->addWidget(performanceGroup);
    auto* statusGroup = named(new QGroupBox(QStringLiteral(" Status "), this), "GroupBox5");
    auto* sl = new QVBoxLayout(statusGroup);
    Label16 = named(new QLabel(statusGroup), "Label16");
    Label16->setFont(labelFont);
    Label17 = named(new QLabel(statusGroup), "Label17");
    Label17->hide();
    sl->addWidget(Label16);
    sl->addWidget(Label17);
    lower->addWidget(statusGroup);

    auto* buttons = new QHBoxLayout;
    root->addLayout(buttons);
    Button7 = named(new QPushButton(QStringLiteral("&Korrektur"), this), "Button7");
    Button8 = named(new QPushButton(QStringLiteral("&Löschen"), this), "Button8");
    Button1 = named(new QPushButton(kNeu, this), "Button1");
    buttons->addStretch();
    buttons->addWidget(Button7);
    buttons->addWidget(Button8);
    buttons->addWidget(Button1);

    auto* starterGroup = named(new QGroupBox(QStringLiteral(" Starterdatenbank "), this), "GroupBox6");
    auto* stl = new QVBoxLayout(starterGroup);
    DBGrid1 = named(new QTableView(starterGroup), "DBGrid1");
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_starterModel = new StarterTableModel(m_completion, this);
    DBGrid1->setModel(m_starterModel);
    BitBtn1 = named(new QPushButton(QStringLiteral("Ü&bernehmen"), starterGroup), "BitBtn1");
    stl->addWidget(DBGrid1);
    stl->addWidget(BitBtn1);
    root->addWidget(starterGroup);

    StatusBar1 = named(new QStatusBar(this), "StatusBar1");
    StatusPanel0 = named(new QLabel(StatusBar1), "StatusPanel0");
    StatusPanel0->setMinimumWidth(500);
    StatusPanel1 = named(new QLabel(StatusBar1), "StatusPanel1");
    StatusPanel1->setMinimumWidth(300);
    StatusBar1->addWidget(StatusPanel0);
    StatusBar1->addWidget(StatusPanel1);
    MergeProgress = named(new QProgressBar(StatusBar1), "MergeProgress");
    MergeProgress->hide();
    StatusBar1->addPermanentWidget(MergeProgress);
    root->addWidget(StatusBar1);

    PopUpPanel2 = named(new QFrame(this), "PopUpPanel2");
    PopUpPanel2->setFrameShape(QFrame::Panel);
    auto* al = new QGridLayout(PopUpPanel2);
    al->addWidget(new QLabel(QStringLiteral(" Adresse erfassen "), PopUpPanel2), 0, 0, 1, 2);
    ComboBox5 = named(new QComboBox(PopUpPanel2), "ComboBox5");
    ComboBox5->setEditable(true);
    ComboBox5->addItems(Nationalitaeten());
    ComboBox5->lineEdit()->setMaxLength(3);
    Edit4 = named(new QLineEdit(PopUpPanel2), "Edit4");
    Edit4->setMaxLength(5);
    Edit4->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), Edit4));
    Edit6 = named(new QLineEdit(PopUpPanel2), "Edit6");
    Edit7 = named(new QLineEdit(PopUpPanel2), "Edit7");
    Edit8 = named(new QLineEdit(PopUpPanel2), "Edit8");
    for (QLineEdit* e : { Edit6, Edit7, Edit8 })
        e->setMaxLength(40);
    ComboBox4 = named(new QComboBox(PopUpPanel2), "ComboBox4");
    ComboBox4->addItems(StarterDatabase::kBundeslaender);
    Button11 = named(new QPushButton(QStringLiteral("&Abbruch"), PopUpPanel2), "Button11");
    Button12 = named(new QPushButton(QStringLiteral("&OK"), PopUpPanel2), "Button12");
    const QList<std::pair<const char*, QWidget*>> address = { { "Land", ComboBox5 }, { "PLZ", Edit4 },
        { "Wohnort", Edit6 }, { "Strasse", Edit7 }, { "Handynummer", Edit8 }, { "Bundesland", ComboBox4 } };
    int arow = 1;
    for (const auto& [label, widget] : address) {
        al->addWidget(new QLabel(QString::fromUtf8(label), PopUpPanel2), arow, 0);
        al->addWidget(widget, arow++, 1);
    }
    al->addWidget(Button11, arow, 0);
    al->addWidget(Button12, arow, 1);
    PopUpPanel2->hide();
    root->addWidget(PopUpPanel2);

    // Handlers.
    connect(Button1, &QPushButton::clicked, this, &ParticipantEntryWindow::Button1Click);
    connect(Button5, &QToolButton::clicked, this, &ParticipantEntryWindow::Button5Click);
    connect(Button3, &QToolButton::clicked, this, &ParticipantEntryWindow::Button3Click);
    connect(Button2, &QToolButton::clicked, this, &ParticipantEntryWindow::Button2Click);
    connect(Button4, &QToolButton::clicked, this, &ParticipantEntryWindow::Button4Click);
    connect(Button6, &QToolButton::clicked, this, &ParticipantEntryWindow::Button6Click);
    connect(Button7, &QPushButton::clicked, this, &ParticipantEntryWindow::Button7Click);
    connect(Button8, &QPushButton::clicked, this, &ParticipantEntryWindow::Button8Click);
    connect(Button9, &QPushButton::clicked, this, &ParticipantEntryWindow::Button9Click);
    connect(Button10, &QPushButton::clicked, this, &ParticipantEntryWindow::Button10Click);
    connect(Button11, &QPushButton::clicked, this, &ParticipantEntryWindow::PopUpAbbruchClick);
    connect(Button12, &QPushButton::clicked, this, &ParticipantEntryWindow::PopUpOkClick);
    connect(BitBtn1, &QPushButton::clicked, this, &ParticipantEntryWindow::BitBtn1Click);
    connect(DBGrid1, &QTableView::doubleClicked, this, &ParticipantEntryWindow::BitBtn1Click);
    connect(Zusammenfhren1, &QToolButton::clicked, this, &ParticipantEntryWindow::Zusammenfhren1Click);
    connectClickAndKeyUp(BitCheckBox4, this, [this] { BitCheckBox4Click(); });
    connect(Edit1, &QLineEdit::textEdited, this, [this] { searchStarter(); });
    connect(Edit2, &QLineEdit::textEdited, this, [this] { searchStarter(); });
    connect(Edit5, &QLineEdit::textEdited, this, [this] { m_startnummerGetippt = true; });
    // The hand-chosen class is checked when it is taken from the list and when the box is left,
    // not at every key typed into it.
    connect(ComboBox1, QOverload<int>::of(&QComboBox::activated), this, [this] {
        ComboBox1Change();
        m_classChosenFromList = ComboBox1->currentText();
    });
    auto* search = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_F), this);
    search->setContext(Qt::WindowShortcut);
    connect(search, &QShortcut::activated, this, &ParticipantEntryWindow::Button6Click);
    connect(ComboBox3, &QComboBox::editTextChanged, this, [this](const QString& text) {
        if (text.size() > 40) {
            m_session.prompter().message(ParticipantEntry::kVereinZuLang, MsgType::Warning);
            ComboBox3->setEditText(text.left(40));
        }
        m_erfassterVerein = ComboBox3->currentText();
    });
    connect(Dist_CB, QOverload<int>::of(&QComboBox::activated), this, [this] { Dist_CBClick(); });
    connect(Dist_CB, &QComboBox::currentIndexChanged, this, [this] { SelectStaffelDist(); });
    for (QWidget* w : { static_cast<QWidget*>(Edit1), static_cast<QWidget*>(Edit2), static_cast<QWidget*>(Edit3),
             static_cast<QWidget*>(Edit5), static_cast<QWidget*>(ComboBox3), static_cast<QWidget*>(ComboBox1),
             static_cast<QWidget*>(Dist_CB), static_cast<QWidget*>(MaskEdit1), static_cast<QWidget*>(RadioWeiblich),
             static_cast<QWidget*>(RadioMaennlich), static_cast<QWidget*>(Edit6), static_cast<QWidget*>(Edit7),
             static_cast<QWidget*>(Edit8) })
        w->installEventFilter(this);
}

} // namespace velocan
