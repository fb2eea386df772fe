#pragma once

#include "core/settings.h"
#include "core/time_text.h"
#include "core/timing_records.h"

#include <QColor>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

class QTimer;

namespace velocan {

class Session;
class Settings;

namespace infodisplay {

    // Display modes (`Anzeigemodus`).
    enum class Anzeigemodus { Einlaufliste = 0, Gesamtrunden = 1, Jubilaeumsrunden = 2, Rotation = 3 };

    // The [Infosystem] settings, read with their bounds: a jubilee interval below 1 would divide by
    // zero, a leaderboard is 0 to 10 long, a page stays at least two seconds, fonts stay readable.
    struct Anzeigeoptionen {
        int FontSize1 = 24;
        int FontSize2 = 18;
        QString clBackground = QStringLiteral("clNavy");
        QString clAlternate = QStringLiteral("$00FF9B9B");
        QString clWindow = QStringLiteral("$00FF9B9B");
        QString clFont = QStringLiteral("clBlack");
        QString Schriftart = QStringLiteral("Arial");
        int AnzTopResult = 6;
        int AnzJubiRunden = 100;
        int RotationIntervall = 2000; // ms

        static constexpr int MinFontSize = 6;
        static constexpr int MaxFontSize = 200;
        static constexpr int MaxTopResult = 10;
        static constexpr int MinRotationIntervall = 2000;

        static Anzeigeoptionen lesen(const Settings& settings);
        // Refuses values out of range with a German message and writes nothing then; returns
        // the message (empty when everything was written).
        QString speichern(Settings& settings) const;
        // The first value out of range, as a German message; empty when all are sound.
        QString pruefen() const;
    };

    // Colours of the settings: a colour name ("clNavy") or "$00" and six hex digits in the order
    // blue, green, red. An unknown text gives `ersatz`.
    QColor farbeAusText(const QString& text, const QColor& ersatz = Qt::black);
    QString farbeAlsText(const QColor& farbe);

    // 1234 gives "1.234", 1234567 "1234.567": one separator only.
    QString FormatGesamtRunden(qint64 runden);

    // Inserts the start number before the first larger one; a number present is ignored.
    void AddNumber(QStringList& nummern, int startnummer);

    // Age-class places of the finish list: a finisher with exactly the time of the class's
    // previous finisher shares that finisher's place.
    class AKPlatzierung {
    public:
        int platz(const QString& wettbewerb, const QString& altersklasse, qint64 zeitMs);
        void clear() { m_zaehler.clear(); }

    private:
        struct Zaehler {
            QString wettbewerb;
            QString altersklasse;
            int anzahl = 0;
            qint64 letzteZeit = 0;
        };
        QList<Zaehler> m_zaehler;
    };

    struct LeaderboardEintrag {
        QString wettbewerb;
        double leistung = 0.0; // metres for capture mask 3, kilometres for 4
        int runden = 0;
        int startnummer = 0;
        QString laeufer; // "Name, Vorname"
        int erfassungsmaske = 3;
        friend bool operator==(const LeaderboardEintrag&, const LeaderboardEintrag&) = default;
    };

    // One leaderboard: the runner's earlier entry goes, the new one stands after every entry
    // with a greater or equal performance, at most `maxEintraege` are kept.
    void leaderboardAnbieten(QList<LeaderboardEintrag>& liste, const LeaderboardEintrag& eintrag, int maxEintraege);
    // The four columns of a leaderboard row (row numbers from 1).
    QStringList leaderboardZeile(const LeaderboardEintrag& eintrag, int zeile);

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
        bool rundenlauf() const { return m_tag == 1; }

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
        QString titel() const { return m_titel; }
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
        void rotationLaden();
        void seiteZeigen();
        void melden() { emit geaendert(); }

        Session& m_session;
        Anzeigeoptionen m_optionen;
        Anzeigemodus m_modus = Anzeigemodus::Einlaufliste;
        int m_tag = 0;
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
