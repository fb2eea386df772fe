#pragma once

#include "registration/age_classes.h"

#include <QDialog>

class QListWidget;
class QPushButton;

namespace velocan {

class Prompter;

// "Altersklassenauswahl gemäß Altersklasseneinteilung des DLV": appends classes of the federation's
// complete or shortened scheme to the working copy.
class FederationSchemeDialog : public QDialog {
    Q_OBJECT
public:
    FederationSchemeDialog(AgeClasses& classes, Prompter& prompter, QWidget* parent = nullptr);

    void applyScheme(); // "&OK"
    void toggleScheme();

    QListWidget* m_maleClassList = nullptr;
    QListWidget* m_femaleClassList = nullptr;
    QPushButton* m_okButton = nullptr; // "&OK"
    QPushButton* m_cancelButton = nullptr; // "&Abbruch"
    QPushButton* m_schemeButton = nullptr; // switches between the complete and the shortened scheme

private:
    void fill(FederationScheme scheme);

    AgeClasses& m_classes;
    Prompter& m_prompter;
    FederationScheme m_scheme = FederationScheme::Complete;
};

} // namespace velocan
