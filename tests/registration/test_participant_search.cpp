// The participant search: which lines each criterion finds, what a hit shows, and the order of the
// grid by a column.
#include "core/teilnehmerzeile.h"
#include "registration/participants/participant_search.h"

#include <gtest/gtest.h>

namespace velocan::test {
namespace {

    namespace ps = participantsearch;

    // Builds one stored participant line with Teilnehmerzeile::toLine. Year, competition and class
    // are the same for every line, so lines differ only in number, name, first name and club,
    // which are the fields the criteria search.
    QString participant(int startnummer, const QString& name, const QString& vorname, const QString& club)
    {
        Teilnehmerzeile z;
        z.Startnummer = QString::number(startnummer);
        z.Vorname = vorname;
        z.Name = name;
        z.Verein = club;
        z.Geburtsjahr = QStringLiteral("1980");
        z.Wettbewerb = QStringLiteral("10K");
        z.Altersklasse = QStringLiteral("M40");
        return z.toLine();
    }

    // The start numbers 7, 17, 70, 77 and 100 all contain a 7, so a number search that matched
    // parts of the text would find more than one line. "LG Nord" and "lg nord" differ only in
    // case, and Abel has an empty club.
    QStringList event()
    {
        return { "VELOCAN - WETTKAMPFDATEI[10]", "[Veranstaltung]", "Stadtlauf", "[Teilnehmer]",
            participant(7, "Meier", "Anna", "LG Nord"), participant(17, "Obermeier", "Jan", "TSV Süd"),
            participant(70, "Schulz", "Hanna", "lg nord"), participant(100, "Abel", "Bernd", ""), "[Ende]",
            // After "[Ende]" nothing is a participant.
            participant(77, "Meier", "Zoe", "LG Nord") };
    }

    // Collects the start number text of each hit in the order the search returned it. The expected
    // lists carry the trailing space as the hit holds it.
    QStringList numbers(const QList<ps::Hit>& hits)
    {
        QStringList n;
        for (const ps::Hit& h : hits)
            n << h.startnummer;
        return n;
    }

    // Each case runs the search on a fresh copy of the event and expects numbers in file order.
    // For example, Name "mei" finds Meier (7) and Obermeier (17) by part of the name, ignoring
    // case. Meier Zoe (77) stands after "[Ende]" and is never found.
    TEST(ParticipantSearch, EachCriterionFindsItsLines)
    {
        struct Case {
            ps::Criterion criterion;
            QString text;
            QStringList found;
        };
        const Case cases[] = {
            { ps::Criterion::Startnummer, "7", { "7 " } }, // not 17, 70 or 77
            { ps::Criterion::Startnummer, "07", {} }, // the text as it stands, not its value
            { ps::Criterion::Startnummer, "100", { "100 " } },
            { ps::Criterion::Name, "mei", { "7 ", "17 " } },
            { ps::Criterion::Name, "MEIER", { "7 ", "17 " } },
            { ps::Criterion::Vorname, "ann", { "7 ", "70 " } },
            { ps::Criterion::Verein, "LG NORD", { "7 ", "70 " } },
            { ps::Criterion::Verein, "süd", { "17 " } },
            { ps::Criterion::Name, "Müller", {} },
            { ps::Criterion::Name, "", {} }, // nothing typed lists nothing
            { ps::Criterion::Startnummer, "", {} },
        };
        for (const Case& c : cases)
            EXPECT_EQ(numbers(ps::search(event(), c.criterion, c.text)), c.found)
                << static_cast<int>(c.criterion) << " " << c.text.toStdString();
    }

    // The grid order (number, name, first name, year, class, club, competition) is not the order
    // the fields are set in the line.
    TEST(ParticipantSearch, HitShowsTheFieldsInGridOrder)
    {
        const QList<ps::Hit> hits = ps::search(event(), ps::Criterion::Startnummer, "17");
        ASSERT_EQ(hits.size(), 1);
        EXPECT_EQ(ps::cells(hits.at(0)), QStringList({ "17 ", "Obermeier", "Jan", "1980", "M40", "TSV Süd", "10K" }));
    }

    // The "Meier;" line would match "mei", but with no "[Teilnehmer]" header no line counts as a
    // participant.
    TEST(ParticipantSearch, WithoutParticipantSectionNothingIsFound)
    {
        const QStringList lines = { "VELOCAN - WETTKAMPFDATEI[10]", "[Veranstaltung]", "Meier;" };
        EXPECT_TRUE(ps::search(lines, ps::Criterion::Name, "mei").isEmpty());
    }

    // Name "e" matches Meier, Obermeier and Abel but not Schulz. Schulz (70) is appended by
    // number, so the list holds 7, 17, 100, 70.
    TEST(ParticipantSearch, SortByNameThenStartnummerRestoresNumericOrder)
    {
        QList<ps::Hit> hits = ps::search(event(), ps::Criterion::Name, "e"); // 7, 17, 100
        hits.append(ps::search(event(), ps::Criterion::Startnummer, "70"));
        QList<QStringList> rows;
        for (const ps::Hit& h : std::as_const(hits))
            rows << ps::cells(h);

        // Sorting by name leaves the rows as 100, 7, 17, 70 by number, so the following number
        // sort has real work to do.
        ps::sortRows(rows, ps::Column::Name);
        QStringList names;
        for (const QStringList& r : std::as_const(rows))
            names << r.at(1);
        EXPECT_EQ(names, QStringList({ "Abel", "Meier", "Obermeier", "Schulz" }));

        // The rows are compared by the numeric value of their first cell, while the cells keep
        // their text with its space.
        ps::sortRows(rows, ps::Column::Startnummer);
        QStringList order;
        for (const QStringList& r : std::as_const(rows))
            order << r.at(0);
        // As text "100" would come before "17" and "7"; the cells keep their text.
        EXPECT_EQ(order, QStringList({ "7 ", "17 ", "70 ", "100 " }));

        // sortByColumn reorders the Hit list itself, which is still in search order 7, 17, 100,
        // 70.
        ps::sortByColumn(hits, ps::Column::Startnummer);
        EXPECT_EQ(numbers(hits), QStringList({ "7 ", "17 ", "70 ", "100 " }));
    }

} // namespace
} // namespace velocan::test
