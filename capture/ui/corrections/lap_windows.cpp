#include "capture/ui/corrections/lap_windows.h"

#include "capture/corrections/corrections_common.h"
#include "core/event_document.h"
#include "core/event_lookups.h"
#include "core/network/client_part.h"
#include "core/prompter.h"
#include "core/session.h"
#include "platform/document_opener.h"
#include "platform/sound.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QStyle>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace velocan {

namespace {
    template <typename T> T* named(T* w, const QString& name)
    {
        w->setObjectName(name);
        return w;
    }
    double jetztTage()
    {
        const qint64 ms = QDateTime(QDate(1899, 12, 30), QTime(0, 0)).msecsTo(QDateTime::currentDateTime());
        return timingrecords::millisecondsToDays(ms);
    }
    int ganzeZahl(const QString& text, bool* ok)
    {
        QString t = text.trimmed();
        t.remove(u'.');
        if (t.isEmpty()) {
            *ok = true;
            return 0;
        }
        return t.toInt(ok);
    }
} // namespace

// --- LapEntryDialog ------------------------------------------------------------------------------------

LapEntryDialog::LapEntryDialog(Session& session, RundenModus modus, int tag, QWidget* parent,
    std::function<std::optional<QString>()> laengeFragen, TeilnehmerSuche teilnehmerSuche)
    : QDialog(parent)
    , m_session(session)
    , m_modus(modus)
    , m_tag(tag)
    , m_laengeFragen(std::move(laengeFragen))
    , m_teilnehmerSuche(std::move(teilnehmerSuche))
    , m_datei(Zeitdateiname(session.document().WettkampfDateiName()))
{
    setObjectName(QStringLiteral("Form57"));
    setWindowTitle(modus == RundenModus::Stundenlauf ? QStringLiteral("Ergebniserfassung Stundenläufe")
                                                     : QStringLiteral("Restmetererfassung"));
    auto* layout = new QFormLayout(this);
    Edit5 = named(new QLineEdit(this), QStringLiteral("Edit5"));
    Edit5->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), Edit5));
    BitBtn4 = named(new QPushButton(QStringLiteral("Löschen"), this), QStringLiteral("BitBtn4"));
    BitBtn4->setToolTip(QStringLiteral("Ergebnis des Teilnehmers löschen"));
    BitBtn4->setEnabled(false);
    BitBtn5 = named(new QPushButton(this), QStringLiteral("BitBtn5"));
    BitBtn5->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    BitBtn5->setToolTip(QStringLiteral("Teilnehmer suchen"));
    BitBtn5->setEnabled(static_cast<bool>(m_teilnehmerSuche));
    auto* nr = new QHBoxLayout;
    nr->addWidget(Edit5);
    nr->addWidget(BitBtn5);
    nr->addWidget(BitBtn4);
    layout->addRow(QStringLiteral(" Startnummer "), nr);
    LabelName = named(new QLabel(this), QStringLiteral("LabelName"));
    LabelVorname = named(new QLabel(this), QStringLiteral("LabelVorname"));
    LabelVerein = named(new QLabel(this), QStringLiteral("LabelVerein"));
    LabelStrecke = named(new QLabel(this), QStringLiteral("LabelStrecke"));
    layout->addRow(QStringLiteral("Name:"), LabelName);
    layout->addRow(QStringLiteral("Vorname:"), LabelVorname);
    layout->addRow(QStringLiteral("Verein:"), LabelVerein);
    layout->addRow(QStringLiteral("Strecke:"), LabelStrecke);
    Edit1 = named(new QLineEdit(this), QStringLiteral("Edit1"));
    BitBtn3 = named(new QPushButton(QStringLiteral("Rundenlänge ändern"), this), QStringLiteral("BitBtn3"));
    Label6 = named(new QLabel(QStringLiteral("0 m"), this), QStringLiteral("Label6"));
    auto* runden = new QHBoxLayout;
    runden->addWidget(Edit1);
    runden->addWidget(BitBtn3);
    runden->addWidget(new QLabel(QStringLiteral("x"), this));
    runden->addWidget(Label6);
    layout->addRow(QStringLiteral("Runden"), runden);
    Edit2 = named(new QLineEdit(this), QStringLiteral("Edit2"));
    // Computed, never typed: it looks read-only and takes no focus.
    Edit2->setReadOnly(true);
    Edit2->setFocusPolicy(Qt::NoFocus);
    Edit2->setStyleSheet(QStringLiteral("background-color: #E1E1E1"));
    LabelRundenEinheit = named(new QLabel(QStringLiteral("m"), this), QStringLiteral("LabelRundenEinheit"));
    auto* rundenStrecke = new QHBoxLayout;
    rundenStrecke->addWidget(Edit2);
    rundenStrecke->addWidget(LabelRundenEinheit);
    layout->addRow(QStringLiteral("="), rundenStrecke);
    LabelPlus = named(new QLabel(QStringLiteral("+"), this), QStringLiteral("LabelPlus"));
    Edit3 = named(new QLineEdit(this), QStringLiteral("Edit3"));
    LabelRestEinheit = named(new QLabel(QStringLiteral(" m"), this), QStringLiteral("LabelRestEinheit"));
    auto* rest = new QHBoxLayout;
    rest->addWidget(LabelPlus);
    rest->addWidget(Edit3);
    rest->addWidget(LabelRestEinheit);
    layout->addRow(QStringLiteral("letzte Runde"), rest);
    Edit4 = named(new QLineEdit(this), QStringLiteral("Edit4"));
    Label11 = named(new QLabel(QStringLiteral("m"), this), QStringLiteral("Label11"));
    SpeedButton1 = named(new QToolButton(this), QStringLiteral("SpeedButton1"));
    SpeedButton1->setCheckable(true);
    SpeedButton1->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    SpeedButton1->setToolTip(QStringLiteral("Umschalten zu Gesamtstreckeneingabe"));
    SpeedButton1->setEnabled(false);
    auto* gesamt = new QHBoxLayout;
    gesamt->addWidget(Edit4);
    gesamt->addWidget(Label11);
    gesamt->addWidget(SpeedButton1);
    layout->addRow(QStringLiteral("Gesamtstrecke"), gesamt);
    BitBtn1 = named(new QPushButton(QStringLiteral("Abbrechen"), this), QStringLiteral("BitBtn1"));
    BitBtn2 = named(new QPushButton(QStringLiteral("Speichern"), this), QStringLiteral("BitBtn2"));
    BitBtn2->setEnabled(false);
    auto* knoepfe = new QHBoxLayout;
    knoepfe->addWidget(BitBtn1);
    knoepfe->addWidget(BitBtn2);
    layout->addRow(knoepfe);
    if (modus == RundenModus::Restmeter) {
        BitBtn3->hide();
        BitBtn4->hide();
    }
    eingabenAktiv(false);

    connect(Edit5, &QLineEdit::editingFinished, this, &LapEntryDialog::Edit5Exit);
    connect(Edit1, &QLineEdit::editingFinished, this, &LapEntryDialog::Edit1Exit);
    connect(Edit3, &QLineEdit::editingFinished, this, &LapEntryDialog::Edit3Exit);
    connect(Edit4, &QLineEdit::editingFinished, this, &LapEntryDialog::Edit4Exit);
    connect(SpeedButton1, &QToolButton::clicked, this, &LapEntryDialog::SpeedButton1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &LapEntryDialog::BitBtn2Click);
    connect(BitBtn4, &QPushButton::clicked, this, &LapEntryDialog::BitBtn4Click);
    connect(BitBtn3, &QPushButton::clicked, this, &LapEntryDialog::BitBtn3Click);
    connect(BitBtn5, &QPushButton::clicked, this, &LapEntryDialog::BitBtn5Click);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::reject);

    // `FormCreate`: a lap event whose file reads as lap records, and a lap length.
    QString fehler = rundenEventPruefen(session.document().Wettkampfdatei());
    if (fehler.isEmpty())
        fehler = m_datei.laden();
    if (!fehler.isEmpty()) {
        session.prompter().error(fehler);
        return;
    }
    const std::optional<float> gespeichert = m_datei.saetze().isEmpty()
        ? std::nullopt
        : gueltigeRundenlaenge(static_cast<double>(m_datei.saetze().first().Rundenlaenge));
    if (gespeichert) {
        m_laenge = *gespeichert;
    } else {
        session.prompter().message(m_datei.saetze().isEmpty()
                ? QStringLiteral("Velocan hat festgestellt, dass noch keine Rundenlänge für die Rundenzählung "
                                 "festgelegt wurde.\n\rBitte geben Sie im nächsten Schritt die Rundenlänge an.")
                : QStringLiteral("Die in der Zeitdatei gespeicherte Rundenlänge ist ungültig.\n\rBitte geben Sie im "
                                 "nächsten Schritt die Rundenlänge an."),
            MsgType::Confirmation, MsgButtons::Ok);
        if (!RundenlaengeAngeben())
            return;
        if (!m_datei.existiert()) {
            const textfile::Status s = m_datei.schreiben({});
            if (!s.ok()) {
                session.prompter().error(s.message);
                return;
            }
        }
    }
    Label6->setText(formatRundenLaenge(m_laenge) + QStringLiteral(" m"));
    m_geoeffnet = true;
    // `FormShow`.
    if (m_tag > 0) {
        Edit5->setText(QString::number(m_tag));
        Edit5Exit();
    }
}

bool LapEntryDialog::RundenlaengeAngeben()
{
    for (;;) {
        std::optional<QString> text;
        if (m_laengeFragen) {
            text = m_laengeFragen();
        } else {
            bool ok = false;
            const QString t = QInputDialog::getText(this, QStringLiteral("Rundenlänge in ganzen Metern:"),
                QStringLiteral("Länge pro Runde:"), QLineEdit::Normal, QStringLiteral("0"), &ok);
            if (ok)
                text = t;
        }
        if (!text)
            return false;
        const RundenlaengeEingabe e = rundenlaengePruefen(*text);
        if (e.laenge) {
            m_laenge = *e.laenge;
            return true;
        }
        m_session.prompter().error(e.fehler);
    }
}

void LapEntryDialog::eingabenAktiv(bool aktiv)
{
    const bool runden = aktiv && !m_gesamtModus;
    const bool gesamt = aktiv && m_gesamtModus;
    Edit1->setEnabled(runden);
    Edit3->setEnabled(runden);
    Edit4->setEnabled(gesamt);
    for (QLineEdit* e : { Edit1, Edit3, Edit4 })
        e->setStyleSheet(
            e->isEnabled() ? QStringLiteral("background-color: white") : QStringLiteral("background-color: #E1E1E1"));
}

void LapEntryDialog::felderLeeren()
{
    for (QLineEdit* e : { Edit1, Edit2, Edit3, Edit4 })
        e->clear();
}

void LapEntryDialog::Edit5Exit()
{
    const QString text = Edit5->text().trimmed();
    BitBtn4->setEnabled(false);
    if (text.isEmpty()) {
        for (QLabel* l : { LabelName, LabelVorname, LabelVerein, LabelStrecke })
            l->clear();
        felderLeeren();
        eingabenAktiv(false);
        BitBtn2->setEnabled(false);
        SpeedButton1->setEnabled(false);
        return;
    }
    const std::optional<TeilnehmerDaten> t = teilnehmerLesen(m_session.document(), text.toInt());
    if (!t) {
        LabelName->setText(QStringLiteral("Teilnehmer nicht"));
        LabelVorname->setText(QStringLiteral("gefunden"));
        LabelVerein->clear();
        LabelStrecke->clear();
        BitBtn2->setEnabled(false);
        SpeedButton1->setEnabled(false);
        eingabenAktiv(false);
        m_session.sound().warningBeep();
        Edit5->setFocus();
        return;
    }
    BitBtn4->setEnabled(true);
    LabelName->setText(t->name);
    LabelVorname->setText(t->vorname);
    LabelVerein->setText(t->verein);
    LabelStrecke->setText(t->wettbewerb);
    m_wettbewerb = t->wettbewerb;
    bool ok = false;
    m_maske = ErfassungsmaskeLesen(m_session.document().Wettkampfdatei(), t->wettbewerb).toInt(&ok);
    if (!ok)
        m_maske = -1;
    DatenLesen();
}

void LapEntryDialog::DatenLesen()
{
    SpeedButton1->setEnabled(true);
    eingabenAktiv(true);
    m_gespeicherteRunden = 0;
    if (const QString f = m_datei.laden(); !f.isEmpty()) {
        m_session.prompter().error(f);
        return;
    }
    const qsizetype i = m_datei.letzterIndex(Edit5->text().toInt());
    Label11->setText(kilometer() ? QStringLiteral("km") : QStringLiteral("m"));
    LabelRundenEinheit->setText(Label11->text());
    if (i < 0) {
        for (QLineEdit* e : { Edit1, Edit2, Edit3, Edit4 })
            e->setText(QStringLiteral("0"));
        BitBtn2->setEnabled(false);
        return;
    }
    const TRundenSatz& r = m_datei.saetze().at(i);
    // A damaged lap length in one record does not replace the window's.
    if (const std::optional<float> l = gueltigeRundenlaenge(static_cast<double>(r.Rundenlaenge)))
        m_laenge = *l;
    m_gespeicherteRunden = r.Runden;
    Edit1->setText(QString::number(r.Runden));
    const RundenDistanz d = gesamtStreckeBerechnen(
        r.Runden, std::isfinite(r.Restmeter) ? static_cast<int>(r.Restmeter) : 0, m_laenge, kilometer());
    Edit2->setText(d.rundenStrecke);
    Edit3->setText(d.restText);
    Edit4->setText(d.gesamtText);
    BitBtn2->setEnabled(true);
}

void LapEntryDialog::Edit1Exit()
{
    bool okRest = false;
    bool okRunden = false;
    const int rest = ganzeZahl(Edit3->text(), &okRest);
    const int runden = ganzeZahl(Edit1->text(), &okRunden);
    if (!okRest || !okRunden) {
        m_session.prompter().notice(okRest
                ? QStringLiteral("Sie haben im Feld \"Runden\" einen ungültigen Wert eingegeben.")
                : QStringLiteral("Sie haben im Feld \"letzte Runde\" einen ungültigen Wert eingegeben."));
        (okRest ? Edit1 : Edit3)->setFocus();
        BitBtn2->setEnabled(false);
        return;
    }
    if (runden != m_gespeicherteRunden) {
        if (m_gespeicherteRunden <= 0
            || m_session.prompter().question(
                QStringLiteral("Achtung ! Sie haben die Rundenzahl geändert.<br />Soll die "
                               "gelaufene Strecke neu berechnet werden?"))) {
            m_gespeicherteRunden = runden;
            const RundenDistanz d = gesamtStreckeBerechnen(runden, rest, m_laenge, kilometer());
            Edit2->setText(d.rundenStrecke);
            Edit4->setText(d.gesamtText);
        } else {
            Edit1->setText(QString::number(m_gespeicherteRunden));
        }
    }
    BitBtn2->setEnabled(true);
}

void LapEntryDialog::Edit3Exit()
{
    bool ok = false;
    const int rest = ganzeZahl(Edit3->text(), &ok);
    if (!ok || rest < 0) {
        m_session.prompter().notice(
            QStringLiteral("Sie haben im Feld \"letzte Runde\" einen ungültigen Wert eingegeben."));
        Edit3->setFocus();
        BitBtn2->setEnabled(false);
        return;
    }
    if (static_cast<float>(rest) >= m_laenge) {
        m_session.prompter().notice(
            QStringLiteral("Sie haben im Feld \"letzte Runde\" einen Wert eingegeben, der größer "
                           "oder gleich der Länge einer Runde ist."));
        Edit3->setFocus();
        BitBtn2->setEnabled(false);
        return;
    }
    bool okRunden = false;
    const int runden = ganzeZahl(Edit1->text(), &okRunden);
    m_gespeicherteRunden = okRunden ? runden : m_gespeicherteRunden;
    const RundenDistanz d = gesamtStreckeBerechnen(m_gespeicherteRunden, rest, m_laenge, kilometer());
    Edit2->setText(d.rundenStrecke);
    Edit4->setText(d.gesamtText);
    Edit3->setText(d.restText);
    BitBtn2->setEnabled(true);
    BitBtn2->setFocus();
}

void LapEntryDialog::Edit4Exit()
{
    const std::optional<double> gesamt = deutscheZahlLesen(Edit4->text());
    if (!gesamt || *gesamt < 0) {
        m_session.prompter().notice(
            QStringLiteral("Sie haben im Feld \"Gesamtstrecke\" einen ungültigen Wert eingegeben."));
        Edit4->setFocus();
        return;
    }
    const std::optional<RundenAufteilung> a = gesamtAufteilen(*gesamt, m_laenge, kilometer());
    if (*gesamt <= 0 || !a) {
        for (QLineEdit* e : { Edit1, Edit2, Edit3, Edit4 })
            e->setText(QStringLiteral("0"));
        BitBtn2->setEnabled(false);
        return;
    }
    m_gespeicherteRunden = a->runden;
    Edit1->setText(QString::number(a->runden));
    Edit2->setText(a->distanz.rundenStrecke);
    Edit3->setText(a->distanz.restText);
    Edit4->setText(a->distanz.gesamtText);
    BitBtn2->setEnabled(true);
    BitBtn2->setFocus();
}

void LapEntryDialog::SpeedButton1Click()
{
    m_gesamtModus = SpeedButton1->isChecked();
    SpeedButton1->setToolTip(m_gesamtModus ? QStringLiteral("Umschalten zu Runden- und Restmetereingabe")
                                           : QStringLiteral("Umschalten zu Gesamtstreckeneingabe"));
    eingabenAktiv(true);
}

void LapEntryDialog::DatenSpeichern(bool loeschenBestaetigt)
{
    bool okRunden = false;
    bool okRest = false;
    RundenSpeichern s;
    s.startnr = Edit5->text().toInt();
    s.wettbewerb = m_wettbewerb;
    s.erfassungsmaske = m_maske;
    s.laenge = m_laenge;
    s.runden = ganzeZahl(Edit1->text(), &okRunden);
    s.rest = ganzeZahl(Edit3->text(), &okRest);
    s.gesamt = deutscheZahlLesen(Edit4->text()).value_or(0);
    s.jetzt = jetztTage();
    if (!okRunden) {
        m_session.prompter().notice(QStringLiteral("Es ist ein Fehler beim Schreiben der Rundenzahl aufgetreten."));
        return;
    }
    const RundenGespeichert g = rundenSpeichern(m_session, m_datei, m_modus, s, loeschenBestaetigt);
    if (!g.datei.ok()) {
        m_session.prompter().error(g.datei.message);
        return;
    }
    if (g.abgebrochen)
        return;
    if (m_tag < 0) {
        felderLeeren();
        eingabenAktiv(false);
        BitBtn2->setEnabled(false);
        Edit5->setFocus();
    }
}

void LapEntryDialog::BitBtn2Click() { DatenSpeichern(false); }

void LapEntryDialog::BitBtn5Click()
{
    if (!m_teilnehmerSuche)
        return;
    const QString nr = m_teilnehmerSuche(this).trimmed();
    if (nr.isEmpty())
        return;
    Edit5->setText(nr);
    Edit5Exit();
}

void LapEntryDialog::BitBtn4Click()
{
    if (!m_session.prompter().confirm(
            QStringLiteral("Möchten Sie das Ergebnis für die Startnummer %1 wirklich löschen?").arg(Edit5->text())))
        return;
    for (QLineEdit* e : { Edit1, Edit2, Edit3, Edit4 })
        e->setText(QStringLiteral("0"));
    DatenSpeichern(true);
}

void LapEntryDialog::BitBtn3Click()
{
    if (!m_session.prompter().confirm(QStringLiteral("Möchten Sie die Rundenlänge ändern und alle\n\rbisher erfassten "
                                                     "Ergebnisse neu berechnen lassen?")))
        return;
    if (!RundenlaengeAngeben())
        return;
    Label6->setText(formatRundenLaenge(m_laenge) + QStringLiteral(" m"));
    if (const QString f = m_datei.laden(); !f.isEmpty()) {
        m_session.prompter().error(f);
        return;
    }
    const RundenlaengeAenderung a = rundenlaengeAendern(m_session.client().ClientID(), m_datei, m_laenge);
    if (!a.datei.ok()) {
        m_session.prompter().error(a.datei.message);
        return;
    }
    nacheinanderSenden(m_session.client(), a.anfragen, 5000, [](int) {});
    if (!Edit5->text().trimmed().isEmpty())
        Edit5Exit();
}

// --- LapAnalysisWindow ------------------------------------------------------------------------------------

LapAnalysisWindow::LapAnalysisWindow(Session& session, QWidget* parent, TeilnehmerSuche teilnehmerSuche)
    : QWidget(parent, Qt::Window)
    , m_session(session)
    , m_teilnehmerSuche(std::move(teilnehmerSuche))
{
    setObjectName(QStringLiteral("Form58"));
    setWindowTitle(QStringLiteral("Rundenanalyse"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    auto* leiste = new QHBoxLayout;
    ToolButton1 = named(new QToolButton(this), QStringLiteral("ToolButton1"));
    ToolButton1->setText(QStringLiteral("Export"));
    ToolButton2 = named(new QToolButton(this), QStringLiteral("ToolButton2"));
    ToolButton2->setText(QStringLiteral("Rundenanalyse aller Einzelläufer"));
    ToolButton3 = named(new QToolButton(this), QStringLiteral("ToolButton3"));
    ToolButton3->setText(QStringLiteral("Rundenanalyse aller Teams"));
    leiste->addWidget(ToolButton1);
    leiste->addWidget(ToolButton2);
    leiste->addWidget(ToolButton3);
    leiste->addStretch();
    layout->addLayout(leiste);
    auto* filter = new QHBoxLayout;
    RadioButton1 = named(new QRadioButton(QStringLiteral("Einzel"), this), QStringLiteral("RadioButton1"));
    RadioButton2 = named(new QRadioButton(QStringLiteral("Team"), this), QStringLiteral("RadioButton2"));
    ComboBox1 = named(new QComboBox(this), QStringLiteral("ComboBox1"));
    ComboBox3 = named(new QComboBox(this), QStringLiteral("ComboBox3"));
    ComboBox2 = named(new QComboBox(this), QStringLiteral("ComboBox2"));
    Edit1 = named(new QLineEdit(this), QStringLiteral("Edit1"));
    Edit1->setReadOnly(true);
    CheckBox1
        = named(new QCheckBox(QStringLiteral("erste Runde bei Analyse ignorieren"), this), QStringLiteral("CheckBox1"));
    for (QWidget* w :
        std::initializer_list<QWidget*> { RadioButton1, RadioButton2, new QLabel(QStringLiteral("Startnr."), this),
            ComboBox1, ComboBox3, new QLabel(QStringLiteral("Team"), this), ComboBox2,
            new QLabel(QStringLiteral("Startnummern"), this), Edit1, CheckBox1 })
        filter->addWidget(w);
    layout->addLayout(filter);
    StringAlignGrid1 = named(new QTableWidget(0, RundenAnalyse::kSpalten, this), QStringLiteral("StringAlignGrid1"));
    StringAlignGrid1->setHorizontalHeaderLabels(RundenAnalyse::spaltenKoepfe());
    StringAlignGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StringAlignGrid1->verticalHeader()->hide();
    GroupBox2 = named(new QGroupBox(QStringLiteral(" bitte überprüfen "), this), QStringLiteral("GroupBox2"));
    auto* pruefListe = new QVBoxLayout(GroupBox2);
    StringAlignGrid2 = named(new QTableWidget(0, 3, GroupBox2), QStringLiteral("StringAlignGrid2"));
    StringAlignGrid2->setHorizontalHeaderLabels({ "Startnr.", "Name", "Strecke" });
    StringAlignGrid2->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StringAlignGrid2->setSelectionBehavior(QAbstractItemView::SelectRows);
    StringAlignGrid2->setSelectionMode(QAbstractItemView::SingleSelection);
    StringAlignGrid2->verticalHeader()->hide();
    BitBtn1 = named(new QPushButton(QStringLiteral("<< &Prüfen"), GroupBox2), QStringLiteral("BitBtn1"));
    BitBtn1->setEnabled(false);
    pruefListe->addWidget(StringAlignGrid2);
    pruefListe->addWidget(BitBtn1);
    auto* tabellen = new QHBoxLayout;
    tabellen->addWidget(StringAlignGrid1, 3);
    tabellen->addWidget(GroupBox2, 1);
    layout->addLayout(tabellen);
    PopUpPanel1 = named(new QFrame(this), QStringLiteral("PopUpPanel1"));
    PopUpPanel1->setFrameShape(QFrame::Panel);
    auto* fortschritt = new QHBoxLayout(PopUpPanel1);
    ProgressBar1 = named(new QProgressBar(PopUpPanel1), QStringLiteral("ProgressBar1"));
    LabelFortschritt = named(new QLabel(PopUpPanel1), QStringLiteral("LabelFortschritt"));
    fortschritt->addWidget(ProgressBar1);
    fortschritt->addWidget(LabelFortschritt);
    PopUpPanel1->hide();
    layout->addWidget(PopUpPanel1);
    StatusDurchschnitt = named(new QLabel(this), QStringLiteral("StatusDurchschnitt"));
    layout->addWidget(StatusDurchschnitt);
    resize(1000, 600);

    connect(RadioButton1, &QRadioButton::clicked, this, &LapAnalysisWindow::RadioButton1Click);
    connect(RadioButton2, &QRadioButton::clicked, this, &LapAnalysisWindow::RadioButton2Click);
    connect(ComboBox1, &QComboBox::activated, this, [this] { ComboBox1Click(ComboBox1->currentIndex() > 0); });
    connect(ComboBox3, &QComboBox::activated, this, &LapAnalysisWindow::ComboBox3Click);
    connect(ComboBox2, &QComboBox::activated, this, [this] { ComboBox2Click(ComboBox2->currentIndex() > 0); });
    connect(ToolButton2, &QToolButton::clicked, this, &LapAnalysisWindow::ToolButton2Click);
    connect(ToolButton3, &QToolButton::clicked, this, &LapAnalysisWindow::ToolButton3Click);
    connect(ToolButton1, &QToolButton::clicked, this, [this] {
        QFileDialog dialog(this, QString(), QFileInfo(m_session.document().WettkampfDateiName()).path(),
            QStringLiteral("CSV-Datei (*.CSV)"));
        dialog.setObjectName(QStringLiteral("SaveDialog1"));
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setDefaultSuffix(QStringLiteral("CSV"));
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            exportierenUndAnzeigen(dialog.selectedFiles().constFirst());
    });
    connect(StringAlignGrid1, &QTableWidget::cellDoubleClicked, this,
        [this](int row, int) { StringAlignGrid1DblClick(row); });
    // The check list: a row with a start number can be checked again.
    connect(StringAlignGrid2, &QTableWidget::currentCellChanged, this, [this](int row, int, int, int) {
        const QTableWidgetItem* item = row >= 0 ? StringAlignGrid2->item(row, 0) : nullptr;
        BitBtn1->setEnabled(item && !item->text().trimmed().isEmpty());
    });
    connect(StringAlignGrid2, &QTableWidget::cellClicked, this, [this](int row, int) { pruefen(row); });
    connect(StringAlignGrid2, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { pruefen(row); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { pruefen(StringAlignGrid2->currentRow()); });

    const QString fehler = m_analyse.laden(session.document());
    if (!fehler.isEmpty()) {
        session.prompter().error(fehler);
        return;
    }
    ToolButton3->setEnabled(!m_analyse.teamWertungen().isEmpty());
    m_geoeffnet = true;
    RadioButton1->setChecked(true);
    RadioButton1Click();
}

void LapAnalysisWindow::RadioButton1Click()
{
    Edit1->clear();
    ComboBox3->clear();
    ComboBox2->clear();
    ComboBox3->setEnabled(false);
    ComboBox2->setEnabled(false);
    ComboBox1->setEnabled(true);
    ComboBox1->clear();
    ComboBox1->addItem(QStringLiteral("Alle"));
    for (qint32 nr : m_analyse.startnummern())
        ComboBox1->addItem(QString::number(nr));
    ComboBox1->setCurrentIndex(0);
    ComboBox1Click(false);
}

void LapAnalysisWindow::ComboBox1Click(bool mitRundenzeit)
{
    const qint32 nr = ComboBox1->currentIndex() > 0 ? ComboBox1->currentText().toInt() : 0;
    tabelleZeigen(m_analyse.einzel(nr, mitRundenzeit && nr != 0), nr != 0 && mitRundenzeit, QString::number(nr),
        m_analyse.anzeigeName(nr), m_analyse.wettbewerbVon(nr));
}

void LapAnalysisWindow::RadioButton2Click()
{
    ComboBox1->clear();
    ComboBox1->setEnabled(false);
    ComboBox3->setEnabled(true);
    ComboBox2->setEnabled(true);
    ComboBox3->clear();
    ComboBox3->addItems(m_analyse.teamWertungen());
    ComboBox3->setCurrentIndex(0);
    ComboBox3Click();
}

void LapAnalysisWindow::ComboBox3Click()
{
    ComboBox2->clear();
    ComboBox2->addItem(QStringLiteral("Alle"));
    ComboBox2->addItems(m_analyse.vereine(ComboBox3->currentText()));
    ComboBox2->setCurrentIndex(0);
    ComboBox2Click(false);
}

void LapAnalysisWindow::ComboBox2Click(bool mitRundenzeit)
{
    const QString wertung = ComboBox3->currentText();
    const QString verein = ComboBox2->currentIndex() > 0 ? ComboBox2->currentText() : QString();
    Edit1->setText(verein.isEmpty() ? QString() : m_analyse.startnummernFeld(wertung, verein));
    tabelleZeigen(m_analyse.team(wertung, verein, mitRundenzeit && !verein.isEmpty()),
        !verein.isEmpty() && mitRundenzeit, Edit1->text(), verein, wertung);
}

void LapAnalysisWindow::tabelleZeigen(
    QList<RundenAnalyse::Zeile> zeilen, bool pruefen, const QString& nr, const QString& name, const QString& strecke)
{
    StringAlignGrid1->setRowCount(static_cast<int>(zeilen.size()));
    StatusDurchschnitt->clear();
    const std::optional<Laufzeit> schnitt = RundenAnalyse::durchschnitt(zeilen, CheckBox1->isChecked());
    bool markiert = false;
    if (pruefen && schnitt) {
        StatusDurchschnitt->setText(QStringLiteral("Rundenschnitt:    ") + RundenAnalyse::zeitText(*schnitt));
        markiert = RundenAnalyse::markieren(zeilen, *schnitt, CheckBox1->isChecked());
    }
    for (int r = 0; r < zeilen.size(); ++r)
        for (int c = 0; c < RundenAnalyse::kSpalten; ++c) {
            auto* item = new QTableWidgetItem(zeilen.at(r).zellen.at(c));
            if (c == 9 && zeilen.at(r).markierung > 0)
                item->setBackground(zeilen.at(r).markierung == 2 ? QColor(Qt::red) : QColor(Qt::yellow));
            StringAlignGrid1->setItem(r, c, item);
        }
    if (markiert) {
        const int row = StringAlignGrid2->rowCount();
        StringAlignGrid2->insertRow(row);
        StringAlignGrid2->setItem(row, 0, new QTableWidgetItem(nr));
        StringAlignGrid2->setItem(
            row, 1, new QTableWidgetItem(name.isEmpty() && !zeilen.isEmpty() ? zeilen.first().zellen.at(2) : name));
        StringAlignGrid2->setItem(row, 2, new QTableWidgetItem(strecke));
    }
}

void LapAnalysisWindow::ToolButton2Click()
{
    StringAlignGrid2->setRowCount(0);
    RadioButton1->setChecked(true);
    RadioButton1Click();
    for (int i = 1; i < ComboBox1->count(); ++i) {
        ComboBox1->setCurrentIndex(i);
        ComboBox1Click(true);
    }
    // The table ends on the entry selected in the check list, not on the last runner analysed.
    if (StringAlignGrid2->rowCount() > 0) {
        StringAlignGrid2->setCurrentCell(0, 0);
        pruefen(0);
    }
}

void LapAnalysisWindow::pruefen(int row)
{
    const QTableWidgetItem* nrItem = row >= 0 ? StringAlignGrid2->item(row, 0) : nullptr;
    if (!nrItem || nrItem->text().trimmed().isEmpty())
        return;
    const QString nr = nrItem->text().trimmed();
    const QString name = StringAlignGrid2->item(row, 1) ? StringAlignGrid2->item(row, 1)->text() : QString();
    const QString strecke = StringAlignGrid2->item(row, 2) ? StringAlignGrid2->item(row, 2)->text() : QString();
    const int zeilenVorher = StringAlignGrid2->rowCount();
    if (nr.contains(u'-')) {
        // A team: its scoring, then its club.
        if (!RadioButton2->isChecked()) {
            RadioButton2->setChecked(true);
            RadioButton2Click();
        }
        const int wertung = ComboBox3->findText(strecke);
        if (wertung >= 0) {
            ComboBox3->setCurrentIndex(wertung);
            ComboBox3Click();
        }
        const int verein = ComboBox2->findText(name);
        if (verein > 0) {
            ComboBox2->setCurrentIndex(verein);
            ComboBox2Click(true);
        }
    } else {
        if (!RadioButton1->isChecked()) {
            RadioButton1->setChecked(true);
            RadioButton1Click();
        }
        const int index = ComboBox1->findText(nr);
        if (index > 0) {
            ComboBox1->setCurrentIndex(index);
            ComboBox1Click(true);
        }
    }
    // The entry is listed already: the row this analysis appended goes again.
    while (StringAlignGrid2->rowCount() > zeilenVorher)
        StringAlignGrid2->removeRow(StringAlignGrid2->rowCount() - 1);
    StringAlignGrid2->setCurrentCell(row, 0);
}

void LapAnalysisWindow::ToolButton3Click()
{
    StringAlignGrid1->hide();
    StringAlignGrid2->setRowCount(0);
    RadioButton2->setChecked(true);
    RadioButton2Click();
    for (int w = 0; w < ComboBox3->count(); ++w) {
        ComboBox3->setCurrentIndex(w);
        ComboBox3Click();
        for (int v = 1; v < ComboBox2->count(); ++v) {
            ComboBox2->setCurrentIndex(v);
            ComboBox2Click(true);
        }
    }
    StringAlignGrid1->show();
}

QString LapAnalysisWindow::exportDateiName(const QString& gewaehlt)
{
    return gewaehlt.endsWith(QStringLiteral(".CSV"), Qt::CaseInsensitive) ? gewaehlt
                                                                          : gewaehlt + QStringLiteral(".CSV");
}

void LapAnalysisWindow::exportierenUndAnzeigen(const QString& gewaehlt)
{
    // The file written is the file offered for display.
    const QString datei = exportDateiName(gewaehlt);
    if (!exportieren(datei)
        || !m_session.prompter().confirm(QStringLiteral("Die Rundenzeiten wurden erfolgreich in die angegebene Datei "
                                                        "exportiert. Möchten Sie die Datei jetzt anzeigen?")))
        return;
    if (!m_session.opener().open(datei))
        m_session.prompter().error(QStringLiteral("Die gewünschte Datei kann nicht angezeigt werden."));
}

bool LapAnalysisWindow::exportieren(const QString& path)
{
    ProgressBar1->setValue(0);
    LabelFortschritt->clear();
    PopUpPanel1->show();
    const textfile::Status s
        = m_analyse.exportieren(path, RadioButton2->isChecked(), [this](int schritt, int schritte) {
              ProgressBar1->setRange(0, schritte);
              ProgressBar1->setValue(schritt);
              LabelFortschritt->setText(QString::number(schritt));
          });
    PopUpPanel1->hide();
    // The lists show their first entry again.
    if (RadioButton2->isChecked() && ComboBox2->count() > 0) {
        ComboBox2->setCurrentIndex(0);
        ComboBox2Click(false);
    } else if (!RadioButton2->isChecked() && ComboBox1->count() > 0) {
        ComboBox1->setCurrentIndex(0);
        ComboBox1Click(false);
    }
    if (!s.ok())
        m_session.prompter().error(s.message);
    return s.ok();
}

void LapAnalysisWindow::StringAlignGrid1DblClick(int row)
{
    const QTableWidgetItem* item = StringAlignGrid1->item(row, 1);
    if (!item)
        return;
    bool ok = false;
    const int nr = item->text().toInt(&ok);
    LapEntryDialog capture(m_session, RundenModus::Restmeter, ok ? nr : -1, this, {}, m_teilnehmerSuche);
    if (capture.geoeffnet())
        capture.exec();
}

} // namespace velocan
