/*
 * A lenient JSON reader and writer built around JsonValue, a tagged value that stores numbers as
 * normalised decimal text. Array and object storage is shared between copies and copied only
 * before a write while shared. JSONParse runs a recursive-descent Reader that needs a top-level
 * object or array. The Reader tolerates stray commas, comments and unquoted keys, and ends a
 * container quietly at malformed input while keeping what it had read. JSONToString writes a value
 * back, and JsonDecimalText is the number check and normaliser the reader applies to every number.
 */
#include "json.h"

#include <algorithm>

namespace {

// Returned by reference from items() and members() for values of another type, so callers get an
// empty range without allocating.
const JsonValue::Array kNoItems;
const JsonValue::Object kNoMembers;

// Deeper nesting than this is treated as malformed: the reader recurses once
// per level and must not run out of stack on hostile input.
constexpr int kMaxDepth = 200;
// This bounds the significant digits, the lowest decimal place (10^-28) and the number of integer
// digits.
constexpr int kMaxDigits = 28;

bool isAsciiDigit(QChar c)
{
    return c.unicode() >= '0' && c.unicode() <= '9';
}

// The reader takes the longest run of these characters and JsonDecimalText judges the run as a
// whole, so "1-2" fails rather than reading as 1.
bool isNumberChar(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= '0' && u <= '9') || u == '+' || u == '-' || u == '.' || u == 'e' || u == 'E';
}

int hexValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

// A value as the reader hands it to its container: ok is false when the
// reading failed inside it, and the container then ends at that point.
struct Read
{
    JsonValue value;
    bool hasValue = false;
    bool ok = true;
};

class Reader
{
public:
    // The Reader keeps a pointer into text, so text must outlive it; JSONParse uses it within one
    // expression.
    explicit Reader(const QString &text) : m_s(text.constData()), m_n(text.size()) {}

    // Anything after the first top-level value is ignored. The top level's ok flag is dropped
    // here, so a truncated document still yields the part that was read.
    std::optional<JsonValue> document()
    {
        skip();
        if (atEnd())
            return std::nullopt;
        if (m_s[m_i] == u'{')
            return readObject(1).value;
        if (m_s[m_i] == u'[')
            return readArray(1).value;
        return std::nullopt;
    }

private:
    bool atEnd() const { return m_i >= m_n; }

    void skip()
    {
        while (m_i < m_n) {
            const char16_t c = m_s[m_i].unicode();
            if (c == '\r' || c == '\n' || c == '\t' || c == ' ' || c == '(' || c == ')' || c == '*') {
                ++m_i;
            } else if (c == '/') {
                const char16_t next = m_i + 1 < m_n ? m_s[m_i + 1].unicode() : 0;
                if (next == '/') {
                    m_i += 2;
                    while (m_i < m_n && m_s[m_i] != u'\r' && m_s[m_i] != u'\n')
                        ++m_i;
                } else if (next == '*') {
                    m_i += 2;
                    while (m_i < m_n && !(m_s[m_i] == u'*' && m_i + 1 < m_n && m_s[m_i + 1] == u'/'))
                        ++m_i;
                    // An unclosed block comment runs to the end of the text; the min keeps m_i
                    // from passing m_n.
                    m_i = std::min(m_i + 2, m_n);
                } else {
                    ++m_i;
                }
            } else {
                return;
            }
        }
    }

    Read readObject(int depth)
    {
        Read r{JsonValue::object(), true, true};
        ++m_i; // "{"
        // The document starts at depth 1 and each nested container adds one, so 200 levels are
        // read and the 201st yields an empty container that is not ok.
        if (depth > kMaxDepth) {
            r.ok = false;
            return r;
        }
        for (;;) {
            skip();
            // Text that ends before the closing brace still gives an ok object holding the members
            // read so far.
            if (atEnd())
                return r;
            if (m_s[m_i] == u'}') {
                ++m_i;
                return r;
            }
            // Commas are skipped wherever they appear, so {"a":1,,"b":2} and {"a":1 "b":2} both
            // read as two members.
            if (m_s[m_i] == u',') {
                ++m_i;
                continue;
            }
            const QString key = readKey();
            Read member = readValue(depth);
            // A member whose value failed to read is not inserted; the !member.ok check below then
            // ends the object.
            if (member.hasValue && !r.value.insert(key, std::move(member.value))) {
                // A repeated key ends the object; the first value stays.
                r.ok = false;
                return r;
            }
            if (!member.ok) {
                r.ok = false;
                return r;
            }
        }
    }

    Read readArray(int depth)
    {
        Read r{JsonValue::array(), true, true};
        ++m_i; // "["
        if (depth > kMaxDepth) {
            r.ok = false;
            return r;
        }
        for (;;) {
            skip();
            if (atEnd())
                return r;
            if (m_s[m_i] == u']') {
                ++m_i;
                return r;
            }
            if (m_s[m_i] == u',') {
                ++m_i;
                continue;
            }
            Read item = readValue(depth);
            if (item.hasValue)
                r.value.append(std::move(item.value));
            if (!item.ok) {
                r.ok = false;
                return r;
            }
        }
    }

    // Characters up to a ":" outside quotes; quotes and (outside quotes)
    // blanks and line breaks are dropped. After a closing quote the key ends,
    // with or without a colon.
    QString readKey()
    {
        // Example: {a b:1} gives the key "ab". A key cut off by the end of the text is returned as
        // collected.
        QString key;
        while (m_i < m_n) {
            const QChar c = m_s[m_i++];
            if (c == u'"' || c == u'\'') {
                while (m_i < m_n && m_s[m_i] != c)
                    key += m_s[m_i++];
                if (m_i < m_n)
                    ++m_i;
                skip();
                if (m_i < m_n && m_s[m_i] == u':')
                    ++m_i;
                return key;
            }
            if (c == u':')
                return key;
            if (c == u'\r' || c == u'\n' || c == u'\t' || c == u' ')
                continue;
            key += c;
        }
        return key;
    }

    Read readValue(int depth)
    {
        skip();
        // The text ended where a value was expected: no value, and the container ends.
        if (atEnd())
            return Read{{}, false, false};
        const QChar c = m_s[m_i];
        if (c == u'{')
            return readObject(depth + 1);
        if (c == u'[')
            return readArray(depth + 1);
        if (c == u'"' || c == u'\'')
            return Read{JsonValue::string(readString(c)), true, true};
        if (c == u't' || c == u'f')
            return readBoolean();
        if (c == u'n')
            return readNull();
        // Any other character lands here. A run with no number characters gives JsonDecimalText an
        // empty view, which fails without moving m_i, so an unquoted word ends the container.
        return readNumber();
    }

    QString readString(QChar quote)
    {
        // A string may be quoted with ' or ". An unterminated string, or one ending in a lone
        // backslash, returns what was read up to the end of the text.
        QString out;
        ++m_i;
        while (m_i < m_n) {
            const QChar c = m_s[m_i++];
            if (c == quote)
                return out;
            if (c != u'\\') {
                out += c;
                continue;
            }
            if (m_i >= m_n)
                break;
            const QChar e = m_s[m_i++];
            switch (e.unicode()) {
            case 'b': out += QChar(8); break;
            case 'f': out += QChar(12); break;
            case 'n': out += QChar(10); break;
            case 'r': out += QChar(13); break;
            case 't': out += QChar(9); break;
            case 'u': {
                int unit = 0;
                bool hex = m_i + 4 <= m_n;
                for (int k = 0; hex && k < 4; ++k) {
                    const int h = hexValue(m_s[m_i + k]);
                    hex = h >= 0;
                    unit = unit * 16 + h;
                }
                if (hex) {
                    out += QChar(char16_t(unit));
                    m_i += 4;
                } else {
                    out += e;
                }
                break;
            }
            default: out += e; break; // '"', '\\', '/', '\'' and anything else
            }
        }
        return out;
    }

    bool lookingAt(QLatin1StringView word) const
    {
        // The length check comes first, so the view never reaches past the text.
        return m_n - m_i >= word.size() && QStringView(m_s + m_i, word.size()) == word;
    }

    // A misspelt literal reads as false (or empty) without moving on; the
    // container then ends there, since reading on from the same place would
    // never get past it.
    Read readBoolean()
    {
        if (lookingAt(QLatin1StringView("true"))) {
            m_i += 4;
            return Read{JsonValue::boolean(true), true, true};
        }
        if (lookingAt(QLatin1StringView("false"))) {
            m_i += 5;
            return Read{JsonValue::boolean(false), true, true};
        }
        return Read{JsonValue::boolean(false), true, false};
    }

    Read readNull()
    {
        if (lookingAt(QLatin1StringView("null"))) {
            m_i += 4;
            return Read{JsonValue::null(), true, true};
        }
        return Read{JsonValue(), true, false};
    }

    Read readNumber()
    {
        const qsizetype start = m_i;
        while (m_i < m_n && isNumberChar(m_s[m_i]))
            ++m_i;
        const std::optional<QString> text = JsonDecimalText(QStringView(m_s + start, m_i - start));
        if (!text)
            return Read{{}, false, false};
        return Read{JsonValue::number(*text), true, true};
    }

    const QChar *m_s;
    qsizetype m_n;
    qsizetype m_i = 0;
};

// Keys are followed by ": " and items are separated by a bare comma, so {a:1,b:[true]} is written
// as {"a": 1,"b":[true]}. Numbers are written as their stored text.
void write(const JsonValue &v, QString &out)
{
    switch (v.type()) {
    case JsonValue::Type::Object:
        out += u'{';
        for (const JsonValue::Member &m : v.members()) {
            out += u'"';
            out += m.first;
            out += QLatin1StringView("\": ");
            write(m.second, out);
            out += u',';
        }
        // The chop removes only the separator after the last member; an empty object ends in '{',
        // so nothing is lost.
        if (out.endsWith(u','))
            out.chop(1);
        out += u'}';
        break;
    case JsonValue::Type::Array:
        out += u'[';
        for (const JsonValue &item : v.items()) {
            write(item, out);
            out += u',';
        }
        if (out.endsWith(u','))
            out.chop(1);
        out += u']';
        break;
    case JsonValue::Type::String:
        out += u'"';
        // Backslashes are escaped as well as quotes: the reader takes a
        // backslash as an escape, so a lone one would be lost on the way back.
        for (const QChar c : v.toText()) {
            if (c == u'"' || c == u'\\')
                out += u'\\';
            out += c;
        }
        out += u'"';
        break;
    case JsonValue::Type::Bool: out += v.toBool() ? QLatin1StringView("true") : QLatin1StringView("false"); break;
    case JsonValue::Type::Null: out += QLatin1StringView("null"); break;
    case JsonValue::Type::Number: out += v.toText(); break;
    case JsonValue::Type::Empty: break;
    }
}

} // namespace

JsonValue JsonValue::null()
{
    JsonValue v;
    v.m_type = Type::Null;
    return v;
}

JsonValue JsonValue::boolean(bool b)
{
    JsonValue v;
    v.m_type = Type::Bool;
    v.m_bool = b;
    return v;
}

// The text is stored as given, not normalised; the reader passes only JsonDecimalText output.
JsonValue JsonValue::number(const QString &decimalText)
{
    JsonValue v;
    v.m_type = Type::Number;
    v.m_text = decimalText;
    return v;
}

JsonValue JsonValue::string(const QString &s)
{
    JsonValue v;
    v.m_type = Type::String;
    v.m_text = s;
    return v;
}

JsonValue JsonValue::array(Array items)
{
    JsonValue v;
    v.m_type = Type::Array;
    v.m_items = std::make_shared<Array>(std::move(items));
    return v;
}

// Members go through insert one by one, so a repeated key keeps its first value.
JsonValue JsonValue::object(Object members)
{
    JsonValue v;
    v.m_type = Type::Object;
    v.m_members = std::make_shared<Object>();
    for (Member &m : members)
        v.insert(m.first, std::move(m.second));
    return v;
}

// Empty, Null, Array and Object give "".
QString JsonValue::toText() const
{
    switch (m_type) {
    case Type::String:
    case Type::Number: return m_text;
    case Type::Bool: return m_bool ? QStringLiteral("true") : QStringLiteral("false");
    default: return QString();
    }
}

const JsonValue::Array &JsonValue::items() const
{
    return m_type == Type::Array ? *m_items : kNoItems;
}

const JsonValue::Object &JsonValue::members() const
{
    return m_type == Type::Object ? *m_members : kNoMembers;
}

// A linear search in insertion order.
const JsonValue *JsonValue::find(const QString &key) const
{
    for (const Member &m : members())
        if (m.first == key)
            return &m.second;
    return nullptr;
}

// Fails on a value that is not an object or on a key already present, leaving the value unchanged.
bool JsonValue::insert(const QString &key, JsonValue value)
{
    if (m_type != Type::Object || contains(key))
        return false;
    // Values share nothing: copy before writing when another value holds this one.
    if (m_members.use_count() > 1)
        m_members = std::make_shared<Object>(*m_members);
    m_members->emplace_back(key, std::move(value));
    return true;
}

void JsonValue::append(JsonValue value)
{
    // Appending to anything but an array is silently ignored.
    if (m_type != Type::Array)
        return;
    if (m_items.use_count() > 1)
        m_items = std::make_shared<Array>(*m_items);
    m_items->push_back(std::move(value));
}

// A deep comparison. Objects must list their members in the same order, and numbers compare as
// text; the reader's normalisation makes parsed 1.0 and 1 equal.
bool operator==(const JsonValue &a, const JsonValue &b)
{
    if (a.m_type != b.m_type)
        return false;
    switch (a.m_type) {
    case JsonValue::Type::Empty:
    case JsonValue::Type::Null: return true;
    case JsonValue::Type::Bool: return a.m_bool == b.m_bool;
    case JsonValue::Type::Number:
    case JsonValue::Type::String: return a.m_text == b.m_text;
    case JsonValue::Type::Array: return *a.m_items == *b.m_items;
    case JsonValue::Type::Object: return *a.m_members == *b.m_members;
    }
    return false;
}

std::optional<JsonValue> JSONParse(const QString &text)
{
    return Reader(text).document();
}

QString JSONToString(const JsonValue &value)
{
    QString out;
    write(value, out);
    return out;
}

std::optional<QString> JsonDecimalText(QStringView text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    bool negative = false;
    if (i < n && (text[i] == u'+' || text[i] == u'-'))
        negative = text[i++] == u'-';
    // Leading zeros are dropped from digits, while every fraction digit still lowers the exponent:
    // "0.05" gives digits "5" and exponent -2.
    std::string digits; // mantissa digits, leading zeros dropped
    long long exponent = 0;
    bool anyDigit = false;
    for (; i < n && isAsciiDigit(text[i]); ++i) {
        anyDigit = true;
        if (!digits.empty() || text[i] != u'0')
            digits += char(text[i].unicode());
    }
    if (i < n && text[i] == u'.') {
        for (++i; i < n && isAsciiDigit(text[i]); ++i) {
            anyDigit = true;
            --exponent;
            if (!digits.empty() || text[i] != u'0')
                digits += char(text[i].unicode());
        }
    }
    // No digit at all, as in "", "-" or ".", is not a number.
    if (!anyDigit)
        return std::nullopt;
    if (i < n && (text[i] == u'e' || text[i] == u'E')) {
        ++i;
        bool expNegative = false;
        if (i < n && (text[i] == u'+' || text[i] == u'-'))
            expNegative = text[i++] == u'-';
        // An 'e' with nothing after it, as in "1e" or "1e+", is rejected; "1ex" fails later at i
        // != n.
        if (i >= n)
            return std::nullopt;
        long long e = 0;
        for (; i < n && isAsciiDigit(text[i]); ++i)
            e = std::min(e * 10 + (text[i].unicode() - '0'), 1000000LL);
        exponent += expNegative ? -e : e;
    }
    if (i != n)
        return std::nullopt;
    // An all-zero mantissa gives "0" without a sign, so "-0.0" reads as "0".
    if (digits.empty())
        return QStringLiteral("0");

    // Keep at most 28 significant digits and no digit below 10^-28, rounding
    // half away from zero.
    const long long len = qsizetype(digits.size());
    // keep counts the digits that survive both bounds. For 1.5e-28, digits are "15" with exponent
    // -29 and keep = min(28, 2, 1) = 1. The dropped '5' rounds up, giving digits "2" with exponent
    // -28, which is 2e-28.
    const long long keep = std::min<long long>({kMaxDigits, len, len + exponent + kMaxDigits});
    if (keep < len) {
        const bool up = keep >= 0 && digits[size_t(keep)] >= '5';
        // Every digit lies below 10^-28. For 6e-29, keep is 0 and '6' rounds up to "1" with
        // exponent -28; for 4e-29 the result is "0".
        if (keep <= 0) {
            if (!up)
                return QStringLiteral("0");
            digits = "1";
            exponent += len; // the kept position becomes the lowest one
        } else {
            digits.resize(size_t(keep));
            exponent += len - keep;
            if (up) {
                long long k = keep - 1;
                // The carry runs left through 9s; when every kept digit was 9, a leading '1' is
                // added and the zeros are stripped below.
                while (k >= 0 && digits[size_t(k)] == '9')
                    digits[size_t(k--)] = '0';
                if (k >= 0)
                    ++digits[size_t(k)];
                else
                    digits.insert(digits.begin(), '1');
            }
        }
    }
    // Trailing zeros move into the exponent, so "1.50" and "1.5" give the same text and "100"
    // becomes "1" with exponent 2.
    while (!digits.empty() && digits.back() == '0') {
        digits.pop_back();
        ++exponent;
    }
    if (digits.empty())
        return QStringLiteral("0");
    const long long integerDigits = qsizetype(digits.size()) + exponent;
    // More than 28 integer digits is rejected: "1e27" is accepted, "1e28" is not.
    if (integerDigits > kMaxDigits)
        return std::nullopt;

    std::string out = negative ? "-" : "";
    // Examples: "1.5e2" gives "150", "12.50" gives "12.5", and "5e-2" gives "0.05". A leading '+'
    // is dropped.
    if (exponent >= 0) {
        out += digits;
        out.append(size_t(exponent), '0');
    } else if (integerDigits > 0) {
        out += digits.substr(0, size_t(integerDigits));
        out += '.';
        out += digits.substr(size_t(integerDigits));
    } else {
        out += "0.";
        out.append(size_t(-integerDigits), '0');
        out += digits;
    }
    return QString::fromLatin1(out);
}
