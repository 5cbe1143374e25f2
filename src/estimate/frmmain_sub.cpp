#include "frmmain_sub.h"

#include "app/appservices.h"
#include "app/globals.h"
#include "app/messages.h"
#include "app/settings.h"
#include "controls/daterules.h"
#include "controls/hcdateadv.h"
#include "controls/hctext.h"
#include "core/estimatedigest.h"
#include "core/estimaterecords.h"
#include "core/estimatestore.h"
#include "estimate/frmclient_search.h"
#include "grid/mduspread.h"
#include "grid/modformini.h"
#include "grid/modwinapi.h"
#include "grid/spreadgrid.h"
#include "estimate/printflow.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>

namespace {

const QString kConfig = QStringLiteral("Config");
const QString kSupplier = QStringLiteral("공급자");
const QString kEstimate = QStringLiteral("견적서");
const QString kNoDefaults = QStringLiteral("데이터베이스 서버에 접속할 수 없어 견적서의 기본값을 불러오지 못했습니다.");
const QString kReopen = QStringLiteral("서버에 다시 연결되면 이 창을 닫고 다시 열어 주세요.");

// Supplier fields txtData(7) .. txtData(14): the options key each one takes
// its fallback from and the per-user setting that wins over it.
struct SupplierField
{
    int field;
    const char *optionKey;
    const char *settingKey;
};
const SupplierField kSupplierFields[] = {
    {7, "estimate_office_serial", "등록번호"}, {8, "estimate_office_name", "상호"},
    {9, "estimate_office_captain", "대표자명"}, {10, "estimate_office_addr", "사업장주소"},
    {11, "estimate_office_uptae", "업태"},     {12, "estimate_office_jongmok", "종목"},
    {13, "estimate_office_tel", "전화번호"},
};

// A number cell holds the rounded text of its value; anything else reads as
// its leading number.
Amount cellAmount(const SpreadGrid *grid, int col, int row)
{
    const QString text = grid->GetText(col, row);
    if (const std::optional<Amount> a = Amount::Parse(text))
        return *a;
    // The cells' limits keep what they hold far inside the range.
    return Amount::ParseLeading(text).value_or(Amount());
}

} // namespace

FrmMain_Sub::FrmMain_Sub(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmMain_Sub"));
    setWindowTitle(QStringLiteral("사내견적서"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    setWindowFlag(Qt::WindowMinimizeButtonHint, true);
    setGeometry(0, 0, 1020, 613);

    buildWindow();
    ApplyFormStyle(this, true);
    // The grid is designed before the layout file is read: the file's column
    // widths, font size and row height need the columns to exist, and win
    // over the designed values.
    designGrid();
    LoadFormIni(this);
    m_loadGeometry = geometry();
    m_activated = false;
    if (!FormIniExists(objectName()))
        setWindowState(windowState() | Qt::WindowMaximized);
    for (int i : kRemarkFields) // SetMemoLength
        txtData[size_t(i)]->SetMaxLength(90);
    // No field takes more characters than its column holds.
    for (const ColumnLimit &l : kFieldLimits)
        txtData[size_t(l.index)]->SetMaxChars(l.chars);
    FillPrinters();
    ClearInput();
}

FrmMain_Sub::~FrmMain_Sub() = default;

void FrmMain_Sub::SetFormMode(int eUpdateMode, long nCode)
{
    m_eUpdateMode = eUpdateMode;
    m_estimate = Estimate();
    m_estimate.code = nCode;
    if (eUpdateMode == 1) {
        LoadDefaults();
        for (QPushButton *b : {btnPrint, btnImage, btnReceipt})
            b->setEnabled(false);
    } else {
        LoadEstimate();
    }
}

void FrmMain_Sub::FillPrinters()
{
    const QStringList printers = QPrinterInfo::availablePrinterNames();
    if (printers.isEmpty()) {
        cmbPrinter->setEnabled(false);
        cmbPrinter->setToolTip(QStringLiteral("설치된 프린터가 없습니다."));
        return;
    }
    const QString saved = GetSetting(g_sAppTitle, kConfig, QStringLiteral("Printer"), QPrinterInfo::defaultPrinterName());
    cmbPrinter->addItems(printers);
    const int index = cmbPrinter->findText(saved);
    if (index >= 0)
        cmbPrinter->setCurrentIndex(index);
    connect(cmbPrinter, &QComboBox::activated, this, [this](int i) {
        SaveSetting(g_sAppTitle, kConfig, QStringLiteral("Printer"), cmbPrinter->itemText(i));
    });
}

void FrmMain_Sub::ClearInput()
{
    for (HCText *t : txtData)
        if (t)
            t->SetText(QString());
    txtBigo->clear();
    mbDate->ToDay();
    optVat[1]->setChecked(true);
    showLineCount();
}

void FrmMain_Sub::LoadDefaults()
{
    std::map<QString, QString> options;
    // Without the server the window says so once, in its own words, and its
    // save says why it cannot save.
    const Result read = EstimateStore::ReadOptions(options);
    m_defaultsMissing = !read.ok();
    if (m_defaultsMissing) {
        MsgInfo(read.status == ResultStatus::NoConnection ? kNoDefaults + QStringLiteral("\r\n\r\n") + kReopen
                                                           : read.Reason());
        return;
    }
    for (const auto &[name, value] : options) {
        for (const SupplierField &f : kSupplierFields)
            if (name == QLatin1String(f.optionKey))
                txtData[size_t(f.field)]->SetText(
                    GetSetting(g_sAppTitle, kSupplier, QString::fromUtf8(f.settingKey), value));
        if (name == u"estimate_effectdate")
            txtData[15]->SetText(GetSetting(g_sAppTitle, kEstimate, QStringLiteral("유효기간"), value));
        for (int line = 0; line <= 8; ++line)
            if (name == QStringLiteral("estimate_bigo%1").arg(line))
                txtData[size_t(kRemarkFields[size_t(line)])]->SetText(value);
    }
    if (!options.empty())
        txtData[14]->SetText(GetSetting(g_sAppTitle, kSupplier, QStringLiteral("담당자"), g_sUserName));
}

void FrmMain_Sub::AutoFill()
{
    const SupplierPreset preset = LoadSupplierPreset();
    mbDate->ToDay();
    txtData[7]->SetText(preset.regNo);
    txtData[8]->SetText(preset.name);
    txtData[9]->SetText(preset.captain);
    txtData[10]->SetText(preset.address);
    txtData[11]->SetText(preset.uptae);
    txtData[12]->SetText(preset.jongmok);
    txtData[26]->SetText(preset.accountLine);
    txtData[13]->SetText(g_nUserRegion == 1 ? preset.tel1 : preset.tel2);
    txtData[14]->SetText(g_sUserName);
    txtData[25]->SetText(QStringLiteral("* 상기와 같이 견적서를 제출하오니 검토 후 연락 바랍니다."));
    txtData[27]->SetText(preset.slogan);
}

void FrmMain_Sub::btnAutoInput_Click()
{
    AutoFill();
}

void FrmMain_Sub::LoadEstimate()
{
    Estimate e;
    const Result r = EstimateStore::LoadEstimate(m_estimate.code, &e);
    if (r.status == StoreStatus::NotFound)
        return;
    if (!r.ok()) {
        MsgInfo(StoreFailureText(r, QStringLiteral("견적서를 불러오지 못했습니다.")));
        for (QPushButton *b : {btnRecAdd, btnRecDel, btnSave, btnPrint, btnImage, btnReceipt})
            b->setEnabled(false);
        return;
    }
    // The lines show the amounts the rules give for their quantity and
    // price; what was stored by other means is recomputed, as before.
    e.Recompute();
    m_estimate = e;
    showEstimate(e);
    // Stored by other means beyond what the cells hold: the cells would
    // show, and a save would store, their limit instead. Printed as stored.
    const std::optional<LineOutOfRange> beyond = FirstLineOutOfRange(e);
    if (beyond)
        MsgPlain(LineOutOfRangeMessage(*beyond));
    if (e.insEmp != g_sUserID || beyond)
        for (QPushButton *b : {btnRecAdd, btnRecDel, btnSave})
            b->setEnabled(false);
    if (!e.storedVat.isEmpty()) {
        // Written by other means: shown as "VAT 별도" and left as stored
        // until the user saves.
        lblVatNotice->setText(QStringLiteral("저장된 VAT 구분(%1)이 올바르지 않아 'VAT 별도'로 표시합니다. "
                                             "저장하면 'VAT 별도'로 바뀝니다.")
                                  .arg(e.storedVat));
        lblVatNotice->show();
    }
}

void FrmMain_Sub::showEstimate(const Estimate &e)
{
    optVat[e.vat == VatMode::Included ? 0 : 1]->setChecked(true);
    txtData[0]->SetText(e.serial);
    mbDate->SetText(e.date);
    txtData[15]->SetText(e.effectDate);
    for (size_t i = 0; i < kPartyColumns.size(); ++i)
        txtData[size_t(kPartyFields[i])]->SetText(e.*kPartyColumns[i].member);
    for (int line = 0; line <= 8; ++line)
        txtData[size_t(kRemarkFields[size_t(line)])]->SetText(e.bigo[size_t(line)]);
    txtBigo->setPlainText(e.bigo[9]);

    spList->SetReDraw(false);
    spList->SetMaxRows(int(e.lines.size()));
    m_rowUids.clear();
    for (size_t i = 0; i < e.lines.size(); ++i) {
        m_rowUids.push_back(e.lines[i].uid);
        showLine(int(i) + 1, e.lines[i]);
    }
    spList->SetReDraw(true);
    if (!e.lines.empty())
        spList->SetActiveCell(ItemColName, 1);
    showLineCount();
    SumTotals();
}

void FrmMain_Sub::showLine(int row, const EstimateLine &l)
{
    spList->SetText(ItemColCode, row, l.code ? QString::number(l.code) : QString());
    spList->SetText(ItemColName, row, l.name);
    spList->SetText(ItemColStand, row, l.stand);
    spList->SetText(ItemColQty, row, l.count.SqlText());
    spList->SetText(ItemColPrice, row, l.price.SqlText());
    spList->SetText(ItemColSupply, row, l.supply.SqlText());
    spList->SetText(ItemColTax, row, l.tax.SqlText());
    spList->SetText(ItemColDiscount, row, l.discount.SqlText());
    spList->SetText(ItemColTotal, row, l.total.SqlText());
    spList->SetText(ItemColBigo, row, l.bigo);
    spList->SetText(ItemColSort, row, QString::number(l.sortNum));
}

EstimateLine FrmMain_Sub::lineAt(int row) const
{
    EstimateLine l;
    if (row >= 1 && size_t(row) <= m_rowUids.size())
        l.uid = m_rowUids[size_t(row - 1)];
    l.code = spList->GetText(ItemColCode, row).toLong();
    l.name = spList->GetText(ItemColName, row);
    l.stand = spList->GetText(ItemColStand, row);
    l.count = cellAmount(spList, ItemColQty, row);
    l.price = cellAmount(spList, ItemColPrice, row);
    l.discount = cellAmount(spList, ItemColDiscount, row);
    const LineAmounts a = ComputeLine(l.count, l.price, l.discount, ChosenVatMode());
    l.supply = a.supply;
    l.tax = a.tax;
    l.total = a.total;
    l.bigo = spList->GetText(ItemColBigo, row);
    l.sortNum = cellAmount(spList, ItemColSort, row).Cents() / 100;
    return l;
}

Estimate FrmMain_Sub::CurrentEstimate() const
{
    Estimate e = m_estimate;
    e.date = mbDate->Text();
    e.effectDate = txtData[15]->Text();
    for (size_t i = 0; i < kPartyColumns.size(); ++i)
        e.*kPartyColumns[i].member = txtData[size_t(kPartyFields[i])]->Text();
    for (int line = 0; line <= 8; ++line)
        e.bigo[size_t(line)] = txtData[size_t(kRemarkFields[size_t(line)])]->Text();
    e.bigo[9] = txtBigo->toPlainText();
    e.vat = ChosenVatMode();
    e.lines.clear();
    for (int row = 1; row <= spList->MaxRows(); ++row)
        e.lines.push_back(lineAt(row));
    e.Recompute();
    return e;
}

VatMode FrmMain_Sub::ChosenVatMode() const
{
    return optVat[0]->isChecked() ? VatMode::Included : VatMode::Separate;
}

void FrmMain_Sub::SumTotals()
{
    LineAmounts sums;
    for (int row = 1; row <= spList->MaxRows(); ++row) {
        const EstimateLine l = lineAt(row);
        // The computed cells always show what will be stored, even after a
        // quantity or price was set without an edit.
        const std::pair<int, Amount> computed[] = {
            {ItemColSupply, l.supply}, {ItemColTax, l.tax}, {ItemColTotal, l.total}};
        for (const auto &[col, amount] : computed)
            if (spList->GetText(col, row) != amount.SqlText())
                spList->SetText(col, row, amount.SqlText());
        sums.supply += l.supply;
        sums.tax += l.tax;
        sums.total += l.total;
    }
    txtData[16]->SetText(sums.supply.DisplayText());
    txtData[17]->SetText(sums.tax.DisplayText());
    txtData[18]->SetText(sums.total.DisplayText());
}

void FrmMain_Sub::showLineCount()
{
    lblData->setText(QStringLiteral("견적서 등록 물품수 : ") + QString::number(spList ? spList->MaxRows() : 0));
}

void FrmMain_Sub::btnRecAdd_Click()
{
    if (spList->MaxRows() >= kMaxLines) {
        MsgPlain(QStringLiteral("품목의 최대 등록 수량은 11개입니다."));
        return;
    }
    const int n = spList->MaxRows() + 1;
    spList->SetMaxRows(n);
    const EstimateLine line;
    m_rowUids.push_back(line.uid);
    showLine(n, line);
    showLineCount();
    SumTotals();
    spList->SetActiveCell(ItemColName, n);
    spList->SetFocus();
}

void FrmMain_Sub::btnRecDel_Click()
{
    if (spList->MaxRows() == 0) {
        MsgPlain(QStringLiteral("삭제할 품목이 없습니다."));
        return;
    }
    const int row = spList->ActiveRow();
    if (row < 1 || row > spList->MaxRows())
        return;
    if (MsgYesNo(QString::number(row) + QStringLiteral("행을 삭제하시겠습니까?")) != MsgAnswer::Yes)
        return;
    spList->SetReDraw(false);
    // A saved line is deleted on the server by the next save, in its
    // transaction: closing without saving leaves it where it is.
    const long code = spList->GetText(ItemColCode, row).toLong();
    if (code != 0)
        m_estimate.deletedLines.push_back(code);
    spList->DeleteRows(row, 1);
    spList->SetMaxRows(spList->MaxRows() - 1);
    if (size_t(row) <= m_rowUids.size())
        m_rowUids.erase(m_rowUids.begin() + (row - 1));
    spList->SetReDraw(true);
    spList->Refresh();
    SumTotals();
    showLineCount();
    spList->SetFocus();
}

bool FrmMain_Sub::CheckInput()
{
    EditorFields fields;
    for (size_t i = 0; i < fields.size(); ++i)
        fields[i] = txtData[i]->Text();
    const int missing = FirstMissingField(fields);
    if (missing < 0)
        return true;
    const RequiredField &f = kRequiredFields[size_t(missing)];
    MsgPlain(QString::fromUtf8(f.message));
    SafeSetFocus(txtData[size_t(f.field)]);
    return false;
}

bool FrmMain_Sub::SaveEstimate()
{
    Estimate e = CurrentEstimate();
    // A line whose amounts leave the cells' range shows a cut value and the
    // server would store another: refused, naming the line.
    if (const std::optional<LineOutOfRange> bad = FirstLineOutOfRange(e)) {
        MsgPlain(LineOutOfRangeMessage(*bad));
        spList->SetActiveCell(bad->column == ItemColPrice ? ItemColPrice : ItemColQty, bad->line);
        spList->SetFocus();
        return false;
    }
    StoreResult r = EstimateStore::SaveEstimate(e, g_sUserID);
    if (r.status == StoreStatus::Changed) {
        // Nothing was written and no lock is held while the user decides.
        if (MsgYesNo(ChangedQuestionText(r.changedAt, r.changedBy)) == MsgAnswer::Yes) {
            reloadStored();
            return false;
        }
        r = EstimateStore::SaveEstimate(e, g_sUserID, true);
    }
    if (!r.ok()) {
        // The window keeps every input; what the store learnt about earlier
        // saves whose outcome was open (codes, serial, a save still open)
        // travels with the stored value and the grid.
        takeOverKnown(e);
        MsgInfo(StoreFailureText(r, kNotSavedText));
        return false;
    }
    m_estimate = e;
    txtData[0]->SetText(e.serial);
    // The grid learns the codes of the lines just inserted.
    for (int row = 1; row <= spList->MaxRows() && size_t(row) <= e.lines.size(); ++row)
        spList->SetText(ItemColCode, row, QString::number(e.lines[size_t(row - 1)].code));
    lblVatNotice->hide();
    ShowFloatMsg(QStringLiteral("자료가 저장되었습니다."), 500);
    return true;
}

void FrmMain_Sub::takeOverKnown(const Estimate &e)
{
    m_estimate.pending = e.pending;
    m_estimate.code = e.code;
    m_estimate.serial = e.serial;
    m_estimate.deletedLines = e.deletedLines;
    m_estimate.storedDigest = e.storedDigest;
    if (!e.serial.isEmpty())
        txtData[0]->SetText(e.serial);
    for (int row = 1; row <= spList->MaxRows() && size_t(row) <= m_rowUids.size(); ++row)
        for (const EstimateLine &l : e.lines)
            if (l.uid == m_rowUids[size_t(row - 1)] && l.code != 0)
                spList->SetText(ItemColCode, row, QString::number(l.code));
}

void FrmMain_Sub::reloadStored()
{
    const QByteArray before = m_estimate.storedDigest;
    m_estimate.storedDigest.clear();
    LoadEstimate();
    if (m_estimate.storedDigest.isEmpty()) {
        m_estimate.storedDigest = before; // not loaded; LoadEstimate has said why
        return;
    }
    // The list's row shows what is stored now, too.
    emit Saved(m_estimate.code, m_eUpdateMode);
    m_eUpdateMode = 2;
    for (QPushButton *b : {btnPrint, btnImage, btnReceipt})
        b->setEnabled(true);
}

bool FrmMain_Sub::saveAndAnnounce()
{
    const int modeBefore = m_eUpdateMode;
    if (!SaveEstimate())
        return false;
    RememberSupplier();
    emit Saved(m_estimate.code, modeBefore);
    return true;
}

void FrmMain_Sub::RememberSupplier()
{
    for (const SupplierField &f : kSupplierFields)
        SaveSetting(g_sAppTitle, kSupplier, QString::fromUtf8(f.settingKey), txtData[size_t(f.field)]->Text());
    SaveSetting(g_sAppTitle, kSupplier, QStringLiteral("담당자"), txtData[14]->Text());
    SaveSetting(g_sAppTitle, kEstimate, QStringLiteral("유효기간"), txtData[15]->Text());
}

bool FrmMain_Sub::dateAccepted()
{
    if (ParseDateText(mbDate->Text()).isValid())
        return true;
    // With the focus in the date box its own check has spoken as the focus
    // tried to leave (and took it back); otherwise it speaks now, once.
    QWidget *focus = QApplication::focusWidget();
    if (!focus || !mbDate->isAncestorOf(focus))
        mbDate->Validate();
    return false;
}

void FrmMain_Sub::btnSave_Click()
{
    if (m_defaultsMissing) {
        MsgInfo(kNoDefaults + QStringLiteral(" 이 창에서는 저장할 수 없습니다.\r\n\r\n") + kReopen);
        return;
    }
    // A refused date (2024-02-30) is never sent: the server would refuse the
    // whole save with its own error.
    if (!dateAccepted())
        return;
    SumTotals();
    if (MsgYesNo(QStringLiteral("저장하시겠습니까?")) != MsgAnswer::Yes)
        return;
    if (!CheckInput())
        return;
    if (!saveAndAnnounce())
        return;
    for (QPushButton *b : {btnPrint, btnImage, btnReceipt})
        b->setEnabled(true);
    m_eUpdateMode = 2;
}

void FrmMain_Sub::BtnClose_Click()
{
    SumTotals();
    if (btnSave->isEnabled() && m_eUpdateMode == 2) {
        if (MsgYesNo(QStringLiteral("저장 후 종료하시겠습니까?"), QString(), false) == MsgAnswer::Yes) {
            if (!dateAccepted() || !CheckInput())
                return;
            if (!saveAndAnnounce())
                return;
        }
    }
    unload();
    done(QDialog::Accepted);
}

bool FrmMain_Sub::saveBeforeOutput(const QString &lead)
{
    if (!btnSave->isEnabled())
        return true; // another author's estimate: printed as stored
    if (MsgYesNo(lead + QStringLiteral("\r\n저장 후 출력하시겠습니까?")) != MsgAnswer::Yes)
        return true;
    SumTotals();
    return dateAccepted() && CheckInput() && saveAndAnnounce();
}

void FrmMain_Sub::btnPrint_Click()
{
    if (!saveBeforeOutput(QStringLiteral("현재 견적서의 마지막 저장된 자료가 인쇄됩니다.")))
        return;
    const QString stored =
        GetSetting(g_sAppTitle, kConfig, QStringLiteral("Printer"), QPrinterInfo::defaultPrinterName());
    FaxDocument document;
    document.masterCode = Code();
    document.faxStatus = short(m_estimate.sendFax);
    document.status = 0; // the estimate
    const Estimate shown = CurrentEstimate();
    document.mail = SuggestMail(QStringLiteral("견적서"), shown.serial, shown.sName, shown.rPrintName, shown.rUserName,
                                shown.rEmail);
    const QString message = PrintEstimateFlow(this, Code(), GetNoteText(), stored, &document);
    if (!message.isEmpty())
        MsgInfo(message);
}

void FrmMain_Sub::btnImage_Click()
{
    if (!saveBeforeOutput(QStringLiteral("현재 견적서의 마지막 저장된 자료가 이미지로 저장됩니다.")))
        return;
    const QString message = ExportEstimateImageFlow(this, Code(), GetNoteText());
    if (!message.isEmpty())
        MsgInfo(message);
}

void FrmMain_Sub::btnReceipt_Click()
{
    // The statement shows the editor's estimate as it stands, saved or not.
    const QString message = PrintStatementFlow(this, CurrentEstimate());
    if (!message.isEmpty())
        MsgInfo(message);
}

void FrmMain_Sub::txtData_Enter1()
{
    FrmClient_Search lookup(this);
    lookup.SetFormMode(txtData[1]->Text());
    lookup.Refresh_sheet(QString());
    const int rows = lookup.spList->MaxRows();
    if (rows == 1)
        lookup.ChoiceValue(1);
    else if (rows > 1)
        lookup.exec();
    if (const std::optional<ClientChoice> c = lookup.Chosen()) {
        txtData[1]->SetText(c->printName);
        txtData[4]->SetText(c->tel);
        txtData[3]->SetText(c->fax);
        txtData[2]->SetText(c->name);
        txtData[5]->SetText(c->userName);
        txtData[6]->SetText(c->userHp);
    }
}

QString FrmMain_Sub::GetNoteText() const
{
    return Check1[0]->isChecked() ? NoteBlockText() : QString();
}

void FrmMain_Sub::clickIfEnabled(QPushButton *button)
{
    if (!button->isEnabled() || !button->isVisible())
        return;
    button->setFocus(); // finishes a pending cell edit first
    // A field that refused to be left (a refused date, with its message)
    // keeps the focus, and the key waits for the user to correct it.
    if (QWidget *focus = QApplication::focusWidget(); focus && focus != button)
        return;
    button->click();
}

void FrmMain_Sub::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!m_activated) {
        m_activated = true;
        if (m_eUpdateMode == 1)
            AutoFill();
    }
}

void FrmMain_Sub::unload()
{
    if (m_unloaded)
        return;
    if (geometry() != m_loadGeometry)
        SaveFormIni(this);
    m_unloaded = true;
}

void FrmMain_Sub::reject()
{
    // The close box: no question, unsaved input is discarded.
    unload();
    QDialog::reject();
}

bool FrmMain_Sub::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == spList && event->type() == QEvent::FocusOut)
        SumTotals();
    if (watched == txtBigo && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Tab && key->modifiers() == Qt::ControlModifier) {
            txtBigo->insertPlainText(QStringLiteral("\t"));
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void FrmMain_Sub::keyPressEvent(QKeyEvent *event)
{
    // Escape does not close the editor; only the close button and box do.
    if (event->key() == Qt::Key_Escape)
        return;
    QDialog::keyPressEvent(event);
}
