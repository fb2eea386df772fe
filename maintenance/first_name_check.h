#pragma once

#include <QList>
#include <QPair>
#include <QString>

namespace velocan {

class StarterDatabase;

namespace maintenance {

    // A first name with its stored sex, as the check lists it.
    struct VornameZeile {
        QString vorname;
        int genus = 0;
        friend bool operator==(const VornameZeile&, const VornameZeile&) = default;
    };

    // What a check found: the rows of every first name stored with both sexes (two per name, in
    // the order of the query) and how many distinct pairs of name and sex were checked.
    struct Pruefergebnis {
        QList<VornameZeile> zeilen;
        int geprueft = 0;
        int fehlerhaft() const { return static_cast<int>(zeilen.size() / 2); }
    };

    // "männl." for 1, "weibl." for 0, empty for any other value.
    QString genusText(int genus);

    // The check on the distinct pairs of first name and sex, ordered by name and then sex: a name
    // whose neighbouring rows carry the two sexes is faulty. A sex other than 0 and 1 is no sex
    // and never makes a name faulty.
    Pruefergebnis pruefen(const QList<QPair<QString, int>>& paare);

    // The first-name check and correction on the starter database that the main program uses at
    // the same time. Each correction is committed at once, so the main program's own updates of
    // the same rows never wait for this program, and nothing done is lost when it ends.
    class FirstNameCheck {
    public:
        explicit FirstNameCheck(StarterDatabase& database);

        // Reads the pairs and checks them; false (message in lastError()) when the query failed.
        bool check(Pruefergebnis& ergebnis);
        // The sex that corrects the row showing `shownGenus`: the other one.
        static int correctedGenus(int shownGenus) { return shownGenus == 1 ? 0 : 1; }
        // Sets the sex of every starter with exactly this first name and commits.
        bool correct(const QString& vorname, int genus);

        const QString& lastError() const { return m_lastError; }

    private:
        StarterDatabase& m_database;
        QString m_lastError;
    };

} // namespace maintenance
} // namespace velocan
