#pragma once

#include <QString>

#include <memory>

class QLockFile;

namespace velocan::platform {

// Makes sure a program runs only once per user and computer (`Einmalstart`). The guard is a lock
// file named after the executable; the operating system frees it when the process ends, and a lock
// left behind by a crashed process is recognised as stale, so a crash never blocks the next start.
class SingleInstance {
public:
    // Guard named after the running executable (see guardNameFor).
    SingleInstance();
    // Guard with an explicit name, kept in `folder` (empty: the user's runtime folder, else the
    // temporary folder). Tests use their own folder so they never meet a real program.
    explicit SingleInstance(const QString& name, const QString& folder = QString());
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // Takes the guard without waiting. False while another living process (or another object in
    // this process) holds it. Once acquired, the guard stays held until release() or destruction.
    bool tryAcquire();
    void release();
    bool isAcquired() const;

    QString name() const { return m_name; }
    QString lockFilePath() const { return m_path; }

    // The guard's name: the file name without folder and without a ".exe" ending ("Zezavev" for
    // both "/opt/velocan/Zezavev" and "C:\\Velocan\\Zezavev.exe"). Only ".exe" is removed, so a
    // Linux program name is never cut short.
    static QString guardNameFor(const QString& executablePath);

private:
    QString m_name;
    QString m_path;
    std::unique_ptr<QLockFile> m_lock;
    bool m_acquired = false;
};

} // namespace velocan::platform
