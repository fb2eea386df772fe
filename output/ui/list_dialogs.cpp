/*
 * Three dialogs for list output. StartListDialog shows the stored start-list options and the
 * medium decides which options are enabled and how many competitions may be picked. Its confirm
 * copies every control back into the shared Listenoptionen, optionally saves them, and leaves
 * medium, competitions and font for the caller to read. ListTextDialog edits the head text, the
 * foot text or the split-column width of the result-list options; setUse picks which one, and
 * without it the use stays HeadText with no stored value shown. OrientationDialog asks only for
 * portrait or landscape and cannot be accepted before one of them is clicked.
 */
#include "output/ui/list_dialogs.h"

#include "core/controls/arrows_only.h"
#include "core/controls/bit_check_box.h"
#include "core/controls/named.h"
#include "core/event_lines.h"
#include "core/prompter.h"
#include "core/session.h"
#include "core/ui/common_look.h"
#include "core/ui/window_placement.h"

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

    bool hasSpecialScorings(const QStringList& lines)
    {
        // A negative index means the event file has no special-scoring header at all.
        const int header = eventlines::findLine(lines, eventlines::Sonderwertung);
        // True only when the header exists, has a line after it, and that line is not the
        // team-scoring header. For example, a header at index 5 followed by Mannschaftswertung at
        // 6 is an empty special-scoring section and gives false.
        return header >= 0 && header + 1 < lines.size() && lines.at(header + 1) != eventlines::Mannschaftswertung;
    }

    // The start list's options may be offered where the list cannot show them: allowing the grey
    // state lets a disabled option keep its tick for the next medium.
    void enableKeepingTick(TBitCheckBox* box, bool enabled, bool allowGrayed)
    {
        // The grey permission is set first, then the enabling goes to the two-argument helper of
        // the outer namespace. The two-argument calls in this file cannot match this overload, so
        // they leave a box's grey permission as it was.
        box->setAllowGrayed(allowGrayed);
        velocan::enableKeepingTick(box, enabled);
    }

} // namespace

// ------------------------------------------------------------------------------------------------

StartListDialog::StartListDialog(Session& session, Listenoptionen& optionen, QWidget* parent)
    : QDialog(parent, listDialogFlags)
    , m_session(session)
    , m_options(optionen)
{
    setObjectName(QStringLiteral("Form4"));
    centreOnScreen(this);
    setWindowTitle(QStringLiteral("Startlistenausgabe"));

    m_mediumGroup = named(new QGroupBox(QStringLiteral("Ausgabeform"), this), "RadioGroup1");
    m_media = new QButtonGroup(this);
    // The order of the three pairs must match the medium numbers 0 screen, 1 printer, 2 HTML that
    // medium(), mediumChanged and the button lookup below rely on.
    const auto medien = createMediumButtons(m_mediumGroup, m_media,
        { { QStringLiteral("&Bildschirm"), QStringLiteral("Bildschirm") },
            { QStringLiteral("&Drucker"), QStringLiteral("Drucker") },
            { QStringLiteral("&HTML - Datei"), QStringLiteral("HtmlDatei") } });
    m_screenRadio = medien.at(0);
    m_printerRadio = medien.at(1);
    m_htmlRadio = medien.at(2);

    m_filterGroup = named(new QGroupBox(QStringLiteral(" Filter "), this), "RadioGroup2");
    m_filterGroup->setToolTip(
        QStringLiteral("Wählen sie, welche Anmeldungen in der Startliste gedruckt werden sollen."));
    // The three filter radios are exclusive because they share the group box as parent; confirm
    // stores their choice as two flags.
    m_allRadio = named(new QRadioButton(QStringLiteral("alle dr&ucken"), m_filterGroup), "AlleDrucken");
    m_paidRadio = named(new QRadioButton(QStringLiteral("nur be&zahlte"), m_filterGroup), "NurBezahlte");
    m_unpaidRadio = named(new QRadioButton(QStringLiteral("nur nicht beza&hlte"), m_filterGroup), "NurNichtBezahlte");
    auto* filterLayout = new QHBoxLayout(m_filterGroup);
    for (auto* b : { m_allRadio, m_paidRadio, m_unpaidRadio })
        filterLayout->addWidget(b);

    m_alphabeticalCheck = named(new QCheckBox(QStringLiteral("alphabetisch so&rtiert "), this), "CheckBox1");
    m_byAgeClassCheck = TBitCheckBox::create(this, "BitCheckBox9", QStringLiteral("nach Altersklassen sortiert"));
    m_feeCheck = TBitCheckBox::create(this, "BitCheckBox5", QStringLiteral("Start&geld drucken"));
    m_specialScoringsCheck = TBitCheckBox::create(this, "BitCheckBox8", QStringLiteral("Sonder&wertungen drucken"));
    m_continuousCheck = TBitCheckBox::create(this, "BitCheckBox1", QStringLiteral("fortlaufende &Liste"));
    m_headOnFirstPageCheck = TBitCheckBox::create(this, "BitCheckBox6", QStringLiteral("Kopfzeile nur auf Seite &1"));
    m_headTextCheck = TBitCheckBox::create(this, "BitCheckBox3", QStringLiteral("Kopf&text drucken"));
    m_footTextCheck = TBitCheckBox::create(this, "BitCheckBox4", QStringLiteral("Fusstext dru&cken"));
    m_headLogoCheck = TBitCheckBox::create(this, "BitCheckBox7", QStringLiteral("Kopf&logo drucken"));

    m_competitionGroup = named(new QGroupBox(QStringLiteral(" Wettbewerbe "), this), "GroupBox1");
    m_competitionList = named(new QListWidget(m_competitionGroup), "ListBox1");
    // Extended selection is only the start state; mediumChanged switches to single selection for
    // the screen.
    m_competitionList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    (new QVBoxLayout(m_competitionGroup))->addWidget(m_competitionList);

    m_backgroundButton = named(new QPushButton(QStringLiteral("HTML - H&intergrundfarbe"), this), "Button3");
    // Stays disabled until mediumChanged finds HTML chosen.
    m_backgroundButton->setEnabled(false);
    m_headTextButton = named(new QPushButton(QStringLiteral("&Kopftext"), this), "Button1");
    m_footTextButton = named(new QPushButton(QStringLiteral("&Fusstext"), this), "Button2");
    m_fontButton = named(new QPushButton(QStringLiteral("&Schriftart"), this), "BitBtn3");
    m_saveOptionsCheck = TBitCheckBox::create(this, "BitCheckBox2", QStringLiteral("O&ptionen speichern"));
    m_okButton = named(new QPushButton(QStringLiteral("&OK"), this), "BitBtn1");
    // OK starts disabled, and only competitionsChosen enables it once a competition is selected.
    m_okButton->setEnabled(false);
    m_cancelButton = named(new QPushButton(QStringLiteral("&Abbruch"), this), "BitBtn2");

    auto* optionenLayout = new QGridLayout;
    optionenLayout->addWidget(m_alphabeticalCheck, 0, 0);
    optionenLayout->addWidget(m_byAgeClassCheck, 1, 0);
    optionenLayout->addWidget(m_feeCheck, 2, 0);
    optionenLayout->addWidget(m_specialScoringsCheck, 3, 0);
    optionenLayout->addWidget(m_continuousCheck, 4, 0);
    optionenLayout->addWidget(m_headOnFirstPageCheck, 0, 1);
    optionenLayout->addWidget(m_headTextCheck, 1, 1);
    optionenLayout->addWidget(m_footTextCheck, 2, 1);
    optionenLayout->addWidget(m_headLogoCheck, 3, 1);
    auto* knoepfe = new QHBoxLayout;
    for (auto* b : { m_headTextButton, m_footTextButton, m_backgroundButton, m_fontButton })
        knoepfe->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_mediumGroup);
    layout->addWidget(m_filterGroup);
    layout->addLayout(optionenLayout);
    layout->addWidget(m_competitionGroup, 1);
    layout->addLayout(knoepfe);
    layout->addLayout(buttonRow(m_saveOptionsCheck, m_okButton, m_cancelButton));

    SetFormDesign(this);

    // The dialog works on its own copy of the font family, which reaches the options only in
    // confirm, so Abbruch leaves the stored font unchanged.
    m_fontFamily = m_options.General.Schrift;
    setFontFamily(m_fontButton, m_fontFamily);

    // The user's ticks: a box that stood grey in the last run shows its tick again.
    namespace S = keys::Startliste;
    const auto& s = m_options.Startliste;
    m_alphabeticalCheck->setChecked(s.Alphabetisch);
    m_headTextCheck->setChecked(m_options.haken(s.Kopfzeile, S::Kopfzeile));
    m_footTextCheck->setChecked(m_options.haken(s.Fusszeile, S::Fusszeile));
    m_feeCheck->setChecked(m_options.haken(s.StartGeld, S::StartGeld));
    m_headOnFirstPageCheck->setChecked(m_options.haken(s.KopfSeite1, S::KopfSeite1));
    m_headLogoCheck->setChecked(m_options.haken(m_options.Ergebnisliste.Kopflogo, keys::Ergebnisliste::Kopflogo));
    m_specialScoringsCheck->setChecked(m_options.haken(s.DruckSonderwertungen, S::DruckSonderwertungen));
    m_byAgeClassCheck->setChecked(m_options.haken(s.SortierungAK, S::SortierungAK));
    // The continuous-list box starts ticked on every opening, whatever Fortlaufend holds; confirm
    // still stores the box's state.
    m_continuousCheck->setChecked(true);

    // The stored medium is checked before mediumChanged runs, so the first enabling already fits
    // it.
    m_media->button(m_options.startlisteMediumIndex())->setChecked(true);
    // AlleMeldungen wins over NurBezahlte, and with both false the unpaid-only filter is chosen;
    // this is the same encoding confirm writes back.
    if (m_options.AlleMeldungen)
        m_allRadio->setChecked(true);
    else if (m_options.NurBezahlte)
        m_paidRadio->setChecked(true);
    else
        m_unpaidRadio->setChecked(true);

    // Applied once by hand, because idClicked is connected only below and is not emitted by
    // setChecked.
    mediumChanged();
    // Special scorings can be ticked only when the event file has a non-empty special-scoring
    // section. mediumChanged never touches this box, so this holds for every medium.
    enableKeepingTick(m_specialScoringsCheck, hasSpecialScorings(m_session.document().Wettkampfdatei()));

    // The id is ignored because medium() reads the checked button itself.
    connect(m_media, &QButtonGroup::idClicked, this, [this](int) { mediumChanged(); });
    connect(m_competitionList, &QListWidget::itemSelectionChanged, this, &StartListDialog::competitionsChosen);
    connect(m_fontButton, &QPushButton::clicked, this, &StartListDialog::chooseFont);
    connect(m_backgroundButton, &QPushButton::clicked, this, &StartListDialog::chooseBackground);
    connect(m_headTextButton, &QPushButton::clicked, this, &StartListDialog::editHeadText);
    connect(m_footTextButton, &QPushButton::clicked, this, &StartListDialog::editFootText);
    connect(m_okButton, &QPushButton::clicked, this, &StartListDialog::confirm);
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);

    // Default dialog wrappers; setColourChoice and setFontChoice replace them after construction.
    m_colourChoice = colourDialogChoice(this);
    m_fontChoice = fontDialogChoice(this);
}

void StartListDialog::setCompetitions(const QStringList& namen)
{
    // Replaces rather than appends, so a second call leaves one entry per name given.
    m_competitionList->clear();
    m_competitionList->addItems(namen);
}

int StartListDialog::medium() const { return chosenMedium(m_media); }

void StartListDialog::mediumChanged()
{
    // Printer enables every option box. HTML disables head logo and continuous list, disables
    // head-on-page-1 and fee but lets them show grey, and enables head and foot text. Screen
    // disables all but the fee.
    const int m = medium();
    const bool drucker = m == 1;
    const bool html = m == 2;
    enableKeepingTick(m_headLogoCheck, drucker);
    // Screen: the boxes that only printed or HTML lists use are disabled, with their ticks kept.
    if (m == 0) {
        enableKeepingTick(m_continuousCheck, false);
        enableKeepingTick(m_headOnFirstPageCheck, false);
        enableKeepingTick(m_headTextCheck, false);
        enableKeepingTick(m_footTextCheck, false);
        enableKeepingTick(m_feeCheck, true, false);
    } else {
        enableKeepingTick(m_continuousCheck, drucker, false);
        enableKeepingTick(m_headOnFirstPageCheck, drucker, html);
        enableKeepingTick(m_headTextCheck, true, false);
        enableKeepingTick(m_footTextCheck, true, false);
        enableKeepingTick(m_feeCheck, drucker, html);
    }
    // The screen shows one competition at a time, so the list becomes single-select and loses both
    // selection and current row. A selection made for another medium therefore cannot reach
    // confirm as the current item.
    if (m == 0) {
        m_competitionList->setSelectionMode(QAbstractItemView::SingleSelection);
        m_competitionList->clearSelection();
        m_competitionList->setCurrentRow(-1);
    } else {
        m_competitionList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    }
    m_headTextButton->setEnabled(m != 0);
    m_footTextButton->setEnabled(m != 0);
    m_backgroundButton->setEnabled(html);
    // Every medium change demands a new competition choice; only a later selection change enables
    // OK again.
    m_okButton->setEnabled(false);
}

// OK is enabled exactly while at least one competition is selected.
void StartListDialog::competitionsChosen() { m_okButton->setEnabled(!m_competitionList->selectedItems().isEmpty()); }

void StartListDialog::chooseFont()
{
    // The button shows the new family only when chooseFontFamily reports a choice; m_fontFamily
    // goes to the options only in confirm.
    if (chooseFontFamily(m_fontChoice, m_fontFamily))
        setFontFamily(m_fontButton, m_fontFamily);
}

void StartListDialog::chooseBackground() { chooseBackgroundColour(m_colourChoice, m_options); }

// Head and foot text belong to the result-list options and are edited through the same helper,
// with this dialog as parent.
void StartListDialog::editHeadText() { openListText(m_session, m_options, this, ListTextUse::HeadText); }

void StartListDialog::editFootText() { openListText(m_session, m_options, this, ListTextUse::FootText); }

void StartListDialog::confirm()
{
    // A grey box counts as off for this run; its tick stays the user's (see GraueHaken). The head
    // logo is the result lists' option too.
    namespace S = keys::Startliste;
    // Every box is read whether or not the current medium enabled it. takeTick gets the field and
    // its key, as haken did when the boxes were filled.
    auto& s = m_options.Startliste;
    s.Alphabetisch = m_alphabeticalCheck->isChecked();
    takeTick(m_options, *m_byAgeClassCheck, s.SortierungAK, S::SortierungAK);
    takeTick(m_options, *m_continuousCheck, s.Fortlaufend, S::Fortlaufend);
    takeTick(m_options, *m_headTextCheck, s.Kopfzeile, S::Kopfzeile);
    takeTick(m_options, *m_footTextCheck, s.Fusszeile, S::Fusszeile);
    takeTick(m_options, *m_feeCheck, s.StartGeld, S::StartGeld);
    takeTick(m_options, *m_headOnFirstPageCheck, s.KopfSeite1, S::KopfSeite1);
    takeTick(m_options, *m_headLogoCheck, m_options.Ergebnisliste.Kopflogo, keys::Ergebnisliste::Kopflogo);
    takeTick(m_options, *m_specialScoringsCheck, s.DruckSonderwertungen, S::DruckSonderwertungen);
    // Only here does the chosen font reach the options.
    m_options.General.Schrift = m_fontFamily;

    const int m = medium();
    // Saving happens only with the box ticked. A failed save shows the settings' last error, but
    // the dialog is still accepted with this run's choices.
    if (m_saveOptionsCheck->isChecked() && !m_options.startlisteSpeichern(m_session.settings(), m))
        m_session.prompter().error(m_session.settings().lastError());
    // The medium text is set after saving; the save call gets the number m directly.
    s.Medium = Listenoptionen::startlisteMediumText(m);

    m_chosenCompetitions.clear();
    m_currentCompetition.clear();
    // Both results are cleared first and only one is filled. Screen gives the current item's name,
    // or an empty name if none. Printer and HTML give every selected name in list order.
    if (m == 0) {
        if (const auto* item = m_competitionList->currentItem())
            m_currentCompetition = item->text();
    } else {
        for (int i = 0; i < m_competitionList->count(); ++i)
            if (m_competitionList->item(i)->isSelected())
                m_chosenCompetitions.append(m_competitionList->item(i)->text());
    }

    // Unpaid-only is stored as both flags false, which the constructor reads back as its last
    // case.
    m_options.AlleMeldungen = m_allRadio->isChecked();
    m_options.NurBezahlte = m_paidRadio->isChecked();
    accept();
}

// ------------------------------------------------------------------------------------------------

ListTextDialog::ListTextDialog(Session& session, Listenoptionen& optionen, QWidget* parent)
    : QDialog(parent, listDialogFlags)
    , m_session(session)
    , m_options(optionen)
{
    setObjectName(QStringLiteral("Form34"));
    centreOnScreen(this);
    m_inputGroup = named(new QGroupBox(this), "GroupBox1");
    m_textEdit = named(new QLineEdit(m_inputGroup), "Edit1");
    // setUse replaces this limit with the one for the chosen text.
    m_textEdit->setMaxLength(90);
    m_unitLabel = named(new QLabel(QStringLiteral("mm"), m_inputGroup), "Label1");
    // Read-only display of the width; the spin box beside it shows only arrows, and its value is
    // copied here.
    m_widthEdit = named(new QLineEdit(QStringLiteral("18"), m_inputGroup), "Edit2");
    m_widthEdit->setReadOnly(true);
    m_widthSpin = named(new QSpinBox(m_inputGroup), "UpDown1");
    // Widths run from the options' minimum up to 999.
    m_widthSpin->setRange(Listenoptionen::ErgebnislisteWerte::MinSpaltenbreite, 999);
    m_widthSpin->setValue(Listenoptionen::ErgebnislisteWerte::MinSpaltenbreite);
    showArrowsOnly(m_widthSpin); // "Edit2" shows the number
    // Connected after the initial value, so the display keeps its literal text until setUse or an
    // arrow click rewrites it. With the edit as context, the connection ends with it.
    connect(m_widthSpin, &QSpinBox::valueChanged, m_widthEdit,
        [this](int wert) { m_widthEdit->setText(QString::number(wert)); });
    auto* feldLayout = new QHBoxLayout(m_inputGroup);
    feldLayout->addWidget(m_textEdit, 1);
    feldLayout->addWidget(m_widthEdit);
    feldLayout->addWidget(m_widthSpin);
    feldLayout->addWidget(m_unitLabel);

    m_alignmentGroup = named(new QGroupBox(QStringLiteral(" Textausrichtung "), this), "RadioGroup1");
    m_leftRadio = named(new QRadioButton(QStringLiteral("Linksbündig"), m_alignmentGroup), "Linksbuendig");
    m_centreRadio = named(new QRadioButton(QStringLiteral("Zentriert"), m_alignmentGroup), "Zentriert");
    m_rightRadio = named(new QRadioButton(QStringLiteral("Rechtsbündig"), m_alignmentGroup), "Rechtsbuendig");
    auto* ausrichtungLayout = new QHBoxLayout(m_alignmentGroup);
    for (auto* b : { m_leftRadio, m_centreRadio, m_rightRadio })
        ausrichtungLayout->addWidget(b);

    m_saveTextCheck
        = TBitCheckBox::create(this, "BitCheckBox1", QStringLiteral("Text für spätere Ausdrucke speichern"));
    m_okButton = named(new QPushButton(QStringLiteral("&OK"), this), "BitBtn1");
    m_cancelButton = named(new QPushButton(QStringLiteral("&Abbruch"), this), "BitBtn2");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_inputGroup);
    layout->addWidget(m_alignmentGroup);
    layout->addLayout(buttonRow(m_saveTextCheck, m_okButton, m_cancelButton));

    SetFormDesign(this);
    connect(m_okButton, &QPushButton::clicked, this, &ListTextDialog::confirm);
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

void ListTextDialog::setUse(ListTextUse use)
{
    m_use = use;
    const auto& e = m_options.Ergebnisliste;
    // Text uses show the text field, the alignment and the save box; the width use shows the width
    // display, the arrows and the unit instead.
    const bool text = use != ListTextUse::SplitColumnWidth;
    m_textEdit->setVisible(text);
    m_alignmentGroup->setVisible(text);
    m_saveTextCheck->setVisible(text);
    m_widthEdit->setVisible(!text);
    m_widthSpin->setVisible(!text);
    m_unitLabel->setVisible(!text);
    if (use == ListTextUse::HeadText) {
        setWindowTitle(QStringLiteral("Ergebnislistenkopftext erfassen"));
        m_inputGroup->setTitle(QStringLiteral("Kopftext  ( max. 60 Zeichen )"));
        // The limit is set before the text, so a stored text longer than the limit is cut by the
        // line edit.
        m_textEdit->setMaxLength(Listenoptionen::ErgebnislisteWerte::KopftextLaenge);
        m_textEdit->setText(e.Kopftext);
        setAlignment(e.Kopfausrichtung);
    } else if (use == ListTextUse::FootText) {
        setWindowTitle(QStringLiteral("Ergebnislistenfusstext erfassen"));
        m_inputGroup->setTitle(QStringLiteral("Fusstext  ( max. 90 Zeichen )"));
        m_textEdit->setMaxLength(Listenoptionen::ErgebnislisteWerte::FusstextLaenge);
        m_textEdit->setText(e.Fusstext);
        setAlignment(e.Fussausrichtung);
    } else {
        setWindowTitle(QStringLiteral("Einteilung der Druckseite"));
        m_inputGroup->setTitle(QStringLiteral("Spaltenbreite für Zwischenzeiten"));
        m_widthSpin->setValue(e.Spaltenbreite);
        // Written explicitly because setValue emits nothing when the value stays the same. It also
        // clamps, so a stored width below the minimum shows as the minimum.
        m_widthEdit->setText(QString::number(m_widthSpin->value()));
    }
}

int ListTextDialog::alignment() const
{
    // 0 left, 1 centre, 2 right; with no radio checked the result is 0.
    if (m_centreRadio->isChecked())
        return 1;
    if (m_rightRadio->isChecked())
        return 2;
    return 0;
}

// Any index other than 1 or 2, including a stored value out of range, checks left.
void ListTextDialog::setAlignment(int index)
{
    (index == 1 ? m_centreRadio : index == 2 ? m_rightRadio : m_leftRadio)->setChecked(true);
}

void ListTextDialog::confirm()
{
    auto& e = m_options.Ergebnisliste;
    if (m_use == ListTextUse::SplitColumnWidth) {
        // The save box is hidden for this use, so the width goes only into the options and never
        // into the configuration file here.
        e.Spaltenbreite = std::max(m_widthSpin->value(), int { Listenoptionen::ErgebnislisteWerte::MinSpaltenbreite });
    } else {
        // The separators of the configuration file cannot stand in a stored text.
        QString text = m_textEdit->text();
        text.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
        // Text and alignment reach the options before any saving, so they hold for this run even
        // if the save fails.
        if (m_use == ListTextUse::HeadText) {
            e.Kopftext = text;
            e.Kopfausrichtung = alignment();
        } else {
            e.Fusstext = text;
            e.Fussausrichtung = alignment();
        }
        if (m_saveTextCheck->isChecked()) {
            const bool ok = m_use == ListTextUse::HeadText ? m_options.kopftextSpeichern(m_session.settings())
                                                           : m_options.fusstextSpeichern(m_session.settings());
            // A failed save shows the settings' last error, but the dialog is still accepted.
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
    centreOnScreen(this);
    setWindowTitle(QStringLiteral(" "));
    m_questionLabel = named(
        new QLabel(
            QStringLiteral("Bitte geben Sie an, in welchem Format Sie die Ergebnisliste ausdrucken möchten."), this),
        "Label1");
    m_questionLabel->setWordWrap(true);
    m_portraitRadio = named(new QRadioButton(QStringLiteral("Hochformat"), this), "RadioButton1");
    m_landscapeRadio = named(new QRadioButton(QStringLiteral("Querformat"), this), "RadioButton2");
    m_acceptButton = named(new QPushButton(QStringLiteral("Übernehmen"), this), "Button1");
    // No radio starts checked, so Übernehmen waits for the first click on either one.
    m_acceptButton->setEnabled(false);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_questionLabel);
    layout->addWidget(m_portraitRadio);
    layout->addWidget(m_landscapeRadio);
    layout->addWidget(m_acceptButton);
    SetFormDesign(this);
    for (auto* b : { m_portraitRadio, m_landscapeRadio })
        connect(b, &QRadioButton::clicked, m_acceptButton, [this] { m_acceptButton->setEnabled(true); });
    connect(m_acceptButton, &QPushButton::clicked, this, &QDialog::accept);
}

QPageLayout::Orientation OrientationDialog::orientation() const
{
    return m_landscapeRadio->isChecked() ? QPageLayout::Landscape : QPageLayout::Portrait;
}

} // namespace velocan
