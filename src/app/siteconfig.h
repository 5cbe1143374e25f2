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

// The account of one database as the site configures it. section is the
// site.ini section ("InhouseDB", "WebDB").
struct DbAccount
{
    QString host;
    unsigned port = 3306;
    QString user;
    QString password;
    QString database;
    QString unixSocket;
};
DbAccount SiteDbAccount(const QString &section);
