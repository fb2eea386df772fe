#include "core/event_document.h"

#include "core/teilnehmerzeile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QThread>

namespace velocan {

namespace {

    const QString kTeilnehmer = QStringLiteral("[Teilnehmer]");
    const QString kEnde = QStringLiteral("[Ende]");
    const QString kOhneErgebnis = QStringLiteral(";99:99:99,99;");

    textfile::Status fehler(textfile::Error error, const QString& message) { return { error, message }; }

} // namespace

QString StaffeldateiName(const QString& eventPath)
{
    if (eventPath.size() < 3)
        return {};
    return eventPath.chopped(3) + QStringLiteral("vsf");
}

EventDocument::EventDocument(QObject* parent)
    : QObject(parent)
    , m_pause([](int ms) { QThread::msleep(static_cast<unsigned long>(ms)); })
{
}

void EventDocument::setEvent(const QString& path)
{
    m_wettkampfDateiName = path;
    m_staffelDateiPfad = StaffeldateiName(path);
    m_speicherDateiName = path;
}

void EventDocument::adopt(const QString& path, QStringList event, QStringList relay)
{
    setEvent(path);
    m_wettkampfdatei = std::move(event);
    m_staffelliste = std::move(relay);
    emit changed(DocumentChange::Whole, 0);
}

void EventDocument::clear()
{
    m_wettkampfdatei.clear();
    m_staffelliste.clear();
    m_staffelTN.clear();
    emit changed(DocumentChange::Whole, 0);
}

void EventDocument::warten()
{
    // Stations that meet at a held file spread their next attempts over half a second.
    m_pause(QRandomGenerator::global()->bounded(500));
}

// Runs `versuch` again after a random pause while it fails because a file is held (on Linux: an
// open error other than "not found"), at most kMaxVersuche times.
template <typename Versuch>
static textfile::Status mitWiederholung(Versuch&& versuch, const std::function<void()>& warten)
{
    textfile::Status s;
    for (int v = 1;; ++v) {
        s = versuch();
        if (s.error != textfile::Error::OpenFailed || v >= EventDocument::kMaxVersuche)
            break;
        warten();
    }
    if (s.error == textfile::Error::OpenFailed)
        s.message += QStringLiteral(" Die Datei ist möglicherweise von einer anderen Station geöffnet. "
                                    "Bitte versuchen Sie es noch einmal.");
    return s;
}

textfile::Status EventDocument::readFiles(const QString& eventPath, QStringList& event, QStringList& relay)
{
    if (eventPath.isEmpty())
        return fehler(textfile::Error::NotFound, QStringLiteral("Es ist keine Veranstaltungsdatei gewählt."));
    const QString relayPath = StaffeldateiName(eventPath);
    event.clear();
    relay.clear();
    textfile::Status r = textfile::readLines(eventPath, event);
    if (!r || relayPath.isEmpty())
        return r;
    r = textfile::readLines(relayPath, relay);
    if (r.error == textfile::Error::NotFound)
        return {}; // an event without relay teams has no relay file
    return r;
}

textfile::Status EventDocument::TeilnehmerLaden()
{
    if (m_wettkampfDateiName.isEmpty())
        return fehler(textfile::Error::NotFound, QStringLiteral("Es ist keine Veranstaltungsdatei gewählt."));

    // Both files go into new lists; the shared ones change only when both were read.
    QStringList event;
    QStringList relay;
    const textfile::Status s = mitWiederholung(
        [&]() -> textfile::Status {
            event.clear();
            relay.clear();
            textfile::Status r = textfile::readLines(m_wettkampfDateiName, event);
            if (!r || m_staffelDateiPfad.isEmpty())
                return r;
            r = textfile::readLines(m_staffelDateiPfad, relay);
            if (r.error == textfile::Error::NotFound)
                return {}; // an event without relay teams has no relay file
            return r;
        },
        [this] { warten(); });
    if (s) {
        m_wettkampfdatei.swap(event);
        m_staffelliste.swap(relay);
        emit changed(DocumentChange::Whole, 0);
    }
    return s;
}

textfile::Status EventDocument::speichern(const QString& eventPath, const QString& relayPath)
{
    if (eventPath.isEmpty())
        return fehler(textfile::Error::OpenFailed, QStringLiteral("Es ist keine Veranstaltungsdatei gewählt."));
    const QString ordner = QFileInfo(eventPath).absolutePath();
    if (!QFileInfo(ordner).isDir()) // nothing to wait for
        return fehler(textfile::Error::NotFound,
            QStringLiteral("Der Ordner \"%1\" wurde nicht gefunden.").arg(QDir::toNativeSeparators(ordner)));

    return mitWiederholung(
        [&]() -> textfile::Status {
            textfile::Status r = textfile::writeLines(eventPath, m_wettkampfdatei);
            if (!r || relayPath.isEmpty())
                return r;
            if (!m_staffelliste.isEmpty())
                return textfile::writeLines(relayPath, m_staffelliste);
            // A relay file left from before would bring deleted teams back at the next load.
            QFile alt(relayPath);
            if (alt.exists() && !alt.remove())
                return fehler(textfile::Error::WriteFailed,
                    QStringLiteral("Die Staffeldatei \"%1\" konnte nicht gelöscht werden (%2).")
                        .arg(relayPath, alt.errorString()));
            return {};
        },
        [this] { warten(); });
}

textfile::Status EventDocument::TeilnehmerSpeichern()
{
    const QString relayPath = (m_speicherDateiName == m_wettkampfDateiName && !m_staffelDateiPfad.isEmpty())
        ? m_staffelDateiPfad
        : StaffeldateiName(m_speicherDateiName);
    return speichern(m_speicherDateiName, relayPath);
}

textfile::Status EventDocument::SpeichernUnter(const QString& path)
{
    // The relay file travels with the copy; the open event and its save target stay as they were.
    return speichern(path, StaffeldateiName(path));
}

EinfuegenErgebnis EventDocument::Einfuegen(
    const QString& netzZeile, int netzStartnummer, const QStringList& recStaffelListe)
{
    const qsizetype t = m_wettkampfdatei.indexOf(kTeilnehmer, 1);
    const qsizetype ende = t < 0 ? -1 : m_wettkampfdatei.indexOf(kEnde, t + 1);
    if (ende < 0) // not a valid event file: nothing can be inserted
        return { kErrorCode2, 0 };

    EinfuegenErgebnis e;
    e.TeilnehmerAnzahl = static_cast<int>(ende - t); // present lines plus the new one

    // Lines are ascending: insert before the first line whose number is greater, or before the
    // first line without a number, which is "[Ende]" in a sound file.
    qsizetype an = ende;
    for (qsizetype i = t + 1; i <= ende; ++i) {
        bool ok = false;
        const int n = startnummerVon(m_wettkampfdatei.at(i), &ok);
        if (ok && n == netzStartnummer) {
            e.NetzStatus = kErrorCode2;
            return e;
        }
        if (!ok || n > netzStartnummer) {
            an = i;
            break;
        }
    }

    // A line break inside the line would split it into two lines of the file.
    QString zeile = netzZeile;
    zeile.remove(u'\r');
    zeile.remove(u'\n');
    m_wettkampfdatei.insert(an, zeile);
    e.NetzStatus = kEmpfangen;
    emit changed(DocumentChange::Participant, netzStartnummer);
    if (zeile.contains(kStaffelmeldung))
        StaffelTNEinfuegen(netzStartnummer, recStaffelListe);
    return e;
}

bool EventDocument::CheckErgebnisse(bool ergebnisseVorhanden)
{
    if (ergebnisseVorhanden)
        return true;
    TeilnehmerLaden(); // a failed load keeps the lines in memory, which are then asked
    const qsizetype t = m_wettkampfdatei.indexOf(kTeilnehmer, 1);
    if (t < 0)
        return false;
    for (qsizetype i = t + 1; i < m_wettkampfdatei.size(); ++i) {
        const QString& zeile = m_wettkampfdatei.at(i);
        if (zeile == kEnde)
            break;
        if (!zeile.contains(kOhneErgebnis))
            return true;
    }
    return false;
}

void EventDocument::staffelTNLoeschen(int startnummer)
{
    const QString praefix = QString::number(startnummer) + u';';
    m_staffelliste.removeIf([&](const QString& zeile) { return zeile.startsWith(praefix); });
}

void EventDocument::StaffelTNLoeschen(int startnummer)
{
    staffelTNLoeschen(startnummer);
    emit changed(DocumentChange::RelayRunners, startnummer);
}

void EventDocument::StaffelTNEinfuegen(int startnummer, const QStringList& recStaffelListe)
{
    if (recStaffelListe.isEmpty())
        return;
    staffelTNLoeschen(startnummer);
    qsizetype an = m_staffelliste.size();
    for (qsizetype i = 0; i < m_staffelliste.size(); ++i) {
        bool ok = false;
        const int n = startnummerVon(m_staffelliste.at(i), &ok);
        if (ok && n >= 0 && n > startnummer) {
            an = i;
            break;
        }
    }
    for (qsizetype k = 0; k < recStaffelListe.size(); ++k)
        m_staffelliste.insert(an + k, recStaffelListe.at(k));
    emit changed(DocumentChange::RelayRunners, startnummer);
}

void EventDocument::ReadStaffelTN(const QString& stnr)
{
    m_staffelTN.clear();
    const QString praefix = stnr + u';';
    const qint32 startnr = stnr.toInt();
    for (const QString& zeile : std::as_const(m_staffelliste)) {
        if (!zeile.startsWith(praefix))
            continue;
        const QStringList felder = zeile.sliced(praefix.size()).split(u';');
        TStaffelTN tn;
        tn.Startnr = startnr;
        bool ok = false;
        const int id = felder.value(0).toInt(&ok);
        tn.ID = ok ? id : -1;
        tn.FamName = felder.value(1).left(kMaxNamenslaenge);
        tn.Vorname = felder.value(2).left(kMaxNamenslaenge);
        m_staffelTN.append(tn);
    }
}

textfile::Status EventDocument::normalizeRelayLines()
{
    for (QString& zeile : m_staffelliste) {
        if (!zeile.endsWith(u';'))
            zeile.append(u';');
    }
    if (m_staffelliste.isEmpty())
        return {};
    return mitWiederholung([&] { return textfile::writeLines(m_staffelDateiPfad, m_staffelliste); }, [this] { warten(); });
}

} // namespace velocan
