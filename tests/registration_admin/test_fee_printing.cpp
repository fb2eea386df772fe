// Receipts and the fee statement, printed from the fee window into PDF and read back with pdftotext.
#include "core/text_file.h"
#include "output/ui/receipts/fee_print.h"
#include "registration/ui/admin/fee_administration_window.h"
#include "tests/registration_admin/fee_fixture.h"
#include "tests/support/qt_printers.h"
#include "tests/support/test_session.h"

#include <QLineEdit>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace velocan::test {
namespace {

    // What read() gets back from the printed PDF: the text as pdftotext lays it out with -layout,
    // and the page count taken from the form feeds in that text.
    struct Pdf {
        QString text; // with -layout
        int pages = 0;
    };

    class FeePrintingTest : public ::testing::Test {
    protected:
        QTemporaryDir m_dir;
        TestSession m_services;
        QString m_pdf;
        // Starts non-empty so that a test asserting an empty m_error fails when the hook was never
        // called.
        QString m_error = "not printed";
        QString m_docName;
        // Counts calls of the hook, so a test can check that a refused receipt printed nothing at
        // all.
        int m_prints = 0;

        // Writes the event file and hands it to the session's document; the tests call it before
        // building the window.
        void open(const QStringList& lines)
        {
            const QString path = m_dir.filePath("lauf.vca");
            ASSERT_TRUE(textfile::writeLines(path, lines));
            m_services.document().adopt(path, lines, {});
            // Every print goes to this one file, so read() always sees the most recent print only.
            m_pdf = m_dir.filePath("druck.pdf");
        }
        // The hook the program sets, with a PDF file in place of the print dialog.
        FeePrintHook toPdf()
        {
            // m_error takes what printFeeDocumentOn returns; the tests treat an empty string as a
            // successful print. m_docName keeps the title the printer was given, which tells a
            // receipt from a statement.
            return [this](FeeDocument document, const FeePrintData& daten, QWidget*) {
                ++m_prints;
                QPrinter printer(QPrinter::HighResolution);
                printer.setOutputFormat(QPrinter::PdfFormat);
                printer.setOutputFileName(m_pdf);
                m_error = printFeeDocumentOn(printer, document, daten);
                m_docName = printer.docName();
            };
        }
        Pdf read()
        {
            QProcess p;
            // The "-" sends the text to standard output. If pdftotext cannot run, the text stays
            // empty and the later checks fail.
            p.start("pdftotext", { "-layout", m_pdf, "-" });
            EXPECT_TRUE(p.waitForFinished(10000));
            Pdf pdf;
            pdf.text = QString::fromUtf8(p.readAllStandardOutput());
            pdf.pages = static_cast<int>(pdf.text.count(u'\f'));
            return pdf;
        }
    };

    TEST_F(FeePrintingTest, ReceiptOfAClubListsItsFeesAndThePaidAmount)
    {
        open(feeEvent({ feeParticipant(1, "LG Nord", "12,00{00,00}"), feeParticipant(2, "LG Nord", "12,00{00,00}"),
            feeParticipant(3, "LG Nord", "12,00{00,00}") }));
        m_services.session.settings(); // organiser defaults: empty
        FeeAdministrationWindow w(m_services.session, toPdf());
        // Postcode and town typed into the fields before printing appear on the receipt; the town
        // also heads the dated line.
        w.m_postcodeEdit->setText("01234");
        w.m_townEdit->setText("Nordstadt");
        w.m_receiptButton->click();
        ASSERT_EQ(m_error, "");
        EXPECT_EQ(m_docName, "Quittungsdruck");
        const Pdf pdf = read();
        EXPECT_EQ(pdf.pages, 1);
        // Three participants at 12,00 each give 3 × 12,00 = 36,00 €.
        for (const char* expected :
            { "LG Nord", "01234", "Nordstadt, den 01.05.2024", "Quittung", "Stadtlauf", "Startgeldabrechnung",
                "3 Teilnehmer", "á 12,00 €", "36,00 €", "Betrag dankend erhalten", "Unterschrift" })
            EXPECT_TRUE(pdf.text.contains(QString::fromUtf8(expected))) << expected << "\n" << pdf.text.toStdString();
        // With no correction and nothing open, the receipt carries neither a special-price line
        // nor a discount line.
        EXPECT_FALSE(pdf.text.contains("Sonderpreis"));
        EXPECT_FALSE(pdf.text.contains("Nachlass"));
        EXPECT_TRUE(m_services.prompter.texts().isEmpty());
    }

    TEST_F(FeePrintingTest, ReceiptAsksWhenPaidDiffersAndPrintsTheDiscount)
    {
        open(feeEvent({ feeParticipant(1, "LG Nord", "12,00{00,00}"), feeParticipant(2, "LG Nord", "12,00{00,00}"),
            feeParticipant(3, "LG Nord", "12,00{-12,00}") }));
        FeeAdministrationWindow w(m_services.session, toPdf());
        ASSERT_EQ(w.m_totalEdit->text(), "36,00");
        // Paid 30,00 differs from the total of 36,00, so printing asks first.
        w.m_paidEdit->setText("30,00");
        // "Nein" stops the print: the hook is not called, and only the question is shown.
        m_services.prompter.script({ MsgResult::No });
        w.m_receiptButton->click();
        EXPECT_EQ(m_prints, 0);
        ASSERT_EQ(m_services.prompter.texts().size(), 1);
        EXPECT_TRUE(m_services.prompter.texts().at(0).startsWith("Das bereits gezahlte Startgeld stimmt nicht"));

        // On "Ja" the receipt prints the shortfall as a discount, 30,00 − 36,00 = -6,00, and 30,00
        // € as the amount received.
        m_services.prompter.script({ MsgResult::Yes });
        w.m_receiptButton->click();
        ASSERT_EQ(m_error, "");
        const QString text = read().text;
        EXPECT_TRUE(text.contains("Nachlass")) << text.toStdString();
        EXPECT_TRUE(text.contains("-6,00")) << text.toStdString();
        EXPECT_TRUE(text.contains(QString::fromUtf8("30,00 €"))) << text.toStdString();
    }

    TEST_F(FeePrintingTest, ReceiptShowsASpecialPriceFromACorrection)
    {
        // The correction line holds total;open;paid for the club, so its total of 20 replaces 2 ×
        // 12,00 = 24,00 and is printed as the special price.
        open(feeEvent({ feeParticipant(1, "LG Nord", "12,00{00,00}"), feeParticipant(2, "LG Nord", "12,00{00,00}") },
            { "LG Nord;20;0;20;" }));
        FeeAdministrationWindow w(m_services.session, toPdf());
        ASSERT_EQ(w.m_totalEdit->text(), "20,00");
        w.m_receiptButton->click();
        ASSERT_EQ(m_error, "");
        const QString text = read().text;
        EXPECT_TRUE(text.contains(QString::fromUtf8("Sonderpreis : 20,00 €"))) << text.toStdString();
    }

    // 42 rows fit the first page: 50 clubs need a second one with the headings repeated.
    TEST_F(FeePrintingTest, StatementBreaksPagesAndRepeatsTheHeadings)
    {
        // Fifty clubs with one participant each at 10,00 and -4,00 open give statement totals of
        // 500,00 €, -200,00 € and 50 × 6,00 = 300,00 €.
        QStringList participants;
        for (int i = 1; i <= 50; ++i)
            participants << feeParticipant(
                i, QStringLiteral("Verein %1").arg(i, 2, 10, QLatin1Char('0')), "10,00{-04,00}");
        open(feeEvent(participants));
        FeeAdministrationWindow w(m_services.session, toPdf());
        w.m_statementButton->click();
        ASSERT_EQ(m_error, "");
        EXPECT_EQ(m_docName, "Abrechnung drucken");
        const Pdf pdf = read();
        EXPECT_EQ(pdf.pages, 2);
        const QStringList pages = pdf.text.split(u'\f');
        ASSERT_GE(pages.size(), 2);
        // Clubs 1 to 42 fill the first page, and club 43 is the first on the second.
        EXPECT_TRUE(pages.at(0).contains("Verein 42"));
        EXPECT_FALSE(pages.at(0).contains("Verein 43"));
        EXPECT_TRUE(pages.at(0).contains("Seite 2"));
        EXPECT_TRUE(pages.at(1).contains("Fortsetzung Startgeldabrechnung"));
        EXPECT_TRUE(pages.at(1).contains("Seite 2"));
        EXPECT_TRUE(pages.at(1).contains("Meldungen"));
        EXPECT_TRUE(pages.at(1).contains("Verein 50"));
        EXPECT_TRUE(pages.at(1).contains("50 Meldungen"));
        EXPECT_TRUE(pages.at(1).contains(QString::fromUtf8("500,00 €"))) << pages.at(1).toStdString();
        EXPECT_TRUE(pages.at(1).contains(QString::fromUtf8("-200,00 €")));
        EXPECT_TRUE(pages.at(1).contains(QString::fromUtf8("300,00 €")));
    }

} // namespace
} // namespace velocan::test
