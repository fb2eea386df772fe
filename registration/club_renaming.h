#pragma once

#include "core/network/protocol_records.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace velocan {

class Session;

// Listing the clubs of the registered participants and renaming a club in their lines.
namespace clubrenaming {

    // The name under which participants without a club are listed.
    inline const QString kNoClub = QStringLiteral("ohne Verein");

    // One row of the club list: a club and its number of entries.
    struct ClubCount {
        QString club;
        int count = 0;
        bool operator==(const ClubCount&) const = default;
    };

    // One entry per participant line of `competition` (every line when it is empty): the club as
    // listed (kNoClub for an empty club or one of up to four blanks), ';' and the whole line.
    QStringList Vereinsliste(const QStringList& wettkampfdatei, const QString& competition);
    // The entries sorted alphabetically without regard to case (German order; spellings that differ
    // only in case follow each other, ordered by their exact text), then one row for each run of
    // the same club text (compared with regard to case).
    QList<ClubCount> AlphabetischeSortierung(QStringList vereinsliste);

    // The request that has the server rename the club `oldName` to `newName` in the participant lines
    // of `competition` (every competition when it is empty): the server saves the event file and
    // tells every station with the reply "RenameTeams", whose Anzahl is the number of renamed lines.
    NetzAnfrage renameRequest(
        qint32 clientId, const QString& competition, const QString& oldName, const QString& newName);

    // Empty when `newName` can go into the request and a participant line; else the German reason:
    // fields have no escaping, the event file keeps only Windows-1252 characters (the reason names
    // the others), and the request carries at most kMaxClubLength characters.
    inline constexpr int kMaxClubLength = 40;
    QString checkNewName(const QString& newName);

    // How long a window waits for the server's reply to a rename.
    inline constexpr int kReplyTimeoutMs = 15000;

    // After the reply to a rename: a workstation reads the event file the server has saved (the
    // serving station's document is the one the server changed). Empty, or the German error.
    QString adoptRename(Session& session);

    // The information after a rename: "Es wurde 1 Eintrag umbenannt." or the plural.
    QString renamedMessage(int count);

} // namespace clubrenaming
} // namespace velocan
