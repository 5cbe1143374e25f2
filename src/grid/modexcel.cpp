/*
 * Exports a grid to an Excel workbook (".xlsx") through libxlsxwriter. ExportToExcelFile checks
 * for data, asks the user, builds the target with ExportFilePath and the export clock, and leaves
 * the writing to WriteGridWorkbook, which never asks anything. WriteGridWorkbook copies column
 * widths and hidden flags, then the header rows with their merged spans, then the data rows, with
 * number cells written as numbers. The Workbook wrapper deletes a half-written file on every early
 * return, so only an explicit close keeps it. The clock and the opener are process-wide
 * std::function slots: empty means the real clock and the desktop's handler.
 */
#include "modexcel.h"

#include "grid/gridnumber.h"
#include "grid/spreadgrid.h"

#include "app/messages.h"
#include "app/programfolder.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>
#include <map>
#include <xlsxwriter.h>

namespace {

// A function-local static, so the slot exists on first use in any order of initialisation; empty
// until SetExportClock fills it.
std::function<QDateTime()> &exportClock()
{
    static std::function<QDateTime()> clock;
    return clock;
}

// Same pattern as exportClock: empty means openDocument falls back to openWithDesktop.
std::function<bool(const QString &)> &openHook()
{
    static std::function<bool(const QString &)> hook;
    return hook;
}

// The desktop's handler, when one is registered for the file's type. Asking
// first matters: the launcher itself starts and reports success also when it
// then finds no program for the type.
bool openWithDesktop(const QString &path)
{
    // The check runs only for a file and only where xdg-mime is found; a folder, or a system
    // without xdg-mime, goes straight to openUrl.
    const QString query = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (!query.isEmpty() && QFileInfo(path).isFile()) {
        const QString type = QMimeDatabase().mimeTypeForFile(path).name();
        QProcess p;
        p.start(query, {QStringLiteral("query"), QStringLiteral("default"), type});
        // Only a query that ends normally within 5 seconds and prints nothing counts as "no
        // handler"; a timeout or a crash falls through to openUrl. The exit code itself is not
        // checked.
        if (p.waitForFinished(5000) && p.exitStatus() == QProcess::NormalExit
            && p.readAllStandardOutput().trimmed().isEmpty())
            return false;
    }
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

bool openDocument(const QString &path)
{
    // A set hook replaces the whole desktop path, the handler check included.
    return openHook() ? openHook()(path) : openWithDesktop(path);
}

QDateTime now()
{
    // Each export reads the clock once, so the name and the folder come from the same moment.
    return exportClock() ? exportClock()() : QDateTime::currentDateTime();
}

// The grid's address of header row index i (0 = the first header row).
int headerRowAddress(int i)
{
    return i == 0 ? 0 : SpreadHeader + i;
}

QString numberFormat(int decimals, bool separators)
{
    // The Excel number format: decimals 2 with separators gives "#,##0.00", decimals 0 without
    // gives "0". A negative decimals count behaves like 0.
    QString f = separators ? QStringLiteral("#,##0") : QStringLiteral("0");
    if (decimals > 0)
        f += QLatin1Char('.') + QString(decimals, QLatin1Char('0'));
    return f;
}

// A workbook that is not closed on purpose is closed (the only way to
// release its memory and temporary files) and its file removed, so that a
// failed export leaves nothing behind.
class Workbook
{
public:
    // workbook_new may return null (for instance when the file cannot be created); callers test
    // get() before use.
    explicit Workbook(const QString &path) : m_path(path), m_book(workbook_new(QFile::encodeName(path).constData())) {}
    ~Workbook()
    {
        if (!m_book)
            return;
        // Closing writes the file, which is then removed at once: a workbook that is not closed on
        // purpose leaves no file behind.
        workbook_close(m_book);
        QFile::remove(m_path);
    }
    lxw_workbook *get() const { return m_book; }
    // m_book is cleared before the call, so the destructor does nothing afterwards, even when
    // closing fails.
    lxw_error close()
    {
        lxw_workbook *book = m_book;
        m_book = nullptr;
        return workbook_close(book);
    }

private:
    QString m_path;
    lxw_workbook *m_book;
};

} // namespace

QString ExportFilePath(const QString &folder, const QString &fileName, const QDateTime &when)
{
    // Without a name the file is "Exp", then the two-digit year, month and day, "_", then hour,
    // minute and second. cleanPath folds doubled separators, so folder "out/" and name "a" give
    // "out/a.xlsx".
    const QString dir = folder.isEmpty() ? ProgramPath(QStringLiteral("ExpExcel")) : folder;
    const QString name = fileName.isEmpty() ? QStringLiteral("Exp") + when.toString(QStringLiteral("yyMMdd_HHmmss"))
                                            : fileName;
    return QDir::cleanPath(dir + QLatin1Char('/') + name) + QStringLiteral(".xlsx");
}

bool WriteGridWorkbook(const SpreadGrid *grid, const QString &path, const QString &sheetName, bool copyHeadings,
                       QString *error)
{
    // Every failure returns false through this lambda; error may be null, and then only the false
    // is reported.
    auto fail = [error](const QString &reason) {
        if (error)
            *error = reason;
        return false;
    };
    Workbook book(path);
    if (!book.get())
        return fail(QStringLiteral("workbook"));
    const QByteArray sheet = sheetName.toUtf8();
    // An empty name passes null, and the library picks its default sheet name. A name the library
    // rejects gives a null sheet.
    lxw_worksheet *ws = workbook_add_worksheet(book.get(), sheet.isEmpty() ? nullptr : sheet.constData());
    if (!ws)
        return fail(QStringLiteral("sheet name"));

    const SpreadModel *model = grid->Model();
    // Grid columns and data rows count from 1 while sheet columns count from 0, so grid column c
    // is written to sheet column c - 1.
    const int cols = grid->MaxCols();
    const int dataRows = grid->DataRowCnt();

    lxw_format *heading = workbook_add_format(book.get());
    format_set_bold(heading);
    format_set_align(heading, LXW_ALIGN_CENTER);
    format_set_align(heading, LXW_ALIGN_VERTICAL_CENTER);
    // One format per (decimals, separators) pair, created on first need, so a thousand cells with
    // 2 decimals share a single workbook format.
    std::map<std::pair<int, bool>, lxw_format *> numberFormats;
    auto formatFor = [&](const CellTypeSpec &spec) {
        // operator[] inserts a null entry for a new pair; the reference lets the new format be
        // stored straight into the map.
        lxw_format *&f = numberFormats[{spec.decimals, spec.separators}];
        if (!f) {
            f = workbook_add_format(book.get());
            format_set_num_format(f, numberFormat(spec.decimals, spec.separators).toUtf8().constData());
        }
        return f;
    };

    for (int c = 1; c <= cols; ++c) {
        lxw_row_col_options hidden{};
        hidden.hidden = model->ColHidden(c) ? 1 : 0;
        worksheet_set_column_opt(ws, lxw_col_t(c - 1), lxw_col_t(c - 1), grid->ColWidth(c), nullptr, &hidden);
    }

    // row is the sheet-row cursor that both loops advance: with two header rows copied, grid data
    // row 1 lands on sheet row 2.
    lxw_row_t row = 0;
    if (copyHeadings) {
        const int headerRows = grid->ColHeaderRows();
        for (int h = 0; h < headerRows; ++h, ++row) {
            for (int c = 1; c <= cols; ++c) {
                const SpreadModel::Span *span = model->HeaderSpanAt(c, h);
                // Only a span's top-left cell writes; every other cell it covers is skipped, so
                // each merge is written once and its text comes from that corner.
                if (span && (span->col != c || (span->row == 0 ? 0 : span->row - SpreadHeader) != h))
                    continue; // covered by a span that starts elsewhere
                const QByteArray text = grid->GetText(c, headerRowAddress(h)).toUtf8();
                if (span && (span->cols > 1 || span->rows > 1)) {
                    worksheet_merge_range(ws, row, lxw_col_t(c - 1), lxw_row_t(row + span->rows - 1),
                                          lxw_col_t(c - 1 + span->cols - 1), text.constData(), heading);
                } else {
                    worksheet_write_string(ws, row, lxw_col_t(c - 1), text.constData(), heading);
                }
            }
        }
    }

    // Only rows 1 to DataRowCnt are written; any rows past the last data row are left out of the
    // sheet.
    for (int r = 1; r <= dataRows; ++r, ++row) {
        if (model->RowHidden(r)) {
            lxw_row_col_options hidden{};
            hidden.hidden = 1;
            worksheet_set_row_opt(ws, row, LXW_DEF_ROW_HEIGHT, nullptr, &hidden);
        }
        for (int c = 1; c <= cols; ++c) {
            // Empty cells are not written at all, which leaves the sheet cell blank rather than
            // holding an empty string.
            if (model->IsEmptyCell(c, r))
                continue;
            const QString text = model->GetText(c, r);
            const CellTypeSpec spec = model->CellType(c, r);
            // A number-type cell whose text NumericValue cannot parse falls through and is written
            // as text.
            if (spec.type == CellTypeValue::Number) {
                if (const std::optional<double> value = NumericValue(text)) {
                    worksheet_write_number(ws, row, lxw_col_t(c - 1), *value, formatFor(spec));
                    continue;
                }
            }
            worksheet_write_string(ws, row, lxw_col_t(c - 1), text.toUtf8().constData(), nullptr);
        }
    }

    // Errors such as a failed file write surface only here, when the library writes the file.
    const lxw_error result = book.close();
    if (result != LXW_NO_ERROR) {
        // After close() the wrapper no longer owns the file, so a failed close has to delete it
        // here.
        QFile::remove(path);
        return fail(QString::fromUtf8(lxw_strerror(result)));
    }
    return true;
}

QString ExportToExcelFile(SpreadGrid *grid, const QString &sheetName, bool skipConfirm, bool wholeBook,
                          bool openAfter, bool copyHeadings, bool skipEmptyCheck, const QString &fileName,
                          const QString &folder)
{
    // A null grid returns "" without any message.
    if (!grid)
        return QString();
    if (!skipEmptyCheck && grid->DataRowCnt() == 0) {
        MsgInfo(QStringLiteral("엑셀로 보낼 데이터가 없습니다.") + QStringLiteral("\r\n")
                + QStringLiteral("자료 조회 후 엑셀로 보내세요."));
        return QString();
    }
    if (!skipConfirm && MsgYesNo(QStringLiteral("엑셀로 자료를 내보내기 하시겠습니까?")) == MsgAnswer::No)
        return QString();

    const QString path = ExportFilePath(folder, fileName, now());
    // The folder is created here, including the default "ExpExcel". A failure is not reported by
    // itself; it shows up as the write failure.
    QDir().mkpath(QFileInfo(path).absolutePath());

    // The wait cursor covers only the writing, and is restored before any message box opens.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // No error text is requested, so the user sees only the generic warning.
    const bool written = WriteGridWorkbook(grid, path, wholeBook ? QString() : sheetName, copyHeadings);
    QApplication::restoreOverrideCursor();

    if (!written) {
        MsgWarn(QStringLiteral("엑셀로 내보내기에 실패했습니다."));
        return QString();
    }
    // When the file cannot be opened, the folder is tried instead. The message names the file
    // either way.
    if (openAfter && !openDocument(path)) {
        // Without a spreadsheet program the file would be written where
        // nobody looks: say where it is and show its folder.
        const bool folderShown = openDocument(QFileInfo(path).absolutePath());
        MsgInfo(QStringLiteral("엑셀 파일을 저장했습니다.") + QStringLiteral("\r\n\r\n") + QDir::toNativeSeparators(path)
                + QStringLiteral("\r\n\r\n")
                + (folderShown ? QStringLiteral("이 파일을 여는 프로그램이 없어 파일이 있는 폴더를 엽니다.")
                               : QStringLiteral("이 컴퓨터에는 이 파일을 여는 프로그램이 없습니다.")));
    }
    // The path is returned even when nothing opened it, because the file was written.
    return path;
}

void SetExportClock(std::function<QDateTime()> clock)
{
    // An empty function restores the real clock.
    exportClock() = std::move(clock);
}

void SetOpenDocumentHook(std::function<bool(const QString &path)> hook)
{
    // An empty function restores openWithDesktop.
    openHook() = std::move(hook);
}
