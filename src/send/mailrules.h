#pragma once

#include <QString>
#include <functional>
#include <optional>

// The mail window's rules, without the window: address checks, the setup
// check, the send checks in their order, the body and the carbon copies each
// transport gets.

// False when empty or when the text holds a control character anywhere (a
// line break would end the SMTP command it is written into); otherwise, on the
// trimmed text, true exactly when it does not match "*@*.", "*@.*" or "@*.*",
// does match "*@*.*", and holds no blank, ";" or "&" ("*" any run of
// characters).
bool IsValidMailAddress(const QString &text);

// Refusal of an address that holds a line break, a NUL, a tab or another
// control character: such an address is never handed to a transport.
inline const char *const kAddressControlMessage =
    "메일주소에 줄바꿈이나 제어 문자가 들어 있어 보낼 수 없습니다. 메일주소를 다시 입력하세요.";

// Matches text against a pattern in which only "*" is special (any run of
// characters, also none).
bool LikePattern(const QString &text, const QString &pattern);

// The leading number of a text as the settings and options are read ("10",
// " 2.5MB" is 2.5, "x" is 0).
double LeadingNumber(const QString &text);

// The attachment limit in MB from the option's text; 0 means 5.
double AttachmentLimitMB(const QString &optionText);
// "10", "2.5": the limit as the captions show it.
QString LimitText(double limitMB);

// "[본 메일은 회신이 불가능 ...]" or "[본 메일은 회신이 가능합니다.]", a
// line break and the typed text, for mailType 0 (the maker's server) or 1.
QString MailBodyFor(int mailType, const QString &detail);
inline const char *const kNoReplyNotice = "[본 메일은 회신이 불가능 하므로 담당자에게 전화로 연락 바랍니다.]";

// What the mail window offers in its empty fields for the document it sends.
struct MailSuggestion
{
    QString name;    // the recipient
    QString address; // the recipient's e-mail
    QString subject;
};

// The suggestion for a document (title "견적서" or "거래명세표"): the
// recipient's contact person, or the recipient company when no person is
// named; the subject "[" supplier "] " title, then " (No." serial ")" once the
// document has a serial.
MailSuggestion SuggestMail(const QString &title, const QString &serial, const QString &supplier,
                           const QString &recipientCompany, const QString &recipientPerson, const QString &address);

// A double quote, the name, a double quote, " <", the address, ">".
QString QuotedMailAddress(const QString &name, const QString &address);

// True when the computer name holds characters of two CP949 bytes (the
// external sender cannot run then).
bool ComputerNameBlocksExternalSender(const QString &computerName);

// ---- the setup check -------------------------------------------------------

struct MailSetupForm
{
    int method = 0;   // optMailMethod: 0 CDO, 1 external sender
    int type = 0;     // optMailType: 0 the maker's server, 1 own account
    QString setup[5]; // txtSetup 0 host, 1 port, 2 id, 3 password, 4 sender address
};

struct SetupRefusal
{
    QString message;
    int field = -1; // index of txtSetup to focus, -1 none
};

// The first failing check of CheckMailSetup, nothing when all pass.
// exampleAddress completes the malformed-address message.
std::optional<SetupRefusal> CheckMailSetupRule(const MailSetupForm &form, const QString &computerName,
                                               const QString &exampleAddress);

// ---- the send checks ---------------------------------------------------------

enum class SendField { None, SendName, SendMail, ReceName, RecMail, Subject, CcName, CcMail };

struct SendForm
{
    long restCnt = 0;
    QString sendName, sendMail, receName, recMail, subject;
    bool ccChecked = false; // chkCcMail
    QString regCcName, regCcMail;
    QString ccName, ccMail;
    QString filePath; // the page image
    QString pathFiles[3]; // txtPathFile 0..2
    double limitMB = 5;
};

struct SendRefusal
{
    bool info = false; // MsgInfo; otherwise a plain box
    QString message;
    SendField focus = SendField::None;
    int clearSlot = -1; // the attachment slot to empty
};

// The first failing check of the send button, in order; nothing when the
// mail may go. fileSize gives a file's size in bytes.
std::optional<SendRefusal> FirstSendRefusal(const SendForm &form, const QString &supportLine,
                                            const std::function<qint64(const QString &)> &fileSize);

// The carbon copies handed to the external sender: addresses and names,
// ";"-separated.
struct CcLists
{
    QString addrs;
    QString names;
};
CcLists ExternalSenderCc(bool ccChecked, const QString &regCcName, const QString &regCcMail, const QString &ccName,
                         const QString &ccMail);
