#pragma once

#include <QString>

// Server hosts learnt from the address checker. At every start the list is
// asked for and kept in "server_address_setting.json" in the program folder;
// hosts are then looked up in it by name.

// The stored list's file name in the program folder.
inline constexpr const char *kServerListFile = "server_address_setting.json";

// The largest answer the address checker may send (a list of a few servers
// is a few hundred bytes); a longer one is not read to its end.
inline constexpr qint64 kServerListLimitBytes = 1024 * 1024;

// Names the program looks up.
QString UpdateServerName();      // "자동업데이트_런처"
QString InhouseDBServerName();   // "사내메신저DB서버"
QString MailSenderServerName();  // "메일발신주소"

// Asks the address checker (with the stored list's version and the user name)
// and, when it answers success with a list, replaces the stored file. True
// when the checker answered with status 200 within the size bound. A stored file that is not JSON
// counts as no file; an answer without a list leaves the file alone.
bool RefreshServerAddresses(const QString &userName);

// Reads the stored list into memory (nothing when there is no file or it is
// not JSON). The list stays for the run.
void LoadServerAddresses();

// The host of the first server in the loaded list whose name equals name
// exactly; "" when there is none.
QString GetServerHost(const QString &name);

// Puts the loaded list's hosts in force: a non-empty "자동업데이트_런처"
// replaces g_sUpdateHost, and a non-empty "사내메신저DB서버" replaces
// g_sInhouseDBHost when site.ini lets the list choose it ([Deploy]
// ListedInhouseDBHost=1; the sign-in sends passwords there).
void ApplyServerHosts();

// Whole-file UTF-8 text. Reading ignores a byte-order mark; writing puts one
// first and replaces the file through a temporary file, so a reader never
// sees half a file. Failures show "파일 읽기 중 오류 발생: " or
// "파일 저장 중 오류 발생: " and the reason; reading then gives "".
QString ReadUTF8File(const QString &path, bool *ok = nullptr);
bool WriteUTF8File(const QString &path, const QString &text);

// The first 20 bytes of a text file in "/download/" on the download server,
// decoded from CP949; "" for an error page (beginning "<!") and on failure,
// which shows one of the three "실패!" boxes.
QString GetFTPIP(const QString &fileName);
