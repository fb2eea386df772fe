/*
 * Dialogs that print certificates from a certificate layout: a free-entry dialog whose edits fill
 * the layout's text elements, and the main dialog for individual, team and stage scorings. In the
 * main dialog the scoring box fills the competition list, the competition fills the class list and
 * time list, and the class choice fills the team list. computeResults builds m_ergebniszeilen, the
 * result rows that the labels, the team list and printing read by field. While ErgebnisseVorhanden
 * is set, results are recomputed from a reloaded event, and stage scorings rebuild their totals
 * from all stages first. Printing goes through CertificatePrinter with a job built in printRows;
 * free print draws its one page itself.
 */
#include "output/ui/certificates/certificate_dialog.h"

#include "core/controls/named.h"
#include "core/event_document.h"
#include "core/event_lines.h"
#include "core/event_lookups.h"
#include "core/network/client_part.h"
#include "core/prompter.h"
#include "core/results/ranking.h"
#include "core/results/stage_queries.h"
#include "core/results/team_results.h"
#include "core/session.h"
#include "core/settings.h"
#include "core/ui/common_look.h"
#include "core/ui/small_helpers.h"
#include "core/ui/window_placement.h"
#include "output/certificates/certificate_page.h"
#include "output/stages/stage_race.h"
#include "platform/sound.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

namespace velocan {

namespace el = eventlines;

namespace {

    const QString kNoResult = QStringLiteral("99:99:99,99");

    // Enables or disables the widget and greys its background when disabled, so inactive edits
    // look distinct from active ones.
    void highlight(QWidget* w, bool an)
    {
        w->setEnabled(an);
        w->setStyleSheet(an ? QStringLiteral("background: #FFFFFF") : QStringLiteral("background: #E6E6E6"));
    }

} // namespace

// --- Manual data entry -------------------------------------------------------------------------

FreeCertificateDialog::FreeCertificateDialog(Session& session, const QString& layoutdatei, QWidget* parent)
    : QDialog(parent, Qt::Tool)
{
    setObjectName(QStringLiteral("Form55"));
    centreOnScreen(this);
    setWindowTitle(QStringLiteral("Manuelle Dateneingabe für Urkundendruck"));
    auto* haupt = new QVBoxLayout(this);
    auto* hinweis
        = new QLabel(QStringLiteral("Achtung !  Die in dieser Maske eingegebenen Daten erscheinen unverändert "
                                    "auf den ausgedruckten Urkunden."),
            this);
    hinweis->setWordWrap(true);
    hinweis->setAlignment(Qt::AlignCenter);
    QFont f = hinweis->font();
    f.setBold(true);
    hinweis->setFont(f);
    haupt->addWidget(hinweis);
    m_fieldArea = named(new QScrollArea(this), "ScrollBox1");
    auto* innen = new QWidget(m_fieldArea);
    auto* raster = new QGridLayout(innen);
    // The layout is read from the given file; only free fields whose layout element is text get a
    // label and an edit.
    const certificates::LayoutLesen l = certificates::LayoutLaden(layoutdatei);
    for (const certificates::FreiesFeld& feld :
        certificates::FreieFelder(l.layout, session.document().Wettkampfdatei())) {
        if (!l.layout.elemente.at(feld.element).istText())
            continue;
        auto* label = new QLabel(feld.beschriftung, innen);
        label->setObjectName(QStringLiteral("MyLabel%1").arg(feld.element));
        auto* edit = new QLineEdit(feld.text, innen);
        edit->setObjectName(QStringLiteral("MyEdit%1").arg(feld.element));
        edit->setMinimumWidth(180);
        // The grid row follows the number of edits so far, so skipped non-text fields leave no
        // empty rows.
        const int zeile = static_cast<int>(m_edits.size());
        raster->addWidget(label, zeile, 0);
        raster->addWidget(edit, zeile, 1);
        m_edits.append(edit);
        // m_elements holds, at the same position as each edit, its layout element index; edit()
        // looks an element up through it.
        m_elements.append(feld.element);
    }
    m_fieldArea->setWidget(innen);
    m_fieldArea->setWidgetResizable(true);
    haupt->addWidget(m_fieldArea, 1);
    auto* knoepfe = new QHBoxLayout;
    m_cancelButton = named(new QPushButton(QStringLiteral("&Abbruch"), this), "BitBtn1");
    m_printButton = named(new QPushButton(QStringLiteral("&Drucken"), this), "BitBtn2");
    m_printButton->setDefault(true);
    knoepfe->addWidget(m_cancelButton);
    knoepfe->addWidget(m_printButton);
    haupt->addLayout(knoepfe);
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_printButton, &QPushButton::clicked, this, &QDialog::accept);
    SetFormDesign(this);
    resize(367, 543);
}

// Gives nullptr for an element without an edit, such as a non-text element.
QLineEdit* FreeCertificateDialog::edit(int element) const
{
    const qsizetype i = m_elements.indexOf(element);
    return i < 0 ? nullptr : m_edits.at(i);
}

QString FreeCertificateDialog::text(int element) const
{
    const QLineEdit* e = edit(element);
    // An element without an edit yields an empty text.
    return e ? e->text() : QString();
}

// --- The certificate dialog ---------------------------------------------------------------------

CertificateDialog::CertificateDialog(Session& session, Kind kind, QWidget* parent)
    : QDialog(parent, Qt::Tool)
    , m_session(session)
    , m_kind(kind)
    , m_certificatePrinter(new CertificatePrinter(session, this))
{
    setObjectName(QStringLiteral("Form13"));
    centreOnScreen(this);
    // Creates every widget, so it must run before anything below touches them.
    buildControls();
    m_roundTimesCheck->setChecked(m_session.settings().get(keys::Ergebnisliste::ZeitRundenCertificates));
    const QStringList& wk = m_session.document().Wettkampfdatei();
    // A team dialog has one general scoring entry and an individual one two; specialScoringId
    // relies on exactly these counts.
    if (kind == Kind::Team) {
        setWindowTitle(QStringLiteral("Urkundendruck - Mannschaftswertung"));
        m_scoringBox->addItem(QStringLiteral("Allgemeine Wertung"));
        m_scoringBox->addItems(certificates::Sonderwertungsauswahl(wk, true));
        m_printModeButtons[1]->setText(QStringLiteral("&Einzelmannschaften"));
        m_startNumberLabel->setText(QStringLiteral("Mannschaft"));
        for (QWidget* w : std::initializer_list<QWidget*> { m_startNumberEdit, m_searchButton, m_correctButton,
                 m_nameLabel, m_classLabel, m_clubLabel, m_competitionLabel })
            w->hide();
        m_teamList->show();
        m_teamList->setEnabled(false);
        m_copiesLabel->show();
        m_copiesSpin->show();
    } else {
        setWindowTitle(QStringLiteral("Urkundendruck - Einzelwertung"));
        m_scoringBox->addItem(QStringLiteral("Altersklassenwertung - Allgemein"));
        m_scoringBox->addItem(QStringLiteral("Gesamtwertung männl./weibl. - Allgemein"));
        // Special scorings are added for Individual only; a stage dialog keeps just the two
        // general entries.
        if (kind == Kind::Individual)
            m_scoringBox->addItems(certificates::Sonderwertungsauswahl(wk, false));
        highlight(m_startNumberEdit, false);
        m_teamList->hide();
        m_copiesLabel->hide();
        m_copiesSpin->hide();
    }
    SetFormDesign(this);
    certificateui::closeWithEvent(session, this);
    // Setting the button programmatically emits no click, so both update slots are called
    // explicitly; scoringChanged fills the lists before printModeChanged sets their state.
    m_printModeButtons[0]->setChecked(true);
    scoringChanged();
    printModeChanged();
}

CertificateDialog::~CertificateDialog() = default;

bool CertificateDialog::computeStageTotals()
{
    const SharedState& s = m_session.state();
    stages::Etappensummen summen = stages::EtappensummenAllerWertungen(m_session.document().Wettkampfdatei(),
        s.EtapDateiListe, s.EtapKonfigListe, zeitaufloesungFuerFamilie(s.Zeitmessfamilie));
    if (!summen.vollstaendig()) {
        // A stage that cannot be read would rank runners by shortened totals.
        m_stageTotals = {};
        m_stageTotalTimes.clear();
        m_stageStatus.clear();
        m_session.prompter().error(stages::UrkundenOhneEtappenText(summen.fehler));
        return false;
    }
    // Times and status are both derived from the same grid, which printRows also hands to the
    // print job.
    m_stageTotals = std::move(summen.grid);
    m_stageTotalTimes = results::EtappenGesamtzeiten(m_stageTotals);
    m_stageStatus = results::EtappenStatus(m_stageTotals);
    return true;
}

void CertificateDialog::buildControls()
{
    auto* haupt = new QVBoxLayout(this);
    m_layoutGroup = named(new QGroupBox(QStringLiteral(" Urkundenlayout wählen "), this), "GroupBox1");
    auto* g1 = new QHBoxLayout(m_layoutGroup);
    m_layoutEdit = named(new QLineEdit(m_layoutGroup), "Edit1");
    m_layoutButton = named(new QPushButton(QStringLiteral("..."), m_layoutGroup), "BitBtn1");
    m_layoutButton->setToolTip(QStringLiteral("Urkundenlayout öffnen"));
    g1->addWidget(m_layoutEdit);
    g1->addWidget(m_layoutButton);
    haupt->addWidget(m_layoutGroup);

    auto* g4 = named(new QGroupBox(QStringLiteral(" Einstellungen "), this), "GroupBox4");
    auto* l4 = new QGridLayout(g4);
    m_scoringBox = named(new QComboBox(g4), "ComboBox1");
    m_roundTimesCheck = named(new QCheckBox(QStringLiteral("&Laufzeiten runden"), g4), "BitCheckBox1");
    l4->addWidget(m_scoringBox, 0, 0, 1, 2);
    l4->addWidget(m_roundTimesCheck, 0, 2);
    m_printModeGroup = named(new QGroupBox(QStringLiteral(" Ausdruck "), g4), "RadioGroup1");
    m_printModeGroup->setToolTip(QStringLiteral("Kriterium auswählen, nach dem Urkunden gedruckt werden sollen"));
    auto* rg = new QHBoxLayout(m_printModeGroup);
    // Button ids 0 to 2 follow the PrintMode order that printMode casts the checked index to.
    auto* gruppe = new QButtonGroup(this);
    const QStringList texte = { QStringLiteral("nach &Platzierung"), QStringLiteral("nach &Startnummer"),
        QStringLiteral("&freier Ausdruck") };
    for (int i = 0; i < 3; ++i) {
        auto* r = new QRadioButton(texte.at(i), m_printModeGroup);
        r->setObjectName(QStringLiteral("RadioGroup1Item%1").arg(i));
        gruppe->addButton(r, i);
        rg->addWidget(r);
        m_printModeButtons.append(r);
    }
    l4->addWidget(m_printModeGroup, 1, 0, 1, 3);
    auto* g2 = named(new QGroupBox(QStringLiteral(" Platzierungsbereiche "), g4), "GroupBox2");
    auto* l2 = new QHBoxLayout(g2);
    // The place range starts as 1 to 3.
    m_placeFromEdit = named(new QLineEdit(QStringLiteral("1"), g2), "Edit2");
    m_placeToEdit = named(new QLineEdit(QStringLiteral("3"), g2), "Edit3");
    l2->addWidget(new QLabel(QStringLiteral("von"), g2));
    l2->addWidget(m_placeFromEdit);
    l2->addWidget(new QLabel(QStringLiteral("bis"), g2));
    l2->addWidget(m_placeToEdit);
    m_copiesLabel = named(new QLabel(QStringLiteral("Anzahl"), g2), "Label9");
    m_copiesSpin = named(new QSpinBox(g2), "Edit5");
    // The copies count applies to team certificates only and ranges from 1 to 99.
    m_copiesSpin->setRange(1, 99);
    m_copiesSpin->setValue(1);
    l2->addWidget(m_copiesLabel);
    l2->addWidget(m_copiesSpin);
    l4->addWidget(g2, 2, 0, 1, 3);
    haupt->addWidget(g4);

    auto* listen = new QHBoxLayout;
    m_competitionList = named(new QListWidget(this), "ListBox1");
    m_classList = named(new QListWidget(this), "ListBox2");
    // Multiple classes can be selected in place mode; the number mode switches to single
    // selection.
    m_classList->setSelectionMode(QAbstractItemView::MultiSelection);
    listen->addWidget(m_competitionList);
    listen->addWidget(m_classList);
    haupt->addLayout(listen);

    auto* g3 = named(new QGroupBox(QStringLiteral(" Einzelurkunden "), this), "GroupBox3");
    auto* l3 = new QGridLayout(g3);
    m_startNumberLabel = named(new QLabel(QStringLiteral("Startnummer"), g3), "Label3");
    m_startNumberEdit = named(new QLineEdit(g3), "Edit4");
    m_searchButton = named(new QPushButton(QStringLiteral("Suchen"), g3), "BitBtn4");
    m_searchButton->setToolTip(QStringLiteral("Teilnehmer suchen"));
    m_correctButton = named(new QPushButton(QStringLiteral("K"), g3), "BitBtn5");
    m_correctButton->setToolTip(QStringLiteral("Teilnehmerdaten korrigieren"));
    // Bold and red, so that the short caption stands out beside "Suchen".
    QFont fett = m_correctButton->font();
    fett.setBold(true);
    m_correctButton->setFont(fett);
    QPalette rot = m_correctButton->palette();
    for (const QPalette::ColorGroup zustand : { QPalette::Active, QPalette::Inactive })
        rot.setColor(zustand, QPalette::ButtonText, Qt::red);
    m_correctButton->setPalette(rot);
    // Search and correction start disabled; the number mode enables search, and correction is
    // enabled only after a search.
    m_searchButton->setEnabled(false);
    m_correctButton->setEnabled(false);
    l3->addWidget(m_startNumberLabel, 0, 0);
    l3->addWidget(m_startNumberEdit, 0, 1);
    l3->addWidget(m_searchButton, 0, 2);
    l3->addWidget(m_correctButton, 0, 3);
    m_nameLabel = named(new QLabel(g3), "Label4");
    m_classLabel = named(new QLabel(g3), "Label5");
    m_clubLabel = named(new QLabel(g3), "Label6");
    m_competitionLabel = named(new QLabel(g3), "Label7");
    m_performanceLabel = named(new QLabel(g3), "Label8");
    m_performanceLabel->setStyleSheet(QStringLiteral("color: #800000; font-weight: bold"));
    int zeile = 1;
    for (QLabel* l : { m_nameLabel, m_classLabel, m_clubLabel, m_competitionLabel, m_performanceLabel })
        l3->addWidget(l, zeile++, 0, 1, 4);
    m_teamList = named(new QListWidget(g3), "ListBox3");
    l3->addWidget(m_teamList, zeile, 0, 1, 4);
    haupt->addWidget(g3);

    auto* knoepfe = new QHBoxLayout;
    m_printButton = named(new QPushButton(QStringLiteral("&Drucken"), this), "BitBtn2");
    m_printButton->setDefault(true);
    // Print stays disabled until a layout has been read through chooseLayout or a typed path.
    m_printButton->setEnabled(false);
    m_cancelButton = named(new QPushButton(QStringLiteral("&Abbruch"), this), "BitBtn3");
    knoepfe->addWidget(m_printButton);
    knoepfe->addWidget(m_cancelButton);
    haupt->addLayout(knoepfe);
    resize(518, 649);

    connect(m_layoutButton, &QPushButton::clicked, this, &CertificateDialog::chooseLayout);
    connect(m_printButton, &QPushButton::clicked, this, &CertificateDialog::print);
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_layoutEdit, &QLineEdit::editingFinished, this, &CertificateDialog::leaveLayoutPath);
    connect(m_startNumberEdit, &QLineEdit::editingFinished, this, &CertificateDialog::leaveStartNumber);
    // activated fires only on a user choice, so programmatic changes of the box need an explicit
    // scoringChanged.
    connect(m_scoringBox, &QComboBox::activated, this, &CertificateDialog::scoringChanged);
    connect(m_competitionList, &QListWidget::itemClicked, this, &CertificateDialog::competitionChanged);
    connect(m_classList, &QListWidget::itemClicked, this, &CertificateDialog::classChanged);
    connect(m_teamList, &QListWidget::itemClicked, this, &CertificateDialog::teamChosen);
    connect(gruppe, &QButtonGroup::idClicked, this, &CertificateDialog::printModeChanged);
    connect(m_searchButton, &QPushButton::clicked, this, &CertificateDialog::searchParticipant);
    connect(m_correctButton, &QPushButton::clicked, this, &CertificateDialog::correctParticipant);
}

CertificateDialog::PrintMode CertificateDialog::printMode() const
{
    // Returns the index of the checked button as a PrintMode; with no button checked it falls back
    // to ByPlace.
    for (int i = 0; i < m_printModeButtons.size(); ++i)
        if (m_printModeButtons.at(i)->isChecked())
            return static_cast<PrintMode>(i);
    return PrintMode::ByPlace;
}

QString CertificateDialog::specialScoringId() const
{
    // An index at or past the number of general entries is a special scoring; for example, index 2
    // in an individual dialog gets its id from the box text.
    const int grenze = team() ? 1 : 2;
    return m_scoringBox->currentIndex() >= grenze ? certificates::SonderwertungsKennung(m_scoringBox->currentText())
                                                  : QString();
}

void CertificateDialog::showParticipant(qint32 startnummer)
{
    // Shows the participant by running the same path as leaving the start-number edit.
    m_startNumberEdit->setText(QString::number(startnummer));
    leaveStartNumber();
}

void CertificateDialog::scoringChanged()
{
    m_competitionList->clear();
    const QStringList& wk = m_session.document().Wettkampfdatei();
    // A stage dialog lists the scorings of the stage configuration, and its index 1 is the overall
    // scoring.
    if (m_kind == Kind::Stages) {
        m_overallScoringActive = m_scoringBox->currentIndex() == 1;
        m_competitionList->addItems(
            stages::Wertungsnamen(stages::KonfigurationLesen(m_session.state().EtapKonfigListe).strecken));
    } else {
        // A team dialog leaves m_overallScoringActive unchanged.
        if (!team())
            m_overallScoringActive = m_scoringBox->currentIndex() == 1;
        m_competitionList->addItems(certificates::DialogWettbewerbe(wk, team(), specialScoringId()));
    }
    // Only a non-empty competition list selects its first row and loads its classes.
    if (m_competitionList->count() > 0) {
        m_competitionList->setCurrentRow(0);
        competitionChanged();
    }
    // A typed start number is checked again, since the new scoring may change whether the
    // participant has entered it.
    if (!team() && !m_startNumberEdit->text().isEmpty())
        leaveStartNumber();
}

void CertificateDialog::competitionChanged()
{
    m_classList->clear();
    if (!m_competitionList->currentItem())
        return;
    const QStringList& wk = m_session.document().Wettkampfdatei();
    if (m_kind == Kind::Stages) {
        // A stage scoring takes its classes and participants from the course of its first stage,
        // run in the master stage, the open event; places and times from the stage totals.
        const QString wertung = m_competitionList->currentItem()->text();
        m_session.state().AktEtappenwertung = wertung;
        // The competition is the course of stage 1 of the chosen stage scoring.
        m_certificateCompetition = results::EtappenstreckeLesen(m_session.state().EtapKonfigListe, 1, wertung);
        m_teamNumber = 1;
    } else {
        // The entry text is split into the competition name and the team scoring number.
        const auto [name, n] = certificates::TeamEintragZerlegen(m_competitionList->currentItem()->text());
        m_certificateCompetition = name;
        m_teamNumber = n;
    }
    m_classList->addItems(certificates::DialogKlassen(
        wk, m_certificateCompetition, team(), m_teamNumber, !team() && m_overallScoringActive, specialScoringId()));
    // The capture mask decides the time list kind: above 2 it uses round sets. The list is fetched
    // when not yet loaded or when its kind no longer fits the mask, for example mask 3 after a
    // list without round sets.
    const int maske = ErfassungsmaskeLesen(wk, m_certificateCompetition).toInt();
    if (!m_times.geladen || m_times.liste.rundenSaetze != (maske > 2)) {
        const QString meldung
            = certificates::ZeitListeFuer(m_times, wk, m_session.document().WettkampfDateiName(), maske);
        if (!meldung.isEmpty())
            m_session.prompter().message(meldung, MsgType::Warning);
    }
    // In number mode the first class is chosen at once, so a team dialog fills its team list.
    if (printMode() == PrintMode::ByNumber && m_classList->count() > 0) {
        m_classList->setCurrentRow(0);
        classChanged();
    }
}

void CertificateDialog::classChanged()
{
    // The team scoring mode, 0 when none is found; teamChosen and printRows use it to decide how
    // the performance is shown and printed.
    m_scoringMode = team() ? results::MannschaftWertungsmodus(
                        m_session.document().Wettkampfdatei(), m_certificateCompetition, m_teamNumber)
                                 .value_or(0)
                           : 0;
    if (printMode() == PrintMode::ByNumber && team()) {
        m_ergebniszeilen.clear();
        showTeams();
    } else {
        m_teamList->clear();
    }
    m_performanceLabel->clear();
}

bool CertificateDialog::reloadEvent()
{
    // Reloads the participants; on success ErgebnisseVorhanden is cleared, so later calls skip the
    // reload until it is set again.
    const Status geladen = m_session.document().TeilnehmerLaden();
    if (!geladen.ok()) {
        m_ergebniszeilen.clear();
        // One user action can compute the rows more than once (choosing the team mode does);
        // the failure is shown once for it.
        if (!m_loadFailureShown) {
            m_loadFailureShown = true;
            m_session.prompter().error(geladen.message);
            QTimer::singleShot(0, this, [this] { m_loadFailureShown = false; });
        }
        return false;
    }
    m_session.state().ErgebnisseVorhanden = false;
    return true;
}

bool CertificateDialog::computeResults(bool teamliste)
{
    // The event is reloaded only while ErgebnisseVorhanden is set.
    if (m_session.state().ErgebnisseVorhanden && !reloadEvent())
        return false;
    // The totals of a stage scoring are made from the stages as they are now: results that came in
    // since the dialog opened (the last stage's, typically) count.
    if (m_kind == Kind::Stages && !computeStageTotals()) {
        m_ergebniszeilen.clear();
        return false;
    }
    const QStringList& wk = m_session.document().Wettkampfdatei();
    const int maske = ErfassungsmaskeLesen(wk, m_certificateCompetition).toInt();
    // The time list is fetched again for the current competition; any message it returns is not
    // shown here.
    certificates::ZeitListeFuer(m_times, wk, m_session.document().WettkampfDateiName(), maske);
    results::ResultListOptions o;
    o.erfassungsmaske = maske;
    o.mannschaftsliste = teamliste;
    o.aufloesung = zeitaufloesungFuerFamilie(m_session.state().Zeitmessfamilie);
    const QStringList klassen = output::AKListeErstellen(wk, m_certificateCompetition);
    // Intermediate times are passed only when the time list has no round sets.
    const QList<TZwischenZeiten> zeiten = m_times.liste.rundenSaetze ? QList<TZwischenZeiten> {} : m_times.liste.zeiten;
    results::ResultList zeilen;
    const QString sonder = specialScoringId();
    if (m_kind == Kind::Stages) {
        o.zeitRunden = m_roundTimesCheck->isChecked();
        zeilen = results::EtappenErgebnisseErstellen(
            wk, m_certificateCompetition, klassen, m_stageTotalTimes, o, m_stageStatus);
    } else if (!sonder.isEmpty() && !teamliste) {
        zeilen = results::ErgebnislisteErstellen(wk, m_certificateCompetition, klassen, zeiten, o);
        o.zeitRunden = m_roundTimesCheck->isChecked();
        zeilen = results::SonderwertungErstellen(wk, sonder, zeilen, klassen, m_certificateCompetition, o);
    } else {
        o.zeitRunden = m_roundTimesCheck->isChecked();
        zeilen = results::ErgebnislisteErstellen(wk, m_certificateCompetition, klassen, zeiten, o);
    }
    m_ergebniszeilen.clear();
    if (!teamliste) {
        // Without a team list the plain result rows are kept as they are.
        m_ergebniszeilen = zeilen.texte();
        return true;
    }
    const results::TeamOptions to = results::TeamOptionenFuer(o.aufloesung, m_roundTimesCheck->isChecked());
    QStringList teamklassen;
    for (const QListWidgetItem* it : m_classList->selectedItems())
        teamklassen.append(it->text());
    // Without a selection the current class is used; with neither, no team rows come out.
    if (teamklassen.isEmpty() && m_classList->currentItem())
        teamklassen.append(m_classList->currentItem()->text());
    for (const QString& k : teamklassen)
        for (const results::TeamRow& t :
            results::MannschaftswertungErstellen(wk, m_certificateCompetition, k, maske, m_teamNumber, zeilen, to))
            m_ergebniszeilen.append(t.text());
    return true;
}

void CertificateDialog::showTeams()
{
    m_teamList->clear();
    if (!computeResults(true))
        return;
    for (const QString& z : m_ergebniszeilen)
        m_teamList->addItem(results::MannschaftsnameFormatieren(el::field(z, 5)));
}

void CertificateDialog::teamChosen()
{
    const int i = m_teamList->currentRow();
    if (i < 0 || i >= m_ergebniszeilen.size())
        return;
    const QString& z = m_ergebniszeilen.at(i);
    const int maske = ErfassungsmaskeLesen(m_session.document().Wettkampfdatei(), m_certificateCompetition).toInt();
    // Modes 0, 3 and 4 show field 7 as a formatted performance; the other modes show it as a place
    // figure.
    const QString leistung = (m_scoringMode == 0 || m_scoringMode == 3 || m_scoringMode == 4)
        ? LeistungFormatieren(el::field(z, 7), maske)
        : QStringLiteral("Platzziffer: ") + el::field(z, 7);
    // Field 1 of the team row is the place.
    m_performanceLabel->setText(leistung + QStringLiteral("      Platz: ") + el::field(z, 1));
}

void CertificateDialog::printModeChanged()
{
    const PrintMode modus = printMode();
    // The place range is editable only in place mode.
    highlight(m_placeFromEdit, modus == PrintMode::ByPlace);
    highlight(m_placeToEdit, modus == PrintMode::ByPlace);
    if (modus == PrintMode::ByPlace) {
        if (!team())
            highlight(m_startNumberEdit, false);
        else {
            m_teamList->clear();
            m_teamList->setEnabled(false);
        }
        m_competitionList->setEnabled(true);
        if (!m_competitionList->currentItem() && m_competitionList->count() > 0)
            m_competitionList->setCurrentRow(0);
        m_classList->setEnabled(true);
        m_classList->setSelectionMode(QAbstractItemView::MultiSelection);
        m_searchButton->setEnabled(false);
        m_correctButton->setEnabled(false);
    } else if (modus == PrintMode::ByNumber) {
        if (!team()) {
            highlight(m_startNumberEdit, true);
            m_startNumberEdit->setFocus();
            m_competitionList->setEnabled(false);
            m_classList->setEnabled(false);
            m_classList->clearSelection();
            m_classList->setSelectionMode(QAbstractItemView::SingleSelection);
            m_searchButton->setEnabled(true);
        } else {
            m_competitionList->setEnabled(true);
            m_classList->setEnabled(true);
            if (!m_competitionList->currentItem() && m_competitionList->count() > 0)
                m_competitionList->setCurrentRow(0);
            m_classList->setSelectionMode(QAbstractItemView::SingleSelection);
            m_teamList->setEnabled(true);
            m_teamList->setFocus();
            // Competition and class are refreshed so the team list is rebuilt for the first class.
            competitionChanged();
            if (m_classList->count() > 0)
                m_classList->setCurrentRow(0);
            classChanged();
        }
    } else {
        // Free print needs no participant, so everything except the layout choice is disabled.
        highlight(m_startNumberEdit, false);
        for (QWidget* w : std::initializer_list<QWidget*> {
                 m_competitionList, m_classList, m_teamList, m_searchButton, m_correctButton })
            w->setEnabled(false);
    }
}

void CertificateDialog::chooseLayout()
{
    const QString pfad
        = certificateui::askLayoutFile(m_fileChoice, this, m_session.settings().get(keys::General::Urkundenordner));
    if (pfad.isEmpty())
        return;
    m_layoutFile = pfad;
    m_layoutEdit->setText(pfad);
    // Print is enabled only after the layout has been read and checked.
    if (auto l = certificateui::readAndCheckLayout(m_session, pfad, certificateui::missingGraphicsQuestionShort())) {
        m_layout = *l;
        m_layoutRead = true;
        m_printButton->setEnabled(true);
    } else {
        m_layoutEdit->setFocus();
    }
}

void CertificateDialog::leaveLayoutPath()
{
    const QString pfad = m_layoutEdit->text();
    // An unchanged path does nothing, so leaving the edit after chooseLayout does not read the
    // layout again.
    if (pfad == m_layoutFile)
        return;
    if (QFile::exists(pfad)) {
        // A typed path is read too, so that orientation and free print use its layout.
        const certificates::LayoutLesen l = certificates::LayoutLaden(pfad);
        m_layoutFile = pfad;
        m_layout = l.layout;
        m_layoutRead = l.gelesen;
        m_printButton->setEnabled(l.gelesen);
        return;
    }
    // A missing file clears the layout path, so print returns early; the warning appears only for
    // a non-blank text.
    m_layoutFile.clear();
    m_layoutRead = false;
    m_printButton->setEnabled(false);
    if (!pfad.trimmed().isEmpty())
        m_session.prompter().message(
            QStringLiteral("Die angegebene Urkundenlayout-Datei konnte nicht gefunden werden."), MsgType::Warning);
}

void CertificateDialog::clearParticipantLabels()
{
    for (QLabel* l : { m_nameLabel, m_classLabel, m_clubLabel, m_competitionLabel, m_performanceLabel })
        l->clear();
}

void CertificateDialog::leaveStartNumber()
{
    // The old rows are cleared first, so every early return below leaves no stale rows for print.
    m_ergebniszeilen.clear();
    const QString text = m_startNumberEdit->text().trimmed();
    if (m_session.state().ErgebnisseVorhanden && !reloadEvent()) {
        m_printButton->setEnabled(false);
        clearParticipantLabels();
        return;
    }
    if (text.isEmpty())
        return;
    bool ok = false;
    const int stnr = text.toInt(&ok);
    if (!ok) {
        m_session.prompter().message(
            QStringLiteral("Fehler beim Lesen der Startnummer für die die Urkunde gedruckt werden soll."),
            MsgType::Warning);
        clearParticipantLabels();
        return;
    }
    const QStringList& wk = m_session.document().Wettkampfdatei();
    // The index of the participant's line in Wettkampfdatei, negative when the number is not
    // found.
    const int index = m_session.document().participantIndex(stnr);
    if (index < 0) {
        m_session.prompter().notice(QStringLiteral("Die eingegebene Startnummer konnte nicht gefunden werden."));
        m_startNumberEdit->clear();
        m_startNumberEdit->setFocus();
        m_printButton->setEnabled(false);
        clearParticipantLabels();
        return;
    }
    const QString zeile = wk.at(index);
    const QString sonder = specialScoringId();
    // Field 9 of the participant line must contain the special scoring id for a certificate in
    // that scoring.
    if (!sonder.isEmpty() && !el::field(zeile, 9).contains(sonder)) {
        m_session.prompter().notice(QStringLiteral("Der gesuchte Teilnehmer hat für die<br /><b>")
            + m_scoringBox->currentText()
            + QStringLiteral("</b><br />nicht gemeldet.<br /><br />Es kann deshalb keine Urkunde gedruckt werden."));
        m_startNumberEdit->clear();
        m_startNumberEdit->setFocus();
        clearParticipantLabels();
        return;
    }
    // For now printing is allowed only with a layout; the result check below decides finally.
    m_printButton->setEnabled(!m_layoutFile.isEmpty());
    const QString vorname = el::field(zeile, 2), name = el::field(zeile, 3), verein = el::field(zeile, 4);
    m_certificateCompetition = el::field(zeile, 6);
    m_participantClass = el::field(zeile, 7);
    if (m_kind == Kind::Stages) // the stage scoring that holds the participant's course
        m_session.state().AktEtappenwertung
            = results::StreckenblockName(m_session.state().EtapKonfigListe, m_certificateCompetition);
    if (!computeResults(false)) {
        m_printButton->setEnabled(false);
        clearParticipantLabels();
        return;
    }
    QString klasse = m_participantClass;
    // In the overall scoring the class shown is the overall class derived from the participant's
    // class.
    if (m_overallScoringActive && !m_ergebniszeilen.isEmpty())
        klasse = certificates::Gesamtwertungsklasse(wk, m_certificateCompetition, m_participantClass);
    // A relay entry carries this marker as its name, so its club field is shown as the name and
    // the club label stays empty.
    const bool staffel = name == u"@Staffelmeldung@";
    m_nameLabel->setText(staffel ? verein : name + QStringLiteral(", ") + vorname);
    m_clubLabel->setText(staffel ? QString() : verein);
    BeschriftungKuerzen(m_nameLabel, 168);
    BeschriftungKuerzen(m_clubLabel, 168);
    m_classLabel->setText(klasse);
    m_competitionLabel->setText(m_certificateCompetition);
    const int maske = ErfassungsmaskeLesen(wk, m_certificateCompetition).toInt();
    // Field 6 of a result row is the start number, compared as trimmed text. The place is field 4,
    // or for the overall scoring field 3, falling back to field 2 when field 3 is empty.
    for (const QString& r : m_ergebniszeilen)
        if (el::field(r, 6) == text) {
            const QString platz = m_overallScoringActive
                ? (el::field(r, 3).isEmpty() ? el::field(r, 2) : el::field(r, 3))
                : el::field(r, 4);
            m_performanceLabel->setText(LeistungFormatieren(LeistungKuerzen(el::field(r, 5), maske), maske)
                + QStringLiteral("        Platz: ") + platz);
            m_printButton->setEnabled(!m_layoutFile.isEmpty());
            return;
        }
    m_printButton->setEnabled(false);
    m_performanceLabel->clear();
    m_session.prompter().notice(QStringLiteral("Für den gesuchten Teilnehmer wurde kein Ergebnis registriert.<br />Es "
                                               "kann keine Urkunde gedruckt werden"));
    m_startNumberEdit->clear();
    m_startNumberEdit->setFocus();
}

bool CertificateDialog::printRows(const QStringList& zeilen, const QString& titel, int kopien)
{
    const QStringList& wk = m_session.document().Wettkampfdatei();
    QPrinter printer(QPrinter::HighResolution);
    // The orientation comes from the layout and is set before the printer dialog.
    printer.setPageOrientation(m_layout.ausrichtung());
    // A cancelled or failed printer preparation prints nothing.
    if (!certificateui::preparePrinter(printer, this, m_pdfPath, titel, kopien, true))
        return false;
    m_copies = kopien;
    certificates::Urkundenauftrag a = certificateui::baseJob(m_session, m_roundTimesCheck->isChecked());
    certificates::Etappendaten etappen;
    a.Etappen = certificateui::stageData(m_session, etappen);
    // The stage grid is the one last built by computeStageTotals.
    etappen.grid = m_stageTotals;
    a.Staffel = StaffelgroesseLesen(wk, m_certificateCompetition) > 0;
    a.Mannschaft = team();
    a.Zeilen = zeilen;
    a.ZeitListe = &m_times.liste;
    a.Layoutdatei = m_layoutFile;
    a.Disziplin = m_certificateCompetition;
    a.Erfassungsmaske = ErfassungsmaskeLesen(wk, m_certificateCompetition).toInt();
    a.Nettomodus = NettomodusLesen(wk, m_certificateCompetition);
    // The team certificates print with the scoring mode of their own team scoring.
    a.Teamwertungsmodus = team() ? m_scoringMode : 0;
    return m_certificatePrinter->print(printer, a);
}

void CertificateDialog::print()
{
    // Ignored while a print is running or when no layout path is set.
    if (m_certificatePrinter->isPrinting() || m_layoutFile.isEmpty())
        return;
    const QStringList& wk = m_session.document().Wettkampfdatei();
    const PrintMode modus = printMode();
    if (modus == PrintMode::FreeText) {
        FreeCertificateDialog eingabe(m_session, m_layoutFile, this);
        if (eingabe.exec() != QDialog::Accepted)
            return;
        printFreeCertificate(eingabe);
        return;
    }
    if (modus == PrintMode::ByPlace) {
        if (m_classList->selectedItems().isEmpty()) {
            m_session.prompter().message(
                QStringLiteral("Es ist keine Altersklasse ausgewählt, für die Urkunden gedruckt werden sollen."),
                MsgType::Warning);
            return;
        }
        bool ok = false;
        const int von = m_placeFromEdit->text().toInt(&ok);
        if (!ok) {
            m_session.prompter().message(
                QStringLiteral("Fehler beim Lesen der Platzierung, ab der die Urkunden gedruckt werden sollen."),
                MsgType::Warning);
            return;
        }
        const int bis = m_placeToEdit->text().toInt(&ok);
        if (!ok) {
            m_session.prompter().message(
                QStringLiteral("Fehler beim Lesen der Platzierung, bis zu der die Urkunden gedruckt werden sollen."),
                MsgType::Warning);
            return;
        }
        // Equal values pass the check, so from 2 to 2 selects place 2 only.
        if (bis < von) {
            m_session.prompter().message(
                QStringLiteral("Der Eintrag im Feld \"bis\" muss größer sein als der Eintrag im Feld \"von\"."),
                MsgType::Warning);
            m_placeFromEdit->setFocus();
            return;
        }
        // The event is always reloaded here and the time list marked stale, so the print uses
        // current results.
        if (!reloadEvent())
            return;
        m_times.geladen = false;
        if (!computeResults(team()))
            return;
        QStringList klassen;
        // The selected classes are collected from the bottom of the list upwards.
        for (int i = m_classList->count() - 1; i >= 0; --i)
            if (m_classList->item(i)->isSelected())
                klassen.append(m_classList->item(i)->text());
        const certificates::Platzauswahl p = certificates::PlaetzeWaehlen(m_ergebniszeilen, klassen, von, bis, team());
        for (const QString& h : p.hinweise)
            m_session.prompter().information(h);
        const int kopien = team() ? m_copiesSpin->value() : 1;
        const QString frage = QStringLiteral("Es werden %1 Urkunden gedruckt").arg(kopien * p.zeilen.size());
        // For example, 3 copies of 4 rows ask about 12 certificates; the default answer is No, and
        // nothing prints for No or for no rows.
        if (m_session.prompter().message(frage, MsgType::Information, MsgButtons::YesNo, MsgResult::No)
                != MsgResult::Yes
            || p.zeilen.isEmpty())
            return;
        printRows(p.zeilen, QStringLiteral("Urkundendruck"), kopien);
        // Rebuilds the class list, which also drops the class selection.
        competitionChanged();
        return;
    }
    if (!team()) {
        if (m_startNumberEdit->text().isEmpty()) {
            m_session.prompter().error(
                QStringLiteral("Sie haben keinen Teilnehmer eingegeben, für den Sie eine Urkunde drucken möchten."));
            m_startNumberEdit->setFocus();
            return;
        }
        // A stage certificate prints the totals as they are now, not as they were when the number
        // was typed.
        if (m_kind == Kind::Stages && !computeResults(false))
            return;
        // An unknown start number prints nothing and shows no message.
        const int index = m_session.document().participantIndex(m_startNumberEdit->text().toInt());
        if (index < 0)
            return;
        const QString zeile = wk.at(index);
        const QString klasse = m_overallScoringActive
            ? certificates::Gesamtwertungsklasse(wk, m_certificateCompetition, el::field(zeile, 7))
            : m_classLabel->text();
        QStringList zeilen;
        for (const QString& r : m_ergebniszeilen)
            if (el::field(r, 6) == m_startNumberEdit->text().trimmed()) {
                // The class is put in front of the result row as an extra first field.
                zeilen.append(klasse + ';' + r);
                break;
            }
        if (!zeilen.isEmpty())
            printRows(zeilen, QStringLiteral("Einzelurkunde drucken"), 1);
        return;
    }
    const int i = m_teamList->currentRow();
    // The team certificate prints the result row at the same index as the chosen team.
    if (i >= 0 && i < m_ergebniszeilen.size())
        printRows({ m_ergebniszeilen.at(i) }, QStringLiteral("Mannschaftsurkunde drucken"), m_copiesSpin->value());
}

bool CertificateDialog::printFreeCertificate(const FreeCertificateDialog& eingabe)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageOrientation(m_layout.ausrichtung());
    if (!certificateui::preparePrinter(printer, this, m_pdfPath, QStringLiteral("Urkunde drucken"), 1, true))
        return false;
    // The running-print check comes only after the printer dialog has been closed.
    if (m_certificatePrinter->isPrinting())
        return false;
    certificates::UrkundenSeite seite(printer, m_layout, certificateui::graphicsFolder(m_session));
    // The page can abort the print job through the printer.
    seite.setAbbruchFunktion([&printer] { printer.abort(); });
    if (!seite.beginnen() || !seite.neueSeite()) {
        m_session.prompter().error(seite.fehler());
        return false;
    }
    seite.BilderZeichnen();
    // Element i gets the text of edit i; non-text elements are skipped, and text elements without
    // an edit get an empty text.
    for (int i = 0; i < m_layout.elemente.size(); ++i)
        if (m_layout.elemente.at(i).istText())
            seite.TextZeichnen(m_layout.elemente.at(i), eingabe.text(i));
    if (!seite.beenden()) {
        m_session.prompter().error(seite.fehler());
        return false;
    }
    return true;
}

void CertificateDialog::searchParticipant()
{
    // Without the search hook the button does nothing.
    if (!m_participantSearch)
        return;
    const QString nr = m_participantSearch(this);
    if (nr.isEmpty())
        return;
    m_startNumberEdit->setText(nr);
    leaveStartNumber();
    // Correction is enabled after any completed search, whatever leaveStartNumber found.
    m_correctButton->setEnabled(true);
}

void CertificateDialog::correctParticipant()
{
    // A correction the server confirmed is shown at once; its results are read again.
    const QString startnummer = m_startNumberEdit->text();
    if (!m_participantCorrection || startnummer.isEmpty() || !m_participantCorrection(this, startnummer))
        return;
    // Setting ErgebnisseVorhanden makes leaveStartNumber reload the event before reading the
    // corrected participant.
    m_session.state().ErgebnisseVorhanden = true;
    showParticipant(startnummer.toInt());
}

void CertificateDialog::keyReleaseEvent(QKeyEvent* event)
{
    // Ctrl+F searches only when the search button is enabled, which is in individual number mode.
    if (event->key() == Qt::Key_F && event->modifiers().testFlag(Qt::ControlModifier) && m_searchButton->isEnabled())
        searchParticipant();
    QDialog::keyReleaseEvent(event);
}

void CertificateDialog::done(int r)
{
    Settings& s = m_session.settings();
    const bool runden = m_roundTimesCheck->isChecked();
    // The question appears only when the checkbox differs from the stored setting; its default
    // answer is Yes.
    if (runden != s.get(keys::Ergebnisliste::ZeitRundenCertificates)
        && m_session.prompter().message(
               QStringLiteral("Möchten Sie die Einstellung \"Laufzeit runden\" zur späteren Verwendung speichern?"),
               MsgType::Confirmation, MsgButtons::YesNo, MsgResult::Yes)
            == MsgResult::Yes)
        (void)s.store(keys::Ergebnisliste::ZeitRundenCertificates, runden); // a failure is told
    // Runs for accept, reject and closing alike, so the rounding question is asked on every way
    // out.
    QDialog::done(r);
}

} // namespace velocan
