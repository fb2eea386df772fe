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

    void BitBtn1Click(); // "&OK"
    void BitBtn3Click(); // toggles the scheme

    QListWidget* ListBox1 = nullptr; // male classes
    QListWidget* ListBox2 = nullptr; // female classes
    QPushButton* BitBtn1 = nullptr; // "&OK"
    QPushButton* BitBtn2 = nullptr; // "&Abbruch"
    QPushButton* BitBtn3 = nullptr; // toggle

private:
    void fill(FederationScheme scheme);

    AgeClasses& m_classes;
    Prompter& m_prompter;
    FederationScheme m_scheme = FederationScheme::Complete;
};

} // namespace velocan
