/*
 * Builds the digest that the conflict check compares, and the steps for an estimate whose stored
 * rows changed. StoredDigest joins length-prefixed UTF-8 values of the master columns, the party
 * columns and every line row sorted by estid_code, then hashes them with SHA-256.
 * ChangedQuestionText words the question, and RebaseOnStored brings an estimate's line codes and
 * deletions in line with the stored lines.
 */
#include "estimatedigest.h"

#include "core/estimate.h"

#include "db/recordset.h"

#include <QCryptographicHash>
#include <algorithm>
#include <vector>

namespace {

const char *const kMasterColumns[] = {
    "estim_date",  "estim_effectdate", "estim_supply", "estim_tax",   "estim_total", "estim_bigo0", "estim_bigo1",
    "estim_bigo2", "estim_bigo3",      "estim_bigo4",  "estim_bigo5", "estim_bigo6", "estim_bigo7", "estim_bigo8",
    "estim_bigo9", "estim_vat",
};

const char *const kLineColumns[] = {
    "estid_code",  "estid_sort_num", "estid_name",     "estid_stand", "estid_count", "estid_price",
    "estid_supply", "estid_tax",     "estid_discount", "estid_total", "estid_bigo",
};

// Each value with its length in front, so that no two different rows give
// the same bytes.
void add(QByteArray &bytes, const QString &value)
{
    const QByteArray utf8 = value.toUtf8();
    // A value "ab" adds "2:ab", so "a" then "bc" ("1:a2:bc") never gives the same bytes as "ab"
    // then "c" ("2:ab1:c").
    bytes += QByteArray::number(utf8.size());
    bytes += ':';
    bytes += utf8;
}

} // namespace

QByteArray StoredDigest(const RecordSet &master, RecordSet &lines)
{
    if (master.Eof())
        return QByteArray();
    QByteArray bytes;
    for (const char *column : kMasterColumns)
        add(bytes, master.Fields(QLatin1String(column)).Value);
    for (const PartyColumn &c : kPartyColumns)
        add(bytes, master.Fields(QLatin1String(c.column)).Value);
    std::vector<std::pair<long, QByteArray>> rows;
    for (lines.MoveFirst(); !lines.Eof(); lines.MoveNext()) {
        QByteArray row;
        for (const char *column : kLineColumns)
            add(row, lines.Fields(QLatin1String(column)).Value);
        // Pairs sort by estid_code first, so the digest does not depend on the order in which the
        // rows were read.
        rows.emplace_back(lines.Fields(QStringLiteral("estid_code")).Value.toLong(), row);
    }
    // Rewinds so the caller can walk the lines again from the first row.
    lines.MoveFirst();
    std::sort(rows.begin(), rows.end());
    bytes += "|lines|";
    for (const auto &row : rows)
        bytes += row.second;
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}

QString ChangedQuestionText(const QString &editDate, const QString &editEmp)
{
    const QString who = editEmp.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(editEmp);
    return QStringLiteral("이 견적서를 불러온 뒤 다른 컴퓨터에서 %1%2에 저장된 내용이 있습니다.").arg(editDate, who)
        + QStringLiteral("\r\n\r\n예: 저장된 견적서를 다시 불러옵니다. 이 창에서 바꾼 내용은 버려집니다.")
        + QStringLiteral("\r\n아니요: 이 창의 견적서로 덮어씁니다. 다른 컴퓨터에서 바꾼 내용은 없어집니다.");
}

void RebaseOnStored(Estimate &e, RecordSet &storedLines)
{
    std::vector<long> stored;
    for (storedLines.MoveFirst(); !storedLines.Eof(); storedLines.MoveNext())
        stored.push_back(storedLines.Fields(QStringLiteral("estid_code")).Value.toLong());
    storedLines.MoveFirst();
    const auto has = [](const std::vector<long> &codes, long code) {
        return std::find(codes.begin(), codes.end(), code) != codes.end();
    };
    std::vector<long> kept;
    for (EstimateLine &line : e.lines) {
        // A code that is no longer stored is set to 0, so the save inserts the line anew. For
        // example, stored codes 5, 6, 7 and lines with codes 5, 9, 0 leave codes 5, 0, 0, and
        // deletedLines becomes 6 and 7.
        if (line.code != 0 && !has(stored, line.code))
            line.code = 0;
        if (line.code != 0)
            kept.push_back(line.code);
    }
    // deletedLines is rebuilt from the stored codes, so codes already deleted elsewhere are not
    // deleted again.
    e.deletedLines.clear();
    for (long code : stored)
        if (!has(kept, code))
            e.deletedLines.push_back(code);
}
