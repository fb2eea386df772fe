#pragma once

#include <QString>

class QLabel;

namespace velocan {

namespace platform {
    class DocumentOpener;
}

// Opens a file with the program the desktop associates with it; when that fails, the notice
// "Es ist ein Fehler aufgetreten". True when the file was handed over.
bool DateiOeffnen(const QString& path);
// The opener DateiOeffnen uses (nullptr: the desktop's). Tests install a fake.
void setDocumentOpener(platform::DocumentOpener* opener);

// Shortens the caption of a label to about `width` pixels: characters are kept from the start
// while the label stays within width - 8 pixels, then "..." follows. A caption that fits already
// stays as it is.
void BeschriftungKuerzen(QLabel* label, int width);

// This computer's name as the network knows it.
QString RechnernameLesen();

} // namespace velocan
