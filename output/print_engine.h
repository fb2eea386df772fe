#pragma once

#include <QColor>
#include <QDateTime>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QPageLayout>
#include <QRect>
#include <QString>

#include <functional>
#include <limits>
#include <memory>

class QFontMetrics;
class QPagedPaintDevice;
class QPainter;

namespace velocan {

// Placement of the head and foot texts (the values of `Kopfausrichtung` and `Fussausrichtung`).
enum class Textausrichtung { Links = 0, Zentriert = 1, Rechts = 2 };

// The list options the engine reads, already chosen for the list kind being printed: the list
// printers fill it from the start-list or the result-list options.
struct Druckoptionen {
    QString Schrift = QStringLiteral("Arial"); // font name of the whole job
    bool StartlistenModus = false; // start list: the title gets the sort order appended
    bool Alphabetisch = false; // start lists only: " - Alphabetische Sortierung"
    bool Kopfzeile = false; // print `Kopftext` under the page header
    QString Kopftext;
    Textausrichtung Kopfausrichtung = Textausrichtung::Links;
    bool Fusszeile = false; // print `Fusstext` above the page foot; the list ends 5 mm higher
    QString Fusstext;
    Textausrichtung Fussausrichtung = Textausrichtung::Links;
    bool KopfSeite1 = false; // full header on the first page only, a short header on the others
    QImage Kopflogo; // drawn stretched into the header when not null
};

// The four event lines the header and the cover page show (stage races give their own).
struct Veranstaltungsdaten {
    QString Name;
    QString Veranstalter;
    QString Ort;
    QString Datum;
};

// First and last page to print. "All pages" has no upper limit.
struct Druckbereich {
    int Von = 1;
    int Bis = std::numeric_limits<int>::max();
    static Druckbereich alleSeiten() { return {}; }
    bool enthaelt(int seite) const { return Von <= seite && seite <= Bis; }
};

// The page state of the running job; lengths in whole millimetres from the paper's top left corner.
struct Druckseite {
    int Seite = 1; // the cover page is not counted
    int Papierhoehe = 297;
    int Papierbreite = 210;
    int VersatzX = 0;
    int VersatzY = 0;
    int Druckbreite = 210;
    int Druckhoehe = 297;
    int Unterkante = 283; // bottom limit of the list area; the page foot runs down from it
    int X = 10;
    int Y = 15;
    int DpiX = 300;
    int DpiY = 300;
};

// Lays out list pages in millimetres on any paged device: a printer or a PDF writer. The list
// printers move `seite().X`/`seite().Y`, ask for page breaks and draw through it; every drawing
// call is silently skipped while the current page lies outside the print range, so the layout
// (positions, breaks, page numbers) is the same whichever pages come out.
//
// A failing device (cannot start, cannot add a sheet) ends the job at once: later calls draw
// nothing, `DruckBeenden` returns false and `fehler()` says why. A job neither ended nor aborted
// when the engine goes away is aborted, so a half job never passes for a finished one.
class PrintEngine {
public:
    explicit PrintEngine(QPagedPaintDevice& geraet);
    ~PrintEngine();
    PrintEngine(const PrintEngine&) = delete;
    PrintEngine& operator=(const PrintEngine&) = delete;

    // Set before `DruckInitialisieren`.
    void setOptionen(const Druckoptionen& optionen);
    const Druckoptionen& optionen() const { return m_optionen; }
    void setVeranstaltung(const Veranstaltungsdaten& daten);
    void setDruckbereich(Druckbereich bereich);
    Druckbereich druckbereich() const { return m_bereich; }
    // Called when the job is aborted, e.g. QPrinter::abort() so the spooler drops the document.
    void setAbbruchFunktion(std::function<void()> abbrechen);
    // Told every text as it is drawn, with its page number (0 on the cover page): the screen
    // preview keeps the text of the page it shows.
    using Mitschrift = std::function<void(int seite, const QString& text)>;
    void setMitschrift(Mitschrift mitschrift) { m_mitschrift = std::move(mitschrift); }

    // Sets the orientation and page geometry and starts the document. False (with `fehler()`)
    // when the device cannot start.
    bool DruckInitialisieren(QPageLayout::Orientation ausrichtung = QPageLayout::Portrait);
    // Ends the document. False when the job failed or was aborted at any point, and when no page
    // of the list lay in the print range (the job is aborted then, no blank sheet comes out).
    bool DruckBeenden();
    // Ends the job as failed: nothing more is drawn, the device's abort function runs.
    void DruckAbbrechen(const QString& grund);

    bool aktiv() const; // started, not yet ended or aborted
    bool fehlgeschlagen() const { return !m_fehler.isEmpty(); }
    QString fehler() const { return m_fehler; }

    Druckseite& seite() { return m_seite; }
    const Druckseite& seite() const { return m_seite; }
    bool SeiteImDruckbereich() const;
    // Sheets produced so far, the cover page included.
    int gedruckteBlaetter() const { return m_blaetter; }
    // When the job was opened; the page foot prints it.
    QDateTime druckbeginn() const { return m_druckbeginn; }

    // Millimetres to device units (Trunc((mm − offset) × dpi / 25.4)), lengths without offset.
    int geraetX(int mm) const;
    int geraetY(int mm) const;
    int laengeX(int mm) const;
    int laengeY(int mm) const;
    // The device rectangle of a cell.
    QRect AusgabeRechtEck(int links, int oben, int hoehe, int breite) const;

    // Font of the following texts: `Druckoptionen::Schrift` in `punkt` points.
    void setSchrift(int punkt, bool fett = false);
    int schriftgroesse() const { return m_punkt; }
    bool fett() const { return m_fett; }
    void setFarbe(const QColor& farbe); // text colour, black at every header and foot
    // Width of `text` in device units in the current font.
    int textBreite(const QString& text) const;
    // A device width in whole millimetres, rounded up: what a text that wide takes on the paper.
    int millimeterX(int geraeteBreite) const;

    // Texts are placed by their top left corner at line `y` (mm).
    void TextAus(int x, int y, const QString& text); // starting at x mm
    void TextAusGeraet(int geraeteX, int y, const QString& text); // starting at a device x
    void TextRechts(int xEnde, int y, const QString& text); // ending at x mm
    // 0 at x 10, 1 centred on the printable width, 2 ending at `Papierbreite` − 10.
    void TextAusgerichtet(Textausrichtung ausrichtung, int y, const QString& text);
    // Into the cell `AusgabeRechtEck(links, oben, hoehe, breite)`: a text too wide is cut at the
    // cell's right edge after its last whole character (no half letters, none beyond the cell).
    void TextImRechteck(int links, int oben, int hoehe, int breite, const QString& text);
    // At x, its font reduced one point at a time while wider than `breite` mm; at `kleinstePunkt`
    // the text is elided ("…") to fit. The font is restored afterwards. Returns the size used.
    int TextEinpassen(int x, int y, int breite, const QString& text, int kleinstePunkt = 5);

    // Horizontal rule, pen 4 device units, from (X, Y) to (`Papierbreite` − 7, Y); X ends there.
    void LinieZeichnen();
    // The full page header with the list title; `Y` ends below its double rule.
    void Seitenkopfdrucken(const QString& listenbezeichnung);
    // The page foot down from `Unterkante` (which it moves).
    void SeitenfussDrucken();
    // Next page: the finished page names it in its foot, the new page gets its header.
    void Seitenumbruch();
    // A new page for the next list of the job: page number + 1, `Unterkante` reset, no header
    // and no foot (the next list prints its header). The list printer does not count it again.
    void NeueSeite();
    // `Unterkante` back to its value for the page (with or without foot text).
    void UnterkanteZuruecksetzen();
    // The cover page on a sheet of its own, with the page foot (not counted; the first list page
    // stays page 1). The result-list run prints it only when all pages are printed.
    void DeckBlattDrucken();

    // The last list title given to the header; the page break repeats it.
    QString listenbezeichnung() const { return m_listenbezeichnung; }
    // "* Einzelzeit in Teamergebnis nicht enthalten" in the page foot (team lists).
    void setEinzelzeitFussnote(bool an) { m_einzelzeitFussnote = an; }
    bool einzelzeitFussnote() const { return m_einzelzeitFussnote; }

    // For drawing the list printers need beyond texts and rules; null while no page is printed.
    QPainter* painter();

private:
    bool zeichnen(); // job running and the current page printed; begins its sheet on first use
    bool blattBeginnen(int blatt);
    void linieBei(int y);
    int basisLinie(int y) const;
    int zentriertX(const QString& text) const;
    QString passendGekuerzt(const QString& text, int breite) const;
    const QFontMetrics& metrik() const;
    struct Glyphen;
    const Glyphen& glyphen() const;
    void mitschreiben(const QString& text);

    QPagedPaintDevice& m_geraet;
    std::unique_ptr<QPainter> m_painter;
    Druckoptionen m_optionen;
    Veranstaltungsdaten m_veranstaltung;
    Druckbereich m_bereich;
    Druckseite m_seite;
    std::function<void()> m_abbrechen;
    Mitschrift m_mitschrift;
    QString m_fehler;
    QString m_listenbezeichnung;
    QFont m_font;
    mutable std::unique_ptr<QFontMetrics> m_metrik;
    // Glyphs and advances of the Latin-1 characters for each size and weight used: most list
    // texts are drawn and measured without shaping them again.
    mutable QHash<int, std::shared_ptr<Glyphen>> m_glyphen;
    mutable const Glyphen* m_aktuelleGlyphen = nullptr;
    QColor m_farbe = Qt::black;
    int m_punkt = 9;
    bool m_fett = false;
    bool m_begonnen = false;
    bool m_beendet = false;
    int m_blatt = 0; // page whose sheet is open: 0 none yet, -1 the cover page
    int m_blaetter = 0;
    bool m_imDeckblatt = false;
    QDateTime m_druckbeginn;
    bool m_einzelzeitFussnote = false;
};

} // namespace velocan
