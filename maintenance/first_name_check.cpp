#include "maintenance/first_name_check.h"

#include "core/starter_database.h"

#include <QSqlDatabase>
#include <QSqlError>

namespace velocan::maintenance {

QString genusText(int genus)
{
    if (genus == 1)
        return QStringLiteral("männl.");
    if (genus == 0)
        return QStringLiteral("weibl.");
    return {};
}

Pruefergebnis pruefen(const QList<QPair<QString, int>>& paare)
{
    Pruefergebnis ergebnis;
    if (paare.size() <= 1)
        return ergebnis;
    ergebnis.geprueft = static_cast<int>(paare.size());
    for (qsizetype i = 1; i < paare.size(); ++i) {
        const auto& vorher = paare.at(i - 1);
        const auto& jetzt = paare.at(i);
        if (vorher.first != jetzt.first || genusText(vorher.second).isEmpty() || genusText(jetzt.second).isEmpty()
            || vorher.second == jetzt.second)
            continue;
        // Rows are distinct and ordered, so a name has at most these two rows with a valid sex.
        ergebnis.zeilen.append({ vorher.first, vorher.second });
        ergebnis.zeilen.append({ jetzt.first, jetzt.second });
    }
    return ergebnis;
}

FirstNameCheck::FirstNameCheck(StarterDatabase& database)
    : m_database(database)
{
}

bool FirstNameCheck::check(Pruefergebnis& ergebnis)
{
    m_lastError.clear();
    const QList<QPair<QString, int>> paare = m_database.vornameGenusPairs();
    if (!m_database.lastError().isEmpty()) {
        m_lastError = m_database.lastError();
        return false;
    }
    ergebnis = pruefen(paare);
    return true;
}

bool FirstNameCheck::correct(const QString& vorname, int genus)
{
    m_lastError.clear();
    if (!m_database.isOpen()) {
        m_lastError = QStringLiteral("Die Datenbank ist nicht geöffnet.");
        return false;
    }
    // A transaction of its own, committed at once: the rows are not held locked until the program
    // ends, and a correction that was confirmed is stored.
    QSqlDatabase db = m_database.connection();
    if (!db.transaction()) {
        m_lastError = db.lastError().text();
        return false;
    }
    if (!m_database.setGenusForVorname(vorname, genus)) {
        m_lastError = m_database.lastError();
        db.rollback();
        return false;
    }
    if (!db.commit()) {
        m_lastError = QStringLiteral("Die Korrektur konnte nicht gespeichert werden:\n%1").arg(db.lastError().text());
        db.rollback();
        return false;
    }
    return true;
}

} // namespace velocan::maintenance
