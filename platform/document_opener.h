#pragma once

#include <QString>
#include <QStringList>

namespace velocan::platform {

// Opens a file with the program the desktop associates with it (exported lists, PDFs, the manual).
class DocumentOpener {
public:
    virtual ~DocumentOpener() = default;
    // False when the file does not exist or the desktop could not hand it to a program.
    virtual bool open(const QString& path) = 0;
};

// Records the files a window asks to open and answers with a preset result; for tests.
class FakeDocumentOpener : public DocumentOpener {
public:
    bool open(const QString& path) override
    {
        m_opened.append(path);
        return m_result;
    }
    void setResult(bool result) { m_result = result; }
    const QStringList& opened() const { return m_opened; }

private:
    QStringList m_opened;
    bool m_result = true;
};

} // namespace velocan::platform
