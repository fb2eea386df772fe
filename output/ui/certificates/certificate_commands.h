#pragma once

#include <QStringList>

#include <functional>

class QWidget;

namespace velocan {

class Session;

// The main window's certificate chooser "Urkunden drucken" and its entries.
struct UrkundenHooks {
    // The team preparation window, captioned "Vorbereitung Urkunden Mannschaftswertung", modal;
    // true when the user went on with "&Weiter  >>".
    std::function<bool(QWidget* parent)> teamVorbereitung;
    // The participant search with `Suchaufrufer` 2; the chosen start number, empty when cancelled.
    std::function<QString(QWidget* parent)> teilnehmerSuche;
    // The participant correction window `ParticipantCorrectionWindow` with Tag 2 for a start number, modal.
    std::function<void(QWidget* parent, const QString& startnummer)> teilnehmerKorrektur;
};

// The entries the chooser offers: series, individual, team (when the event has team scorings),
// and for the families Zordex and PMK the quick print and the quick information.
QStringList urkundenAuswahl(Session& session);

// "&Seriendruck Teilnehmerurkunden": refused while the event has no results.
void openSeriesCertificates(Session& session, QWidget* parent);
// "Urkunden &Einzelwertung": the certificate dialog for individual scorings, modal.
void openIndividualCertificates(Session& session, QWidget* parent, const UrkundenHooks& hooks);
// "Urkunden &Mannschaftswertung": the team preparation first, on OK the dialog for team scorings.
void openTeamCertificates(Session& session, QWidget* parent, const UrkundenHooks& hooks);
// "&Urkunden - Schnellausdruck": a notice without results, then the quick print (Tag 0).
void openQuickCertificates(Session& session, QWidget* parent, const UrkundenHooks& hooks);
// "&Ergebnisschnellinformation": the quick information (Tag 1).
void openQuickResultInformation(Session& session, QWidget* parent, const UrkundenHooks& hooks);
// The window of a chooser entry of urkundenAuswahl (sets `Etappenmodus` to 0 first); false for a
// text that is no entry.
bool openCertificateEntry(Session& session, QWidget* parent, const QString& entry, const UrkundenHooks& hooks);

} // namespace velocan
