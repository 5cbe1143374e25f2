// The lenient JSON reader and the writer.
#include "deploy/json.h"

#include "common/qtprint.h"

#include <gtest/gtest.h>

namespace {

using V = JsonValue;

V obj(JsonValue::Object members)
{
    return V::object(std::move(members));
}

V arr(JsonValue::Array items)
{
    return V::array(std::move(items));
}

V str(const char *s)
{
    return V::string(QString::fromUtf8(s));
}

// Numbers are held as text, so each expected number is written as the normalised decimal the
// reader gives back: "-1.50" is expected as "-1.5", and "1e3" as "1000".
V num(const char *s)
{
    return V::number(QString::fromLatin1(s));
}

struct ReadCase
{
    const char *name;
    const char *text;
    std::optional<JsonValue> expected; // nothing: no result at all
};

// Lets gtest print a failing parameter as its case name rather than as the raw bytes of the
// struct.
void PrintTo(const ReadCase &c, std::ostream *os)
{
    *os << c.name;
}

class JsonRead : public testing::TestWithParam<ReadCase>
{
};

TEST_P(JsonRead, GivesTheExpectedValue)
{
    const ReadCase &c = GetParam();
    const std::optional<JsonValue> got = JSONParse(QString::fromUtf8(c.text));
    // Presence is asserted first, so both values can be dereferenced below. A case with no
    // expected value passes only when the reader gives no result at all.
    ASSERT_EQ(got.has_value(), c.expected.has_value()) << c.text;
    // Comparing the written text gives a readable message when the values differ. The equality
    // check that follows compares the values themselves.
    if (got)
        EXPECT_EQ(JSONToString(*got), JSONToString(*c.expected)) << c.text;
    if (got)
        EXPECT_TRUE(*got == *c.expected) << c.text;
}

// The name lambda turns each case's name into the test's suffix, so every name must be unique and
// made only of letters, digits and underscores. Taken together, the cases expect a failing value
// to end every enclosing container while keeping what came before it. In "[1,
// 12345678901234567890123456789, 3]" the 29-digit number fails, so only [1] is kept. A 29-digit
// fraction is instead rounded to 28 significant digits, so its trailing ...5678|9 becomes ...5679.
INSTANTIATE_TEST_SUITE_P(
    Cases, JsonRead,
    testing::Values(
        ReadCase{"DocumentStartingWithALetter", "abc {\"a\":1}", std::nullopt},
        ReadCase{"EmptyText", "", std::nullopt},
        ReadCase{"OnlyBlanksAndComments", "  // nothing\n /* here */ ", std::nullopt},
        ReadCase{"SingleQuotedThenUnquotedKey", "{'a':'x', b : 2}", obj({{"a", str("x")}, {"b", num("2")}})},
        ReadCase{"MembersWithoutComma", "{\"a\":1 \"b\":2}", obj({{"a", num("1")}, {"b", num("2")}})},
        ReadCase{"CommentsBetweenMembers", "{\"a\":1, // one\n /* two\n lines */ \"b\":2}",
                 obj({{"a", num("1")}, {"b", num("2")}})},
        ReadCase{"ParenthesesAndStrayStarsSkipped", "({\"a\": * (1)})", obj({{"a", num("1")}})},
        ReadCase{"UnicodeEscapeGivesHangul", "[\"\\uAC00\", \"\\uac00\"]", arr({str("가"), str("가")})},
        ReadCase{"EscapedLineFeed", "[\"a\\nb\"]", arr({str("a\nb")})},
        ReadCase{"AllEscapes", "[\"\\\"\\\\\\/\\'\\b\\f\\r\\t\\q\"]", arr({str("\"\\/'\b\f\r\tq")})},
        ReadCase{"ShortUnicodeEscapeTakenLiterally", "[\"\\u12\"]", arr({str("u12")})},
        ReadCase{"SingleQuotedStringKeepsDoubleQuotes", "['say \"hi\"']", arr({str("say \"hi\"")})},
        ReadCase{"RepeatedKeyKeepsFirstValue", "{\"a\":1,\"a\":2,\"b\":3}", obj({{"a", num("1")}})},
        ReadCase{"KeyIsCaseSensitive", "{\"a\":1,\"A\":2}", obj({{"a", num("1")}, {"A", num("2")}})},
        ReadCase{"LiteralsAndNull", "[true,false,null]", arr({V::boolean(true), V::boolean(false), V::null()})},
        ReadCase{"Numbers", "[0, -1.50, +2, 1e3, 1.5E-2, -0]",
                 arr({num("0"), num("-1.5"), num("2"), num("1000"), num("0.015"), num("0")})},
        ReadCase{"TwentyEightSignificantDigits", "[1234567890123456789012345678, 0.12345678901234567890123456789]",
                 arr({num("1234567890123456789012345678"), num("0.1234567890123456789012345679")})},
        ReadCase{"TooLargeEndsTheArray", "[1, 12345678901234567890123456789, 3]", arr({num("1")})},
        ReadCase{"NotANumberEndsTheObject", "{\"a\":1,\"b\":1-2,\"c\":3}", obj({{"a", num("1")}})},
        ReadCase{"MisspeltLiteralEndsTheArray", "[1, tru, 2]", arr({num("1"), V::boolean(false)})},
        ReadCase{"FailureInsideEndsTheOuterArray", "[[1, x], 2]", arr({arr({num("1")})})},
        ReadCase{"UnterminatedKeepsWhatWasRead", "{\"a\":[1,2", obj({{"a", arr({num("1"), num("2")})}})},
        ReadCase{"UnterminatedString", "[\"abc", arr({str("abc")})},
        ReadCase{"ExtraCommasAreSkipped", "[,1,,2,]", arr({num("1"), num("2")})},
        ReadCase{"KeyBlanksOutsideQuotesDropped", "{ first name : 1}", obj({{"firstname", num("1")}})},
        ReadCase{"KeyBlanksInsideQuotesKept", "{ 'a b' : 1}", obj({{"a b", num("1")}})}),
    [](const testing::TestParamInfo<ReadCase> &info) { return std::string(info.param.name); });

TEST(JsonRead, NestingUpToTheLimitIsReadWhole)
{
    const int depth = 150;
    const QString text = QString(depth, u'[') + QStringLiteral("1") + QString(depth, u']');
    JsonValue expected = arr({num("1")});
    // The value starts as one array around the number and is wrapped 149 more times, giving 150
    // levels to match the 150 brackets.
    for (int i = 1; i < depth; ++i)
        expected = arr({expected});
    const std::optional<JsonValue> got = JSONParse(text);
    ASSERT_TRUE(got.has_value());
    EXPECT_TRUE(*got == expected);
}

// Deep nesting used to recurse once per level without a bound.
TEST(JsonRead, HostileNestingEndsWithoutExhaustingTheStack)
{
    // Here there are 100000 openings and no closing bracket. The test asks only for some array
    // back, not for its depth, so the reader may stop short of the full depth, but it must return
    // without crashing.
    const QString deep = QString(100000, u'[') + QStringLiteral("1");
    const std::optional<JsonValue> got = JSONParse(deep);
    ASSERT_TRUE(got.has_value());
    EXPECT_TRUE(got->isArray());
}

TEST(JsonWrite, WritesCompactJsonInInsertionOrder)
{
    const JsonValue v = obj({{"z", num("1")},
                             {"a", arr({V::boolean(true), V::null(), str("x")})},
                             {"e", obj({})},
                             {"l", arr({})}});
    // Keys are expected in the order they were added ("z" before "a"), with a blank after each
    // colon and none after a comma.
    EXPECT_EQ(JSONToString(v), QStringLiteral("{\"z\": 1,\"a\": [true,null,\"x\"],\"e\": {},\"l\": []}"));
}

TEST(JsonWrite, QuoteInTextGetsABackslashAndNothingElseChanges)
{
    // Only the double quote is escaped. The newline and the Hangul are expected raw in the output.
    EXPECT_EQ(JSONToString(obj({{"k", str("say \"hi\"\n가")}})), QStringLiteral("{\"k\": \"say \\\"hi\\\"\n가\"}"));
}

TEST(JsonWrite, EmptyArray)
{
    EXPECT_EQ(JSONToString(arr({})), QStringLiteral("[]"));
}

// Values read back from the writer's output are the values written. A
// backslash in text used to come back without its escape.
TEST(JsonWrite, RoundTrips)
{
    // Each value stresses a leniency of the reader that the writer's output must not trigger.
    // These include backslashes, a tab, both kinds of quote, and text that looks like a comment
    // but must stay inside its string. There is also an empty string, numbers at the 28-digit
    // edge, a quoted key with a blank in it, and nested empty arrays.
    const std::vector<JsonValue> values{
        obj({{"ver", num("3")},
             {"servers", arr({obj({{"name", str("자동업데이트_런처")}, {"host", str("update.example")}}),
                              obj({{"name", str("사내메신저DB서버")}, {"host", str("10.0.0.5")}})})}}),
        arr({str("C:\\temp\\new"), str("tab\there"), str("'single' \"double\""), str("/* not a comment */"),
             str("// nor this"), str("")}),
        arr({num("-0.000000000000000000000000001"), num("1234567890123456789012345678"), V::boolean(false),
             V::null()}),
        obj({{"가 나", obj({{"deep", arr({arr({arr({})})})}})}}),
    };
    for (const JsonValue &v : values) {
        const QString text = JSONToString(v);
        const std::optional<JsonValue> back = JSONParse(text);
        ASSERT_TRUE(back.has_value()) << text.toStdString();
        EXPECT_TRUE(*back == v) << text.toStdString() << " read back as " << JSONToString(*back).toStdString();
    }
}

TEST(JsonDecimal, NormalisesAndRejects)
{
    // At most 28 significant digits are expected. "5e-29" rounds up to 1e-28, while "4e-29" rounds
    // down to 0. Thirty nines round to "10". "1e27" has 28 digits and is kept, but "1e28" has 29
    // and is rejected.
    const std::vector<std::pair<const char *, const char *>> cases{
        {"007", "7"},      {"1.2300", "1.23"}, {"-1e-2", "-0.01"}, {"5e-29", "0.0000000000000000000000000001"},
        {"4e-29", "0"},    {"9.99999999999999999999999999999", "10"}, {"1e27", "1000000000000000000000000000"},
        {"1e28", nullptr}, {"1e999999999999", nullptr}, {"", nullptr}, {"-", nullptr}, {".", nullptr},
        {"1e", nullptr},   {"1.2.3", nullptr}, {"--1", nullptr},  {"1-", nullptr}, {".5", "0.5"}, {"5.", "5"},
    };
    for (const auto &[in, out] : cases) {
        const std::optional<QString> got = JsonDecimalText(QString::fromLatin1(in));
        // A null out means the text must be rejected. gtest streams the failure message only when
        // the check fails, so got-> is reached only when got holds a value.
        if (out)
            EXPECT_EQ(got.value_or(QStringLiteral("<none>")), QString::fromLatin1(out)) << in;
        else
            EXPECT_FALSE(got.has_value()) << in << " gave " << got->toStdString();
    }
}

} // namespace
