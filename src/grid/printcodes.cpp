/*
 * Parses the print-code language of headers and footers and converts between it and the editor's
 * nine-line table. Walk is the one scanner: it keeps the current font, the stored fonts and the
 * pending text, and reports tokens to a callback together with the font in force. ParsePrintCodes
 * turns those tokens into lines of aligned runs, merging adjacent text in one font, while
 * GetHeaderDetail fills table cells from them. GetCellData and ComposeHeader go the other way,
 * writing a table back as codes that Walk can read again.
 */
#include "printcodes.h"

#include <cmath>
#include <functional>
#include <map>

namespace {

// Longest value allowed between the quotes of /fn and /fz, in characters, quotes not counted.
constexpr int kQuotedLimit = 100;

// One scanner event; text is used only by Text tokens and align only by Align tokens.
struct Token
{
    enum Kind { Text, Font, Align, NewLine, PageNumber, PageCount };
    Kind kind;
    QString text = {};
    PrintAlign align = PrintAlign::Left;
};

// Walks the codes, keeping the font state, and hands every text, alignment,
// line end and page code to the sink with the font in force. Returns the
// error text, "" when the whole text was read.
QString Walk(const QString &s, PrintFont &font, const std::function<void(const Token &, const PrintFont &)> &sink)
{
    // Fonts saved by /fsN, keyed by the digit; local to one Walk call, so a stored font never
    // carries over to another text.
    std::map<int, PrintFont> stored;
    QString text;
    // Pending text is sent before any code is handled, so each Text token carries the font that
    // was in force while it was typed.
    auto flush = [&] {
        if (!text.isEmpty())
            sink(Token{Token::Text, text}, font);
        text.clear();
    };
    // A quoted value right after a code: '"' ... '"' within the limit.
    auto quoted = [&](qsizetype &i, QString &value) {
        // Without an opening quote the index is left as is and value stays null, so the caller
        // keeps the current setting.
        if (i >= s.size() || s[i] != u'"')
            return true; // no value given: nothing changes
        const qsizetype close = s.indexOf(u'"', i + 1);
        // An unclosed quote or a value over kQuotedLimit characters fails; e.g. a 101-character
        // name makes Walk return the error and read nothing after it.
        if (close < 0 || close - (i + 1) > kQuotedLimit)
            return false;
        value = s.mid(i + 1, close - i - 1);
        i = close + 1;
        return true;
    };
    qsizetype i = 0;
    while (i < s.size()) {
        const QChar ch = s[i];
        // A lone "/" at the very end of the text is kept as text.
        if (ch != u'/' || i + 1 >= s.size()) {
            text += ch;
            ++i;
            continue;
        }
        const QChar c = s[i + 1];
        if (c == u'/') {
            text += u'/';
            i += 2;
        } else if (c == u'n') {
            flush();
            sink(Token{Token::NewLine}, font);
            i += 2;
        } else if (c == u'l' || c == u'c' || c == u'r') {
            flush();
            Token t{Token::Align};
            t.align = c == u'l' ? PrintAlign::Left : (c == u'c' ? PrintAlign::Center : PrintAlign::Right);
            sink(t, font);
            i += 2;
        } else if (c == u'p') {
            flush();
            // "/p" followed by "c" is the page count; any other character after "/p" is read on
            // the next round.
            const bool count = i + 2 < s.size() && s[i + 2] == u'c';
            sink(Token{count ? Token::PageCount : Token::PageNumber}, font);
            i += count ? 3 : 2;
        } else if (c == u'f' && i + 2 < s.size()) {
            const QChar f = s[i + 2];
            // j starts after "/f" and its letter; the flag and value readers move it past what
            // they consume, and i jumps to it once the code is handled.
            qsizetype j = i + 3;
            auto flag = [&](bool &target) {
                // Without a following 0 or 1 the setting is unchanged, but a Font token is still
                // sent; e.g. in "/fbx" bold stays as it was and "x" is text.
                if (j < s.size() && (s[j] == u'0' || s[j] == u'1')) {
                    target = s[j] == u'1';
                    ++j;
                }
            };
            QString value;
            if (f == u'n') {
                flush();
                if (!quoted(j, value))
                    return QStringLiteral("Error parsing FONT NAME");
                if (!value.isNull())
                    font.name = value;
            } else if (f == u'z') {
                flush();
                if (!quoted(j, value))
                    return QStringLiteral("Error parsing FONT SIZE");
                bool ok = false;
                const double size = value.trimmed().toDouble(&ok);
                // A size that is not a positive number, e.g. "abc" or "0", is ignored without an
                // error.
                if (ok && size > 0)
                    font.size = size;
            } else if (f == u'b') {
                flush(), flag(font.bold);
            } else if (f == u'i') {
                flush(), flag(font.italic);
            } else if (f == u'u') {
                flush(), flag(font.underline);
            } else if (f == u'k') {
                flush(), flag(font.strike);
            } else if (f == u's' && j < s.size() && s[j].isDigit()) {
                flush();
                stored[s[j].digitValue()] = font;
                ++j;
            } else if (f.isDigit()) {
                flush();
                // Recalling a digit that was never stored leaves the font unchanged.
                if (auto it = stored.find(f.digitValue()); it != stored.end())
                    font = it->second;
            } else {
                // Unknown /f code: only the slash is taken as text and scanning resumes at the
                // "f", so the letters follow as ordinary text.
                text += u'/';
                i += 1;
                continue;
            }
            // Sent after every recognised font code, even when the font did not change.
            sink(Token{Token::Font}, font);
            i = j;
        } else {
            text += u'/'; // not a code: the slash is text
            ++i;
        }
    }
    flush();
    return QString();
}

} // namespace

PrintCodeText ParsePrintCodes(const QString &text, const PrintFont &start)
{
    PrintCodeText out;
    PrintFont font = start;
    PrintLine line;
    PrintAlign align = PrintAlign::Left;
    // Runs go into the part chosen by the latest /l, /c or /r; the alignment carries over line
    // ends.
    auto add = [&](PrintRun run) {
        auto &part = line.parts[size_t(align)];
        // Adjacent text in one font is one run.
        if (run.kind == PrintRun::Text && !part.empty() && part.back().kind == PrintRun::Text && part.back().font == run.font)
            part.back().text += run.text;
        else
            part.push_back(std::move(run));
    };
    out.error = Walk(text, font, [&](const Token &t, const PrintFont &f) {
        switch (t.kind) {
        case Token::Text: add(PrintRun{PrintRun::Text, t.text, f}); break;
        case Token::PageNumber: add(PrintRun{PrintRun::PageNumber, QString(), f}); break;
        case Token::PageCount: add(PrintRun{PrintRun::PageCount, QString(), f}); break;
        case Token::Align: align = t.align; break;
        case Token::Font: break;
        case Token::NewLine:
            // Each line records the font in force at its end, which gives an empty line its
            // height.
            line.font = f;
            out.lines.push_back(std::move(line));
            line = PrintLine{};
            break;
        }
    });
    // Text after the last /n forms a line only if it holds runs, so a text ending in /n adds no
    // empty line; this also runs after an error, keeping the line in progress.
    if (!line.IsEmpty()) {
        line.font = font;
        out.lines.push_back(std::move(line));
    }
    return out;
}

QString RunText(const PrintRun &run, int page, int pages)
{
    switch (run.kind) {
    case PrintRun::PageNumber: return QString::number(page);
    case PrintRun::PageCount: return QString::number(pages);
    default: return run.text;
    }
}

HeaderDetail GetHeaderDetail(const QString &text, const PrintFont &start)
{
    HeaderDetail out;
    PrintFont font = start;
    int line = 0;
    PrintAlign align = PrintAlign::Left;
    // Each cell keeps only the last font that reached it, and its text is appended rather than
    // split into runs.
    out.error = Walk(text, font, [&](const Token &t, const PrintFont &f) {
        if (t.kind == Token::NewLine) {
            ++line;
            return;
        }
        if (t.kind == Token::Align) {
            align = t.align;
            return;
        }
        // Lines past the ninth are dropped, but alignment is still tracked; a font code alone does
        // not touch any cell.
        if (line >= kHeaderLines || t.kind == Token::Font)
            return;
        HeaderCell &cell = out.table.cells[size_t(line)][size_t(align)];
        cell.font = f;
        if (t.kind == Token::Text) {
            // Once a cell holds a page code, later text is ignored and earlier text is cleared;
            // e.g. "Page /p of" gives a page-number cell with no text.
            if (!cell.pageNumber)
                cell.text += t.text;
        } else {
            cell.pageNumber = true;
            cell.text.clear();
        }
    });
    return out;
}

QString GetCellData(const HeaderCell &cell, PrintAlign part)
{
    auto flag = [](const char *code, bool on) { return QLatin1String(code) + (on ? u'1' : u'0'); };
    // The size is rounded to whole points, e.g. 10.6 is written as 11.
    QString s = QStringLiteral("/fn\"") + cell.font.name + QStringLiteral("\"/fz\"") +
                QString::number(std::lround(cell.font.size)) + QStringLiteral("\"");
    s += flag("/fb", cell.font.bold) + flag("/fi", cell.font.italic) + flag("/fu", cell.font.underline) +
         flag("/fk", cell.font.strike);
    s += part == PrintAlign::Left ? QStringLiteral("/l") : (part == PrintAlign::Center ? QStringLiteral("/c") : QStringLiteral("/r"));
    if (cell.pageNumber)
        s += QStringLiteral("/p");
    else
        s += QString(cell.text).replace(u'/', QStringLiteral("//"));
    return s;
}

QString ComposeHeader(const HeaderTable &table)
{
    // Index of the last line with a non-empty cell; -1 for an empty table, which skips the loop
    // below and returns "".
    int last = -1;
    for (int l = 0; l < kHeaderLines; ++l)
        for (const HeaderCell &c : table.cells[size_t(l)])
            if (!c.IsEmpty())
                last = l;
    QString s;
    for (int l = 0; l <= last; ++l) {
        for (int p = 0; p < 3; ++p) {
            const HeaderCell &c = table.cells[size_t(l)][size_t(p)];
            if (!c.IsEmpty())
                s += GetCellData(c, PrintAlign(p));
        }
        // Every line up to the last one in use ends with /n, empty ones included, so line
        // positions survive a round trip through GetHeaderDetail.
        s += QStringLiteral("/n");
    }
    return s;
}
