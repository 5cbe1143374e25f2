#include "moashot.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <iconv.h>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {

// CP949 text of the caller -> UTF-8 for the file system and the command.
std::string fromCP949(const char *text)
{
    if (!text)
        return std::string();
    const size_t length = std::strlen(text);
    bool ascii = true;
    for (size_t i = 0; i < length; ++i)
        ascii = ascii && static_cast<unsigned char>(text[i]) < 0x80;
    if (ascii)
        return std::string(text, length);
    iconv_t cd = iconv_open("UTF-8", "CP949");
    if (cd == iconv_t(-1))
        return std::string(text, length);
    std::string out(length * 3 + 4, '\0');
    char *in = const_cast<char *>(text);
    size_t inLeft = length;
    char *o = out.data();
    size_t outLeft = out.size();
    while (inLeft > 0) {
        if (iconv(cd, &in, &inLeft, &o, &outLeft) == size_t(-1)) {
            if (errno != EILSEQ && errno != EINVAL)
                break;
            // A byte that is no CP949 character becomes U+FFFD.
            if (outLeft < 3)
                break;
            std::memcpy(o, "\xEF\xBF\xBD", 3);
            o += 3;
            outLeft -= 3;
            ++in;
            --inLeft;
        }
    }
    iconv_close(cd);
    out.resize(out.size() - outLeft);
    return out;
}

std::string trim(const std::string &s)
{
    const size_t a = s.find_first_not_of(" \t\r\n");
    if (a == std::string::npos)
        return std::string();
    const size_t b = s.find_last_not_of(" \t\r\n");
    return s.substr(a, b - a + 1);
}

std::string lower(std::string s)
{
    for (char &c : s)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return s;
}

std::string executableFolder()
{
    char buffer[PATH_MAX] = {};
    const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0)
        return ".";
    std::string path(buffer, size_t(n));
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

// A value of a plain INI file; section and key without regard to case.
std::string iniValue(const std::string &file, const std::string &section, const std::string &key)
{
    std::ifstream in(file);
    std::string line;
    bool inSection = false;
    while (std::getline(in, line)) {
        line = trim(line);
        if (line.empty() || line[0] == ';' || line[0] == '#')
            continue;
        if (line[0] == '[') {
            inSection = lower(line) == "[" + lower(section) + "]";
            continue;
        }
        const size_t eq = line.find('=');
        if (inSection && eq != std::string::npos && lower(trim(line.substr(0, eq))) == lower(key))
            return trim(line.substr(eq + 1));
    }
    return std::string();
}

// The folder of site.ini: ORVIN_ESTIMATE_HOME, the deployment folder of an
// installed copy (named by installed.ini beside the executable), or the
// executable's own folder.
std::string siteFolder()
{
    if (const char *home = std::getenv("ORVIN_ESTIMATE_HOME"); home && *home)
        return home;
    const std::string exe = executableFolder();
    const std::string marker = exe + "/installed.ini";
    if (std::ifstream(marker).good()) {
        const std::string site = iniValue(marker, "Layout", "SiteFolder");
        return site.empty() ? std::string("/etc/orvin-estimate") : site;
    }
    return exe;
}

// Command in [Fax] of site.ini.
std::string faxCommand()
{
    const std::string value = iniValue(siteFolder() + "/site.ini", "Fax", "Command");
    return value.empty() ? std::string("sendfax") : value;
}

bool acceptableNumber(const std::string &number)
{
    if (number.empty() || number[0] == '-')
        return false;
    for (const char c : number)
        if (!((c >= '0' && c <= '9') || c == '+' || c == '-' || c == ' '))
            return false;
    return true;
}

} // namespace

extern "C" int16_t MoashotSendFAX(const char *account, const char *password, const char *, const char *number,
                                  const char *document, const char *, const char *, const char *)
{
    const std::string faxNumber = trim(fromCP949(number));
    if (!acceptableNumber(faxNumber))
        return -1;
    const std::string path = fromCP949(document);
    struct stat st {};
    if (path.empty() || stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return -3;

    const std::string command = faxCommand();
    std::vector<std::string> args = {command, "-n", "-d", faxNumber, path};
    std::vector<char *> argv;
    for (std::string &a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    std::vector<std::string> envStrings;
    for (char **e = environ; e && *e; ++e)
        if (std::strncmp(*e, "FAXUSER=", 8) != 0)
            envStrings.emplace_back(*e);
    envStrings.push_back("FAXUSER=" + fromCP949(account));
    std::vector<char *> envp;
    for (std::string &e : envStrings)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0)
        return -2;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[0], STDIN_FILENO);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, command.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[0]);
    if (spawned != 0) {
        close(pipeFds[1]);
        return -2;
    }
    // A command that does not read its input must not stop us.
    const std::string secret = fromCP949(password) + "\n";
    struct sigaction ignore {}, previous {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGPIPE, &ignore, &previous);
    [[maybe_unused]] const ssize_t written = write(pipeFds[1], secret.data(), secret.size());
    sigaction(SIGPIPE, &previous, nullptr);
    close(pipeFds[1]);

    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR)
            return -2;
    }
    if (WIFSIGNALED(status))
        return -4;
    const int code = WEXITSTATUS(status);
    // posix_spawnp reports a missing program as exit status 127 of the child.
    if (code == 127)
        return -2;
    return int16_t(code);
}
