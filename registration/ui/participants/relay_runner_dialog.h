#pragma once

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>

class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;

namespace velocan {

class Prompter;

// "Erfassung Staffelläufer": the family and first names of the runners of one relay team, one
// row per runner. The dialog stores nothing; its opener reads the rows after "Ü&bernehmen".
class RelayRunnerDialog : public QDialog {
    Q_OBJECT
public:
    // `runnerList`: the lines "FamName, Vorname" the opener shows for the team; row i is prefilled
    // from line i. `staffelLaeuferAnzahl` <= 0 builds no row.
    RelayRunnerDialog(
        Prompter& prompter, int staffelLaeuferAnzahl, const QStringList& runnerList, QWidget* parent = nullptr);

    // One filled row: a row counts as a runner when its family name holds more than blanks; the
    // names come trimmed.
    struct Runner {
        int row = 0; // 1-based
        QString famName;
        QString vorname;
    };
    // The runners in row order.
    QList<Runner> runners() const;

    // "Ü&bernehmen": accepts unless a name holds what the event's files cannot keep.
    void BitBtn2Click();

    QLabel* Label1 = nullptr; // header text
    QScrollArea* ScrollBox1 = nullptr;
    QPushButton* BitBtn1 = nullptr; // "&Abbrechen"
    QPushButton* BitBtn2 = nullptr; // "Ü&bernehmen"

    // Index i is row i; row 0 is the hidden row that stays empty.
    QList<QLabel*> MyLabel;
    QList<QLineEdit*> Name_Edit;
    QList<QLineEdit*> Vorname_Edit;

private:
    void FormCreate(int staffelLaeuferAnzahl, const QStringList& runnerList);

    Prompter& m_prompter;
};

} // namespace velocan
