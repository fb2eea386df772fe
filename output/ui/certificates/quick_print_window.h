#pragma once

#include "output/certificates/certificate_reader.h"
#include "output/certificates/certificate_selection.h"
#include "output/ui/certificates/certificate_print.h"

#include <QWidget>

#include <functional>
#include <memory>

class QAction;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPrinter;
class QPushButton;
class QTableWidget;
class QTimer;

namespace velocan {

class Session;

// "Urkunden - Schnelldruck" (Tag 0): one participant looked up by start number, typed, searched
// or read from a transponder, whose certificate prints at once on the chosen printer; and
// "Ergebnisschnellauskunft" (Tag 1): the same look-up with team results, without printing.
class TForm49 : public QWidget {
    Q_OBJECT
public:
    // Serial port settings of the reader, kept in the configuration file (family "Zordex" only).
    struct ComPortKeys;

    TForm49(Session& session, int tag, QWidget* parent = nullptr);
    ~TForm49() override;

    // Tests: the layout choice and the participant search answer without dialogs; prints go into
    // this PDF file (each print replaces it).
    void setDateiwahl(certificateui::Dateiwahl wahl) { m_dateiwahl = std::move(wahl); }
    void setTeilnehmersuche(std::function<QString(QWidget*)> suche) { m_suche = std::move(suche); }
    void druckeInPdf(const QString& pfad);
    // The reader's port path (a device path or "COMn"); set from the configuration otherwise.
    void setLeserPort(const QString& port) { m_leserPort = port; }
    certificates::UrkundenLeser& leser() { return *m_leser; }
    Urkundendrucker& drucker() { return *m_drucker; }
    int gedruckteUrkunden() const { return m_gedruckt; }

    bool druckmodus() const { return m_tag == 0; }
    void Urkundendatei1Click();
    void Druckerauswahl1Click();
    void Transponderverwenden1Click();
    void Laufzeitenrunden1Click();
    bool LaeuferSuchen();
    void Edit1Exit();
    void BitBtn1Click(); // print
    void BitBtn3Click(); // participant search
    void Button1Click(); // reload the event file
    void startnummerGelesen(int startnummer);

    QLineEdit* Edit1 = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn3 = nullptr;
    QPushButton* Button1 = nullptr;
    QFrame* Panel1 = nullptr;
    QFrame* Panel2 = nullptr;
    QFrame* Panel3 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label6 = nullptr;
    QLabel* Label7 = nullptr;
    QLabel* Label8 = nullptr;
    QLabel* Label9 = nullptr;
    QLabel* Label14 = nullptr;
    QLabel* Label15 = nullptr;
    QLabel* Label16 = nullptr;
    QLabel* Label18 = nullptr;
    QTableWidget* StringAlignGrid1 = nullptr;
    QMenuBar* MainMenu1 = nullptr;
    QMenu* Einstellungen1 = nullptr;
    QAction* Druckerauswahl1 = nullptr;
    QAction* Urkundendatei1 = nullptr;
    QAction* EinstellungComPort1 = nullptr;
    QAction* Transponderverwenden1 = nullptr;
    QAction* Laufzeitenrunden1 = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void aufbauen();
    void anzeigeLeeren();
    void zeigen(const certificates::Schnellsuche& s);

    Session& m_session;
    int m_tag = 0;
    bool m_zeitRunden = true;
    int m_exemplare = 1;
    QString m_urkundendatei;
    certificates::ZeitListeStand m_zeiten;
    certificates::Schnellsuche m_treffer;
    std::unique_ptr<QPrinter> m_printer;
    Urkundendrucker* m_drucker = nullptr;
    certificates::UrkundenLeser* m_leser = nullptr;
    QTimer* m_fortschritt = nullptr;
    int m_ticks = 0;
    int m_gedruckt = 0;
    QString m_pdfPfad;
    QString m_leserPort;
    certificateui::Dateiwahl m_dateiwahl;
    std::function<QString(QWidget*)> m_suche;
};

} // namespace velocan
