#include "output/ui/certificates/series_print_window.h"

#include "core/event_document.h"
#include "core/event_lookups.h"
#include "core/prompter.h"
#include "core/session.h"
#include "core/settings.h"
#include "core/ui/common_look.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace velocan {

namespace {

    template <typename W> W* benannt(W* w, const char* name)
    {
        w->setObjectName(QString::fromLatin1(name));
        return w;
    }

} // namespace

SeriesPrintWindow::SeriesPrintWindow(Session& session, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_session(session)
    , m_drucker(new Urkundendrucker(session, this))
{
    setObjectName(QStringLiteral("Form42"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Teilnehmerurkunden drucken"));
    aufbauen();
    const Settings& s = m_session.settings();
    BitCheckBox4->setChecked(s.get(keys::Ergebnisliste::ZeitRundenCertificates));
    (s.get(keys::Seriendruck::ShowAll) == 1 ? RadioButton2 : RadioButton1)->setChecked(true);
    BitCheckBox1->setChecked(s.get(keys::Seriendruck::HidePrinted));
    BitCheckBox2->setChecked(s.get(keys::Seriendruck::IgnoreWithoutResult));
    BitCheckBox3->setChecked(s.get(keys::Seriendruck::PrintWithoutResult));
    TeilnehmerLaden();
    ComboBox1->addItems(certificates::Wettbewerbe(m_wettkampfdaten));
    StringGridLesen();
    SetFormDesign(this);
    certificateui::anEreignisBinden(session, this);
    connect(m_drucker, &Urkundendrucker::gezaehlt, this, [this](bool) {
        m_wartet = false;
        TeilnehmerLaden();
        StringGridLesen();
    });
}

SeriesPrintWindow::~SeriesPrintWindow() = default;

void SeriesPrintWindow::aufbauen()
{
    auto* haupt = new QVBoxLayout(this);
    auto* layoutGruppe = benannt(new QGroupBox(QStringLiteral(" Urkundenlayout wählen "), this), "GroupBox1");
    auto* lz = new QHBoxLayout(layoutGruppe);
    Edit1 = benannt(new QLineEdit(layoutGruppe), "Edit1");
    Edit1->setReadOnly(true);
    BitBtn1 = benannt(new QPushButton(QStringLiteral("..."), layoutGruppe), "BitBtn1");
    BitBtn1->setToolTip(QStringLiteral("Urkundenlayout öffnen"));
    lz->addWidget(Edit1);
    lz->addWidget(BitBtn1);
    haupt->addWidget(layoutGruppe);

    auto* mitte = new QHBoxLayout;
    auto* links = new QVBoxLayout;
    StringAlignGrid1 = benannt(new QTableWidget(1, 4, this), "StringAlignGrid1");
    StringAlignGrid1->setHorizontalHeaderLabels(
        { QStringLiteral("Stnr."), QStringLiteral("Name"), QStringLiteral("Vorname"), QStringLiteral("Verein") });
    StringAlignGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    StringAlignGrid1->setSelectionMode(QAbstractItemView::ContiguousSelection);
    StringAlignGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StringAlignGrid1->verticalHeader()->hide();
    StringAlignGrid1->verticalHeader()->setDefaultSectionSize(18);
    StringAlignGrid1->horizontalHeader()->setStretchLastSection(true);
    StringAlignGrid1->setColumnWidth(0, 49);
    StringAlignGrid1->setColumnWidth(1, 95);
    StringAlignGrid1->setColumnWidth(2, 95);
    links->addWidget(StringAlignGrid1);
    auto* zahlen = new QHBoxLayout;
    Label2 = benannt(new QLabel(this), "Label2");
    Label3 = benannt(new QLabel(this), "Label3");
    BitBtn4 = benannt(new QPushButton(QStringLiteral("Aktualisieren"), this), "BitBtn4");
    BitBtn4->setToolTip(QStringLiteral("Liste aktualisieren"));
    Button1 = benannt(new QPushButton(QStringLiteral("alle &markieren"), this), "Button1");
    zahlen->addWidget(Label2);
    zahlen->addWidget(Label3);
    zahlen->addWidget(BitBtn4);
    zahlen->addWidget(Button1);
    links->addLayout(zahlen);
    mitte->addLayout(links, 1);

    auto* rechts = new QVBoxLayout;
    auto* filter = benannt(new QGroupBox(QStringLiteral(" Filter "), this), "GroupBox2");
    auto* fl = new QVBoxLayout(filter);
    fl->addWidget(new QLabel(QStringLiteral("Disziplin"), filter));
    ComboBox1 = benannt(new QComboBox(filter), "ComboBox1");
    RadioButton1 = benannt(
        new QRadioButton(QStringLiteral("&nur Teilnehmer, die Urkunde bestellt haben"), filter), "RadioButton1");
    RadioButton2 = benannt(new QRadioButton(QStringLiteral("alle &Teilnehmer anzeigen"), filter), "RadioButton2");
    BitCheckBox1
        = benannt(new QCheckBox(QStringLiteral("&bereits gedruckte Urkunden ausblenden"), filter), "BitCheckBox1");
    BitCheckBox1->setToolTip(
        QStringLiteral("Teilnehmer, die bereits eine Urkunde bekommen haben, werden nicht mehr berücksichtigt"));
    BitCheckBox2
        = benannt(new QCheckBox(QStringLiteral("Teilnehmer &ohne Leistung ignorieren"), filter), "BitCheckBox2");
    BitCheckBox2->setToolTip(
        QStringLiteral("Teilnehmer, für die keine Leistung eingegeben wurde, werden nicht berücksichtigt"));
    BitCheckBox3
        = benannt(new QCheckBox(QStringLiteral("Ausdruck ohne &Leistung und Platzierung"), filter), "BitCheckBox3");
    BitCheckBox3->setToolTip(
        QStringLiteral("Schnellerer Druck, Urkunden können schon vor Zieleinlauf gedruckt werden"));
    for (QWidget* w : std::initializer_list<QWidget*> {
             ComboBox1, RadioButton1, RadioButton2, BitCheckBox1, BitCheckBox2, BitCheckBox3 })
        fl->addWidget(w);
    rechts->addWidget(filter);
    auto* optionen = benannt(new QGroupBox(QStringLiteral(" Optionen "), this), "GroupBox3");
    auto* ol = new QVBoxLayout(optionen);
    BitCheckBox4
        = benannt(new QCheckBox(QStringLiteral("Laufzeit auf volle &Sekunden runden"), optionen), "BitCheckBox4");
    ol->addWidget(BitCheckBox4);
    rechts->addWidget(optionen);
    rechts->addStretch();
    BitBtn2 = benannt(new QPushButton(QStringLiteral("&Drucken"), this), "BitBtn2");
    BitBtn2->setToolTip(QStringLiteral("Druckt Teilnehmerurkunden für die ausgewählten Teilnehmer"));
    BitBtn2->setEnabled(false);
    BitBtn2->setDefault(true);
    BitBtn3 = benannt(new QPushButton(QStringLiteral("&Abbruch"), this), "BitBtn3");
    rechts->addWidget(BitBtn2);
    rechts->addWidget(BitBtn3);
    mitte->addLayout(rechts);
    haupt->addLayout(mitte);
    resize(720, 520);

    connect(BitBtn1, &QPushButton::clicked, this, &SeriesPrintWindow::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &SeriesPrintWindow::BitBtn2Click);
    connect(BitBtn3, &QPushButton::clicked, this, &QWidget::close);
    connect(BitBtn4, &QPushButton::clicked, this, &SeriesPrintWindow::BitBtn4Click);
    connect(Button1, &QPushButton::clicked, this, &SeriesPrintWindow::Button1Click);
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, [this] { StringGridLesen(); });
    for (QAbstractButton* b :
        std::initializer_list<QAbstractButton*> { RadioButton1, RadioButton2, BitCheckBox1, BitCheckBox2 })
        connect(b, &QAbstractButton::clicked, this, [this] { StringGridLesen(); });
    connect(StringAlignGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this,
        &SeriesPrintWindow::StringAlignGrid1FixedColClick);
    connect(StringAlignGrid1, &QTableWidget::itemSelectionChanged, this, &SeriesPrintWindow::StringAlignGrid1Click);
}

void SeriesPrintWindow::TeilnehmerLaden()
{
    QStringList event, relay;
    const QString pfad = m_session.document().WettkampfDateiName();
    if (!pfad.isEmpty() && EventDocument::readFiles(pfad, event, relay).ok())
        m_wettkampfdaten = event;
    else
        m_wettkampfdaten = m_session.document().Wettkampfdatei();
    m_session.state().ErgebnisseVorhanden = false;
}

void SeriesPrintWindow::StringGridLesen()
{
    certificates::SerienFilter f;
    f.alleTeilnehmer = RadioButton2->isChecked();
    f.gedruckteAusblenden = BitCheckBox1->isChecked();
    f.ohneLeistungIgnorieren = BitCheckBox2->isChecked();
    const QList<certificates::SerienTeilnehmer> liste
        = certificates::SerienTeilnehmerLesen(m_wettkampfdaten, ComboBox1->currentText(), f);
    QSignalBlocker sperre(StringAlignGrid1);
    StringAlignGrid1->clearContents();
    StringAlignGrid1->setRowCount(std::max<int>(1, static_cast<int>(liste.size())));
    for (int r = 0; r < liste.size(); ++r) {
        const certificates::SerienTeilnehmer& t = liste.at(r);
        const QStringList zellen = { t.startnummer, t.name, t.vorname, t.verein };
        for (int c = 0; c < 4; ++c)
            StringAlignGrid1->setItem(r, c, new QTableWidgetItem(zellen.at(c)));
    }
    if (!liste.isEmpty())
        StringAlignGrid1FixedColClick(m_sortierspalte);
    Button1->setEnabled(true);
    Label2->setText(QStringLiteral("Gesamt :  %1 Teilnehmer").arg(liste.size()));
    StringAlignGrid1Click();
}

void SeriesPrintWindow::StringAlignGrid1FixedColClick(int col)
{
    m_sortierspalte = col;
    // Start numbers padded to five digits so that the text sort orders them as numbers.
    for (int r = 0; r < StringAlignGrid1->rowCount(); ++r)
        if (QTableWidgetItem* it = StringAlignGrid1->item(r, 0); it && !it->text().isEmpty())
            it->setText(QStringLiteral("%1").arg(it->text().toInt(), 5, 10, QLatin1Char('0')));
    StringAlignGrid1->sortItems(col, Qt::AscendingOrder);
    for (int c = 0; c < 4; ++c) {
        QTableWidgetItem* h = StringAlignGrid1->horizontalHeaderItem(c);
        if (!h)
            continue;
        QFont f = h->font();
        f.setBold(c == col);
        h->setFont(f);
        h->setForeground(c == col ? QColor(0x80, 0, 0) : QColor(Qt::black));
    }
    for (int r = 0; r < StringAlignGrid1->rowCount(); ++r)
        if (QTableWidgetItem* it = StringAlignGrid1->item(r, 0); it && it->text().toInt() > 0)
            it->setText(QString::number(it->text().toInt()));
}

int SeriesPrintWindow::ausgewaehlteZeilen() const
{
    const QTableWidgetItem* erste = StringAlignGrid1->item(0, 0);
    if (!erste || erste->text().isEmpty())
        return 0;
    int n = 0;
    for (const QTableWidgetSelectionRange& r : StringAlignGrid1->selectedRanges())
        n += r.rowCount();
    return n;
}

void SeriesPrintWindow::StringAlignGrid1Click()
{
    Label3->setText(QStringLiteral("Ausgewählt :  %1 Teilnehmer").arg(ausgewaehlteZeilen()));
}

void SeriesPrintWindow::Button1Click()
{
    StringAlignGrid1->clearSelection();
    StringAlignGrid1->setRangeSelected(QTableWidgetSelectionRange(0, 0, StringAlignGrid1->rowCount() - 1, 3), true);
    StringAlignGrid1Click();
}

void SeriesPrintWindow::BitBtn4Click()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    TeilnehmerLaden();
    StringGridLesen();
    QApplication::restoreOverrideCursor();
}

void SeriesPrintWindow::BitBtn1Click()
{
    const QString pfad
        = certificateui::layoutDateiWaehlen(m_dateiwahl, this, m_session.settings().get(keys::General::Urkundenordner));
    if (pfad.isEmpty())
        return;
    m_layoutdatei = pfad;
    Edit1->setText(pfad);
    if (auto layout = certificateui::layoutPruefen(m_session, pfad, certificateui::fehlendeGrafikenFrageKurz())) {
        m_layout = *layout;
        BitBtn2->setEnabled(true);
    } else {
        Edit1->setFocus();
    }
}

QStringList SeriesPrintWindow::ausgewaehlteStartnummern() const
{
    QList<int> zeilen;
    for (const QTableWidgetSelectionRange& r : StringAlignGrid1->selectedRanges())
        for (int z = r.topRow(); z <= r.bottomRow(); ++z)
            zeilen.append(z);
    std::sort(zeilen.begin(), zeilen.end());
    QStringList nummern;
    for (int z : zeilen)
        if (const QTableWidgetItem* it = StringAlignGrid1->item(z, 0))
            nummern.append(it->text());
    return nummern;
}

void SeriesPrintWindow::BitBtn2Click()
{
    if (m_drucker->laeuft() || m_layoutdatei.isEmpty())
        return;
    const QStringList& wk = m_session.document().Wettkampfdatei();
    const QString wettbewerb = ComboBox1->currentText();
    const int maske = ErfassungsmaskeLesen(wk, wettbewerb).toInt();
    const QString meldung
        = certificates::ZeitListeFuer(m_zeiten, wk, m_session.document().WettkampfDateiName(), maske, true);
    if (!meldung.isEmpty())
        m_session.prompter().message(meldung, MsgType::Warning);
    const bool ohneLeistung = BitCheckBox2->isChecked();
    const auto aufloesung = zeitaufloesungFuerFamilie(m_session.state().Zeitmessfamilie);
    const QStringList rang = certificates::SerienRangzeilen(
        wk, wettbewerb, maske, m_zeiten.liste, BitCheckBox4->isChecked(), ohneLeistung, aufloesung);
    certificates::Urkundenauftrag a = certificateui::auftragGrundlage(m_session, BitCheckBox4->isChecked());
    a.Zeilen = certificates::SerienZeilen(rang, ausgewaehlteStartnummern(), ohneLeistung);
    a.Staffel = StaffelgroesseLesen(wk, wettbewerb) > 0;
    a.ZeitListe = &m_zeiten.liste;
    a.Layoutdatei = m_layoutdatei;
    a.Disziplin = wettbewerb;
    a.Erfassungsmaske = maske;
    a.Nettomodus = NettomodusLesen(wk, wettbewerb);
    const QString frage = QStringLiteral("Es werden %1 Urkunden gedruckt").arg(a.Zeilen.size());
    if (m_session.prompter().message(frage, MsgType::Information, MsgButtons::YesNo) != MsgResult::Yes
        || a.Zeilen.isEmpty())
        return;
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageOrientation(m_layout.ausrichtung());
    if (!certificateui::druckerVorbereiten(printer, this, m_pdfPfad, QStringLiteral("Urkunde drucken"), 1, true))
        return;
    if (m_drucker->drucken(printer, a))
        m_wartet = true;
}

void SeriesPrintWindow::closeEvent(QCloseEvent* event)
{
    Settings& s = m_session.settings();
    const bool runden = BitCheckBox4->isChecked();
    if (runden != s.get(keys::Ergebnisliste::ZeitRundenCertificates)
        && m_session.prompter().message(
               QStringLiteral("Möchten Sie die Einstellung \"Laufzeit runden\" zur späteren Verwendung speichern?"),
               MsgType::Confirmation, MsgButtons::YesNo)
            == MsgResult::Yes)
        s.set(keys::Ergebnisliste::ZeitRundenCertificates, runden);
    s.set(keys::Seriendruck::ShowAll, RadioButton2->isChecked() ? 1 : 0);
    s.set(keys::Seriendruck::HidePrinted, BitCheckBox1->isChecked());
    s.set(keys::Seriendruck::IgnoreWithoutResult, BitCheckBox2->isChecked());
    s.set(keys::Seriendruck::PrintWithoutResult, BitCheckBox3->isChecked());
    event->accept();
}

} // namespace velocan
