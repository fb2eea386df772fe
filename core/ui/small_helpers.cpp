#include "core/ui/small_helpers.h"

#include "core/ui/message_box.h"
#include "platform/computer_name.h"
#include "platform/desktop_document_opener.h"

#include <QLabel>

namespace velocan {

namespace {

    platform::DocumentOpener*& installedOpener()
    {
        static platform::DocumentOpener* opener = nullptr;
        return opener;
    }

    platform::DocumentOpener& documentOpener()
    {
        if (platform::DocumentOpener* opener = installedOpener())
            return *opener;
        static platform::DesktopDocumentOpener desktop;
        return desktop;
    }

} // namespace

bool DateiOeffnen(const QString& path)
{
    if (documentOpener().open(path))
        return true;
    HinweisAnzeigen(QStringLiteral("Es ist ein Fehler aufgetreten"));
    return false;
}

void setDocumentOpener(platform::DocumentOpener* opener) { installedOpener() = opener; }

void BeschriftungKuerzen(QLabel* label, int width)
{
    if (!label)
        return;
    const QString caption = label->text();
    const int limit = width - 8;
    // The label sizes itself to its caption; its size hint is that width.
    auto wider = [label, limit](const QString& text) {
        label->setText(text);
        return label->sizeHint().width() > limit;
    };
    if (!wider(caption)) {
        label->adjustSize();
        return;
    }
    QString shortened;
    for (const QChar c : caption) {
        shortened += c;
        if (wider(shortened))
            break;
    }
    label->setText(shortened + QStringLiteral("..."));
    label->adjustSize();
}

QString RechnernameLesen() { return platform::computerName(); }

} // namespace velocan
