/*
 * Table-driven checks of the text rules that the edit controls apply, run without any widget:
 * telephone-number splitting and paste filtering, time normalisation, live number formatting with
 * caret placement, number formatting and reading, the per-key filter, the byte-length cut and the
 * ten-digit dash layout. Each parameterised suite pairs a case struct with a PrintTo that prints
 * only the row name. rowName turns that same name into the gtest suffix, so every name must be a
 * valid identifier that is unique within its suite. The functions under test are called directly,
 * and their results and out-flags are compared with the row.
 */
#include "common/qtprint.h"
#include "controls/textrules.h"

#include <gtest/gtest.h>

namespace {

// This is the name generator of every INSTANTIATE_TEST_SUITE_P below. gtest accepts only letters,
// digits and underscores and refuses duplicate names, so each row's name must keep to that.
template<typename T>
std::string rowName(const testing::TestParamInfo<T> &info)
{
    return info.param.name;
}

// --- telephone numbers ---------------------------------------------------

struct TelCase
{
    const char *name;
    QString input;
    QString expected;
    // This is the value FormatTelNo is expected to leave in its out-flag. The test presets the
    // flag to true, so a row expecting false proves the function clears it.
    bool error;
};

// Failure output names the row only, instead of printing the case's fields.
void PrintTo(const TelCase &c, std::ostream *os)
{
    *os << c.name;
}

class TelFormat : public testing::TestWithParam<TelCase>
{};

TEST_P(TelFormat, SplitsAfterTheAreaCode)
{
    // The flag starts true so that a false result shows the function wrote it, rather than leaving
    // it untouched.
    bool error = true;
    EXPECT_EQ(FormatTelNo(GetParam().input, &error), GetParam().expected);
    EXPECT_EQ(error, GetParam().error);
}

// The rows show that only ASCII digits are kept, and then the split follows the area code: 02
// takes two digits, 0505 and 0303 take four, 010 takes three. For example, 0212345678 keeps 02 and
// leaves eight digits split 1234-5678, while 022345678 leaves seven, giving 234-5678. Eight digits
// split 4-4 whether or not they start with 0, and five or fewer digits stay unsplit. Fullwidth
// digits count as none and give empty text without an error.
INSTANTIATE_TEST_SUITE_P(
    Cases, TelFormat,
    testing::Values(TelCase{"seoul", u"0212345678"_qs, u"02-1234-5678"_qs, false},
                    TelCase{"seoul_short", u"022345678"_qs, u"02-234-5678"_qs, false},
                    TelCase{"four_digit_0505", u"05051234567"_qs, u"0505-123-4567"_qs, false},
                    TelCase{"four_digit_0303", u"03031234567"_qs, u"0303-123-4567"_qs, false},
                    TelCase{"mobile", u"01012345678"_qs, u"010-1234-5678"_qs, false},
                    TelCase{"no_area_code", u"12345678"_qs, u"1234-5678"_qs, false},
                    TelCase{"leading_zero_eight_digits", u"03112345"_qs, u"0311-2345"_qs, false},
                    TelCase{"five_chars_unchanged", u"12345"_qs, u"12345"_qs, false},
                    TelCase{"dashes_reformatted", u"010-1234-5678"_qs, u"010-1234-5678"_qs, false},
                    TelCase{"letters_dropped", u"tel 02)123-4567"_qs, u"02-123-4567"_qs, false},
                    TelCase{"too_few_digits_kept", u"ab-12-cd"_qs, u"12"_qs, false},
                    // Too few digits to split after a four-digit area code: reported, digits kept.
                    TelCase{"area_code_leaves_no_room", u"0505123"_qs, u"0505123"_qs, true},
                    // A text that read as a number kept its blanks, signs, commas and
                    // points, and a pasted line break, and was split in the wrong place.
                    TelCase{"leading_blank", u" 01012345678"_qs, u"010-1234-5678"_qs, false},
                    TelCase{"trailing_crlf", u"01012345678\r\n"_qs, u"010-1234-5678"_qs, false},
                    TelCase{"thousands_commas", u"0,212,345,678"_qs, u"02-1234-5678"_qs, false},
                    TelCase{"sign_in_front", u"-0212345678"_qs, u"02-1234-5678"_qs, false},
                    TelCase{"sign_behind", u"0212345678+"_qs, u"02-1234-5678"_qs, false},
                    TelCase{"decimal_point", u"021234.5678"_qs, u"02-1234-5678"_qs, false},
                    TelCase{"tab_and_blanks", u"\t010 1234 5678 "_qs, u"010-1234-5678"_qs, false},
                    TelCase{"fullwidth_digits_are_no_digits", u"０１０１２３４５６７８"_qs, QString(), false}),
    rowName<TelCase>);

struct TelPasteCase
{
    const char *name;
    QString clipboard;
    // std::nullopt means the paste is refused outright; otherwise this holds the exact digits to
    // insert.
    std::optional<QString> inserted;
};

void PrintTo(const TelPasteCase &c, std::ostream *os)
{
    *os << c.name;
}

class TelPaste : public testing::TestWithParam<TelPasteCase>
{};

TEST_P(TelPaste, InsertsAsciiDigitsOrNothing)
{
    EXPECT_EQ(TelNoPaste(GetParam().clipboard), GetParam().inserted);
}

// Longer texts pass with every non-digit removed: blanks, dashes, commas, signs and a line break.
// Five-character texts such as 12345 pass only when they are all ASCII digits, so " 0101" is
// refused. Hangul, fullwidth digits and an empty clipboard are refused too.
INSTANTIATE_TEST_SUITE_P(
    Cases, TelPaste,
    testing::Values(TelPasteCase{"plain", u"01012345678"_qs, u"01012345678"_qs},
                    TelPasteCase{"spreadsheet_cell", u"01012345678\r\n"_qs, u"01012345678"_qs},
                    TelPasteCase{"blanks", u" 010 1234 5678"_qs, u"01012345678"_qs},
                    TelPasteCase{"dashes", u"02-1234-5678"_qs, u"0212345678"_qs},
                    TelPasteCase{"commas_and_sign", u"-0,212,345,678"_qs, u"0212345678"_qs},
                    TelPasteCase{"short_digits", u"12345"_qs, u"12345"_qs},
                    TelPasteCase{"short_with_blank", u" 0101"_qs, std::nullopt},
                    TelPasteCase{"letters", u"없음"_qs, std::nullopt},
                    TelPasteCase{"fullwidth", u"０１０１２３４５６７８"_qs, std::nullopt},
                    TelPasteCase{"empty", QString(), std::nullopt}),
    rowName<TelPasteCase>);

// --- times ---------------------------------------------------------------

struct TimeCase
{
    const char *name;
    QString input;
    QString expected;
    // This is the expected out-flag. The rows named silent empty the text and leave the flag
    // false.
    bool invalid;
};

void PrintTo(const TimeCase &c, std::ostream *os)
{
    *os << c.name;
}

class TimeFormat : public testing::TestWithParam<TimeCase>
{};

TEST_P(TimeFormat, NormalisesToHoursAndMinutes)
{
    // The flag starts false so that the rows expecting true prove the function sets it.
    bool invalid = false;
    EXPECT_EQ(FormatTimeText(GetParam().input, &invalid), GetParam().expected);
    EXPECT_EQ(invalid, GetParam().invalid);
}

// One or two digits are taken as the hour, with :00 added. Four digits split as HH:MM. Five
// characters take the first two and the last two, so 23:59 stays and 12345 gives 12:45. Three or
// six characters are emptied with the flag left false. An hour over 23, a minute over 59, or
// letters empty the text and set the flag.
INSTANTIATE_TEST_SUITE_P(
    Cases, TimeFormat,
    testing::Values(TimeCase{"one_digit_hour", u"9"_qs, u"09:00"_qs, false},
                    TimeCase{"two_digit_hour", u"14"_qs, u"14:00"_qs, false},
                    TimeCase{"four_digits", u"1425"_qs, u"14:25"_qs, false},
                    TimeCase{"early_four_digits", u"0105"_qs, u"01:05"_qs, false},
                    TimeCase{"with_colon", u"23:59"_qs, u"23:59"_qs, false},
                    TimeCase{"five_digits_no_colon", u"12345"_qs, u"12:45"_qs, false},
                    // Three characters cannot be read: emptied without a message.
                    TimeCase{"three_digits_silent", u"930"_qs, QString(), false},
                    TimeCase{"six_chars_silent", u"123456"_qs, QString(), false},
                    TimeCase{"minute_out_of_range", u"2561"_qs, QString(), true},
                    TimeCase{"hour_24", u"24:00"_qs, QString(), true},
                    TimeCase{"hour_25", u"25"_qs, QString(), true},
                    TimeCase{"letters", u"ab"_qs, QString(), true}),
    rowName<TimeCase>);

// The message quotes the rejected input in brackets and gives the range and both typing forms. The
// expected text must match exactly, line breaks and the five leading blanks of the last line
// included.
TEST(TimeFormat, MessageNamesWhatWasTyped)
{
    EXPECT_EQ(TimeFormatMessage(u"2561"_qs), u"[2561]는 시간형식이 아닙니다.(00:00~23:59)\n시:분 방식으로 입력하세요.\n"
                                             u"예) 14:25 또는 1425\n     01:05 또는 0105"_qs);
}

// --- numbers while typing --------------------------------------------------

struct LiveCase
{
    const char *name;
    QString text; // as the box holds it right after the keystroke
    // This is the caret position in text right after the keystroke, counted in QChars.
    int caret;
    // This is the number of decimal places the box keeps; the rows with 0 never show a point.
    int decPlace;
    QString shown;
    // This is where the caret must land in shown, so that it stays beside the same digit after
    // separators are added, moved or removed.
    int newCaret;
};

void PrintTo(const LiveCase &c, std::ostream *os)
{
    *os << c.name;
}

class LiveNumber : public testing::TestWithParam<LiveCase>
{};

TEST_P(LiveNumber, FormatsAndPlacesTheCaret)
{
    const LiveCase &c = GetParam();
    const LiveEdit edit = LiveNumberFormat(c.text, c.caret, c.decPlace);
    EXPECT_EQ(edit.text, c.shown);
    EXPECT_EQ(edit.caret, c.newCaret);
}

// When 4 is typed after 123, the text becomes 1,234 and the caret moves from 4 to 5 so it stays
// after the 4. A deleted separator comes back, with the caret after the 1. A minus typed anywhere
// moves to the front, and a second minus is dropped. With decimals, the first digit gets .00 and
// the caret stays before the point. A digit typed inside full decimals pushes the last one out,
// and one typed at the end is refused, with the caret stepping back from 9 to 8.
INSTANTIATE_TEST_SUITE_P(
    Cases, LiveNumber,
    testing::Values(
        LiveCase{"type_1", u"1"_qs, 1, 0, u"1"_qs, 1},
        LiveCase{"type_12", u"12"_qs, 2, 0, u"12"_qs, 2},
        LiveCase{"type_123", u"123"_qs, 3, 0, u"123"_qs, 3},
        LiveCase{"type_1234_separator_appears", u"1234"_qs, 4, 0, u"1,234"_qs, 5},
        LiveCase{"type_5_separator_moves", u"1,2345"_qs, 6, 0, u"12,345"_qs, 6},
        LiveCase{"minus_alone_stays", u"-"_qs, 1, 0, u"-"_qs, 1},
        LiveCase{"minus_zero_kept", u"-0"_qs, 2, 0, u"-0"_qs, 2},
        LiveCase{"minus_at_end_goes_front", u"1,234-"_qs, 6, 0, u"-1,234"_qs, 6},
        LiveCase{"minus_in_middle_goes_front", u"1,-234"_qs, 3, 0, u"-1,234"_qs, 3},
        LiveCase{"second_minus_dropped", u"--1,234"_qs, 2, 0, u"-1,234"_qs, 1},
        LiveCase{"backspace_at_end", u"1,23"_qs, 4, 0, u"123"_qs, 3},
        LiveCase{"backspace_on_separator", u"1234"_qs, 1, 0, u"1,234"_qs, 2},
        LiveCase{"first_digit_gets_decimals_caret_before_point", u"5"_qs, 1, 2, u"5.00"_qs, 1},
        LiveCase{"minus_zero_with_decimals", u"-0"_qs, 2, 2, u"-0.00"_qs, 2},
        LiveCase{"grows_with_point_present", u"5678.00"_qs, 4, 2, u"5,678.00"_qs, 5},
        LiveCase{"decimal_pushes_last_out", u"1,234.950"_qs, 7, 2, u"1,234.95"_qs, 7},
        LiveCase{"decimal_at_end_refused", u"1,234.507"_qs, 9, 2, u"1,234.50"_qs, 8},
        LiveCase{"delete_in_decimals_refills", u"1,234.0"_qs, 6, 2, u"1,234.00"_qs, 7},
        LiveCase{"minus_after_decimals", u"1,234.50-"_qs, 9, 2, u"-1,234.50"_qs, 9},
        LiveCase{"paste_with_separators", u"1,2,3,4"_qs, 7, 0, u"1,234"_qs, 5}),
    rowName<LiveCase>);

// Separators are dropped and the decimals are padded to the given places, so -1,234.5 with two
// places becomes -1234.50. A lone minus comes back as it is.
TEST(NumberText, ValueDropsSeparatorsAndKeepsDecimals)
{
    EXPECT_EQ(NumberTextValue(u"1,234"_qs, 0), u"1234"_qs);
    EXPECT_EQ(NumberTextValue(u"1,234.50"_qs, 2), u"1234.50"_qs);
    EXPECT_EQ(NumberTextValue(u"-1,234.5"_qs, 2), u"-1234.50"_qs);
    EXPECT_EQ(NumberTextValue(u"-"_qs, 0), u"-"_qs);
}

// Halves round away from zero in both directions: 999.995 with two places carries up to 1,000.00,
// and -2.5 becomes -3. Leading zeros are dropped. A 19-digit value keeps every digit, more than a
// double holds exactly. Text that is not a number, and empty text, come back unchanged.
TEST(NumberText, FormattingRoundsHalfAwayFromZeroAndLeavesTextAlone)
{
    EXPECT_EQ(FormatNumberText(u"0.5"_qs, true, 0), u"1"_qs);
    EXPECT_EQ(FormatNumberText(u"999.995"_qs, true, 2), u"1,000.00"_qs);
    EXPECT_EQ(FormatNumberText(u"-2.5"_qs, false, 0), u"-3"_qs);
    EXPECT_EQ(FormatNumberText(u"007"_qs, true, 0), u"7"_qs);
    EXPECT_EQ(FormatNumberText(u"1234567890123456789"_qs, true, 0), u"1,234,567,890,123,456,789"_qs);
    EXPECT_EQ(FormatNumberText(u"abc"_qs, true, 0), u"abc"_qs);
    EXPECT_EQ(FormatNumberText(QString(), true, 2), QString());
}

// The number is read from the start, and reading stops at the first character that does not
// belong. So the comma in 1,234 ends it at 1, and leading blanks are skipped. A lone sign or empty
// text gives 0.
TEST(NumberText, LeadingValueStopsAtTheFirstForeignCharacter)
{
    EXPECT_EQ(LeadingValue(u"1,234"_qs), 1.0);
    EXPECT_EQ(LeadingValue(u" 12.5kg"_qs), 12.5);
    EXPECT_EQ(LeadingValue(u"-"_qs), 0.0);
    EXPECT_EQ(LeadingValue(QString()), 0.0);
    EXPECT_EQ(LeadingValue(u"0.00"_qs), 0.0);
}

// --- key filter ----------------------------------------------------------

struct KeyCase
{
    const char *name;
    // This is the character code of the key. The control codes 8, 13, 22 and 3 appear in the rows
    // under their row names.
    int keyAscii;
    // The row names tie 0 to any text, 1 to numbers, 2 to letters, 3 to telephone numbers and 4 to
    // times.
    int acceptType;
    // 1 turns a letter to upper case and 2 to lower case; number mode ignores the setting.
    int convertCase;
    int decPlace;
    // This is the character just before the caret. It matters only for backspace in these rows.
    QChar before;
    // This is the code to let through; 0 means the key is swallowed.
    int expected;
    // This says whether the refusal beeps. A backspace refused on the point stays silent.
    bool beep;
};

void PrintTo(const KeyCase &c, std::ostream *os)
{
    *os << c.name;
}

class KeyFilter : public testing::TestWithParam<KeyCase>
{};

TEST_P(KeyFilter, PassesChangesOrRefuses)
{
    const KeyCase &c = GetParam();
    // The flag starts false so that the rows expecting true prove the filter sets it.
    bool beep = false;
    EXPECT_EQ(FilterKeyAscii(c.keyAscii, c.acceptType, c.convertCase, c.decPlace, c.before, &beep), c.expected);
    EXPECT_EQ(beep, c.beep);
}

// Letter mode refuses digits, Hangul and paste but keeps backspace. Number mode passes minus and
// paste but refuses letters and the point. Telephone mode refuses minus. A backspace with the
// point before the caret is swallowed without a beep, while one after a digit passes. Enter passes
// in mode 5 as well.
INSTANTIATE_TEST_SUITE_P(
    Cases, KeyFilter,
    testing::Values(KeyCase{"any_mode_hangul", 0xAC00, 0, 0, 0, QChar(), 0xAC00, false},
                    KeyCase{"upper_case", 'a', 0, 1, 0, QChar(), 'A', false},
                    KeyCase{"lower_case", 'Q', 2, 2, 0, QChar(), 'q', false},
                    KeyCase{"alpha_refuses_digit", '1', 2, 0, 0, QChar(), 0, true},
                    KeyCase{"alpha_refuses_hangul", 0xAC00, 2, 0, 0, QChar(), 0, true},
                    KeyCase{"alpha_refuses_paste", 22, 2, 0, 0, QChar(), 0, true},
                    KeyCase{"alpha_keeps_backspace", 8, 2, 0, 0, QChar(), 8, false},
                    KeyCase{"number_minus", '-', 1, 0, 0, QChar(), '-', false},
                    KeyCase{"number_refuses_letter", 'a', 1, 0, 0, QChar(), 0, true},
                    KeyCase{"number_refuses_point", '.', 1, 0, 2, QChar(), 0, true},
                    KeyCase{"number_paste", 22, 1, 0, 0, QChar(), 22, false},
                    KeyCase{"tel_refuses_minus", '-', 3, 0, 0, QChar(), 0, true},
                    KeyCase{"time_copy", 3, 4, 0, 0, QChar(), 3, false},
                    KeyCase{"case_ignored_in_number_mode", '5', 1, 1, 0, QChar(), '5', false},
                    KeyCase{"backspace_keeps_point", 8, 1, 0, 2, QChar(u'.'), 0, false},
                    KeyCase{"backspace_elsewhere", 8, 1, 0, 2, QChar(u'5'), 8, false},
                    KeyCase{"enter_every_mode", 13, 5, 0, 0, QChar(), 13, false}),
    rowName<KeyCase>);

// --- byte limit ----------------------------------------------------------

struct ByteCase
{
    const char *name;
    QString text;
    // This is the limit in bytes, with each Hangul syllable counting as two; 0 means no limit.
    int maxLength;
    QString expected;
    // This is what CutToByteLimit is expected to return: true only when it shortened the text.
    bool cut;
};

void PrintTo(const ByteCase &c, std::ostream *os)
{
    *os << c.name;
}

class ByteLimit : public testing::TestWithParam<ByteCase>
{};

TEST_P(ByteLimit, CutsToWholeCharacters)
{
    // The row's text is copied here because CutToByteLimit changes its argument.
    QString text = GetParam().text;
    EXPECT_EQ(CutToByteLimit(text, GetParam().maxLength), GetParam().cut);
    EXPECT_EQ(text, GetParam().expected);
}

// Two bytes per Hangul syllable and one per ASCII character: 가a나b다 is 2+1+2+1+2 = 8 bytes. With a
// limit of 7, the first four characters take 6 bytes and 다 would need bytes 7 and 8. So 다 is left
// out, and 6 bytes remain. Five syllables against a limit of 10 fit exactly and are not cut.
INSTANTIATE_TEST_SUITE_P(
    Cases, ByteLimit,
    testing::Values(ByteCase{"six_hangul_limit_10", u"가나다라마바"_qs, 10, u"가나다라마"_qs, true},
                    ByteCase{"five_hangul_fit_exactly", u"가나다라마"_qs, 10, u"가나다라마"_qs, false},
                    // The fifth byte would split 다: it is left out rather than half-kept.
                    ByteCase{"half_character_left_out", u"가a나b다"_qs, 7, u"가a나b"_qs, true},
                    ByteCase{"ascii", u"abcdefghijk"_qs, 10, u"abcdefghij"_qs, true},
                    ByteCase{"no_limit", u"가나다라마바"_qs, 0, u"가나다라마바"_qs, false},
                    ByteCase{"empty", QString(), 3, QString(), false}),
    rowName<ByteCase>);

// The current length comes first and the limit second, here 12 and 10.
TEST(ByteLimit, MessageGivesBothLengths)
{
    EXPECT_EQ(LengthExceededMessage(12, 10),
              u"최대 입력 길이를 초과하였습니다. 입력된 자료는 길이에 맞게 자동으로 짤립니다.\n\n"
              u"현재 입력된 길이는 12 이며, 최대입력 길이는 10 입니다.\n(한글은 한 글자당 길이가 2입니다.)"_qs);
}

// Dashes are dropped and ten digits are laid out 3-3-4. Shorter digit strings are padded with
// leading zeros, so 12345 becomes 0000012345 and then 000-001-2345. Any other character leaves the
// text untouched.
TEST(TenDigits, DashesRedrawnAndShortNumbersPadded)
{
    EXPECT_EQ(FormatTenDigits(u"1234567890"_qs), u"123-456-7890"_qs);
    EXPECT_EQ(FormatTenDigits(u"123-45-67890"_qs), u"123-456-7890"_qs);
    EXPECT_EQ(FormatTenDigits(u"12345"_qs), u"000-001-2345"_qs);
    EXPECT_EQ(FormatTenDigits(u"12a45"_qs), u"12a45"_qs);
}

} // namespace
