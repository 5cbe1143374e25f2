/*
 * Runs the user-facing print flows. An estimate is previewed on a page picture and, when
 * confirmed, printed on the stored printer, which is selected for that job only. An estimate can
 * also be saved as BMP/JPEG or PDF. A statement is previewed, its first print is recorded, and
 * then it is printed. Each flow returns a message to show, or empty text when there is nothing to
 * show.
 */
#include "printflow.h"

#include "print/frmprintpreview.h"
#include "print/printengine.h"
#include "print/printestimate.h"
#include "print/printstatement.h"
#include "db/dbservice.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>

const QString kNoPrinterMessage = QStringLiteral("연결된 프린트기가 없습니다. 프린트 연결 후 재시작 하세요.");
const QString kPrintFailedMessage =
    QStringLiteral("정상적으로 수행할 수 없습니다.") + QStringLiteral("\r\n\r\n") + QStringLiteral("프린터가 설치되어있는지 확인하세요.");

const QString kNoStatementPrinterMessage = QStringLiteral("시스템에 설치된 프린터를 찾을 수 없습니다.");

namespace {

QString SaveFailedMessage(const QString &path)
{
    return QStringLiteral("파일을 저장하지 못했습니다.") + QStringLiteral("\r\n\r\n") + QDir::toNativeSeparators(path);
}

QString ChooseWithDialog(QWidget *parent, const QString &proposedName)
{
    // Starts in the Pictures folder, or in the home folder when the system gives none or the path
    // is not a directory.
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
    // Changing the filter changes the suffix added to a bare name, so choosing PDF yields a .pdf
    // path that SaveEstimateImage recognises.
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog, pdfFilter](const QString &filter) {
        dialog.setDefaultSuffix(filter == pdfFilter ? QStringLiteral("pdf") : QStringLiteral("bmp"));
    });
    dialog.selectFile(proposedName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

} // namespace

QString SelectStoredPrinter(const QString &storedPrinter)
{
    if (InstalledPrinters().isEmpty())
        return kNoPrinterMessage;
    SelectPrinterByName(storedPrinter); // no match: the current printer stays
    return QString();
}

QString PrintEstimateOnPrinter(long estimCode, const QString &noteText, const QString &storedPrinter)
{
    // Taken before selecting so that the job's printer can be undone afterwards, whether or not
    // printing succeeded.
    const QString previous = CurrentPrinterName();
    const QString message = SelectStoredPrinter(storedPrinter);
    if (!message.isEmpty())
        return message;

    QString result;
    // Width 8 is the printer's frame pen. A NotFound estimate also fails this test, so even its
    // drawn empty form is dropped.
    if (!PrintEstimate(nullptr, estimCode, 8, noteText)) {
        PrinterAbortDoc(); // the database error has been reported
    } else if (!PrinterEndDoc()) {
        result = kPrintFailedMessage;
    }
    // The stored printer was chosen for this job only.
    SelectPrinterByName(previous);
    return result;
}

QString PrintEstimateFlow(QWidget *parent, long estimCode, const QString &noteText, const QString &storedPrinter)
{
    FrmPrintPreview preview(parent);
    // The preview uses pen width 1 on its page picture; if the estimate cannot be loaded, the
    // preview is never shown.
    if (!PrintEstimate(&preview.picPaper(), estimCode, 1, noteText))
        return QString();
    preview.exec();
    if (!preview.PrnOK())
        return QString();
    return PrintEstimateOnPrinter(estimCode, noteText, storedPrinter);
}

QString EstimateImageFileName(const QString &printName, const QString &serial)
{
    QString name = printName;
    // Strips characters that Windows forbids in file names: name "A/B" with serial "7" gives
    // "AB(7)".
    for (const QChar c : {u'\\', u'/', u':', u'*', u'?', u'"', u'<', u'>', u'|'})
        name.remove(c);
    return name + QLatin1Char('(') + serial + QLatin1Char(')');
}

QString SaveEstimateImage(const QString &path, long estimCode, const QString &noteText)
{
    // The output type follows the extension, compared case-insensitively; any other path is
    // written as BMP and then converted.
    if (path.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive)) {
        std::unique_ptr<PrinterSurface> pdf = PrinterSurface::PdfFile(path);
        // A failed load abandons the PDF document, and no message is produced for it here.
        if (!PrintEstimate(pdf.get(), estimCode, 8, noteText)) {
            pdf->AbortDoc();
            return QString();
        }
        return pdf->EndDoc() ? QString() : SaveFailedMessage(path);
    }

    PagePicture page;
    if (!PrintEstimate(&page, estimCode, 1, noteText))
        return QString();
    if (!page.Image().save(path, "BMP"))
        return SaveFailedMessage(path);
    // The JPEG is converted from the saved BMP; if conversion fails, the message names the JPEG
    // path.
    if (!ConvertBMPtoJPG(path, 1, 0))
        return SaveFailedMessage(JpegBesideBmp(path));
    return QString();
}

QString ExportEstimateImageFlow(QWidget *parent, long estimCode, const QString &noteText, const ChooseFile &chooseFile)
{
    bool failed = false;
    const std::optional<EstimateSheet> sheet = LoadEstimateSheet(estimCode, &failed);
    // failed means the sheet could not be read at all; a missing sheet is a separate case with its
    // own message.
    if (failed)
        return QString();
    if (!sheet)
        return QStringLiteral("저장된 견적서를 찾을 수 없습니다.");
    const QString proposed = EstimateImageFileName(sheet->r_printname, sheet->serial) + QStringLiteral(".bmp");
    // A chooseFile callback, when given, replaces the save dialog.
    const QString path = chooseFile ? chooseFile(parent, proposed) : ChooseWithDialog(parent, proposed);
    if (path.isEmpty())
        return QString();
    return SaveEstimateImage(path, estimCode, noteText);
}

bool RecordStatementPrinted(long estimCode)
{
    // Only the first print is recorded. The editor holds no transaction
    // open, so the statement takes effect at once, saved estimate or not.
    const QString sql = QStringLiteral("UPDATE estimate_master SET estim_receipt_datetime = NOW() WHERE estim_code = ")
        + QString::number(estimCode) + QStringLiteral(" AND estim_receipt_datetime IS NULL");
    cMySQL *connection = MainConnection();
    if (!connection)
        return false;
    SQLExecute(sql);
    // Success is judged by the connection's error number after the statement runs.
    return connection->err_no() == 0;
}

QString PrintStatementFlow(QWidget *parent, const StatementSheet &sheet, long estimCode)
{
    if (InstalledPrinters().isEmpty())
        return kNoStatementPrinterMessage;
    bool printed = false;
    {
        FrmPrintPreview preview(parent);
        PrintStatement(&preview.picPaper(), sheet);
        preview.exec();
        printed = preview.PrnOK();
    }
    if (!printed)
        return QString();
    // Recording comes before printing, so a failed update means nothing reaches the printer.
    if (!RecordStatementPrinted(estimCode))
        return QString(); // reported by the service layer; nothing is printed
    QString error;
    // The error text from PrintStatement is not shown; any failure becomes the generic printer
    // message.
    return PrintStatement(nullptr, sheet, &error) ? QString() : kPrintFailedMessage;
}
