/*
 * Shows one participant's registration data for correction and sends the corrected data to the
 * server. The rules live in ParticipantCorrection (m_logic), which is built from a fresh read of
 * the event file. The window builds its widgets (build), fills them from the logic's opened values
 * (fill) and reads them back as CorrectionValues (values). An event filter reacts to focus leaving
 * a field by asking the logic for class, fee and scoring updates. sendCorrection rereads the file,
 * lets the logic check the values, then sends and waits; answered ends that wait. m_waiting,
 * m_sent and m_closed together decide whether cancelling, closing or a late reply may end the
 * window.
 */
#include "registration/ui/participants/participant_correction_window.h"

#include "core/configuration.h"
#include "core/controls/bit_check_box.h"
#include "core/controls/literal_caption.h"
#include "core/event_identity.h"
#include "core/network/client_part.h"
#include "core/prompter.h"
#include "core/session.h"
#include "core/starter_database.h"
#include "core/time_text.h"
#include "core/ui/common_look.h"
#include "core/ui/escape_key.h"
#include "core/ui/window_placement.h"
#include "platform/sound.h"
#include "registration/participants/registration_rules.h"
#include "registration/ui/participants/relay_runner_dialog.h"

#include <QApplication>
#include <QCloseEvent>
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

    // Maximum length of the name, first name, town, street and mobile fields.
    constexpr int kNameLength = 40;

    // Creates a named line edit with a maximum length; the parent widget owns it.
    QLineEdit* edit(QWidget* parent, const char* name, int maxLength)
    {
        auto* e = new QLineEdit(parent);
        e->setObjectName(QString::fromLatin1(name));
        e->setMaxLength(maxLength);
        return e;
    }

    // NoInsert keeps Enter in an editable box from adding the typed text as a new list item.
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

    // The grey background marks a field that cannot be changed; an empty style sheet restores the
    // default look.
    void setGrey(QLineEdit* e, bool grey)
    {
        e->setStyleSheet(grey ? QStringLiteral("background-color: #E1E1E1;") : QString());
    }

    // Only a non-empty text that differs from kChooseCompetition counts as a chosen competition.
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
    // The document's in-memory lines are the starting point and stay in use when there is no file
    // name.
    QStringList lines = document.Wettkampfdatei();
    QStringList relay;
    if (!document.WettkampfDateiName().isEmpty()) {
        const textfile::Status read = EventDocument::readFilesOf(
            EventIdentity::of(document.Wettkampfdatei()), document.WettkampfDateiName(), lines, relay);
        if (!read.ok()) {
            session.prompter().error(read.message);
            // After a failed read the error is shown, and the window still opens on the in-memory
            // lines.
            lines = document.Wettkampfdatei();
        }
    }
    // The team's runners as the relay file holds them (also for the certificate window, which
    // lists none).
    QVector<TStaffelTN> runners;
    // For a relay, the team's runners are read for the trimmed start number; otherwise the list
    // stays empty.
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

    // build runs before the ok check, so the widgets exist even when opening failed; exec then
    // returns Rejected without showing the window.
    build();
    SetFormDesign(this);
    if (!m_logic->ok()) {
        session.prompter().notice(m_logic->error());
        return;
    }
    fill();
    // A correction typed and not sent is not thrown away unasked ("&Abbrechen", Escape, the title
    // bar); the window opens with nothing typed.
    m_shown = values();
    addCloseQuestion(this, [this] {
        return values() == m_shown || m_session.prompter().confirm(dropTypedInputQuestion(this), SafeAnswer::No);
    });
}

// Ends a pending wait so the wait cursor set by sendCorrection is restored.
ParticipantCorrectionWindow::~ParticipantCorrectionWindow() { endWait(); }

bool ParticipantCorrectionWindow::opened() const { return m_logic && m_logic->ok(); }

int ParticipantCorrectionWindow::KorrekturJahrgang4() const { return m_logic->KorrekturJahrgang4(); }

// A window whose logic failed to open is never shown.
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
    // One validator serves the start number, birth year and postcode; "\\d*" also accepts an empty
    // field.
    const auto digits = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), this);

    m_startNumberEdit = edit(this, "Edit5", registrationrules::kStartnummerDigits);
    m_startNumberEdit->setValidator(digits);
    QFont big = m_startNumberEdit->font();
    big.setPointSize(14);
    m_startNumberEdit->setFont(big);
    m_nameEdit = edit(this, "Edit1", kNameLength);
    m_firstNameEdit = edit(this, "Edit2", kNameLength);
    m_firstNameLabel = label(QStringLiteral("Vorname"), "Label2");
    m_runnersButton = new QPushButton(QStringLiteral("Staffelläufer namentlich erfassen"), this);
    m_runnersButton->setObjectName(QStringLiteral("Button10"));
    // Hidden by default. fill shows it only for a relay correction, in the same grid cell as the
    // first name, which it then replaces.
    m_runnersButton->hide();
    // Two digits, or the year written whole: a typed "1961" is never cut to "19".
    m_birthYearEdit = edit(this, "Edit3", 4);
    m_birthYearEdit->setValidator(digits);
    m_competitionBox = combo(this, "Korr_Dist_CB", false);
    m_ageClassBox = combo(this, "ComboBox1", true);
    m_clubBox = combo(this, "ComboBox3", true);
    m_clubBox->setMaxVisibleItems(4);
    m_clubBox->lineEdit()->setMaxLength(kNameLength + 1);
    // The box completes by its own rule (the typed part keeps the list's spelling); the combo
    // box's built-in completion would keep the typed case instead.
    m_clubBox->setCompleter(nullptr);
    m_statusBox = combo(this, "ComboBox6", false);
    // Items follow the order of Statuskuerzel, so the status index in CorrectionValues is a
    // position in that list.
    for (const QStringView s : Statuskuerzel)
        m_statusBox->addItem(s.toString());
    m_statusLabel = label(QStringLiteral("Status"), "Label8");

    m_sexBox = new QGroupBox(QStringLiteral(" Geschlecht "), this);
    m_sexBox->setObjectName(QStringLiteral("RadioGroup1"));
    m_femaleRadio = new QRadioButton(QStringLiteral("&weiblich"), m_sexBox);
    m_maleRadio = new QRadioButton(QStringLiteral("&männlich"), m_sexBox);
    auto* sexRow = new QHBoxLayout(m_sexBox);
    sexRow->addWidget(m_femaleRadio);
    sexRow->addWidget(m_maleRadio);

    m_addressButton = new QPushButton(QStringLiteral("A&dresse"), this);
    m_addressButton->setObjectName(QStringLiteral("Button9"));
    m_performanceLabel = label(QString(), "ErgLabel");
    // Never shown, but its text travels in values() as leistung, so the performance survives the
    // correction.
    m_performanceLabel->hide();

    int row = 0;
    grid->addWidget(label(QStringLiteral("Startnummer"), "Label5"), row, 0);
    grid->addWidget(m_startNumberEdit, row++, 1);
    grid->addWidget(label(QStringLiteral("Name"), "Label1"), row, 0);
    grid->addWidget(m_nameEdit, row++, 1);
    grid->addWidget(m_firstNameLabel, row, 0);
    grid->addWidget(m_firstNameEdit, row, 1);
    grid->addWidget(m_runnersButton, row++, 1);
    grid->addWidget(label(QStringLiteral("Wettbewerb"), "Label7"), row, 0);
    grid->addWidget(m_competitionBox, row++, 1);
    grid->addWidget(label(QStringLiteral("Geburtsjahr"), "Label3"), row, 0);
    grid->addWidget(m_birthYearEdit, row++, 1);
    grid->addWidget(m_sexBox, row++, 0, 1, 2);
    grid->addWidget(label(QStringLiteral("Altersklasse"), "Label4"), row, 0);
    grid->addWidget(m_ageClassBox, row++, 1);
    grid->addWidget(label(QStringLiteral("Verein"), "Label9"), row, 0);
    grid->addWidget(m_clubBox, row++, 1);
    grid->addWidget(m_statusLabel, row, 0);
    grid->addWidget(m_statusBox, row++, 1);
    grid->addWidget(m_addressButton, row++, 1);

    auto* special = new QGroupBox(QStringLiteral(" Sondereingaben "), this);
    special->setObjectName(QStringLiteral("GroupBox1"));
    auto* specialRows = new QGridLayout(special);
    m_certificateCheck
        = bitBox(special, QStringLiteral("BitCheckBox1"), QStringLiteral("&Teilnehmerurkunde gewünscht"));
    m_feePaidCheck = bitBox(special, QStringLiteral("BitCheckBox2"), QStringLiteral("&Startgeld bezahlt"));
    m_startPassCheck = bitBox(special, QStringLiteral("BitCheckBox3"), QStringLiteral("DLV-Startpassinhaber"));
    // Seven characters fit the pattern's longest form: four digits or spaces, a comma and two
    // digits, as in "1234,50".
    m_feeEdit = edit(special, "MaskEdit1", 7);
    m_feeEdit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9 ]{0,4},?[0-9 ]{0,2}")), this));
    m_currencyLabel = new QLabel(QStringLiteral("€"), special);
    m_currencyLabel->setObjectName(QStringLiteral("Label6"));
    specialRows->addWidget(m_certificateCheck, 0, 0, 1, 3);
    specialRows->addWidget(m_feePaidCheck, 1, 0);
    specialRows->addWidget(m_feeEdit, 1, 1);
    specialRows->addWidget(m_currencyLabel, 1, 2);
    specialRows->addWidget(m_startPassCheck, 2, 0, 1, 3);
    main->addWidget(special);

    auto* scorings = new QGroupBox(QStringLiteral(" Sonderwertungen "), this);
    scorings->setObjectName(QStringLiteral("GroupBox2"));
    auto* scoringLayout = new QVBoxLayout(scorings);
    m_scoringArea = new QScrollArea(scorings);
    m_scoringArea->setObjectName(QStringLiteral("ScrollBox1"));
    m_scoringArea->setWidgetResizable(true);
    m_scoringArea->setWidget(new QWidget(m_scoringArea));
    new QVBoxLayout(m_scoringArea->widget());
    scoringLayout->addWidget(m_scoringArea);
    main->addWidget(scorings);

    m_addressPanel = new QGroupBox(QStringLiteral(" Adresse erfassen "), this);
    m_addressPanel->setObjectName(QStringLiteral("PopUpPanel2"));
    auto* address = new QGridLayout(m_addressPanel);
    m_countryBox = combo(m_addressPanel, "ComboBox5", true);
    m_countryBox->addItems(Nationalitaeten());
    m_countryBox->lineEdit()->setMaxLength(3);
    m_stateBox = combo(m_addressPanel, "ComboBox4", false);
    m_stateBox->addItems(StarterDatabase::kBundeslaender);
    m_postcodeEdit = edit(m_addressPanel, "Edit4", 5);
    m_postcodeEdit->setValidator(digits);
    m_townEdit = edit(m_addressPanel, "Edit6", kNameLength);
    m_streetEdit = edit(m_addressPanel, "Edit7", kNameLength);
    m_mobileEdit = edit(m_addressPanel, "Edit8", kNameLength);
    m_addressOkButton = new QPushButton(QStringLiteral("&OK"), m_addressPanel);
    m_addressOkButton->setObjectName(QStringLiteral("BitBtn4"));
    m_addressCancelButton = new QPushButton(QStringLiteral("Abbr&uch"), m_addressPanel);
    m_addressCancelButton->setObjectName(QStringLiteral("BitBtn3"));
    const QList<std::pair<QString, QWidget*>> addressRows
        = { { QStringLiteral("Land"), m_countryBox }, { QStringLiteral("Bundesland"), m_stateBox },
              { QStringLiteral("PLZ"), m_postcodeEdit }, { QStringLiteral("Wohnort"), m_townEdit },
              { QStringLiteral("Strasse"), m_streetEdit }, { QStringLiteral("Handynummer"), m_mobileEdit } };
    for (int i = 0; i < addressRows.size(); ++i) {
        address->addWidget(new QLabel(addressRows.at(i).first, m_addressPanel), i, 0);
        address->addWidget(addressRows.at(i).second, i, 1);
    }
    auto* addressButtons = new QHBoxLayout;
    addressButtons->addWidget(m_addressCancelButton);
    addressButtons->addWidget(m_addressOkButton);
    // The button row goes below the last address row, at row index addressRows.size(), which is 6
    // here.
    address->addLayout(addressButtons, static_cast<int>(addressRows.size()), 0, 1, 2);
    // Over the window, not in its layout: opening it must not make the window taller than the screen.
    m_addressOverlay = new PanelOverWindow(m_addressPanel);
    // Escape closes the panel with what was typed in it, never the window with the corrections.
    closePanelOnEscape(m_addressPanel, [this] { acceptAddress(); });

    auto* buttons = new QHBoxLayout;
    m_cancelButton = new QPushButton(QStringLiteral("&Abbrechen"), this);
    m_cancelButton->setObjectName(QStringLiteral("BitBtn2"));
    m_applyButton = new QPushButton(QStringLiteral("Ü&bernehmen"), this);
    m_applyButton->setObjectName(QStringLiteral("BitBtn1"));
    m_applyButton->setDefault(true);
    buttons->addStretch();
    buttons->addWidget(m_cancelButton);
    buttons->addWidget(m_applyButton);
    main->addLayout(buttons);

    connect(m_applyButton, &QPushButton::clicked, this, &ParticipantCorrectionWindow::sendCorrection);
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_addressButton, &QPushButton::clicked, this, &ParticipantCorrectionWindow::openAddress);
    connect(m_addressOkButton, &QPushButton::clicked, this, &ParticipantCorrectionWindow::acceptAddress);
    connect(m_addressCancelButton, &QPushButton::clicked, this, &ParticipantCorrectionWindow::cancelAddress);
    connect(m_runnersButton, &QPushButton::clicked, this, &ParticipantCorrectionWindow::enterRelayRunners);
    // activated fires only on a user's choice, not on the setCurrentIndex in fill, so opening the
    // window does not trigger competitionChosen.
    connect(m_competitionBox, &QComboBox::activated, this, [this] { competitionChosen(); });
    connect(m_ageClassBox, &QComboBox::activated, this, [this] { CheckSonderWertung(); });
    // editTextChanged also fires on setEditText from fill, applyClass and competitionChosen; the
    // focus check limits the fee refill to typing in the box.
    connect(m_ageClassBox, &QComboBox::editTextChanged, this, [this] {
        if (m_ageClassBox->hasFocus())
            StartgeldEintragen();
    });
    // Ticking "Startgeld bezahlt" with an empty fee fills in the fee for the class and
    // competition. A lone comma or "00,00" counts as empty.
    auto paidClicked = [this] {
        const QString fee = m_feeEdit->text().trimmed();
        if (m_feePaidCheck->isChecked() && (fee.isEmpty() || fee == u"," || fee == u"00,00"))
            StartgeldEintragen();
    };
    connect(m_feePaidCheck, &TBitCheckBox::clicked, this, paidClicked);
    // keyReleased gives the keyboard toggle the same treatment as a mouse click.
    connect(m_feePaidCheck, &TBitCheckBox::keyReleased, this, paidClicked);
    for (QLineEdit* e : { m_nameEdit, m_firstNameEdit }) {
        connect(e, &QLineEdit::textEdited, this, [this, e] {
            if (e->text().size() > kNameLength)
                QApplication::beep();
        });
    }
    // These widgets feed the event filter with the focus-out events behind tidying, class, fee and
    // sex updates.
    for (QWidget* w : std::initializer_list<QWidget*> { m_nameEdit, m_firstNameEdit, m_birthYearEdit, m_femaleRadio,
             m_maleRadio, m_ageClassBox, m_clubBox, m_feeEdit, m_townEdit, m_streetEdit, m_mobileEdit })
        w->installEventFilter(this);
}

void ParticipantCorrectionWindow::fill()
{
    const ParticipantCorrection& logic = *m_logic;
    const CorrectionValues& v = logic.opened();

    m_startNumberEdit->setText(v.startnummer);
    // An editable start number gets a dark red background with white text; a locked one gets grey.
    const bool numberOpen = logic.startnummerEnabled();
    m_startNumberEdit->setEnabled(numberOpen);
    m_startNumberEdit->setStyleSheet(numberOpen ? QStringLiteral("background-color: rgb(189,0,0); color: white;")
                                                : QStringLiteral("background-color: #E1E1E1;"));
    m_nameEdit->setText(v.name);
    m_firstNameEdit->setText(v.vorname);
    m_birthYearEdit->setText(v.jahr);
    // sex 0 is female and 1 is male. Any other value leaves both radios unchecked, which values()
    // reports as -1.
    m_femaleRadio->setChecked(v.sex == 0);
    m_maleRadio->setChecked(v.sex == 1);

    m_competitionBox->addItems(logic.competitionItems());
    // A competition that is not in the list falls back to the first item, because findText returns
    // -1 and max(0, -1) is 0.
    m_competitionBox->setCurrentIndex(std::max(0, m_competitionBox->findText(v.wettbewerb)));
    m_ageClassBox->addItems(logic.admittedClasses(v.wettbewerb));
    // The list holds only classes admitted for the opened competition, while the edit text shows
    // the stored class even when it is not among them.
    m_ageClassBox->setEditText(v.altersklasse);
    m_clubBox->addItems(logic.clubs());
    m_clubBox->setEditText(v.verein);
    m_statusBox->setCurrentIndex(v.status);
    m_statusBox->setEnabled(logic.statusEnabled());
    m_statusLabel->setEnabled(logic.statusEnabled());
    m_performanceLabel->setText(v.leistung);

    m_certificateCheck->setChecked(v.urkunde);
    m_certificateCheck->setEnabled(logic.urkundeEnabled() && logic.feeEnabled());
    m_feePaidCheck->setChecked(v.bezahlt);
    m_feePaidCheck->setEnabled(logic.bezahltEnabled() && logic.feeEnabled());
    m_startPassCheck->setChecked(v.startpassinhaber);
    m_startPassCheck->setEnabled(logic.startpassEnabled());
    m_feeEdit->setText(v.startgeld);
    m_feeEdit->setEnabled(logic.feeEnabled());
    m_currencyLabel->setVisible(logic.feeEnabled());
    m_competitionBox->setEnabled(logic.competitionEnabled());
    if (!logic.feeEnabled())
        setGrey(m_feeEdit, true);

    m_countryBox->setEditText(v.lkz);
    m_stateBox->setCurrentIndex(v.bundesland);
    m_postcodeEdit->setText(v.plz);
    m_townEdit->setText(v.ort);
    m_streetEdit->setText(v.strasse);
    m_mobileEdit->setText(v.handynummer);
    // The address as last accepted; cancelAddress restores the panel from this copy.
    m_addressCopy = { v.lkz, v.bundesland, v.plz, v.ort, v.strasse, v.handynummer };

    // One box per special scoring; the "all" box first, the others indented below it.
    const QList<registrationrules::SpecialScoringChoice>& scorings = logic.scorings();
    QLayout* scoringLayout = m_scoringArea->widget()->layout();
    for (int i = 0; i < scorings.size(); ++i) {
        const registrationrules::SpecialScoringChoice& s = scorings.at(i);
        TBitCheckBox* box
            = bitBox(m_scoringArea->widget(), QStringLiteral("MyBitCheckBox%1").arg(s.id), literalCaption(s.name));
        // Real scorings are indented by 10 under the "all" box. The "all" box is never checked at
        // opening.
        box->setContentsMargins(s.isAll() ? 0 : 10, 0, 0, 0);
        box->setChecked(!s.isAll() && v.sonderwertungen.contains(s.id));
        // The index i links the box to scorings.at(i). Boxes are appended in scoring order, and
        // values(), CheckSonderWertung and scoringBoxClicked all rely on that alignment.
        connect(box, &TBitCheckBox::clicked, this, [this, i, box] { scoringBoxClicked(i, box->isChecked()); });
        scoringLayout->addWidget(box);
        m_scoringBoxes.append(box);
    }
    const QList<bool> open = logic.openScorings(v.wettbewerb, v.altersklasse);
    bool anyEnabled = false;
    for (int i = 0; i < m_scoringBoxes.size(); ++i) {
        if (scorings.at(i).isAll())
            continue;
        TBitCheckBox* box = m_scoringBoxes.at(i);
        // The registration window's checked boxes stay as they are; the certificate window's data
        // is checked against the competition and class.
        const bool enabled
            = open.value(i) || (logic.opener() == CorrectionOpener::RegistrationWindow && box->isChecked());
        box->setEnabled(enabled);
        if (!enabled)
            box->setChecked(false);
        anyEnabled = anyEnabled || enabled;
    }
    // The "all" box is usable only while at least one real scoring box is enabled.
    if (!m_scoringBoxes.isEmpty() && scorings.first().isAll())
        m_scoringBoxes.first()->setEnabled(anyEnabled);

    m_runners = v.runners;
    m_relaySize = logic.relaySize(v.wettbewerb);
    // A relay correction locks the team name and birth year, and puts the runners button where the
    // first name was.
    if (logic.StaffelKorrektur()) {
        m_nameEdit->setEnabled(false);
        setGrey(m_nameEdit, true);
        m_firstNameEdit->hide();
        m_firstNameLabel->hide();
        m_runnersButton->show();
        m_runnersButton->setEnabled(true);
        m_birthYearEdit->setEnabled(false);
        setGrey(m_birthYearEdit, true);
    }
}

CorrectionValues ParticipantCorrectionWindow::values() const
{
    CorrectionValues v;
    v.startnummer = m_startNumberEdit->text();
    v.name = m_nameEdit->text();
    v.vorname = m_firstNameEdit->text();
    v.jahr = m_birthYearEdit->text();
    v.sex = m_maleRadio->isChecked() ? 1 : (m_femaleRadio->isChecked() ? 0 : -1);
    v.altersklasse = m_ageClassBox->currentText();
    v.verein = m_clubBox->currentText();
    v.wettbewerb = m_competitionBox->currentText();
    v.urkunde = m_certificateCheck->isChecked();
    v.bezahlt = m_feePaidCheck->isChecked();
    v.startgeld = m_feeEdit->text();
    v.status = m_statusBox->currentIndex();
    const QList<registrationrules::SpecialScoringChoice>& scorings = m_logic->scorings();
    // The "all" box contributes no id; only checked real scorings are collected, in list order.
    for (int i = 0; i < m_scoringBoxes.size(); ++i) {
        if (!scorings.at(i).isAll() && m_scoringBoxes.at(i)->isChecked())
            v.sonderwertungen.append(scorings.at(i).id);
    }
    v.lkz = m_countryBox->currentText();
    v.bundesland = m_stateBox->currentIndex();
    v.plz = m_postcodeEdit->text();
    v.ort = m_townEdit->text();
    v.strasse = m_streetEdit->text();
    v.handynummer = m_mobileEdit->text();
    v.startpassinhaber = m_startPassCheck->isChecked();
    v.leistung = m_performanceLabel->text();
    v.runners = m_runners;
    return v;
}

// Moves focus to the field the logic named. For Address the panel opens first, and a disabled
// target is left without focus.
void ParticipantCorrectionWindow::focus(CorrectionField field)
{
    QWidget* target = nullptr;
    switch (field) {
    case CorrectionField::None:
        return;
    case CorrectionField::Startnummer:
        target = m_startNumberEdit;
        break;
    case CorrectionField::Name:
        target = m_nameEdit;
        break;
    case CorrectionField::Vorname:
        target = m_firstNameEdit;
        break;
    case CorrectionField::Jahr:
        target = m_birthYearEdit;
        break;
    case CorrectionField::Sex:
        // With neither radio checked, the female radio takes the focus.
        target = m_maleRadio->isChecked() ? m_maleRadio : m_femaleRadio;
        break;
    case CorrectionField::Altersklasse:
        target = m_ageClassBox;
        break;
    case CorrectionField::Verein:
        target = m_clubBox;
        break;
    case CorrectionField::Wettbewerb:
        target = m_competitionBox;
        break;
    case CorrectionField::Status:
        target = m_statusBox;
        break;
    case CorrectionField::Startgeld:
        target = m_feeEdit;
        break;
    case CorrectionField::Address:
        openAddress();
        target = m_countryBox;
        break;
    }
    if (target && target->isEnabled())
        target->setFocus();
}

void ParticipantCorrectionWindow::sendCorrection()
{
    // A second click while a request is outstanding does nothing.
    if (m_waiting)
        return;
    // The checks read the event file as it is now on disk, not as this window found it.
    QStringList fresh = m_session.document().Wettkampfdatei();
    QStringList relay;
    if (const QString& path = m_session.document().WettkampfDateiName(); !path.isEmpty()) {
        const textfile::Status read
            = EventDocument::readFilesOf(EventIdentity::of(m_session.document().Wettkampfdatei()), path, fresh, relay);
        // If the fresh read fails, nothing is sent and the window keeps its input.
        if (!read.ok()) {
            m_session.prompter().error(read.message);
            return;
        }
    }
    // The club is tidied the same way the club box's focus-out does, so a club typed and never
    // left is sent in the same form.
    m_clubBox->setEditText(clubcompletion::leave(m_clubBox->currentText()));
    const CorrectionValues v = values();
    const ParticipantCorrection::SendOutcome outcome
        = m_logic->checkSend(v, fresh, m_session.client().ClientID(), m_session.prompter());
    // When the logic resets the start number, the old one is restored and the edit is marked
    // unmodified.
    if (outcome.startnummerReset) {
        m_startNumberEdit->setText(m_logic->AlteStartnummer());
        m_startNumberEdit->setModified(false);
    }
    // No request means a check failed and the logic has already spoken to the user; focus goes to
    // the field it names.
    if (!outcome.request) {
        focus(outcome.focus);
        return;
    }

    // m_sent keeps what went out. person(), correctedStartnummer() and the late-reply check read
    // it instead of the widgets.
    m_sent = v;
    m_club = clubcompletion::enter(v.verein);
    m_waiting = true;
    // The wait state shows the busy cursor and disables both buttons; endWait undoes this. Escape
    // and closing only beep meanwhile.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_applyButton->setEnabled(false);
    m_cancelButton->setEnabled(false);
    SentRequest request(*outcome.request);
    // The corrected person goes into the starter database once the server has stored it, looked
    // up by the year it had; the club in any case.
    const Starter corrected = person();
    // The starter database flag is set only when the window was opened from the registration
    // window and the corrected year is not negative.
    request.starter = SentRequest::StarterEntry { corrected,
        m_logic->opener() == CorrectionOpener::RegistrationWindow && corrected.gebjahr >= 0, m_logic->AlterJahrgang4(),
        corrected.verein };
    m_session.client().sendAndAwait(std::move(request), registrationrequests::kReplyTimeoutMs, this,
        [this](const ReplyOutcome& reply) { answered(reply); });
}

void ParticipantCorrectionWindow::answered(const ReplyOutcome& outcome)
{
    using Kind = ReplyOutcome::Kind;
    Prompter& prompter = m_session.prompter();
    // A late reply always warns, even after the wait has ended. It closes the window only if the
    // server stored the data, no new request is waiting, and the widgets still equal what was
    // sent.
    if (outcome.kind == Kind::Late) {
        prompter.message(replyoutcome::message(outcome), MsgType::Warning);
        // Stored after all, and the window still shows what was sent: it is done, and
        // "Übernehmen" is not offered for it again.
        if (outcome.lateButStored() && !m_waiting && m_sent && values() == *m_sent)
            closeWithOk();
        return;
    }
    // Other kinds arriving after the wait has ended are ignored.
    if (!m_waiting)
        return;
    // A database error is shown, but a stored correction still closes the window with Accepted.
    if (outcome.kind == Kind::Stored) {
        if (!outcome.databaseError.isEmpty())
            prompter.error(outcome.databaseError);
        closeWithOk();
        return;
    }
    // Every remaining kind (refused, not sent, unconfirmed) re-enables the buttons before its
    // message.
    endWait();
    // The window keeps what was typed.
    if (outcome.kind == Kind::Refused)
        prompter.captionedMessage(outcome.reason, MsgType::Warning, QStringLiteral("ACHTUNG !"));
    else if (outcome.kind == Kind::NotSent && !outcome.reason.isEmpty())
        prompter.notice(QStringLiteral("Die Korrektur wurde nicht gesendet: %1").arg(outcome.reason.toHtmlEscaped()));
    else if (outcome.kind == Kind::NotSent)
        prompter.notice(QStringLiteral("Die Korrektur konnte nicht gesendet werden: keine Verbindung zum Server."));
    else
        prompter.notice(QStringLiteral("Der Server hat die Korrektur nicht bestätigt.<br />Die "
                                       "Korrektur wurde möglicherweise nicht gespeichert. Bitte "
                                       "prüfen Sie die Verbindung und senden Sie erneut."));
}

// Idempotent, so the destructor and done() can both call it, and the restore stays paired with the
// one setOverrideCursor in sendCorrection.
void ParticipantCorrectionWindow::endWait()
{
    if (!m_waiting)
        return;
    m_waiting = false;
    QApplication::restoreOverrideCursor();
    if (m_applyButton)
        m_applyButton->setEnabled(true);
    if (m_cancelButton)
        m_cancelButton->setEnabled(true);
}

// Covers "&Abbrechen" and Escape. During a wait it only beeps; otherwise mayCloseWindow runs the
// close question set up in the constructor.
void ParticipantCorrectionWindow::reject()
{
    if (m_waiting) {
        m_session.sound().warningBeep();
        return;
    }
    if (!mayCloseWindow(this))
        return;
    QDialog::reject();
}

void ParticipantCorrectionWindow::closeEvent(QCloseEvent* event)
{
    // Closing during a wait is refused unless closeWithOk has started the close.
    if (m_waiting && !m_closed) {
        m_session.sound().warningBeep();
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void ParticipantCorrectionWindow::done(int result)
{
    // Whatever path closes the dialog, the wait state ends first.
    endWait();
    QDialog::done(result);
}

QString ParticipantCorrectionWindow::correctedStartnummer() const
{
    // After a send this is the start number as sent, trimmed; before any send it is the edit's
    // text untrimmed.
    return m_sent ? m_sent->startnummer.trimmed() : m_startNumberEdit->text();
}

QString ParticipantCorrectionWindow::correctedClub() const { return person().verein; }

// Builds the person from the sent values if there are any, else from the widgets. The year comes
// from the logic, not the typed text. The club prefers the completion's shown spelling, a missing
// sex (-1) becomes 0, and jahr is the current year.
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
    // Runs once; m_closed also lets closeEvent through during a wait.
    if (m_closed)
        return;
    m_closed = true;
    done(QDialog::Accepted);
}

// Recomputes the scoring boxes for the current competition and class. Unlike fill, a box the rules
// close is unchecked whatever the opener, and the "all" box is always unchecked here.
void ParticipantCorrectionWindow::CheckSonderWertung()
{
    const QList<bool> open = m_logic->openScorings(m_competitionBox->currentText(), m_ageClassBox->currentText());
    const QList<registrationrules::SpecialScoringChoice>& scorings = m_logic->scorings();
    bool anyEnabled = false;
    for (int i = 0; i < m_scoringBoxes.size(); ++i) {
        if (scorings.at(i).isAll())
            continue;
        m_scoringBoxes.at(i)->setEnabled(open.value(i));
        if (!open.value(i))
            m_scoringBoxes.at(i)->setChecked(false);
        anyEnabled = anyEnabled || open.value(i);
    }
    if (!m_scoringBoxes.isEmpty() && scorings.first().isAll()) {
        m_scoringBoxes.first()->setChecked(false);
        m_scoringBoxes.first()->setEnabled(anyEnabled);
    }
}

void ParticipantCorrectionWindow::StartgeldEintragen()
{
    // The fee field is left alone when fees are disabled or the logic has no fee for this class
    // and competition.
    if (!m_logic->feeEnabled())
        return;
    if (const std::optional<QString> fee
        = m_logic->feeFor(m_ageClassBox->currentText(), m_competitionBox->currentText()))
        m_feeEdit->setText(*fee);
}

void ParticipantCorrectionWindow::applyClass(const ParticipantCorrection::ClassOutcome& outcome)
{
    // No class in the outcome leaves the box untouched. An empty class clears the box text but
    // skips the fee and scoring refresh.
    if (outcome.altersklasse) {
        m_ageClassBox->setEditText(*outcome.altersklasse);
        if (!outcome.altersklasse->isEmpty()) {
            StartgeldEintragen();
            CheckSonderWertung();
        }
    }
    if (!outcome.notice.isEmpty())
        m_session.prompter().notice(outcome.notice);
    focus(outcome.focus);
}

void ParticipantCorrectionWindow::leaveName()
{
    // A relay's team name is locked and is not tidied.
    if (!m_logic->StaffelKorrektur())
        m_nameEdit->setText(registrationrules::tidyFamilyName(m_nameEdit->text()));
}

void ParticipantCorrectionWindow::leaveFirstName()
{
    m_firstNameEdit->setText(registrationrules::tidyName(m_firstNameEdit->text()));
}

void ParticipantCorrectionWindow::leaveBirthYear()
{
    // The trigger tells the logic which field was left; the rest of the input comes from values().
    applyClass(m_logic->classFromYearAndSex(values(), ParticipantCorrection::ClassTrigger::YearLeft));
}

void ParticipantCorrectionWindow::leaveSex()
{
    applyClass(m_logic->classFromYearAndSex(values(), ParticipantCorrection::ClassTrigger::SexLeft));
}

void ParticipantCorrectionWindow::leaveAgeClass()
{
    // The fee is refilled whether or not the hand-chosen class passed the check.
    focus(m_logic->checkHandChosenClass(values(), m_session.prompter()));
    StartgeldEintragen();
}

// For a non-relay entry, the class worked out from year and sex wins when it is non-empty.
// Otherwise the logic maps the old class onto the new competition. The class list is then refilled
// with the classes admitted there.
void ParticipantCorrectionWindow::competitionChosen()
{
    const QString competition = m_competitionBox->currentText();
    if (!isCompetition(competition))
        return;
    m_relaySize = m_logic->relaySize(competition);
    QString klasse = m_ageClassBox->currentText();
    const CorrectionValues v = values();
    const ParticipantCorrection::ClassOutcome computed
        = m_logic->classFromYearAndSex(v, ParticipantCorrection::ClassTrigger::YearLeft);
    if (!m_logic->StaffelKorrektur() && computed.altersklasse && !computed.altersklasse->isEmpty())
        klasse = *computed.altersklasse;
    else
        klasse = m_logic->mappedClass(competition, klasse);
    m_ageClassBox->clear();
    m_ageClassBox->addItems(m_logic->admittedClasses(competition));
    m_ageClassBox->setEditText(klasse);
    StartgeldEintragen();
    CheckSonderWertung();
}

// Returns true when the key was handled here and must not reach the box. Right accepts the shown
// completion and still lets the caret move. Non-printable keys other than Backspace pass through.
bool ParticipantCorrectionWindow::clubKeyPressed(QKeyEvent* event)
{
    QLineEdit* line = m_clubBox->lineEdit();
    const int key = event->key();
    if (key == Qt::Key_Right) {
        m_club = clubcompletion::acceptShown(m_club);
        return false;
    }
    const bool backspace = key == Qt::Key_Backspace;
    const QString text = event->text();
    if (!backspace && (text.isEmpty() || !text.at(0).isPrint()))
        return false;
    // A wholly selected text tells the completion that the typed character replaces everything.
    const bool wholeSelected = line->hasSelectedText() && line->selectedText() == line->text();
    m_club = clubcompletion::type(m_club, m_logic->clubs(), backspace ? QChar() : text.at(0), backspace, wholeSelected);
    line->setText(m_club.shown);
    // The selection runs backwards from the end of the shown text to the caret, so the completed
    // tail stays selected and the next keystroke replaces it. Example: shown "Sportverein" (11
    // characters) with caret 5 gives setSelection(11, -6).
    line->setSelection(static_cast<int>(m_club.shown.size()), m_club.caret - static_cast<int>(m_club.shown.size()));
    if (!m_club.notice.isEmpty())
        m_session.prompter().notice(m_club.notice);
    return true;
}

void ParticipantCorrectionWindow::openAddress()
{
    m_addressOverlay->show();
    m_countryBox->setFocus();
}

void ParticipantCorrectionWindow::acceptAddress()
{
    // values() reads the address widgets directly, so this copy only decides what a later cancel
    // restores.
    m_addressCopy = { m_countryBox->currentText(), m_stateBox->currentIndex(), m_postcodeEdit->text(),
        m_townEdit->text(), m_streetEdit->text(), m_mobileEdit->text() };
    m_addressOverlay->hide();
}

void ParticipantCorrectionWindow::cancelAddress()
{
    m_countryBox->setEditText(m_addressCopy.lkz);
    m_stateBox->setCurrentIndex(m_addressCopy.bundesland);
    m_postcodeEdit->setText(m_addressCopy.plz);
    m_townEdit->setText(m_addressCopy.ort);
    m_streetEdit->setText(m_addressCopy.strasse);
    m_mobileEdit->setText(m_addressCopy.handynummer);
    m_addressOverlay->hide();
}

void ParticipantCorrectionWindow::enterRelayRunners()
{
    QStringList list;
    // Runners already entered are offered as "Name, Vorname"; with none yet, the logic's list is
    // offered instead.
    for (const TStaffelTN& r : std::as_const(m_runners))
        list.append(r.FamName + QStringLiteral(", ") + r.Vorname);
    RelayRunnerDialog dialog(
        m_session.prompter(), m_relaySize, m_runners.isEmpty() ? m_logic->runnerList() : list, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    QList<std::pair<QString, QString>> rows;
    for (const RelayRunnerDialog::Runner& r : dialog.runners()) {
        // The dialog's rows are numbered from 1. Empty pairs fill any gap so each runner lands at
        // index row - 1; runners on rows 1 and 3 give [A, empty, C].
        while (rows.size() < r.row - 1)
            rows.append(std::pair<QString, QString>());
        rows.append({ r.famName, r.vorname });
    }
    // The runners are tied to the start number as currently typed.
    m_runners = ParticipantCorrection::runnersFromRows(m_startNumberEdit->text(), rows);
}

void ParticipantCorrectionWindow::scoringBoxClicked(int index, bool checked)
{
    const QList<registrationrules::SpecialScoringChoice>& scorings = m_logic->scorings();
    // The "all" box sets every other enabled box to its own state and unchecks the disabled ones.
    // Unchecking a real box also unchecks "all"; checking one never checks "all".
    if (scorings.at(index).isAll()) {
        for (int i = 0; i < m_scoringBoxes.size(); ++i) {
            if (i != index)
                m_scoringBoxes.at(i)->setChecked(checked && m_scoringBoxes.at(i)->isEnabled());
        }
    } else if (!checked && !scorings.isEmpty() && scorings.first().isAll()) {
        m_scoringBoxes.first()->setChecked(false);
    }
}

bool ParticipantCorrectionWindow::eventFilter(QObject* watched, QEvent* event)
{
    // An editable combo box keeps the focus itself and hands key and focus events to its line
    // edit directly, past any filter: the club box is watched as a whole.
    if (event->type() == QEvent::KeyPress && watched == m_clubBox)
        return clubKeyPressed(static_cast<QKeyEvent*>(event));
    if (event->type() == QEvent::FocusIn && watched == m_clubBox) {
        // Entering the club box starts a new completion from its current text.
        m_club = clubcompletion::enter(m_clubBox->currentText());
    } else if (event->type() == QEvent::FocusOut) {
        // Leaving for another window of the program (a message box) is no leaving of the box.
        if (static_cast<QFocusEvent*>(event)->reason() == Qt::PopupFocusReason
            || static_cast<QFocusEvent*>(event)->reason() == Qt::ActiveWindowFocusReason)
            return QDialog::eventFilter(watched, event);
        if (watched == m_nameEdit)
            leaveName();
        else if (watched == m_firstNameEdit)
            leaveFirstName();
        else if (watched == m_birthYearEdit)
            leaveBirthYear();
        else if ((watched == m_femaleRadio || watched == m_maleRadio) && !m_sexBox->isAncestorOf(focusWidget()))
            leaveSex();
        else if (watched == m_ageClassBox)
            leaveAgeClass();
        else if (watched == m_clubBox)
            m_clubBox->setEditText(clubcompletion::leave(m_clubBox->currentText()));
        else if (watched == m_feeEdit) {
            const QString fee = m_feeEdit->text().trimmed();
            // A fee left empty or zero unticks "Startgeld bezahlt".
            if (fee.isEmpty() || fee == u"," || fee == u"00,00")
                m_feePaidCheck->setChecked(false);
        } else if (watched == m_townEdit || watched == m_streetEdit || watched == m_mobileEdit)
            static_cast<QLineEdit*>(watched)->setText(static_cast<QLineEdit*>(watched)->text().trimmed());
    }
    // Every event except a handled club key continues to the default handling.
    return QDialog::eventFilter(watched, event);
}

} // namespace velocan
