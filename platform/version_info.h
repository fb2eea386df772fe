#pragma once

#include <QString>

namespace velocan::platform {

// The version block of the program file (`TFileVersionInfo`). On Linux an executable carries no
// version resource; the values are compiled in from the project version by CMake. Only the
// program's own file "has" them: setting `ExecutableFile` to any other file leaves every
// property empty, as a file without a version resource would.
class TFileVersionInfo {
public:
    // Reads the version block of the running program.
    TFileVersionInfo();

    QString CompanyName() const { return m_CompanyName; }
    QString FileDescription() const { return m_FileDescription; }
    QString FileVersion() const { return m_FileVersion; }
    QString InternalName() const { return m_InternalName; }
    QString LegalCopyright() const { return m_LegalCopyright; }
    QString LegalTradeMarks() const { return m_LegalTradeMarks; }
    QString OriginalFilename() const { return m_OriginalFilename; }
    QString ProductName() const { return m_ProductName; }
    QString ProductVersion() const { return m_ProductVersion; }
    QString Comments() const { return m_Comments; }
    // Language and code page of the version block, four upper-case hex digits each ("040704E4").
    QString CountryCode() const { return m_CountryCode; }

    QString ExecutableFile() const { return m_ExecutableFile; }
    // Stores the file and reads its version block again.
    void SetExecutableFile(const QString& file);
    void FindFileVersionInfo();

    // The running program's file.
    static QString ownExecutableFile();
    // Language and code page as the version block's string table names them.
    static QString countryCodeFor(unsigned language, unsigned codePage);

private:
    QString m_ExecutableFile;
    QString m_CompanyName;
    QString m_FileDescription;
    QString m_FileVersion;
    QString m_InternalName;
    QString m_LegalCopyright;
    QString m_LegalTradeMarks;
    QString m_OriginalFilename;
    QString m_ProductName;
    QString m_ProductVersion;
    QString m_Comments;
    QString m_CountryCode;
};

} // namespace velocan::platform
