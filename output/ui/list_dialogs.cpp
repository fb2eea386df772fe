#include "output/ui/list_dialogs.h"

#include "core/controls/bit_check_box.h"
#include "core/controls/named.h"
#include "core/event_lines.h"
#include "core/prompter.h"
#include "core/session.h"
#include "core/ui/common_look.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QFontDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace velocan {

namespace {

    bool hatSonderwertungen(const QStringList& lines)
    {
        const int header = eventlines::findLine(lines, eventlines::Sonderwertung);
        return header >= 0 && header + 1 < lines.size() && lines.at(header + 1) != eventlines::Mannschaftswertung;
    }

    // The start list's options may be offered where the list cannot show them: allowing the grey
    // state lets a disabled option keep its tick for the next medium.
    void freigeben(TBitCheckBox* box, bool enabled, bool allowGrayed)
    {
        box->setAllowGrayed(allowGrayed);
        velocan::freigeben(box, enabled);
    }

} // namespace

// ------------------------------------------------------------------------------------------------

StartListDialog::StartListDialog(Session& session, Listenoptionen& optionen, QWidget* parent)
    : QDialog(parent, listDialogFlags)
    , m_session(session)
    , m_optionen(optionen)
{
    setObjectName(QStringLiteral("Form4"));
    setWindowTitle(QStringLiteral("Startlistenausgabe"));

    RadioGroup1 = named(new QGroupBox(QStringLiteral("Ausgabeform"), this), "RadioGroup1");
    m_medien = new QButtonGroup(this);
    const auto medien = medienAnlegen(RadioGroup1, m_medien,
        { { QStringLiteral("&Bildschirm"), QStringLiteral("Bildschirm") },
            { QStringLiteral("&Drucker"), QStringLiteral("Drucker") },
            { QStringLiteral("&HTML - Datei"), QStringLiteral("HtmlDatei") } });
    Bildschirm = medien.at(0);
    Drucker = medien.at(1);
    HtmlDatei = medien.at(2);

    RadioGroup2 = named(new QGroupBox(QStringLiteral(" Filter "), this), "RadioGroup2");
    RadioGroup2->setToolTip(QStringLiteral("Wählen sie, welche Anmeldungen in der Startliste gedruckt werden sollen."));
    AlleDrucken = named(new QRadioButton(QStringLiteral("alle dr&ucken"), RadioGroup2), "AlleDrucken");
    NurBezahlte = named(new QRadioButton(QStringLiteral("nur be&zahlte"), RadioGroup2), "NurBezahlte");
    NurNichtBezahlte = named(new QRadioButton(QStringLiteral("nur nicht beza&hlte"), RadioGroup2), "NurNichtBezahlte");
    auto* filterLayout = new QHBoxLayout(RadioGroup2);
    for (auto* b : { AlleDrucken, NurBezahlte, NurNichtBezahlte })
        filterLayout->addWidget(b);

    CheckBox1 = named(new QCheckBox(QStringLiteral("alphabetisch so&rtiert "), this), "CheckBox1");
    BitCheckBox9 = TBitCheckBox::create(this, "BitCheckBox9", QStringLiteral("nach Altersklassen sortiert"));
    BitCheckBox5 = TBitCheckBox::create(this, "BitCheckBox5", QStringLiteral("Start&geld drucken"));
    BitCheckBox8 = TBitCheckBox::create(this, "BitCheckBox8", QStringLiteral("Sonder&wertungen drucken"));
    BitCheckBox1 = TBitCheckBox::create(this, "BitCheckBox1", QStringLiteral("fortlaufende &Liste"));
    BitCheckBox6 = TBitCheckBox::create(this, "BitCheckBox6", QStringLiteral("Kopfzeile nur auf Seite &1"));
    BitCheckBox3 = TBitCheckBox::create(this, "BitCheckBox3", QStringLiteral("Kopf&text drucken"));
    BitCheckBox4 = TBitCheckBox::create(this, "BitCheckBox4", QStringLiteral("Fusstext dru&cken"));
    BitCheckBox7 = TBitCheckBox::create(this, "BitCheckBox7", QStringLiteral("Kopf&logo drucken"));

    GroupBox1 = named(new QGroupBox(QStringLiteral(" Wettbewerbe "), this), "GroupBox1");
    ListBox1 = named(new QListWidget(GroupBox1), "ListBox1");
    ListBox1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    (new QVBoxLayout(GroupBox1))->addWidget(ListBox1);

    Button3 = named(new QPushButton(QStringLiteral("HTML - H&intergrundfarbe"), this), "Button3");
    Button3->setEnabled(false);
    Button1 = named(new QPushButton(QStringLiteral("&Kopftext"), this), "Button1");
    Button2 = named(new QPushButton(QStringLiteral("&Fusstext"), this), "Button2");
    BitBtn3 = named(new QPushButton(QStringLiteral("&Schriftart"), this), "BitBtn3");
    BitCheckBox2 = TBitCheckBox::create(this, "BitCheckBox2", QStringLiteral("O&ptionen speichern"));
    BitBtn1 = named(new QPushButton(QStringLiteral("&OK"), this), "BitBtn1");
    BitBtn1->setEnabled(false);
    BitBtn2 = named(new QPushButton(QStringLiteral("&Abbruch"), this), "BitBtn2");

    auto* optionenLayout = new QGridLayout;
    optionenLayout->addWidget(CheckBox1, 0, 0);
    optionenLayout->addWidget(BitCheckBox9, 1, 0);
    optionenLayout->addWidget(BitCheckBox5, 2, 0);
    optionenLayout->addWidget(BitCheckBox8, 3, 0);
    optionenLayout->addWidget(BitCheckBox1, 4, 0);
    optionenLayout->addWidget(BitCheckBox6, 0, 1);
    optionenLayout->addWidget(BitCheckBox3, 1, 1);
    optionenLayout->addWidget(BitCheckBox4, 2, 1);
    optionenLayout->addWidget(BitCheckBox7, 3, 1);
    auto* knoepfe = new QHBoxLayout;
    for (auto* b : { Button1, Button2, Button3, BitBtn3 })
        knoepfe->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(RadioGroup1);
    layout->addWidget(RadioGroup2);
    layout->addLayout(optionenLayout);
    layout->addWidget(GroupBox1, 1);
    layout->addLayout(knoepfe);
    layout->addLayout(knopfzeile(BitCheckBox2, BitBtn1, BitBtn2));

    SetFormDesign(this);

    m_schrift = m_optionen.General.Schrift;
    schriftfamilieSetzen(BitBtn3, m_schrift);

    const auto& s = m_optionen.Startliste;
    CheckBox1->setChecked(s.Alphabetisch);
    BitCheckBox3->setChecked(s.Kopfzeile);
    BitCheckBox4->setChecked(s.Fusszeile);
    BitCheckBox5->setChecked(s.StartGeld);
    BitCheckBox6->setChecked(s.KopfSeite1);
    BitCheckBox7->setChecked(m_optionen.Ergebnisliste.Kopflogo);
    BitCheckBox8->setChecked(s.DruckSonderwertungen);
    BitCheckBox9->setChecked(s.SortierungAK);
    BitCheckBox1->setChecked(true);

    m_medien->button(m_optionen.startlisteMediumIndex())->setChecked(true);
    if (m_optionen.AlleMeldungen)
        AlleDrucken->setChecked(true);
    else if (m_optionen.NurBezahlte)
        NurBezahlte->setChecked(true);
    else
        NurNichtBezahlte->setChecked(true);

    RadioGroup1Click();
    freigeben(BitCheckBox8, hatSonderwertungen(m_session.document().Wettkampfdatei()));

    connect(m_medien, &QButtonGroup::idClicked, this, [this](int) { RadioGroup1Click(); });
    connect(ListBox1, &QListWidget::itemSelectionChanged, this, &StartListDialog::ListBox1MouseUp);
    connect(BitBtn3, &QPushButton::clicked, this, &StartListDialog::BitBtn3Click);
    connect(Button3, &QPushButton::clicked, this, &StartListDialog::Button3Click);
    connect(Button1, &QPushButton::clicked, this, &StartListDialog::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &StartListDialog::Button2Click);
    connect(BitBtn1, &QPushButton::clicked, this, &StartListDialog::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);

    m_farbwahl = farbwahlDialog(this);
    m_schriftwahl = schriftwahlDialog(this);
}

void StartListDialog::setWettbewerbe(const QStringList& namen)
{
    ListBox1->clear();
    ListBox1->addItems(namen);
}

int StartListDialog::medium() const { return gewaehltesMedium(m_medien); }

void StartListDialog::RadioGroup1Click()
{
    const int m = medium();
    const bool drucker = m == 1;
    const bool html = m == 2;
    freigeben(BitCheckBox7, drucker);
    if (m == 0) {
        freigeben(BitCheckBox1, false);
        freigeben(BitCheckBox6, false);
        freigeben(BitCheckBox3, false);
        freigeben(BitCheckBox4, false);
        freigeben(BitCheckBox5, true, false);
    } else {
        freigeben(BitCheckBox1, drucker, false);
        freigeben(BitCheckBox6, drucker, html);
        freigeben(BitCheckBox3, true, false);
        freigeben(BitCheckBox4, true, false);
        freigeben(BitCheckBox5, drucker, html);
    }
    if (m == 0) {
        ListBox1->setSelectionMode(QAbstractItemView::SingleSelection);
        ListBox1->clearSelection();
        ListBox1->setCurrentRow(-1);
    } else {
        ListBox1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    }
    Button1->setEnabled(m != 0);
    Button2->setEnabled(m != 0);
    Button3->setEnabled(html);
    BitBtn1->setEnabled(false);
}

void StartListDialog::ListBox1MouseUp() { BitBtn1->setEnabled(!ListBox1->selectedItems().isEmpty()); }

void StartListDialog::BitBtn3Click()
{
    if (schriftWaehlen(m_schriftwahl, m_schrift))
        schriftfamilieSetzen(BitBtn3, m_schrift);
}

void StartListDialog::Button3Click() { hintergrundWaehlen(m_farbwahl, m_optionen); }

void StartListDialog::Button1Click() { listTextOeffnen(m_session, m_optionen, this, 1); }

void StartListDialog::Button2Click() { listTextOeffnen(m_session, m_optionen, this, 2); }

void StartListDialog::BitBtn1Click()
{
    auto& s = m_optionen.Startliste;
    s.Alphabetisch = CheckBox1->isChecked();
    s.SortierungAK = BitCheckBox9->isChecked();
    s.Fortlaufend = BitCheckBox1->isChecked();
    s.Kopfzeile = BitCheckBox3->isChecked();
    s.Fusszeile = BitCheckBox4->isChecked();
    s.StartGeld = BitCheckBox5->isChecked();
    s.KopfSeite1 = BitCheckBox6->isChecked();
    m_optionen.Ergebnisliste.Kopflogo = BitCheckBox7->isChecked();
    s.DruckSonderwertungen = BitCheckBox8->isChecked();
    m_optionen.General.Schrift = m_schrift;

    const int m = medium();
    if (BitCheckBox2->isChecked() && !m_optionen.startlisteSpeichern(m_session.settings(), m))
        m_session.prompter().error(m_session.settings().lastError());
    s.Medium = Listenoptionen::startlisteMediumText(m);

    m_wettbewerbsAuswahl.clear();
    m_aktDisziplin.clear();
    if (m == 0) {
        if (const auto* item = ListBox1->currentItem())
            m_aktDisziplin = item->text();
    } else {
        for (int i = 0; i < ListBox1->count(); ++i)
            if (ListBox1->item(i)->isSelected())
                m_wettbewerbsAuswahl.append(ListBox1->item(i)->text());
    }

    m_optionen.AlleMeldungen = AlleDrucken->isChecked();
    m_optionen.NurBezahlte = NurBezahlte->isChecked();
    accept();
}

// ------------------------------------------------------------------------------------------------

ListTextDialog::ListTextDialog(Session& session, Listenoptionen& optionen, QWidget* parent)
    : QDialog(parent, listDialogFlags)
    , m_session(session)
    , m_optionen(optionen)
{
    setObjectName(QStringLiteral("Form34"));
    GroupBox1 = named(new QGroupBox(this), "GroupBox1");
    Edit1 = named(new QLineEdit(GroupBox1), "Edit1");
    Edit1->setMaxLength(90);
    Label1 = named(new QLabel(QStringLiteral("mm"), GroupBox1), "Label1");
    Edit2 = named(new QLineEdit(QStringLiteral("18"), GroupBox1), "Edit2");
    Edit2->setReadOnly(true);
    UpDown1 = named(new QSpinBox(GroupBox1), "UpDown1");
    UpDown1->setRange(Listenoptionen::ErgebnislisteWerte::MinSpaltenbreite, 999);
    UpDown1->setValue(Listenoptionen::ErgebnislisteWerte::MinSpaltenbreite);
    connect(UpDown1, &QSpinBox::valueChanged, Edit2, [this](int wert) { Edit2->setText(QString::number(wert)); });
    auto* feldLayout = new QHBoxLayout(GroupBox1);
    feldLayout->addWidget(Edit1, 1);
    feldLayout->addWidget(Edit2);
    feldLayout->addWidget(UpDown1);
    feldLayout->addWidget(Label1);

    RadioGroup1 = named(new QGroupBox(QStringLiteral(" Textausrichtung "), this), "RadioGroup1");
    Linksbuendig = named(new QRadioButton(QStringLiteral("Linksbündig"), RadioGroup1), "Linksbuendig");
    Zentriert = named(new QRadioButton(QStringLiteral("Zentriert"), RadioGroup1), "Zentriert");
    Rechtsbuendig = named(new QRadioButton(QStringLiteral("Rechtsbündig"), RadioGroup1), "Rechtsbuendig");
    auto* ausrichtungLayout = new QHBoxLayout(RadioGroup1);
    for (auto* b : { Linksbuendig, Zentriert, Rechtsbuendig })
        ausrichtungLayout->addWidget(b);

    BitCheckBox1 = TBitCheckBox::create(this, "BitCheckBox1", QStringLiteral("Text für spätere Ausdrucke speichern"));
    BitBtn1 = named(new QPushButton(QStringLiteral("&OK"), this), "BitBtn1");
    BitBtn2 = named(new QPushButton(QStringLiteral("&Abbruch"), this), "BitBtn2");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(GroupBox1);
    layout->addWidget(RadioGroup1);
    layout->addLayout(knopfzeile(BitCheckBox1, BitBtn1, BitBtn2));

    SetFormDesign(this);
    connect(BitBtn1, &QPushButton::clicked, this, &ListTextDialog::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

void ListTextDialog::einrichten(int tag)
{
    m_tag = tag;
    const auto& e = m_optionen.Ergebnisliste;
    const bool text = tag == 1 || tag == 2;
    Edit1->setVisible(text);
    RadioGroup1->setVisible(text);
    BitCheckBox1->setVisible(text);
    Edit2->setVisible(!text);
    UpDown1->setVisible(!text);
    Label1->setVisible(!text);
    if (tag == 1) {
        setWindowTitle(QStringLiteral("Ergebnislistenkopftext erfassen"));
        GroupBox1->setTitle(QStringLiteral("Kopftext  ( max. 60 Zeichen )"));
        Edit1->setMaxLength(Listenoptionen::ErgebnislisteWerte::KopftextLaenge);
        Edit1->setText(e.Kopftext);
        setAusrichtung(e.Kopfausrichtung);
    } else if (tag == 2) {
        setWindowTitle(QStringLiteral("Ergebnislistenfusstext erfassen"));
        GroupBox1->setTitle(QStringLiteral("Fusstext  ( max. 90 Zeichen )"));
        Edit1->setMaxLength(Listenoptionen::ErgebnislisteWerte::FusstextLaenge);
        Edit1->setText(e.Fusstext);
        setAusrichtung(e.Fussausrichtung);
    } else {
        setWindowTitle(QStringLiteral("Einteilung der Druckseite"));
        GroupBox1->setTitle(QStringLiteral("Spaltenbreite für Zwischenzeiten"));
        UpDown1->setValue(e.Spaltenbreite);
        Edit2->setText(QString::number(UpDown1->value()));
    }
}

int ListTextDialog::ausrichtung() const
{
    if (Zentriert->isChecked())
        return 1;
    if (Rechtsbuendig->isChecked())
        return 2;
    return 0;
}

void ListTextDialog::setAusrichtung(int index)
{
    (index == 1 ? Zentriert : index == 2 ? Rechtsbuendig : Linksbuendig)->setChecked(true);
}

void ListTextDialog::BitBtn1Click()
{
    auto& e = m_optionen.Ergebnisliste;
    if (m_tag == 3) {
        e.Spaltenbreite = std::max(UpDown1->value(), int { Listenoptionen::ErgebnislisteWerte::MinSpaltenbreite });
    } else if (m_tag == 1 || m_tag == 2) {
        // The separators of the configuration file cannot stand in a stored text.
        QString text = Edit1->text();
        text.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
        if (m_tag == 1) {
            e.Kopftext = text;
            e.Kopfausrichtung = ausrichtung();
        } else {
            e.Fusstext = text;
            e.Fussausrichtung = ausrichtung();
        }
        if (BitCheckBox1->isChecked()) {
            const bool ok = m_tag == 1 ? m_optionen.kopftextSpeichern(m_session.settings())
                                       : m_optionen.fusstextSpeichern(m_session.settings());
            if (!ok)
                m_session.prompter().error(m_session.settings().lastError());
        }
    }
    accept();
}

// ------------------------------------------------------------------------------------------------

OrientationDialog::OrientationDialog(QWidget* parent)
    : QDialog(parent, listDialogFlags)
{
    setObjectName(QStringLiteral("Form60"));
    setWindowTitle(QStringLiteral(" "));
    Label1 = named(
        new QLabel(
            QStringLiteral("Bitte geben Sie an, in welchem Format Sie die Ergebnisliste ausdrucken möchten."), this),
        "Label1");
    Label1->setWordWrap(true);
    RadioButton1 = named(new QRadioButton(QStringLiteral("Hochformat"), this), "RadioButton1");
    RadioButton2 = named(new QRadioButton(QStringLiteral("Querformat"), this), "RadioButton2");
    Button1 = named(new QPushButton(QStringLiteral("Übernehmen"), this), "Button1");
    Button1->setEnabled(false);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(RadioButton1);
    layout->addWidget(RadioButton2);
    layout->addWidget(Button1);
    SetFormDesign(this);
    for (auto* b : { RadioButton1, RadioButton2 })
        connect(b, &QRadioButton::clicked, Button1, [this] { Button1->setEnabled(true); });
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
}

QPageLayout::Orientation OrientationDialog::ausrichtung() const
{
    return RadioButton2->isChecked() ? QPageLayout::Landscape : QPageLayout::Portrait;
}

} // namespace velocan
