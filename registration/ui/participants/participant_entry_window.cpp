#include "registration/ui/participants/participant_entry_window.h"

#include "core/configuration.h"
#include "core/controls/bit_check_box.h"
#include "core/network/client_part.h"
#include "core/prompter.h"
#include "core/session.h"
#include "core/starter_database.h"
#include "registration/ui/participants/participant_entry_look.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QScrollArea>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QStatusBar>
#include <QTableView>
#include <QToolButton>

namespace velocan {

namespace pe = participantentry;
using namespace entrylook;

ParticipantEntryWindow::ParticipantEntryWindow(Session& session, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_session(session)
    , m_entry(session)
    , m_fileChooser(this)
    , m_replyTimeoutMs(registrationrequests::kReplyTimeoutMs)
{
    setObjectName(QStringLiteral("Form1"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    build();
    FormCreate();
}

ParticipantEntryWindow::~ParticipantEntryWindow() { FormClose(); }

// --- Opening and closing --------------------------------------------------------------------

void ParticipantEntryWindow::FormCreate()
{
    SetFormDesign(this);
    SharedState& s = m_session.state();
    s.ErfassungOffen = true;
    m_session.client().setRegistrationWindow(this);
    BitCheckBox4->hide();
    m_entry.reload();
    m_entry.open();
    if (m_entry.AutoStartnummer()) {
        Label5->setText(QStringLiteral("Automatische Startnummernvergabe ist aktiviert"));
        Label5->setStyleSheet(QStringLiteral("color: red; font-weight: bold; font-size: 10pt;"));
        Label1->hide();
    } else {
        Label5->setText(QStringLiteral("Startnummer"));
        Label5->setStyleSheet(QStringLiteral("color: black;"));
        Label1->show();
    }
    FillDistCB(false);
    createScoringBoxes();
    loadStarters();
    ReadVereine(QString());
    Label6->setText(m_session.settings().get(keys::Waehrung::Kurz));
    setWindowTitle(QStringLiteral("Velocan - Teilnehmererfassung  -  ") + m_entry.eventName());
    Zusammenfhren1->setEnabled(s.Netzmodus == u"Einzelplatz");
    m_erfassterVerein.clear();
    Button1->setText(kNeu);
    Button1->setToolTip(QStringLiteral("Neuen Teilnehmer erfassen"));
    ListBox1->hide();
    Button10->hide();
    const int count = m_entry.participantCount();
    if (count == 0) {
        Button7->setEnabled(false);
        Button8->setEnabled(false);
        setButtons({});
        setStatusText(ParticipantEntry::countText(0, 0));
    } else {
        showMove(m_entry.first());
        Button4->setEnabled(count >= 2);
    }
    Deaktivieren();
}

void ParticipantEntryWindow::closeEvent(QCloseEvent* event)
{
    FormClose();
    QWidget::closeEvent(event);
}

void ParticipantEntryWindow::FormClose()
{
    if (m_closed)
        return;
    m_closed = true;
    m_session.state().ErfassungOffen = false;
    m_session.client().setRegistrationWindow(nullptr);
}

void ParticipantEntryWindow::createScoringBoxes()
{
    QWidget* inner = ScrollBox1->widget();
    qDeleteAll(m_scoringBoxes);
    m_scoringBoxes.clear();
    const auto& list = m_entry.Sonderwertungsliste();
    const bool withAll = !list.isEmpty() && list.first().isAll();
    int top = 0;
    int width = 0;
    for (qsizetype i = 0; i < list.size(); ++i) {
        auto* box = new TBitCheckBox(inner);
        box->setObjectName(QStringLiteral("MyBitCheckBox") + QString::number(list.at(i).id));
        box->setCaption(list.at(i).name);
        box->setFixedWidth(box->fontMetrics().horizontalAdvance(list.at(i).name) + 30);
        box->move(withAll && i > 0 ? 21 : 11, top);
        top += 20;
        width = std::max(width, box->x() + box->width());
        box->setEnabled(false);
        connectClickAndKeyUp(box, this, [this, box] { scoringBoxClicked(box); });
        m_scoringBoxes.append(box);
    }
    inner->resize(width + 10, top + 5);
}

void ParticipantEntryWindow::scoringBoxClicked(TBitCheckBox* box)
{
    const bool withAll = !m_entry.Sonderwertungsliste().isEmpty() && m_entry.Sonderwertungsliste().first().isAll();
    if (withAll && box == m_scoringBoxes.first()) {
        for (qsizetype i = 1; i < m_scoringBoxes.size(); ++i)
            m_scoringBoxes.at(i)->setChecked(box->isChecked() && m_scoringBoxes.at(i)->isEnabled());
        return;
    }
    if (withAll && !box->isChecked() && m_scoringBoxes.first()->isChecked())
        m_scoringBoxes.first()->setChecked(false);
}

void ParticipantEntryWindow::loadStarters()
{
    if (m_session.hasDatabase() && m_session.database().isOpen()) {
        QString error;
        if (!m_completion.load(m_session.database(), &error))
            m_session.prompter().error(error);
    }
    m_starterModel->reset();
}

void ParticipantEntryWindow::ReadVereine(const QString& text)
{
    ComboBox3->blockSignals(true);
    ComboBox3->clear();
    if (m_session.hasDatabase() && m_session.database().isOpen()) {
        QSqlQueryModel& clubs = m_session.database().vereinList();
        fetchAllRows(clubs);
        for (int r = 0; r < clubs.rowCount(); ++r)
            ComboBox3->addItem(clubs.record(r).value(QStringLiteral("verein1")).toString());
    }
    ComboBox3->setCurrentIndex(-1);
    ComboBox3->setEditText(text);
    ComboBox3->blockSignals(false);
}

// --- Entry state ----------------------------------------------------------------------------

void ParticipantEntryWindow::Deaktivieren()
{
    // Disabling the box that has the focus moves the focus on: that is no leaving by the user,
    // and no leave check may answer it.
    const QScopedValueRollback<bool> quiet(m_changingState, true);
    for (QWidget* w : { static_cast<QWidget*>(Edit5), static_cast<QWidget*>(Edit1), static_cast<QWidget*>(Edit2),
             static_cast<QWidget*>(Edit3), static_cast<QWidget*>(RadioGroup1), static_cast<QWidget*>(ComboBox1),
             static_cast<QWidget*>(Dist_CB), static_cast<QWidget*>(ComboBox3), static_cast<QWidget*>(MaskEdit1) })
        enableWhite(w, false);
    if (m_entry.AutoStartnummer())
        setBibColour(Edit5, false);
    for (QWidget* w :
        { static_cast<QWidget*>(DBGrid1), static_cast<QWidget*>(BitBtn1), static_cast<QWidget*>(BitCheckBox1),
            static_cast<QWidget*>(BitCheckBox2), static_cast<QWidget*>(BitCheckBox3), static_cast<QWidget*>(Button9) })
        w->setEnabled(false);
    for (TBitCheckBox* b : std::as_const(m_scoringBoxes))
        b->setEnabled(false);
}

void ParticipantEntryWindow::browseState()
{
    m_startnummerGetippt = false;
    Button1->setText(kNeu);
    Button1->setToolTip(QStringLiteral("Neuen Teilnehmer erfassen"));
    Button7->setEnabled(true);
    Button8->setEnabled(true);
    Deaktivieren();
}

void ParticipantEntryWindow::Button1Click()
{
    Button8->setEnabled(false);
    if (Button1->text() == kNeu)
        newEntry();
    else
        add();
}

void ParticipantEntryWindow::newEntry()
{
    RadioGroup1->setEnabled(true);
    setSex(-1);
    for (QLineEdit* e : { Edit1, Edit2, Edit3 }) {
        e->clear();
        enableWhite(e, true);
    }
    for (QLineEdit* e : { Edit4, Edit5, Edit6, Edit7, Edit8 })
        e->clear();
    Label16->clear();
    Label17->clear();
    ComboBox4->setCurrentIndex(-1);
    ComboBox5->setCurrentIndex(ComboBox5->findText(QStringLiteral("GER")));
    Edit5->setEnabled(!m_entry.AutoStartnummer());
    setBibColour(Edit5, !m_entry.AutoStartnummer());
    BitCheckBox3->setChecked(false);
    BitCheckBox3->setEnabled(m_session.settings().get(keys::General::DLV_Startpass));
    if (!BitCheckBox4->isHidden()) {
        BitCheckBox4->setEnabled(true);
        if (BitCheckBox4->state() != TBitCheckBox::CheckBoxState::Unchecked) {
            BitCheckBox4->setChecked(false);
            BitCheckBox4Click();
        }
    }
    setStatusText(QStringLiteral(" Status: Teilnehmer neu erfassen"));
    Label13->clear();
    ComboBox1->setEditText(QString());
    enableWhite(ComboBox1, true);
    Dist_CB->setCurrentIndex(Dist_CB->count() > 0 ? 0 : -1);
    enableWhite(Dist_CB, true);
    ComboBox3->setEditText(QString());
    enableWhite(ComboBox3, true);
    Button1->setText(kHinzufuegen);
    Button1->setToolTip(QStringLiteral("Einen weiteren Teilnehmer erfassen"));
    Button7->setEnabled(false);
    Button9->setEnabled(true);
    BitBtn1->setEnabled(true);
    DBGrid1->setEnabled(true);
    ListBox1->clear();
    ListBox1->hide();
    m_entry.setStaffelTN({});
    MaskEdit1->clear();
    BitCheckBox1->setEnabled(m_entry.certificatesOffered());
    const bool fees = m_entry.feesOffered();
    BitCheckBox2->setEnabled(fees);
    enableWhite(MaskEdit1, fees);
    BitCheckBox1->setChecked(false);
    BitCheckBox2->setChecked(false);
    m_entry.resetYear();
    m_erfassterVerein.clear();
    if (m_entry.AutoStartnummer())
        Edit1->setFocus();
    else
        Edit5->setFocus();
    CheckBoxDemarkieren();
}

EntryForm ParticipantEntryWindow::form() const
{
    EntryForm f;
    f.startnummer = Edit5->text();
    f.name = Edit1->text();
    f.vorname = Edit2->text();
    f.jahr = Edit3->text();
    f.sex = sex();
    f.altersklasse = ComboBox1->currentText();
    f.wettbewerb = Dist_CB->currentText();
    f.verein = ComboBox3->currentText();
    f.relay = relayMode();
    f.urkunde = BitCheckBox1->isChecked();
    f.feeBox = feeBoxText();
    f.paid = BitCheckBox2->isChecked();
    f.startpass = BitCheckBox3->isChecked();
    const auto& list = m_entry.Sonderwertungsliste();
    for (qsizetype i = 0; i < m_scoringBoxes.size() && i < list.size(); ++i)
        if (!list.at(i).isAll() && m_scoringBoxes.at(i)->isChecked())
            f.checkedScorings.append(list.at(i).id);
    f.lkz = ComboBox5->currentText();
    f.bundesland = ComboBox4->currentIndex();
    f.plz = Edit4->text();
    f.ort = Edit6->text();
    f.strasse = Edit7->text();
    f.handynummer = Edit8->text();
    return f;
}

void ParticipantEntryWindow::add()
{
    m_startnummerGetippt = false;
    if (m_waiting)
        return;
    // The year as the box shows it now, also when the box was not left.
    if (!relayMode())
        m_entry.yearLeft(Edit3->text());
    // A shortcut sends without leaving the box that has the focus: its leaving rules apply first.
    if (ComboBox3->hasFocus())
        ComboBox3Exit();
    else if (ComboBox1->hasFocus())
        ComboBox1Exit();
    const ParticipantEntry::AddCheck check = m_entry.checkAdd(form());
    if (!check.ok) {
        focus(check.focus);
        return;
    }
    ClientPart& client = m_session.client();
    if (!client.isConnected()) {
        m_session.prompter().error(ParticipantEntry::kNichtGesendet);
        return;
    }
    m_waiting = true;
    Button1->setEnabled(false);
    QPointer<ParticipantEntryWindow> self(this);
    client.sendAndAwait(
        m_entry.Hinzufuegen(check.entry), m_replyTimeoutMs,
        [self](const std::optional<NetzAntwort>& reply) {
            if (self)
                self->replyArrived(reply.has_value());
        },
        ClientPart::RequestOrigin::RegistrationWindow);
}

void ParticipantEntryWindow::replyArrived(bool replied)
{
    m_waiting = false;
    Button1->setEnabled(true);
    // Without a reply the fields stay as typed: the registration is not shown as done.
    if (!replied) {
        m_session.prompter().error(ParticipantEntry::kNichtBestaetigt);
        return;
    }
    CheckBoxDemarkieren();
}

void ParticipantEntryWindow::focus(ParticipantEntry::Focus target)
{
    switch (target) {
    case ParticipantEntry::Focus::Startnummer:
        Edit5->setFocus();
        break;
    case ParticipantEntry::Focus::Name:
        Edit1->setFocus();
        break;
    case ParticipantEntry::Focus::Competition:
        Dist_CB->setFocus();
        break;
    default:
        break;
    }
}

QString ParticipantEntryWindow::feeBoxText() const
{
    QString text = MaskEdit1->displayText();
    text.replace(u'_', u' ');
    return text;
}

void ParticipantEntryWindow::setFeeBox(const QString& text)
{
    if (text.trimmed() == u"," || text.isEmpty())
        MaskEdit1->clear();
    else
        MaskEdit1->setText(text);
}

void ParticipantEntryWindow::applyFee(const std::optional<QString>& fee)
{
    if (fee)
        setFeeBox(*fee);
}

int ParticipantEntryWindow::sex() const { return m_sexGroup->checkedId(); }

void ParticipantEntryWindow::setSex(int value)
{
    if (value == 0 || value == 1) {
        m_sexGroup->button(value)->setChecked(true);
        return;
    }
    m_sexGroup->setExclusive(false);
    RadioWeiblich->setChecked(false);
    RadioMaennlich->setChecked(false);
    m_sexGroup->setExclusive(true);
}

bool ParticipantEntryWindow::relayMode() const
{
    return BitCheckBox4->state() != TBitCheckBox::CheckBoxState::Unchecked;
}

void ParticipantEntryWindow::setClass(const QString& text)
{
    m_inClassCheck = true;
    ComboBox1->setEditText(text);
    m_inClassCheck = false;
}

// --- Take-over ----------------------------------------------------------------------------------

void ParticipantEntryWindow::BitBtn1Click()
{
    if (relayMode()) {
        m_session.prompter().notice(ParticipantEntry::kStaffelUebernahme);
        return;
    }
    const QModelIndex current = DBGrid1->currentIndex();
    if (!current.isValid() || current.row() >= m_completion.size())
        return;
    const QString competition = Dist_CB->currentText() == pe::kBitteWaehlen ? QString() : Dist_CB->currentText();
    const ParticipantEntry::TakeOver t = m_entry.takeOver(m_completion.row(current.row()), competition);
    Edit1->setText(t.name);
    Edit2->setText(t.vorname);
    Edit3->setText(t.jahr);
    ComboBox3->setEditText(t.verein);
    m_erfassterVerein = t.verein;
    if (t.hasYear) {
        if (t.klasse) {
            setClass(*t.klasse);
            ComboBox3->setFocus();
        } else if (t.sex >= 0) {
            m_session.prompter().information(ParticipantEntry::kNichtStartberechtigt);
            return;
        } else {
            // No sex stored: the class waits for the operator's choice of sex.
            setClass(QString());
            RadioWeiblich->setFocus();
        }
    } else {
        setClass(QString());
        Edit3->setFocus();
    }
    applyFee(t.fee);
    setSex(t.sex);
    ComboBox4->setCurrentIndex(t.bundesland);
    Edit4->setText(t.plz);
    Edit6->setText(t.ort);
    Edit7->setText(t.strasse);
    Edit8->setText(t.handynummer);
    const int land = ComboBox5->findText(t.lkz);
    if (land >= 0)
        ComboBox5->setCurrentIndex(land);
    else
        ComboBox5->setEditText(t.lkz);
}

// --- Reactions of the client part ---------------------------------------------------------------

bool ParticipantEntryWindow::isActiveWindow() const { return QWidget::isActiveWindow(); }

QString ParticipantEntryWindow::familyNameText() const { return Edit1->text(); }

QString ParticipantEntryWindow::startnummerText() const { return Edit5->text(); }

int ParticipantEntryWindow::Jahrgang4() const { return m_entry.Jahrgang4(); }

Starter ParticipantEntryWindow::person() const
{
    Starter s;
    s.famname = Edit1->text();
    s.vorname = Edit2->text();
    s.gebjahr = m_entry.Jahrgang4();
    s.verein = m_erfassterVerein;
    s.jahr = m_entry.currentYear();
    s.genus = sex();
    s.bundesland = ComboBox4->currentIndex();
    s.LKZ = ComboBox5->currentText();
    s.PLZ = Edit4->text();
    s.ort = Edit6->text();
    s.strasse = Edit7->text();
    s.kontakt = Edit8->text();
    return s;
}

QString ParticipantEntryWindow::clubText() const { return ComboBox3->currentText(); }

int ParticipantEntryWindow::TeilnehmerPosition() const { return m_entry.TeilnehmerPosition(); }

int ParticipantEntryWindow::TeilnehmerStart() const { return m_entry.TeilnehmerStart(); }

int ParticipantEntryWindow::TeilnehmerEnde() const { return m_entry.TeilnehmerEnde(); }

void ParticipantEntryWindow::setBrowseButtons(int participants)
{
    if (participants == 1) {
        Button2->setEnabled(false);
        Button3->setEnabled(false);
        Button4->setEnabled(false);
        Button5->setEnabled(true);
    } else if (participants > 1) {
        Button4->setEnabled(true);
        Button5->setEnabled(true);
    }
}

void ParticipantEntryWindow::showPrevious() { Button3Click(); }

void ParticipantEntryWindow::showFirst() { Button5Click(); }

void ParticipantEntryWindow::setStatusText(const QString& text) { StatusPanel1->setText(text); }

QString ParticipantEntryWindow::statusText() const { return StatusPanel1->text(); }

void ParticipantEntryWindow::clearForNextEntry(bool autoStartnummer)
{
    // The person just stored joins the completion without reading the table again.
    if (m_entry.Jahrgang4() >= 0 && !relayMode()) {
        StarterRow row;
        row.starter = person();
        row.hasGenus = row.starter.genus >= 0;
        m_completion.remember(row);
        m_starterModel->reset();
    }
    for (QLineEdit* e : { Edit1, Edit2, Edit3, Edit4, Edit5, Edit6, Edit7, Edit8 })
        e->clear();
    ComboBox5->setCurrentIndex(-1);
    ComboBox4->setCurrentIndex(-1);
    ComboBox3->setCurrentIndex(-1);
    ComboBox3->setEditText(QString());
    setClass(QString());
    setSex(-1);
    Dist_CB->setCurrentIndex(Dist_CB->count() > 0 ? 0 : -1);
    setStatusText(QStringLiteral(" Status: Teilnehmer neu erfassen"));
    for (TBitCheckBox* b : { BitCheckBox1, BitCheckBox2, BitCheckBox3 })
        b->setChecked(false);
    if (BitCheckBox4->state() != TBitCheckBox::CheckBoxState::Unchecked) {
        BitCheckBox4->setChecked(false);
        BitCheckBox4Click();
    }
    MaskEdit1->clear();
    ListBox1->clear();
    ListBox1->hide();
    Button10->hide();
    m_entry.setStaffelTN({});
    m_entry.resetYear();
    if (autoStartnummer)
        Edit1->setFocus();
    else
        Edit5->setFocus();
    m_erfassterVerein.clear();
}

void ParticipantEntryWindow::clearAll()
{
    for (QLineEdit* e : { Edit1, Edit2, Edit3, Edit5 })
        e->clear();
    setClass(QString());
    Dist_CB->setCurrentIndex(-1);
    ComboBox3->setEditText(QString());
    Label13->clear();
    setSex(-1);
    for (QWidget* w : { static_cast<QWidget*>(Button2), static_cast<QWidget*>(Button3), static_cast<QWidget*>(Button4),
             static_cast<QWidget*>(Button5), static_cast<QWidget*>(Button7), static_cast<QWidget*>(Button8) })
        w->setEnabled(false);
    BitCheckBox1->setChecked(false);
    BitCheckBox2->setChecked(false);
    MaskEdit1->clear();
}

void ParticipantEntryWindow::focusCompetition() { Dist_CB->setFocus(); }

void ParticipantEntryWindow::focusStartnummer() { Edit5->setFocus(); }

void ParticipantEntryWindow::offerStartnummer()
{
    m_entry.setAutoStartnummer(false);
    setBibColour(Edit5, true);
    Edit5->setEnabled(true);
    Edit5->setFocus();
    Label5->setText(QStringLiteral("Startnummer"));
    Label5->setStyleSheet(QStringLiteral("color: black;"));
    Label1->show();
}

void ParticipantEntryWindow::showCorrected(const QString& startnummer)
{
    Edit5->setText(startnummer);
    m_entry.first();
    AktuellePosition();
    Blaettern(m_entry.TeilnehmerPosition() + m_entry.TeilnehmerStart() - 1);
    if (m_entry.TeilnehmerPosition() == 0)
        m_entry.setTeilnehmerPosition(1);
    setStatusText(m_entry.countText());
    Button1->setText(kNeu);
    Button1->setToolTip(QStringLiteral("Neuen Teilnehmer erfassen"));
    Button8->setEnabled(true);
}

} // namespace velocan
