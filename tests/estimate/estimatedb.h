#pragma once

// Fixture pieces shared by the estimate tests that use the test server.

#include "common/testenv.h"

#include "app/globals.h"
#include "app/siteconfig.h"
#include "db/dbservice.h"
#include "core/estimatestore.h"

using namespace EstimateStore;

namespace estimatetest {

// First column of the first row, through the admin connection.
inline QString Value(cMySQL &admin, const QString &sql)
{
    std::optional<RecordSet> rs = admin.query(sql, false);
    return rs && !rs->Eof() ? rs->Fields(0).Value : QString();
}

inline void Exec(cMySQL &admin, const QString &sql)
{
    admin.query(sql, true);
    ASSERT_EQ(admin.err_no(), 0) << sql.toStdString() << ": " << admin.err_description().toStdString();
}

// The columns every test estimate fills; the rest keep the server defaults.
inline QString InsertEstimateSql(const QString &serial, const QString &date, const QString &state,
                                 const QString &author, const QString &printName, double total)
{
    return QStringLiteral("INSERT INTO estimate_master (estim_serial, estim_date, estim_state, estim_insemp,"
                          " estim_editemp, estim_r_printname, estim_total, estim_supply, estim_s_name)"
                          " VALUES ('%1', '%2', '%3', '%4', '%4', '%5', %6, %6, '오르빈소프트(주)')")
        .arg(serial, date, EscapeSQL(state), EscapeSQL(author), EscapeSQL(printName), QString::number(total, 'f', 2));
}

// Connects the service layer as the program does, with the given user
// signed in.
inline bool Connect(const QString &userId)
{
    const DbAccount a = SiteDbAccount(QStringLiteral("InhouseDB"));
    g_sInhouseDBHost = a.host;
    g_sUserID = userId;
    return DBInit(a.host, a.user, a.password, a.database, -1, a.port) && UseCommittedReads();
}

// Connects the service layer, with kimsy signed in, to a server on loopback
// at port (a relay, say) instead, with the further hosts of a cluster.
inline bool ConnectTo(unsigned port, const QStringList &further = {})
{
    const DbAccount a = SiteDbAccount(QStringLiteral("InhouseDB"));
    g_sUserID = QStringLiteral("kimsy");
    return DBInit(QStringLiteral("127.0.0.1"), a.user, a.password, a.database, -1, port, further);
}

// A line; count and price as typed (decimal texts).
inline EstimateLine Line(const char *name, const char *count, const char *price)
{
    EstimateLine l;
    l.name = QString::fromUtf8(name);
    l.count = *Amount::Parse(QString::fromLatin1(count));
    l.price = *Amount::Parse(QString::fromLatin1(price));
    return l;
}

// A new estimate to the recipient name from the sample supplier.
inline Estimate Draft(const QString &name, std::vector<EstimateLine> lines)
{
    Estimate e;
    e.date = QStringLiteral("2024-05-15");
    e.effectDate = QStringLiteral("30일");
    e.rPrintName = name;
    e.sName = QStringLiteral("오르빈소프트(주)");
    e.lines = std::move(lines);
    return e;
}

} // namespace estimatetest
