#pragma once

#include "core/time_text.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <optional>

namespace velocan {

// Shifting every run time of one competition by the same amount, and the time calculator's sums.
namespace seriescorrection {

    struct Korrekturmaske {
        QString mask;
        QString unit;
    };
    // The mask of the correction value; nothing for distance competitions (capture mask 3, 4).
    std::optional<Korrekturmaske> maskFor(int erfassungsmaske, TimingFamily zeitmessfamilie);

    // The refusal of distance competitions.
    QString distanzMeldung();

    // `laufZeitOld` plus or minus `laufZeit`, written with two-digit hours and tenths (hundredths
    // for QVX). A run time is a duration: past 24 hours it goes on (25:10:00,0), it is never
    // wrapped. Nothing when a text cannot be read, the result is negative or needs 100 hours.
    std::optional<QString> ZeitenAddieren(
        const QString& laufZeit, const QString& laufZeitOld, bool addition, Zeitaufloesung aufloesung);

    // The changed results of a competition, or why the correction is refused (then nothing
    // changes: no result of the competition is sent).
    struct Plan {
        QList<QPair<qint32, QString>> ergebnisse; // start number, new result with its closing ";"
        // The result each new one was computed from, by start number: what it may replace unasked.
        QHash<qint32, QString> vorher;
        QString letzteZeit; // the last corrected time
        QString fehler;
    };
    Plan planen(const QStringList& wettkampfdatei, const QString& wettbewerb, const QString& korrektur, bool addition,
        Zeitaufloesung aufloesung);

    // "Es wurden <n> Zeiten korrigiert."
    QString ergebnisMeldung(qsizetype anzahl);

    // A series correction from the moment it is saved: its new results, made absolute once from
    // the results the server held then, and which of them the server has not confirmed yet. A
    // retry sends those same results again, never a shift computed anew from results the server
    // may have shifted meanwhile, so no retry applies the correction twice.
    class Lauf {
    public:
        Lauf(QString wettbewerb, QString korrektur, bool addition, Plan plan);

        // Whether the window's choice is still the one this correction was saved with.
        bool fuer(const QString& wettbewerb, const QString& korrektur, bool addition) const;
        const Plan& plan() const { return m_plan; }
        qsizetype anzahl() const { return m_plan.ergebnisse.size(); }
        qsizetype bestaetigt() const { return m_bestaetigt.size(); }
        // The results still to send: neither confirmed nor refused nor kept out.
        QList<QPair<qint32, QString>> offen() const;
        bool fertig() const { return offen().isEmpty(); }
        // What the server did with the result of a start number; one that is no result of this
        // correction (another text) changes nothing. True when it was one still open.
        bool bestaetigen(qint32 startnummer, const QString& ergebnistext);
        bool ablehnen(qint32 startnummer, const QString& ergebnistext);
        // Not sent: the user kept the server's value on "Nein" (asked before it went, or by the list
        // of results afterwards). True when it was one still open.
        bool auslassen(qint32 startnummer, const QString& ergebnistext);
        qsizetype ausgelassen() const { return m_ausgelassen.size(); }

    private:
        bool offen(qint32 startnummer, const QString& ergebnistext) const;

        QString m_wettbewerb;
        QString m_korrektur;
        bool m_addition = true;
        Plan m_plan;
        QList<qint32> m_bestaetigt;
        QList<qint32> m_abgelehnt;
        QList<qint32> m_ausgelassen;
    };

} // namespace seriescorrection

namespace timecalculator {

    // The course starts of the competitions: two blanks, the start offset (for QVX with a
    // two-digit fraction), " - ", the competition's name.
    QStringList kursstarts(const QStringList& wettkampfdatei, TimingFamily zeitmessfamilie);
    // The offset of such an entry: from its third character up to " - ".
    QString startAusEintrag(const QString& eintrag);
    // Zeit 1 plus or minus Zeit 2; nothing when a time cannot be read or the difference is
    // negative.
    std::optional<QString> rechnen(
        const QString& zeit1, const QString& zeit2, bool addieren, Zeitaufloesung aufloesung);

} // namespace timecalculator
} // namespace velocan
