#pragma once

#include "core/event_document.h"
#include "core/network/protocol_records.h"

#include <QList>
#include <QString>
#include <QVector>

namespace velocan {

// The requests of the registration and correction windows, built from what the window shows so
// that a test can build and check them without a window. Texts longer than a field are cut to it
// by the record codec; the windows refuse ';' and line ends before they get here.
namespace registrationrequests {

    // What an entry or correction window holds when it sends.
    struct ParticipantEntry {
        qint32 startnummer = -1; // -1 / -2: automatic number / number from the competition's range
        QString vorname;
        QString name; // the family name; ignored for a relay team
        bool relay = false; // a relay team: the name goes as "@Staffelmeldung@"
        QString verein;
        int jahrgang4 = -1; // four-digit year of birth (as typed while no sex is chosen); negative: none
        QString altersklasse;
        QString wettbewerb;
        bool urkunde = false;
        QString startgeld; // the fee text (feetext::forRegistration)
        QList<int> sonderwertungen; // ids of the checked scorings, in box order (no "all" entry)
        QString plz;
        QString ort;
        QString strasse;
        int bundesland = -1; // 0..15, -1 none
        QString lkz;
        QString handynummer;
        bool startpassinhaber = false;
        int teilnehmerstatus = 0; // 0..5
        QVector<TStaffelTN> runners; // runners without a family name are not sent
    };

    // The relay text of a request: per runner with a family name the line
    // "Startnr;ID;FamName;Vorname;" followed by CR LF.
    QString runnerLines(const QVector<TStaffelTN>& runners);

    // "Hinzufuegen": a new participant or relay team.
    NetzAnfrage Hinzufuegen(qint32 clientId, const ParticipantEntry& entry);
    // "Loeschen": the participant shown, by its start number (the server deletes the line and its
    // relay runners). Only who it is travels: number, names, club, year (four digits, as in every
    // request), class and competition.
    NetzAnfrage Loeschen(qint32 clientId, const ParticipantEntry& entry);
    // "Korrektur1" (same number, from the registration window), "Korrektur2" (new number) or
    // "Korrektur3" (from the certificate window); `alteStartnummer` goes into Zusatznummer.
    enum class CorrectionSource { RegistrationWindow, CertificateWindow };
    NetzAnfrage Korrektur(
        qint32 clientId, const ParticipantEntry& entry, qint32 alteStartnummer, CorrectionSource source);

    // How long a window waits for the server's reply to its own request before it says so.
    inline constexpr int kReplyTimeoutMs = 15000;

} // namespace registrationrequests
} // namespace velocan
