#pragma once

#include <QString>

#include <functional>

// The automatic update before sign-in. Two companion programs live in the
// program folder: the version checker, given "<executable>;<revision>", leaves
// "New_<executable>" (with its ".sig") when a newer release exists; the file
// changer, given "<executable>;New_<executable>", puts it in place once the
// program has ended. Every program that arrives over the network is checked
// against the release key of site.ini before it is put in place or run.

inline constexpr const char *kVersionCheckerName = "AutoVersionCheckerV1";
inline constexpr const char *kFileChangerName = "filechanger";

// What start-up must do after the update step.
enum class UpdateResult { Continue, EndProcess };

// Where the update runs: the program folder, the executable's file name in
// it and the running program's revision (the last part of its version).
struct UpdateContext
{
    QString folder;
    QString exeName;
    int revision = 0;
    // Installed by the package manager: its updates come through it, and the
    // user cannot write into its folder.
    bool installed = false;
    // Shows the program folder to the user (the system's file manager).
    std::function<void(const QString &folder)> openFolder;
};
UpdateContext CurrentUpdateContext();

// Keeps the companion programs current, runs the version checker and, when a
// verified replacement waits, starts the file changer: the caller must then
// end the process at once. An installed copy skips all of it. EndProcess also when the file changer is missing
// (the user was told and shown the folder).
UpdateResult RunAutoUpdate(bool bSkip);
UpdateResult RunAutoUpdate(bool bSkip, const UpdateContext &context);

// True when the version checker in folder is current, or has just been
// replaced together with the file changer.
bool AutoUpdaterSelfUpdate(const QString &folder);

// The address of the update folder on g_sUpdateHost, ending in "/".
QString GetUpdateBaseURL();

// At most the first 20 bytes of the resource, decoded from CP949; "" on any
// failure or a status other than 200.
QString DownloadText(const QString &address);

// Saves the resource as the file, replacing it only once the whole body has
// arrived; true on success.
bool DownloadFile(const QString &address, const QString &path);

// Why a program was not put in place.
enum class ReleaseRefusal
{
    None,
    Transfer,  // not downloaded (server, network, size bound)
    Signature, // the program's signature is missing or wrong
    Release,   // its signed release manifest is missing, names another
               // program or file, or a release older than asked for
};

// Exit code of the version checker when the release on the server was
// refused for its manifest; nothing was left in the folder.
inline constexpr int kCheckerRefusedRelease = 4;

// The files kept beside a waiting or downloaded program.
QString SignaturePath(const QString &path);
QString ManifestPath(const QString &path);
QString ManifestSignaturePath(const QString &path);

// Downloads a program, its signature (address + ".sig") and its release
// manifest (address + "_manifest.txt" and its ".sig"), checks them against
// the release key - the manifest must name name, the program's digest and a
// release of at least minRelease - and only then puts the program in place,
// executable. With keepSignature the signature and the manifest are kept
// beside it. False (and nothing changed at path) on any failure, with the
// kind in refusal.
bool DownloadProgram(const QString &address, const QString &path, const QString &name, long long minRelease,
                     bool keepSignature = false, ReleaseRefusal *refusal = nullptr);

// Checks the file at path with the signature and manifest kept beside it
// (see DownloadProgram): None when it is release minRelease or later of name.
ReleaseRefusal VerifyRelease(const QString &path, const QString &name, long long minRelease, QString *error = nullptr);

// Removes a waiting program with its signature and manifest.
void RemoveWaitingRelease(const QString &path);

// The release record of a program: its "FileVersion" as "--version" prints
// it (the last word of the first line). normalise keeps it whole with the
// last part written without leading zeros (1.0.0.05 gives 1.0.0.5); without,
// the part before the last ".". "" on failure, reported unless noMessage.
QString GetFileVer(const QString &path, bool normalise, bool noMessage);

// The single-instance lock of a program: held while it runs, so the file
// changer waits for it before replacing the executable.
QString InstanceLockPath(const QString &exeName);
