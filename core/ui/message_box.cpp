#include "core/ui/message_box.h"

#include "core/ui/common_look.h"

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

    constexpr int bottomPanelHeight = 40;
    constexpr int leftPanelWidth = 49;
    constexpr int stripWidth = 5;
    constexpr int extraHeight = 70; // window height = browser height + 70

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
    Image1 = new QLabel(m_leftPanel);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(8, 11, 32, 32);

    m_bottomPanel = new QWidget(this);
    m_bottomPanel->setObjectName(QStringLiteral("Panel1"));
    BitBtn1 = new QPushButton(QStringLiteral("OK"), m_bottomPanel);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setGeometry(359, (bottomPanelHeight - 25) / 2, 75, 25);
    BitBtn1->setDefault(true);
    BitBtn2 = new QPushButton(QStringLiteral("Nein"), m_bottomPanel);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setGeometry(267, (bottomPanelHeight - 25) / 2, 75, 25);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);

    WebBrowser1 = new QTextBrowser(this);
    WebBrowser1->setObjectName(QStringLiteral("WebBrowser1"));
    WebBrowser1->setFrameShape(QFrame::NoFrame);
    WebBrowser1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    WebBrowser1->setOpenLinks(false);
    QPalette page = WebBrowser1->palette();
    page.setColor(QPalette::Base, Qt::white);
    WebBrowser1->setPalette(page);

    const int icon = 32;
    m_images = { style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(icon, icon),
        style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(icon, icon) };

    ShowDlgForm(QString(), ModeHinweis);
    adjustToContent();
}

void MessageWindow::ShowDlgForm(const QString& MeldStr, int ImgFlag)
{
    m_message = MeldStr;
    m_mode = ImgFlag == ModeFrage ? ModeFrage : ModeHinweis;
}

void MessageWindow::WB_LoadHTML(QTextBrowser* WebBrowser, const QString& HTMLCode)
{
    if (WebBrowser)
        WebBrowser->setHtml(HTMLCode);
}

QString MessageWindow::pageFor(const QString& MeldStr)
{
    QString text = MeldStr;
    const QString br = QStringLiteral("<br />");
    text.replace(QStringLiteral("\n\r"), br);
    text.replace(QStringLiteral("\r\n"), br);
    text.replace(QLatin1Char('\n'), br);
    text.replace(QLatin1Char('\r'), br);
    return pageHead + text + pageEnd;
}

void MessageWindow::showEvent(QShowEvent* event)
{
    FormShow();
    QDialog::showEvent(event);
}

void MessageWindow::FormShow()
{
    Image1->setPixmap(m_images.value(m_mode));
    if (m_mode == ModeFrage) {
        BitBtn1->setText(QStringLiteral("Ja"));
        BitBtn2->setVisible(true);
    } else {
        BitBtn1->setText(QStringLiteral("OK"));
        BitBtn2->setVisible(false);
    }
    BitBtn1->setFocus();
    WB_LoadHTML(WebBrowser1, pageFor(m_message));
    adjustToContent();
}

void MessageWindow::adjustToContent()
{
    const int browserWidth = clientWidth - leftPanelWidth - stripWidth;
    QTextDocument* document = WebBrowser1->document();
    document->setTextWidth(browserWidth);
    int h = qCeil(document->size().height());
    if (h <= maxBrowserHeight) {
        WebBrowser1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    } else {
        h = maxBrowserHeight;
        WebBrowser1->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    }
    const int height = h + extraHeight;
    setFixedSize(clientWidth, height);
    WebBrowser1->setGeometry(leftPanelWidth, stripWidth, browserWidth, h);
    m_leftPanel->setGeometry(0, 0, leftPanelWidth, height - bottomPanelHeight);
    m_bottomPanel->setGeometry(0, height - bottomPanelHeight, clientWidth, bottomPanelHeight);

    if (QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen()) {
        const QRect available = screen->availableGeometry();
        move(available.center() - QPoint(clientWidth / 2, height / 2));
    }
}

} // namespace velocan
