#pragma once

#include <QString>

// Statement text with its secrets blanked, for everything that leaves the
// program's memory (SQL logs, the deadlock log, error boxes). A secret is the
// text literal handed to a hashing function (SHA1, SHA2, MD5, PASSWORD, also
// nested: sha1(md5('...'))) and the literal compared with or assigned to a
// column whose name speaks of a password (passwd, password, password2,
// userpw, Mpassword2, ...), also as the value an INSERT's column list pairs
// with such a column. Each such literal becomes '***'; the rest of the
// statement is unchanged.
QString RedactSecrets(const QString &sql);
