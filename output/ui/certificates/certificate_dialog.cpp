#include "output/ui/certificates/certificate_dialog.h"

#include "core/event_document.h"
#include "core/event_lines.h"
#include "core/event_lookups.h"
#include "core/network/client_part.h"
#include "core/prompter.h"
#include "core/results/ranking.h"
#include "core/results/team_results.h"
#include "core/session.h"
#include "core/settings.h"
#include "core/ui/common_look.h"
#include "core/ui/small_helpers.h"
#include "output/certificates/certificate_page.h"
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
#include <QVBoxLayout>

namespace velocan {

namespace el = eventlines;

namespace {

    template <typename W> W* benannt(W* w, const char* name)
    {
        w->setObjectName(QString::fromLatin1(name));
        return w;
    }

    const QString kKeinErgebnis = QStringLiteral("99:99:99,99");

    void faerben(QWidget* w, bool an)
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
    ScrollBox1 = benannt(new QScrollArea(this), "ScrollBox1");
    auto* innen = new QWidget(ScrollBox1);
    auto* raster = new QGridLayout(innen);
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
        const int zeile = static_cast<int>(m_edits.size());
        raster->addWidget(label, zeile, 0);
        raster->addWidget(edit, zeile, 1);
        m_edits.append(edit);
        m_elemente.append(feld.element);
    }
    ScrollBox1->setWidget(innen);
    ScrollBox1->setWidgetResizable(true);
    haupt->addWidget(ScrollBox1, 1);
    auto* knoepfe = new QHBoxLayout;
    BitBtn1 = benannt(new QPushButton(QStringLiteral("&Abbruch"), this), "BitBtn1");
    BitBtn2 = benannt(new QPushButton(QStringLiteral("&Drucken"), this), "BitBtn2");
    BitBtn2->setDefault(true);
    knoepfe->addWidget(BitBtn1);
    knoepfe->addWidget(BitBtn2);
    haupt->addLayout(knoepfe);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::reject);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::accept);
    SetFormDesign(this);
    resize(367, 543);
}

QLineEdit* FreeCertificateDialog::edit(int element) const
{
    const qsizetype i = m_elemente.indexOf(element);
    return i < 0 ? nullptr : m_edits.at(i);
}

QString FreeCertificateDialog::text(int element) const
{
    const QLineEdit* e = edit(element);
    return e ? e->text() : QString();
}

// --- The certificate dialog ---------------------------------------------------------------------

CertificateDialog::CertificateDialog(Session& session, Art art, QWidget* parent)
    : QDialog(parent, Qt::Tool)
    , m_session(session)
    , m_art(art)
    , m_drucker(new Urkundendrucker(session, this))
{
    setObjectName(QStringLiteral("Form13"));
    aufbauen();
    BitCheckBox1->setChecked(m_session.settings().get(keys::Ergebnisliste::ZeitRundenCertificates));
    m_session.state().GefundeneStartnummer.clear();
    const QStringList& wk = m_session.document().Wettkampfdatei();
    if (art == Art::Mannschaft) {
        setWindowTitle(QStringLiteral("Urkundendruck - Mannschaftswertung"));
        ComboBox1->addItem(QStringLiteral("Allgemeine Wertung"));
        ComboBox1->addItems(certificates::Sonderwertungsauswahl(wk, true));
        RadioItems[1]->setText(QStringLiteral("&Einzelmannschaften"));
        Label3->setText(QStringLiteral("Mannschaft"));
        for (QWidget* w : std::initializer_list<QWidget*> { Edit4, BitBtn4, BitBtn5, Label4, Label5, Label6, Label7 })
            w->hide();
        ListBox3->show();
        ListBox3->setEnabled(false);
        Label9->show();
        Edit5->show();
    } else {
        setWindowTitle(QStringLiteral("Urkundendruck - Einzelwertung"));
        ComboBox1->addItem(QStringLiteral("Altersklassenwertung - Allgemein"));
        ComboBox1->addItem(QStringLiteral("Gesamtwertung männl./weibl. - Allgemein"));
        if (art == Art::Einzel)
            ComboBox1->addItems(certificates::Sonderwertungsauswahl(wk, false));
        faerben(Edit4, false);
        ListBox3->hide();
        Label9->hide();
        Edit5->hide();
    }
    SetFormDesign(this);
    m_session.client().setCertificateWindow(this);
    certificateui::anEreignisBinden(session, this);
    RadioItems[0]->setChecked(true);
    ComboBox1Click();
    RadioGroup1Click();
}

CertificateDialog::~CertificateDialog() { m_session.client().setCertificateWindow(nullptr); }

void CertificateDialog::aufbauen()
{
    auto* haupt = new QVBoxLayout(this);
    GroupBox1 = benannt(new QGroupBox(QStringLiteral(" Urkundenlayout wählen "), this), "GroupBox1");
    auto* g1 = new QHBoxLayout(GroupBox1);
    Edit1 = benannt(new QLineEdit(GroupBox1), "Edit1");
    BitBtn1 = benannt(new QPushButton(QStringLiteral("..."), GroupBox1), "BitBtn1");
    BitBtn1->setToolTip(QStringLiteral("Urkundenlayout öffnen"));
    g1->addWidget(Edit1);
    g1->addWidget(BitBtn1);
    haupt->addWidget(GroupBox1);

    auto* g4 = benannt(new QGroupBox(QStringLiteral(" Einstellungen "), this), "GroupBox4");
    auto* l4 = new QGridLayout(g4);
    ComboBox1 = benannt(new QComboBox(g4), "ComboBox1");
    BitCheckBox1 = benannt(new QCheckBox(QStringLiteral("&Laufzeiten runden"), g4), "BitCheckBox1");
    l4->addWidget(ComboBox1, 0, 0, 1, 2);
    l4->addWidget(BitCheckBox1, 0, 2);
    RadioGroup1 = benannt(new QGroupBox(QStringLiteral(" Ausdruck "), g4), "RadioGroup1");
    RadioGroup1->setToolTip(QStringLiteral("Kriterium auswählen, nach dem Urkunden gedruckt werden sollen"));
    auto* rg = new QHBoxLayout(RadioGroup1);
    auto* gruppe = new QButtonGroup(this);
    const QStringList texte = { QStringLiteral("nach &Platzierung"), QStringLiteral("nach &Startnummer"),
        QStringLiteral("&freier Ausdruck") };
    for (int i = 0; i < 3; ++i) {
        auto* r = new QRadioButton(texte.at(i), RadioGroup1);
        r->setObjectName(QStringLiteral("RadioGroup1Item%1").arg(i));
        gruppe->addButton(r, i);
        rg->addWidget(r);
        RadioItems.append(r);
    }
    l4->addWidget(RadioGroup1, 1, 0, 1, 3);
    auto* g2 = benannt(new QGroupBox(QStringLiteral(" Platzierungsbereiche "), g4), "GroupBox2");
    auto* l2 = new QHBoxLayout(g2);
    Edit2 = benannt(new QLineEdit(QStringLiteral("1"), g2), "Edit2");
    Edit3 = benannt(new QLineEdit(QStringLiteral("3"), g2), "Edit3");
    l2->addWidget(new QLabel(QStringLiteral("von"), g2));
    l2->addWidget(Edit2);
    l2->addWidget(new QLabel(QStringLiteral("bis"), g2));
    l2->addWidget(Edit3);
    Label9 = benannt(new QLabel(QStringLiteral("Anzahl"), g2), "Label9");
    Edit5 = benannt(new QSpinBox(g2), "Edit5");
    Edit5->setRange(1, 99);
    Edit5->setValue(1);
    l2->addWidget(Label9);
    l2->addWidget(Edit5);
    l4->addWidget(g2, 2, 0, 1, 3);
    haupt->addWidget(g4);

    auto* listen = new QHBoxLayout;
    ListBox1 = benannt(new QListWidget(this), "ListBox1");
    ListBox2 = benannt(new QListWidget(this), "ListBox2");
    ListBox2->setSelectionMode(QAbstractItemView::MultiSelection);
    listen->addWidget(ListBox1);
    listen->addWidget(ListBox2);
    haupt->addLayout(listen);

    auto* g3 = benannt(new QGroupBox(QStringLiteral(" Einzelurkunden "), this), "GroupBox3");
    auto* l3 = new QGridLayout(g3);
    Label3 = benannt(new QLabel(QStringLiteral("Startnummer"), g3), "Label3");
    Edit4 = benannt(new QLineEdit(g3), "Edit4");
    BitBtn4 = benannt(new QPushButton(QStringLiteral("Suchen"), g3), "BitBtn4");
    BitBtn4->setToolTip(QStringLiteral("Teilnehmer suchen"));
    BitBtn5 = benannt(new QPushButton(QStringLiteral("K"), g3), "BitBtn5");
    BitBtn5->setToolTip(QStringLiteral("Teilnehmerdaten korrigieren"));
    BitBtn4->setEnabled(false);
    BitBtn5->setEnabled(false);
    l3->addWidget(Label3, 0, 0);
    l3->addWidget(Edit4, 0, 1);
    l3->addWidget(BitBtn4, 0, 2);
    l3->addWidget(BitBtn5, 0, 3);
    Label4 = benannt(new QLabel(g3), "Label4");
    Label5 = benannt(new QLabel(g3), "Label5");
    Label6 = benannt(new QLabel(g3), "Label6");
    Label7 = benannt(new QLabel(g3), "Label7");
    Label8 = benannt(new QLabel(g3), "Label8");
    Label8->setStyleSheet(QStringLiteral("color: #800000; font-weight: bold"));
    int zeile = 1;
    for (QLabel* l : { Label4, Label5, Label6, Label7, Label8 })
        l3->addWidget(l, zeile++, 0, 1, 4);
    ListBox3 = benannt(new QListWidget(g3), "ListBox3");
    l3->addWidget(ListBox3, zeile, 0, 1, 4);
    haupt->addWidget(g3);

    auto* knoepfe = new QHBoxLayout;
    BitBtn2 = benannt(new QPushButton(QStringLiteral("&Drucken"), this), "BitBtn2");
    BitBtn2->setDefault(true);
    BitBtn2->setEnabled(false);
    BitBtn3 = benannt(new QPushButton(QStringLiteral("&Abbruch"), this), "BitBtn3");
    knoepfe->addWidget(BitBtn2);
    knoepfe->addWidget(BitBtn3);
    haupt->addLayout(knoepfe);
    resize(518, 649);

    connect(BitBtn1, &QPushButton::clicked, this, &CertificateDialog::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &CertificateDialog::BitBtn2Click);
    connect(BitBtn3, &QPushButton::clicked, this, &QDialog::reject);
    connect(Edit1, &QLineEdit::editingFinished, this, &CertificateDialog::Edit1Exit);
    connect(Edit4, &QLineEdit::editingFinished, this, &CertificateDialog::Edit4Exit);
    connect(ComboBox1, &QComboBox::activated, this, &CertificateDialog::ComboBox1Click);
    connect(ListBox1, &QListWidget::itemClicked, this, &CertificateDialog::ListBox1Click);
    connect(ListBox2, &QListWidget::itemClicked, this, &CertificateDialog::ListBox2Click);
    connect(ListBox3, &QListWidget::itemClicked, this, &CertificateDialog::ListBox3Click);
    connect(gruppe, &QButtonGroup::idClicked, this, &CertificateDialog::RadioGroup1Click);
    connect(BitBtn4, &QPushButton::clicked, this, &CertificateDialog::BitBtn4Click);
    connect(BitBtn5, &QPushButton::clicked, this, &CertificateDialog::BitBtn5Click);
}

int CertificateDialog::druckmodus() const
{
    for (int i = 0; i < RadioItems.size(); ++i)
        if (RadioItems.at(i)->isChecked())
            return i;
    return 0;
}

QString CertificateDialog::sonderwertungId() const
{
    const int grenze = team() ? 1 : 2;
    return ComboBox1->currentIndex() >= grenze ? certificates::SonderwertungsKennung(ComboBox1->currentText())
                                               : QString();
}

void CertificateDialog::showParticipant(qint32 startnummer)
{
    Edit4->setText(QString::number(startnummer));
    Edit4Exit();
}

void CertificateDialog::ComboBox1Click()
{
    ListBox1->clear();
    const QStringList& wk = m_session.document().Wettkampfdatei();
    if (m_art == Art::Etappen) {
        m_gesamtwertungAktiv = ComboBox1->currentIndex() == 1;
        QStringList namen;
        const QStringList& k = m_session.state().EtapKonfigListe;
        const qsizetype anfang = k.indexOf(QStringLiteral("[Strecken]"));
        bool blockAnfang = true;
        for (qsizetype i = anfang + 1; anfang >= 0 && i < k.size() && k.at(i) != u"[Ende_Strecken]"; ++i) {
            if (blockAnfang)
                namen.append(k.at(i));
            blockAnfang = k.at(i) == u"[----]";
        }
        ListBox1->addItems(namen);
    } else {
        if (!team())
            m_gesamtwertungAktiv = ComboBox1->currentIndex() == 1;
        ListBox1->addItems(certificates::DialogWettbewerbe(wk, team(), sonderwertungId()));
    }
    if (ListBox1->count() > 0) {
        ListBox1->setCurrentRow(0);
        ListBox1Click();
    }
    if (!team() && !Edit4->text().isEmpty())
        Edit4Exit();
}

void CertificateDialog::ListBox1Click()
{
    ListBox2->clear();
    if (!ListBox1->currentItem())
        return;
    const QStringList& wk = m_session.document().Wettkampfdatei();
    const auto [name, n] = certificates::TeamEintragZerlegen(ListBox1->currentItem()->text());
    m_urkundenWettbewerb = name;
    m_teamNummer = n;
    ListBox2->addItems(certificates::DialogKlassen(
        wk, m_urkundenWettbewerb, team(), m_teamNummer, !team() && m_gesamtwertungAktiv, sonderwertungId()));
    const int maske = ErfassungsmaskeLesen(wk, m_urkundenWettbewerb).toInt();
    if (!m_zeiten.geladen || m_zeiten.liste.rundenSaetze != (maske > 2)) {
        const QString meldung
            = certificates::ZeitListeFuer(m_zeiten, wk, m_session.document().WettkampfDateiName(), maske);
        if (!meldung.isEmpty())
            m_session.prompter().message(meldung, MsgType::Warning);
    }
    if (druckmodus() == 1 && ListBox2->count() > 0) {
        ListBox2->setCurrentRow(0);
        ListBox2Click();
    }
}

void CertificateDialog::ListBox2Click()
{
    m_wertungsmodus = team()
        ? results::MannschaftWertungsmodus(m_session.document().Wettkampfdatei(), m_urkundenWettbewerb, m_teamNummer)
              .value_or(0)
        : 0;
    if (druckmodus() == 1 && team()) {
        m_ergebniszeilen.clear();
        ListBox3Anzeigen();
    } else {
        ListBox3->clear();
    }
    Label8->clear();
}

void CertificateDialog::ListBox2Exit() { }

void CertificateDialog::ergebnisseBerechnen(bool teamliste)
{
    if (m_session.state().ErgebnisseVorhanden) {
        m_session.document().TeilnehmerLaden();
        m_session.state().ErgebnisseVorhanden = false;
    }
    const QStringList& wk = m_session.document().Wettkampfdatei();
    const int maske = ErfassungsmaskeLesen(wk, m_urkundenWettbewerb).toInt();
    certificates::ZeitListeFuer(m_zeiten, wk, m_session.document().WettkampfDateiName(), maske);
    results::ResultListOptions o;
    o.erfassungsmaske = maske;
    o.mannschaftsliste = teamliste;
    o.aufloesung = zeitaufloesungFuerFamilie(m_session.state().Zeitmessfamilie);
    const QStringList klassen = output::AKListeErstellen(wk, m_urkundenWettbewerb);
    const QList<TZwischenZeiten> zeiten
        = m_zeiten.liste.rundenSaetze ? QList<TZwischenZeiten> {} : m_zeiten.liste.zeiten;
    results::ResultList zeilen;
    const QString sonder = sonderwertungId();
    if (!sonder.isEmpty() && !teamliste) {
        zeilen = results::ErgebnislisteErstellen(wk, m_urkundenWettbewerb, klassen, zeiten, o);
        o.zeitRunden = BitCheckBox1->isChecked();
        zeilen = results::SonderwertungErstellen(wk, sonder, zeilen, klassen, m_urkundenWettbewerb, o);
    } else {
        o.zeitRunden = BitCheckBox1->isChecked();
        zeilen = results::ErgebnislisteErstellen(wk, m_urkundenWettbewerb, klassen, zeiten, o);
    }
    m_ergebniszeilen.clear();
    if (!teamliste) {
        m_ergebniszeilen = zeilen.texte();
        return;
    }
    const results::TeamOptions to = results::TeamOptionenFuer(o.aufloesung, BitCheckBox1->isChecked());
    QStringList teamklassen;
    for (const QListWidgetItem* it : ListBox2->selectedItems())
        teamklassen.append(it->text());
    if (teamklassen.isEmpty() && ListBox2->currentItem())
        teamklassen.append(ListBox2->currentItem()->text());
    for (const QString& k : teamklassen)
        for (const results::TeamRow& t :
            results::MannschaftswertungErstellen(wk, m_urkundenWettbewerb, k, maske, m_teamNummer, zeilen, to))
            m_ergebniszeilen.append(t.text());
}

void CertificateDialog::ListBox3Anzeigen()
{
    ergebnisseBerechnen(true);
    ListBox3->clear();
    for (const QString& z : m_ergebniszeilen)
        ListBox3->addItem(results::MannschaftsnameFormatieren(el::field(z, 5)));
}

void CertificateDialog::ListBox3Click()
{
    const int i = ListBox3->currentRow();
    if (i < 0 || i >= m_ergebniszeilen.size())
        return;
    const QString& z = m_ergebniszeilen.at(i);
    const int maske = ErfassungsmaskeLesen(m_session.document().Wettkampfdatei(), m_urkundenWettbewerb).toInt();
    const QString leistung = (m_wertungsmodus == 0 || m_wertungsmodus == 3 || m_wertungsmodus == 4)
        ? LeistungFormatieren(el::field(z, 7), maske)
        : QStringLiteral("Platzziffer: ") + el::field(z, 7);
    Label8->setText(leistung + QStringLiteral("      Platz: ") + el::field(z, 1));
}

void CertificateDialog::RadioGroup1Click()
{
    const int modus = druckmodus();
    faerben(Edit2, modus == 0);
    faerben(Edit3, modus == 0);
    if (modus == 0) {
        if (!team())
            faerben(Edit4, false);
        else {
            ListBox3->clear();
            ListBox3->setEnabled(false);
        }
        ListBox1->setEnabled(true);
        if (!ListBox1->currentItem() && ListBox1->count() > 0)
            ListBox1->setCurrentRow(0);
        ListBox2->setEnabled(true);
        ListBox2->setSelectionMode(QAbstractItemView::MultiSelection);
        BitBtn4->setEnabled(false);
        BitBtn5->setEnabled(false);
    } else if (modus == 1) {
        if (!team()) {
            faerben(Edit4, true);
            Edit4->setFocus();
            ListBox1->setEnabled(false);
            ListBox2->setEnabled(false);
            ListBox2->clearSelection();
            ListBox2->setSelectionMode(QAbstractItemView::SingleSelection);
            BitBtn4->setEnabled(true);
        } else {
            ListBox1->setEnabled(true);
            ListBox2->setEnabled(true);
            if (!ListBox1->currentItem() && ListBox1->count() > 0)
                ListBox1->setCurrentRow(0);
            ListBox2->setSelectionMode(QAbstractItemView::SingleSelection);
            ListBox3->setEnabled(true);
            ListBox3->setFocus();
            ListBox1Click();
            if (ListBox2->count() > 0)
                ListBox2->setCurrentRow(0);
            ListBox2Click();
        }
    } else {
        faerben(Edit4, false);
        for (QWidget* w : std::initializer_list<QWidget*> { ListBox1, ListBox2, ListBox3, BitBtn4, BitBtn5 })
            w->setEnabled(false);
    }
}

void CertificateDialog::BitBtn1Click()
{
    const QString pfad
        = certificateui::layoutDateiWaehlen(m_dateiwahl, this, m_session.settings().get(keys::General::Urkundenordner));
    if (pfad.isEmpty())
        return;
    m_layoutdatei = pfad;
    Edit1->setText(pfad);
    if (auto l = certificateui::layoutPruefen(m_session, pfad, certificateui::fehlendeGrafikenFrageKurz())) {
        m_layout = *l;
        m_layoutGelesen = true;
        BitBtn2->setEnabled(true);
    } else {
        Edit1->setFocus();
    }
}

void CertificateDialog::Edit1Exit()
{
    const QString pfad = Edit1->text();
    if (pfad == m_layoutdatei)
        return;
    if (QFile::exists(pfad)) {
        // A typed path is read too, so that orientation and free print use its layout.
        const certificates::LayoutLesen l = certificates::LayoutLaden(pfad);
        m_layoutdatei = pfad;
        m_layout = l.layout;
        m_layoutGelesen = l.gelesen;
        BitBtn2->setEnabled(l.gelesen);
        return;
    }
    m_layoutdatei.clear();
    m_layoutGelesen = false;
    BitBtn2->setEnabled(false);
    if (!pfad.trimmed().isEmpty())
        m_session.prompter().message(
            QStringLiteral("Die angegebene Urkundenlayout-Datei konnte nicht gefunden werden."), MsgType::Warning);
}

void CertificateDialog::labelsLeeren()
{
    for (QLabel* l : { Label4, Label5, Label6, Label7, Label8 })
        l->clear();
}

void CertificateDialog::Edit4Exit()
{
    m_ergebniszeilen.clear();
    const QString text = Edit4->text().trimmed();
    m_session.state().GefundeneStartnummer = text;
    if (m_session.state().ErgebnisseVorhanden) {
        m_session.document().TeilnehmerLaden();
        m_session.state().ErgebnisseVorhanden = false;
    }
    if (text.isEmpty())
        return;
    bool ok = false;
    const int stnr = text.toInt(&ok);
    if (!ok) {
        m_session.prompter().message(
            QStringLiteral("Fehler beim Lesen der Startnummer für die die Urkunde gedruckt werden soll."),
            MsgType::Warning);
        labelsLeeren();
        return;
    }
    const QStringList& wk = m_session.document().Wettkampfdatei();
    const int index = m_session.document().participantIndex(stnr);
    if (index < 0) {
        m_session.prompter().notice(QStringLiteral("Die eingegebene Startnummer konnte nicht gefunden werden."));
        Edit4->clear();
        Edit4->setFocus();
        BitBtn2->setEnabled(false);
        labelsLeeren();
        return;
    }
    const QString zeile = wk.at(index);
    const QString sonder = sonderwertungId();
    if (!sonder.isEmpty() && !el::field(zeile, 9).contains(sonder)) {
        m_session.prompter().notice(QStringLiteral("Der gesuchte Teilnehmer hat für die<br /><b>")
            + ComboBox1->currentText()
            + QStringLiteral("</b><br />nicht gemeldet.<br /><br />Es kann deshalb keine Urkunde gedruckt werden."));
        Edit4->clear();
        Edit4->setFocus();
        labelsLeeren();
        return;
    }
    BitBtn2->setEnabled(!m_layoutdatei.isEmpty());
    const QString vorname = el::field(zeile, 2), name = el::field(zeile, 3), verein = el::field(zeile, 4);
    m_urkundenWettbewerb = el::field(zeile, 6);
    m_teilnehmerklasse = el::field(zeile, 7);
    ergebnisseBerechnen(false);
    QString klasse = m_teilnehmerklasse;
    if (m_gesamtwertungAktiv && !m_ergebniszeilen.isEmpty())
        klasse = certificates::Gesamtwertungsklasse(wk, m_urkundenWettbewerb, m_teilnehmerklasse);
    const bool staffel = name == u"@Staffelmeldung@";
    Label4->setText(staffel ? verein : name + QStringLiteral(", ") + vorname);
    Label6->setText(staffel ? QString() : verein);
    BeschriftungKuerzen(Label4, 168);
    BeschriftungKuerzen(Label6, 168);
    Label5->setText(klasse);
    Label7->setText(m_urkundenWettbewerb);
    const int maske = ErfassungsmaskeLesen(wk, m_urkundenWettbewerb).toInt();
    for (const QString& r : m_ergebniszeilen)
        if (el::field(r, 6) == text) {
            const QString platz = m_gesamtwertungAktiv ? (el::field(r, 3).isEmpty() ? el::field(r, 2) : el::field(r, 3))
                                                       : el::field(r, 4);
            Label8->setText(LeistungFormatieren(LeistungKuerzen(el::field(r, 5), maske), maske)
                + QStringLiteral("        Platz: ") + platz);
            BitBtn2->setEnabled(!m_layoutdatei.isEmpty());
            return;
        }
    BitBtn2->setEnabled(false);
    Label8->clear();
    m_session.prompter().notice(QStringLiteral("Für den gesuchten Teilnehmer wurde kein Ergebnis registriert.<br />Es "
                                               "kann keine Urkunde gedruckt werden"));
    Edit4->clear();
    Edit4->setFocus();
}

bool CertificateDialog::drucken(const QStringList& zeilen, const QString& titel, int kopien)
{
    const QStringList& wk = m_session.document().Wettkampfdatei();
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageOrientation(m_layout.ausrichtung());
    if (!certificateui::druckerVorbereiten(printer, this, m_pdfPfad, titel, kopien, true))
        return false;
    m_kopien = kopien;
    certificates::Urkundenauftrag a = certificateui::auftragGrundlage(m_session, BitCheckBox1->isChecked());
    certificates::Etappendaten etappen;
    a.Etappen = certificateui::etappendaten(m_session, etappen);
    etappen.grid = m_etappengrid;
    a.Staffel = StaffelgroesseLesen(wk, m_urkundenWettbewerb) > 0;
    a.Mannschaft = team();
    a.Zeilen = zeilen;
    a.ZeitListe = &m_zeiten.liste;
    a.Layoutdatei = m_layoutdatei;
    a.Disziplin = m_urkundenWettbewerb;
    a.Erfassungsmaske = ErfassungsmaskeLesen(wk, m_urkundenWettbewerb).toInt();
    a.Nettomodus = NettomodusLesen(wk, m_urkundenWettbewerb);
    // The team certificates print with the scoring mode of their own team scoring.
    a.Teamwertungsmodus = team() ? m_wertungsmodus : 0;
    return m_drucker->drucken(printer, a);
}

void CertificateDialog::BitBtn2Click()
{
    if (m_drucker->laeuft() || m_layoutdatei.isEmpty())
        return;
    const QStringList& wk = m_session.document().Wettkampfdatei();
    const int modus = druckmodus();
    if (modus == 2) {
        FreeCertificateDialog eingabe(m_session, m_layoutdatei, this);
        const bool ok = m_freieTexte ? m_freieTexte(eingabe) : eingabe.exec() == QDialog::Accepted;
        if (!ok)
            return;
        FreieUrkundeDrucken(eingabe);
        return;
    }
    if (modus == 0) {
        if (ListBox2->selectedItems().isEmpty()) {
            m_session.prompter().message(
                QStringLiteral("Es ist keine Altersklasse ausgewählt, für die Urkunden gedruckt werden sollen."),
                MsgType::Warning);
            return;
        }
        bool ok = false;
        const int von = Edit2->text().toInt(&ok);
        if (!ok) {
            m_session.prompter().message(
                QStringLiteral("Fehler beim Lesen der Platzierung, ab der die Urkunden gedruckt werden sollen."),
                MsgType::Warning);
            return;
        }
        const int bis = Edit3->text().toInt(&ok);
        if (!ok) {
            m_session.prompter().message(
                QStringLiteral("Fehler beim Lesen der Platzierung, bis zu der die Urkunden gedruckt werden sollen."),
                MsgType::Warning);
            return;
        }
        if (bis < von) {
            m_session.prompter().message(
                QStringLiteral("Der Eintrag im Feld \"bis\" muss größer sein als der Eintrag im Feld \"von\"."),
                MsgType::Warning);
            Edit2->setFocus();
            return;
        }
        m_session.document().TeilnehmerLaden();
        m_session.state().ErgebnisseVorhanden = false;
        m_zeiten.geladen = false;
        ergebnisseBerechnen(team());
        QStringList klassen;
        for (int i = ListBox2->count() - 1; i >= 0; --i)
            if (ListBox2->item(i)->isSelected())
                klassen.append(ListBox2->item(i)->text());
        const certificates::Platzauswahl p = certificates::PlaetzeWaehlen(m_ergebniszeilen, klassen, von, bis, team());
        for (const QString& h : p.hinweise)
            m_session.prompter().information(h);
        const int kopien = team() ? Edit5->value() : 1;
        const QString frage = QStringLiteral("Es werden %1 Urkunden gedruckt").arg(kopien * p.zeilen.size());
        if (m_session.prompter().message(frage, MsgType::Information, MsgButtons::YesNo) != MsgResult::Yes
            || p.zeilen.isEmpty())
            return;
        drucken(p.zeilen, QStringLiteral("Urkundendruck"), kopien);
        ListBox1Click();
        return;
    }
    if (!team()) {
        if (Edit4->text().isEmpty()) {
            m_session.prompter().error(
                QStringLiteral("Sie haben keinen Teilnehmer eingegeben, für den Sie eine Urkunde drucken möchten."));
            Edit4->setFocus();
            return;
        }
        const int index = m_session.document().participantIndex(Edit4->text().toInt());
        if (index < 0)
            return;
        const QString zeile = wk.at(index);
        const QString klasse = m_gesamtwertungAktiv
            ? certificates::Gesamtwertungsklasse(wk, m_urkundenWettbewerb, el::field(zeile, 7))
            : Label5->text();
        QStringList zeilen;
        for (const QString& r : m_ergebniszeilen)
            if (el::field(r, 6) == Edit4->text().trimmed()) {
                zeilen.append(klasse + ';' + r);
                break;
            }
        if (!zeilen.isEmpty())
            drucken(zeilen, QStringLiteral("Einzelurkunde drucken"), 1);
        return;
    }
    const int i = ListBox3->currentRow();
    if (i >= 0 && i < m_ergebniszeilen.size())
        drucken({ m_ergebniszeilen.at(i) }, QStringLiteral("Mannschaftsurkunde drucken"), Edit5->value());
}

bool CertificateDialog::FreieUrkundeDrucken(const FreeCertificateDialog& eingabe)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageOrientation(m_layout.ausrichtung());
    if (!certificateui::druckerVorbereiten(printer, this, m_pdfPfad, QStringLiteral("Urkunde drucken"), 1, true))
        return false;
    if (m_drucker->laeuft())
        return false;
    certificates::UrkundenSeite seite(printer, m_layout, certificateui::grafikordner(m_session));
    seite.setAbbruchFunktion([&printer] { printer.abort(); });
    if (!seite.beginnen() || !seite.neueSeite()) {
        m_session.prompter().error(seite.fehler());
        return false;
    }
    seite.BilderZeichnen();
    for (int i = 0; i < m_layout.elemente.size(); ++i)
        if (m_layout.elemente.at(i).istText())
            seite.TextZeichnen(m_layout.elemente.at(i), eingabe.text(i));
    if (!seite.beenden()) {
        m_session.prompter().error(seite.fehler());
        return false;
    }
    return true;
}

void CertificateDialog::BitBtn4Click()
{
    if (!m_suche)
        return;
    const QString nr = m_suche(this);
    if (nr.isEmpty())
        return;
    Edit4->setText(nr);
    m_session.state().GefundeneStartnummer.clear();
    Edit4Exit();
    BitBtn5->setEnabled(true);
}

void CertificateDialog::BitBtn5Click()
{
    // A correction confirmed by the server comes back through showParticipant.
    if (m_korrektur && !Edit4->text().isEmpty())
        m_korrektur(this, Edit4->text());
}

void CertificateDialog::keyReleaseEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F && event->modifiers().testFlag(Qt::ControlModifier) && BitBtn4->isEnabled())
        BitBtn4Click();
    QDialog::keyReleaseEvent(event);
}

void CertificateDialog::done(int r)
{
    Settings& s = m_session.settings();
    const bool runden = BitCheckBox1->isChecked();
    if (runden != s.get(keys::Ergebnisliste::ZeitRundenCertificates)
        && m_session.prompter().message(
               QStringLiteral("Möchten Sie die Einstellung \"Laufzeit runden\" zur späteren Verwendung speichern?"),
               MsgType::Confirmation, MsgButtons::YesNo)
            == MsgResult::Yes)
        s.set(keys::Ergebnisliste::ZeitRundenCertificates, runden);
    QDialog::done(r);
}

} // namespace velocan
