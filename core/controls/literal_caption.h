#pragma once

#include <QString>

namespace velocan {

// A text the user gave the event (a competition, age-class or special-scoring name) as the
// caption of a control that reads "&" as the mark of its shortcut letter: check boxes (the glyph
// box and Qt's), radio buttons, push buttons, group boxes, tab titles, menu entries. Every "&" is
// doubled, so that the control shows the text as it was typed and takes no shortcut from it.
inline QString literalCaption(const QString& text)
{
    QString caption = text;
    caption.replace(u'&', QStringLiteral("&&"));
    return caption;
}

// The user's text back from a caption that literalCaption made.
inline QString textOfLiteralCaption(const QString& caption)
{
    QString text = caption;
    text.replace(QStringLiteral("&&"), QStringLiteral("&"));
    return text;
}

} // namespace velocan
