#pragma once

#include "tests/support/temp_program_folder.h"
#include "tests/support/test_session.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

namespace velocan::stagetest {

inline const QString kStrecke = QStringLiteral("10 km");
inline const QString kWertung = QStringLiteral("Etappen-Cup");

// A stage event with the courses "10 km" (classes MHK, WHK) and "5 km" (MHK). Every entry is
// "start number;performance" with optional ";course" and ";status"; number 9 is a woman (WHK).
QStringList etappe(const QString& name, const QStringList& teilnehmer);

// A stage race of three stages, "Drei-Etappen-Lauf" from 01.05.2025 to 03.05.2025, with the one
// scoring "Etappen-Cup" of "10 km" in every stage. The master stage is the open event; the stage-race
// file lies beside it, where the stage-race window finds it.
//
// Totals: 7 1:58:30 (fastest), 3 2:03:00, 16 2:06:00, 9 2:21:30 (a woman); 12 has no result in
// stage 3; 21 never started; 30 runs "5 km". 104 was disqualified in stage 1 (2:01:40 over all
// stages) and 15 in stage 2 (1:57:30): neither ranks. Stage 1 alone orders them otherwise: 12, 15, 7,
// 104, 3, 16.
class StageRaceFixture : public ::testing::Test {
protected:
    void SetUp() override;

    test::TestSession ts;
    test::TempProgramFolder folder;
    QStringList master;
    QStringList pfade; // the stage event files, master first
    QStringList konfig; // the stage-race file's lines
    QString konfigPfad; // the stage-race file beside the master stage
};

} // namespace velocan::stagetest
