#pragma once

#include "core/class_sex.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace velocan::statistics {

// Age, club and competition figures of the event file held in memory. Built once from the
// participant lines between "[Teilnehmer]" and "[Ende]"; every figure is then computed from
// that copy, so the statistic stays consistent while other stations change the event.

inline constexpr QStringView kNoYear = u"k.A.";
inline constexpr QStringView kNoClub = u"Volkssport (ohne Verein)";

// The notice shown instead of the window when the event has no participants yet.
QString noParticipantsMessage();
// Whether the participant section holds at least one line.
bool hasParticipants(const QStringList& wettkampfdatei);

// Sex choice of the age statistic: the index of the sex box minus one.
enum class SexFilter { All = -1, Female = 0, Male = 1, Unknown = 2 };

struct Participant {
    QString line;
    QString year; // four digits for a two-digit year; "k.A." when the line ends before it
    QString club; // "Volkssport (ohne Verein)" for none and for "Volkssport"
    QString name;
    QString firstName;
    QString competition;
    QString performance;
    QString certificateCounter;
    ClassSex sex = ClassSex::Unknown;
    bool finished() const;
};

struct AgeStatistic {
    // Each row: marker, name, first name, club, year, competition (texts as the grid shows them).
    QList<QStringList> rows;
    QString countText; // "<competition box text>: n Teilnehmer"
    QString totalText; // "Gesamtzahl Teilnehmer: n"
};

struct ClubCount {
    QString club;
    int count = 0;
};
struct ClubStatistic {
    QList<ClubCount> rows; // largest count first, clubs of equal count in club order
    QString countText; // "Anzahl der Sportvereine: n"
};

struct CompetitionFigures {
    QString name;
    int maleEntries = 0;
    int maleFinishers = 0;
    int femaleEntries = 0;
    int femaleFinishers = 0;
    int certificates = 0;
    int unknownSexEntries = 0; // neither male nor female: in no sex column
};
struct CompetitionStatistic {
    QList<CompetitionFigures> rows; // one per competition, in file order
    CompetitionFigures totals;
};

class EventStatistics {
public:
    explicit EventStatistics(const QStringList& wettkampfdatei);

    const QStringList& competitions() const { return m_competitions; }
    int participantCount() const { return int(m_byAge.size()); }

    // `competition` empty for all competitions; `boxText` is the competition box's text.
    AgeStatistic ageStatistic(const QString& competition, SexFilter sex, const QString& boxText) const;
    // `competition` empty for all competitions.
    ClubStatistic clubStatistic(const QString& competition, bool finishersOnly) const;
    CompetitionStatistic competitionStatistic() const;

    // The participants oldest first (empty years first, "k.A." last) and by club.
    const QList<Participant>& byAge() const { return m_byAge; }
    const QList<Participant>& byClub() const { return m_byClub; }

private:
    QList<Participant> m_byAge;
    QList<Participant> m_byClub;
    QStringList m_competitions;
};

// Orders the club rows by club ascending or by count descending (the grid's header clicks).
void sortByClub(QList<ClubCount>& rows);
void sortByCount(QList<ClubCount>& rows);

// The number cells: the count right-aligned in three places and six blanks, the competition
// figures followed by four blanks.
QString clubCountText(int count);
QString figureText(int value);

} // namespace velocan::statistics
