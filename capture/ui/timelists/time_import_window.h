#pragma once

#include "capture/timelists/time_export_converters.h"
#include "capture/ui/timelists/file_dialog_hook.h"

#include <QWidget>

class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace velocan {

class Session;

// "Zeiten importieren aus …": an export of a stopwatch or timing program converted into a time
// list and saved.
class TimeImportWindow : public QWidget {
    Q_OBJECT
public:
    TimeImportWindow(Session& session, timeexport::Quelle quelle, QWidget* parent = nullptr);

    void setFileDialog(TimeListFileDialog hook) { m_fileDialog = std::move(hook); }
    timeexport::Quelle quelle() const { return m_quelle; }
    const timelistfile::TimeList& zeitliste() const { return m_konvertierung.zeitliste; }

    void BitBtn1Click(); // browse
    void Edit1Exit();
    void BitBtn4Click(); // "Zeit konvertieren"
    void Button1Click(); // "Weiter >>>"
    void BitBtn5Click(); // "OK" of the progress panel
    void BitBtn2Click(); // "Zeit speichern"

    QLabel* Label1 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn4 = nullptr;
    QPushButton* BitBtn2 = nullptr;
    QPushButton* BitBtn3 = nullptr;
    QFrame* PopUpPanel1 = nullptr;
    QLabel* Label2 = nullptr;
    QPushButton* BitBtn5 = nullptr;
    QFrame* PopUpPanel2 = nullptr;
    QListWidget* ListBox1 = nullptr;
    QPushButton* Button1 = nullptr;

private:
    void konvertieren(int stoppung);
    void ablehnen(const QString& meldung);

    Session& m_session;
    timeexport::Quelle m_quelle;
    timeexport::Rundung m_rundung;
    TimeListFileDialog m_fileDialog;
    QStringList m_zeilen;
    timeexport::Konvertierung m_konvertierung;
};

} // namespace velocan
