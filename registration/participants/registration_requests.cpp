#include "registration/participants/registration_requests.h"

#include "core/teilnehmerzeile.h"
#include "registration/participants/registration_rules.h"

namespace velocan::registrationrequests {

namespace {

    QString nameField(const ParticipantEntry& entry) { return entry.relay ? kRelayEntryName.toString() : entry.name; }

    QString yearField(int jahrgang4) { return QString::number(jahrgang4 < -1 ? -1 : jahrgang4); }

    // The fields every participant request carries: who, what and where.
    NetzAnfrage participantRequest(qint32 clientId, QStringView befehl, const ParticipantEntry& entry)
    {
        NetzAnfrage a;
        a.ClientID = clientId;
        a.Befehl = befehl.toString();
        a.Startnummer = entry.startnummer;
        a.Vorname = entry.vorname;
        a.Name = nameField(entry);
        a.Verein = entry.verein;
        a.Geburtsjahr = yearField(entry.jahrgang4);
        a.Altersklasse = entry.altersklasse;
        a.Wettbewerb = entry.wettbewerb;
        a.Bundesland = -1;
        return a;
    }

    // Everything a registration or correction adds to a deletion's fields.
    void fillDetails(NetzAnfrage& a, const ParticipantEntry& entry)
    {
        a.Urkunde = entry.urkunde ? 1 : 0;
        a.Startgeld = entry.startgeld;
        a.Sonderwertungen = registrationrules::scoringField(entry.sonderwertungen);
        a.PLZ = entry.plz;
        a.Ort = entry.ort;
        a.Strasse = entry.strasse;
        a.Bundesland = entry.bundesland >= 0 && entry.bundesland <= 15 ? entry.bundesland : -1;
        a.LKZ = entry.lkz;
        a.Handynummer = entry.handynummer;
        a.Startpassinhaber = entry.startpassinhaber ? 1 : 0;
        a.Teilnehmerstatus = entry.teilnehmerstatus;
        if (entry.relay)
            a.setListentext(runnerLines(entry.runners));
    }

} // namespace

QString runnerLines(const QVector<TStaffelTN>& runners)
{
    QString text;
    for (const TStaffelTN& r : runners) {
        // A team that waits for an automatic number sends its runners under -1 or -2: the server
        // files them under the number it gives, so they are not dropped here.
        if (r.FamName.trimmed().isEmpty())
            continue;
        text += QString::number(r.Startnr) + u';' + QString::number(r.ID) + u';' + r.FamName + u';' + r.Vorname
            + QStringLiteral(";\r\n");
    }
    return text;
}

NetzAnfrage Hinzufuegen(qint32 clientId, const ParticipantEntry& entry)
{
    NetzAnfrage a = participantRequest(clientId, commands::Hinzufuegen, entry);
    fillDetails(a, entry);
    return a;
}

NetzAnfrage Loeschen(qint32 clientId, const ParticipantEntry& entry)
{
    // The server finds the line by its number alone; the year goes with four digits like in every
    // other request, so the record means the same whoever reads it.
    return participantRequest(clientId, commands::Loeschen, entry);
}

NetzAnfrage Korrektur(qint32 clientId, const ParticipantEntry& entry, qint32 alteStartnummer, CorrectionSource source)
{
    QStringView befehl = commands::Korrektur3;
    if (source == CorrectionSource::RegistrationWindow)
        befehl = entry.startnummer == alteStartnummer ? commands::Korrektur1 : commands::Korrektur2;
    NetzAnfrage a = participantRequest(clientId, befehl, entry);
    a.Zusatznummer = alteStartnummer;
    fillDetails(a, entry);
    return a;
}

} // namespace velocan::registrationrequests
