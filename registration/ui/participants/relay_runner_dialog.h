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
    void acceptRunners();

    // The controls; each keeps its fixed object name ("BitBtn2", "Name_Edit1").
    QLabel* m_headerLabel = nullptr;
    QScrollArea* m_rowArea = nullptr; // the runner rows
    QPushButton* m_cancelButton = nullptr; // "&Abbrechen"
    QPushButton* m_acceptButton = nullptr; // "Ü&bernehmen"

    // Index i is row i; row 0 is the hidden row that stays empty.
    QList<QLabel*> m_rowLabels;
    QList<QLineEdit*> m_familyNameEdits;
    QList<QLineEdit*> m_firstNameEdits;

private:
    void build(int staffelLaeuferAnzahl, const QStringList& runnerList);

    Prompter& m_prompter;
};

} // namespace velocan
