/*
 * Decides from how the wait ended whether a COMMIT's fate may be queried; a time-out first
 * abandons the main connection.
 */
#include "commitoutcome.h"

#include "db/cmysql.h"
#include "db/dbservice.h"
#include "db/dbtransaction.h"

bool CommitLookupAllowed(const DbTransaction &tx)
{
    if (tx.Stop() == StatementStop::Cancelled)
        return false;
    if (tx.Stop() == StatementStop::TimedOut)
        if (cMySQL *c = MainConnection())
            c->Abandon();
    return true;
}
