#include "capture/ui/corrections/time_correction_window.h"

#include "capture/ui/time_reader_window.h"
#include "capture/ui/timing_grid_model.h"
#include "core/controls/blind_entry.h"
#include "core/controls/named.h"
#include "core/controls/time_text_edit.h"
#include "core/event_document.h"
#include "core/network/client_part.h"
#include "core/prompter.h"
#include "core/session.h"
#include "core/ui/common_look.h"
#include "core/ui/escape_key.h"
#include "platform/sound.h"

#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace velocan {

namespace {
    Laufzeit timeFromText(const QString& text)
    {
        QString t = text;
        t.replace(u'_', u'0');
        if (t.trimmed().isEmpty())
            return 0;
        return StrToLaufzeit(t).value_or(0);
    }
} // namespace

TimeCorrectionWindow::TimeCorrectionWindow(Session& session, TimeReaderWindow& timing, TimeCorrectionTask task,
    int startnummer, QWidget* parent, std::function<QString(QWidget*)> participantSearch)
    : QDialog(parent)
    , m_session(session)
    , m_timing(&timing)
    , m_participantSearch(std::move(participantSearch))
    , m_closeAfterSave(task == TimeCorrectionTask::CorrectRunner)
{
    setObjectName(QStringLiteral("Form64"));
    auto* layout = new QVBoxLayout(this);
    m_runnerGroup = named(new QGroupBox(QStringLiteral(" Läufer "), this), "GroupBox1");
    auto* form = new QFormLayout(m_runnerGroup);
    m_startNumberEdit = named(new DigitField(m_runnerGroup), "Edit2");
    m_startNumberEdit->setSound(&m_session.sound());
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
    // Escape closes the series correction as its "x" does; the window keeps the times typed.
    closePanelOnEscape(m_seriesPanel, [this] { closeSeriesPanel(); });

    m_saveButton = named(new QPushButton(QStringLiteral("&Speichern"), this), "BitBtn1");
    layout->addWidget(m_saveButton);
    // Typed blind: Enter in the start number shows the runner and never presses a button (the
    // search would open over the window and take the next keys).
    withoutDefaultButton(this);
    SetFormDesign(this);

    connect(m_startNumberEdit, &QLineEdit::editingFinished, this, &TimeCorrectionWindow::startNumberFinished);
    connect(m_searchButton, &QPushButton::clicked, this, &TimeCorrectionWindow::searchParticipant);
    m_searchButton->setEnabled(static_cast<bool>(m_participantSearch));
    connect(m_saveButton, &QPushButton::clicked, this, &TimeCorrectionWindow::save);
    connect(m_seriesButton, &QPushButton::clicked, this, &TimeCorrectionWindow::openSeriesPanel);
    connect(m_addButton, &QPushButton::clicked, this, &TimeCorrectionWindow::addDifference);
    connect(m_subtractButton, &QPushButton::clicked, this, &TimeCorrectionWindow::subtractDifference);
    connect(m_closePanelButton, &QPushButton::clicked, this, &TimeCorrectionWindow::closeSeriesPanel);
    // Times typed and not saved are not thrown away unasked: Escape, the title bar, the timing
    // window, the event or the program closing.
    keepTypedInputOnEscape(
        this, m_session.prompter(), [this] { return timesTyped(); }, [this] { reject(); });

    // Adding runners starts empty; a correction shows its runner at once.
    if (startnummer < 1) {
        setWindowTitle(QStringLiteral("Zeiten neu erfassen"));
    } else {
        setWindowTitle(QStringLiteral("Zeiten korrigieren"));
        m_startNumberEdit->setText(QString::number(startnummer));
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
    if (nummer == m_shownNumber)
        return;
    if (timesTyped()
        && !m_session.prompter().confirm(
            QStringLiteral("Die geänderten Zeiten der Startnummer %1 sind noch nicht gespeichert.\r\nMöchten Sie sie "
                           "verwerfen und die Startnummer %2 anzeigen?")
                .arg(m_shownNumber, nummer.isEmpty() ? QStringLiteral("(keine)") : nummer),
            SafeAnswer::No)) {
        // Kept: the field shows the runner whose times are typed.
        m_startNumberEdit->setText(m_shownNumber);
        return;
    }
    showRunner();
}

Zeitaufloesung TimeCorrectionWindow::resolution() const
{
    return zeitaufloesungFuerFamilie(m_session.state().Zeitmessfamilie);
}

void TimeCorrectionWindow::showRunner()
{
    resetSeriesPanel();
    qDeleteAll(m_edits);
    m_edits.clear();
    delete m_timesBox;
    m_timesBox = nullptr;
    m_runner.reset();
    m_seriesButton->setEnabled(false);
    const QString text = m_startNumberEdit->text().trimmed();
    m_shownNumber = text;
    m_shownTexts.clear();
    if (text.isEmpty() || !m_timing) {
        for (QLabel* l : { m_nameLabel, m_clubLabel, m_ageClassLabel, m_courseLabel })
            l->clear();
        m_startOffsetEdit->clear();
        m_startNumberEdit->setFocus();
        return;
    }
    // A number holding a refused key is no number: it is not looked up.
    if (!m_startNumberEdit->holdsRefusedKey())
        m_runner = korrekturLaeuferLesen(
            m_session.document(), m_timing->resultsFile(), m_timing->processing().Streckenliste(), text.toInt());
    if (!m_runner) {
        m_nameLabel->setText(QStringLiteral("Der gesuchte Teilnehmer konnte"));
        m_clubLabel->setText(QStringLiteral("nicht gefunden werden"));
        m_ageClassLabel->clear();
        m_courseLabel->clear();
        m_startOffsetEdit->clear();
        m_session.sound().warningBeep();
        // Selected: what is typed next replaces the number instead of joining it.
        m_startNumberEdit->setFocus();
        m_startNumberEdit->selectAll();
        return;
    }
    const TeilnehmerDaten& t = m_runner->teilnehmer;
    m_nameLabel->setText(t.anzeigeName());
    m_clubLabel->setText(t.verein);
    m_ageClassLabel->setText(t.altersklasse);
    m_courseLabel->setText(t.wettbewerb);
    m_startOffsetEdit->setText(LaufzeitFormatieren(m_runner->kursStart, resolution()));
    if (!m_runner->ablehnung.isEmpty()) {
        m_session.prompter().notice(m_runner->ablehnung);
        m_runner.reset();
        return;
    }
    if (m_runner->gespeichert)
        setWindowTitle(QStringLiteral("Zeiten korrigieren"));
    m_seriesButton->setEnabled(m_runner->gespeichert && m_runner->zwischenzeiten > 0);

    const std::optional<ZeitMaske> maske = zeitMaske(m_session.state().Zeitmessfamilie, m_runner->erfassungsmaske);
    m_timesBox = new QWidget;
    auto* form = new QFormLayout(m_timesBox);
    for (int k = 1; k <= m_runner->zielSlot(); ++k) {
        auto* edit = new TimeTextEdit(QStringLiteral("Zeit%1").arg(100 + k), m_timesBox);
        edit->setSound(&m_session.sound());
        if (maske)
            edit->setTimeMask(TimeTextEdit::standardMask(maske->stundenBreite, maske->hundertstel ? 2 : 1));
        // Left with a refused key: held until the user has seen it, as every field typed blind.
        connect(edit, &TimeTextEdit::invalidTime, this, [this, edit] { holdRefusedEntry(edit, m_session.sound()); });
        if (k == m_runner->zielSlot())
            edit->setStyleSheet(QStringLiteral("background-color: #FFFFE1"));
        form->addRow(slotBeschriftung(*m_runner, k), edit);
        m_edits.append(edit);
    }
    QList<Laufzeit> gespeichert;
    QList<int> alle;
    for (int k = 1; k <= m_runner->zielSlot(); ++k) {
        gespeichert << slotMillisekunden(m_runner->datensatz.LaufZeit[static_cast<std::size_t>(k - 1)]);
        alle << k - 1;
    }
    showTimes(gespeichert, alle);
    m_shownTexts = shownTexts();
    m_timesScroll->setWidget(m_timesBox);
    if (!m_edits.isEmpty())
        m_edits.first()->setFocus();
    m_unchanged = m_runner->datensatz;
}

QList<Laufzeit> TimeCorrectionWindow::readTimes() const
{
    QList<Laufzeit> zeiten;
    for (const TimeTextEdit* e : m_edits) {
        const std::optional<QString> text = e->isBlank() ? std::nullopt : e->validatedText();
        zeiten << (text ? StrToLaufzeit(*text).value_or(0) : 0);
    }
    return zeiten;
}

QStringList TimeCorrectionWindow::shownTexts() const
{
    QStringList texte;
    for (const TimeTextEdit* e : m_edits)
        texte << e->displayText();
    return texte;
}

bool TimeCorrectionWindow::timesTyped() const { return m_runner && shownTexts() != m_shownTexts; }

void TimeCorrectionWindow::showTimes(const QList<Laufzeit>& times, const QList<int>& felder)
{
    // Each time in its edit's own mask (one hour digit for capture masks 0 and 1), so that a time
    // typed over it from its start is the time typed; a time of ten hours or more, which that mask
    // cannot hold, gets two hour digits.
    const QString zweiStunden = TimeTextEdit::standardMask(2, resolution() == Zeitaufloesung::Hundertstel ? 2 : 1);
    for (const int i : felder)
        if (i >= 0 && i < m_edits.size() && i < times.size())
            m_edits.at(i)->showTime(LaufzeitFormatieren(times.at(i), resolution()), zweiStunden);
}

void TimeCorrectionWindow::searchParticipant()
{
    if (!m_participantSearch)
        return;
    const QString nummer = m_participantSearch(this).trimmed();
    if (nummer.isEmpty())
        return;
    m_startNumberEdit->setText(nummer);
    showRunner();
}

int TimeCorrectionWindow::unreadSlot(int von, int bis) const
{
    for (int k = std::max(von, 1); k <= bis && k <= m_edits.size(); ++k) {
        const TimeTextEdit* e = m_edits.at(k - 1);
        if (!e->isBlank() && e->error() != TimeTextEdit::Error::NoError)
            return k;
    }
    return 0;
}

QString TimeCorrectionWindow::invalidTimeNotice() const
{
    const int k = unreadSlot(1, static_cast<int>(m_edits.size()));
    return k > 0 ? TimeTextEdit::errorText(m_edits.at(k - 1)->error()) : QString();
}

void TimeCorrectionWindow::save()
{
    if (!m_runner || !m_timing)
        return;
    // A time that does not read is refused, not stored as an empty slot; its field is held.
    if (const QString falsch = invalidTimeNotice(); !falsch.isEmpty()) {
        m_session.sound().warningBeep();
        m_session.prompter().message(falsch, MsgType::Error);
        holdRefusedEntry(m_edits.at(unreadSlot(1, static_cast<int>(m_edits.size())) - 1), m_session.sound());
        return;
    }
    bool abziehen = false;
    if (m_runner->kursStart > 0)
        abziehen = m_session.prompter().question(kursStartFrage(m_runner->kursStart, resolution()), SafeAnswer::No);
    const KorrekturPruefung p = korrekturPruefen(*m_runner, m_unchanged, readTimes(), abziehen,
        timingrecords::millisecondsToDays(QDateTime::currentDateTime().toMSecsSinceEpoch()
            - QDateTime(QDate(1899, 12, 30), QTime(0, 0)).toMSecsSinceEpoch()),
        resolution());
    if (!p.datensatz) {
        m_session.sound().warningBeep();
        m_session.prompter().notice(p.meldung);
        m_startNumberEdit->setFocus();
        return;
    }
    // The timing window goes on while this window is open: a time it took since the runner was
    // shown is not overwritten unasked.
    ResultsFile& zeiten = m_timing->resultsFile();
    const TZwischenZeiten* jetzt = zeiten.find(p.datensatz->Startnr);
    QList<TZwischenZeiten> eigene { m_unchanged };
    if (jetzt)
        eigene.append(*jetzt);
    if (m_runner->gespeichert && jetzt && jetzt->LaufZeit != m_unchanged.LaufZeit
        && !m_session.prompter().question(QStringLiteral("Die Zeitmessung hat für diesen Läufer inzwischen neue Zeiten "
                                                         "erfasst. Möchten Sie sie mit Ihren Zeiten überschreiben?"),
            SafeAnswer::No))
        return;
    // Compare, ask and send are one step of the station's list of results: where the server holds
    // for the runner what this station did not send (another station stored it, also while a
    // question stands), the correction replaces it only on "Ja"; on "Nein" nothing is stored and
    // the typed times stay in the window. Without a connection the list compares the correction
    // with what the server holds once it is back, before it goes.
    ResultOutbox& ausgang = m_timing->processing().ausgang();
    std::optional<ResultOutbox::Vormerkung> abgeglichen;
    if (m_session.client().isConnected() && m_session.client().ClientID() >= 0) {
        const SentRequest anfrage = korrekturAnfrage(m_session.client().ClientID(), *p.datensatz, resolution());
        const QString korrektur = ResultOutbox::Eintrag::ergebnisText(anfrage.anfrage.Name).chopped(1);
        const qint32 nr = p.datensatz->Startnr;
        const ResultOutbox::Abgleich schritt
            = ausgang.abgleichen({ { anfrage, korrekturErsetzbar(ausgang, nr, eigene, resolution()) } },
                [this, nr, &korrektur](const ResultOutbox::Abgleichfrage& f) {
                    m_session.sound().warningBeep();
                    return m_session.prompter().message(
                               korrekturFrage(nr, korrektur, f), MsgType::Warning, MsgButtons::YesNo, MsgResult::No)
                        == MsgResult::Yes;
                });
        if (!schritt.fehler.isEmpty()) {
            m_session.prompter().message(QStringLiteral("Die Korrektur wurde nicht gespeichert: was der Server hält, "
                                                        "kann nicht gelesen werden, um es zu vergleichen:\n")
                    + schritt.fehler,
                MsgType::Error);
            return;
        }
        if (!schritt.behalten.isEmpty() || !m_timing)
            return;
        abgeglichen = schritt.vormerkungen.value(0);
    }
    const KorrekturGespeichert g
        = korrekturSpeichern(m_session, ausgang, zeiten, *p.datensatz, resolution(), abgeglichen);
    if (!g.datei.ok()) {
        m_session.prompter().error(g.datei.message);
        return;
    }
    const int index = m_session.document().participantIndex(p.datensatz->Startnr);
    m_timing->recordWritten(*p.datensatz, index >= 0 ? m_session.document().Wettkampfdatei().at(index) : QString(),
        TimingGridModel::splitTimeText(*p.datensatz, m_runner->netto), g.neu);
    if (g.neu)
        m_timing->setStatusText(1, QStringLiteral("  %1 Teilnehmer eingelesen").arg(zeiten.count()));
    if (m_closeAfterSave) {
        m_shownTexts = shownTexts(); // saved: nothing typed is left to ask about
        close();
        return;
    }
    m_startNumberEdit->clear();
    showRunner();
}

void TimeCorrectionWindow::openSeriesPanel()
{
    if (!m_runner)
        return;
    m_runnerGroup->setEnabled(false);
    m_saveButton->setEnabled(false);
    m_fromTimeBox->clear();
    m_toTimeBox->clear();
    for (QComboBox* c : { m_fromTimeBox, m_toTimeBox }) {
        c->addItem(QStringLiteral("--"));
        if (m_runner->netto)
            c->addItem(QStringLiteral("S"));
        for (int i = 1; i <= m_runner->zwischenzeiten - (m_runner->netto ? 1 : 0); ++i)
            c->addItem(QString::number(i));
        c->addItem(QStringLiteral("E"));
        c->setCurrentIndex(0);
    }
    m_seriesPanel->show();
}

void TimeCorrectionWindow::applySeriesCorrection(bool subtrahieren)
{
    const int von = m_fromTimeBox->currentIndex();
    const int bis = m_toTimeBox->currentIndex();
    // A slot to shift that holds a partly typed (or wrong) time reads as no time: it is not shifted
    // as if it were one, nor overwritten.
    if (const int k = unreadSlot(von, bis); k > 0) {
        m_session.prompter().notice(QStringLiteral("Die <b>%1</b> ist nicht vollständig oder nicht gültig "
                                                   "eingegeben und kann nicht um die Differenz korrigiert werden."
                                                   "<br /><br />Bitte vervollständigen oder leeren Sie sie zuerst.")
                                        .arg(slotName(*m_runner, k)));
        return;
    }
    const QList<Laufzeit> zeiten = readTimes();
    const SerienKorrektur s = serienKorrektur(
        *m_runner, zeiten, von, bis, timeFromText(m_differenceEdit->text()), subtrahieren, resolution());
    if (!s.meldung.isEmpty()) {
        m_session.prompter().notice(s.meldung);
        return;
    }
    // Only the shifted slots are written: every other edit keeps what is typed in it, unfilled
    // places included.
    QList<int> verschoben;
    for (int i = 0; i < zeiten.size() && i < s.zeiten.size(); ++i)
        if (s.zeiten.at(i) != zeiten.at(i))
            verschoben << i;
    showTimes(s.zeiten, verschoben);
    resetSeriesPanel();
}

void TimeCorrectionWindow::addDifference()
{
    if (m_runner)
        applySeriesCorrection(false);
}

void TimeCorrectionWindow::subtractDifference()
{
    if (m_runner)
        applySeriesCorrection(true);
}

void TimeCorrectionWindow::closeSeriesPanel() { resetSeriesPanel(); }

void TimeCorrectionWindow::resetSeriesPanel()
{
    m_seriesPanel->hide();
    m_fromTimeBox->setCurrentIndex(0);
    m_toTimeBox->setCurrentIndex(0);
    m_differenceEdit->clear();
    m_runnerGroup->setEnabled(true);
    m_saveButton->setEnabled(true);
}

} // namespace velocan
