#include "registration/ui/participants/participant_correction_window.h"

#include "core/configuration.h"
#include "core/controls/bit_check_box.h"
#include "core/network/client_part.h"
#include "core/prompter.h"
#include "core/session.h"
#include "core/starter_database.h"
#include "core/time_text.h"
#include "core/ui/common_look.h"
#include "registration/ui/participants/relay_runner_dialog.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QVBoxLayout>

namespace velocan {

namespace {

    constexpr int kNameLength = 40;

    QLineEdit* edit(QWidget* parent, const char* name, int maxLength)
    {
        auto* e = new QLineEdit(parent);
        e->setObjectName(QString::fromLatin1(name));
        e->setMaxLength(maxLength);
        return e;
    }

    QComboBox* combo(QWidget* parent, const char* name, bool editable)
    {
        auto* c = new QComboBox(parent);
        c->setObjectName(QString::fromLatin1(name));
        c->setEditable(editable);
        c->setInsertPolicy(QComboBox::NoInsert);
        return c;
    }

    TBitCheckBox* bitBox(QWidget* parent, const QString& name, const QString& caption)
    {
        auto* b = new TBitCheckBox(parent);
        b->setObjectName(name);
        b->setCaption(caption);
        return b;
    }

    void setGrey(QLineEdit* e, bool grey)
    {
        e->setStyleSheet(grey ? QStringLiteral("background-color: #E1E1E1;") : QString());
    }

    bool isCompetition(const QString& text) { return !text.isEmpty() && text != kChooseCompetition; }

} // namespace

ParticipantCorrectionWindow::ParticipantCorrectionWindow(
    Session& session, const CorrectionOpening& opening, QWidget* parent)
    : QDialog(parent)
    , m_session(session)
{
    setObjectName(QStringLiteral("Form20"));
    setWindowTitle(QStringLiteral("Teilnehmerdaten korrigieren"));
    setModal(true);

    // The window works on its own fresh copy of the event file, so a change another station made
    // since the opener last read it is seen.
    EventDocument& document = session.document();
    QStringList lines = document.Wettkampfdatei();
    QStringList relay;
    if (!document.WettkampfDateiName().isEmpty()) {
        const textfile::Status read = EventDocument::readFiles(document.WettkampfDateiName(), lines, relay);
        if (!read.ok()) {
            session.prompter().error(read.message);
            lines = document.Wettkampfdatei();
        }
    }
    // The team's runners as the relay file holds them (also for the certificate window, which
    // lists none).
    QVector<TStaffelTN> runners;
    if (opening.relay) {
        document.ReadStaffelTN(opening.startnummer.trimmed());
        runners = document.StaffelTN();
    }

    CorrectionSettings settings;
    settings.autoStartnummer = session.state().AutoStartnummer;
    settings.nummernkreiseAktiv = session.state().NummernkreiseAktiv;
    settings.dlvStartpass = session.settings().get(keys::General::DLV_Startpass);
    settings.currentYear = QDate::currentDate().year();
    m_logic = std::make_unique<ParticipantCorrection>(opening, lines, runners, settings);

    build();
    SetFormDesign(this);
    if (!m_logic->ok()) {
        session.prompter().notice(m_logic->error());
        return;
    }
    fill();
    session.client().setCorrectionWindow(this);
    m_registered = true;
}

ParticipantCorrectionWindow::~ParticipantCorrectionWindow()
{
    endWait();
    if (m_registered)
        m_session.client().setCorrectionWindow(nullptr);
}

bool ParticipantCorrectionWindow::opened() const { return m_logic && m_logic->ok(); }

int ParticipantCorrectionWindow::KorrekturJahrgang4() const { return m_logic->KorrekturJahrgang4(); }

int ParticipantCorrectionWindow::exec()
{
    if (!opened())
        return QDialog::Rejected;
    return QDialog::exec();
}

void ParticipantCorrectionWindow::build()
{
    auto* main = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    main->addLayout(grid);

    auto label = [this](const QString& text, const char* name) {
        auto* l = new QLabel(text, this);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    const auto digits = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), this);

    Edit5 = edit(this, "Edit5", 9);
    Edit5->setValidator(digits);
    QFont big = Edit5->font();
    big.setPointSize(14);
    Edit5->setFont(big);
    Edit1 = edit(this, "Edit1", kNameLength);
    Edit2 = edit(this, "Edit2", kNameLength);
    Label2 = label(QStringLiteral("Vorname"), "Label2");
    Button10 = new QPushButton(QStringLiteral("Staffelläufer namentlich erfassen"), this);
    Button10->setObjectName(QStringLiteral("Button10"));
    Button10->hide();
    Edit3 = edit(this, "Edit3", 2);
    Edit3->setValidator(digits);
    Korr_Dist_CB = combo(this, "Korr_Dist_CB", false);
    ComboBox1 = combo(this, "ComboBox1", true);
    ComboBox3 = combo(this, "ComboBox3", true);
    ComboBox3->setMaxVisibleItems(4);
    ComboBox3->lineEdit()->setMaxLength(kNameLength + 1);
    // The box completes by its own rule (the typed part keeps the list's spelling); the combo
    // box's built-in completion would keep the typed case instead.
    ComboBox3->setCompleter(nullptr);
    ComboBox6 = combo(this, "ComboBox6", false);
    for (const QStringView s : Statuskuerzel)
        ComboBox6->addItem(s.toString());
    Label8 = label(QStringLiteral("Status"), "Label8");

    RadioGroup1 = new QGroupBox(QStringLiteral(" Geschlecht "), this);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    weiblich = new QRadioButton(QStringLiteral("&weiblich"), RadioGroup1);
    maennlich = new QRadioButton(QStringLiteral("&männlich"), RadioGroup1);
    auto* sexRow = new QHBoxLayout(RadioGroup1);
    sexRow->addWidget(weiblich);
    sexRow->addWidget(maennlich);

    Button9 = new QPushButton(QStringLiteral("A&dresse"), this);
    Button9->setObjectName(QStringLiteral("Button9"));
    ErgLabel = label(QString(), "ErgLabel");
    ErgLabel->hide();

    int row = 0;
    grid->addWidget(label(QStringLiteral("Startnummer"), "Label5"), row, 0);
    grid->addWidget(Edit5, row++, 1);
    grid->addWidget(label(QStringLiteral("Name"), "Label1"), row, 0);
    grid->addWidget(Edit1, row++, 1);
    grid->addWidget(Label2, row, 0);
    grid->addWidget(Edit2, row, 1);
    grid->addWidget(Button10, row++, 1);
    grid->addWidget(label(QStringLiteral("Wettbewerb"), "Label7"), row, 0);
    grid->addWidget(Korr_Dist_CB, row++, 1);
    grid->addWidget(label(QStringLiteral("Geburtsjahr"), "Label3"), row, 0);
    grid->addWidget(Edit3, row++, 1);
    grid->addWidget(RadioGroup1, row++, 0, 1, 2);
    grid->addWidget(label(QStringLiteral("Altersklasse"), "Label4"), row, 0);
    grid->addWidget(ComboBox1, row++, 1);
    grid->addWidget(label(QStringLiteral("Verein"), "Label9"), row, 0);
    grid->addWidget(ComboBox3, row++, 1);
    grid->addWidget(Label8, row, 0);
    grid->addWidget(ComboBox6, row++, 1);
    grid->addWidget(Button9, row++, 1);

    auto* special = new QGroupBox(QStringLiteral(" Sondereingaben "), this);
    special->setObjectName(QStringLiteral("GroupBox1"));
    auto* specialRows = new QGridLayout(special);
    BitCheckBox1 = bitBox(special, QStringLiteral("BitCheckBox1"), QStringLiteral("&Teilnehmerurkunde gewünscht"));
    BitCheckBox2 = bitBox(special, QStringLiteral("BitCheckBox2"), QStringLiteral("&Startgeld bezahlt"));
    BitCheckBox3 = bitBox(special, QStringLiteral("BitCheckBox3"), QStringLiteral("DLV-Startpassinhaber"));
    MaskEdit1 = edit(special, "MaskEdit1", 7);
    MaskEdit1->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9 ]{0,4},?[0-9 ]{0,2}")), this));
    Label6 = new QLabel(QStringLiteral("€"), special);
    Label6->setObjectName(QStringLiteral("Label6"));
    specialRows->addWidget(BitCheckBox1, 0, 0, 1, 3);
    specialRows->addWidget(BitCheckBox2, 1, 0);
    specialRows->addWidget(MaskEdit1, 1, 1);
    specialRows->addWidget(Label6, 1, 2);
    specialRows->addWidget(BitCheckBox3, 2, 0, 1, 3);
    main->addWidget(special);

    auto* scorings = new QGroupBox(QStringLiteral(" Sonderwertungen "), this);
    scorings->setObjectName(QStringLiteral("GroupBox2"));
    auto* scoringLayout = new QVBoxLayout(scorings);
    ScrollBox1 = new QScrollArea(scorings);
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    ScrollBox1->setWidgetResizable(true);
    ScrollBox1->setWidget(new QWidget(ScrollBox1));
    new QVBoxLayout(ScrollBox1->widget());
    scoringLayout->addWidget(ScrollBox1);
    main->addWidget(scorings);

    PopUpPanel2 = new QGroupBox(QStringLiteral(" Adresse erfassen "), this);
    PopUpPanel2->setObjectName(QStringLiteral("PopUpPanel2"));
    auto* address = new QGridLayout(PopUpPanel2);
    ComboBox5 = combo(PopUpPanel2, "ComboBox5", true);
    ComboBox5->addItems(Nationalitaeten());
    ComboBox5->lineEdit()->setMaxLength(3);
    ComboBox4 = combo(PopUpPanel2, "ComboBox4", false);
    ComboBox4->addItems(StarterDatabase::kBundeslaender);
    Edit4 = edit(PopUpPanel2, "Edit4", 5);
    Edit4->setValidator(digits);
    Edit6 = edit(PopUpPanel2, "Edit6", kNameLength);
    Edit7 = edit(PopUpPanel2, "Edit7", kNameLength);
    Edit8 = edit(PopUpPanel2, "Edit8", kNameLength);
    BitBtn4 = new QPushButton(QStringLiteral("&OK"), PopUpPanel2);
    BitBtn4->setObjectName(QStringLiteral("BitBtn4"));
    BitBtn3 = new QPushButton(QStringLiteral("Abbr&uch"), PopUpPanel2);
    BitBtn3->setObjectName(QStringLiteral("BitBtn3"));
    const QList<std::pair<QString, QWidget*>> addressRows
        = { { QStringLiteral("Land"), ComboBox5 }, { QStringLiteral("Bundesland"), ComboBox4 },
              { QStringLiteral("PLZ"), Edit4 }, { QStringLiteral("Wohnort"), Edit6 },
              { QStringLiteral("Strasse"), Edit7 }, { QStringLiteral("Handynummer"), Edit8 } };
    for (int i = 0; i < addressRows.size(); ++i) {
        address->addWidget(new QLabel(addressRows.at(i).first, PopUpPanel2), i, 0);
        address->addWidget(addressRows.at(i).second, i, 1);
    }
    auto* addressButtons = new QHBoxLayout;
    addressButtons->addWidget(BitBtn3);
    addressButtons->addWidget(BitBtn4);
    address->addLayout(addressButtons, static_cast<int>(addressRows.size()), 0, 1, 2);
    PopUpPanel2->hide();
    main->addWidget(PopUpPanel2);

    auto* buttons = new QHBoxLayout;
    BitBtn2 = new QPushButton(QStringLiteral("&Abbrechen"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn1 = new QPushButton(QStringLiteral("Ü&bernehmen"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setDefault(true);
    buttons->addStretch();
    buttons->addWidget(BitBtn2);
    buttons->addWidget(BitBtn1);
    main->addLayout(buttons);

    connect(BitBtn1, &QPushButton::clicked, this, &ParticipantCorrectionWindow::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    connect(Button9, &QPushButton::clicked, this, &ParticipantCorrectionWindow::Button9Click);
    connect(BitBtn4, &QPushButton::clicked, this, &ParticipantCorrectionWindow::BitBtn4Click);
    connect(BitBtn3, &QPushButton::clicked, this, &ParticipantCorrectionWindow::BitBtn3Click);
    connect(Button10, &QPushButton::clicked, this, &ParticipantCorrectionWindow::Button10Click);
    connect(Korr_Dist_CB, &QComboBox::activated, this, [this] { Korr_Dist_CBClick(); });
    connect(ComboBox1, &QComboBox::activated, this, [this] { CheckSonderWertung(); });
    connect(ComboBox1, &QComboBox::editTextChanged, this, [this] {
        if (ComboBox1->hasFocus())
            StartgeldEintragen();
    });
    auto paidClicked = [this] {
        const QString fee = MaskEdit1->text().trimmed();
        if (BitCheckBox2->isChecked() && (fee.isEmpty() || fee == u"," || fee == u"00,00"))
            StartgeldEintragen();
    };
    connect(BitCheckBox2, &TBitCheckBox::clicked, this, paidClicked);
    connect(BitCheckBox2, &TBitCheckBox::keyReleased, this, paidClicked);
    for (QLineEdit* e : { Edit1, Edit2 }) {
        connect(e, &QLineEdit::textEdited, this, [this, e] {
            if (e->text().size() > kNameLength)
                QApplication::beep();
        });
    }
    for (QWidget* w : std::initializer_list<QWidget*> {
             Edit1, Edit2, Edit3, weiblich, maennlich, ComboBox1, ComboBox3, MaskEdit1, Edit6, Edit7, Edit8 })
        w->installEventFilter(this);
}

void ParticipantCorrectionWindow::fill()
{
    const ParticipantCorrection& logic = *m_logic;
    const CorrectionValues& v = logic.opened();

    Edit5->setText(v.startnummer);
    const bool numberOpen = logic.startnummerEnabled();
    Edit5->setEnabled(numberOpen);
    Edit5->setStyleSheet(numberOpen ? QStringLiteral("background-color: rgb(189,0,0); color: white;")
                                    : QStringLiteral("background-color: #E1E1E1;"));
    Edit1->setText(v.name);
    Edit2->setText(v.vorname);
    Edit3->setText(v.jahr);
    weiblich->setChecked(v.sex == 0);
    maennlich->setChecked(v.sex == 1);

    Korr_Dist_CB->addItems(logic.competitionItems());
    Korr_Dist_CB->setCurrentIndex(std::max(0, Korr_Dist_CB->findText(v.wettbewerb)));
    ComboBox1->addItems(logic.admittedClasses(v.wettbewerb));
    ComboBox1->setEditText(v.altersklasse);
    ComboBox3->addItems(logic.clubs());
    ComboBox3->setEditText(v.verein);
    ComboBox6->setCurrentIndex(v.status);
    ComboBox6->setEnabled(logic.statusEnabled());
    Label8->setEnabled(logic.statusEnabled());
    ErgLabel->setText(v.leistung);

    BitCheckBox1->setChecked(v.urkunde);
    BitCheckBox1->setEnabled(logic.urkundeEnabled() && logic.feeEnabled());
    BitCheckBox2->setChecked(v.bezahlt);
    BitCheckBox2->setEnabled(logic.bezahltEnabled() && logic.feeEnabled());
    BitCheckBox3->setChecked(v.startpassinhaber);
    BitCheckBox3->setEnabled(logic.startpassEnabled());
    MaskEdit1->setText(v.startgeld);
    MaskEdit1->setEnabled(logic.feeEnabled());
    Label6->setVisible(logic.feeEnabled());
    Korr_Dist_CB->setEnabled(logic.competitionEnabled());
    if (!logic.feeEnabled())
        setGrey(MaskEdit1, true);

    ComboBox5->setEditText(v.lkz);
    ComboBox4->setCurrentIndex(v.bundesland);
    Edit4->setText(v.plz);
    Edit6->setText(v.ort);
    Edit7->setText(v.strasse);
    Edit8->setText(v.handynummer);
    m_addressCopy = { v.lkz, v.bundesland, v.plz, v.ort, v.strasse, v.handynummer };

    // One box per special scoring; the "all" box first, the others indented below it.
    const QList<registrationrules::SpecialScoringChoice>& scorings = logic.scorings();
    QLayout* scoringLayout = ScrollBox1->widget()->layout();
    for (int i = 0; i < scorings.size(); ++i) {
        const registrationrules::SpecialScoringChoice& s = scorings.at(i);
        TBitCheckBox* box = bitBox(ScrollBox1->widget(), QStringLiteral("MyBitCheckBox%1").arg(s.id), s.name);
        box->setContentsMargins(s.isAll() ? 0 : 10, 0, 0, 0);
        box->setChecked(!s.isAll() && v.sonderwertungen.contains(s.id));
        connect(box, &TBitCheckBox::clicked, this, [this, i, box] { MyBitCheckBoxClick(i, box->isChecked()); });
        scoringLayout->addWidget(box);
        MyBitCheckBox.append(box);
    }
    const QList<bool> open = logic.openScorings(v.wettbewerb, v.altersklasse);
    bool anyEnabled = false;
    for (int i = 0; i < MyBitCheckBox.size(); ++i) {
        if (scorings.at(i).isAll())
            continue;
        TBitCheckBox* box = MyBitCheckBox.at(i);
        // The registration window's checked boxes stay as they are; the certificate window's data
        // is checked against the competition and class.
        const bool enabled = open.value(i) || (logic.tag() == 1 && box->isChecked());
        box->setEnabled(enabled);
        if (!enabled)
            box->setChecked(false);
        anyEnabled = anyEnabled || enabled;
    }
    if (!MyBitCheckBox.isEmpty() && scorings.first().isAll())
        MyBitCheckBox.first()->setEnabled(anyEnabled);

    m_runners = v.runners;
    m_staffelLaeuferAnzahl = logic.relaySize(v.wettbewerb);
    if (logic.StaffelKorrektur()) {
        Edit1->setEnabled(false);
        setGrey(Edit1, true);
        Edit2->hide();
        Label2->hide();
        Button10->show();
        Button10->setEnabled(true);
        Edit3->setEnabled(false);
        setGrey(Edit3, true);
    }
}

CorrectionValues ParticipantCorrectionWindow::values() const
{
    CorrectionValues v;
    v.startnummer = Edit5->text();
    v.name = Edit1->text();
    v.vorname = Edit2->text();
    v.jahr = Edit3->text();
    v.sex = maennlich->isChecked() ? 1 : (weiblich->isChecked() ? 0 : -1);
    v.altersklasse = ComboBox1->currentText();
    v.verein = ComboBox3->currentText();
    v.wettbewerb = Korr_Dist_CB->currentText();
    v.urkunde = BitCheckBox1->isChecked();
    v.bezahlt = BitCheckBox2->isChecked();
    v.startgeld = MaskEdit1->text();
    v.status = ComboBox6->currentIndex();
    const QList<registrationrules::SpecialScoringChoice>& scorings = m_logic->scorings();
    for (int i = 0; i < MyBitCheckBox.size(); ++i) {
        if (!scorings.at(i).isAll() && MyBitCheckBox.at(i)->isChecked())
            v.sonderwertungen.append(scorings.at(i).id);
    }
    v.lkz = ComboBox5->currentText();
    v.bundesland = ComboBox4->currentIndex();
    v.plz = Edit4->text();
    v.ort = Edit6->text();
    v.strasse = Edit7->text();
    v.handynummer = Edit8->text();
    v.startpassinhaber = BitCheckBox3->isChecked();
    v.leistung = ErgLabel->text();
    v.runners = m_runners;
    return v;
}

void ParticipantCorrectionWindow::focus(CorrectionField field)
{
    QWidget* target = nullptr;
    switch (field) {
    case CorrectionField::None:
        return;
    case CorrectionField::Startnummer:
        target = Edit5;
        break;
    case CorrectionField::Name:
        target = Edit1;
        break;
    case CorrectionField::Vorname:
        target = Edit2;
        break;
    case CorrectionField::Jahr:
        target = Edit3;
        break;
    case CorrectionField::Sex:
        target = maennlich->isChecked() ? maennlich : weiblich;
        break;
    case CorrectionField::Altersklasse:
        target = ComboBox1;
        break;
    case CorrectionField::Verein:
        target = ComboBox3;
        break;
    case CorrectionField::Wettbewerb:
        target = Korr_Dist_CB;
        break;
    case CorrectionField::Status:
        target = ComboBox6;
        break;
    case CorrectionField::Startgeld:
        target = MaskEdit1;
        break;
    case CorrectionField::Address:
        Button9Click();
        target = ComboBox5;
        break;
    }
    if (target && target->isEnabled())
        target->setFocus();
}

void ParticipantCorrectionWindow::BitBtn1Click()
{
    if (m_waiting)
        return;
    // The checks read the event file as it is now on disk, not as this window found it.
    QStringList fresh = m_session.document().Wettkampfdatei();
    QStringList relay;
    if (const QString& path = m_session.document().WettkampfDateiName(); !path.isEmpty()) {
        const textfile::Status read = EventDocument::readFiles(path, fresh, relay);
        if (!read.ok()) {
            m_session.prompter().error(read.message);
            return;
        }
    }
    ComboBox3->setEditText(clubcompletion::leave(ComboBox3->currentText()));
    const CorrectionValues v = values();
    const ParticipantCorrection::SendOutcome outcome
        = m_logic->BitBtn1Click(v, fresh, m_session.client().ClientID(), m_session.prompter());
    if (outcome.startnummerReset) {
        Edit5->setText(m_logic->AlteStartnummer());
        Edit5->setModified(false);
    }
    if (!outcome.request) {
        focus(outcome.focus);
        return;
    }

    m_sent = v;
    m_club = clubcompletion::enter(v.verein);
    m_waiting = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    BitBtn1->setEnabled(false);
    QPointer<ParticipantCorrectionWindow> self(this);
    m_session.client().sendAndAwait(
        *outcome.request, registrationrequests::kReplyTimeoutMs, [self](std::optional<NetzAntwort> reply) {
            if (self)
                self->answered(reply);
        });
}

void ParticipantCorrectionWindow::answered(const std::optional<NetzAntwort>& reply)
{
    if (!m_waiting)
        return;
    if (reply
        && (reply->Antwort == replies::Korrigiert1 || reply->Antwort == replies::Korrigiert2
            || reply->Antwort == replies::Korrigiert3)) {
        closeWithOk();
        return;
    }
    endWait();
    // A refusal was told by the client's reply handling; the window keeps what was typed.
    if (!reply)
        m_session.prompter().notice(QStringLiteral("Der Server hat die Korrektur nicht bestätigt.<br />Die "
                                                   "Korrektur wurde möglicherweise nicht gespeichert. Bitte "
                                                   "prüfen Sie die Verbindung und senden Sie erneut."));
}

void ParticipantCorrectionWindow::endWait()
{
    if (!m_waiting)
        return;
    m_waiting = false;
    QApplication::restoreOverrideCursor();
    if (BitBtn1)
        BitBtn1->setEnabled(true);
}

void ParticipantCorrectionWindow::done(int result)
{
    endWait();
    if (m_registered) {
        m_session.client().setCorrectionWindow(nullptr);
        m_registered = false;
    }
    QDialog::done(result);
}

QString ParticipantCorrectionWindow::startnummerText() const
{
    return m_sent ? m_sent->startnummer.trimmed() : Edit5->text();
}

Starter ParticipantCorrectionWindow::person() const
{
    const CorrectionValues v = m_sent ? *m_sent : values();
    Starter s;
    s.famname = v.name;
    s.vorname = v.vorname;
    s.gebjahr = m_logic->KorrekturJahrgang4();
    s.verein = m_club.shown.isEmpty() ? v.verein : m_club.shown;
    s.genus = v.sex < 0 ? 0 : v.sex;
    s.jahr = QDate::currentDate().year();
    s.LKZ = v.lkz;
    s.bundesland = v.bundesland;
    s.PLZ = v.plz;
    s.ort = v.ort;
    s.strasse = v.strasse;
    s.kontakt = v.handynummer;
    return s;
}

int ParticipantCorrectionWindow::AlterJahrgang4() const { return m_logic->AlterJahrgang4(); }

void ParticipantCorrectionWindow::closeWithOk()
{
    if (m_closed)
        return;
    m_closed = true;
    done(QDialog::Accepted);
}

void ParticipantCorrectionWindow::CheckSonderWertung()
{
    const QList<bool> open = m_logic->openScorings(Korr_Dist_CB->currentText(), ComboBox1->currentText());
    const QList<registrationrules::SpecialScoringChoice>& scorings = m_logic->scorings();
    bool anyEnabled = false;
    for (int i = 0; i < MyBitCheckBox.size(); ++i) {
        if (scorings.at(i).isAll())
            continue;
        MyBitCheckBox.at(i)->setEnabled(open.value(i));
        if (!open.value(i))
            MyBitCheckBox.at(i)->setChecked(false);
        anyEnabled = anyEnabled || open.value(i);
    }
    if (!MyBitCheckBox.isEmpty() && scorings.first().isAll()) {
        MyBitCheckBox.first()->setChecked(false);
        MyBitCheckBox.first()->setEnabled(anyEnabled);
    }
}

void ParticipantCorrectionWindow::StartgeldEintragen()
{
    if (!m_logic->feeEnabled())
        return;
    if (const std::optional<QString> fee = m_logic->feeFor(ComboBox1->currentText(), Korr_Dist_CB->currentText()))
        MaskEdit1->setText(*fee);
}

void ParticipantCorrectionWindow::applyClass(const ParticipantCorrection::ClassOutcome& outcome)
{
    if (outcome.altersklasse) {
        ComboBox1->setEditText(*outcome.altersklasse);
        if (!outcome.altersklasse->isEmpty()) {
            StartgeldEintragen();
            CheckSonderWertung();
        }
    }
    if (!outcome.notice.isEmpty())
        m_session.prompter().notice(outcome.notice);
    focus(outcome.focus);
}

void ParticipantCorrectionWindow::Edit1Exit()
{
    if (!m_logic->StaffelKorrektur())
        Edit1->setText(registrationrules::tidyFamilyName(Edit1->text()));
}

void ParticipantCorrectionWindow::Edit2Exit() { Edit2->setText(registrationrules::tidyName(Edit2->text())); }

void ParticipantCorrectionWindow::Edit3Exit()
{
    applyClass(m_logic->classFromYearAndSex(values(), ParticipantCorrection::ClassTrigger::YearLeft));
}

void ParticipantCorrectionWindow::RadioGroup1Exit()
{
    applyClass(m_logic->classFromYearAndSex(values(), ParticipantCorrection::ClassTrigger::SexLeft));
}

void ParticipantCorrectionWindow::ComboBox1Exit()
{
    focus(m_logic->checkHandChosenClass(values(), m_session.prompter()));
    StartgeldEintragen();
}

void ParticipantCorrectionWindow::Korr_Dist_CBClick()
{
    const QString competition = Korr_Dist_CB->currentText();
    if (!isCompetition(competition))
        return;
    m_staffelLaeuferAnzahl = m_logic->relaySize(competition);
    QString klasse = ComboBox1->currentText();
    const CorrectionValues v = values();
    const ParticipantCorrection::ClassOutcome computed
        = m_logic->classFromYearAndSex(v, ParticipantCorrection::ClassTrigger::YearLeft);
    if (!m_logic->StaffelKorrektur() && computed.altersklasse && !computed.altersklasse->isEmpty())
        klasse = *computed.altersklasse;
    else
        klasse = m_logic->mappedClass(competition, klasse);
    ComboBox1->clear();
    ComboBox1->addItems(m_logic->admittedClasses(competition));
    ComboBox1->setEditText(klasse);
    StartgeldEintragen();
    CheckSonderWertung();
}

bool ParticipantCorrectionWindow::ComboBox3KeyPress(QKeyEvent* event)
{
    QLineEdit* line = ComboBox3->lineEdit();
    const int key = event->key();
    if (key == Qt::Key_Right) {
        m_club = clubcompletion::acceptShown(m_club);
        return false;
    }
    const bool backspace = key == Qt::Key_Backspace;
    const QString text = event->text();
    if (!backspace && (text.isEmpty() || !text.at(0).isPrint()))
        return false;
    const bool wholeSelected = line->hasSelectedText() && line->selectedText() == line->text();
    m_club = clubcompletion::type(m_club, m_logic->clubs(), backspace ? QChar() : text.at(0), backspace, wholeSelected);
    line->setText(m_club.shown);
    line->setSelection(static_cast<int>(m_club.shown.size()), m_club.caret - static_cast<int>(m_club.shown.size()));
    if (!m_club.notice.isEmpty())
        m_session.prompter().notice(m_club.notice);
    return true;
}

void ParticipantCorrectionWindow::Button9Click()
{
    PopUpPanel2->show();
    ComboBox5->setFocus();
}

void ParticipantCorrectionWindow::BitBtn4Click()
{
    m_addressCopy = { ComboBox5->currentText(), ComboBox4->currentIndex(), Edit4->text(), Edit6->text(), Edit7->text(),
        Edit8->text() };
    PopUpPanel2->hide();
}

void ParticipantCorrectionWindow::BitBtn3Click()
{
    ComboBox5->setEditText(m_addressCopy.lkz);
    ComboBox4->setCurrentIndex(m_addressCopy.bundesland);
    Edit4->setText(m_addressCopy.plz);
    Edit6->setText(m_addressCopy.ort);
    Edit7->setText(m_addressCopy.strasse);
    Edit8->setText(m_addressCopy.handynummer);
    PopUpPanel2->hide();
}

void ParticipantCorrectionWindow::Button10Click()
{
    QStringList list;
    for (const TStaffelTN& r : std::as_const(m_runners))
        list.append(r.FamName + QStringLiteral(", ") + r.Vorname);
    RelayRunnerDialog dialog(
        m_session.prompter(), m_staffelLaeuferAnzahl, m_runners.isEmpty() ? m_logic->runnerList() : list, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    QList<std::pair<QString, QString>> rows;
    for (const RelayRunnerDialog::Runner& r : dialog.runners()) {
        while (rows.size() < r.row - 1)
            rows.append(std::pair<QString, QString>());
        rows.append({ r.famName, r.vorname });
    }
    m_runners = ParticipantCorrection::runnersFromRows(Edit5->text(), rows);
}

void ParticipantCorrectionWindow::MyBitCheckBoxClick(int index, bool checked)
{
    const QList<registrationrules::SpecialScoringChoice>& scorings = m_logic->scorings();
    if (scorings.at(index).isAll()) {
        for (int i = 0; i < MyBitCheckBox.size(); ++i) {
            if (i != index)
                MyBitCheckBox.at(i)->setChecked(checked && MyBitCheckBox.at(i)->isEnabled());
        }
    } else if (!checked && !scorings.isEmpty() && scorings.first().isAll()) {
        MyBitCheckBox.first()->setChecked(false);
    }
}

bool ParticipantCorrectionWindow::eventFilter(QObject* watched, QEvent* event)
{
    // An editable combo box keeps the focus itself and hands key and focus events to its line
    // edit directly, past any filter: the club box is watched as a whole.
    if (event->type() == QEvent::KeyPress && watched == ComboBox3)
        return ComboBox3KeyPress(static_cast<QKeyEvent*>(event));
    if (event->type() == QEvent::FocusIn && watched == ComboBox3) {
        m_club = clubcompletion::enter(ComboBox3->currentText());
    } else if (event->type() == QEvent::FocusOut) {
        // Leaving for another window of the program (a message box) is no leaving of the box.
        if (static_cast<QFocusEvent*>(event)->reason() == Qt::PopupFocusReason
            || static_cast<QFocusEvent*>(event)->reason() == Qt::ActiveWindowFocusReason)
            return QDialog::eventFilter(watched, event);
        if (watched == Edit1)
            Edit1Exit();
        else if (watched == Edit2)
            Edit2Exit();
        else if (watched == Edit3)
            Edit3Exit();
        else if ((watched == weiblich || watched == maennlich) && !RadioGroup1->isAncestorOf(focusWidget()))
            RadioGroup1Exit();
        else if (watched == ComboBox1)
            ComboBox1Exit();
        else if (watched == ComboBox3)
            ComboBox3->setEditText(clubcompletion::leave(ComboBox3->currentText()));
        else if (watched == MaskEdit1) {
            const QString fee = MaskEdit1->text().trimmed();
            if (fee.isEmpty() || fee == u"," || fee == u"00,00")
                BitCheckBox2->setChecked(false);
        } else if (watched == Edit6 || watched == Edit7 || watched == Edit8)
            static_cast<QLineEdit*>(watched)->setText(static_cast<QLineEdit*>(watched)->text().trimmed());
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace velocan
