#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace velocan::test {

// A fresh program folder for one test: VELOCAN_HOME points at a temporary folder while the
// object lives and is restored afterwards.
class TempProgramFolder {
public:
    TempProgramFolder();
    ~TempProgramFolder();
    TempProgramFolder(const TempProgramFolder&) = delete;
    TempProgramFolder& operator=(const TempProgramFolder&) = delete;

    // The folder, ending with "/", as ProgrammPfad() gives it.
    QString path() const;
    QString file(const QString& relative) const { return path() + relative; }

private:
    QTemporaryDir m_dir;
    QByteArray m_previous;
    bool m_hadPrevious = false;
};

// Path of a stored sample file in tests/data.
QString testDataFile(const QString& name);

} // namespace velocan::test
