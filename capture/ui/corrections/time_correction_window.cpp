#include "capture/ui/corrections/time_correction_window.h"

#include "capture/ui/time_reader_window.h"
#include "capture/ui/timing_grid_model.h"
#include "core/controls/named.h"
#include "core/event_document.h"
#include "core/prompter.h"
#include "core/session.h"
#include "core/ui/common_look.h"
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
    m_runnerGroup = named(new QGroupBox(QStringLiteral(" Läufer "), this), "GroupBox1");
    auto* form = new QFormLayout(m_runnerGroup);
    m_startNumberEdit = named(new QLineEdit(m_runnerGroup), "Edit2");
    m_startNumberEdit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), m_startNumberEdit));
    m_searchButton = named(new QPushButton(QStringLiteral("..."), m_runnerGroup), "BitBtn4");
    m_searchButton->setToolTip(QStringLiteral("Teilnehmer suchen"));
    auto* nr = new QHBoxLayout;
    nr->addWidget(m_startNumberEdit);
    nr->addWidget(m_searchButton);
    form->addRow(QStringLiteral("Startnummer:"), nr);
    m_nameLabel = named(new QLabel(m_runnerGroup), "LabelName");
    m_clubLabel = named(new QLabel(m_runnerGroup), "LabelVerein");
    m_ageClassLabel = named(new QLabel(m_runnerGroup), "LabelKlasse");
    m_courseLabel = named(new QLabel(m_runnerGroup), "LabelStrecke");
    form->addRow(QStringLiteral("Name:"), m_nameLabel);
    form->addRow(QStringLiteral("Verein:"), m_clubLabel);
    form->addRow(QStringLiteral("Altersklasse:"), m_ageClassLabel);
    form->addRow(QStringLiteral("Strecke:"), m_courseLabel);
    m_startOffsetEdit = named(new QLineEdit(m_runnerGroup), "Edit1");
    m_startOffsetEdit->setEnabled(false);
    form->addRow(QStringLiteral("zeitversetzter Start"), m_startOffsetEdit);
    layout->addWidget(m_runnerGroup);

    auto* zeiten = new QGroupBox(QStringLiteral(" Zeiten "), this);
    auto* zl = new QVBoxLayout(zeiten);
    m_timesScroll = named(new QScrollArea(zeiten), "ScrollBox1");
    m_timesScroll->setWidgetResizable(true);
    zl->addWidget(m_timesScroll);
    m_seriesButton = named(new QPushButton(QStringLiteral("Serienkorrektur"), zeiten), "Button1");
    zl->addWidget(m_seriesButton);
    layout->addWidget(zeiten);

    m_seriesPanel = named(new QFrame(this), "PopUpPanel1");
    auto* pl = new QFormLayout(m_seriesPanel);
    pl->addRow(
        new QLabel(QStringLiteral("Über diese Funktion haben Sie die Möglichkeit, eine\noder ggf. auch mehrere "
                                  "Laufzeiten des gewählten\nLäufers um die angegebene Differenz zu korrigieren."),
            m_seriesPanel));
    m_fromTimeBox = named(new QComboBox(m_seriesPanel), "ComboBox1");
    m_toTimeBox = named(new QComboBox(m_seriesPanel), "ComboBox2");
    m_differenceEdit = named(new QLineEdit(m_seriesPanel), "MaskEdit1");
    m_differenceEdit->setInputMask(QStringLiteral("99:99:99,9;_"));
    pl->addRow(QStringLiteral("anwenden auf Zeit"), m_fromTimeBox);
    pl->addRow(QStringLiteral("bis Zeit"), m_toTimeBox);
    pl->addRow(QStringLiteral("Differenz:"), m_differenceEdit);
    m_addButton = named(new QPushButton(QStringLiteral("+"), m_seriesPanel), "BitBtn2");
    m_addButton->setToolTip(QStringLiteral("Zeitdifferenz addieren"));
    m_subtractButton = named(new QPushButton(QStringLiteral("-"), m_seriesPanel), "BitBtn3");
    m_subtractButton->setToolTip(QStringLiteral("Zeitdifferenz subtrahieren"));
    m_closePanelButton = named(new QPushButton(QStringLiteral("x"), m_seriesPanel), "BitBtn5");
    m_closePanelButton->setToolTip(QStringLiteral("Abbruch"));
    auto* knoepfe = new QHBoxLayout;
    knoepfe->addWidget(m_addButton);
    knoepfe->addWidget(m_subtractButton);
    knoepfe->addWidget(m_closePanelButton);
    pl->addRow(knoepfe);
    m_seriesPanel->hide();
    layout->addWidget(m_seriesPanel);

    m_saveButton = named(new QPushButton(QStringLiteral("&Speichern"), this), "BitBtn1");
    layout->addWidget(m_saveButton);
    SetFormDesign(this);

    connect(m_startNumberEdit, &QLineEdit::editingFinished, this, &TimeCorrectionWindow::startNumberFinished);
    connect(m_searchButton, &QPushButton::clicked, this, &TimeCorrectionWindow::searchParticipant);
    m_searchButton->setEnabled(static_cast<bool>(m_suche));
    connect(m_saveButton, &QPushButton::clicked, this, &TimeCorrectionWindow::save);
    connect(m_seriesButton, &QPushButton::clicked, this, &TimeCorrectionWindow::openSeriesPanel);
    connect(m_addButton, &QPushButton::clicked, this, &TimeCorrectionWindow::addDifference);
    connect(m_subtractButton, &QPushButton::clicked, this, &TimeCorrectionWindow::subtractDifference);
    connect(m_closePanelButton, &QPushButton::clicked, this, &TimeCorrectionWindow::closeSeriesPanel);

    // Adding runners starts empty; a correction shows its runner at once.
    if (tag < 1) {
        setWindowTitle(QStringLiteral("Zeiten neu erfassen"));
    } else {
        setWindowTitle(QStringLiteral("Zeiten korrigieren"));
        m_startNumberEdit->setText(QString::number(tag));
    }
    showRunner();
}

TimeCorrectionWindow::~TimeCorrectionWindow()
{
    // Destroying the children takes the focus from the start number's field, which finishes its
    // editing: by then this window's members are gone, so nothing may answer that any more.
    disconnect(m_startNumberEdit, nullptr, this, nullptr);
}

void TimeCorrectionWindow::startNumberFinished()
{
    // Qt finishes the field's editing at the first focus loss after the window set the number too:
    // only another number shows another runner.
    const QString nummer = m_startNumberEdit->text().trimmed();
    if (nummer == m_angezeigteNummer)
        return;
    if (m_laeufer && zeitenLesen() != m_angezeigteZeiten
        && !m_session.prompter().confirm(
            QStringLiteral("Die geänderten Zeiten der Startnummer %1 sind noch nicht gespeichert.\r\nMöchten Sie sie "
                           "verwerfen und die Startnummer %2 anzeigen?")
                .arg(m_angezeigteNummer, nummer.isEmpty() ? QStringLiteral("(keine)") : nummer),
            SafeAnswer::No)) {
        // Kept: the field shows the runner whose times are typed.
        m_startNumberEdit->setText(m_angezeigteNummer);
        return;
    }
    showRunner();
}

Zeitaufloesung TimeCorrectionWindow::aufloesung() const
{
    return zeitaufloesungFuerFamilie(m_session.state().Zeitmessfamilie);
}

void TimeCorrectionWindow::showRunner()
{
    panelSchliessen();
    qDeleteAll(m_edits);
    m_edits.clear();
    delete m_zeitenBox;
    m_zeitenBox = nullptr;
    m_laeufer.reset();
    m_seriesButton->setEnabled(false);
    const QString text = m_startNumberEdit->text().trimmed();
    m_angezeigteNummer = text;
    m_angezeigteZeiten.clear();
    if (text.isEmpty() || !m_timing) {
        for (QLabel* l : { m_nameLabel, m_clubLabel, m_ageClassLabel, m_courseLabel })
            l->clear();
        m_startOffsetEdit->clear();
        m_startNumberEdit->setFocus();
        return;
    }
    m_laeufer = korrekturLaeuferLesen(
        m_session.document(), m_timing->zeitenliste(), m_timing->verarbeitung().Streckenliste(), text.toInt());
    if (!m_laeufer) {
        m_nameLabel->setText(QStringLiteral("Der gesuchte Teilnehmer konnte"));
        m_clubLabel->setText(QStringLiteral("nicht gefunden werden"));
        m_ageClassLabel->clear();
        m_courseLabel->clear();
        m_startOffsetEdit->clear();
        m_startNumberEdit->setFocus();
        return;
    }
    const TeilnehmerDaten& t = m_laeufer->teilnehmer;
    m_nameLabel->setText(t.anzeigeName());
    m_clubLabel->setText(t.verein);
    m_ageClassLabel->setText(t.altersklasse);
    m_courseLabel->setText(t.wettbewerb);
    m_startOffsetEdit->setText(LaufzeitFormatieren(m_laeufer->kursStart, aufloesung()));
    if (!m_laeufer->ablehnung.isEmpty()) {
        m_session.prompter().notice(m_laeufer->ablehnung);
        m_laeufer.reset();
        return;
    }
    if (m_laeufer->gespeichert)
        setWindowTitle(QStringLiteral("Zeiten korrigieren"));
    m_seriesButton->setEnabled(m_laeufer->gespeichert && m_laeufer->zwischenzeiten > 0);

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
    m_angezeigteZeiten = zeitenLesen();
    m_timesScroll->setWidget(m_zeitenBox);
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

void TimeCorrectionWindow::searchParticipant()
{
    if (!m_suche)
        return;
    const QString nummer = m_suche(this).trimmed();
    if (nummer.isEmpty())
        return;
    m_startNumberEdit->setText(nummer);
    showRunner();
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

void TimeCorrectionWindow::save()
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
        abziehen = m_session.prompter().question(kursStartFrage(m_laeufer->kursStart, aufloesung()), SafeAnswer::No);
    const KorrekturPruefung p = korrekturPruefen(*m_laeufer, m_unveraendert, zeitenLesen(), abziehen,
        timingrecords::millisecondsToDays(QDateTime::currentDateTime().toMSecsSinceEpoch()
            - QDateTime(QDate(1899, 12, 30), QTime(0, 0)).toMSecsSinceEpoch()),
        aufloesung());
    if (!p.datensatz) {
        m_session.sound().warningBeep();
        m_session.prompter().notice(p.meldung);
        m_startNumberEdit->setFocus();
        return;
    }
    // The timing window goes on while this window is open: a time it took since the runner was
    // shown is not overwritten unasked.
    ResultsFile& zeiten = m_timing->zeitenliste();
    const TZwischenZeiten* jetzt = zeiten.find(p.datensatz->Startnr);
    if (m_laeufer->gespeichert && jetzt && jetzt->LaufZeit != m_unveraendert.LaufZeit
        && !m_session.prompter().question(QStringLiteral("Die Zeitmessung hat für diesen Läufer inzwischen neue Zeiten "
                                                         "erfasst. Möchten Sie sie mit Ihren Zeiten überschreiben?"),
            SafeAnswer::No))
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
    m_startNumberEdit->clear();
    showRunner();
}

void TimeCorrectionWindow::openSeriesPanel()
{
    if (!m_laeufer)
        return;
    m_runnerGroup->setEnabled(false);
    m_saveButton->setEnabled(false);
    m_fromTimeBox->clear();
    m_toTimeBox->clear();
    for (QComboBox* c : { m_fromTimeBox, m_toTimeBox }) {
        c->addItem(QStringLiteral("--"));
        if (m_laeufer->netto)
            c->addItem(QStringLiteral("S"));
        for (int i = 1; i <= m_laeufer->zwischenzeiten - (m_laeufer->netto ? 1 : 0); ++i)
            c->addItem(QString::number(i));
        c->addItem(QStringLiteral("E"));
        c->setCurrentIndex(0);
    }
    m_seriesPanel->show();
}

void TimeCorrectionWindow::serie(bool subtrahieren)
{
    const SerienKorrektur s = serienKorrektur(*m_laeufer, zeitenLesen(), m_fromTimeBox->currentIndex(),
        m_toTimeBox->currentIndex(), zeitAus(m_differenceEdit->text()), subtrahieren, aufloesung());
    if (!s.meldung.isEmpty()) {
        m_session.prompter().notice(s.meldung);
        return;
    }
    zeitenSchreiben(s.zeiten);
    panelSchliessen();
}

void TimeCorrectionWindow::addDifference()
{
    if (m_laeufer)
        serie(false);
}

void TimeCorrectionWindow::subtractDifference()
{
    if (m_laeufer)
        serie(true);
}

void TimeCorrectionWindow::closeSeriesPanel() { panelSchliessen(); }

void TimeCorrectionWindow::panelSchliessen()
{
    m_seriesPanel->hide();
    m_fromTimeBox->setCurrentIndex(0);
    m_toTimeBox->setCurrentIndex(0);
    m_differenceEdit->clear();
    m_runnerGroup->setEnabled(true);
    m_saveButton->setEnabled(true);
}

} // namespace velocan
