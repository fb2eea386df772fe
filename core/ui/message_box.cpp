/*
 * Builds and lays out the program's message window: a left strip with the icon for the kind, a
 * white text browser that shows the message as a small HTML page, and a bottom bar with a yes and
 * a no button. setMessage only stores the text, kind and safe answer, and the widgets change only
 * when the window is shown. At that point showMessage sets the icon, the button texts, the default
 * button and the focus, then renders the page and resizes. adjustToContent measures the rendered
 * page at the browser's width and sizes the whole window around it, so it has to run after the
 * HTML is loaded.
 */
#include "core/ui/message_box.h"

#include "core/ui/common_look.h"
#include "core/ui/window_placement.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTextBrowser>
#include <QTextDocument>
#include <QtMath>

namespace velocan {

namespace {

    // Fixed layout sizes in pixels. With clientWidth 460 the browser is 460 - 49 - 5 = 406 pixels
    // wide.
    constexpr int bottomPanelHeight = 40;
    constexpr int leftPanelWidth = 49;
    constexpr int stripWidth = 5;
    constexpr int extraHeight = 70; // window height = browser height + 70

    // The message is inserted after the opening paragraph tag, so it is centred unless it brings
    // its own markup, such as an element with class "left". pageEnd closes that paragraph and the
    // page.
    const QString pageHead
        = QStringLiteral("<html>\r\n"
                         "<head>\r\n"
                         "<title></title>\r\n"
                         "<style type=\"text/css\">\r\n"
                         "ul{font-family:Verdana;font-size:8pt;color:#343434;}\r\n"
                         "li{list-style-type:bullet;font-family:Verdana;font-size:8pt;color:#343434;}\r\n"
                         "p{font-family:Verdana;font-size:8pt;color:#343434; text-align:center}\r\n"
                         ".left{font-family:Verdana;font-size:8pt;color:#343434; text-align:left}\r\n"
                         "</style>\r\n"
                         "</head>\r\n"
                         "<body bgcolor=\"#FFFFFF\">\r\n"
                         "<p>\r\n");
    const QString pageEnd = QStringLiteral("</p></body></html>");

} // namespace

MessageWindow::MessageWindow(QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("DlgForm"));
    setModal(true);
    look::installFontSubstitutions();

    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(240, 244, 251));
    setPalette(palette);

    m_leftPanel = new QWidget(this);
    m_leftPanel->setObjectName(QStringLiteral("Panel2"));
    m_iconLabel = new QLabel(m_leftPanel);
    m_iconLabel->setObjectName(QStringLiteral("Image1"));
    m_iconLabel->setGeometry(8, 11, 32, 32);

    m_bottomPanel = new QWidget(this);
    m_bottomPanel->setObjectName(QStringLiteral("Panel1"));
    m_yesButton = new QPushButton(QStringLiteral("OK"), m_bottomPanel);
    m_yesButton->setObjectName(QStringLiteral("BitBtn1"));
    // The buttons sit at fixed x positions in the 460-wide bottom bar and are centred vertically:
    // (40 - 25) / 2 = 7.
    m_yesButton->setGeometry(359, (bottomPanelHeight - 25) / 2, 75, 25);
    m_yesButton->setDefault(true);
    m_noButton = new QPushButton(QStringLiteral("Nein"), m_bottomPanel);
    m_noButton->setObjectName(QStringLiteral("BitBtn2"));
    m_noButton->setGeometry(267, (bottomPanelHeight - 25) / 2, 75, 25);
    connect(m_yesButton, &QPushButton::clicked, this, &QDialog::accept);
    // The no button ends with Rejected directly instead of going through reject(), so it always
    // answers no, even when the safe answer is yes.
    connect(m_noButton, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });

    m_browser = new QTextBrowser(this);
    m_browser->setObjectName(QStringLiteral("WebBrowser1"));
    m_browser->setFrameShape(QFrame::NoFrame);
    m_browser->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Links in a message are not followed inside the window.
    m_browser->setOpenLinks(false);
    QPalette page = m_browser->palette();
    page.setColor(QPalette::Base, Qt::white);
    m_browser->setPalette(page);

    const int icon = 32;
    // The order must match Kind: index 0 is the question icon and index 1 the notice icon, because
    // showMessage looks them up by the enum's value.
    m_images = { style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(icon, icon),
        style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(icon, icon) };

    // Starts as an empty notice so the window has a defined size before the first message is set.
    setMessage(QString(), Kind::Notice);
    adjustToContent();
}

void MessageWindow::setMessage(const QString& message, Kind kind, SafeAnswer safe)
{
    m_message = message;
    m_kind = kind;
    m_safe = safe;
}

void MessageWindow::reject()
{
    // A notice closed by Escape gives Rejected, although its OK button accepts. A question gives
    // Accepted only when its safe answer is Yes.
    if (m_kind == Kind::Question && m_safe == SafeAnswer::Yes)
        done(QDialog::Accepted);
    else
        done(QDialog::Rejected);
}

void MessageWindow::showHtml(QTextBrowser* browser, const QString& html)
{
    if (browser)
        browser->setHtml(html);
}

QString MessageWindow::pageFor(const QString& message)
{
    QString text = message;
    const QString br = QStringLiteral("<br />");
    // The two-character pairs are replaced before the single characters so each pair becomes one
    // break, not two. For example, "a\n\rb" becomes "a<br />b".
    text.replace(QStringLiteral("\n\r"), br);
    text.replace(QStringLiteral("\r\n"), br);
    text.replace(QLatin1Char('\n'), br);
    text.replace(QLatin1Char('\r'), br);
    return pageHead + text + pageEnd;
}

void MessageWindow::showEvent(QShowEvent* event)
{
    showMessage();
    QDialog::showEvent(event);
}

void MessageWindow::showMessage()
{
    // value() returns an empty pixmap for an index outside the list instead of failing.
    m_iconLabel->setPixmap(m_images.value(static_cast<int>(m_kind)));
    QPushButton* safeButton = m_yesButton;
    if (m_kind == Kind::Question) {
        m_yesButton->setText(QStringLiteral("Ja"));
        m_noButton->setVisible(true);
        if (m_safe == SafeAnswer::No)
            safeButton = m_noButton;
    } else {
        m_yesButton->setText(QStringLiteral("OK"));
        m_noButton->setVisible(false);
    }
    // Enter answers with the button that keeps the data.
    m_yesButton->setDefault(safeButton == m_yesButton);
    m_noButton->setDefault(safeButton == m_noButton);
    // Focus also goes to the safe button, so Space answers the same way as Enter.
    safeButton->setFocus();
    showHtml(m_browser, pageFor(m_message));
    // Runs after the HTML is set because the height is measured from the rendered page.
    adjustToContent();
}

void MessageWindow::adjustToContent()
{
    const int browserWidth = clientWidth - leftPanelWidth - stripWidth;
    QTextDocument* document = m_browser->document();
    document->setTextWidth(browserWidth);
    // Rounded up so the last line is not clipped. For example, a page 123.2 high gives a browser
    // height of 124 and a window height of 194.
    int h = qCeil(document->size().height());
    // Up to 400 pixels the window grows with the text and shows no scroll bar. A longer page is
    // capped at 400 (window height 470) and scrolls.
    if (h <= maxBrowserHeight) {
        m_browser->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    } else {
        h = maxBrowserHeight;
        m_browser->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    }
    const int height = h + extraHeight;
    setFixedSize(clientWidth, height);
    m_browser->setGeometry(leftPanelWidth, stripWidth, browserWidth, h);
    m_leftPanel->setGeometry(0, 0, leftPanelWidth, height - bottomPanelHeight);
    m_bottomPanel->setGeometry(0, height - bottomPanelHeight, clientWidth, bottomPanelHeight);

    // Every message at the screen's centre, at the height it takes.
    if (isVisible())
        centreOnScreen(this);
}

} // namespace velocan
