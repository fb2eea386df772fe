#include "registration/ui/admin/fee_administration_window.h"

#include "core/event_header.h"
#include "core/prompter.h"
#include "core/session.h"
#include "core/starter_database.h"
#include "core/ui/common_look.h"
#include "platform/sound.h"
#include "registration/admin/database_records.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTableWidget>
#include <QVBoxLayout>

namespace velocan {

namespace {

    const QColor kOrange(0xFF, 0x99, 0x33); // $3399FF as the grid draws it (BGR)

    QTableWidget* grid(QWidget* parent, const QString& name, int columns)
    {
        auto* g = new QTableWidget(1, columns, parent);
        g->setObjectName(name);
        g->horizontalHeader()->hide();
        g->verticalHeader()->hide();
        g->verticalHeader()->setDefaultSectionSize(19);
        g->setSelectionBehavior(QAbstractItemView::SelectRows);
        g->setSelectionMode(QAbstractItemView::SingleSelection);
        g->setEditTriggers(QAbstractItemView::NoEditTriggers);
        return g;
    }

    QLineEdit* edit(QWidget* parent, const QString& name)
    {
        auto* e = new QLineEdit(parent);
        e->setObjectName(name);
        return e;
    }

    QPushButton* button(QWidget* parent, const QString& name, const QString& caption)
    {
        auto* b = new QPushButton(caption, parent);
        b->setObjectName(name);
        return b;
    }

    void put(QTableWidget* g, int row, int column, const QString& text, const QColor& colour = Qt::black)
    {
        auto* item = new QTableWidgetItem(text);
        item->setForeground(colour);
        g->setItem(row, column, item);
    }

} // namespace

FeeAdministrationWindow::FeeAdministrationWindow(Session& session, FeePrintHook print, QWidget* parent)
    : QDialog(parent)
    , m_session(session)
    , m_print(std::move(print))
    , m_admin(session)
{
    setObjectName(QStringLiteral("Form44"));
    setWindowTitle(QStringLiteral("Startgeldverwaltung"));
    setAttribute(Qt::WA_DeleteOnClose, false);

    auto* layout = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    auto* overview = new QGroupBox(QStringLiteral(" Übersicht "), this);
    auto* overviewLayout = new QVBoxLayout(overview);
    StringAlignGrid1 = grid(overview, QStringLiteral("StringAlignGrid1"), 6);
    StringAlignGrid1->setColumnWidth(0, 40);
    StringAlignGrid1->setColumnWidth(1, 200);
    overviewLayout->addWidget(StringAlignGrid1);
    auto* sums = new QHBoxLayout;
    Button1 = button(overview, QStringLiteral("Button1"), QStringLiteral("&Einzelstarter"));
    Label1 = new QLabel(overview);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label2 = new QLabel(overview);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label3 = new QLabel(overview);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setStyleSheet(QStringLiteral("color: red"));
    Label4 = new QLabel(overview);
    Label4->setObjectName(QStringLiteral("Label4"));
    sums->addWidget(Button1);
    sums->addWidget(Label1);
    sums->addStretch();
    sums->addWidget(Label2);
    sums->addWidget(Label3);
    sums->addWidget(Label4);
    overviewLayout->addLayout(sums);
    left->addWidget(overview, 3);

    GroupBox2 = new QGroupBox(QStringLiteral(" Details "), this);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    auto* detailsLayout = new QVBoxLayout(GroupBox2);
    StringAlignGrid2 = grid(GroupBox2, QStringLiteral("StringAlignGrid2"), 5);
    StringAlignGrid2->setColumnWidth(0, 10);
    detailsLayout->addWidget(StringAlignGrid2);
    auto* search = new QHBoxLayout;
    Edit9 = edit(GroupBox2, QStringLiteral("Edit9"));
    Edit9->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), Edit9));
    Edit10 = edit(GroupBox2, QStringLiteral("Edit10"));
    search->addWidget(new QLabel(QStringLiteral("Stnr."), GroupBox2));
    search->addWidget(Edit9);
    search->addWidget(new QLabel(QStringLiteral("Name"), GroupBox2));
    search->addWidget(Edit10);
    detailsLayout->addLayout(search);
    Edit9->hide();
    Edit10->hide();
    left->addWidget(GroupBox2, 1);
    layout->addLayout(left, 3);

    auto* right = new QVBoxLayout;
    GroupBox3 = new QGroupBox(QStringLiteral(" Verein "), this);
    GroupBox3->setObjectName(QStringLiteral("GroupBox3"));
    auto* club = new QGridLayout(GroupBox3);
    Label5 = new QLabel(QStringLiteral("Vereinsname"), GroupBox3);
    Label5->setObjectName(QStringLiteral("Label5"));
    Edit1 = edit(GroupBox3, QStringLiteral("Edit1"));
    Edit2 = edit(GroupBox3, QStringLiteral("Edit2"));
    Edit3 = edit(GroupBox3, QStringLiteral("Edit3"));
    Edit4 = edit(GroupBox3, QStringLiteral("Edit4"));
    Edit5 = edit(GroupBox3, QStringLiteral("Edit5"));
    club->addWidget(Label5, 0, 0);
    club->addWidget(Edit1, 0, 1);
    club->addWidget(Edit2, 1, 1);
    club->addWidget(new QLabel(QStringLiteral("Straße, Postfach"), GroupBox3), 2, 0);
    club->addWidget(Edit3, 2, 1);
    club->addWidget(new QLabel(QStringLiteral("PLZ"), GroupBox3), 3, 0);
    club->addWidget(Edit4, 3, 1);
    club->addWidget(new QLabel(QStringLiteral("Ort"), GroupBox3), 4, 0);
    club->addWidget(Edit5, 4, 1);
    BitBtn1 = button(GroupBox3, QStringLiteral("BitBtn1"), QStringLiteral("&Speichern"));
    club->addWidget(BitBtn1, 5, 1);
    right->addWidget(GroupBox3);

    m_waehrung = m_session.settings().get(keys::Waehrung::Kurz);
    if (m_waehrung.size() < 3)
        m_waehrung += QStringLiteral("   ");
    auto* fee = new QGroupBox(QStringLiteral(" Startgeld "), this);
    auto* feeLayout = new QGridLayout(fee);
    Edit8 = edit(fee, QStringLiteral("Edit8"));
    Edit7 = edit(fee, QStringLiteral("Edit7"));
    Edit7->setStyleSheet(QStringLiteral("color: red"));
    Edit6 = edit(fee, QStringLiteral("Edit6"));
    const QList<QPair<QString, QLineEdit*>> amounts { { QStringLiteral("Gesamt:"), Edit8 },
        { QStringLiteral("Offen:"), Edit7 }, { QStringLiteral("Bezahlt:"), Edit6 } };
    for (int i = 0; i < amounts.size(); ++i) {
        feeLayout->addWidget(new QLabel(amounts.at(i).first, fee), i, 0);
        feeLayout->addWidget(amounts.at(i).second, i, 1);
        feeLayout->addWidget(new QLabel(m_waehrung.trimmed(), fee), i, 2);
    }
    BitBtn4 = button(fee, QStringLiteral("BitBtn4"), QStringLiteral("Ä&nderung Startgeld speichern"));
    feeLayout->addWidget(BitBtn4, 3, 0, 1, 3);
    right->addWidget(fee);

    auto* printing = new QGroupBox(QStringLiteral(" Drucken "), this);
    auto* printLayout = new QHBoxLayout(printing);
    BitBtn3 = button(printing, QStringLiteral("BitBtn3"), QStringLiteral("&Abrechnung"));
    BitBtn2 = button(printing, QStringLiteral("BitBtn2"), QStringLiteral("&Quittung"));
    printLayout->addWidget(BitBtn3);
    printLayout->addWidget(BitBtn2);
    right->addWidget(printing);
    right->addStretch();
    layout->addLayout(right, 2);
    resize(1000, 640);

    SetFormDesign(this);

    connect(Button1, &QPushButton::clicked, this, [this] { switchView(); });
    connect(StringAlignGrid1, &QTableWidget::currentCellChanged, this,
        [this](int row, int, int, int) { showSelectedRow(row); });
    for (QLineEdit* amount : { Edit6, Edit7, Edit8 })
        amount->installEventFilter(this);
    connect(Edit6, &QLineEdit::editingFinished, this, [this] { leavePaid(); });
    connect(Edit7, &QLineEdit::editingFinished, this, [this] { leaveOpen(); });
    connect(Edit8, &QLineEdit::editingFinished, this, [this] { leaveTotal(); });
    connect(Edit1, &QLineEdit::editingFinished, this, [this] { addressFromDatabase(Edit1->text(), false); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { saveClubAddress(); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { printReceipt(); });
    connect(BitBtn3, &QPushButton::clicked, this, [this] { printStatement(); });
    connect(BitBtn4, &QPushButton::clicked, this, [this] { saveFeeChange(); });
    connect(Edit9, &QLineEdit::textEdited, this, [this] { findStartNumber(); });
    connect(Edit10, &QLineEdit::textEdited, this, [this] { findName(); });

    showView(1);
}

QString FeeAdministrationWindow::cell(qint64 cents) const
{
    if (cents == 0)
        return {};
    return feeadmin::groupedAmount(cents).rightJustified(6) + u' ' + m_waehrung + u' ';
}

void FeeAdministrationWindow::TeilnehmerLesen()
{
    if (const QString error = m_admin.TeilnehmerLaden(); !error.isEmpty())
        m_session.prompter().error(error);
}

void FeeAdministrationWindow::showView(int row)
{
    TeilnehmerLesen();
    if (m_einzelstarter)
        EinzelStarterLesen();
    else
        AlphabetischeSortierung();
    StartGeldberechnen();
    const int rows = StringAlignGrid1->rowCount();
    selectRow(rows > 1 ? std::clamp(row, 1, rows - 1) : -1);
}

void FeeAdministrationWindow::selectRow(int row)
{
    if (row < 1) {
        m_row = -1;
        StringAlignGrid2->setRowCount(1);
        return;
    }
    if (StringAlignGrid1->currentRow() == row)
        showSelectedRow(row);
    else
        StringAlignGrid1->setCurrentCell(row, 1);
}

void FeeAdministrationWindow::AlphabetischeSortierung()
{
    m_clubs = feeadmin::clubRows(m_admin.lines());
    StringAlignGrid1->clearContents();
    StringAlignGrid1->setRowCount(1 + static_cast<int>(m_clubs.size()));
    const QStringList head { QString(), QStringLiteral("  Verein"), QStringLiteral("Meldungen"),
        QStringLiteral("Bezahlt"), QStringLiteral("Offen"), QStringLiteral("Gesamt") };
    for (int c = 0; c < head.size(); ++c)
        put(StringAlignGrid1, 0, c, head.at(c), c == 4 ? QColor(Qt::red) : QColor(Qt::black));
    for (int i = 0; i < m_clubs.size(); ++i) {
        const feeadmin::ClubRow& r = m_clubs.at(i);
        const int row = i + 1;
        put(StringAlignGrid1, row, 0, QString::number(row) + QStringLiteral("  "));
        put(StringAlignGrid1, row, 1, QStringLiteral("  ") + r.club);
        put(StringAlignGrid1, row, 2, QString::number(r.count) + QStringLiteral("  "));
        put(StringAlignGrid1, row, 3, cell(r.paidCents), r.corrected ? kOrange : QColor(Qt::black));
        put(StringAlignGrid1, row, 4, cell(r.openCents), r.corrected ? kOrange : QColor(Qt::red));
        put(StringAlignGrid1, row, 5, cell(r.totalCents()),
            r.corrected ? kOrange : (r.openCents < 0 ? QColor(Qt::red) : QColor(Qt::black)));
    }
    Label1->setText(QStringLiteral("%1 Meldungen").arg(feeadmin::clubSums(m_clubs).registrations));
}

void FeeAdministrationWindow::EinzelStarterLesen()
{
    m_participants = feeadmin::participantRows(m_admin.lines());
    StringAlignGrid1->clearContents();
    StringAlignGrid1->setRowCount(1 + static_cast<int>(m_participants.size()));
    const QStringList head { QStringLiteral("Stnr. "), QStringLiteral("  Name, Vorname"), QStringLiteral("Strecke"),
        QStringLiteral("Bezahlt"), QStringLiteral("Offen"), QStringLiteral("Gesamt") };
    for (int c = 0; c < head.size(); ++c)
        put(StringAlignGrid1, 0, c, head.at(c), c == 4 ? QColor(Qt::red) : QColor(Qt::black));
    for (int i = 0; i < m_participants.size(); ++i) {
        const feeadmin::ParticipantRow& r = m_participants.at(i);
        const int row = i + 1;
        const qint64 paid = r.fee.paidCents();
        const QColor paidColour = paid > 0 && r.fee.openCents != 0 ? kOrange : QColor(Qt::black);
        put(StringAlignGrid1, row, 0, r.startnummer + u' ');
        put(StringAlignGrid1, row, 1, QStringLiteral("  ") + r.name);
        put(StringAlignGrid1, row, 2, r.competition + QStringLiteral("  "));
        put(StringAlignGrid1, row, 3, paid > 0 ? cell(paid) : QString(), paidColour);
        put(StringAlignGrid1, row, 4, r.fee.openCents < 0 ? cell(r.fee.openCents) : QString(), Qt::red);
        put(StringAlignGrid1, row, 5, cell(r.fee.dueCents),
            r.fee.dueCents != 0 && r.fee.openCents == -r.fee.dueCents ? QColor(Qt::red) : paidColour);
    }
    Label1->setText(QStringLiteral("%1 Meldungen").arg(m_participants.size()));
}

void FeeAdministrationWindow::StartGeldberechnen()
{
    const feeadmin::Sums s = m_einzelstarter ? feeadmin::participantSums(m_participants) : feeadmin::clubSums(m_clubs);
    const auto sum
        = [this](qint64 cents) { return feeadmin::groupedAmount(cents).rightJustified(6) + u' ' + m_waehrung; };
    // A sum that has dropped to zero shows nothing rather than the last figure.
    Label2->setText(s.paidCents > 0 ? sum(s.paidCents) : QString());
    Label3->setText(s.openCents < 0 ? sum(s.openCents) : QString());
    Label4->setText(s.totalCents > 0 ? sum(s.totalCents) : QString());
}

void FeeAdministrationWindow::Details(const QString& verein)
{
    m_details = feeadmin::details(m_admin.lines(), verein);
    StringAlignGrid2->clearContents();
    StringAlignGrid2->setRowCount(1 + static_cast<int>(m_details.size()));
    const QStringList head { QString(), QStringLiteral("  Verein"), QStringLiteral("Meldungen"),
        QStringLiteral("Startgeldsatz"), QStringLiteral("Betrag") };
    for (int c = 0; c < head.size(); ++c)
        put(StringAlignGrid2, 0, c, head.at(c));
    for (int i = 0; i < m_details.size(); ++i) {
        const feeadmin::DetailRow& d = m_details.at(i);
        const auto amount
            = [this](qint64 cents) { return feeadmin::groupedAmount(cents).rightJustified(6) + u' ' + m_waehrung; };
        put(StringAlignGrid2, i + 1, 1, i == 0 ? QStringLiteral("  ") + verein : QString());
        put(StringAlignGrid2, i + 1, 2, QString::number(d.count) + QStringLiteral("  "));
        put(StringAlignGrid2, i + 1, 3, amount(d.dueCents));
        put(StringAlignGrid2, i + 1, 4, amount(d.amountCents()));
    }
}

qint64 FeeAdministrationWindow::SummeEinzel() const
{
    qint64 sum = 0;
    for (const feeadmin::DetailRow& d : m_details)
        sum += d.amountCents();
    return std::max<qint64>(sum, 0);
}

void FeeAdministrationWindow::showSelectedRow(int row)
{
    const int rows = static_cast<int>(m_einzelstarter ? m_participants.size() : m_clubs.size());
    if (row < 1 || row > rows)
        return;
    m_row = row;
    const auto amountText = [](qint64 cents) { return cents == 0 ? QString() : feeadmin::groupedAmount(cents); };
    Edit3->clear();
    Edit4->clear();
    Edit5->clear();
    if (m_einzelstarter) {
        const feeadmin::ParticipantRow& p = m_participants.at(row - 1);
        Edit1->setText(p.name);
        Edit2->setText(p.club);
        const qint64 paid = p.fee.paidCents();
        Edit6->setText(paid > 0 ? amountText(paid) : QString());
        Edit7->setText(p.fee.openCents < 0 ? amountText(p.fee.openCents) : QString());
        Edit8->setText(amountText(p.fee.dueCents));
        Edit9->setText(p.startnummer);
        Edit10->setText(p.name);
    } else {
        const feeadmin::ClubRow& c = m_clubs.at(row - 1);
        Edit1->setText(c.club);
        Edit2->clear();
        if (const auto k = feeadmin::correction(m_admin.lines(), c.club)) {
            Edit8->setText(feeadmin::groupedAmount(k->totalCents));
            Edit7->setText(feeadmin::groupedAmount(k->openCents));
            Edit6->setText(feeadmin::groupedAmount(k->paidCents));
        } else {
            Edit6->setText(amountText(c.paidCents));
            Edit7->setText(amountText(c.openCents));
            Edit8->setText(amountText(c.totalCents()));
        }
        Details(c.club);
        addressFromDatabase(c.club, true);
    }
    enableReceipt();
}

std::optional<Verein> FeeAdministrationWindow::storedClub(const QString& name)
{
    if (!m_session.hasDatabase() || name.isEmpty())
        return std::nullopt;
    DatabaseTable vereine(m_session.database(), DatabaseTable::Kind::Verein);
    if (!vereine.reload())
        return std::nullopt;
    const int row = vereine.findSaved({ { QStringLiteral("verein1"), name } });
    if (row < 0)
        return std::nullopt;
    return vereine.vereinAt(row);
}

void FeeAdministrationWindow::addressFromDatabase(const QString& name, bool padded)
{
    const std::optional<Verein> found = storedClub(name);
    if (!found)
        return;
    const Verein& v = *found;
    Edit2->setText(v.verein2);
    Edit3->setText(v.strasse);
    Edit4->setText(padded ? databaserecords::postcodeText(v.PLZ) : (v.PLZ ? QString::number(*v.PLZ) : QString()));
    Edit5->setText(v.ort);
}

bool FeeAdministrationWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && (watched == Edit6 || watched == Edit7 || watched == Edit8)) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const QString text = key->text();
        // Only typed characters are judged: cursor and editing keys, Tab, Enter and shortcuts
        // pass. An amount takes digits and the decimal comma. Not ".": the fields drop it when
        // they read an amount, so a typed 12.5 would become 125,00. Not "-": "Offen" puts it in
        // front itself, and the other two are never negative.
        const bool typed = text.size() == 1 && text.at(0).isPrint();
        const bool admitted = typed && QStringView(u"0123456789,").contains(text.at(0));
        if (typed && !admitted) {
            m_session.sound().warningBeep();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void FeeAdministrationWindow::enableReceipt() { BitBtn2->setEnabled(!Edit6->text().isEmpty()); }

bool FeeAdministrationWindow::ZahlUmwandeln(QLineEdit* field, const QString& name)
{
    const std::optional<qint64> value = feeadmin::readAmount(field->text());
    if (!value) {
        m_session.sound().warningBeep();
        m_session.prompter().error(
            QStringLiteral("Sie haben im Eingabefeld \"%1\" einen falschen Wert eingetragen").arg(name));
        field->setFocus();
        return false;
    }
    field->setText(feeadmin::groupedAmount(*value));
    return true;
}

void FeeAdministrationWindow::Berechnen()
{
    const qint64 total = feeadmin::readAmount(Edit8->text()).value_or(0);
    const qint64 open = feeadmin::readAmount(Edit7->text()).value_or(0);
    Edit6->setText(feeadmin::groupedAmount(total + open));
}

void FeeAdministrationWindow::leavePaid()
{
    if (Edit8->text().isEmpty() && Edit7->text().isEmpty()) {
        Edit8->setText(Edit6->text());
        Edit7->setText(QStringLiteral("0,00"));
        if (ZahlUmwandeln(Edit8, QStringLiteral("Gesamt")))
            Berechnen();
    }
    if (ZahlUmwandeln(Edit6, QStringLiteral("Bezahlt"))) {
        const qint64 paid = feeadmin::readAmount(Edit6->text()).value_or(0);
        const qint64 total = feeadmin::readAmount(Edit8->text()).value_or(0);
        Edit7->setText(feeadmin::groupedAmount(paid - total));
    }
    enableReceipt();
}

void FeeAdministrationWindow::leaveOpen()
{
    if (ZahlUmwandeln(Edit7, QStringLiteral("Offen"))) {
        // The open amount is what is still owed: always shown negative.
        if (!Edit7->text().startsWith(u'-') && feeadmin::readAmount(Edit7->text()).value_or(0) != 0)
            Edit7->setText(u'-' + Edit7->text());
        Berechnen();
    }
    enableReceipt();
}

void FeeAdministrationWindow::leaveTotal()
{
    if (ZahlUmwandeln(Edit8, QStringLiteral("Gesamt")))
        Berechnen();
    enableReceipt();
}

void FeeAdministrationWindow::switchView()
{
    m_einzelstarter = !m_einzelstarter;
    Button1->setText(m_einzelstarter ? QStringLiteral("&Vereine") : QStringLiteral("&Einzelstarter"));
    StringAlignGrid2->setVisible(!m_einzelstarter);
    Edit9->setVisible(m_einzelstarter);
    Edit10->setVisible(m_einzelstarter);
    Label2->setVisible(!m_einzelstarter);
    Label3->setVisible(!m_einzelstarter);
    Label4->setVisible(!m_einzelstarter);
    BitBtn1->setEnabled(!m_einzelstarter);
    BitBtn3->setEnabled(!m_einzelstarter);
    GroupBox2->setTitle(m_einzelstarter ? QStringLiteral(" Teilnehmer suchen ") : QStringLiteral(" Details "));
    GroupBox3->setTitle(m_einzelstarter ? QStringLiteral(" Teilnehmer ") : QStringLiteral(" Verein "));
    Label5->setText(m_einzelstarter ? QStringLiteral("Name, Vorname") : QStringLiteral("Vereinsname"));
    m_details.clear();
    showView(1);
}

void FeeAdministrationWindow::findStartNumber()
{
    const QString typed = Edit9->text();
    for (int i = 0; i < m_participants.size(); ++i) {
        if (typed.isEmpty() || m_participants.at(i).startnummer.startsWith(typed)) {
            const QString keep = typed;
            StringAlignGrid1->setCurrentCell(i + 1, 1);
            Edit9->setText(keep);
            return;
        }
    }
}

void FeeAdministrationWindow::findName()
{
    const QString typed = Edit10->text().toLower();
    for (int i = 0; i < m_participants.size(); ++i) {
        if (m_participants.at(i).name.toLower().startsWith(typed)) {
            const QString keep = Edit10->text();
            StringAlignGrid1->setCurrentCell(i + 1, 1);
            Edit10->setText(keep);
            return;
        }
    }
}

qint64 FeeAdministrationWindow::betragLesen(QLineEdit* field, const QString& name)
{
    const std::optional<qint64> value = feeadmin::readAmount(field->text());
    if (value)
        return *value;
    m_session.prompter().error(QStringLiteral("Der Betrag im Eingabefeld \"%1\" konnte nicht gelesen werden. Bitte "
                                              "überprüfen Sie Ihre Eingaben.")
                                   .arg(name));
    return 0;
}

void FeeAdministrationWindow::saveFeeChange()
{
    if (m_row < 1)
        return;
    const qint64 total = betragLesen(Edit8, QStringLiteral("Gesamt"));
    const qint64 paid = betragLesen(Edit6, QStringLiteral("Bezahlt"));
    const qint64 open = betragLesen(Edit7, QStringLiteral("Offen"));
    const int row = m_row;
    QPointer<FeeAdministrationWindow> self(this);
    const auto done = [self, row](const QString& error) {
        if (self)
            self->storeDone(error, row);
    };
    BitBtn4->setEnabled(false);
    if (m_einzelstarter)
        m_admin.storeParticipantFee(m_participants.at(row - 1).startnummer, total, open, done);
    else
        m_admin.storeCorrection({ m_clubs.at(row - 1).club, total, open, paid }, done);
}

void FeeAdministrationWindow::storeDone(const QString& error, int row)
{
    BitBtn4->setEnabled(true);
    if (!error.isEmpty())
        m_session.prompter().error(error);
    showView(row);
}

void FeeAdministrationWindow::saveClubAddress()
{
    if (!m_session.hasDatabase())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    Verein v;
    v.verein1 = Edit1->text();
    // The club the name finds, as the address was found for it (without regard to case), is
    // updated by its key; a name that finds none is stored as a new club.
    if (const std::optional<Verein> shown = storedClub(v.verein1))
        v.ID = shown->ID;
    v.verein2 = Edit2->text();
    v.strasse = Edit3->text();
    v.PLZ = databaserecords::postcode(Edit4->text());
    v.ort = Edit5->text();
    StarterDatabase& db = m_session.database();
    const bool ok = db.storeVerein(v);
    QApplication::restoreOverrideCursor();
    if (!ok)
        m_session.prompter().error(db.lastError());
    db.SelectVerein();
}

FeePrintData FeeAdministrationWindow::printData() const
{
    FeePrintData d;
    const Settings& s = m_session.settings();
    d.Zeile1 = s.get(keys::Verein::Zeile1);
    d.Zeile2 = s.get(keys::Verein::Zeile2);
    d.Zeile3 = s.get(keys::Verein::Zeile3);
    d.Strasse = s.get(keys::Verein::Strasse);
    d.PLZ = s.get(keys::Verein::PLZ);
    d.Ort = s.get(keys::Verein::Ort);
    d.empfaenger = Edit1->text();
    d.empfaenger2 = Edit2->text();
    d.empfaengerStrasse = Edit3->text();
    d.empfaengerPLZ = Edit4->text();
    d.empfaengerOrt = Edit5->text();
    const QStringList& lines = m_admin.lines();
    d.veranstaltung = eventheader::lineText(lines, 2);
    d.veranstaltungsort = eventheader::lineText(lines, 4);
    d.veranstaltungsdatum = eventheader::lineText(lines, 5);
    d.waehrung = m_waehrung;
    d.druckZeit = QDateTime::currentDateTime();
    d.vereinsansicht = !m_einzelstarter;
    d.details = m_details;
    d.gesamt = Edit8->text();
    d.bezahlt = Edit6->text();
    if (m_row >= 1) {
        if (m_einzelstarter) {
            d.anzahl = 1;
            d.wettbewerb = m_participants.at(m_row - 1).competition;
        } else {
            d.anzahl = m_clubs.at(m_row - 1).count;
        }
    }
    d.vereine = m_clubs;
    d.summen = feeadmin::clubSums(m_clubs);
    return d;
}

void FeeAdministrationWindow::printReceipt()
{
    const qint64 total = feeadmin::readAmount(Edit8->text()).value_or(0);
    const qint64 paid = feeadmin::readAmount(Edit6->text()).value_or(0);
    FeePrintData d = printData();
    if (total != paid) {
        m_session.sound().warningBeep();
        if (!m_session.prompter().confirm(
                QStringLiteral("Das bereits gezahlte Startgeld stimmt nicht mit dem zu zahlenden Betrag überein.\n\r"
                               "Möchten Sie dennoch eine Quittung drucken?")))
            return;
        d.differenzCents = paid - total;
    }
    d.sonderpreis = !m_einzelstarter && total != SummeEinzel();
    if (m_print)
        m_print(FeeDocument::Quittung, d, this);
}

void FeeAdministrationWindow::printStatement()
{
    if (m_print)
        m_print(FeeDocument::Abrechnung, printData(), this);
}

} // namespace velocan
