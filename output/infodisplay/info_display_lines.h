#pragma once

#include "core/time_text.h"

#include <QString>
#include <QStringList>

#include <optional>

// The lines the display reads and shows: finish messages of the queue, result lines of the
// rotating display, and the small rules of its rows and pages.
namespace velocan::infodisplay {

// 1234 gives "1.234", 1234567 "1234.567": one separator only.
QString FormatGesamtRunden(qint64 runden);

// Inserts the start number before the first larger one; a number present is ignored.
void AddNumber(QStringList& nummern, int startnummer);

// A finish-message line of `Einlaufmeldungen` taken apart. No value for a line with too few
// fields or without a start number: it is skipped.
struct Zeitmeldung {
    int startnummer = 0;
    QString split; // "E" or the split number
    QString zeittext;
    bool ziel() const { return split == u"E"; }
};
std::optional<Zeitmeldung> zeitmeldungLesen(const QString& zeile);
struct Rundenmeldung {
    int startnummer = 0;
    int runden = 0; // laps before this passage
    QString wettbewerb;
    QString uhrzeit;
};
std::optional<Rundenmeldung> rundenmeldungLesen(const QString& zeile);
// hours ":" minutes ":" seconds "," fraction; a part that is not a number counts as 0; the
// fraction in hundredths for QVX, else tenths.
qint64 zeittextLesen(const QString& text, Zeitaufloesung aufloesung);

// One line of the rotating display (`TErgSatz`), from a result line of the ranked list.
struct TErgSatz {
    QString NameGesamt, Verein, Strecke, Stnr, PLG, PLAK, AK, Ergebnis;
};
// No value when the line has fewer than 12 fields.
std::optional<TErgSatz> SplitErgStr(const QString& zeile);

// Lines per page of the rotating display: CalcMaxLines + 2, at least 1, so that a list too
// small for its font still turns its pages instead of dividing by nothing.
int zeilenProSeite(int listenHoehe, int kopfzeilenHoehe, int zeilenHoehe, int fontPixel);

// A row of the finish list or the jubilee list: 8 columns.
using Zeile = QStringList;

} // namespace velocan::infodisplay
