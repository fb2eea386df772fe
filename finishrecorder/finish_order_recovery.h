#pragma once

#include "core/text_file.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <map>
#include <memory>
#include <optional>

class QLockFile;

namespace velocan {

// The recovery copy of a finish order that has unsaved changes. The recorder writes it again after
// every change, atomically, so that a crash, a power cut or a killed program loses no start number
// typed at the line; the next start offers it. It lies in the program folder, since a list that
// was never saved has no folder of its own, and names the finish-order file the list belongs to.
// Several recorders may run side by side: each takes a slot of its own ("~Zieleinlauf.tmp",
// "~Zieleinlauf_2.tmp", ...), held by a lock file that a killed program leaves stale. A recorder that
// starts finds every copy that no running recorder holds, whichever slot it lies in, and holds
// those slots while it offers them, so that no recorder started meanwhile offers them too.
class FinishOrderRecovery {
public:
    struct Entry {
        QString startNumber;
        QString remark;
        friend bool operator==(const Entry&, const Entry&) = default;
    };
    struct Content {
        QString zieleinlaufDateiname; // empty for a list that was never saved
        QList<Entry> entries;
        friend bool operator==(const Content&, const Content&) = default;
    };

    static constexpr int kSlots = 16;
    static inline const QString kHeaderLine = QStringLiteral("[Velocan - Zieleinlauf Sicherungskopie]");
    static inline const QString kEndLine = QStringLiteral("[Ende]");

    // The copy's bytes, UTF-8 since the path may hold any character, CR LF after every line: the
    // header, the finish-order file's path, one line "number;remark;" per entry, "[Ende]".
    static QByteArray encode(const Content& content);
    // The content of a copy's bytes; nothing, and the German reason in `fehler`, when they are no
    // complete copy (no header, an entry that is no start number, no "[Ende]").
    static std::optional<Content> decode(const QByteArray& bytes, QString* fehler = nullptr);

    // The slot files of `folder`: the copy and its lock file.
    static QString copyPath(const QString& folder, int slot);
    static QString lockPath(const QString& folder, int slot);

    explicit FinishOrderRecovery(QString folder);
    ~FinishOrderRecovery();
    FinishOrderRecovery(const FinishOrderRecovery&) = delete;
    FinishOrderRecovery& operator=(const FinishOrderRecovery&) = delete;

    // Takes the first slot of the folder that no running recorder holds. False when none can be
    // taken (the folder cannot be written, or every slot is held); `fehler()` then says why.
    bool acquire();
    bool acquired() const { return m_slot > 0; }
    // The copy of the slot taken; empty before acquire().
    QString path() const;
    const QString& fehler() const { return m_fehler; }

    // The slots whose copy no running recorder holds: the own slot first when it holds one, then the
    // others in order. They stay held (no other recorder offers them) until dropped, taken over or
    // released.
    QList<int> claimLeftCopies();
    textfile::Status read(int slot, Content& content) const;
    // Removes the copy of a slot found by claimLeftCopies().
    void remove(int slot);
    QString keepAside(int slot, const QString& suffix);
    // Makes a claimed slot this recorder's own, so that the copy taken over is written where it lies
    // and no other one is left behind; the former own slot, which then holds no copy, is given up.
    // False, and nothing changed, when the own slot still holds a copy.
    bool adopt(int slot);
    // Gives up the claimed slots that were neither dropped nor taken over: they are offered again at
    // the next start.
    void releaseClaims();
    int slot() const { return m_slot; }

    // Whether the slot holds a copy: one that a recorder left which ended without saving.
    bool exists() const;
    textfile::Status read(Content& content) const;
    // Rewrites the copy atomically: a crash leaves the former copy or the new one.
    textfile::Status write(const Content& content);
    void remove();
    // Renames the copy to "<copy><suffix>" (an older one of that name is replaced), so that the
    // next change does not overwrite what may still be read by hand: a copy that cannot be read
    // (".defekt"), one that was neither taken nor dropped (".alt"). The new path; empty when it
    // could not be renamed.
    QString keepAside(const QString& suffix);

private:
    QString m_folder;
    int m_slot = 0;
    std::unique_ptr<QLockFile> m_lock;
    std::map<int, std::unique_ptr<QLockFile>> m_claims;
    QString m_fehler;
};

} // namespace velocan
