#pragma once

#include "send/pagehandover.h"

#include "core/estimatestore.h"

#include <QString>
#include <functional>

class QWidget;
struct Estimate;

// The estimate editor's print and image flows, after its own save question.
// Each returns the text of the one message the editor shows afterwards, or ""
// when there is nothing to tell (done, or cancelled by the user).

// "연결된 프린트기가 없습니다. 프린트 연결 후 재시작 하세요."
extern const QString kNoPrinterMessage;
// "정상적으로 수행할 수 없습니다." CR LF CR LF "프린터가 설치되어있는지 확인하세요."
extern const QString kPrintFailedMessage;
// "시스템에 설치된 프린터를 찾을 수 없습니다." (the statement's check)
extern const QString kNoStatementPrinterMessage;

// Makes the stored printer (the editor's printer list, "Config"/"Printer")
// current for the next job; with no installed printer of that name the
// system's default printer stays. kNoPrinterMessage when no printer is
// installed at all, otherwise "".
QString SelectStoredPrinter(const QString &storedPrinter);

// 인쇄 F7: shows the stored estimate in the preview (line width 1); when the
// user prints from it, selects the stored printer for this job only, prints
// the estimate read again from the database with line width 8, ends the
// document and selects the previous printer again. The system's default
// printer never changes.
// With send, the preview's mail and fax buttons hand the page over for it.
QString PrintEstimateFlow(QWidget *parent, long estimCode, const QString &noteText, const QString &storedPrinter,
                          const FaxDocument *send = nullptr);

// The same print without the preview (the preview's print action): the
// estimate on the current printer, then the end of the document.
QString PrintEstimateOnPrinter(long estimCode, const QString &noteText, const QString &storedPrinter);

// 이미지 저장: the proposed file name: the recipient's print name without
// \ / : * ? " < > |, then "(" serial ")".
QString EstimateImageFileName(const QString &printName, const QString &serial);

// Draws the stored estimate into path: a name ending in ".pdf" gets a PDF (the
// printer's drawing, vector text with the font embedded), any other name the
// page picture as BMP with its JPEG beside it (ConvertBMPtoJPG).
QString SaveEstimateImage(const QString &path, long estimCode, const QString &noteText);

// Asks for the file name (proposed name, bmp or pdf) and saves the image.
// chooseFile stands in for the save dialog (tests); "" means cancelled.
using ChooseFile = std::function<QString(QWidget *parent, const QString &proposedName)>;
QString ExportEstimateImageFlow(QWidget *parent, long estimCode, const QString &noteText,
                                const ChooseFile &chooseFile = ChooseFile());

// 명세서: the transaction statement of the editor's estimate as it stands
// (saved or not; its code is the saved estimate's). With no printer
// installed: kNoStatementPrinterMessage. Otherwise g_bMailSent is cleared and
// the preview shown; when the user prints from it, the first print is
// recorded (EstimateStore::RecordStatementPrinted) and, unless a mail was sent from the
// preview, the statement is drawn again on the current printer, whose
// document ends.
QString PrintStatementFlow(QWidget *parent, const Estimate &estimate);

