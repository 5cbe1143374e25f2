/*
 * Edits the margins, orientation and preview zoom of the print service's grid. The constructor
 * builds the widgets and fills them from the grid's print settings, converting twips to inches,
 * and from the remembered zoom. An event filter pads half-typed margins with zeros when a box
 * loses focus. OK turns the inches back into twips, writes them and the orientation into the grid,
 * applies the zoom and stores every value as a print setting. The header/footer editor opens
 * modally from here, and nothing in this dialog is reloaded after it closes.
 */
#include "frmspprint_pagesetup.h"

#include "grid/frmspprint_headerfooter.h"
#include "grid/gridnumber.h"
#include "grid/modspreadprint.h"
#include "grid/spreadgrid.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <cmath>

namespace {

// Indexed like pagemargin (left, right, top, bottom), so kMarginKeys[i] names the setting for box
// i whatever order they are saved in.
const char *kMarginKeys[4] = {"PrintMarginLeft", "PrintMarginRight", "PrintMarginTop", "PrintMarginBottom"};

} // namespace

FrmSPPrint_PageSetup::FrmSPPrint_PageSetup(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmSPPrint_PageSetup"));
    setWindowTitle(QStringLiteral("Setup"));

    auto *margins = new QGroupBox(QStringLiteral("여백 설정 (inch) - 페이지 맞춤시 적용안됨"), this);
    auto *marginLayout = new QGridLayout(margins);
    const char *labels[4] = {"Left:", "Right:", "Top:", "Bottom:"};
    for (int i = 0; i < 4; ++i) {
        pagemargin[size_t(i)] = new QLineEdit(margins);
        pagemargin[size_t(i)]->setObjectName(QStringLiteral("pagemargin_%1").arg(i));
        // One digit, a dot and two digits, so a margin is at most 9.99 inches; unfilled places
        // show as '_' in displayText, which the focus-out handler and OK turn into zeros.
        pagemargin[size_t(i)]->setInputMask(QStringLiteral("9.99;_"));
        pagemargin[size_t(i)]->setFixedWidth(64);
        pagemargin[size_t(i)]->installEventFilter(this);
        auto *label = new QLabel(QString::fromLatin1(labels[i]), margins);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // Two label/box pairs per row: Left and Right on row 0, Top and Bottom on row 1, each box
        // in the column after its label.
        marginLayout->addWidget(label, i / 2, (i % 2) * 2);
        marginLayout->addWidget(pagemargin[size_t(i)], i / 2, (i % 2) * 2 + 1);
    }
    marginLayout->setColumnStretch(4, 1);

    auto *orientation = new QGroupBox(QStringLiteral("출력 방향 - 페이지 맞춤시 적용안됨"), this);
    auto *orientationLayout = new QHBoxLayout(orientation);
    porientation[0] = new QRadioButton(QStringLiteral("세로"), orientation);
    porientation[1] = new QRadioButton(QStringLiteral("가로"), orientation);
    porientation[0]->setObjectName(QStringLiteral("porientation_0"));
    porientation[1]->setObjectName(QStringLiteral("porientation_1"));
    orientationLayout->addWidget(porientation[0]);
    orientationLayout->addWidget(porientation[1]);
    orientationLayout->addStretch();

    auto *zoom = new QGroupBox(QStringLiteral("미리보기 확대 설정"), this);
    auto *zoomLayout = new QHBoxLayout(zoom);
    Combo1 = new QComboBox(zoom);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo1->addItems(PreviewZoomLabels());
    zoomLayout->addWidget(new QLabel(QStringLiteral("Zoom:"), zoom));
    zoomLayout->addWidget(Combo1);
    zoomLayout->addStretch();

    auto *headerFooter = new QGroupBox(QStringLiteral("머릿말/꼬릿말 설정"), this);
    auto *headerLayout = new QHBoxLayout(headerFooter);
    cmdHeaderFooter = new QPushButton(QStringLiteral("머릿말/꼬릿말 변경"), headerFooter);
    cmdHeaderFooter->setObjectName(QStringLiteral("cmdHeaderFooter"));
    headerLayout->addWidget(cmdHeaderFooter);
    headerLayout->addStretch();

    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdOK->setDefault(true);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(margins);
    layout->addWidget(orientation);
    layout->addWidget(zoom);
    layout->addWidget(headerFooter);
    layout->addLayout(buttons);

    connect(cmdOK, &QPushButton::clicked, this, &FrmSPPrint_PageSetup::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &FrmSPPrint_PageSetup::cmdCancel_Click);
    connect(cmdHeaderFooter, &QPushButton::clicked, this, &FrmSPPrint_PageSetup::cmdHeaderFooter_Click);

    // Loading: the grid's present settings.
    if (SpreadGrid *grid = PrintState().grid) {
        const SpreadPrintSettings &ps = grid->PrintSettings();
        // Settings hold twips, 1440 to the inch: 720 shows as "0.50" and 1800 as "1.25".
        const int twips[4] = {ps.marginLeft, ps.marginRight, ps.marginTop, ps.marginBottom};
        for (int i = 0; i < 4; ++i)
            pagemargin[size_t(i)]->setText(QString::number(twips[i] / 1440.0, 'f', 2));
        // Orientation code 2 checks the second (landscape) button; every other code checks
        // portrait.
        porientation[ps.orientation == 2 ? 1 : 0]->setChecked(true);
        // With a scaling method other than 0 the boxes and buttons are disabled but keep their
        // values, which OK still writes back.
        if (ps.scalingMethod != 0) {
            for (QLineEdit *m : pagemargin)
                m->setEnabled(false);
            for (QRadioButton *o : porientation)
                o->setEnabled(false);
        }
    }
    const int zoomType = PrintState().zoomType;
    // An index outside 0..13 falls back to entry 8.
    Combo1->setCurrentIndex(zoomType >= 0 && zoomType <= 13 ? zoomType : 8);
}

bool FrmSPPrint_PageSetup::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusOut) {
        for (int i = 0; i < 4; ++i)
            if (watched == pagemargin[size_t(i)])
                pagemargin_LostFocus(i);
    }
    // The event is passed on and never consumed, so the box still handles its own focus change.
    return QDialog::eventFilter(watched, event);
}

void FrmSPPrint_PageSetup::pagemargin_LostFocus(int index)
{
    QLineEdit *box = pagemargin[size_t(index)];
    // Fills the blanks with zeros, e.g. "1.5_" becomes "1.50" and "_.__" becomes "0.00".
    box->setText(box->displayText().replace(u'_', u'0'));
}

void FrmSPPrint_PageSetup::cmdOK_Click()
{
    SpreadGrid *grid = PrintState().grid;
    const int zoomType = Combo1->currentIndex();
    ApplyPreviewZoom(zoomType);
    PrintState().zoomType = zoomType;
    double inches[4];
    for (int i = 0; i < 4; ++i)
        inches[i] = Val(pagemargin[size_t(i)]->displayText().replace(u'_', u'0'));
    if (grid) {
        SpreadPrintSettings &ps = grid->PrintSettings();
        // Rounded to whole twips: 1.25 in gives 1800, and 0.33 in gives 475.2 and so 475.
        auto twips = [](double v) { return int(std::lround(v * 1440)); };
        ps.marginLeft = twips(inches[0]);
        ps.marginRight = twips(inches[1]);
        ps.marginTop = twips(inches[2]);
        ps.marginBottom = twips(inches[3]);
        // The same codes the constructor reads: 2 for landscape, 1 for portrait.
        ps.orientation = porientation[1]->isChecked() ? 2 : 1;
        ps.orientationFits = false; // the user's choice from now on
    }
    // Stored in the order top, bottom, left, right.
    for (int i : {2, 3, 0, 1})
        SavePrintSetting(QLatin1String(kMarginKeys[i]), QString::number(inches[i]));
    // Margins are stored in inches as QString::number prints them, e.g. 1.5 as "1.5"; orientation
    // uses the 1/2 codes and zoom the combo index.
    SavePrintSetting(QStringLiteral("PrintOrientation"), QString::number(porientation[1]->isChecked() ? 2 : 1));
    SavePrintSetting(QStringLiteral("PrintZoomType"), QString::number(zoomType));
    accept();
}

void FrmSPPrint_PageSetup::cmdCancel_Click()
{
    reject();
}

void FrmSPPrint_PageSetup::cmdHeaderFooter_Click()
{
    // Runs modally on the stack; its edits are not read back into this dialog.
    FrmSPPrint_HeaderFooter dlg(this);
    dlg.exec();
}
