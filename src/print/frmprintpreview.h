#pragma once

#include "print/printsurface.h"
#include "send/pagehandover.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QScrollBar;

// The print preview "미리보기": shows the page picture picPaper (the surface
// the caller draws on before showing the window) in the viewport picBoard,
// scrolled in steps of 1000 twips. 인쇄 F7 closes it with PrnOK set; every
// other way of closing leaves PrnOK false. The mail and fax buttons show
// only when the caller enables sending.
class FrmPrintPreview : public QDialog
{
    Q_OBJECT

public:
    explicit FrmPrintPreview(QWidget *parent = nullptr);
    ~FrmPrintPreview() override;

    // The page picture to draw on (the print engine's surface).
    PagePicture &picPaper() { return m_paper; }
    // True when the window was closed with the print action.
    bool PrnOK() const { return m_bPrnOK; }

    // One step per wheel message: a positive zDelta up, a negative one down,
    // zero nothing. The other arguments are not used.
    void MouseWheel(int fwKeys, int zDelta, int xPos, int yPos);
    // The scroll step (0..Max) and Max.
    int Step() const;
    int MaxStep() const;

    // Shows the mail and fax buttons; each hands the page over for this
    // document and closes the preview when the hand-over took place.
    void EnableSending(const FaxDocument &document);

    // Saves the page as "prtimg.bmp" in the program folder and its JPEG
    // beside it (the mail and fax attachment); the JPEG's path, or "" when
    // a file could not be written.
    QString SaveAttachmentImage();

    // Controls, under the names the layout rules use.
    QWidget *pnlTop = nullptr;
    QWidget *pnlList = nullptr;
    QPushButton *btnSendFax = nullptr;
    QPushButton *btnSendMail = nullptr;
    QPushButton *btnPrint = nullptr;
    QPushButton *BtnClose = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QWidget *picBoard = nullptr;
    QWidget *picPaperView = nullptr;
    QScrollBar *VScroll1 = nullptr;

    // Twips per screen pixel, and the scroll step in twips.
    static constexpr int kTwipsPerPixel = 15;
    static constexpr int kStepTwips = 1000;
    // Max for a page and a viewport of these heights (twips), never below 0.
    static int MaxStepFor(int pageTwips, int boardTwips);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void btnPrint_Click();
    void VScroll1_Change(int value);
    void LayoutControls();
    bool HandleKey(int key);

    PagePicture m_paper;
    bool m_bPrnOK = false;
};

// ---- image files ----------------------------------------------------------

// The JPEG written beside a BMP: the same path with the extension "jpg".
QString JpegBesideBmp(const QString &bmpPath);
// Writes the JPEG beside the BMP file (JpegBesideBmp). overwrite 0 keeps an
// existing JPEG; removeBmp 1 deletes the BMP afterwards. 1 on success, 0
// otherwise.
int ConvertBMPtoJPG(const QString &bmpPath, int overwrite, int removeBmp);
