#pragma once

#include "capture/links/device_clock.h"
#include "capture/links/timing_link.h"

namespace velocan {

namespace platform {
    class ProgramMessageReceiver;
}

// The outside timing program of the family QVX (Quadrel), on the same computer, over program
// messages: the poll sends "in" and the clock request "time" to the program's window class
// "TZeitmessung"; the program answers with texts to this window's class: detections (character 21
// is "S", the first 34 characters are the queue line), clock replies ("hh:mm:ss,tt"),
// "ChangeTime" and "ResetTime".
class OutsideProgramLink : public TimingLink {
    Q_OBJECT
public:
    static inline const QString kProgrammKlasse = QStringLiteral("TZeitmessung");
    static inline const QString kEigeneKlasse = QStringLiteral("TTimeReader");

    // The class names are injected so that tests never meet a running program.
    OutsideProgramLink(DeviceClock& clock, const QString& programmKlasse = kProgrammKlasse,
        const QString& eigeneKlasse = kEigeneKlasse, QObject* parent = nullptr);
    ~OutsideProgramLink() override;

    // Starts receiving the program's messages (the window exists); false when another window of
    // this user receives for the class name already.
    bool oeffnen() override;
    void schliessen() override;
    // Connected while this window receives; whether the program runs shows only when sending.
    Verbindung verbindung() const override;
    // Whether the outside program is running (a window of its class exists).
    bool programmLaeuft() const;

    bool startLesen(Lesemodus modus) override;
    void stopLesen() override;
    bool liestGerade() const override { return m_liest; }
    Lesemodus lesemodus() const override { return Lesemodus::Fortlaufend; }
    void setPollIntervall(int ms) override;
    int pollIntervall() const override { return m_intervall; }
    void setUhrFrist(int ms) override;

    void StoppuhrAbgleichen() override;
    // The program keeps its own clock; there is nothing to set.
    void geraeteuhrStellen(const QTime& zeit) override;

    // `WMCopyData`: one text of the program.
    void WMCopyData(const QString& text);

private:
    void poll();
    bool senden(const QString& text);

    QString m_programmKlasse;
    QString m_eigeneKlasse;
    platform::ProgramMessageReceiver* m_empfang;
    class QTimer* m_poll;
    UhrAnfrage* m_uhr;
    bool m_liest = false;
    int m_intervall = kStandardPollMs;
};

} // namespace velocan
