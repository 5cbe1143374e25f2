#pragma once

#include <QString>
#include <QStringList>

// Deployment values of one installation: hosts, database accounts, service
// accounts, company data. They live in "site.ini" in the site folder (SiteFolder(): the program
// folder, or /etc/orvin-estimate for an installed copy) and never in code. Passwords read from here must never be written to a log, a
// message or another file.
QString SiteValue(const QString &section, const QString &key, const QString &defaultValue = QString());
int SiteInt(const QString &section, const QString &key, int defaultValue);
QStringList SiteList(const QString &section, const QString &key);

// The administrators' database account ([AdminDB]) lives in a file of its own
// beside site.ini, readable only by the administrators' group of an installed
// computer; only the mail-credit administration opens it. A copy in a folder of
// its own (or on ORVIN_ESTIMATE_HOME) without that file reads [AdminDB] from
// site.ini instead.
inline constexpr const char *kAdminSiteFile = "admin.ini";
inline constexpr const char *kAdminDbSection = "AdminDB";

// "" when the deployment file fileName (site.ini, admin.ini) in the site
// folder can be read or is not there; otherwise the message for the user:
// which file, and that an administrator must add the user to the file's group.
QString SiteFileRefusal(const QString &fileName);

// The account of one database as the site configures it. section is the
// site.ini section ("InhouseDB", "WebDB"), or "AdminDB" (see above).
struct DbAccount
{
    QString host;
    unsigned port = 3306;
    QString user;
    QString password;
    QString database;
    QString unixSocket;
    // The further servers of a cluster, tried in order after host
    // ("FailoverHosts": "host[:port]" entries separated by commas or blanks;
    // a missing port is the port above).
    QStringList failoverHosts;
};
DbAccount SiteDbAccount(const QString &section);
