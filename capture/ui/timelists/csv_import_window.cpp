#include "capture/ui/timelists/csv_import_window.h"

#include "capture/ui/timelists/time_entry_checks.h"
#include "core/competition_block.h"
#include "core/controls/named.h"
#include "core/controls/time_text_edit.h"
#include "core/prompter.h"
#include "core/session.h"
#include "core/settings.h"
#include "core/ui/common_look.h"
#include "platform/sound.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStatusBar>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace velocan {

namespace {
    // The logical columns of the import table: 0 fixed, then the four roles.
    enum Rolle { SpalteFest = 0, SpalteLfdNr = 1, SpalteLaufzeit = 2, SpalteStartnummer = 3, SpalteStrecke = 4 };

    QString datensaetze(qsizetype n) { return QString::number(n) + QStringLiteral(" Datensätze"); }

    QTableWidgetItem* zelle(const QString& text) { return new QTableWidgetItem(text); }
}

CsvImportWindow::CsvImportWindow(Session& session, QWidget* parent)
    : QWidget(parent, Qt::Tool)
    , m_session(session)
    , m_import(session)
    , m_results(session, session.document().WettkampfDateiName())
{
    setObjectName(QStringLiteral("CSVImportForm"));
    setWindowTitle(QStringLiteral("Ergebnisdatenimport"));
    auto* layout = new QVBoxLayout(this);

    auto* toolbar = new QHBoxLayout;
    const auto werkzeug = [this, toolbar](const char* name, const QString& text, const QString& hinweis) {
        auto* b = named(new QToolButton(this), name);
        b->setText(text);
        b->setToolTip(hinweis);
        toolbar->addWidget(b);
        return b;
    };
    ToolButton1 = werkzeug("ToolButton1", QStringLiteral("Öffnen"), QStringLiteral("Importdatei öffnen"));
    ToolButton2 = werkzeug(
        "ToolButton2", QStringLiteral("Speichern"), QStringLiteral("Ergebnisse in Wettkampfdatei endgültig speichern"));
    ToolButton4 = werkzeug("ToolButton4", QStringLiteral("Fehlerdatei"),
        QStringLiteral("Fehlerdatei mit Laufzeiten, die keinem Starter zugeordnet werden konnten, öffnen"));
    ToolButton6 = werkzeug("ToolButton6", QStringLiteral("Ohne Ergebnis"),
        QStringLiteral("Zeigt Läufer ohne bisher erfasstes Ergebnis an"));
    toolbar->addStretch();
    layout->addLayout(toolbar);

    auto* daten = new QGroupBox(QStringLiteral(" zu importierende Daten "), this);
    auto* datenLayout = new QVBoxLayout(daten);
    auto* trenner = new QHBoxLayout;
    trenner->addWidget(new QLabel(QStringLiteral("Trennzeichen zwischen Datenfeldern"), daten));
    ComboBox1 = named(new QComboBox(daten), "ComboBox1");
    ComboBox1->addItems({ QStringLiteral("Semikolon"), QStringLiteral("TABULATOR") });
    trenner->addWidget(ComboBox1);
    CheckBox1 = named(
        new QCheckBox(QStringLiteral("Quelldatei enthält Überschrift in der ersten Zeile"), daten), "CheckBox1");
    trenner->addWidget(CheckBox1);
    datenLayout->addLayout(trenner);
    auto* hinweis
        = new QLabel(QStringLiteral("Bitte sortieren Sie die Spalten der untenstehenden Tabelle so, dass die "
                                    "Reihenfolge der Spalten exakt mit den Spalten in Ihrer zu importierenden "
                                    "Tabelle übereinstimmt. Sie können die Spalten mit gedrücker linker "
                                    "Maustaste verschieben."),
            daten);
    hinweis->setWordWrap(true);
    datenLayout->addWidget(hinweis);
    auto* boxen = new QHBoxLayout;
    LfdNrBox = named(new QCheckBox(QStringLiteral("lfd. Nr."), daten), "LfdNrBox");
    LfdNrBox->setToolTip(QStringLiteral(
        "Bitte markieren, ob Sie in Ihrer Importdatei eine Spalte mit einer fortlaufenden Nummer haben."));
    StreckeBox = named(new QCheckBox(QStringLiteral("Strecke"), daten), "StreckeBox");
    StreckeBox->setToolTip(QStringLiteral(
        "Bitte markieren, ob Sie in Ihrer Importdatei eine Spalte mit der Streckenangabe zu jedem Läufer haben."));
    boxen->addWidget(LfdNrBox);
    boxen->addWidget(StreckeBox);
    boxen->addStretch();
    datenLayout->addLayout(boxen);
    StringAlignGrid1 = named(new QTableWidget(0, 5, daten), "StringAlignGrid1");
    StringAlignGrid1->verticalHeader()->hide();
    StringAlignGrid1->verticalHeader()->setDefaultSectionSize(18);
    StringAlignGrid1->horizontalHeader()->setSectionsMovable(true);
    StringAlignGrid1->setColumnWidth(SpalteFest, 12);
    StringAlignGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    StringAlignGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    StringAlignGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    datenLayout->addWidget(StringAlignGrid1);
    auto* datenKnoepfe = new QHBoxLayout;
    Label4 = named(new QLabel(datensaetze(0), daten), "Label4");
    Button4 = named(new QPushButton(QStringLiteral("Markierten Eintrag löschen"), daten), "Button4");
    Button1 = named(new QPushButton(QStringLiteral("Datenimport starten"), daten), "Button1");
    datenKnoepfe->addWidget(Label4);
    datenKnoepfe->addStretch();
    datenKnoepfe->addWidget(Button4);
    datenKnoepfe->addWidget(Button1);
    datenLayout->addLayout(datenKnoepfe);
    layout->addWidget(daten);

    auto* strecken = new QGroupBox(QStringLiteral(" für Import freigegebene Strecken "), this);
    strecken->setToolTip(QStringLiteral("Nicht markierte Strecken werden bei Detektion durch den Brindle ignoriert."));
    auto* streckenLayout = new QVBoxLayout(strecken);
    auto* scroll = new QScrollArea(strecken);
    auto* streckenInhalt = new QWidget(scroll);
    auto* streckenListe = new QVBoxLayout(streckenInhalt);
    int n = 0;
    for (const QString& name : competitionblocks::names(session.document().Wettkampfdatei())) {
        auto* box = new QCheckBox(name, streckenInhalt);
        box->setObjectName(QStringLiteral("MyBitCheckBox") + QString::number(++n));
        box->setMinimumWidth(180);
        streckenListe->addWidget(box);
        Strecken.append(box);
    }
    streckenListe->addStretch();
    scroll->setWidget(streckenInhalt);
    scroll->setWidgetResizable(true);
    streckenLayout->addWidget(scroll);
    layout->addWidget(strecken);

    auto* ergebnisse = new QGroupBox(QStringLiteral(" Ergebnisse "), this);
    auto* ergebnisLayout = new QVBoxLayout(ergebnisse);
    StringAlignGrid2 = named(new QTableWidget(0, 4, ergebnisse), "StringAlignGrid2");
    StringAlignGrid2->setHorizontalHeaderLabels({ QStringLiteral(" Stnr."), QStringLiteral(" Name, Vorname"),
        QStringLiteral(" Strecke"), QStringLiteral(" Laufzeit") });
    StringAlignGrid2->verticalHeader()->hide();
    StringAlignGrid2->verticalHeader()->setDefaultSectionSize(18);
    StringAlignGrid2->setSelectionBehavior(QAbstractItemView::SelectRows);
    StringAlignGrid2->setSelectionMode(QAbstractItemView::SingleSelection);
    StringAlignGrid2->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ergebnisLayout->addWidget(StringAlignGrid2);
    auto* ergebnisKnoepfe = new QHBoxLayout;
    Label5 = named(new QLabel(datensaetze(0), ergebnisse), "Label5");
    Button2 = named(new QPushButton(QStringLiteral("Markierte Zeit löschen"), ergebnisse), "Button2");
    Button3 = named(new QPushButton(QStringLiteral("Markierte Zeit bearbeiten"), ergebnisse), "Button3");
    ergebnisKnoepfe->addWidget(Label5);
    ergebnisKnoepfe->addStretch();
    ergebnisKnoepfe->addWidget(Button2);
    ergebnisKnoepfe->addWidget(Button3);
    ergebnisLayout->addLayout(ergebnisKnoepfe);
    layout->addWidget(ergebnisse);

    Panel1 = named(new QFrame(this), "Panel1");
    Panel1->setFrameShape(QFrame::Panel);
    auto* panel = new QHBoxLayout(Panel1);
    Edit1 = named(new QLineEdit(Panel1), "Edit1");
    Edit2 = named(new QLineEdit(Panel1), "Edit2");
    Edit3 = named(new QLineEdit(Panel1), "Edit3");
    for (QLineEdit* e : { Edit1, Edit2, Edit3 }) {
        e->setReadOnly(true);
        panel->addWidget(e);
    }
    MaskEdit1 = new TimeTextEdit(QStringLiteral("MaskEdit1"), Panel1);
    BitBtn1 = named(new QPushButton(QStringLiteral("Abbruch"), Panel1), "BitBtn1");
    BitBtn2 = named(new QPushButton(QStringLiteral("Übernehmen"), Panel1), "BitBtn2");
    panel->addWidget(MaskEdit1);
    panel->addWidget(BitBtn1);
    panel->addWidget(BitBtn2);
    Panel1->hide();
    layout->addWidget(Panel1);

    auto* status = new QStatusBar(this);
    StatusPfad = named(new QLabel(status), "StatusPfad");
    StatusFehler = named(new QLabel(status), "StatusFehler");
    status->addWidget(StatusPfad, 1);
    status->addWidget(StatusFehler);
    layout->addWidget(status);
    SetFormDesign(this);

    ComboBox1->setCurrentIndex(m_import.trennzeichen == u'\t' ? 1 : 0);
    CheckBox1->setChecked(m_import.ueberschrift);
    LfdNrBox->setChecked(m_import.useLfdNr);
    StreckeBox->setChecked(m_import.useStrecke);
    kopfSetzen();
    connectTimeFieldChecks(MaskEdit1, session.prompter());
    ToolButton2->setEnabled(false);
    // What the button is to show is not settled; it stays off rather than open an empty dialog.
    ToolButton6->setEnabled(false);
    Button1->setEnabled(false);
    Button4->setEnabled(false);
    Button2->setEnabled(false);
    Button3->setEnabled(false);
    fehlerAnzeigen();

    connect(ToolButton1, &QToolButton::clicked, this, [this] { ToolButton1Click(); });
    connect(ToolButton2, &QToolButton::clicked, this, [this] { ToolButton2Click(); });
    connect(ToolButton4, &QToolButton::clicked, this, [this] { ToolButton4Click(); });
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
    connect(Button4, &QPushButton::clicked, this, [this] { Button4Click(); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
    connect(ComboBox1, &QComboBox::currentIndexChanged, this,
        [this](int i) { m_import.trennzeichen = i == 1 ? QChar(u'\t') : QChar(u';'); });
    connect(CheckBox1, &QCheckBox::toggled, this, [this](bool on) { m_import.ueberschrift = on; });
    connect(LfdNrBox, &QCheckBox::toggled, this, [this](bool on) { m_import.useLfdNr = on; });
    connect(StreckeBox, &QCheckBox::toggled, this, [this](bool on) { m_import.useStrecke = on; });
    connect(StringAlignGrid1->horizontalHeader(), &QHeaderView::sectionMoved, this, [this] {
        spaltenAusKopf();
        m_verschoben = true;
    });
}

void CsvImportWindow::kopfSetzen()
{
    QHeaderView* kopf = StringAlignGrid1->horizontalHeader();
    StringAlignGrid1->setHorizontalHeaderLabels({ QString(), QStringLiteral(" lfd. Nr."), QStringLiteral(" Laufzeit"),
        QStringLiteral(" Stnr."), QStringLiteral(" Strecke (optional)") });
    const CsvResultImport::Spalten s
        = m_import.fehlerdateiModus() ? CsvResultImport::Spalten { 3, 1, 2, 4 } : m_import.spalten;
    const QList<std::pair<int, int>> ziele = { { SpalteLfdNr, s.lfdNr }, { SpalteLaufzeit, s.laufzeit },
        { SpalteStartnummer, s.startnummer }, { SpalteStrecke, s.strecke } };
    // The sections are placed from the left so that each moves only once into its place.
    const QSignalBlocker block(kopf);
    for (int position = 1; position <= 4; ++position) {
        for (const auto& [logisch, ziel] : ziele) {
            if (ziel == position)
                kopf->moveSection(kopf->visualIndex(logisch), position);
        }
    }
    if (m_import.fehlerdateiModus()) {
        StringAlignGrid1->horizontalHeaderItem(SpalteLfdNr)->setText(QStringLiteral(" Name, Vorname"));
        StringAlignGrid1->horizontalHeaderItem(SpalteStrecke)->setText(QStringLiteral(" Strecke"));
    }
    StringAlignGrid1->setColumnWidth(SpalteLaufzeit, 80);
    StringAlignGrid1->setColumnWidth(SpalteStartnummer, 50);
    StringAlignGrid1->setColumnWidth(SpalteLfdNr, m_import.fehlerdateiModus() ? 120 : 60);
    StringAlignGrid1->setColumnWidth(SpalteStrecke, m_import.fehlerdateiModus() ? 60 : 110);
    LfdNrBox->setVisible(!m_import.fehlerdateiModus());
    StreckeBox->setVisible(!m_import.fehlerdateiModus());
}

void CsvImportWindow::spaltenAusKopf()
{
    const QHeaderView* kopf = StringAlignGrid1->horizontalHeader();
    CsvResultImport::Spalten s;
    s.lfdNr = kopf->visualIndex(SpalteLfdNr);
    s.laufzeit = kopf->visualIndex(SpalteLaufzeit);
    s.startnummer = kopf->visualIndex(SpalteStartnummer);
    s.strecke = kopf->visualIndex(SpalteStrecke);
    m_import.spalten = CsvResultImport::spaltenMitRueckfall(s);
}

void CsvImportWindow::fehlerAnzeigen()
{
    StatusFehler->setText(
        QStringLiteral("  ") + QString::number(m_import.fehlerliste().size()) + QStringLiteral(" Fehler"));
    ToolButton4->setEnabled(!m_import.fehlerliste().isEmpty());
}

bool CsvImportWindow::ungespeichertKlaeren(const QString& frage)
{
    if (!m_import.ungespeichert())
        return true;
    switch (m_session.prompter().message(frage, MsgType::Confirmation, MsgButtons::YesNoCancel)) {
    case MsgResult::Yes:
        speichern(false);
        return !m_import.ungespeichert();
    case MsgResult::No:
        return true;
    default:
        return false;
    }
}

void CsvImportWindow::ToolButton1Click()
{
    if (!ungespeichertKlaeren(
            QStringLiteral("Möchten Sie die importierten Zeiten jetzt endgültig abspeichern? "
                           "Eventuell bereits vorher erfasste Zeiten werden dabei mit den importierten "
                           "Zeiten überschrieben!")))
        return;
    QString ordner = m_import.ordner;
    if (ordner.isEmpty() || !QDir(ordner).exists())
        ordner = m_session.settings().get(keys::General::Datenordner);
    const QString path = chooseTimeListFile(m_fileDialog, this,
        { false, QStringLiteral("Öffnen"), ordner,
            QStringLiteral("CSV-Datei (Excel) (*.CSV *.csv);;Textdatei (*.TXT *.txt)"), QString() });
    if (path.isEmpty())
        return;
    if (!m_verschoben && QFileInfo(path) != QFileInfo(m_import.fehlerdateiPfad()))
        m_import.spalten = m_import.anfangsSpalten;
    dateiLesen(path);
    m_verschoben = false;
    m_import.ordner = QFileInfo(path).absolutePath();
    m_session.settings().set(keys::ErgImport::Folder, m_import.ordner);
}

void CsvImportWindow::ToolButton4Click()
{
    // The results taken so far stay: only the import table shows the error file.
    const QString meldung = m_import.fehlerdateiOeffnen();
    kopfSetzen();
    StatusPfad->setText(m_import.fehlerdateiPfad());
    importTabelleZeigen();
    if (!meldung.isEmpty())
        m_session.prompter().message(meldung, MsgType::Warning);
}

void CsvImportWindow::dateiLesen(const QString& path)
{
    // Results of another file are not mixed with those of this one.
    m_import.setUngespeichert(false);
    const QString meldung = m_import.dateiLesen(path);
    while (!m_import.ergebnisse().isEmpty())
        m_import.ergebnisLoeschen(0);
    ergebnisseZeigen();
    kopfSetzen();
    StatusPfad->setText(path);
    importTabelleZeigen();
    if (!meldung.isEmpty()) {
        m_session.sound().warningBeep();
        m_session.prompter().message(meldung, MsgType::Warning);
        return;
    }
    if (!m_import.fehlerdateiModus())
        m_session.prompter().message(
            QStringLiteral("Bitte prüfen Sie, ob die automatische Zuordnung der zu importierenden Daten in die jeweils "
                           "richtige Spalte fehlerfrei funktioniert hat.\r\n\r\nGruppieren Sie ggf. die Spalten durch "
                           "Verschieben neu und öffnen die Importdatei erneut."),
            MsgType::Information);
}

void CsvImportWindow::importTabelleZeigen()
{
    const QList<CsvResultImport::ImportZeile>& zeilen = m_import.importZeilen();
    StringAlignGrid1->setRowCount(static_cast<int>(zeilen.size()));
    for (int r = 0; r < zeilen.size(); ++r) {
        const CsvResultImport::ImportZeile& z = zeilen.at(r);
        StringAlignGrid1->setItem(r, SpalteLfdNr, zelle(z.lfdNr));
        StringAlignGrid1->setItem(r, SpalteLaufzeit, zelle(z.laufzeit));
        StringAlignGrid1->setItem(r, SpalteStartnummer, zelle(z.startnummer));
        StringAlignGrid1->setItem(r, SpalteStrecke, zelle(z.strecke));
    }
    Label4->setText(datensaetze(zeilen.size()));
    Button1->setEnabled(!zeilen.isEmpty());
    Button4->setEnabled(!zeilen.isEmpty());
}

void CsvImportWindow::ergebnisseZeigen()
{
    const QList<CsvResultImport::ErgebnisZeile>& zeilen = m_import.ergebnisse();
    StringAlignGrid2->setRowCount(static_cast<int>(zeilen.size()));
    for (int r = 0; r < zeilen.size(); ++r) {
        const CsvResultImport::ErgebnisZeile& e = zeilen.at(r);
        StringAlignGrid2->setItem(r, 0, zelle(QString::number(e.startnummer)));
        StringAlignGrid2->setItem(r, 1, zelle(e.name));
        StringAlignGrid2->setItem(r, 2, zelle(e.strecke));
        StringAlignGrid2->setItem(r, 3, zelle(e.zeit));
    }
    Label5->setText(datensaetze(zeilen.size()));
    Button2->setEnabled(!zeilen.isEmpty());
    Button3->setEnabled(!zeilen.isEmpty());
    ToolButton2->setEnabled(m_import.ungespeichert());
}

void CsvImportWindow::Button1Click()
{
    QSet<QString> freigegeben;
    for (QCheckBox* box : std::as_const(Strecken)) {
        if (box->isChecked())
            freigegeben.insert(box->text());
    }
    if (freigegeben.isEmpty()) {
        m_session.sound().warningBeep();
        m_session.prompter().message(QStringLiteral("Sie haben noch keine Strecke für den Datenimport freigegeben. Der "
                                                    "Import ist deshalb nicht möglich."),
            MsgType::Warning);
        return;
    }
    const int fehlerVorher = static_cast<int>(m_import.fehlerliste().size());
    const CsvResultImport::DoppelFrage frage = [this](int startnummer, const QString& alt, const QString& neu) {
        m_session.sound().warningBeep();
        return m_session.prompter().message(QStringLiteral("Für den Teilnehmer mit der Startnummer ")
                       + QString::number(startnummer) + QStringLiteral(" wurde bereits eine Laufzeit importiert (")
                       + alt + QStringLiteral(").\r\n\r\nMöchten Sie diese Zeit mit der Laufzeit ") + neu
                       + QStringLiteral(" überschreiben?"),
                   MsgType::Warning, MsgButtons::YesNo)
            == MsgResult::Yes;
    };
    const CsvResultImport::ImportAusgang a = m_import.importieren(freigegeben, frage);
    importTabelleZeigen();
    ergebnisseZeigen();
    fehlerAnzeigen();
    if (!a.fehlerdateiFehler.isEmpty()) {
        // The records exist only in this window until the error file can be written: the user is
        // told so, never that they were stored.
        m_session.sound().warningBeep();
        m_session.prompter().message(
            QStringLiteral("Es konnten nicht für alle zu importierenden Datensätze Meldedaten in Ihrer "
                           "Velocan-Veranstaltungsdatei gefunden werden.\r\n\r\nDiese Datensätze konnten nicht in "
                           "der Fehlerdatei \"")
                + m_import.fehlerdateiPfad() + QStringLiteral("\" gespeichert werden: ") + a.fehlerdateiFehler
                + QStringLiteral("\r\n\r\nSie bleiben in diesem Fenster erhalten und werden beim nächsten Import, "
                                 "beim Speichern und beim Schließen des Fensters erneut in die Fehlerdatei "
                                 "geschrieben."),
            MsgType::Error);
        return;
    }
    if (a.ohneTeilnehmer > 0 || m_import.fehlerliste().size() > fehlerVorher) {
        m_session.sound().warningBeep();
        const MsgResult antwort = m_session.prompter().message(
            QStringLiteral("Es konnten nicht für alle zu importierenden Datensätze Meldedaten in Ihrer "
                           "Velocan-Veranstaltungsdatei gefunden werden.\r\n\r\nDiese Datensätze wurden in der "
                           "Fehlerdatei \"")
                + m_import.fehlerdateiPfad()
                + QStringLiteral("\" gespeichert und stehen dort zur weiteren Verarbeitung zur Verfügung.\r\n\r\n"
                                 "Möchten Sie die Fehlerdatei öffnen?"),
            MsgType::Warning, MsgButtons::YesNo);
        if (antwort == MsgResult::Yes)
            ToolButton4Click();
    }
}

void CsvImportWindow::Button2Click()
{
    const int row = StringAlignGrid2->currentRow();
    if (row < 0
        || !m_session.prompter().confirm(QStringLiteral("Möchten Sie die markierte Laufzeit wirklich löschen?")))
        return;
    m_import.ergebnisLoeschen(row);
    ergebnisseZeigen();
}

void CsvImportWindow::Button3Click()
{
    const int row = StringAlignGrid2->currentRow();
    if (row < 0 || row >= m_import.ergebnisse().size())
        return;
    const CsvResultImport::ErgebnisZeile& e = m_import.ergebnisse().at(row);
    m_bearbeitet = row;
    Edit1->setText(QString::number(e.startnummer));
    Edit2->setText(e.name);
    Edit3->setText(e.strecke);
    MaskEdit1->setTimeMask(TimeTextEdit::standardMask(e.zeit.indexOf(u':') == 1 ? 1 : 2, 1));
    MaskEdit1->setTimeText(e.zeit);
    Panel1->show();
}

void CsvImportWindow::BitBtn2Click()
{
    const QString zeit = takeTimeText(MaskEdit1, m_session.prompter());
    if (zeit.isEmpty())
        return;
    // The row the panel was opened for.
    if (!m_import.ergebnisZeitAendern(m_bearbeitet, zeit)) {
        m_session.prompter().error(TimeTextEdit::fehlerText(TimeTextEdit::Fehler::Unlesbar));
        return;
    }
    BitBtn1Click();
    ergebnisseZeigen();
}

void CsvImportWindow::BitBtn1Click()
{
    Panel1->hide();
    m_bearbeitet = -1;
    for (QLineEdit* e : { Edit1, Edit2, Edit3 })
        e->clear();
    MaskEdit1->clear();
}

void CsvImportWindow::Button4Click()
{
    const int row = StringAlignGrid1->currentRow();
    if (row < 0)
        return;
    const QString frage = QStringLiteral("Möchten Sie den markierten Eintrag aus Ihrer")
        + (m_import.fehlerdateiModus() ? QStringLiteral(" Fehlerdatei ") : QStringLiteral(" Importdatei "))
        + QStringLiteral("löschen? ");
    if (!m_session.prompter().confirm(frage))
        return;
    const QString fehler = m_import.importZeileLoeschen(row);
    if (!fehler.isEmpty()) {
        m_session.prompter().error(fehler);
        return;
    }
    importTabelleZeigen();
    fehlerAnzeigen();
}

void CsvImportWindow::ToolButton2Click()
{
    m_session.sound().warningBeep();
    if (m_session.prompter().confirm(QStringLiteral("Möchten Sie die importierten Zeiten jetzt endgültig abspeichern? "
                                                    "Eventuell bereits vorher erfasste Zeiten werden dabei mit den "
                                                    "importierten Zeiten überschrieben!")))
        speichern(false);
    else
        m_import.setUngespeichert(false);
    ergebnisseZeigen();
}

void CsvImportWindow::speichern(bool schliessen)
{
    if (m_results.laeuft())
        return;
    m_schliessen = schliessen;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_import.speichern(m_results, [this](const participantresults::Ausgang& a) {
        QApplication::restoreOverrideCursor();
        ergebnisseZeigen();
        fehlerAnzeigen();
        if (m_import.fehlerdateiModus())
            importTabelleZeigen();
        if (!a.ok) {
            m_session.prompter().error(a.meldung);
            return;
        }
        if (!a.meldung.isEmpty())
            m_session.prompter().error(a.meldung);
        if (!m_import.ergebnisse().isEmpty()) {
            m_session.prompter().message(QString::number(m_import.ergebnisse().size())
                    + QStringLiteral(" Ergebnisse konnten keinem Teilnehmer zugeordnet werden und wurden nicht "
                                     "gespeichert."),
                MsgType::Warning);
            return;
        }
        if (m_schliessen)
            close();
    });
}

void CsvImportWindow::closeEvent(QCloseEvent* event)
{
    if (m_results.laeuft()) {
        event->ignore();
        return;
    }
    if (m_import.ungespeichert()) {
        const MsgResult antwort = m_session.prompter().message(
            QStringLiteral("Sie haben die importierten Zeiten noch nicht in Ihrer Veranstaltungsdatei gespeichert. "
                           "Möchten Sie die importierten Zeiten jetzt speichern?"),
            MsgType::Confirmation, MsgButtons::YesNoCancel);
        if (antwort == MsgResult::Cancel) {
            event->ignore();
            return;
        }
        if (antwort == MsgResult::Yes) {
            // A failed save keeps the window open; a save waiting for the server closes it later.
            speichern(true);
            if (m_results.laeuft() || m_import.ungespeichert()) {
                event->ignore();
                return;
            }
        }
    }
    if (!fehlerdateiVorDemSchliessen()) {
        event->ignore();
        return;
    }
    m_import.einstellungenSchreiben();
    event->accept();
}

bool CsvImportWindow::fehlerdateiVorDemSchliessen()
{
    const QString fehler = m_import.fehlerdateiNachholen();
    if (fehler.isEmpty())
        return true;
    m_session.sound().warningBeep();
    return m_session.prompter().message(
               QStringLiteral("Die Datensätze ohne Meldedaten konnten nicht in der Fehlerdatei \"")
                   + m_import.fehlerdateiPfad() + QStringLiteral("\" gespeichert werden: ") + fehler
                   + QStringLiteral("\r\n\r\nWenn Sie das Fenster jetzt schließen, gehen diese Datensätze verloren. "
                                    "Möchten Sie das Fenster trotzdem schließen?"),
               MsgType::Warning, MsgButtons::YesNo)
        == MsgResult::Yes;
}

} // namespace velocan
