// The sending rules without servers: Base64, addresses, the setup and send
// checks, the suffixed settings, the external sender's files, the MIME form,
// the connection rules, the gateway address, fax numbers and history.

#include "sendenv.h"

#include "send/externalsender.h"
#include "send/faxrules.h"
#include "core/estimaterecords.h"
#include "send/mailmessage.h"
#include "send/mailrules.h"
#include "send/mailsettings.h"
#include "send/modradix64.h"
#include "send/pagehandover.h"
#include "send/smtpsender.h"
#include "send/webgateway.h"

#include "app/globals.h"
#include "app/settings.h"
#include "text/cp949.h"

#include <QTemporaryFile>

namespace {

// ---- Base64 -------------------------------------------------------------------

TEST(Radix64, Rfc4648VectorsBothWays)
{
    // Each pair is checked in both directions, so EncodeStr and DecodeStr must agree on every
    // standard vector from the empty string up to six letters, and on one value made of
    // punctuation.
    const std::pair<const char *, const char *> vectors[] = {
        {"", ""},          {"f", "Zg=="},         {"fo", "Zm8="},        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}, {"p@ss:w0rd!~", "cEBzczp3MHJkIX4="}};
    // messages.seen gathers what the code reports while the loop runs; the final check requires
    // that no valid input reports anything.
    testenv::Messages messages;
    for (const auto &[plain, encoded] : vectors) {
        EXPECT_EQ(EncodeStr(QString::fromLatin1(plain)), QString::fromLatin1(encoded)) << plain;
        EXPECT_EQ(DecodeStr(QString::fromLatin1(encoded)), QString::fromLatin1(plain)) << encoded;
    }
    EXPECT_TRUE(messages.seen.empty());
}

// DecodeStr decodes only whole four-character groups and drops what is left over.
TEST(Radix64, IncompleteLastGroupIsIgnored)
{
    // "Zm9vYm" is the group "Zm9v", which gives "foo", followed by the two leftover characters
    // "Ym", which are dropped instead of becoming a partial "b".
    EXPECT_EQ(DecodeStr(u"Zm9vYm"_qs), u"foo"_qs);
    // Three characters never make a whole group, so the result is empty and no error is expected.
    EXPECT_EQ(DecodeStr(u"Zg="_qs), QString());
}

TEST(Radix64, HangulAndInvalidCharactersReportAndGiveEmpty)
{
    testenv::Messages messages;
    // A Hangul character cannot be encoded by EncodeStr, so the whole result is empty rather than
    // a partial encoding of "ab".
    EXPECT_EQ(EncodeStr(u"ab가"_qs), QString());
    // A '*' in the input is outside the Base64 alphabet and voids the whole decode, even though
    // "Zm9v" before it is a valid group.
    EXPECT_EQ(DecodeStr(u"Zm9v*A=="_qs), QString());
    // Each failing call reports exactly one message, and that message names the procedure that
    // failed.
    ASSERT_EQ(messages.seen.size(), 2u);
    EXPECT_EQ(messages.seen[0].text, u"Error 5 (Invalid procedure call or argument) in procedure EncodeStr"_qs);
    EXPECT_EQ(messages.seen[1].text, u"Error 5 (Invalid procedure call or argument) in procedure DecodeStr"_qs);
}

// ---- addresses -------------------------------------------------------------------

TEST(MailAddress, ValidityTable)
{
    // The address is trimmed of spaces before it is checked, but a space, ';' or '&' inside it
    // fails. The domain needs a dot that is neither first nor last, and the local part must not be
    // empty. Control characters fail even at the ends, so a trailing CR LF followed by a second
    // RCPT TO line cannot pass.
    const std::pair<const char *, bool> cases[] = {
        {"hong@orvinsoft.co.kr", true}, {"  hong@orvin.kr  ", true}, {"", false},
        {"hong@orvin.", false},          {"hong@.orvin.kr", false},   {"@orvin.kr", false},
        {"hong@orvinkr", false},         {"hong @orvin.kr", false},   {"hong;x@orvin.kr", false},
        {"h&g@orvin.kr", false},         {"hong", false},             {"a@b.c", true},
        // Control characters anywhere, also where trimming would drop them.
        {"hong@orvin.kr\r\n", false},     {"hong@orvin.kr\r\nRCPT TO:<x@y.kr>", false},
        {"\thong@orvin.kr", false},       {"hong@orvin.kr\x7f", false},
    };
    for (const auto &[text, valid] : cases)
        EXPECT_EQ(IsValidMailAddress(QString::fromUtf8(text)), valid) << text;
    // The NUL is appended separately because QString::fromUtf8 on a C string stops at the first
    // NUL and would never see it.
    EXPECT_FALSE(IsValidMailAddress(u"hong@orvin.kr"_qs + QChar(0)));
}

TEST(MailAddress, DisplayStringsAndBrackets)
{
    // The display name is wrapped in double quotes and the address in angle brackets.
    EXPECT_EQ(QuotedMailAddress(u"김철수"_qs, u"kim@a.kr"_qs), u"\"김철수\" <kim@a.kr>"_qs);
    // ParseMailPerson keeps the quoted name exactly as written, with its doubled and trailing
    // spaces.
    EXPECT_EQ(ParseMailPerson(u"\"영업부  본사 \" <sales@a.kr>"_qs), (MailPerson{u"영업부  본사 "_qs, u"sales@a.kr"_qs}));
    // A bare address gives a null name, not an empty one.
    EXPECT_EQ(ParseMailPerson(u"plain@a.kr"_qs), (MailPerson{QString(), u"plain@a.kr"_qs}));
    // Each parenthesis becomes a space, so "영업부 (본사)" turns into "영업부  본사 ", with two spaces after
    // the first word and one at the end.
    EXPECT_EQ(ReplaceBrackets(u"\"영업부 (본사)\" <s@a.kr>"_qs), u"\"영업부  본사 \" <s@a.kr>"_qs);
}

// ---- the setup check ---------------------------------------------------------------

TEST(MailSetupCheck, OrderOfMessagesAndFields)
{
    // A type 1 form with all five setup fields filled is the baseline, and CheckMailSetupRule
    // returns an empty optional for it.
    MailSetupForm full;
    full.type = 1;
    full.setup[0] = u"smtp.a.kr"_qs;
    full.setup[1] = u"587"_qs;
    full.setup[2] = u"id"_qs;
    full.setup[3] = u"pw"_qs;
    full.setup[4] = u"me@a.kr"_qs;
    const QString example = u"hong@orvinsoft.example"_qs;
    EXPECT_FALSE(CheckMailSetupRule(full, u"PC01"_qs, example));

    const char *const missing[5] = {"[보내는 메일서버]가 입력되지 않았습니다.", "[PORT]가 입력되지 않았습니다.",
                                    "[사용자 ID]가 입력되지 않았습니다.", "[암호]가 입력되지 않았습니다.",
                                    "[메일주소]가 입력되지 않았습니다."};
    // setup[i] maps to the i-th message and to r->field == i, so a form screen can point at the
    // first missing box.
    for (int i = 0; i < 5; ++i) {
        MailSetupForm f = full;
        // Every later field is empty too: the earliest one is named.
        for (int j = i; j < 5; ++j)
            f.setup[j].clear();
        const auto r = CheckMailSetupRule(f, u"PC01"_qs, example);
        ASSERT_TRUE(r) << i;
        EXPECT_EQ(r->message, QString::fromUtf8(missing[i]));
        EXPECT_EQ(r->field, i);
    }
    // A malformed address is reported with the example address that the caller passed in, and on
    // field 4.
    MailSetupForm bad = full;
    bad.setup[4] = u"me@a."_qs;
    const auto r = CheckMailSetupRule(bad, u"PC01"_qs, example);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->message, u"[메일주소] 형식이 잘못되었습니다. (입력예: hong@orvinsoft.example)"_qs);
    EXPECT_EQ(r->field, 4);

    // The maker's server needs none of the fields.
    MailSetupForm maker;
    EXPECT_FALSE(CheckMailSetupRule(maker, u"PC01"_qs, example));
}

TEST(MailSetupCheck, HangulComputerNameBlocksOnlyTheExternalSender)
{
    // Method 1 with a Hangul computer name is refused before any field is checked. field -1 means
    // no field is named.
    MailSetupForm f;
    f.method = 1;
    const auto r = CheckMailSetupRule(f, u"영업PC"_qs, QString());
    ASSERT_TRUE(r);
    EXPECT_EQ(r->message, u"내컴퓨터명이 한글인 경우, [닷넷방식]을 사용하면 전송오류가 발생합니다.\r\n\r\n내컴퓨터명: 영업PC"_qs);
    EXPECT_EQ(r->field, -1);
    // The same name passes with method 0, and method 1 passes with an ASCII name, so only this
    // pairing is blocked.
    f.method = 0;
    EXPECT_FALSE(CheckMailSetupRule(f, u"영업PC"_qs, QString()));
    f.method = 1;
    EXPECT_FALSE(CheckMailSetupRule(f, u"sales-pc"_qs, QString()));
}

// ---- limits, bodies, carbon copies ----------------------------------------------------

TEST(MailRules, AttachmentLimitAndBody)
{
    // An empty, zero or unreadable limit falls back to 5 MB.
    EXPECT_EQ(AttachmentLimitMB(QString()), 5);
    EXPECT_EQ(AttachmentLimitMB(u"0"_qs), 5);
    EXPECT_EQ(AttachmentLimitMB(u"10"_qs), 10);
    // Leading spaces and a trailing unit are tolerated: " 2.5MB" reads as 2.5.
    EXPECT_EQ(AttachmentLimitMB(u" 2.5MB"_qs), 2.5);
    EXPECT_EQ(AttachmentLimitMB(u"x"_qs), 5);
    // LimitText prints no trailing ".0", so 10 shows as "10".
    EXPECT_EQ(LimitText(2.5), u"2.5"_qs);
    EXPECT_EQ(LimitText(10), u"10"_qs);
    // Reply mode 0 and reply mode 1 each put their own notice line before the body, separated by
    // CR LF.
    EXPECT_EQ(MailBodyFor(0, u"본문"_qs), u"[본 메일은 회신이 불가능 하므로 담당자에게 전화로 연락 바랍니다.]\r\n본문"_qs);
    EXPECT_EQ(MailBodyFor(1, u"본문"_qs), u"[본 메일은 회신이 가능합니다.]\r\n본문"_qs);
}

TEST(MailRules, SuggestionForADocument)
{
    // Each case gives the inputs of SuggestMail and the MailSuggestion it must return.
    struct Case
    {
        const char *name;
        QString title, serial, supplier, company, person, address;
        MailSuggestion expected;
    } cases[] = {
        {"person named", u"견적서"_qs, u"2026-12130001"_qs, u"오르빈소프트(주)"_qs, u"한빛정밀(주)"_qs, u"김고객"_qs,
         u" kim@hanbit.example "_qs,
         {u"김고객"_qs, u"kim@hanbit.example"_qs, u"[오르빈소프트(주)] 견적서 (No.2026-12130001)"_qs}},
        {"company only", u"거래명세표"_qs, u"2026-12130002"_qs, u"오르빈소프트(주)"_qs, u"한빛정밀(주)"_qs, u" "_qs,
         QString(), {u"한빛정밀(주)"_qs, QString(), u"[오르빈소프트(주)] 거래명세표 (No.2026-12130002)"_qs}},
        {"no serial, no supplier", u"거래명세표"_qs, QString(), QString(), QString(), QString(), QString(),
         {QString(), QString(), u"거래명세표"_qs}},
    };
    // The name comes from the contact person, or from the company when the person is blank. The
    // address is trimmed. The subject is "[supplier] title (No.serial)", and it is the bare title
    // when neither serial nor supplier is given.
    for (const Case &c : cases) {
        const MailSuggestion m = SuggestMail(c.title, c.serial, c.supplier, c.company, c.person, c.address);
        EXPECT_EQ(m.name, c.expected.name) << c.name;
        EXPECT_EQ(m.address, c.expected.address) << c.name;
        EXPECT_EQ(m.subject, c.expected.subject) << c.name;
    }
}

TEST(MailRules, CarbonCopiesForTheExternalSender)
{
    // With the first flag true, the registered address and the carbon-copy address are joined with
    // ';' in that order. Names and addresses are joined in the same order, so they pair up by
    // position.
    EXPECT_EQ(ExternalSenderCc(true, u"등록"_qs, u"reg@a.kr"_qs, u"참조"_qs, u"cc@a.kr"_qs).addrs, u"reg@a.kr;cc@a.kr"_qs);
    EXPECT_EQ(ExternalSenderCc(true, u"등록"_qs, u"reg@a.kr"_qs, u"참조"_qs, u"cc@a.kr"_qs).names, u"등록;참조"_qs);
    // An empty partner is left out, so no stray ';' appears.
    EXPECT_EQ(ExternalSenderCc(true, u"등록"_qs, u"reg@a.kr"_qs, QString(), QString()).addrs, u"reg@a.kr"_qs);
    EXPECT_EQ(ExternalSenderCc(true, QString(), QString(), u"참조"_qs, u"cc@a.kr"_qs).addrs, u"cc@a.kr"_qs);
    // With the first flag false, the registered address is dropped and only the carbon copy
    // remains.
    EXPECT_EQ(ExternalSenderCc(false, u"등록"_qs, u"reg@a.kr"_qs, u"참조"_qs, u"cc@a.kr"_qs).addrs, u"cc@a.kr"_qs);
}

// ---- the suffixed settings ----------------------------------------------------------------

TEST(MailSettings, SuffixedKeyFallsBackOnlyWhenAbsent)
{
    testenv::Home home;
    // Settings are stored under the application title, so the title must be set before any save or
    // read.
    g_sAppTitle = QString::fromLatin1(kAppTitle);
    const QString config = u"Config"_qs;
    SaveSetting(g_sAppTitle, config, u"SMTP_URL"_qs, u"old.example"_qs);
    // Only the plain key exists, so the suffixed read falls back to it.
    EXPECT_EQ(ReadSuffixedSetting(u"SMTP_URL"_qs, QString()), u"old.example"_qs);
    // A suffixed key stored empty is used, empty.
    SaveSetting(g_sAppTitle, config, u"SMTP_URL_0"_qs, QString());
    // Once "SMTP_URL_0" exists, even empty, it wins over the plain key.
    EXPECT_EQ(ReadSuffixedSetting(u"SMTP_URL"_qs, QString()), QString());
    SaveSetting(g_sAppTitle, config, u"SMTP_URL_0"_qs, u"new.example"_qs);
    EXPECT_EQ(ReadSuffixedSetting(u"SMTP_URL"_qs, QString()), u"new.example"_qs);
    // Neither key exists, so the default passed in is returned.
    EXPECT_EQ(ReadSuffixedSetting(u"SMTP_SSL"_qs, u"0"_qs), u"0"_qs);
}

TEST(MailSettings, ClearTextPasswordMovesIntoTheSecretStore)
{
    testenv::Home home;
    g_sAppTitle = QString::fromLatin1(kAppTitle);
    const QString config = u"Config"_qs;
    sendenv::MemoryStore store;
    // An older installation kept it Base64 under the plain key only.
    SaveSetting(g_sAppTitle, config, u"SMTP_PWD"_qs, EncodeStr(u"s3cret!"_qs));
    // The first load decodes the Base64 value, writes the result to the store under "SMTP_PWD_0",
    // and removes both setting keys. Both later GetSetting calls therefore return their default.
    EXPECT_EQ(LoadSmtpPassword(store), u"s3cret!"_qs);
    EXPECT_EQ(store.secrets.value(u"SMTP_PWD_0"_qs), u"s3cret!"_qs);
    EXPECT_EQ(GetSetting(g_sAppTitle, config, u"SMTP_PWD"_qs, u"gone"_qs), u"gone"_qs);
    EXPECT_EQ(GetSetting(g_sAppTitle, config, u"SMTP_PWD_0"_qs, u"gone"_qs), u"gone"_qs);
    // From now on it comes from the store.
    EXPECT_EQ(LoadSmtpPassword(store), u"s3cret!"_qs);
    // Saving an empty password removes the key from the store instead of storing an empty value,
    // and reports success.
    EXPECT_TRUE(SaveSmtpPassword(store, QString()));
    EXPECT_FALSE(store.secrets.contains(u"SMTP_PWD_0"_qs));
}

// ---- the external sender's files --------------------------------------------------------------

ExternalSenderJob sampleJob()
{
    // The body uses bare "\n" and the file list holds an empty entry, so the tests below can see
    // the line endings converted and the empty entry dropped.
    ExternalSenderJob job;
    job.toAddr = u"kim@customer.kr"_qs;
    job.toName = u"김고객"_qs;
    job.fromAddr = u"estimate@orvinsoft.example"_qs;
    job.fromName = u"오르빈 영업부"_qs;
    job.subject = u"견적서 보내드립니다"_qs;
    job.body = u"안녕하세요.\n견적서를 보내드립니다."_qs;
    job.files = {u"/opt/orvin/prtimg.jpg"_qs, QString(), u"/home/u/자료.pdf"_qs};
    // A made-up account: the site's own mail password lives in site.ini only.
    job.account = {u"smtp.orvin.example"_qs, u"etax"_qs, u"sample-pw.1!"_qs, u"587"_qs, true};
    return job;
}

TEST(ExternalSenderFiles, ByteForByteWithoutCarbonCopies)
{
    const ExternalSenderJob job = sampleJob();
    // The body is converted to CP949 with CR LF line ends, and one CR LF is added after the last
    // line.
    EXPECT_EQ(ExternalSenderBodyBytes(job), ToCP949(u"안녕하세요.\r\n견적서를 보내드립니다.\r\n"_qs));
    // The data file has one key=value line per field, in a fixed order. The files are joined with
    // ';' plus a trailing ';', with the empty entry gone. The SSL flag is written as 1, and the
    // account id and password are written as Base64 of their text.
    const QByteArray expected = ToCP949(u"fr_addr=estimate@orvinsoft.example\r\n"
                                        "fr_name=오르빈 영업부\r\n"
                                        "to_addr=kim@customer.kr\r\n"
                                        "to_name=김고객\r\n"
                                        "subject=견적서 보내드립니다\r\n"
                                        "files=/opt/orvin/prtimg.jpg;/home/u/자료.pdf;\r\n"
                                        "is_html=0\r\n"
                                        "smtp_host=smtp.orvin.example\r\n"
                                        "smtp_port=587\r\n"
                                        "smtp_ssl=1\r\n"
                                        "smtp_id=ZXRheA==\r\n"
                                        "smtp_pwd=c2FtcGxlLXB3LjEh\r\n"_qs);
    EXPECT_EQ(ExternalSenderDataBytes(job), expected);
}

TEST(ExternalSenderFiles, CarbonCopyLinesAndRoundTrip)
{
    ExternalSenderJob job = sampleJob();
    // Two carbon copies, whose names pair with the addresses by position.
    job.ccAddrs = u"reg@orvin.kr;cc@customer.kr"_qs;
    job.ccNames = u"등록참조;참조인"_qs;
    const QByteArray data = ExternalSenderDataBytes(job);
    // The cc lines go between to_name and subject, and they appear only when carbon copies are
    // set.
    EXPECT_TRUE(data.contains(ToCP949(u"to_name=김고객\r\ncc_addrs=reg@orvin.kr;cc@customer.kr\r\n"
                                      "cc_names=등록참조;참조인\r\nsubject="_qs)));
    QString error;
    // Parsing reverses both files. The password comes back decoded, the body loses the added final
    // CR LF but keeps its inner ones, and the trailing ';' leaves no empty file entry.
    const auto back = ParseExternalSenderFiles(ExternalSenderBodyBytes(job), data, &error);
    ASSERT_TRUE(back) << error.toStdString();
    EXPECT_EQ(back->account.password, u"sample-pw.1!"_qs);
    EXPECT_EQ(back->body, u"안녕하세요.\r\n견적서를 보내드립니다."_qs);
    EXPECT_EQ(back->files, (QStringList{u"/opt/orvin/prtimg.jpg"_qs, u"/home/u/자료.pdf"_qs}));
    // MailMessageForJob splits both cc lists on ';' and pairs the n-th name with the n-th address.
    const MailMessage m = MailMessageForJob(*back);
    EXPECT_EQ(m.cc, (QList<MailPerson>{{u"등록참조"_qs, u"reg@orvin.kr"_qs}, {u"참조인"_qs, u"cc@customer.kr"_qs}}));
}

// ---- the MIME form ---------------------------------------------------------------------------

TEST(MimeMessage, EncodedWordsStayShortAndWhole)
{
    // The subject is too long for one encoded word, so EncodeHeaderWords returns several words
    // separated by newlines.
    const QString subject = u"견적서 송부의 건: 2025년 상반기 사무용 컴퓨터 및 주변기기 일괄 납품 견적 (최종)"_qs;
    const QByteArray words = EncodeHeaderWords(subject, u"ks_c_5601-1987"_qs);
    QString decoded;
    for (const QByteArray &w : words.split('\n')) {
        const QByteArray word = w.trimmed();
        // Each word is capped at 75 bytes, as MIME encoded words require.
        EXPECT_LE(word.size(), 75);
        ASSERT_TRUE(word.startsWith("=?ks_c_5601-1987?B?") && word.endsWith("?="));
        // Each word decodes on its own: no character is cut in two.
        decoded += FromCP949(QByteArray::fromBase64(word.mid(19, word.size() - 21)));
    }
    EXPECT_EQ(decoded, subject);
    // A pure ASCII subject is returned unchanged, with no encoded word at all.
    EXPECT_EQ(EncodeHeaderWords(u"Plain subject"_qs, u"UTF-8"_qs), QByteArray("Plain subject"));
}

// Regression: a character the Korean code page lacks (an em dash, an emoji)
// arrived as "?".
TEST(MimeMessage, TextBeyondTheKoreanCodePageGoesAsUtf8)
{
    // An em dash has no CP949 form, so the whole value is encoded as UTF-8 even though the
    // requested charset is Korean.
    EXPECT_TRUE(EncodeHeaderWords(u"견적 — 최종"_qs, u"ks_c_5601-1987"_qs).startsWith("=?UTF-8?B?"));
    EXPECT_TRUE(EncodeHeaderWords(u"견적 최종"_qs, u"ks_c_5601-1987"_qs).startsWith("=?ks_c_5601-1987?B?"));
    MailMessage m;
    m.from = {u"x"_qs, u"a@b.kr"_qs};
    m.to = {{u"y"_qs, u"c@d.kr"_qs}};
    m.body = u"납기 — 7일"_qs;
    const QByteArray bytes = BuildMimeMessage(m, nullptr);
    // The body follows the same rule: the charset is switched to UTF-8 and the body is sent as
    // Base64 of its UTF-8 bytes.
    EXPECT_TRUE(bytes.contains("Content-Type: text/plain; charset=\"UTF-8\""));
    EXPECT_TRUE(bytes.contains(u"납기 — 7일"_qs.toUtf8().toBase64()));
}

TEST(MimeMessage, HeaderValuesCannotStartNewHeaders)
{
    MailMessage m;
    m.from = {u"x"_qs, u"a@b.kr"_qs};
    m.to = {{u"y"_qs, u"c@d.kr"_qs}};
    // A CR LF in a header value must never leave a line that starts a new "Bcc:" header.
    m.subject = u"hi\r\nBcc: victim@e.kr"_qs;
    const QByteArray bytes = BuildMimeMessage(m, nullptr);
    EXPECT_FALSE(bytes.contains("\r\nBcc:"));
}

TEST(MimeMessage, UnreadableAttachmentStopsTheMessage)
{
    MailMessage m;
    m.from = {u"x"_qs, u"a@b.kr"_qs};
    m.to = {{u"y"_qs, u"c@d.kr"_qs}};
    m.attachments = {u"/nonexistent/prtimg.jpg"_qs};
    QString error;
    // A missing attachment returns no bytes at all rather than a message without it, and the error
    // text names the path.
    EXPECT_TRUE(BuildMimeMessage(m, &error).isEmpty());
    EXPECT_EQ(error, u"첨부파일을 읽을 수 없습니다: /nonexistent/prtimg.jpg"_qs);
}

// ---- connection rules ----------------------------------------------------------------------------

TEST(SmtpRules, TlsIsRequiredWithSslAndTriedWithout)
{
    const SmtpTransportRules implicit = SmtpRulesFor({u"mail.a.kr"_qs, {}, {}, u"465"_qs, true});
    EXPECT_EQ(implicit.url, u"smtps://mail.a.kr:465"_qs);
    EXPECT_TRUE(implicit.requireTls);
    EXPECT_TRUE(implicit.verifyPeer);
    const SmtpTransportRules starttls = SmtpRulesFor({u"mail.a.kr"_qs, {}, {}, u"587"_qs, true});
    EXPECT_EQ(starttls.url, u"smtp://mail.a.kr:587"_qs);
    EXPECT_TRUE(starttls.requireTls);
    // An empty port defaults to 25. Without SSL, TLS is neither required nor verified.
    const SmtpTransportRules opportunistic = SmtpRulesFor({u"mail.a.kr"_qs, {}, {}, QString(), false});
    EXPECT_EQ(opportunistic.url, u"smtp://mail.a.kr:25"_qs);
    EXPECT_FALSE(opportunistic.requireTls);
    EXPECT_FALSE(opportunistic.verifyPeer);
    // Port 465 without SSL is a plain connection that still tries STARTTLS.
    EXPECT_EQ(SmtpRulesFor({u"mail.a.kr"_qs, {}, {}, u"465"_qs, false}).url, u"smtp://mail.a.kr:465"_qs);
}

TEST(SmtpRules, ErrorReportForm)
{
    // The error number is shown in hex, so 67 becomes 0x43. The module name is fixed; the
    // procedure name comes from the caller.
    EXPECT_EQ(CDOErrorText(67, u"로그인 거부"_qs, u"CDOSendMail_sFile"_qs),
              u"오류가 발생하였습니다.\r\n오류번호: 0x43\r\n오류내용: 로그인 거부\r\n"
              "오류위치 Function(Procedure) : CDOSendMail_sFile\r\nModule : modEMail_CDO"_qs);
}

// ---- the gateway address -------------------------------------------------------------------------

TEST(Gateway, EveryValueIsPercentEncodedFromCp949)
{
    // The value is first converted to CP949, then each byte outside the kept set becomes %XX. '&',
    // '#', '+', '%' and space are encoded, while '~' stays as it is.
    EXPECT_EQ(PercentEncodeCP949(u"A&B#C+D%E F가~"_qs), QByteArray("A%26B%23C%2BD%25E%20F%B0%A1~"));
    GatewayFields f{u"보낸이"_qs, u"a@b.kr"_qs, u"받는이"_qs, u"c@d.kr"_qs, u"제목&x=1"_qs, u"메모"_qs};
    EXPECT_EQ(GatewayUrl(u"www.orvin.example"_qs, f),
              QByteArray("http://www.orvin.example/manage/sendmailpro3.php?&fromname=%BA%B8%B3%BD%C0%CC"
                         "&frommail=a%40b.kr&toname=%B9%DE%B4%C2%C0%CC&tomail=c%40d.kr&subject=%C1%A6%B8%F1%26x%3D1"
                         "&memo=%B8%DE%B8%F0"));
    // A given scheme is kept, and a trailing slash on the host does not double the slash before
    // "manage".
    EXPECT_TRUE(GatewayUrl(u"https://w.example/"_qs, f).startsWith("https://w.example/manage/sendmailpro3.php?&"));
}

// ---- work files and fax rules ------------------------------------------------------------------------

TEST(WorkFiles, JpegPathChangesOnlyTheExtension)
{
    // Only the file extension is replaced. Directory names containing "bmp" are left alone.
    EXPECT_EQ(JpegPathFor(u"/opt/bmptools/prtimg.bmp"_qs), u"/opt/bmptools/prtimg.jpg"_qs);
    EXPECT_EQ(JpegPathFor(u"/home/u/BMP/prtimg.bmp"_qs), u"/home/u/BMP/prtimg.jpg"_qs);
    // A dot in a directory name is not taken as an extension, so ".jpg" is appended to the name.
    EXPECT_EQ(JpegPathFor(u"/tmp/a.b/page"_qs), u"/tmp/a.b/page.jpg"_qs);
}

TEST(FaxRules, NumbersThatMayReachTheCommand)
{
    // Digits, spaces, '+' and '-' pass after trimming. Empty or blank input fails. A leading '-'
    // fails so that the number cannot be read as a command option. ';', '|', tab and full-width
    // digits fail.
    const std::pair<const char *, bool> cases[] = {
        {"02-2108-4401", true}, {"+82 2 2108 4401", true}, {" 0221084401 ", true}, {"", false},
        {"   ", false},         {"-o x", false},           {"--help", false},      {"02;rm -rf", false},
        {"02|x", false},        {"02\t123", false},        {"0２", false},
    };
    for (const auto &[number, ok] : cases)
        EXPECT_EQ(IsAcceptableFaxNumber(QString::fromUtf8(number)), ok) << number;
}

TEST(FaxRules, HistoryTable)
{
    // NextFaxHistory ORs the old value with the bit for the status: status 0 sets 1 and status 1
    // sets 2. For example, old 2 with status 0 gives 3.
    const struct
    {
        short old;
        short status;
        short expected;
    } cases[] = {{0, 0, 1}, {1, 0, 1}, {2, 0, 3}, {3, 0, 3}, {0, 1, 2}, {1, 1, 3}, {2, 1, 2}, {3, 1, 3}};
    for (const auto &c : cases)
        EXPECT_EQ(NextFaxHistory(c.old, c.status), c.expected) << c.old << "," << c.status;
    // FaxHistoryBit(1) is 2, and the statement ORs that bit into the stored column instead of
    // overwriting it.
    EXPECT_EQ(FaxSentSql(42, FaxHistoryBit(1)), u"UPDATE estimate_master SET estim_sendfax = estim_sendfax | 2 WHERE estim_code = 42"_qs);
}

} // namespace
