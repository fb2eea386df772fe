/*
 * Fills the version properties from values compiled into the program. The constructor points the
 * object at the running executable. SetExecutableFile stores a file and reruns
 * FindFileVersionInfo, which first empties every property and fills them only when the stored file
 * resolves to the running executable, so any other file reads as one without a version block.
 * countryCodeFor turns the compiled-in language and code page into the string-table name.
 */
#include "platform/version_info.h"

#include "platform/version_values.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace velocan::platform {

TFileVersionInfo::TFileVersionInfo() { SetExecutableFile(ownExecutableFile()); }

void TFileVersionInfo::SetExecutableFile(const QString& file)
{
    m_ExecutableFile = file;
    FindFileVersionInfo();
}

void TFileVersionInfo::FindFileVersionInfo()
{
    m_CompanyName.clear();
    m_FileDescription.clear();
    m_FileVersion.clear();
    m_InternalName.clear();
    m_LegalCopyright.clear();
    m_LegalTradeMarks.clear();
    m_OriginalFilename.clear();
    m_ProductName.clear();
    m_ProductVersion.clear();
    m_Comments.clear();
    m_CountryCode.clear();

    // Only our own file has a version block (the one compiled in); any other file has none.
    const QString own = QFileInfo(ownExecutableFile()).canonicalFilePath();
    // canonicalFilePath resolves links and gives an empty string for a file that does not exist,
    // so a link to the program counts as the program and a missing file never matches.
    const QString asked = QFileInfo(m_ExecutableFile).canonicalFilePath();
    // Checking own for emptiness keeps an unresolvable own path from matching an equally empty
    // asked path.
    if (own.isEmpty() || asked != own)
        return;

    m_CountryCode = countryCodeFor(VELOCAN_VERSION_LANGUAGE, VELOCAN_VERSION_CODE_PAGE);
    m_CompanyName = QStringLiteral(VELOCAN_VERSION_COMPANY_NAME);
    m_FileDescription = QStringLiteral(VELOCAN_VERSION_FILE_DESCRIPTION);
    m_FileVersion = QStringLiteral(VELOCAN_VERSION_FILE_VERSION);
    m_InternalName = QStringLiteral(VELOCAN_VERSION_INTERNAL_NAME);
    m_LegalCopyright = QStringLiteral(VELOCAN_VERSION_LEGAL_COPYRIGHT);
    m_LegalTradeMarks = QStringLiteral(VELOCAN_VERSION_LEGAL_TRADEMARKS);
    m_OriginalFilename = QStringLiteral(VELOCAN_VERSION_ORIGINAL_FILENAME);
    m_ProductName = QStringLiteral(VELOCAN_VERSION_PRODUCT_NAME);
    m_ProductVersion = QStringLiteral(VELOCAN_VERSION_PRODUCT_VERSION);
    m_Comments = QStringLiteral(VELOCAN_VERSION_COMMENTS);
}

QString TFileVersionInfo::ownExecutableFile()
{
    // Same fallback before an application object exists: the /proc/self/exe link.
    if (QCoreApplication::instance())
        return QCoreApplication::applicationFilePath();
    return QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
}

QString TFileVersionInfo::countryCodeFor(unsigned language, unsigned codePage)
{
    // Each value is masked to 16 bits, printed as four zero-padded hex digits and upper-cased:
    // language 0x1A and code page 0x3B5 give "001A03B5", and 0x1001A is cut to "001A".
    return QStringLiteral("%1%2")
        .arg(language & 0xFFFFu, 4, 16, QLatin1Char('0'))
        .arg(codePage & 0xFFFFu, 4, 16, QLatin1Char('0'))
        .toUpper();
}

} // namespace velocan::platform
