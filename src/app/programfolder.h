#pragma once

#include <QString>

// Where the program keeps its files. There are two layouts:
//
// - A copy in a folder of its own (a build, a copied folder): everything lives
//   in the folder of the executable, the program folder: site.ini and its
//   pictures, config.ini, FormIni/, log/, the server list, work images, the
//   external sender's files and the companion programs.
// - An installed copy (the Debian package): the executable and its companion
//   programs lie read-only in one folder (/usr/lib/orvin-estimate) beside the
//   file "installed.ini", which names the deployment folder (/etc/orvin-estimate:
//   site.ini and its pictures). Each user's own files live in a folder of that
//   user's own, $XDG_DATA_HOME/orvin-estimate (~/.local/share/orvin-estimate).
//
// The environment variable ORVIN_ESTIMATE_HOME names one folder for the files
// of both kinds in either layout (the demo and the tests use it).

// The file beside an installed executable that marks the installed layout.
inline constexpr const char *kInstalledMarker = "installed.ini";

// The folders of one run.
struct FolderLayout
{
    // Installed by the package manager: updates come through it.
    bool installed = false;
    // The writable folder of the user's files (the program folder).
    QString programFolder;
    // site.ini and the pictures it names.
    QString siteFolder;
    // The companion programs.
    QString companionFolder;
};

// The layout for an executable in exeFolder, given the value of
// ORVIN_ESTIMATE_HOME (may be empty) and the user's own data folder. Reads the
// marker file and changes nothing.
FolderLayout ResolveFolderLayout(const QString &exeFolder, const QString &homeOverride,
                                 const QString &userDataFolder);

// The layout of this run.
FolderLayout CurrentFolderLayout();

// $XDG_DATA_HOME/orvin-estimate, or ~/.local/share/orvin-estimate.
QString UserDataFolder();

// Makes folder the user's own private folder: creates it with mode 0700, or
// checks that the one there is a real folder (not a link) owned by this user
// and takes group and other rights away from it. "" on success, otherwise why
// the folder cannot be used (in Korean, for the user).
QString PrepareUserFolder(const QString &folder);

// Start-up: makes every file the process creates private to its user (umask
// 077) and, for an installed copy run without ORVIN_ESTIMATE_HOME, prepares
// the user's own folder. "" on success, otherwise the message for the user.
QString PrepareProgramFolder();

// The program folder of this run (created when missing), without a final slash.
QString ProgramFolder();

// ProgramFolder() + "/" + relative.
QString ProgramPath(const QString &relative);

// The folder of site.ini and its pictures, and a path in it.
QString SiteFolder();
QString SitePath(const QString &relative);

// A companion program (FloatMsg, VornEmailSender): in the program folder for
// a copy in a folder of its own; beside the executable for an installed copy
// (or in the folder of ORVIN_ESTIMATE_HOME when that holds one).
QString CompanionPath(const QString &name);

// Folder of the running executable.
QString ExecutableFolder();
