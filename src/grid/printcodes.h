#pragma once

#include <QString>
#include <array>
#include <vector>

// The print-code language of grid page headers and footers:
//   /fn"name"  font name          /fz"size"  size in points
//   /fb1 /fb0  bold on, off       /fi1 /fi0  italic
//   /fu1 /fu0  underline          /fk1 /fk0  strike-through
//   /fsN       store the font so far as font N (a digit)
//   /fN        use stored font N
//   /l /c /r   left, centred, right-aligned text from here on
//   /n         ends the line      /p  page number   /pc  page count
//   //         a literal "/"
// A "/" followed by anything else is kept as text.

// A font of header and footer text; by default the fixed-width "굴림체" of
// 10 points, with which every header and footer starts.
struct PrintFont
{
    QString name = QStringLiteral("굴림체");
    double size = 10;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    bool operator==(const PrintFont &) const = default;
};

inline PrintFont DefaultPrintFont()
{
    return PrintFont{};
}

enum class PrintAlign { Left = 0, Center = 1, Right = 2 };

// One piece of a header line: text, or the page number or count, in a font.
struct PrintRun
{
    enum Kind { Text, PageNumber, PageCount };
    Kind kind = Text;
    QString text;
    PrintFont font;
    bool operator==(const PrintRun &) const = default;
};

// One printed line: the runs of its left, centre and right parts. An empty
// line keeps the height of the font in force when it ended.
struct PrintLine
{
    std::array<std::vector<PrintRun>, 3> parts;
    PrintFont font;
    bool IsEmpty() const { return parts[0].empty() && parts[1].empty() && parts[2].empty(); }
};

struct PrintCodeText
{
    std::vector<PrintLine> lines;
    // "Error parsing FONT NAME" or "Error parsing FONT SIZE" when a quoted
    // value was not closed within 100 characters; the lines read so far stay.
    QString error;
};

// Splits a header or footer into lines. "/n" ends a line; text after the last
// "/n" is one more line when it holds anything.
PrintCodeText ParsePrintCodes(const QString &text, const PrintFont &start = DefaultPrintFont());

// Text of a run on a page: the page number and count as decimal digits.
QString RunText(const PrintRun &run, int page, int pages);

// ---- the header/footer editor's table ----------------------------------

// One cell of the editor: text in a font, or the page number.
struct HeaderCell
{
    QString text;
    PrintFont font;
    bool pageNumber = false;
    bool IsEmpty() const { return !pageNumber && text.isEmpty(); }
    bool operator==(const HeaderCell &) const = default;
};

inline constexpr int kHeaderLines = 9;

// Nine lines of left, centre and right cells.
struct HeaderTable
{
    std::array<std::array<HeaderCell, 3>, kHeaderLines> cells;
    bool operator==(const HeaderTable &) const = default;
};

struct HeaderDetail
{
    HeaderTable table;
    QString error; // as ParsePrintCodes
};

// Reads a header or footer into the editor's table: "/n" moves to the next
// line, "/l", "/c", "/r" choose the cell, font codes set its font, "/p" and
// "/pc" make it a page-number cell, text (with "//" as "/") becomes its
// text. Lines beyond the ninth are left out.
HeaderDetail GetHeaderDetail(const QString &text, const PrintFont &start = DefaultPrintFont());

// One cell as codes: /fn"name"/fz"size"/fbX/fiX/fuX/fkX, then /l, /c or /r
// by part, then /p or the text with every "/" doubled.
QString GetCellData(const HeaderCell &cell, PrintAlign part);

// The whole table as codes: every line up to the last one in use, each
// ending "/n"; "" for an empty table.
QString ComposeHeader(const HeaderTable &table);
