/*
 * Turns a preview page into a JPEG work file and hands it to the fax window, or to the mail window
 * after member sign-in. MakePageImage deletes the last send's BMP and JPEG, saves the page as BMP,
 * runs the given conversion or WriteJpegBeside, and accepts only a non-empty JPEG file on disk.
 * SendPreviewPage shows the one-page notice unless it was skipped, then puts the JPEG path and
 * document values into the send globals before it opens the modal windows that read them.
 */
#include "pagehandover.h"

#include "send/frmsendfax.h"
#include "send/frmsendmail.h"
#include "send/sendglobals.h"

#include "app/globals.h"
#include "app/messages.h"
#include "app/programfolder.h"
#include "app/settings.h"
#include "signin/frmemaillogin.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>

namespace {

const QString kConfig = QStringLiteral("Config");
const QString kNoticeSkip = QStringLiteral("NoticeSkip_EMail1Page");

} // namespace

QString WorkBmpPath()
{
    return ProgramPath(QStringLiteral("prtimg.bmp"));
}

QString JpegPathFor(const QString &bmpPath)
{
    const QFileInfo info(bmpPath);
    const QString suffix = info.suffix();
    if (suffix.isEmpty())
        return bmpPath + QStringLiteral(".jpg");
    // QFileInfo::suffix is taken from the file name alone, so only the extension is cut:
    // "C:/app/prtimg.bmp" loses its 3 suffix characters to "C:/app/prtimg." and gets "jpg";
    // "prtimg" with no dot becomes "prtimg.jpg".
    return bmpPath.left(bmpPath.size() - suffix.size()) + QStringLiteral("jpg");
}

bool WriteJpegBeside(const QString &bmpPath)
{
    // The format is named, so the reader does not guess it from the content or the extension.
    QImageReader reader(bmpPath, "BMP");
    const QImage image = reader.read();
    if (image.isNull())
        return false;
    return image.save(JpegPathFor(bmpPath), "JPG", 90);
}

QString MakePageImage(const QImage &page, const BmpToJpgConversion &convert, QString *error)
{
    const QString bmp = WorkBmpPath();
    const QString jpg = JpegPathFor(bmp);
    auto fail = [error](const QString &text) {
        if (error)
            *error = text;
        return QString();
    };
    // The previous send's files go first: whatever is there afterwards was
    // made from this page.
    for (const QString &old : {bmp, jpg}) {
        // If an old file stays, fail at once: a stale JPEG left in place would pass the size check
        // below even when this conversion wrote nothing.
        if (QFileInfo::exists(old) && !QFile::remove(old))
            return fail(QStringLiteral("이전 전송 이미지를 지울 수 없어 전송하지 않았습니다.") + QStringLiteral("\r\n\r\n") + old);
    }
    if (page.isNull() || !page.save(bmp, "BMP"))
        return fail(QStringLiteral("미리보기 이미지를 저장할 수 없어 전송하지 않았습니다.") + QStringLiteral("\r\n\r\n") + bmp);
    // The conversion returns nothing; whether it worked is judged only by the JPEG file checked
    // next.
    if (convert)
        convert(bmp);
    else
        WriteJpegBeside(bmp);
    const QFileInfo made(jpg);
    // A missing file, a directory or a zero-byte file all count as a failed conversion.
    if (!made.isFile() || made.size() == 0)
        return fail(QStringLiteral("미리보기 이미지를 JPG로 변환하지 못해 전송하지 않았습니다.") + QStringLiteral("\r\n\r\n") + jpg);
    return jpg;
}

bool SendPreviewPage(QWidget *parent, PageSendKind kind, const QImage &page, const FaxDocument &document,
                     const BmpToJpgConversion &convert, SecretStore *store)
{
    // The notice shows whenever the key is empty; answering No leaves it empty, so it shows again
    // on the next send.
    if (GetSetting(g_sAppTitle, kConfig, kNoticeSkip).isEmpty()) {
        const QString road = kind == PageSendKind::Fax ? QStringLiteral("팩스로") : QStringLiteral("이메일로");
        const MsgAnswer answer = MsgYesNo(QStringLiteral("1페이지만 ") + road
                                              + QStringLiteral(" 전송됩니다.(2페이지 이상은 지원되지 않습니다.)")
                                              + QStringLiteral("\r\n\r\n") + QStringLiteral("앞으로 이 메시지를 생략하시겠습니까?"),
                                          QString(), false);
        if (answer == MsgAnswer::Yes)
            SaveSetting(g_sAppTitle, kConfig, kNoticeSkip, QStringLiteral("1"));
    }

    QString error;
    const QString jpg = MakePageImage(page, convert, &error);
    if (jpg.isEmpty()) {
        MsgInfo(error);
        return false;
    }

    // The fax window reads the path and document values from the globals, so they are set before
    // it is built; true is returned whatever the fax window then does.
    if (kind == PageSendKind::Fax) {
        g_sFilePath = jpg;
        g_iFaxStatus = document.faxStatus;
        g_iStatus = document.status;
        g_iMasterCode = document.masterCode;
        FrmSendFax fax(parent);
        fax.exec();
        return true;
    }

    g_sFilePath = jpg;
    FrmEmailLogin login(store, parent);
    login.exec();
    // A failed or cancelled sign-in still returns true, so the caller treats the page as handed
    // over although no mail window opened.
    if (!login.LoginSucceeded)
        return true;
    // The mail window takes the member and point values from these globals, so they must be set
    // before it is constructed.
    g_sEmailUserID = login.EmailUserID;
    g_sEmailUserName = login.EmailUserName;
    g_nRestCnt = login.RestCnt;
    FrmSendMail mail(store, parent);
    // Suggest runs before exec so the offered name, address and subject are in place when the
    // window first shows.
    mail.Suggest(document.mail);
    mail.exec();
    return true;
}
