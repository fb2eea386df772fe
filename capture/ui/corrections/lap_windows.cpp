#include "capture/ui/corrections/lap_windows.h"

#include "capture/corrections/corrections_common.h"
#include "capture/result_outbox.h"
#include "capture/result_sending.h"
#include "core/controls/blind_entry.h"
#include "core/controls/named.h"
#include "core/controls/notice_list.h"
#include "core/event_document.h"
#include "core/event_lookups.h"
#include "core/network/client_part.h"
#include "core/prompter.h"
#include "core/session.h"
#include "core/ui/common_look.h"
#include "core/ui/escape_key.h"
#include "platform/sound.h"

#include <QApplication>
#include <QDateTime>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QShowEvent>
#include <QStyle>
#include <QToolButton>

#include <utility>

namespace velocan {

namespace {
    double nowInDays()
    {
        const qint64 ms = QDateTime(QDate(1899, 12, 30), QTime(0, 0)).msecsTo(QDateTime::currentDateTime());
        return timingrecords::millisecondsToDays(ms);
    }
    int wholeNumber(const QString& text, bool* ok)
    {
        QString t = text.trimmed();
        t.remove(u'.');
        if (t.isEmpty()) {
            *ok = true;
            return 0;
        }
        return t.toInt(ok);
    }
    // The lap count typed: a whole number; an emptied field holds none.
    int lapCount(const QString& text, bool* ok)
    {
        if (text.trimmed().isEmpty()) {
            *ok = false;
            return 0;
        }
        return wholeNumber(text, ok);
    }
} // namespace

// --- LapEntryDialog ------------------------------------------------------------------------------------

LapEntryDialog::LapEntryDialog(Session& session, RundenModus mode, LapEntryOpener opener, qint32 startnummer,
    QWidget* parent, std::function<std::optional<QString>()> lapLengthPrompt, ParticipantSearch participantSearch)
    : QDialog(parent)
    , m_session(session)
    , m_mode(mode)
    , m_opener(opener)
    , m_startnummer(startnummer)
    , m_lapLengthPrompt(std::move(lapLengthPrompt))
    , m_participantSearch(std::move(participantSearch))
    , m_lapFile(Zeitdateiname(session.document().WettkampfDateiName()))
{
    setObjectName(QStringLiteral("Form57"));
    setWindowTitle(mode == RundenModus::Stundenlauf ? QStringLiteral("Ergebniserfassung Stundenläufe")
                                                    : QStringLiteral("Restmetererfassung"));
    auto* layout = new QFormLayout;
    m_startNumberEdit = named(new DigitField(this), "Edit5");
    m_deleteButton = named(new QPushButton(QStringLiteral("Löschen"), this), "BitBtn4");
    m_deleteButton->setToolTip(QStringLiteral("Ergebnis des Teilnehmers löschen"));
    m_deleteButton->setEnabled(false);
    m_searchButton = named(new QPushButton(this), "BitBtn5");
    m_searchButton->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    m_searchButton->setToolTip(QStringLiteral("Teilnehmer suchen"));
    m_searchButton->setEnabled(static_cast<bool>(m_participantSearch));
    auto* nr = new QHBoxLayout;
    nr->addWidget(m_startNumberEdit);
    nr->addWidget(m_searchButton);
    nr->addWidget(m_deleteButton);
    layout->addRow(QStringLiteral(" Startnummer "), nr);
    m_nameLabel = named(new QLabel(this), "LabelName");
    m_firstNameLabel = named(new QLabel(this), "LabelVorname");
    m_clubLabel = named(new QLabel(this), "LabelVerein");
    m_courseLabel = named(new QLabel(this), "LabelStrecke");
    layout->addRow(QStringLiteral("Name:"), m_nameLabel);
    layout->addRow(QStringLiteral("Vorname:"), m_firstNameLabel);
    layout->addRow(QStringLiteral("Verein:"), m_clubLabel);
    layout->addRow(QStringLiteral("Strecke:"), m_courseLabel);
    m_lapsEdit = named(new DigitField(this), "Edit1");
    m_lapLengthButton = named(new QPushButton(QStringLiteral("Rundenlänge ändern"), this), "BitBtn3");
    m_lapLengthLabel = named(new QLabel(QStringLiteral("0 m"), this), "Label6");
    auto* runden = new QHBoxLayout;
    runden->addWidget(m_lapsEdit);
    runden->addWidget(m_lapLengthButton);
    runden->addWidget(new QLabel(QStringLiteral("x"), this));
    runden->addWidget(m_lapLengthLabel);
    layout->addRow(QStringLiteral("Runden"), runden);
    m_lapsDistanceEdit = named(new QLineEdit(this), "Edit2");
    // Computed, never typed: it looks read-only and takes no focus.
    m_lapsDistanceEdit->setReadOnly(true);
    m_lapsDistanceEdit->setFocusPolicy(Qt::NoFocus);
    m_lapsDistanceEdit->setStyleSheet(QStringLiteral("background-color: #E1E1E1"));
    m_lapsUnitLabel = named(new QLabel(QStringLiteral("m"), this), "LabelRundenEinheit");
    auto* rundenStrecke = new QHBoxLayout;
    rundenStrecke->addWidget(m_lapsDistanceEdit);
    rundenStrecke->addWidget(m_lapsUnitLabel);
    layout->addRow(QStringLiteral("="), rundenStrecke);
    m_plusLabel = named(new QLabel(QStringLiteral("+"), this), "LabelPlus");
    m_remainingEdit = named(new DigitField(this), "Edit3");
    m_remainingUnitLabel = named(new QLabel(QStringLiteral(" m"), this), "LabelRestEinheit");
    auto* rest = new QHBoxLayout;
    rest->addWidget(m_plusLabel);
    rest->addWidget(m_remainingEdit);
    rest->addWidget(m_remainingUnitLabel);
    layout->addRow(QStringLiteral("letzte Runde"), rest);
    m_totalEdit = named(new DigitField(this), "Edit4");
    m_totalUnitLabel = named(new QLabel(QStringLiteral("m"), this), "Label11");
    m_totalModeButton = named(new QToolButton(this), "SpeedButton1");
    m_totalModeButton->setCheckable(true);
    m_totalModeButton->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    m_totalModeButton->setToolTip(QStringLiteral("Umschalten zu Gesamtstreckeneingabe"));
    m_totalModeButton->setEnabled(false);
    auto* gesamt = new QHBoxLayout;
    gesamt->addWidget(m_totalEdit);
    gesamt->addWidget(m_totalUnitLabel);
    gesamt->addWidget(m_totalModeButton);
    layout->addRow(QStringLiteral("Gesamtstrecke"), gesamt);
    m_cancelButton = named(new QPushButton(QStringLiteral("Abbrechen"), this), "BitBtn1");
    m_saveButton = named(new QPushButton(QStringLiteral("Speichern"), this), "BitBtn2");
    m_saveButton->setEnabled(false);
    auto* knoepfe = new QHBoxLayout;
    knoepfe->addWidget(m_cancelButton);
    knoepfe->addWidget(m_saveButton);
    layout->addRow(knoepfe);
    // What the window asks and says stands in a column beside the fields, where a question reads
    // on lines of sentences.
    auto* messages = new NoticeColumn(this);
    m_questions = messages->questions();
    m_notices = messages->notices();
    auto* columns = new QHBoxLayout(this);
    columns->addLayout(layout, 1);
    columns->addLayout(messages);
    // While it is shown, what the program says on its own stands here, not in a box.
    m_session.programNotices().claim(this,
        [this](const QString& text, bool warning) {
            if (warning)
                m_session.sound().warningBeep();
            m_notices->add(text);
        },
        { [this](const QString& text, std::function<void(bool)> answered) {
             return m_questions->ask(text, std::move(answered));
         },
            [this](int id) { m_questions->withdraw(id); } });
    // A notice gets room to be read (the lists scroll past a few lines): the window grows in
    // height where it must, never in width, so that the fields the timekeeper types into stay
    // where they are, as large as they are.
    for (NoticeList* list : { m_questions, m_notices })
        connect(list, &NoticeList::changed, this, [this] {
            if (isVisible() && sizeHint().height() > height())
                resize(width(), sizeHint().height());
        });
    if (mode == RundenModus::Restmeter) {
        m_lapLengthButton->hide();
        m_deleteButton->hide();
    }
    // Typed blind: the fields take digits only (the total in kilometres its decimal comma too), any
    // other key refused in its place, and Enter leaves a field as Tab does. Tab and Enter go from
    // the start number through the fields in the order they are typed; the last one puts the focus
    // on "Speichern". No button is the default, so that Enter in a field never saves, deletes or
    // asks; Enter presses the button that has the focus.
    for (DigitField* e : { m_startNumberEdit, m_lapsEdit, m_remainingEdit, m_totalEdit }) {
        e->setSound(&m_session.sound());
        e->installEventFilter(this);
    }
    withoutDefaultButton(this);
    const QList<QWidget*> tabOrder { m_startNumberEdit, m_lapsEdit, m_remainingEdit, m_totalEdit, m_saveButton,
        m_cancelButton, m_searchButton, m_deleteButton, m_lapLengthButton, m_totalModeButton };
    for (qsizetype i = 1; i < tabOrder.size(); ++i)
        setTabOrder(tabOrder.at(i - 1), tabOrder.at(i));
    setInputsEnabled(false);
    SetFormDesign(this);
    recordShown();

    connect(m_startNumberEdit, &QLineEdit::editingFinished, this, &LapEntryDialog::showParticipant);
    connect(m_lapsEdit, &QLineEdit::editingFinished, this, &LapEntryDialog::leaveLaps);
    connect(m_remainingEdit, &QLineEdit::editingFinished, this, &LapEntryDialog::leaveRemainingMetres);
    connect(m_totalEdit, &QLineEdit::editingFinished, this, &LapEntryDialog::leaveTotal);
    connect(m_totalModeButton, &QToolButton::clicked, this, &LapEntryDialog::toggleTotalEntry);
    connect(m_saveButton, &QPushButton::clicked, this, &LapEntryDialog::save);
    connect(m_deleteButton, &QPushButton::clicked, this, &LapEntryDialog::deleteResult);
    connect(m_lapLengthButton, &QPushButton::clicked, this, &LapEntryDialog::changeLapLength);
    connect(m_searchButton, &QPushButton::clicked, this, &LapEntryDialog::searchParticipant);
    // "Abbrechen" closes as the title bar does: it, Escape and the event or the program closing
    // ask first while something is typed for the runner shown and not saved.
    connect(m_cancelButton, &QPushButton::clicked, this, &QWidget::close);
    keepTypedInputOnEscape(
        this, session.prompter(), [this] { return typedRecord(); }, [this] { QDialog::reject(); });

    // The window opens only for a lap event whose file reads as lap records, and a lap length.
    QString fehler = rundenEventPruefen(session.document().Wettkampfdatei());
    if (fehler.isEmpty())
        fehler = m_lapFile.laden();
    if (!fehler.isEmpty()) {
        session.prompter().error(fehler);
        return;
    }
    const std::optional<float> gespeichert = m_lapFile.saetze().isEmpty()
        ? std::nullopt
        : gueltigeRundenlaenge(static_cast<double>(m_lapFile.saetze().first().Rundenlaenge));
    if (gespeichert) {
        m_lapLength = *gespeichert;
    } else {
        session.prompter().message(m_lapFile.saetze().isEmpty()
                ? QStringLiteral("Velocan hat festgestellt, dass noch keine Rundenlänge für die Rundenzählung "
                                 "festgelegt wurde.\n\rBitte geben Sie im nächsten Schritt die Rundenlänge an.")
                : QStringLiteral("Die in der Zeitdatei gespeicherte Rundenlänge ist ungültig.\n\rBitte geben Sie im "
                                 "nächsten Schritt die Rundenlänge an."),
            MsgType::Confirmation);
        const std::optional<float> laenge = askLapLength();
        if (!laenge)
            return;
        m_lapLength = *laenge;
        if (!m_lapFile.existiert()) {
            const textfile::Status s = m_lapFile.schreiben({});
            if (!s.ok()) {
                session.prompter().error(s.message);
                return;
            }
        }
    }
    m_lapLengthLabel->setText(formatRundenLaenge(m_lapLength) + QStringLiteral(" m"));
    // As wide as its fields and the column beside them ask for: a window is otherwise shown at most
    // two thirds of the screen wide, which squeezed the laps beside "Rundenlänge ändern". Taken
    // again once it is shown, with the look its controls have then.
    resize(sizeHint());
    m_open = true;
    // A start number handed in is shown at once.
    if (m_opener == LapEntryOpener::LapAnalysis && m_startnummer > 0) {
        m_startNumberEdit->setText(QString::number(m_startnummer));
        showParticipant();
    }
}

LapEntryDialog::~LapEntryDialog()
{
    // Destroying the children takes the focus from a field, which finishes its editing: by then
    // this dialog's members are gone, so nothing may answer that any more.
    for (QLineEdit* e : { m_startNumberEdit, m_lapsEdit, m_remainingEdit, m_totalEdit })
        disconnect(e, nullptr, this, nullptr);
}

std::optional<float> LapEntryDialog::askLapLength()
{
    for (;;) {
        std::optional<QString> text;
        if (m_lapLengthPrompt) {
            text = m_lapLengthPrompt();
        } else {
            bool ok = false;
            const QString t = QInputDialog::getText(this, QStringLiteral("Rundenlänge in ganzen Metern:"),
                QStringLiteral("Länge pro Runde:"), QLineEdit::Normal, QStringLiteral("0"), &ok);
            if (ok)
                text = t;
        }
        if (!text)
            return std::nullopt;
        const RundenlaengeEingabe e = rundenlaengePruefen(*text);
        if (e.laenge)
            return e.laenge;
        m_session.prompter().error(e.fehler);
    }
}

void LapEntryDialog::setInputsEnabled(bool enabled)
{
    const bool runden = enabled && !m_totalMode;
    const bool gesamt = enabled && m_totalMode;
    m_lapsEdit->setEnabled(runden);
    m_remainingEdit->setEnabled(runden);
    m_totalEdit->setEnabled(gesamt);
    for (QLineEdit* e : { m_lapsEdit, m_remainingEdit, m_totalEdit })
        e->setStyleSheet(
            e->isEnabled() ? QStringLiteral("background-color: white") : QStringLiteral("background-color: #E1E1E1"));
}

void LapEntryDialog::clearFields()
{
    for (QLineEdit* e :
        std::initializer_list<QLineEdit*> { m_lapsEdit, m_lapsDistanceEdit, m_remainingEdit, m_totalEdit })
        e->clear();
}

void LapEntryDialog::awaitNextNumber()
{
    clearFields();
    setInputsEnabled(false);
    m_saveButton->setEnabled(false);
    m_startNumberEdit->setFocus();
    m_startNumberEdit->selectAll();
}

QStringList LapEntryDialog::recordValues() const
{
    return { m_lapsEdit->text(), m_remainingEdit->text(), m_totalEdit->text(),
        m_totalMode ? QStringLiteral("1") : QStringLiteral("0") };
}

void LapEntryDialog::recordShown()
{
    m_shownNumber = m_startNumberEdit->text().trimmed();
    m_shownRecord = recordValues();
}

bool LapEntryDialog::typedRecord() const { return recordValues() != m_shownRecord; }

void LapEntryDialog::showParticipant()
{
    const QString text = m_startNumberEdit->text().trimmed();
    // What was typed for the runner shown stays with him: his number left as it was changes
    // nothing, another one shows its runner only on the user's word ("Nein" keeps the runner).
    if (typedRecord()) {
        if (text == m_shownNumber)
            return;
        if (!m_session.prompter().confirm(kDropTypedRecordQuestion, SafeAnswer::No)) {
            m_startNumberEdit->setText(m_shownNumber);
            enterDistance();
            return;
        }
    }
    showRunner();
    recordShown();
}

void LapEntryDialog::showRunner()
{
    withdrawLapCountQuestion();
    const QString text = m_startNumberEdit->text().trimmed();
    m_deleteButton->setEnabled(false);
    m_unknownNumber.clear();
    for (QLineEdit* e : { m_lapsEdit, m_remainingEdit, m_totalEdit })
        releaseRefusedEntry(e);
    if (text.isEmpty()) {
        for (QLabel* l : { m_nameLabel, m_firstNameLabel, m_clubLabel, m_courseLabel })
            l->clear();
        clearFields();
        setInputsEnabled(false);
        m_saveButton->setEnabled(false);
        m_totalModeButton->setEnabled(false);
        return;
    }
    // A number holding a refused key is no number: it is not looked up.
    const std::optional<TeilnehmerDaten> t
        = m_startNumberEdit->holdsRefusedKey() ? std::nullopt : teilnehmerLesen(m_session.document(), text.toInt());
    if (!t) {
        showUnknownNumber(text);
        return;
    }
    m_deleteButton->setEnabled(true);
    m_nameLabel->setText(t->name);
    m_firstNameLabel->setText(t->vorname);
    m_clubLabel->setText(t->verein);
    m_courseLabel->setText(t->wettbewerb);
    m_competition = t->wettbewerb;
    bool ok = false;
    m_mask = ErfassungsmaskeLesen(m_session.document().Wettkampfdatei(), t->wettbewerb).toInt(&ok);
    if (!ok)
        m_mask = -1;
    loadRunner();
    enterDistance();
}

void LapEntryDialog::showUnknownNumber(const QString& text)
{
    m_nameLabel->setText(QStringLiteral("Teilnehmer nicht"));
    m_firstNameLabel->setText(QStringLiteral("gefunden"));
    m_clubLabel->clear();
    m_courseLabel->clear();
    m_competition.clear();
    m_mask = -1;
    m_savedLaps = 0;
    m_totalModeButton->setEnabled(false);
    m_session.sound().warningBeep();
    // The laps and metres typed next are this number's: they go into their fields, and
    // "Speichern" ends the entry, so that none of them becomes the next number.
    m_unknownNumber = text;
    clearFields();
    setInputsEnabled(true);
    m_saveButton->setEnabled(true);
    enterDistance();
}

void LapEntryDialog::fileUnknownNumber()
{
    const QString nr = std::exchange(m_unknownNumber, QString());
    QStringList typed;
    if (m_totalMode) {
        if (!m_totalEdit->text().isEmpty())
            typed << QStringLiteral("Gesamtstrecke %1").arg(m_totalEdit->text());
    } else {
        if (!m_lapsEdit->text().isEmpty())
            typed << QStringLiteral("%1 Runden").arg(m_lapsEdit->text());
        if (!m_remainingEdit->text().isEmpty())
            typed << QStringLiteral("%1 m in der letzten Runde").arg(m_remainingEdit->text());
    }
    m_session.sound().warningBeep();
    m_notices->add(QStringLiteral("Startnummer %1: Der Teilnehmer wurde nicht gefunden; %2 nicht gespeichert.")
                       .arg(nr,
                           typed.isEmpty() ? QStringLiteral("nichts eingegeben,")
                                           : QStringLiteral("eingegeben: ") + typed.join(QStringLiteral(", ")) + u','));
    for (QLineEdit* e : { m_lapsEdit, m_remainingEdit, m_totalEdit })
        releaseRefusedEntry(e);
    awaitNextNumber();
    recordShown();
}

void LapEntryDialog::enterDistance()
{
    QLineEdit* field = m_totalMode ? m_totalEdit : m_lapsEdit;
    field->setFocus();
    field->selectAll();
}

void LapEntryDialog::focusSaveAfterField()
{
    // A field the user has put the focus in (a click, Shift+Tab) keeps it.
    const QWidget* next = QApplication::focusWidget();
    for (const QLineEdit* e : { m_startNumberEdit, m_lapsEdit, m_remainingEdit, m_totalEdit })
        if (next == e)
            return;
    m_saveButton->setFocus();
}

bool LapEntryDialog::eventFilter(QObject* watched, QEvent* event)
{
    // While a start number is typed, no runner's result can be deleted.
    if (event->type() == QEvent::FocusIn && watched == m_startNumberEdit)
        m_deleteButton->setEnabled(false);
    if (event->type() == QEvent::KeyPress && qobject_cast<QLineEdit*>(watched)) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void LapEntryDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (m_sized)
        return;
    m_sized = true;
    resize(size().expandedTo(sizeHint()));
}

void LapEntryDialog::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (auto* button = qobject_cast<QAbstractButton*>(focusWidget()); button && button->isEnabled())
            button->click();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void LapEntryDialog::loadRunner()
{
    m_totalModeButton->setEnabled(true);
    setInputsEnabled(true);
    m_savedLaps = 0;
    if (const QString f = m_lapFile.laden(); !f.isEmpty()) {
        // Said in the window: the next number typed goes to the number field, not into a box.
        m_session.sound().warningBeep();
        m_notices->add(f);
        return;
    }
    const qsizetype i = m_lapFile.letzterIndex(m_startNumberEdit->text().toInt());
    m_totalUnitLabel->setText(inKilometres() ? QStringLiteral("km") : QStringLiteral("m"));
    m_lapsUnitLabel->setText(m_totalUnitLabel->text());
    m_totalEdit->setAlsoTaken(inKilometres() ? QStringLiteral(",") : QString());
    if (i < 0) {
        // Empty, not "0": a field left without a value typed is refused, so that an Enter too many
        // never saves a runner with a count nobody typed.
        clearFields();
        m_saveButton->setEnabled(false);
        return;
    }
    const TRundenSatz& r = m_lapFile.saetze().at(i);
    // A damaged lap length in one record does not replace the window's.
    if (const std::optional<float> l = gueltigeRundenlaenge(static_cast<double>(r.Rundenlaenge)))
        m_lapLength = *l;
    m_savedLaps = r.Runden;
    m_lapsEdit->setText(QString::number(r.Runden));
    const RundenDistanz d = gesamtStreckeBerechnen(
        r.Runden, std::isfinite(r.Restmeter) ? static_cast<int>(r.Restmeter) : 0, m_lapLength, inKilometres());
    m_lapsDistanceEdit->setText(d.rundenStrecke);
    m_remainingEdit->setText(d.restText);
    m_totalEdit->setText(d.gesamtText);
    m_saveButton->setEnabled(true);
}

void LapEntryDialog::refuse(QLineEdit* field, const QString& text)
{
    m_session.sound().warningBeep();
    const QString nr = m_startNumberEdit->text().trimmed();
    m_notices->add(QStringLiteral("Startnummer %1: ").arg(nr) + text
        + QStringLiteral(
            "\n\rEingegeben: \"%1\". Das rot markierte Feld nimmt keine Taste an, bis Sie Esc dr\u00FCcken "
            "oder es anklicken; dann ersetzt die n\u00E4chste Eingabe den Wert ganz.")
              .arg(field->text()));
    {
        // The field the focus went to never held it: leaving it again is no entry to check.
        const QScopedValueRollback refocusing(m_refocusing, true);
        holdRefusedEntry(field, m_session.sound(), [this, nr](const QString& keys) {
            if (!keys.isEmpty())
                m_notices->add(QStringLiteral("Startnummer %1: Nicht angenommen, solange der Wert abgelehnt war: %2")
                                   .arg(nr, keys));
        });
    }
    m_saveButton->setEnabled(false);
}

void LapEntryDialog::showDistances(int runden)
{
    bool ok = false;
    const int rest = wholeNumber(m_remainingEdit->text(), &ok);
    const RundenDistanz d = gesamtStreckeBerechnen(runden, ok ? rest : 0, m_lapLength, inKilometres());
    m_lapsDistanceEdit->setText(d.rundenStrecke);
    m_totalEdit->setText(d.gesamtText);
}

void LapEntryDialog::askAboutLapCount(int before)
{
    m_lapsBeforeQuestion = before;
    // Beside the fields, so that the next keys go on to the last lap's metres.
    m_lapCountQuestion = m_questions->ask(QStringLiteral("Achtung ! Sie haben die Rundenzahl geändert.\n\rSoll die "
                                                         "gelaufene Strecke neu berechnet werden?"),
        [this](bool yes) { lapCountAnswered(yes); });
}

void LapEntryDialog::lapCountAnswered(bool yes)
{
    // A question withdrawn is never answered: the runner it asked about is still shown, unsaved.
    if (m_lapCountQuestion == 0)
        return;
    m_lapCountQuestion = 0;
    if (yes)
        return; // already recalculated with the new count
    m_savedLaps = m_lapsBeforeQuestion;
    m_lapsEdit->setText(QString::number(m_savedLaps));
    showDistances(m_savedLaps);
}

void LapEntryDialog::withdrawLapCountQuestion()
{
    if (m_lapCountQuestion != 0)
        m_questions->withdraw(std::exchange(m_lapCountQuestion, 0));
}

void LapEntryDialog::done(int result)
{
    withdrawLapCountQuestion();
    QDialog::done(result);
}

void LapEntryDialog::leaveLaps()
{
    if (m_refocusing)
        return;
    bool okRest = false;
    bool okRunden = false;
    wholeNumber(m_remainingEdit->text(), &okRest);
    // An emptied lap count is no count: refused, not taken as 0.
    const int runden = lapCount(m_lapsEdit->text(), &okRunden);
    if (!okRest || !okRunden) {
        refuse(okRest ? m_lapsEdit : m_remainingEdit,
            okRest ? QStringLiteral("Sie haben im Feld \"Runden\" einen ungültigen Wert eingegeben.")
                   : QStringLiteral("Sie haben im Feld \"letzte Runde\" einen ungültigen Wert eingegeben."));
        return;
    }
    if (runden != m_savedLaps) {
        // Changed once more while asked: "Nein" still puts back the count before the first change.
        const int before = m_lapCountQuestion != 0 ? m_lapsBeforeQuestion : m_savedLaps;
        withdrawLapCountQuestion();
        m_savedLaps = runden;
        showDistances(runden);
        if (before > 0 && runden != before)
            askAboutLapCount(before);
    }
    m_saveButton->setEnabled(true);
    // The focus goes on to the last lap's metres: what is typed there replaces them.
    if (QApplication::focusWidget() == m_remainingEdit)
        m_remainingEdit->selectAll();
}

void LapEntryDialog::leaveRemainingMetres()
{
    if (m_refocusing)
        return;
    bool ok = false;
    const int rest = wholeNumber(m_remainingEdit->text(), &ok);
    if (!ok || rest < 0) {
        refuse(m_remainingEdit, QStringLiteral("Sie haben im Feld \"letzte Runde\" einen ungültigen Wert eingegeben."));
        return;
    }
    if (static_cast<float>(rest) >= m_lapLength) {
        refuse(m_remainingEdit,
            QStringLiteral("Sie haben im Feld \"letzte Runde\" einen Wert eingegeben, der größer "
                           "oder gleich der Länge einer Runde ist."));
        return;
    }
    bool okRunden = false;
    const int runden = lapCount(m_lapsEdit->text(), &okRunden);
    if (!okRunden) {
        refuse(m_lapsEdit, QStringLiteral("Sie haben im Feld \"Runden\" einen ungültigen Wert eingegeben."));
        return;
    }
    m_savedLaps = runden;
    const RundenDistanz d = gesamtStreckeBerechnen(m_savedLaps, rest, m_lapLength, inKilometres());
    m_lapsDistanceEdit->setText(d.rundenStrecke);
    m_totalEdit->setText(d.gesamtText);
    m_remainingEdit->setText(d.restText);
    m_saveButton->setEnabled(true);
    focusSaveAfterField();
}

void LapEntryDialog::leaveTotal()
{
    if (m_refocusing)
        return;
    const std::optional<double> gesamt = deutscheZahlLesen(m_totalEdit->text());
    if (!gesamt || *gesamt < 0) {
        refuse(m_totalEdit, QStringLiteral("Sie haben im Feld \"Gesamtstrecke\" einen ungültigen Wert eingegeben."));
        return;
    }
    // The total typed gives the lap count: there is no changed count to ask about any more.
    withdrawLapCountQuestion();
    const std::optional<RundenAufteilung> a = gesamtAufteilen(*gesamt, m_lapLength, inKilometres());
    if (*gesamt <= 0 || !a) {
        for (QLineEdit* e :
            std::initializer_list<QLineEdit*> { m_lapsEdit, m_lapsDistanceEdit, m_remainingEdit, m_totalEdit })
            e->setText(QStringLiteral("0"));
        m_saveButton->setEnabled(false);
        return;
    }
    m_savedLaps = a->runden;
    m_lapsEdit->setText(QString::number(a->runden));
    m_lapsDistanceEdit->setText(a->distanz.rundenStrecke);
    m_remainingEdit->setText(a->distanz.restText);
    m_totalEdit->setText(a->distanz.gesamtText);
    m_saveButton->setEnabled(true);
    focusSaveAfterField();
}

void LapEntryDialog::toggleTotalEntry()
{
    m_totalMode = m_totalModeButton->isChecked();
    m_totalModeButton->setToolTip(m_totalMode ? QStringLiteral("Umschalten zu Runden- und Restmetereingabe")
                                              : QStringLiteral("Umschalten zu Gesamtstreckeneingabe"));
    setInputsEnabled(true);
}

void LapEntryDialog::saveRunner(bool deletionConfirmed)
{
    bool okRunden = false;
    bool okRest = false;
    RundenSpeichern s;
    s.startnr = m_startNumberEdit->text().toInt();
    s.wettbewerb = m_competition;
    s.erfassungsmaske = m_mask;
    s.laenge = m_lapLength;
    s.runden = lapCount(m_lapsEdit->text(), &okRunden);
    s.rest = wholeNumber(m_remainingEdit->text(), &okRest);
    s.gesamt = deutscheZahlLesen(m_totalEdit->text()).value_or(0);
    s.jetzt = nowInDays();
    if (!okRunden) {
        m_session.prompter().notice(QStringLiteral("Es ist ein Fehler beim Schreiben der Rundenzahl aufgetreten."));
        return;
    }
    const RundenGespeichert g = rundenSpeichern(m_session, m_lapFile, m_mode, s, deletionConfirmed, outcomesHere());
    if (!g.datei.ok()) {
        m_session.prompter().error(g.datei.message);
        return;
    }
    if (g.abgebrochen)
        return;
    withdrawLapCountQuestion();
    // Kept in the lap file all the same; what the server did with it is told when its reply is
    // due (at once when there is no connection).
    if (m_opener == LapEntryOpener::CaptureCommand)
        awaitNextNumber();
    recordShown();
}

void LapEntryDialog::save()
{
    if (!m_unknownNumber.isEmpty()) {
        fileUnknownNumber();
        return;
    }
    saveRunner(false);
}

ErgebnisMeldung LapEntryDialog::outcomesHere()
{
    return imFensterMelden(m_session, this, [this](const QString& text, bool fehler) {
        if (fehler)
            m_session.sound().warningBeep();
        m_notices->add(text);
    });
}

void LapEntryDialog::searchParticipant()
{
    if (!m_participantSearch)
        return;
    const QString nr = m_participantSearch(this).trimmed();
    if (nr.isEmpty())
        return;
    m_startNumberEdit->setText(nr);
    showParticipant();
}

void LapEntryDialog::deleteResult()
{
    if (!m_session.prompter().confirm(
            QStringLiteral("Möchten Sie das Ergebnis für die Startnummer %1 wirklich löschen?")
                .arg(m_startNumberEdit->text()),
            SafeAnswer::No))
        return;
    for (QLineEdit* e :
        std::initializer_list<QLineEdit*> { m_lapsEdit, m_lapsDistanceEdit, m_remainingEdit, m_totalEdit })
        e->setText(QStringLiteral("0"));
    saveRunner(true);
}

void LapEntryDialog::changeLapLength()
{
    if (!m_session.prompter().confirm(QStringLiteral("Möchten Sie die Rundenlänge ändern und alle\n\rbisher erfassten "
                                                     "Ergebnisse neu berechnen lassen?"),
            SafeAnswer::No))
        return;
    // The runner shown is read again at the new length: what was typed for him goes only on the
    // user's word.
    if (typedRecord() && !m_session.prompter().confirm(kDropTypedRecordQuestion, SafeAnswer::No))
        return;
    const std::optional<float> laenge = askLapLength();
    if (!laenge)
        return;
    if (const QString f = m_lapFile.laden(); !f.isEmpty()) {
        // Said in the window: the next number typed goes to the number field, not into a box.
        m_session.sound().warningBeep();
        m_notices->add(f);
        return;
    }
    const RundenlaengeAenderung a
        = rundenlaengeAendern(m_session.client().ClientID(), m_lapFile, *laenge, &ResultOutbox::of(m_session));
    if (!a.datei.ok()) {
        // The file keeps the old length, and so does the window: a runner saved now gets his
        // distance at the length the others have.
        m_session.prompter().error(
            a.datei.message + QStringLiteral("\nDie Rundenlänge bleibt %1 m.").arg(formatRundenLaenge(m_lapLength)));
        return;
    }
    m_lapLength = *laenge;
    m_lapLengthLabel->setText(formatRundenLaenge(m_lapLength) + QStringLiteral(" m"));
    // The lap file holds the new distances now. The sending belongs to the client part, not to this
    // window: closing the window is no wish to keep the old distances on the server, so the
    // requests go on, and what the server did not confirm or refused is named when the last reply
    // is due (in the window, or by the prompter once it is gone).
    ergebnisseSendenUndMelden(m_session, a.anfragen,
        QStringLiteral("Die Rundendatei dieser Station enthält die neuen Strecken für die Rundenlänge %1 m; die "
                       "Station sendet sie, sobald der Server erreichbar ist.")
            .arg(formatRundenLaenge(m_lapLength)),
        outcomesHere());
    if (!m_startNumberEdit->text().trimmed().isEmpty()) {
        showRunner();
        recordShown();
    }
}

} // namespace velocan
