#pragma once

#include "send/smtpsender.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

// The external sender program "VornEmailSender" in the program folder and
// the two files the message is handed to it in: "VornEmailSender_Body.dat"
// (the body and CR LF) and "VornEmailSender_Data.dat" (key=value lines), both
// CP949 text with CR LF line ends. The data file carries the SMTP id and
// password (Base64): it is created readable by the user alone and both files
// are removed as soon as the program has ended.

inline const char *const kExternalSenderProgram = "VornEmailSender";
inline const char *const kExternalSenderBodyFile = "VornEmailSender_Body.dat";
inline const char *const kExternalSenderDataFile = "VornEmailSender_Data.dat";

// One message as the two files describe it.
struct ExternalSenderJob
{
    QString toAddr;
    QString toName;
    QString fromAddr;
    QString fromName;
    QString subject;
    QString body;
    QStringList files;
    QString ccAddrs; // ";"-separated, "" for none
    QString ccNames;
    SmtpAccount account;
};

QByteArray ExternalSenderBodyBytes(const ExternalSenderJob &job);
QByteArray ExternalSenderDataBytes(const ExternalSenderJob &job);

// Reads the two files back (the sender program's side). error says what is
// wrong when the data file lacks a line or a value cannot be read.
std::optional<ExternalSenderJob> ParseExternalSenderFiles(const QByteArray &body, const QByteArray &data,
                                                          QString *error);

// The message of a job as the SMTP code sends it (ks_c_5601-1987, carbon
// copies paired by position).
MailMessage MailMessageForJob(const ExternalSenderJob &job);

// Removes the two files where a send that never ended (the program was
// killed) left them: the data file holds the SMTP password. Start-up calls it.
void RemoveExternalSenderLeftovers();

// Writes the files for the current SMTP account, runs the program with the
// parameter "Vorn" in the program folder, waits for its end and removes the
// files. Sent exactly when the program ends with exit code 1.
SendOutcome SendByExternalSender(const QString &toAddr, const QString &toName, const QString &fromAddr,
                                 const QString &fromName, const QString &subject, const QString &body,
                                 const QStringList &files, const QString &ccAddrs, const QString &ccNames);
