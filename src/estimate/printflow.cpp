/*
 * Runs the estimate editor's print, image-export and statement flows, each returning the one
 * message to show or an empty string. A preview draws into FrmPrintPreview's paper; when the user
 * confirms, PrintEstimateOnPrinter prints the estimate again with a different second argument. It
 * switches to the stored printer for that job and restores the previous one afterwards. Image
 * export loads the estimate to propose a file name, asks for a path and writes a PDF or a BMP plus
 * JPEG. The statement flow records the print and skips the paper copy when g_bMailSent shows that
 * the preview mailed it.
 */
#include "printflow.h"

#include "print/frmprintpreview.h"
#include "print/printengine.h"
#include "print/printestimate.h"
#include "print/printstatement.h"
#include "core/estimatestore.h"
#include "send/sendglobals.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>

const QString kNoPrinterMessage = QStringLiteral("연결된 프린트기가 없습니다. 프린트 연결 후 재시작 하세요.");
const QString kPrintFailedMessage =
    QStringLiteral("정상적으로 수행할 수 없습니다.") + QStringLiteral("\r\n\r\n") + QStringLiteral("프린터가 설치되어있는지 확인하세요.");

const QString kNoStatementPrinterMessage = QStringLiteral("시스템에 설치된 프린터를 찾을 수 없습니다.");

namespace {
const QString kPrintReadFailed = QStringLiteral("견적서를 읽지 못해 인쇄하지 않았습니다.");
const QString kImageReadFailed = QStringLiteral("견적서를 읽지 못해 이미지를 저장하지 않았습니다.");
} // namespace

namespace {

QString SaveFailedMessage(const QString &path)
{
    // The path is shown with native separators after a blank line.
    return QStringLiteral("파일을 저장하지 못했습니다.") + QStringLiteral("\r\n\r\n") + QDir::toNativeSeparators(path);
}

QString ChooseWithDialog(QWidget *parent, const QString &proposedName)
{
    // Starts in the user's pictures folder, falling back to home when that location is empty or
    // not a directory.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QDir::homePath();
    QFileDialog dialog(parent, QStringLiteral("이미지 저장"), folder);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    const QString bmpFilter = QStringLiteral("Pictuer (*.bmp)");
    const QString pdfFilter = QStringLiteral("PDF (*.pdf)");
    dialog.setNameFilters({bmpFilter, pdfFilter});
    dialog.setDefaultSuffix(QStringLiteral("bmp"));
    // The default suffix follows the chosen filter, so a name typed without an extension gets .pdf
    // under the PDF filter and .bmp otherwise. SaveEstimateImage picks the format from that
    // suffix.
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog, pdfFilter](const QString &filter) {
        dialog.setDefaultSuffix(filter == pdfFilter ? QStringLiteral("pdf") : QStringLiteral("bmp"));
    });
    dialog.selectFile(proposedName);
    // Cancel or an empty selection yields an empty path, which ExportEstimateImageFlow treats as
    // cancelled.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

} // namespace

QString SelectStoredPrinter(const QString &storedPrinter)
{
    // With no installed printers, kNoPrinterMessage is returned before any selection is tried.
    if (InstalledPrinters().isEmpty())
        return kNoPrinterMessage;
    SelectPrinterByName(storedPrinter); // no match: the current printer stays
    return QString();
}

QString PrintEstimateOnPrinter(long estimCode, const QString &noteText, const QString &storedPrinter)
{
    const QString previous = CurrentPrinterName();
    const QString message = SelectStoredPrinter(storedPrinter);
    if (!message.isEmpty())
        return message;

    QString result;
    // A null surface draws on the current printer. On a read failure the started document is
    // aborted instead of ended, and the previous printer is still restored.
    const Result read = PrintEstimate(nullptr, estimCode, 8, noteText);
    if (!read.ok()) {
        PrinterAbortDoc();
        result = read.Message(kPrintReadFailed);
    } else if (!PrinterEndDoc().ok()) {
        result = kPrintFailedMessage;
    }
    // The stored printer was chosen for this job only.
    SelectPrinterByName(previous);
    return result;
}

QString PrintEstimateFlow(QWidget *parent, long estimCode, const QString &noteText, const QString &storedPrinter,
                          const FaxDocument *send)
{
    FrmPrintPreview preview(parent);
    // A read failure returns before the preview appears. When PrnOK is false after the dialog, an
    // empty message is returned.
    const Result read = PrintEstimate(&preview.picPaper(), estimCode, 1, noteText);
    if (!read.ok())
        return read.Message(kPrintReadFailed);
    if (send)
        preview.EnableSending(*send);
    preview.exec();
    if (!preview.PrnOK())
        return QString();
    return PrintEstimateOnPrinter(estimCode, noteText, storedPrinter);
}

QString EstimateImageFileName(const QString &printName, const QString &serial)
{
    QString name = printName;
    // Removes each of these nine characters wherever it occurs. For example, "A/B:C" with serial
    // "7" gives "ABC(7)".
    for (const QChar c : {u'\\', u'/', u':', u'*', u'?', u'"', u'<', u'>', u'|'})
        name.remove(c);
    return name + QLatin1Char('(') + serial + QLatin1Char(')');
}

QString SaveEstimateImage(const QString &path, long estimCode, const QString &noteText)
{
    // The extension check ignores case, so "X.PDF" also gets a PDF. On a read failure the partly
    // written file is removed.
    if (path.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive)) {
        std::unique_ptr<PrinterSurface> pdf = PrinterSurface::PdfFile(path);
        const Result read = PrintEstimate(pdf.get(), estimCode, 8, noteText);
        if (!read.ok()) {
            pdf->AbortDoc();
            QFile::remove(path);
            return read.Message(kImageReadFailed);
        }
        return pdf->EndDoc().ok() ? QString() : SaveFailedMessage(path);
    }

    PagePicture page;
    const Result read = PrintEstimate(&page, estimCode, 1, noteText);
    if (!read.ok())
        return read.Message(kImageReadFailed);
    // The BMP is written first, then ConvertBMPtoJPG makes the JPEG. A conversion failure reports
    // the JPEG's path from JpegBesideBmp.
    if (!page.Image().save(path, "BMP"))
        return SaveFailedMessage(path);
    if (!ConvertBMPtoJPG(path, 1, 0))
        return SaveFailedMessage(JpegBesideBmp(path));
    return QString();
}

QString ExportEstimateImageFlow(QWidget *parent, long estimCode, const QString &noteText, const ChooseFile &chooseFile)
{
    Estimate estimate;
    // The estimate is loaded here only to build the proposed name; SaveEstimateImage reads it
    // again while drawing.
    const Result read = EstimateStore::LoadEstimate(estimCode, &estimate);
    if (!read.ok())
        return read.Message(kImageReadFailed);
    const QString proposed = EstimateImageFileName(estimate.rPrintName, estimate.serial) + QStringLiteral(".bmp");
    // A supplied chooseFile replaces the save dialog.
    const QString path = chooseFile ? chooseFile(parent, proposed) : ChooseWithDialog(parent, proposed);
    if (path.isEmpty())
        return QString();
    return SaveEstimateImage(path, estimCode, noteText);
}

QString PrintStatementFlow(QWidget *parent, const Estimate &sheet)
{
    if (InstalledPrinters().isEmpty())
        return kNoStatementPrinterMessage;
    bool printed = false;
    // Cleared before the preview, so only a mail sent from this preview counts.
    g_bMailSent = false;
    {
        FrmPrintPreview preview(parent);
        PrintStatement(&preview.picPaper(), sheet);
        FaxDocument document;
        document.masterCode = sheet.code;
        document.faxStatus = short(sheet.sendFax);
        document.status = 1; // the transaction statement
        document.mail = SuggestMail(QStringLiteral("거래명세표"), sheet.serial, sheet.sName, sheet.rPrintName,
                                    sheet.rUserName, sheet.rEmail);
        preview.EnableSending(document);
        preview.exec();
        printed = preview.PrnOK();
    }
    if (!printed)
        return QString();
    // The print is recorded before anything reaches paper; if recording fails, nothing is printed.
    const Result recorded = EstimateStore::RecordStatementPrinted(sheet.code);
    if (!recorded.ok())
        return recorded.Message(QStringLiteral("명세서 발행일시를 기록하지 못해 인쇄하지 않았습니다."));
    // A statement mailed from the preview is not printed as well.
    if (g_bMailSent)
        return QString();
    // A null surface prints on the current printer. Unlike the estimate, no stored printer is
    // selected.
    return PrintStatement(nullptr, sheet).ok() ? QString() : kPrintFailedMessage;
}
