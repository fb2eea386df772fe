#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The speaker screen's rankings: the age-class places of the finish list and the leaderboards.
namespace velocan::infodisplay {

// Age-class places of the finish list: a finisher with exactly the time of the class's
// previous finisher shares that finisher's place.
class AKPlatzierung {
public:
    int platz(const QString& wettbewerb, const QString& altersklasse, qint64 zeitMs);
    void clear() { m_zaehler.clear(); }

private:
    struct Zaehler {
        QString wettbewerb;
        QString altersklasse;
        int anzahl = 0;
        qint64 letzteZeit = 0;
    };
    QList<Zaehler> m_zaehler;
};

struct LeaderboardEintrag {
    QString wettbewerb;
    double leistung = 0.0; // metres for capture mask 3, kilometres for 4
    int runden = 0;
    int startnummer = 0;
    QString laeufer; // "Name, Vorname"
    int erfassungsmaske = 3;
    friend bool operator==(const LeaderboardEintrag&, const LeaderboardEintrag&) = default;
};

// One leaderboard: the runner's earlier entry goes, the new one stands after every entry
// with a greater or equal performance, at most `maxEintraege` are kept.
void leaderboardAnbieten(QList<LeaderboardEintrag>& liste, const LeaderboardEintrag& eintrag, int maxEintraege);
// The four columns of a leaderboard row (row numbers from 1).
QStringList leaderboardZeile(const LeaderboardEintrag& eintrag, int zeile);

} // namespace velocan::infodisplay
