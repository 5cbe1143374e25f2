#pragma once

#include "send/mailrules.h"

#include <QImage>
#include <QString>
#include <functional>

class QWidget;
class SecretStore;

// The preview window's mail and fax buttons: the page picture becomes the
// work files "prtimg.bmp" and its JPEG in the program folder, made anew for
// every send, and goes to the member sign-in and the mail window, or to the
// fax window.

// ProgramPath("prtimg.bmp")
QString WorkBmpPath();

// The JPEG beside a BMP: only the extension changes (a folder whose name
// holds "bmp" keeps it).
QString JpegPathFor(const QString &bmpPath);

// Writes the JPEG beside a BMP (the BMP-to-JPEG conversion; JPEG quality 90).
// False when the BMP cannot be read or the JPEG cannot be written.
bool WriteJpegBeside(const QString &bmpPath);

// The conversion the hand-over runs; replaceable so that a caller can use
// its own and a test a failing one. Its result is not trusted: only the new
// JPEG on disk counts.
using BmpToJpgConversion = std::function<void(const QString &bmpPath)>;

// Removes the old work files, saves the page as BMP and converts it. The
// JPEG path, or "" when no new JPEG came out; error then says why (in the
// words shown to the user).
QString MakePageImage(const QImage &page, const BmpToJpgConversion &convert, QString *error);

enum class PageSendKind { Mail, Fax };

// What the editor knows about the document for the fax history.
struct FaxDocument
{
    long masterCode = 0; // estim_code
    short faxStatus = 0; // estim_sendfax as loaded
    short status = 0;    // 0 estimate, 1 transaction statement
    MailSuggestion mail; // offered in the mail window's empty fields
};

// The whole button: the one-page notice (unless "NoticeSkip_EMail1Page" is
// set; Yes sets it), the work files, then for mail the member sign-in and on
// success the mail window, for fax the fax window, all modal over parent.
// True when the page was handed over (the preview then closes); false when
// the work files could not be made (the reason has been shown).
bool SendPreviewPage(QWidget *parent, PageSendKind kind, const QImage &page, const FaxDocument &document,
                     const BmpToJpgConversion &convert = {}, SecretStore *store = nullptr);
