#pragma once

#include "capture/corrections/time_correction.h"

#include <QDialog>
#include <QList>
#include <QPointer>

#include <functional>

#include <optional>

class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;

namespace velocan {

class Session;
class TimeReaderWindow;

// "Zeiten korrigieren" / "Zeiten neu erfassen": every slot of one runner's record as an edit; saves
// into the timing window's results file and tells the server. Non-modal; lives with the timing window.
class TimeCorrectionWindow : public QDialog {
    Q_OBJECT
public:
    // `tag`: the start number to correct, -1 to add runners; `modus` 1 closes after a save.
    // `suche`: the participant search (the chosen start number, empty when cancelled); without it
    // the search button is disabled.
    TimeCorrectionWindow(Session& session, TimeReaderWindow& timing, int tag, int modus, QWidget* parent = nullptr,
        std::function<QString(QWidget*)> suche = {});

    void Edit2Exit(); // show the runner of the start number
    void BitBtn4Click(); // search
    void BitBtn1Click(); // save
    void Button1Click(); // series panel
    void BitBtn2Click(); // add the difference
    void BitBtn3Click(); // subtract the difference
    void BitBtn5Click(); // close the panel
    const std::optional<KorrekturLaeufer>& laeufer() const { return m_laeufer; }
    // The slot edits (n + 1, the finish last).
    const QList<QLineEdit*>& zeitEdits() const { return m_edits; }

    QGroupBox* GroupBox1 = nullptr; // " Läufer "
    QLineEdit* Edit2 = nullptr;
    QPushButton* BitBtn4 = nullptr;
    QLabel* LabelName = nullptr;
    QLabel* LabelVerein = nullptr;
    QLabel* LabelKlasse = nullptr;
    QLabel* LabelStrecke = nullptr;
    QLineEdit* Edit1 = nullptr; // "zeitversetzter Start"
    QScrollArea* ScrollBox1 = nullptr;
    QPushButton* Button1 = nullptr; // "Serienkorrektur"
    QPushButton* BitBtn1 = nullptr; // "&Speichern"
    QFrame* PopUpPanel1 = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QComboBox* ComboBox2 = nullptr;
    QLineEdit* MaskEdit1 = nullptr;
    QPushButton* BitBtn2 = nullptr;
    QPushButton* BitBtn3 = nullptr;
    QPushButton* BitBtn5 = nullptr;

private:
    QList<Laufzeit> zeitenLesen() const;
    // The German notice for an edit whose minutes or seconds are 60 or more; empty when all read.
    QString ungueltigeZeit() const;
    void zeitenSchreiben(const QList<Laufzeit>& zeiten);
    void panelSchliessen();
    void serie(bool subtrahieren);
    Zeitaufloesung aufloesung() const;

    Session& m_session;
    QPointer<TimeReaderWindow> m_timing;
    std::function<QString(QWidget*)> m_suche;
    bool m_schliessen = false;
    std::optional<KorrekturLaeufer> m_laeufer;
    TZwischenZeiten m_unveraendert;
    QList<QLineEdit*> m_edits;
    QWidget* m_zeitenBox = nullptr;
};

} // namespace velocan
