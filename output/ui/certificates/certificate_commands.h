#pragma once

#include <QStringList>

#include <functional>

class QWidget;

namespace velocan {

class Session;

// The main window's certificate chooser "Urkunden drucken" and its entries.
struct CertificateHooks {
    // The team preparation window, captioned "Vorbereitung Urkunden Mannschaftswertung", modal;
    // true when the user went on with "&Weiter  >>".
    std::function<bool(QWidget* parent)> prepareTeams;
    // The participant search with `Suchaufrufer` 2; the chosen start number, empty when cancelled.
    std::function<QString(QWidget* parent)> findParticipant;
    // The participant correction opened by the certificate window for a start number, modal; true
    // when the server stored the correction.
    std::function<bool(QWidget* parent, const QString& startnummer)> openParticipantCorrection;
};

// The entries the chooser offers: series, individual, team (when the event has team scorings),
// and for the families Zordex and PMK the quick print and the quick information.
QStringList certificateEntries(Session& session);

// "&Seriendruck Teilnehmerurkunden": refused while the event has no results.
void openSeriesCertificates(Session& session, QWidget* parent);
// "Urkunden &Einzelwertung": the certificate dialog for individual scorings, modal.
void openIndividualCertificates(Session& session, QWidget* parent, const CertificateHooks& hooks);
// "Urkunden &Mannschaftswertung": the team preparation first, on OK the dialog for team scorings.
void openTeamCertificates(Session& session, QWidget* parent, const CertificateHooks& hooks);
// "&Urkunden - Schnellausdruck": a notice without results, then the quick print.
void openQuickCertificates(Session& session, QWidget* parent, const CertificateHooks& hooks);
// "&Ergebnisschnellinformation": the quick information.
void openQuickResultInformation(Session& session, QWidget* parent, const CertificateHooks& hooks);
// The window of a chooser entry of certificateEntries (sets `Etappenmodus` to 0 first); false for a
// text that is no entry.
bool openCertificateEntry(Session& session, QWidget* parent, const QString& entry, const CertificateHooks& hooks);

} // namespace velocan
