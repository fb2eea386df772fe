#pragma once

#include <QStringList>
#include <QWidget>

class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace velocan {

class ResultTransfer;
class Session;
class TimeTextEdit;

// Series correction: shifts every run time of one competition by the same amount. The changed
// results go to the server as a list transfer, which stores them in the event file and tells
// every station; the window itself never writes the file.
class SeriesCorrectionWindow : public QWidget {
    Q_OBJECT
public:
    explicit SeriesCorrectionWindow(Session& session, QWidget* parent = nullptr);

    void ComboBox1Change();
    void BitBtn1Click(); // "&Speichern"

    QComboBox* ComboBox1 = nullptr;
    TimeTextEdit* MaskEdit1 = nullptr;
    QLabel* LabelEinheit = nullptr;
    QRadioButton* RadioAddieren = nullptr;
    QRadioButton* RadioSubtrahieren = nullptr;
    QLabel* LabelLetzteZeit = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn2 = nullptr;

private:
    void listSent(const QList<qint32>& bestaetigt, bool vollstaendig);

    Session& m_session;
    ResultTransfer* m_transfer = nullptr;
    qsizetype m_gesendet = 0;
};

// "Zeitenrechner": adds a time difference to a stopped time or subtracts it, typically a course's
// start offset.
class TimeCalculatorWindow : public QWidget {
    Q_OBJECT
public:
    explicit TimeCalculatorWindow(Session& session, QWidget* parent = nullptr);

    void ComboBox1Change();
    void BitBtn1Click(); // "Zeiten addieren"
    void BitBtn2Click(); // "Zeiten subtrahieren"

    TimeTextEdit* MaskEdit1 = nullptr; // Zeit 1
    QComboBox* ComboBox1 = nullptr; // the course starts
    TimeTextEdit* MaskEdit3 = nullptr; // Zeit 2
    TimeTextEdit* MaskEdit2 = nullptr; // the result
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn2 = nullptr;

private:
    void rechnen(bool addieren);
    Session& m_session;
};

} // namespace velocan
