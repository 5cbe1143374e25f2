#pragma once

#include <QString>

// The program folder: where the per-computer files live (config.ini, site.ini,
// FormIni/, log/, work images). It is the folder of the executable unless the
// environment variable ORVIN_ESTIMATE_HOME names another one. The folder is
// created when missing. The result ends without a slash.
QString ProgramFolder();

// ProgramFolder() + "/" + relative.
QString ProgramPath(const QString &relative);

// Folder of the running executable (companion programs live there).
QString ExecutableFolder();
