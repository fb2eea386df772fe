#include "capture/ui/corrections/time_correction_window.h"

#include "capture/ui/time_reader_window.h"
#include "capture/ui/timing_grid_model.h"
#include "core/event_document.h"
#include "core/prompter.h"
#include "core/session.h"
#include "platform/sound.h"

#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QVBoxLayout>

namespace velocan {

namespace {
    template <typename T> T* named(T* w, const char* name)
    {
        w->setObjectName(QString::fromLatin1(name));
        return w;
    }
    Laufzeit zeitAus(const QString& text)
    {
        QString t = text;
        t.replace(u'_', u'0');
        if (t.trimmed().isEmpty())
            return 0;
        return StrToLaufzeit(t).value_or(0);
    }
} // namespace

TimeCorrectionWindow::TimeCorrectionWindow(Session& session, TimeReaderWindow& timing, int tag, int modus,
    QWidget* parent, std::function<QString(QWidget*)> suche)
    : QDialog(parent)
    , m_session(session)
    , m_timing(&timing)
    , m_suche(std::move(suche))
    , m_schliessen(modus == 1)
{
    setObjectName(QStringLiteral("Form64"));
    auto* layout = new QVBoxLayout(this);
    GroupBox1 = named(new QGroupBox(QStringLiteral(" Läufer "), this), "GroupBox1");
    auto* form = new QFormLayout(GroupBox1);
    Edit2 = named(new QLineEdit(GroupBox1), "Edit2");
    Edit2->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), Edit2));
    BitBtn4 = named(new QPushButton(QStringLiteral("..."), GroupBox1), "BitBtn4");
    BitBtn4->setToolTip(QStringLiteral("Teilnehmer suchen"));
    auto* nr = new QHBoxLayout;
    nr->addWidget(Edit2);
    nr->addWidget(BitBtn4);
    form->addRow(QStringLiteral("Startnummer:"), nr);
    LabelName = named(new QLabel(GroupBox1), "LabelName");
    LabelVerein = named(new QLabel(GroupBox1), "LabelVerein");
    LabelKlasse = named(new QLabel(GroupBox1), "LabelKlasse");
    LabelStrecke = named(new QLabel(GroupBox1), "LabelStrecke");
    form->addRow(QStringLiteral("Name:"), LabelName);
    form->addRow(QStringLiteral("Verein:"), LabelVerein);
    form->addRow(QStringLiteral("Altersklasse:"), LabelKlasse);
    form->addRow(QStringLiteral("Strecke:"), LabelStrecke);
    Edit1 = named(new QLineEdit(GroupBox1), "Edit1");
    Edit1->setEnabled(false);
    form->addRow(QStringLiteral("zeitversetzter Start"), Edit1);
    layout->addWidget(GroupBox1);

    auto* zeiten = new QGroupBox(QStringLiteral(" Zeiten "), this);
    auto* zl = new QVBoxLayout(zeiten);
    ScrollBox1 = named(new QScrollArea(zeiten), "ScrollBox1");
    ScrollBox1->setWidgetResizable(true);
    zl->addWidget(ScrollBox1);
    Button1 = named(new QPushButton(QStringLiteral("Serienkorrektur"), zeiten), "Button1");
    zl->addWidget(Button1);
    layout->addWidget(zeiten);

    PopUpPanel1 = named(new QFrame(this), "PopUpPanel1");
    auto* pl = new QFormLayout(PopUpPanel1);
    pl->addRow(
        new QLabel(QStringLiteral("Über diese Funktion haben Sie die Möglichkeit, eine\noder ggf. auch mehrere "
                                  "Laufzeiten des gewählten\nLäufers um die angegebene Differenz zu korrigieren."),
            PopUpPanel1));
    ComboBox1 = named(new QComboBox(PopUpPanel1), "ComboBox1");
    ComboBox2 = named(new QComboBox(PopUpPanel1), "ComboBox2");
    MaskEdit1 = named(new QLineEdit(PopUpPanel1), "MaskEdit1");
    MaskEdit1->setInputMask(QStringLiteral("99:99:99,9;_"));
    pl->addRow(QStringLiteral("anwenden auf Zeit"), ComboBox1);
    pl->addRow(QStringLiteral("bis Zeit"), ComboBox2);
    pl->addRow(QStringLiteral("Differenz:"), MaskEdit1);
    BitBtn2 = named(new QPushButton(QStringLiteral("+"), PopUpPanel1), "BitBtn2");
    BitBtn2->setToolTip(QStringLiteral("Zeitdifferenz addieren"));
    BitBtn3 = named(new QPushButton(QStringLiteral("-"), PopUpPanel1), "BitBtn3");
    BitBtn3->setToolTip(QStringLiteral("Zeitdifferenz subtrahieren"));
    BitBtn5 = named(new QPushButton(QStringLiteral("x"), PopUpPanel1), "BitBtn5");
    BitBtn5->setToolTip(QStringLiteral("Abbruch"));
    auto* knoepfe = new QHBoxLayout;
    knoepfe->addWidget(BitBtn2);
    knoepfe->addWidget(BitBtn3);
    knoepfe->addWidget(BitBtn5);
    pl->addRow(knoepfe);
    PopUpPanel1->hide();
    layout->addWidget(PopUpPanel1);

    BitBtn1 = named(new QPushButton(QStringLiteral("&Speichern"), this), "BitBtn1");
    layout->addWidget(BitBtn1);

    connect(Edit2, &QLineEdit::editingFinished, this, &TimeCorrectionWindow::Edit2Exit);
    connect(BitBtn4, &QPushButton::clicked, this, &TimeCorrectionWindow::BitBtn4Click);
    BitBtn4->setEnabled(static_cast<bool>(m_suche));
    connect(BitBtn1, &QPushButton::clicked, this, &TimeCorrectionWindow::BitBtn1Click);
    connect(Button1, &QPushButton::clicked, this, &TimeCorrectionWindow::Button1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TimeCorrectionWindow::BitBtn2Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TimeCorrectionWindow::BitBtn3Click);
    connect(BitBtn5, &QPushButton::clicked, this, &TimeCorrectionWindow::BitBtn5Click);

    // `FormShow`.
    if (tag < 1) {
        setWindowTitle(QStringLiteral("Zeiten neu erfassen"));
    } else {
        setWindowTitle(QStringLiteral("Zeiten korrigieren"));
        Edit2->setText(QString::number(tag));
    }
    Edit2Exit();
}

Zeitaufloesung TimeCorrectionWindow::aufloesung() const
{
    return zeitaufloesungFuerFamilie(m_session.state().Zeitmessfamilie);
}

void TimeCorrectionWindow::Edit2Exit()
{
    panelSchliessen();
    qDeleteAll(m_edits);
    m_edits.clear();
    delete m_zeitenBox;
    m_zeitenBox = nullptr;
    m_laeufer.reset();
    Button1->setEnabled(false);
    const QString text = Edit2->text().trimmed();
    if (text.isEmpty() || !m_timing) {
        for (QLabel* l : { LabelName, LabelVerein, LabelKlasse, LabelStrecke })
            l->clear();
        Edit1->clear();
        Edit2->setFocus();
        return;
    }
    m_laeufer = korrekturLaeuferLesen(
        m_session.document(), m_timing->zeitenliste(), m_timing->verarbeitung().Streckenliste(), text.toInt());
    if (!m_laeufer) {
        LabelName->setText(QStringLiteral("Der gesuchte Teilnehmer konnte"));
        LabelVerein->setText(QStringLiteral("nicht gefunden werden"));
        LabelKlasse->clear();
        LabelStrecke->clear();
        Edit1->clear();
        Edit2->setFocus();
        return;
    }
    const TeilnehmerDaten& t = m_laeufer->teilnehmer;
    LabelName->setText(t.anzeigeName());
    LabelVerein->setText(t.verein);
    LabelKlasse->setText(t.altersklasse);
    LabelStrecke->setText(t.wettbewerb);
    Edit1->setText(LaufzeitFormatieren(m_laeufer->kursStart, aufloesung()));
    if (!m_laeufer->ablehnung.isEmpty()) {
        m_session.prompter().notice(m_laeufer->ablehnung);
        m_laeufer.reset();
        return;
    }
    if (m_laeufer->gespeichert)
        setWindowTitle(QStringLiteral("Zeiten korrigieren"));
    Button1->setEnabled(m_laeufer->gespeichert && m_laeufer->zwischenzeiten > 0);

    const std::optional<ZeitMaske> maske = zeitMaske(m_session.state().Zeitmessfamilie, m_laeufer->erfassungsmaske);
    m_zeitenBox = new QWidget;
    auto* form = new QFormLayout(m_zeitenBox);
    for (int k = 1; k <= m_laeufer->zielSlot(); ++k) {
        auto* edit = new QLineEdit(m_zeitenBox);
        edit->setObjectName(QStringLiteral("Zeit%1").arg(100 + k));
        if (maske)
            edit->setInputMask(QString(maske->stundenBreite, u'9') + QStringLiteral(":99:99,")
                + (maske->hundertstel ? QStringLiteral("99") : QStringLiteral("9")) + QStringLiteral(";_"));
        if (k == m_laeufer->zielSlot())
            edit->setStyleSheet(QStringLiteral("background-color: #FFFFE1"));
        form->addRow(slotBeschriftung(*m_laeufer, k), edit);
        m_edits.append(edit);
    }
    QList<Laufzeit> gespeichert;
    for (int k = 1; k <= m_laeufer->zielSlot(); ++k)
        gespeichert << slotMillisekunden(m_laeufer->datensatz.LaufZeit[static_cast<std::size_t>(k - 1)]);
    zeitenSchreiben(gespeichert);
    ScrollBox1->setWidget(m_zeitenBox);
    if (!m_edits.isEmpty())
        m_edits.first()->setFocus();
    m_unveraendert = m_laeufer->datensatz;
}

QList<Laufzeit> TimeCorrectionWindow::zeitenLesen() const
{
    QList<Laufzeit> zeiten;
    for (const QLineEdit* e : m_edits)
        zeiten << zeitAus(e->text());
    return zeiten;
}

void TimeCorrectionWindow::zeitenSchreiben(const QList<Laufzeit>& zeiten)
{
    for (qsizetype i = 0; i < m_edits.size() && i < zeiten.size(); ++i) {
        QString text = LaufzeitFormatieren(zeiten.at(i), aufloesung());
        // One hour digit in the masks of capture masks 0 and 1.
        if (m_edits.at(i)->inputMask().startsWith(QStringLiteral("9:")) && text.startsWith(u'0'))
            text.remove(0, 1);
        m_edits.at(i)->setText(text);
    }
}

void TimeCorrectionWindow::BitBtn4Click()
{
    if (!m_suche)
        return;
    const QString nummer = m_suche(this).trimmed();
    m_session.state().GefundeneStartnummer.clear();
    if (nummer.isEmpty())
        return;
    Edit2->setText(nummer);
    Edit2Exit();
}

QString TimeCorrectionWindow::ungueltigeZeit() const
{
    for (const QLineEdit* e : m_edits) {
        QString t = e->text();
        t.replace(u'_', u'0');
        if (t.trimmed().isEmpty() || StrToLaufzeit(t))
            continue;
        // Read from the right: seconds, then minutes.
        const QStringList teile = t.section(u',', 0, 0).split(u':');
        if (teile.size() >= 1 && teile.last().toInt() >= 60)
            return QStringLiteral("Sie haben im Sekundenbereich eine ungültige Laufzeit eingegeben.");
        return QStringLiteral("Sie haben im Minutenbereich eine ungültige Laufzeit eingegeben.");
    }
    return {};
}

void TimeCorrectionWindow::BitBtn1Click()
{
    if (!m_laeufer || !m_timing)
        return;
    // A time that does not read is refused, not stored as an empty slot.
    if (const QString falsch = ungueltigeZeit(); !falsch.isEmpty()) {
        m_session.sound().warningBeep();
        m_session.prompter().message(falsch, MsgType::Error);
        return;
    }
    bool abziehen = false;
    if (m_laeufer->kursStart > 0)
        abziehen = m_session.prompter().question(kursStartFrage(m_laeufer->kursStart, aufloesung()));
    const KorrekturPruefung p = korrekturPruefen(*m_laeufer, m_unveraendert, zeitenLesen(), abziehen,
        timingrecords::millisecondsToDays(QDateTime::currentDateTime().toMSecsSinceEpoch()
            - QDateTime(QDate(1899, 12, 30), QTime(0, 0)).toMSecsSinceEpoch()),
        aufloesung());
    if (!p.datensatz) {
        m_session.sound().warningBeep();
        m_session.prompter().notice(p.meldung);
        Edit2->setFocus();
        return;
    }
    // The timing window goes on while this window is open: a time it took since the runner was
    // shown is not overwritten unasked.
    ResultsFile& zeiten = m_timing->zeitenliste();
    const TZwischenZeiten* jetzt = zeiten.find(p.datensatz->Startnr);
    if (m_laeufer->gespeichert && jetzt && jetzt->LaufZeit != m_unveraendert.LaufZeit
        && !m_session.prompter().question(QStringLiteral("Die Zeitmessung hat für diesen Läufer inzwischen neue Zeiten "
                                                         "erfasst. Möchten Sie sie mit Ihren Zeiten überschreiben?")))
        return;
    const KorrekturGespeichert g = korrekturSpeichern(m_session, zeiten, *p.datensatz, aufloesung());
    if (!g.datei.ok()) {
        m_session.prompter().error(g.datei.message);
        return;
    }
    const int index = m_session.document().participantIndex(p.datensatz->Startnr);
    m_timing->recordWritten(*p.datensatz, index >= 0 ? m_session.document().Wettkampfdatei().at(index) : QString(),
        TimingGridModel::zwischenzeitText(*p.datensatz, m_laeufer->netto), g.neu);
    if (g.neu)
        m_timing->setStatusText(1, QStringLiteral("  %1 Teilnehmer eingelesen").arg(zeiten.count()));
    if (m_schliessen) {
        close();
        return;
    }
    Edit2->clear();
    Edit2Exit();
}

void TimeCorrectionWindow::Button1Click()
{
    if (!m_laeufer)
        return;
    GroupBox1->setEnabled(false);
    BitBtn1->setEnabled(false);
    ComboBox1->clear();
    ComboBox2->clear();
    for (QComboBox* c : { ComboBox1, ComboBox2 }) {
        c->addItem(QStringLiteral("--"));
        if (m_laeufer->netto)
            c->addItem(QStringLiteral("S"));
        for (int i = 1; i <= m_laeufer->zwischenzeiten - (m_laeufer->netto ? 1 : 0); ++i)
            c->addItem(QString::number(i));
        c->addItem(QStringLiteral("E"));
        c->setCurrentIndex(0);
    }
    PopUpPanel1->show();
}

void TimeCorrectionWindow::serie(bool subtrahieren)
{
    const SerienKorrektur s = serienKorrektur(*m_laeufer, zeitenLesen(), ComboBox1->currentIndex(),
        ComboBox2->currentIndex(), zeitAus(MaskEdit1->text()), subtrahieren, aufloesung());
    if (!s.meldung.isEmpty()) {
        m_session.prompter().notice(s.meldung);
        return;
    }
    zeitenSchreiben(s.zeiten);
    panelSchliessen();
}

void TimeCorrectionWindow::BitBtn2Click()
{
    if (m_laeufer)
        serie(false);
}

void TimeCorrectionWindow::BitBtn3Click()
{
    if (m_laeufer)
        serie(true);
}

void TimeCorrectionWindow::BitBtn5Click() { panelSchliessen(); }

void TimeCorrectionWindow::panelSchliessen()
{
    PopUpPanel1->hide();
    ComboBox1->setCurrentIndex(0);
    ComboBox2->setCurrentIndex(0);
    MaskEdit1->clear();
    GroupBox1->setEnabled(true);
    BitBtn1->setEnabled(true);
}

} // namespace velocan
