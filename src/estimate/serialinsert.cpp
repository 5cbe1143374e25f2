#include "serialinsert.h"

#include "app/messages.h"
#include "db/cmysql.h"
#include "db/dbservice.h"
#include "db/sqlredact.h"
#include "estimate/estimatestore.h"

namespace {

constexpr long kDuplicateKey = 1062;
constexpr long kDeadlock = 1213;
// A day holds at most 9999 serials; more attempts than this mean the day is
// full or the server keeps refusing for another reason.
constexpr int kSerialAttempts = 50;

} // namespace

long InsertWithFreshSerial(const std::function<QString(const QString &serial)> &buildSql, QString *serial)
{
    QString failed;
    for (int attempt = 0; attempt < kSerialAttempts; ++attempt) {
        const QString candidate = NewSerial(failed);
        const QString sql = buildSql(candidate);
        // Silent: a duplicate serial is expected now and then and handled here.
        if (SQLExecute(sql, true) >= 1) {
            if (serial)
                *serial = candidate;
            return GetInsertID();
        }
        cMySQL *c = MainConnection();
        const long error = c ? c->err_no() : 0;
        if (error == kDuplicateKey) {
            failed = candidate;
            continue;
        }
        if (error == kDeadlock)
            continue;
        if (c && error != 0)
            MsgPlain(QStringLiteral("Error %1 (").arg(error) + c->err_description()
                     + QStringLiteral(") in procedure query of Module cMySQL\r\n\r\n") + RedactSecrets(sql));
        break;
    }
    return -1;
}
