#pragma once

#include "deploy/httpget.h"

#include <QString>

// The deployment values of site.ini that server addresses and the automatic
// update use. Times are read in seconds and handed out in milliseconds.
struct DeployConfig
{
    QString addressCheckerBase; // "http(s)://host[:port]" of the address checker
    QString downloadBase;       // "http(s)://host[:port]" of the download server
    QString defaultUpdateHost;  // built-in host (or address) of the update server
    QString publicKey;          // signify public key line of the release key
    QString caFile;             // extra trusted certificates, optional
    bool listedInhouseDBHost = false; // may the server list choose the in-house database host?
    int connectTimeoutMs = 3000;
    int requestTimeoutMs = 5000;    // a text request (server list, release number, host file)
    int downloadTimeoutMs = 300000; // one program download in all
    int checkerTimeoutMs = 120000;  // the wait for the version checker
    qint64 maxDownloadBytes = 64LL * 1024 * 1024; // the largest program download
};

DeployConfig ReadDeployConfig();

// A GET request for a small text with the configured bounds.
HttpRequest TextRequest(const DeployConfig &config, const QString &url);
// A GET request for a program download: bounded in time and size, and a
// server that falls silent costs no more than a text request.
HttpRequest DownloadRequest(const DeployConfig &config, const QString &url);
