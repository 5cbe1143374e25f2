#pragma once

#include <QString>
#include <functional>

// Inserts a row that carries a new serial, retrying with a fresh serial when
// another computer took the same one meanwhile (the serial is unique on the
// server). The insert must be the first write of its transaction, so that a
// deadlock retry loses nothing. buildSql makes the statement for a serial.
// The new AUTO_INCREMENT key, or -1 after a failure the user has been shown;
// *serial is the serial stored.
long InsertWithFreshSerial(const std::function<QString(const QString &serial)> &buildSql, QString *serial);
