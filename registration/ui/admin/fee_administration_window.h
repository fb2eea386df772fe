#pragma once

#include "core/starter_database.h"
#include "core/ui/escape_key.h"
#include "registration/admin/fee_administration.h"
#include "registration/admin/fee_print_data.h"

#include <QDialog>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace velocan {

class Session;

// "Startgeldverwaltung": who has paid how much of the entry fees, per club with the club's fees
// grouped, and per participant; records payments and corrections, stores a club's address in the
// club database and prints receipts and the fee statement through the print hook.
class FeeAdministrationWindow : public QDialog {
    Q_OBJECT
public:
    FeeAdministrationWindow(Session& session, FeePrintHook print, QWidget* parent = nullptr);

    bool EinzelstarterModus() const { return m_showsEinzelstarter; }

    void switchView(); // "&Einzelstarter" / "&Vereine"
    void showSelectedRow(int row); // the row's amounts, address and details
    void leavePaid(); // "Bezahlt"
    void leaveOpen(); // "Offen"
    void leaveTotal(); // "Gesamt"
    void saveClubAddress(); // "&Speichern": the club's address
    void printReceipt(); // "&Quittung"
    void printStatement(); // "&Abrechnung"
    void saveFeeChange(); // "Ä&nderung Startgeld speichern"
    void findStartNumber(); // the participant whose number begins with the typed digits
    // How long a workstation waits for the server's reply to a participant's fee.
    void setReplyTimeoutMs(int ms) { m_admin.setReplyTimeoutMs(ms); }
    void findName(); // the participant whose name begins with the typed text

    QTableWidget* m_overviewGrid = nullptr;
    QPushButton* m_viewButton = nullptr; // "&Einzelstarter" / "&Vereine"
    QLabel* m_registrationsLabel = nullptr; // "N Meldungen"
    QLabel* m_paidSumLabel = nullptr;
    QLabel* m_openSumLabel = nullptr;
    QLabel* m_totalSumLabel = nullptr;
    QGroupBox* m_detailsGroup = nullptr; // " Details " / " Teilnehmer suchen "
    QTableWidget* m_detailsGrid = nullptr; // the club's fees grouped
    QLineEdit* m_searchNumberEdit = nullptr; // "Stnr."
    QLineEdit* m_searchNameEdit = nullptr; // "Name"
    QGroupBox* m_addressGroup = nullptr; // " Verein " / " Teilnehmer "
    QLabel* m_nameLabel = nullptr; // "Vereinsname" / "Name, Vorname"
    QLineEdit* m_nameEdit = nullptr; // the club, or the participant
    QLineEdit* m_name2Edit = nullptr; // the club's second name line, or the participant's club
    QLineEdit* m_streetEdit = nullptr;
    QLineEdit* m_postcodeEdit = nullptr;
    QLineEdit* m_townEdit = nullptr;
    QLineEdit* m_paidEdit = nullptr; // "Bezahlt:"
    QLineEdit* m_openEdit = nullptr; // "Offen:"
    QLineEdit* m_totalEdit = nullptr; // "Gesamt:"
    QPushButton* m_saveAddressButton = nullptr; // "&Speichern"
    QPushButton* m_receiptButton = nullptr; // "&Quittung"
    QPushButton* m_statementButton = nullptr; // "&Abrechnung"
    QPushButton* m_saveFeeButton = nullptr; // "Ä&nderung Startgeld speichern"

protected:
    // The key filter of the amount fields: other keys than an amount's are dropped with a beep.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void TeilnehmerLesen();
    void AlphabetischeSortierung();
    void EinzelStarterLesen();
    void Details(const QString& verein);
    void StartGeldberechnen();
    void showView(int row);
    // showView after a store or a late reply: what is typed and not stored in the fields stays,
    // with the row it was typed on.
    void refreshKeepingTyped(int row);
    // The club or the start number of an overview row (1 on), empty for none.
    QString rowKey(int row) const;
    // Whether the fields may show another row: nothing typed in them, or the answer "Ja".
    bool mayLeaveRow();
    // Whether the overview's current cell is the name of `row`, where a search puts it.
    bool showsCell(int row) const;
    // "ZahlUmwandeln": false (after the message) when the field cannot be read.
    bool ZahlUmwandeln(QLineEdit* edit, const QString& name);
    void Berechnen();
    void enableReceipt();
    // The three amounts for storing; an unreadable one is reported and counts 0.
    qint64 amountInField(QLineEdit* edit, const QString& name);
    void selectRow(int row);
    void addressFromDatabase(const QString& name, bool padded);
    // The club of the club database that `name` finds, without regard to case.
    std::optional<Verein> storedClub(const QString& name);
    qint64 SummeEinzel() const;
    FeePrintData printData() const;
    QString cell(qint64 cents) const;
    void storeDone(const QString& error, int row);

    Session& m_session;
    FeePrintHook m_print;
    FeeAdministration m_admin;
    QString m_currency;
    bool m_showsEinzelstarter = false;
    QList<feeadmin::ClubRow> m_clubs;
    QList<feeadmin::ParticipantRow> m_participants;
    QList<feeadmin::DetailRow> m_details;
    int m_row = -1;
    // What the address and the amounts showed last: Escape asks before it drops what was typed.
    TypedInput m_typedAddress;
    TypedInput m_typedAmounts;
};

} // namespace velocan
