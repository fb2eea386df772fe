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

    void BitCheckBox1Click(); // number ranges
    void BitCheckBox2Click(); // automatic start numbers
    void BitCheckBox3Click(); // fee administration
    void BitCheckBox4Click(); // certificate wish
    void BitCheckBox5Click(); // translation table
    void Edit8Change();
    void Edit7Exit();
    void UpDown1Click();
    // Checks the grid rows and writes them; false after a refusal.
    bool StringAlignGrid1Exit();
    void Button5Click(); // "Start&geldsätze"

    TBitCheckBox* BitCheckBox1 = nullptr; // "&Nummernkreise für Laufstrecken verwenden"
    NumberRangeGrid* StringAlignGrid1 = nullptr;
    TBitCheckBox* BitCheckBox2 = nullptr; // "a&utomatische Startnummernvergabe"
    QLineEdit* Edit8 = nullptr;
    QLabel* Label8 = nullptr; // "nächste zu vergebende Startnummer"
    TBitCheckBox* BitCheckBox5 = nullptr; // "Übersetzungstabelle verwenden"
    TBitCheckBox* BitCheckBox4 = nullptr; // "&Teilnehmerurkunde gewünscht"
    TBitCheckBox* BitCheckBox3 = nullptr; // "Startgeld&verwaltung aktivieren"
    QPushButton* Button5 = nullptr;
    QLabel* Label17 = nullptr; // "manuelle Teilnehmererfassung"
    QLabel* Label18 = nullptr; // "Satz :"
    QLineEdit* Edit7 = nullptr;
    QSpinBox* UpDown1 = nullptr;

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
