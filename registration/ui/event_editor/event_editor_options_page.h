#pragma once

#include <QPointer>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace velocan {

class EventEditorModel;
class NumberRangeGrid;
class Session;
class TBitCheckBox;
class FeeRateWindow;

// Page "Weitere Optionen" of the event editor: number ranges, automatic start numbers, the
// transponder translation, the certificate wish, fee administration and the preset fee rate.
class OptionsPage : public QWidget {
    Q_OBJECT
public:
    // The model and the session outlive the page.
    OptionsPage(EventEditorModel& model, Session& session, QWidget* parent = nullptr);

    // The page was admitted: everything is read from the working copy.
    void fill();
    // The editor was activated while the page is shown: the fee controls follow what the fee-rate
    // window left.
    void activate();
    // Before a save: what an open cell editor holds goes into the grid, and a grid changed since
    // its last check is checked and written. False (after the refusal's message) when the check
    // refused a row.
    bool commitNumberRanges();
    // Buttons whose save checks the grid itself; the focus moving to them does not check it first.
    void setSaveButtons(QList<QWidget*> buttons) { m_saveButtons = std::move(buttons); }

    void numberRangesToggled();
    void automaticNumbersToggled();
    void feeAdministrationToggled();
    void certificateToggled(); // "&Teilnehmerurkunde gewünscht"
    void translationTableToggled();
    void nextNumberChanged();
    void leavePresetRate();
    void presetRateStepped();
    // Checks the grid rows and writes them; false after a refusal.
    bool leaveNumberRanges();
    void openFeeRates(); // "Start&geldsätze"

    TBitCheckBox* m_numberRangesCheck = nullptr; // "&Nummernkreise für Laufstrecken verwenden"
    NumberRangeGrid* m_numberRangeGrid = nullptr;
    TBitCheckBox* m_automaticNumbersCheck = nullptr; // "a&utomatische Startnummernvergabe"
    QLineEdit* m_nextNumberEdit = nullptr;
    QLabel* m_nextNumberLabel = nullptr; // "nächste zu vergebende Startnummer"
    TBitCheckBox* m_translationTableCheck = nullptr; // "Übersetzungstabelle verwenden"
    TBitCheckBox* m_certificateCheck = nullptr; // "&Teilnehmerurkunde gewünscht"
    TBitCheckBox* m_feeAdministrationCheck = nullptr; // "Startgeld&verwaltung aktivieren"
    QPushButton* m_feeRatesButton = nullptr;
    QLabel* m_manualEntryLabel = nullptr; // "manuelle Teilnehmererfassung"
    QLabel* m_presetRateLabel = nullptr; // "Satz :"
    QLineEdit* m_presetRateEdit = nullptr;
    QSpinBox* m_presetRateSpin = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setNextNumberEnabled(bool enabled);
    void setGridEnabled(bool enabled);
    void setPresetRateEnabled(bool enabled);
    bool inGrid(const QWidget* widget) const;

    EventEditorModel& m_model;
    Session& m_session;
    QPointer<FeeRateWindow> m_feeRates;
    QList<QWidget*> m_saveButtons;
    bool m_filling = false;
    bool m_gridEdited = false; // cells changed since the grid was filled or last checked
    bool m_inGridExit = false;
};

} // namespace velocan
