#include "registration/ui/participants/participant_entry_window.h"

#include "core/configuration.h"
#include "core/controls/bit_check_box.h"
#include "core/controls/named.h"
#include "core/event_lookups.h"
#include "core/network/client_part.h"
#include "core/prompter.h"
#include "core/session.h"
#include "core/starter_database.h"
#include "core/ui/common_look.h"
#include "platform/sound.h"
#include "registration/participants/participant_correction.h"
#include "registration/participants/participant_merge.h"
#include "registration/ui/participants/participant_correction_window.h"
#include "registration/ui/participants/participant_search_dialog.h"
#include "registration/ui/participants/relay_runner_dialog.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QScopedValueRollback>
#include <QScrollArea>
#include <QShortcut>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QStatusBar>
#include <QStyle>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <utility>

namespace velocan {

namespace rr = registrationrules;
namespace pe = participantentry;

namespace {

    const QString kNeu = QStringLiteral("&Neu");
    const QString kHinzufuegen = QStringLiteral("&Hinzufügen");

    void setBackground(QWidget* w, bool white)
    {
        // A style sheet replaces the palette's disabled text colour with the style's pale grey: the
        // look's readable grey is named here again.
        w->setStyleSheet(white
                ? QString()
                : QStringLiteral("background-color: #d4d0c8; color: %1;").arg(look::disabledTextColour().name()));
    }

    void enableWhite(QWidget* w, bool on)
    {
        w->setEnabled(on);
        setBackground(w, on);
    }

    void setBibColour(QLineEdit* edit, bool active)
    {
        edit->setStyleSheet(active
                ? QStringLiteral("background-color: #BD0000; color: white;")
                : QStringLiteral("background-color: #d4d0c8; color: %1;").arg(look::disabledTextColour().name()));
    }

} // namespace

ParticipantEntryWindow::ParticipantEntryWindow(Session& session, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_session(session)
    , m_entry(session)
    , m_fileChooser(this)
    , m_replyTimeoutMs(registrationrequests::kReplyTimeoutMs)
{
    setObjectName(QStringLiteral("Form1"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    build();
    FormCreate();
}

ParticipantEntryWindow::~ParticipantEntryWindow() { FormClose(); }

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

// --- Opening and closing --------------------------------------------------------------------

void ParticipantEntryWindow::FormCreate()
{
    SetFormDesign(this);
    SharedState& s = m_session.state();
    s.ErfassungOffen = true;
    m_session.client().setRegistrationWindow(this);
    BitCheckBox4->hide();
    m_entry.reload();
    m_entry.open();
    if (m_entry.AutoStartnummer()) {
        Label5->setText(QStringLiteral("Automatische Startnummernvergabe ist aktiviert"));
        Label5->setStyleSheet(QStringLiteral("color: red; font-weight: bold; font-size: 10pt;"));
        Label1->hide();
    } else {
        Label5->setText(QStringLiteral("Startnummer"));
        Label5->setStyleSheet(QStringLiteral("color: black;"));
        Label1->show();
    }
    FillDistCB(false);
    createScoringBoxes();
    loadStarters();
    ReadVereine(QString());
    Label6->setText(m_session.settings().get(keys::Waehrung::Kurz));
    setWindowTitle(QStringLiteral("Velocan - Teilnehmererfassung  -  ") + m_entry.eventName());
    Zusammenfhren1->setEnabled(s.Netzmodus == u"Einzelplatz");
    m_erfassterVerein.clear();
    Button1->setText(kNeu);
    Button1->setToolTip(QStringLiteral("Neuen Teilnehmer erfassen"));
    ListBox1->hide();
    Button10->hide();
    const int count = m_entry.participantCount();
    if (count == 0) {
        Button7->setEnabled(false);
        Button8->setEnabled(false);
        setButtons({});
        setStatusText(ParticipantEntry::countText(0, 0));
    } else {
        showMove(m_entry.first());
        Button4->setEnabled(count >= 2);
    }
    Deaktivieren();
}

void ParticipantEntryWindow::closeEvent(QCloseEvent* event)
{
    FormClose();
    QWidget::closeEvent(event);
}

void ParticipantEntryWindow::FormClose()
{
    if (m_closed)
        return;
    m_closed = true;
    m_session.state().ErfassungOffen = false;
    m_session.client().setRegistrationWindow(nullptr);
}

void ParticipantEntryWindow::createScoringBoxes()
{
    QWidget* inner = ScrollBox1->widget();
    qDeleteAll(m_scoringBoxes);
    m_scoringBoxes.clear();
    const auto& list = m_entry.Sonderwertungsliste();
    const bool withAll = !list.isEmpty() && list.first().isAll();
    int top = 0;
    int width = 0;
    for (qsizetype i = 0; i < list.size(); ++i) {
        auto* box = new TBitCheckBox(inner);
        box->setObjectName(QStringLiteral("MyBitCheckBox") + QString::number(list.at(i).id));
        box->setCaption(list.at(i).name);
        box->setFixedWidth(box->fontMetrics().horizontalAdvance(list.at(i).name) + 30);
        box->move(withAll && i > 0 ? 21 : 11, top);
        top += 20;
        width = std::max(width, box->x() + box->width());
        box->setEnabled(false);
        connectClickAndKeyUp(box, this, [this, box] { scoringBoxClicked(box); });
        m_scoringBoxes.append(box);
    }
    inner->resize(width + 10, top + 5);
}

void ParticipantEntryWindow::scoringBoxClicked(TBitCheckBox* box)
{
    const bool withAll = !m_entry.Sonderwertungsliste().isEmpty() && m_entry.Sonderwertungsliste().first().isAll();
    if (withAll && box == m_scoringBoxes.first()) {
        for (qsizetype i = 1; i < m_scoringBoxes.size(); ++i)
            m_scoringBoxes.at(i)->setChecked(box->isChecked() && m_scoringBoxes.at(i)->isEnabled());
        return;
    }
    if (withAll && !box->isChecked() && m_scoringBoxes.first()->isChecked())
        m_scoringBoxes.first()->setChecked(false);
}

void ParticipantEntryWindow::loadStarters()
{
    if (m_session.hasDatabase() && m_session.database().isOpen()) {
        QString error;
        if (!m_completion.load(m_session.database(), &error))
            m_session.prompter().error(error);
    }
    m_starterModel->reset();
}

void ParticipantEntryWindow::ReadVereine(const QString& text)
{
    ComboBox3->blockSignals(true);
    ComboBox3->clear();
    if (m_session.hasDatabase() && m_session.database().isOpen()) {
        QSqlQueryModel& clubs = m_session.database().vereinList();
        fetchAllRows(clubs);
        for (int r = 0; r < clubs.rowCount(); ++r)
            ComboBox3->addItem(clubs.record(r).value(QStringLiteral("verein1")).toString());
    }
    ComboBox3->setCurrentIndex(-1);
    ComboBox3->setEditText(text);
    ComboBox3->blockSignals(false);
}

// --- Entry state ----------------------------------------------------------------------------

void ParticipantEntryWindow::Deaktivieren()
{
    // Disabling the box that has the focus moves the focus on: that is no leaving by the user,
    // and no leave check may answer it.
    const QScopedValueRollback<bool> quiet(m_changingState, true);
    for (QWidget* w : { static_cast<QWidget*>(Edit5), static_cast<QWidget*>(Edit1), static_cast<QWidget*>(Edit2),
             static_cast<QWidget*>(Edit3), static_cast<QWidget*>(RadioGroup1), static_cast<QWidget*>(ComboBox1),
             static_cast<QWidget*>(Dist_CB), static_cast<QWidget*>(ComboBox3), static_cast<QWidget*>(MaskEdit1) })
        enableWhite(w, false);
    if (m_entry.AutoStartnummer())
        setBibColour(Edit5, false);
    for (QWidget* w :
        { static_cast<QWidget*>(DBGrid1), static_cast<QWidget*>(BitBtn1), static_cast<QWidget*>(BitCheckBox1),
            static_cast<QWidget*>(BitCheckBox2), static_cast<QWidget*>(BitCheckBox3), static_cast<QWidget*>(Button9) })
        w->setEnabled(false);
    for (TBitCheckBox* b : std::as_const(m_scoringBoxes))
        b->setEnabled(false);
}

void ParticipantEntryWindow::browseState()
{
    m_startnummerGetippt = false;
    Button1->setText(kNeu);
    Button1->setToolTip(QStringLiteral("Neuen Teilnehmer erfassen"));
    Button7->setEnabled(true);
    Button8->setEnabled(true);
    Deaktivieren();
}

void ParticipantEntryWindow::Button1Click()
{
    Button8->setEnabled(false);
    if (Button1->text() == kNeu)
        newEntry();
    else
        add();
}

void ParticipantEntryWindow::newEntry()
{
    RadioGroup1->setEnabled(true);
    setSex(-1);
    for (QLineEdit* e : { Edit1, Edit2, Edit3 }) {
        e->clear();
        enableWhite(e, true);
    }
    for (QLineEdit* e : { Edit4, Edit5, Edit6, Edit7, Edit8 })
        e->clear();
    Label16->clear();
    Label17->clear();
    ComboBox4->setCurrentIndex(-1);
    ComboBox5->setCurrentIndex(ComboBox5->findText(QStringLiteral("GER")));
    Edit5->setEnabled(!m_entry.AutoStartnummer());
    setBibColour(Edit5, !m_entry.AutoStartnummer());
    BitCheckBox3->setChecked(false);
    BitCheckBox3->setEnabled(m_session.settings().get(keys::General::DLV_Startpass));
    if (!BitCheckBox4->isHidden()) {
        BitCheckBox4->setEnabled(true);
        if (BitCheckBox4->state() != TBitCheckBox::CheckBoxState::Unchecked) {
            BitCheckBox4->setChecked(false);
            BitCheckBox4Click();
        }
    }
    setStatusText(QStringLiteral(" Status: Teilnehmer neu erfassen"));
    Label13->clear();
    ComboBox1->setEditText(QString());
    enableWhite(ComboBox1, true);
    Dist_CB->setCurrentIndex(Dist_CB->count() > 0 ? 0 : -1);
    enableWhite(Dist_CB, true);
    ComboBox3->setEditText(QString());
    enableWhite(ComboBox3, true);
    Button1->setText(kHinzufuegen);
    Button1->setToolTip(QStringLiteral("Einen weiteren Teilnehmer erfassen"));
    Button7->setEnabled(false);
    Button9->setEnabled(true);
    BitBtn1->setEnabled(true);
    DBGrid1->setEnabled(true);
    ListBox1->clear();
    ListBox1->hide();
    m_entry.setStaffelTN({});
    MaskEdit1->clear();
    BitCheckBox1->setEnabled(m_entry.certificatesOffered());
    const bool fees = m_entry.feesOffered();
    BitCheckBox2->setEnabled(fees);
    enableWhite(MaskEdit1, fees);
    BitCheckBox1->setChecked(false);
    BitCheckBox2->setChecked(false);
    m_entry.resetYear();
    m_erfassterVerein.clear();
    if (m_entry.AutoStartnummer())
        Edit1->setFocus();
    else
        Edit5->setFocus();
    CheckBoxDemarkieren();
}

EntryForm ParticipantEntryWindow::form() const
{
    EntryForm f;
    f.startnummer = Edit5->text();
    f.name = Edit1->text();
    f.vorname = Edit2->text();
    f.jahr = Edit3->text();
    f.sex = sex();
    f.altersklasse = ComboBox1->currentText();
    f.wettbewerb = Dist_CB->currentText();
    f.verein = ComboBox3->currentText();
    f.relay = relayMode();
    f.urkunde = BitCheckBox1->isChecked();
    f.feeBox = feeBoxText();
    f.paid = BitCheckBox2->isChecked();
    f.startpass = BitCheckBox3->isChecked();
    const auto& list = m_entry.Sonderwertungsliste();
    for (qsizetype i = 0; i < m_scoringBoxes.size() && i < list.size(); ++i)
        if (!list.at(i).isAll() && m_scoringBoxes.at(i)->isChecked())
            f.checkedScorings.append(list.at(i).id);
    f.lkz = ComboBox5->currentText();
    f.bundesland = ComboBox4->currentIndex();
    f.plz = Edit4->text();
    f.ort = Edit6->text();
    f.strasse = Edit7->text();
    f.handynummer = Edit8->text();
    return f;
}

void ParticipantEntryWindow::add()
{
    m_startnummerGetippt = false;
    if (m_waiting)
        return;
    // The year as the box shows it now, also when the box was not left.
    if (!relayMode())
        m_entry.yearLeft(Edit3->text());
    // A shortcut sends without leaving the box that has the focus: its leaving rules apply first.
    if (ComboBox3->hasFocus())
        ComboBox3Exit();
    else if (ComboBox1->hasFocus())
        ComboBox1Exit();
    const ParticipantEntry::AddCheck check = m_entry.checkAdd(form());
    if (!check.ok) {
        focus(check.focus);
        return;
    }
    ClientPart& client = m_session.client();
    if (!client.isConnected()) {
        m_session.prompter().error(ParticipantEntry::kNichtGesendet);
        return;
    }
    m_waiting = true;
    Button1->setEnabled(false);
    QPointer<ParticipantEntryWindow> self(this);
    client.sendAndAwait(
        m_entry.Hinzufuegen(check.entry), m_replyTimeoutMs,
        [self](const std::optional<NetzAntwort>& reply) {
            if (self)
                self->replyArrived(reply.has_value());
        },
        ClientPart::RequestOrigin::RegistrationWindow);
}

void ParticipantEntryWindow::replyArrived(bool replied)
{
    m_waiting = false;
    Button1->setEnabled(true);
    // Without a reply the fields stay as typed: the registration is not shown as done.
    if (!replied) {
        m_session.prompter().error(ParticipantEntry::kNichtBestaetigt);
        return;
    }
    CheckBoxDemarkieren();
}

void ParticipantEntryWindow::focus(ParticipantEntry::Focus target)
{
    switch (target) {
    case ParticipantEntry::Focus::Startnummer:
        Edit5->setFocus();
        break;
    case ParticipantEntry::Focus::Name:
        Edit1->setFocus();
        break;
    case ParticipantEntry::Focus::Competition:
        Dist_CB->setFocus();
        break;
    default:
        break;
    }
}

QString ParticipantEntryWindow::feeBoxText() const
{
    QString text = MaskEdit1->displayText();
    text.replace(u'_', u' ');
    return text;
}

void ParticipantEntryWindow::setFeeBox(const QString& text)
{
    if (text.trimmed() == u"," || text.isEmpty())
        MaskEdit1->clear();
    else
        MaskEdit1->setText(text);
}

void ParticipantEntryWindow::applyFee(const std::optional<QString>& fee)
{
    if (fee)
        setFeeBox(*fee);
}

int ParticipantEntryWindow::sex() const { return m_sexGroup->checkedId(); }

void ParticipantEntryWindow::setSex(int value)
{
    if (value == 0 || value == 1) {
        m_sexGroup->button(value)->setChecked(true);
        return;
    }
    m_sexGroup->setExclusive(false);
    RadioWeiblich->setChecked(false);
    RadioMaennlich->setChecked(false);
    m_sexGroup->setExclusive(true);
}

bool ParticipantEntryWindow::relayMode() const
{
    return BitCheckBox4->state() != TBitCheckBox::CheckBoxState::Unchecked;
}

void ParticipantEntryWindow::setClass(const QString& text)
{
    m_inClassCheck = true;
    ComboBox1->setEditText(text);
    m_inClassCheck = false;
}

// --- Typing aids ------------------------------------------------------------------------------

bool ParticipantEntryWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut && !m_closed && !m_changingState) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            if (watched == Edit1)
                Edit1Exit();
            else if (watched == Edit2)
                Edit2Exit();
            else if (watched == Edit3)
                Edit3Exit();
            else if (watched == Edit5)
                Edit5Exit();
            // An editable combo box keeps the focus itself and hands focus events to its line
            // edit directly, past any filter: leaving is seen on the box.
            else if (watched == ComboBox3)
                ComboBox3Exit();
            else if (watched == ComboBox1)
                ComboBox1Exit();
            else if (watched == Dist_CB)
                Dist_CBExit();
            else if (watched == MaskEdit1)
                MaskEdit1Exit();
            else if ((watched == RadioWeiblich || watched == RadioMaennlich)
                && !RadioGroup1->isAncestorOf(focusWidget()))
                RadioGroup1Exit();
            else if (auto* edit = qobject_cast<QLineEdit*>(watched))
                edit->setText(edit->text().trimmed());
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ParticipantEntryWindow::searchStarter()
{
    const QString fam = relayMode() ? QString() : Edit1->text();
    const std::optional<int> row = m_completion.find(fam, Edit2->text());
    if (row)
        DBGrid1->selectRow(*row);
}

void ParticipantEntryWindow::Edit1Exit()
{
    if (!Edit1->text().isEmpty() && !relayMode())
        Edit1->setText(rr::tidyFamilyName(Edit1->text()));
}

void ParticipantEntryWindow::Edit2Exit()
{
    if (Edit2->text().isEmpty())
        return;
    Edit2->setText(rr::tidyName(Edit2->text()));
    if (!m_session.hasDatabase() || !m_session.database().isOpen())
        return;
    // The value goes to the database as a bound parameter.
    StarterDatabase& db = m_session.database();
    const std::optional<int> genus = db.genusOfVorname(Edit2->text());
    if (!genus && !db.lastError().isEmpty()) {
        m_session.prompter().error(db.lastError());
        return;
    }
    setSex(genus ? *genus : -1);
}

void ParticipantEntryWindow::Edit3Exit()
{
    if (relayMode())
        return;
    const ParticipantEntry::ClassResult r = m_entry.classForTyped(Edit3->text(), sex(),
        [this] { return Dist_CB->currentText() == pe::kBitteWaehlen ? QString() : Dist_CB->currentText(); }());
    using Kind = ParticipantEntry::ClassResult::Kind;
    switch (r.kind) {
    case Kind::NoSex:
        return;
    case Kind::NoYear:
        setClass(QString());
        m_session.prompter().message(ParticipantEntry::kKeinGeburtsjahr, MsgType::Warning);
        Dist_CB->setFocus();
        return;
    case Kind::NoClass:
        setClass(QString());
        m_session.prompter().message(ParticipantEntry::kKeineKlasse, MsgType::Warning);
        ComboBox1->setFocus();
        return;
    case Kind::Found:
        setClass(r.shown);
        applyFee(r.fee);
        if (!r.openScorings.isEmpty())
            CheckSonderWertung();
        return;
    }
}

void ParticipantEntryWindow::RadioGroup1Exit()
{
    if (sex() < 0) {
        m_session.prompter().message(ParticipantEntry::kGeschlechtFehlt, MsgType::Warning);
        RadioWeiblich->setFocus();
        return;
    }
    if (relayMode())
        return;
    Edit3Exit();
}

void ParticipantEntryWindow::Edit5Exit()
{
    if (m_startnummerGetippt) {
        bool ok = false;
        const int number = Edit5->text().toInt(&ok);
        if (ok && number > 0 && m_session.document().participantIndex(number) >= 0) {
            m_session.prompter().information(ParticipantEntry::kStartnummerImWettbewerb);
            Edit5->setFocus();
        }
    }
    m_startnummerGetippt = false;
}

void ParticipantEntryWindow::ComboBox1Change()
{
    if (m_inClassCheck || Edit3->text().isEmpty() || Button1->text() != kHinzufuegen)
        return;
    const QString klasse = ComboBox1->currentText();
    switch (m_entry.checkHandClass(klasse, Edit3->text())) {
    case rr::HandClassCheck::Valid:
        break;
    case rr::HandClassCheck::NotAClass:
        m_session.prompter().information(ParticipantEntry::kKeineGueltigeKlasse);
        return;
    case rr::HandClassCheck::OutsideAges:
        m_session.sound().warningBeep();
        if (m_session.prompter().message(ParticipantEntry::kKlasseUnzulaessig, MsgType::Confirmation) == MsgResult::Ok)
            ComboBox1->setFocus();
        else
            ComboBox3->setFocus();
        if (Dist_CB->currentText() != pe::kBitteWaehlen)
            applyFee(m_entry.presetFee(klasse, Dist_CB->currentText()));
        break;
    }
    if (!Dist_CB->currentText().isEmpty() && Dist_CB->currentText() != pe::kBitteWaehlen)
        CheckSonderWertung();
}

void ParticipantEntryWindow::ComboBox1Exit()
{
    const std::optional<QString> chosen = std::exchange(m_classChosenFromList, std::nullopt);
    if (chosen && *chosen == ComboBox1->currentText())
        return;
    ComboBox1Change();
}

void ParticipantEntryWindow::ComboBox3Exit()
{
    if (!ComboBox3->currentText().isEmpty())
        ComboBox3->setEditText(rr::tidyName(ComboBox3->currentText()));
    m_erfassterVerein = ComboBox3->currentText();
}

void ParticipantEntryWindow::Dist_CBClick()
{
    const QString competition = Dist_CB->currentText();
    if (competition.isEmpty() || competition == pe::kBitteWaehlen)
        return;
    if (!Edit3->text().isEmpty() && !relayMode())
        Edit3Exit();
    const QString current = ComboBox1->currentText();
    const QStringList admitted = rr::admittedClasses(m_entry.lines(), competition);
    m_inClassCheck = true;
    ComboBox1->clear();
    ComboBox1->addItem(current);
    ComboBox1->addItems(admitted);
    ComboBox1->setCurrentIndex(0);
    m_inClassCheck = false;
    if (admitted.isEmpty())
        return;
    if (admitted.contains(current))
        applyFee(m_entry.presetFee(current, competition));
    const QString mapped = rr::mappedClass(m_entry.lines(), competition, current);
    if (mapped != current)
        setClass(mapped);
    else if (!Edit3->text().isEmpty() && !relayMode())
        Edit3Exit();
    if (!ComboBox1->currentText().isEmpty())
        CheckSonderWertung();
}

void ParticipantEntryWindow::Dist_CBExit()
{
    if (!relayMode())
        return;
    const QString competition = Dist_CB->currentText();
    if (competition == pe::kBitteWaehlen) {
        m_session.prompter().error(ParticipantEntry::kKeineLaufstrecke);
        Dist_CB->setFocus();
        return;
    }
    bool known = false;
    for (const pe::Competition& c : pe::competitions(m_entry.lines()))
        known = known || c.name == competition;
    if (!known) {
        m_session.prompter().error(ParticipantEntry::kStreckeUnbekannt);
        Dist_CB->setFocus();
        return;
    }
    if (ComboBox1->currentText().isEmpty())
        ComboBox1Change();
    applyFee(m_entry.presetFee(ComboBox1->currentText(), competition));
}

void ParticipantEntryWindow::MaskEdit1Exit()
{
    const QString text = feeBoxText().trimmed();
    if (text == u"," || text == u"00,00")
        BitCheckBox2->setChecked(false);
}

void ParticipantEntryWindow::Button9Click()
{
    PopUpPanel2->show();
    ComboBox5->setCurrentIndex(ComboBox5->findText(QStringLiteral("GER")));
    ComboBox4->setCurrentIndex(-1);
    ComboBox5->setFocus();
}

void ParticipantEntryWindow::PopUpOkClick()
{
    PopUpPanel2->hide();
    ComboBox3->setFocus();
}

void ParticipantEntryWindow::PopUpAbbruchClick()
{
    Edit4->clear();
    Edit6->clear();
    Edit7->clear();
    ComboBox4->setCurrentIndex(-1);
    PopUpPanel2->hide();
}

void ParticipantEntryWindow::CheckSonderWertung()
{
    const QString competition = Dist_CB->currentText();
    const QList<bool> open = m_entry.openScorings(competition, ComboBox1->currentText());
    for (qsizetype i = 0; i < m_scoringBoxes.size() && i < open.size(); ++i) {
        TBitCheckBox* box = m_scoringBoxes.at(i);
        box->setEnabled(open.at(i));
        if (!open.at(i))
            box->setChecked(false);
    }
}

void ParticipantEntryWindow::CheckBoxDemarkieren()
{
    for (TBitCheckBox* b : std::as_const(m_scoringBoxes)) {
        b->setChecked(false);
        b->setEnabled(false);
    }
}

// --- Take-over ----------------------------------------------------------------------------------

void ParticipantEntryWindow::BitBtn1Click()
{
    if (relayMode()) {
        m_session.prompter().notice(ParticipantEntry::kStaffelUebernahme);
        return;
    }
    const QModelIndex current = DBGrid1->currentIndex();
    if (!current.isValid() || current.row() >= m_completion.size())
        return;
    const QString competition = Dist_CB->currentText() == pe::kBitteWaehlen ? QString() : Dist_CB->currentText();
    const ParticipantEntry::TakeOver t = m_entry.takeOver(m_completion.row(current.row()), competition);
    Edit1->setText(t.name);
    Edit2->setText(t.vorname);
    Edit3->setText(t.jahr);
    ComboBox3->setEditText(t.verein);
    m_erfassterVerein = t.verein;
    if (t.hasYear) {
        if (t.klasse) {
            setClass(*t.klasse);
            ComboBox3->setFocus();
        } else if (t.sex >= 0) {
            m_session.prompter().information(ParticipantEntry::kNichtStartberechtigt);
            return;
        } else {
            // No sex stored: the class waits for the operator's choice of sex.
            setClass(QString());
            RadioWeiblich->setFocus();
        }
    } else {
        setClass(QString());
        Edit3->setFocus();
    }
    applyFee(t.fee);
    setSex(t.sex);
    ComboBox4->setCurrentIndex(t.bundesland);
    Edit4->setText(t.plz);
    Edit6->setText(t.ort);
    Edit7->setText(t.strasse);
    Edit8->setText(t.handynummer);
    const int land = ComboBox5->findText(t.lkz);
    if (land >= 0)
        ComboBox5->setCurrentIndex(land);
    else
        ComboBox5->setEditText(t.lkz);
}

// --- Relay mode ---------------------------------------------------------------------------------

void ParticipantEntryWindow::FillDistCB(bool isStaffel)
{
    const QStringList& lines = m_entry.lines();
    if (pe::hasRelayCompetition(lines))
        BitCheckBox4->show();
    Dist_CB->blockSignals(true);
    Dist_CB->clear();
    Dist_CB->addItems(pe::competitionItems(lines, isStaffel));
    Dist_CB->setCurrentIndex(Dist_CB->count() > 0 ? 0 : -1);
    Dist_CB->blockSignals(false);
    m_entry.setStaffelLaeuferAnzahl(0);
    if (isStaffel && Dist_CB->count() == 1) {
        const int size = StaffelgroesseLesen(lines, Dist_CB->currentText());
        m_entry.setStaffelLaeuferAnzahl(size);
        Button10->setText(
            QStringLiteral("max. ") + QString::number(size) + QStringLiteral(" Starter namentlich erfassen"));
    }
}

void ParticipantEntryWindow::SelectStaffelDist()
{
    m_entry.setStaffelLaeuferAnzahl(0);
    if (!relayMode()) {
        enableWhite(Edit3, Edit1->isEnabled());
        return;
    }
    const QString competition = Dist_CB->currentText();
    if (!competition.isEmpty() && competition != pe::kBitteWaehlen) {
        const int size = StaffelgroesseLesen(m_entry.lines(), competition);
        m_entry.setStaffelLaeuferAnzahl(size);
        Button10->setText(
            QStringLiteral("max. ") + QString::number(size) + QStringLiteral(" Starter namentlich erfassen"));
        Button10->setEnabled(true);
        if (BitCheckBox4->isChecked())
            Button10->setFocus();
    } else {
        Button10->setEnabled(false);
        Button10->setText(QStringLiteral("Staffelstarter namentlich erfassen"));
    }
    enableWhite(Edit3, false);
}

void ParticipantEntryWindow::ShowCtrlStaffel()
{
    const bool relay = relayMode();
    Label1->setVisible(!relay && !m_entry.AutoStartnummer());
    Label2->setVisible(!relay);
    Edit2->setVisible(!relay);
    Button10->setVisible(relay);
    if (relay)
        Button10->setEnabled(false);
    ListBox1->setVisible(relay);
}

void ParticipantEntryWindow::BitCheckBox4Click()
{
    const bool relay = relayMode();
    if (relay) {
        Edit1->setText(QStringLiteral("Staffelmeldung"));
        enableWhite(Edit1, false);
        Label1->hide();
        Label2->hide();
        Edit2->hide();
        Button10->setEnabled(false);
        Button10->show();
    } else {
        Edit1->clear();
        enableWhite(Edit1, true);
        Edit2->show();
        enableWhite(Edit3, true);
        Button10->hide();
        Label1->setVisible(!m_entry.AutoStartnummer());
        Label2->show();
        ListBox1->clear();
        ListBox1->hide();
        m_entry.setStaffelTN({});
    }
    FillDistCB(relay);
    SelectStaffelDist();
    // A mode with a single competition chooses it without a click: its classes are offered as a
    // click would offer them, not those of the competition chosen before.
    if (Dist_CB->count() == 1)
        Dist_CBClick();
}

void ParticipantEntryWindow::Button10Click()
{
    bool ok = false;
    const int number = Edit5->text().toInt(&ok);
    const int startnummer = ok ? number : -1;
    RelayRunnerDialog dialog(m_session.prompter(), m_entry.StaffelLaeuferAnzahl(), m_entry.runnerListLines(), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    QVector<TStaffelTN> runners;
    for (const RelayRunnerDialog::Runner& r : dialog.runners()) {
        TStaffelTN t;
        t.Startnr = startnummer;
        t.ID = r.row;
        t.FamName = r.famName;
        t.Vorname = r.vorname;
        runners.append(t);
    }
    m_entry.setStaffelTN(runners);
    ListBox1->clear();
    ListBox1->addItems(m_entry.runnerListLines());
    ListBox1->show();
}

// --- Showing and browsing -----------------------------------------------------------------------

void ParticipantEntryWindow::Blaettern(int index)
{
    const int lineIndex = index + 1;
    const QStringList& lines = m_entry.lines();
    if (lineIndex <= 0 || lineIndex >= lines.size())
        return;
    const ShownParticipant p = m_entry.show(lines.at(lineIndex));

    ListBox1->clear();
    ListBox1->hide();
    BitCheckBox4->setChecked(false);
    Button10->hide();
    CheckBoxDemarkieren();

    Edit5->setText(p.startnummer);
    Edit2->setText(p.vorname);
    Edit1->setText(p.name);
    ComboBox3->setEditText(p.verein);
    Edit3->setText(p.jahr);
    // A list left in relay mode by an entry holds only the relay competitions.
    if (Dist_CB->findText(p.wettbewerb) < 0)
        FillDistCB(false);
    Dist_CB->blockSignals(true);
    Dist_CB->setCurrentIndex(Dist_CB->findText(p.wettbewerb));
    Dist_CB->blockSignals(false);
    setClass(p.altersklasse);
    const auto& list = m_entry.Sonderwertungsliste();
    for (qsizetype i = 0; i < list.size() && i < m_scoringBoxes.size(); ++i)
        if (!list.at(i).isAll() && p.scorings.contains(list.at(i).id))
            m_scoringBoxes.at(i)->setChecked(true);
    const int land = ComboBox5->findText(p.lkz);
    if (land >= 0)
        ComboBox5->setCurrentIndex(land);
    else
        ComboBox5->setEditText(p.lkz);
    ComboBox4->setCurrentIndex(p.bundesland >= 0 && p.bundesland < ComboBox4->count() ? p.bundesland : -1);
    Edit4->setText(p.plz);
    Edit6->setText(p.ort);
    Edit7->setText(p.strasse);
    if (!p.hasTail) {
        Edit8->clear();
        BitCheckBox3->setChecked(false);
    } else {
        Edit8->setText(p.handynummer);
        BitCheckBox3->setChecked(p.startpass);
    }

    if (p.hasCompetition) {
        if (p.sex < 0) {
            m_session.sound().warningBeep();
            m_session.prompter().information(ParticipantEntry::kGeschlechtUnbekannt);
            return;
        }
        setSex(p.sex);
        Label13->setText(p.leistung);
        BitCheckBox1->setChecked(p.urkunde);
        setFeeBox(p.feeBox);
        BitCheckBox2->setChecked(p.paid);
    }
    Label16->setText(p.statusText);
    Label16->setStyleSheet(QStringLiteral("color: #%1;").arg(p.statusRgb, 6, 16, QLatin1Char('0')));
    Label17->setText(QString::number(p.status));
    Button8->setEnabled(true);
    if (p.relay) {
        BitCheckBox4->setState(TBitCheckBox::CheckBoxState::Grayed);
        m_entry.setStaffelTN(p.runners);
        ListBox1->addItems(m_entry.runnerListLines());
        SelectStaffelDist();
    } else {
        m_entry.setStaffelTN({});
    }
    ShowCtrlStaffel();
    m_entry.setBlaetterIndex(lineIndex);
}

void ParticipantEntryWindow::setButtons(const BrowseButtons& b)
{
    Button5->setEnabled(b.first);
    Button3->setEnabled(b.previous);
    Button2->setEnabled(b.next);
    Button4->setEnabled(b.last);
}

void ParticipantEntryWindow::showMove(const ParticipantEntry::Move& move)
{
    if (move.index < 0) {
        setButtons({});
        Button7->setEnabled(false);
        Button8->setEnabled(false);
        setStatusText(ParticipantEntry::countText(0, 0));
        return;
    }
    Blaettern(move.index - 1);
    if (move.position > 0) {
        setButtons(move.buttons);
        setStatusText(ParticipantEntry::countText(move.position, m_entry.TeilnehmerEnde() - m_entry.TeilnehmerStart()));
    } else {
        AktuellePosition();
    }
    browseState();
    if (m_entry.participantCount() == 0) {
        Button7->setEnabled(false);
        Button8->setEnabled(false);
    }
}

void ParticipantEntryWindow::Button5Click()
{
    m_startnummerGetippt = false;
    m_entry.reload();
    showMove(m_entry.first());
}

void ParticipantEntryWindow::Button4Click()
{
    m_startnummerGetippt = false;
    m_entry.reload();
    showMove(m_entry.last());
}

void ParticipantEntryWindow::Button3Click()
{
    m_startnummerGetippt = false;
    m_entry.reload();
    showMove(m_entry.previous());
}

void ParticipantEntryWindow::Button2Click()
{
    m_startnummerGetippt = false;
    m_entry.reload();
    showMove(m_entry.next());
}

void ParticipantEntryWindow::AktuellePosition()
{
    const std::optional<BrowseButtons> b = m_entry.AktuellePosition(Edit5->text());
    if (!b)
        return;
    setButtons(*b);
    setStatusText(m_entry.countText());
}

void ParticipantEntryWindow::showStartnummer(const QString& startnummer)
{
    const int index = m_entry.lineOf(startnummer);
    if (index < 0) {
        // The number is gone (another station deleted it): the first participant instead.
        showMove(m_entry.first());
        return;
    }
    m_entry.first();
    Blaettern(index - 1);
    AktuellePosition();
    browseState();
}

void ParticipantEntryWindow::Button6Click()
{
    m_entry.reload();
    m_startnummerGetippt = false;
    Button6->setEnabled(false);
    browseState();
    ParticipantSearchDialog dialog(m_session, this);
    dialog.exec();
    SharedState& s = m_session.state();
    if (!s.GefundeneStartnummer.isEmpty()) {
        m_entry.reload();
        showStartnummer(s.GefundeneStartnummer);
        s.GefundeneStartnummer.clear();
    }
    Button6->setEnabled(true);
}

void ParticipantEntryWindow::Button7Click() { openCorrection(); }

void ParticipantEntryWindow::openCorrection()
{
    CorrectionOpening o;
    o.tag = 1;
    o.startnummer = Edit5->text();
    o.relay = relayMode();
    o.name = Edit1->text();
    o.vorname = Edit2->text();
    o.jahr = Edit3->text();
    o.sex = sex();
    o.altersklasse = ComboBox1->currentText();
    o.verein = ComboBox3->currentText();
    for (int i = 0; i < ComboBox3->count(); ++i)
        o.vereine.append(ComboBox3->itemText(i));
    o.urkunde = BitCheckBox1->isChecked();
    o.bezahlt = BitCheckBox2->isChecked();
    o.startgeld = feeBoxText();
    bool ok = false;
    const int status = Label17->text().toInt(&ok);
    o.status = ok ? status : -1;
    o.leistung = Label13->text();
    o.sonderwertungen = form().checkedScorings;
    o.runnerList = m_entry.runnerListLines();
    browseState();
    ParticipantCorrectionWindow window(m_session, o, this);
    if (window.opened())
        window.exec();
}

void ParticipantEntryWindow::Button8Click()
{
    m_startnummerGetippt = false;
    QString question = ParticipantEntry::kLoeschenFrage;
    if (!relayMode())
        question += QStringLiteral("\n\r") + ParticipantEntry::kLoeschenNichtDatenbank;
    if (!m_session.prompter().question(question))
        return;
    if (!m_session.client().send(m_entry.Loeschen(form())))
        m_session.prompter().error(ParticipantEntry::kNichtGesendet);
}

void ParticipantEntryWindow::Zusammenfhren1Click()
{
    FileDialogRequest request;
    request.kind = FileDialogRequest::Kind::Open;
    request.filter = QStringLiteral("Velocan-Teilnehmerdatei (*.vca)");
    const QString path = m_fileChooser.choose(request);
    if (path.isEmpty()) {
        Button5Click();
        return;
    }
    // One pass over the lines and one save: the bar repaints itself as it moves, so the work
    // needs no turn of the event loop to be seen.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    MergeProgress->setValue(0);
    MergeProgress->show();
    const participantmerge::MergeResult result = participantmerge::merge(m_session, path, [this](int done, int total) {
        MergeProgress->setMaximum(total);
        MergeProgress->setValue(done);
    });
    MergeProgress->hide();
    QApplication::restoreOverrideCursor();
    using Outcome = participantmerge::MergeResult::Outcome;
    switch (result.outcome) {
    case Outcome::SameFile:
        m_session.sound().warningBeep();
        m_session.prompter().message(result.message, MsgType::Warning);
        return;
    case Outcome::OtherEvent:
        m_session.prompter().captionedMessage(result.message, MsgType::Warning, QStringLiteral("ACHTUNG"));
        return;
    case Outcome::ReadError:
    case Outcome::SaveError:
        m_session.prompter().error(result.message);
        break;
    case Outcome::Merged:
        m_session.prompter().information(result.message);
        break;
    }
    Button5Click();
}

// --- Reactions of the client part ---------------------------------------------------------------

bool ParticipantEntryWindow::isActiveWindow() const { return QWidget::isActiveWindow(); }

QString ParticipantEntryWindow::familyNameText() const { return Edit1->text(); }

QString ParticipantEntryWindow::startnummerText() const { return Edit5->text(); }

int ParticipantEntryWindow::Jahrgang4() const { return m_entry.Jahrgang4(); }

Starter ParticipantEntryWindow::person() const
{
    Starter s;
    s.famname = Edit1->text();
    s.vorname = Edit2->text();
    s.gebjahr = m_entry.Jahrgang4();
    s.verein = m_erfassterVerein;
    s.jahr = m_entry.currentYear();
    s.genus = sex();
    s.bundesland = ComboBox4->currentIndex();
    s.LKZ = ComboBox5->currentText();
    s.PLZ = Edit4->text();
    s.ort = Edit6->text();
    s.strasse = Edit7->text();
    s.kontakt = Edit8->text();
    return s;
}

QString ParticipantEntryWindow::clubText() const { return ComboBox3->currentText(); }

int ParticipantEntryWindow::TeilnehmerPosition() const { return m_entry.TeilnehmerPosition(); }

int ParticipantEntryWindow::TeilnehmerStart() const { return m_entry.TeilnehmerStart(); }

int ParticipantEntryWindow::TeilnehmerEnde() const { return m_entry.TeilnehmerEnde(); }

void ParticipantEntryWindow::setBrowseButtons(int participants)
{
    if (participants == 1) {
        Button2->setEnabled(false);
        Button3->setEnabled(false);
        Button4->setEnabled(false);
        Button5->setEnabled(true);
    } else if (participants > 1) {
        Button4->setEnabled(true);
        Button5->setEnabled(true);
    }
}

void ParticipantEntryWindow::showPrevious() { Button3Click(); }

void ParticipantEntryWindow::showFirst() { Button5Click(); }

void ParticipantEntryWindow::setStatusText(const QString& text) { StatusPanel1->setText(text); }

QString ParticipantEntryWindow::statusText() const { return StatusPanel1->text(); }

void ParticipantEntryWindow::clearForNextEntry(bool autoStartnummer)
{
    // The person just stored joins the completion without reading the table again.
    if (m_entry.Jahrgang4() >= 0 && !relayMode()) {
        StarterRow row;
        row.starter = person();
        row.hasGenus = row.starter.genus >= 0;
        m_completion.remember(row);
        m_starterModel->reset();
    }
    for (QLineEdit* e : { Edit1, Edit2, Edit3, Edit4, Edit5, Edit6, Edit7, Edit8 })
        e->clear();
    ComboBox5->setCurrentIndex(-1);
    ComboBox4->setCurrentIndex(-1);
    ComboBox3->setCurrentIndex(-1);
    ComboBox3->setEditText(QString());
    setClass(QString());
    setSex(-1);
    Dist_CB->setCurrentIndex(Dist_CB->count() > 0 ? 0 : -1);
    setStatusText(QStringLiteral(" Status: Teilnehmer neu erfassen"));
    for (TBitCheckBox* b : { BitCheckBox1, BitCheckBox2, BitCheckBox3 })
        b->setChecked(false);
    if (BitCheckBox4->state() != TBitCheckBox::CheckBoxState::Unchecked) {
        BitCheckBox4->setChecked(false);
        BitCheckBox4Click();
    }
    MaskEdit1->clear();
    ListBox1->clear();
    ListBox1->hide();
    Button10->hide();
    m_entry.setStaffelTN({});
    m_entry.resetYear();
    if (autoStartnummer)
        Edit1->setFocus();
    else
        Edit5->setFocus();
    m_erfassterVerein.clear();
}

void ParticipantEntryWindow::clearAll()
{
    for (QLineEdit* e : { Edit1, Edit2, Edit3, Edit5 })
        e->clear();
    setClass(QString());
    Dist_CB->setCurrentIndex(-1);
    ComboBox3->setEditText(QString());
    Label13->clear();
    setSex(-1);
    for (QWidget* w : { static_cast<QWidget*>(Button2), static_cast<QWidget*>(Button3), static_cast<QWidget*>(Button4),
             static_cast<QWidget*>(Button5), static_cast<QWidget*>(Button7), static_cast<QWidget*>(Button8) })
        w->setEnabled(false);
    BitCheckBox1->setChecked(false);
    BitCheckBox2->setChecked(false);
    MaskEdit1->clear();
}

void ParticipantEntryWindow::focusCompetition() { Dist_CB->setFocus(); }

void ParticipantEntryWindow::focusStartnummer() { Edit5->setFocus(); }

void ParticipantEntryWindow::offerStartnummer()
{
    m_entry.setAutoStartnummer(false);
    setBibColour(Edit5, true);
    Edit5->setEnabled(true);
    Edit5->setFocus();
    Label5->setText(QStringLiteral("Startnummer"));
    Label5->setStyleSheet(QStringLiteral("color: black;"));
    Label1->show();
}

void ParticipantEntryWindow::showCorrected(const QString& startnummer)
{
    Edit5->setText(startnummer);
    m_entry.first();
    AktuellePosition();
    Blaettern(m_entry.TeilnehmerPosition() + m_entry.TeilnehmerStart() - 1);
    if (m_entry.TeilnehmerPosition() == 0)
        m_entry.setTeilnehmerPosition(1);
    setStatusText(m_entry.countText());
    Button1->setText(kNeu);
    Button1->setToolTip(QStringLiteral("Neuen Teilnehmer erfassen"));
    Button8->setEnabled(true);
}

} // namespace velocan
