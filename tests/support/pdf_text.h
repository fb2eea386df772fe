#pragma once

#include <QList>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <algorithm>

namespace velocan::test {

// The text of a PDF file as `pdftotext -layout` gives it; empty when it cannot be read.
inline QString pdfText(const QString& pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), { QStringLiteral("-layout"), pdf, QStringLiteral("-") });
    if (!p.waitForFinished(30000))
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

// One word of `pdftotext -bbox`, its box in millimetres from the paper's top left corner.
struct PdfWord {
    QString text;
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
};

// A page of a PDF file: its size in millimetres and its words in the order they were drawn.
struct PdfPage {
    double width = 0;
    double height = 0;
    QList<PdfWord> words;
};

// The pages of a PDF file with the box of every word; empty when it cannot be read.
inline QList<PdfPage> pdfPages(const QString& pdf)
{
    constexpr double kMmPerPoint = 25.4 / 72.0;
    QProcess p;
    p.start(QStringLiteral("pdftotext"), { QStringLiteral("-bbox"), pdf, QStringLiteral("-") });
    if (!p.waitForFinished(60000))
        return {};
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    static const QRegularExpression pageRe(R"re(<page width="([\d.]+)" height="([\d.]+)">)re");
    static const QRegularExpression wordRe(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
    QList<PdfPage> pages;
    for (const QString& part : html.split(QStringLiteral("</page>"))) {
        const auto head = pageRe.match(part);
        if (!head.hasMatch())
            continue;
        PdfPage page { head.captured(1).toDouble() * kMmPerPoint, head.captured(2).toDouble() * kMmPerPoint, {} };
        auto it = wordRe.globalMatch(part);
        while (it.hasNext()) {
            const auto m = it.next();
            QString text = m.captured(5);
            text.replace(QStringLiteral("&amp;"), QStringLiteral("&"))
                .replace(QStringLiteral("&lt;"), QStringLiteral("<"))
                .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
                .replace(QStringLiteral("&quot;"), QStringLiteral("\""));
            page.words.append({ text, m.captured(1).toDouble() * kMmPerPoint, m.captured(2).toDouble() * kMmPerPoint,
                m.captured(3).toDouble() * kMmPerPoint, m.captured(4).toDouble() * kMmPerPoint });
        }
        pages.append(page);
    }
    return pages;
}

// The pairs of words on one line of the page (their tops within half a millimetre) whose boxes run
// into each other by more than `tolerance` millimetres, as "left word | right word" with the line's
// position: texts printed over each other. Words that merely touch pass.
inline QStringList overlappingWords(const PdfPage& page, double tolerance = 0.1)
{
    QStringList found;
    for (qsizetype i = 0; i < page.words.size(); ++i) {
        for (qsizetype j = i + 1; j < page.words.size(); ++j) {
            const PdfWord& a = page.words.at(i);
            const PdfWord& b = page.words.at(j);
            if (qAbs(a.top - b.top) >= 0.5)
                continue;
            if (std::min(a.right, b.right) - std::max(a.left, b.left) > tolerance) {
                const bool aFirst = a.left <= b.left;
                found.append(QStringLiteral("%1 | %2 at %3 mm")
                                 .arg(aFirst ? a.text : b.text, aFirst ? b.text : a.text)
                                 .arg(a.top, 0, 'f', 1));
            }
        }
    }
    return found;
}

} // namespace velocan::test
