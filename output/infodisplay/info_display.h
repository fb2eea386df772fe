#pragma once

#include "core/time_text.h"
#include "core/timing_records.h"
#include "output/infodisplay/info_display_lines.h"
#include "output/infodisplay/info_display_options.h"
#include "output/infodisplay/info_display_ranking.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

class QTimer;

namespace velocan {

class Session;

namespace infodisplay {

    // What the chosen courses record, after the capture mask of the last one: finish times, or
    // laps counted (masks above 2), which show laps and distances instead of times.
    enum class CourseKind { FinishTimes, LapCounting };

    // Display modes (`Anzeigemodus`).
    enum class Anzeigemodus { Einlaufliste = 0, Gesamtrunden = 1, Jubilaeumsrunden = 2, Rotation = 3 };

    // The display's state and every rule that changes it; the window only draws it. Lines of the
    // client part's queue are taken in batches per tick of `m_tickTimer`, so a burst of arrivals never
    // piles up behind a slow display and the user-interface thread never sleeps.
    class InfoDisplay : public QObject {
        Q_OBJECT
    public:
        static constexpr int TickMs = 300;
        static constexpr int BatchSize = 50; // lines applied at most per tick

        explicit InfoDisplay(Session& session, QObject* parent = nullptr);
        ~InfoDisplay() override;

        // --- configuration ---
        const QStringList& wettbewerbe() const { return m_wettbewerbe; }
        const QStringList& gewaehlt() const { return m_gewaehlt; }
        // `InfoDisplayWindow::chooseCourses` after "Ü&bernehmen": the chosen competitions in event order. Sends
        // "Kampfrichter+" and rebuilds the display for the current mode.
        void streckenWaehlen(const QStringList& wettbewerbe);
        // Sends the registration again without changing the choice (the chooser was cancelled).
        void anmelden();
        // Unregisters ("Kampfrichter-") and forgets the last finish message; the window closes.
        void abmelden();
        Anzeigeoptionen& optionen() { return m_optionen; }
        void optionenNeuLesen();
        // After the options were saved: rebuild as the mode asks (mode 2 keeps its rows).
        void nachOptionen();

        // --- modes ---
        Anzeigemodus modus() const { return m_modus; }
        void setModus(Anzeigemodus modus);
        void aktualisieren(); // F5
        CourseKind courseKind() const { return m_courseKind; }

        // --- queue ---
        // Applies up to BatchSize queued lines; returns how many were taken.
        int tick();
        void anwenden(const QString& zeile);
        bool timerAktiv() const;

        // --- what is shown ---
        const QList<Zeile>& zeilen() const { return m_zeilen; }
        int markierteZeile() const { return m_markiert; }
        const QList<LeaderboardEintrag>& leaderboardMaennlich() const { return m_maennlich; }
        const QList<LeaderboardEintrag>& leaderboardWeiblich() const { return m_weiblich; }
        const QStringList& angezeigteNummern() const { return m_nummern; }
        // The heading; until courses are chosen it says that the display waits for them.
        QString titel() const;
        QString statusText() const { return m_status; }
        qint64 rundenGesamt() const { return m_rundenGesamt; }
        QString jubilaeumText() const { return m_jubilaeum; }
        QString seitenText() const { return m_seite; }
        QStringList kopfzeilen() const;

        // --- rotating display ---
        void setZeilenProSeite(int zeilen) { m_zeilenProSeite = qMax(1, zeilen); }
        int zeilenProSeite() const { return m_zeilenProSeite; }
        void rotationStarten();
        void rotationTick();
        int rotationIntervall() const;

    signals:
        void geaendert();

    private:
        struct Teilnehmer {
            QString vorname, name, verein, wettbewerb, altersklasse, feld15;
        };
        std::optional<Teilnehmer> teilnehmer(int startnummer) const;
        int maske(const QString& wettbewerb) const;
        Zeitaufloesung aufloesung() const;
        void neuAufbauen(); // KomplettAnzeige
        void rundenZaehlen(); // ReadRundenGesamt
        void zeitmeldung(const QString& zeile);
        void rundenmeldung(const QString& zeile);
        void zeitZeileFuellen(const Zeitmeldung& m, const Teilnehmer& t, qint64 zeitMs, const QString& zeittext);
        void rundenZeileOben(
            int startnummer, const Teilnehmer& t, int runde, double meter, const QString& uhrzeit, int erfassungsmaske);
        void jubilaeumsZeile(int startnummer, const Teilnehmer& t, int runden, double meter, const QString& uhrzeit,
            int erfassungsmaske);
        void leaderboard(const Teilnehmer& t, int startnummer, int runden, double meter, int erfassungsmaske);
        float rundenlaenge();
        QString distanz(double meter, int erfassungsmaske) const;
        void statusSetzen();
        // Reads the event file again. A failure is shown once (until a load succeeds again), not
        // at every page or finish; false then, and the caller builds nothing from the old lines.
        bool neuLaden();
        // Shows `fehler` unless it is the one shown last; an empty text ends the failure.
        void fehlerZeigen(const QString& fehler);
        void rotationLaden();
        void seiteZeigen();
        void melden() { emit geaendert(); }

        Session& m_session;
        Anzeigeoptionen m_optionen;
        Anzeigemodus m_modus = Anzeigemodus::Einlaufliste;
        CourseKind m_courseKind = CourseKind::FinishTimes;
        QStringList m_wettbewerbe;
        QStringList m_gewaehlt;
        QStringList m_masken;
        QStringList m_nummern;
        AKPlatzierung m_akPlaetze;
        QList<LeaderboardEintrag> m_maennlich;
        QList<LeaderboardEintrag> m_weiblich;
        QList<Zeile> m_zeilen;
        int m_markiert = -1;
        float m_rundenlaenge = 0.0F;
        qint64 m_rundenGesamt = 0;
        QString m_titel;
        QString m_status;
        QString m_ladefehler; // the failure last shown, empty while all works
        QString m_jubilaeum;
        QString m_seite;
        QTimer* m_tickTimer = nullptr;
        QTimer* m_rotationTimer = nullptr;
        // rotating display
        int m_aktWettbewerb = 0;
        QStringList m_ergebnisZeilen;
        int m_seiteNr = 0;
        int m_seiten = 0;
        int m_zeilenProSeite = 10;
        bool m_ergebnisseGezeigt = false;
    };

} // namespace infodisplay
} // namespace velocan
