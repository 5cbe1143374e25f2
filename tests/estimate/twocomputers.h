/*
 * Gives the test and the worker process one shared table of cases. Each Scenario pairs a name with
 * the first computer's edit and the second computer's edit as plain function pointers, so the test
 * picks a case by parameter and the worker picks it by the name on its command line. The helpers
 * edit an Estimate in place by zero-based line index.
 */
#pragma once

// The changes two computers of the same author make to one estimate of
// three lines (1000, 2000, 3000), loaded by both before either saves: what
// the first saves, then what the second tries to save.

#include "core/estimate.h"

#include <algorithm>

namespace twocomputers {

// Count is always 1, and the price text is parsed and dereferenced, so it has to be a valid
// amount.
inline EstimateLine Line(const QString &name, const char *price)
{
    EstimateLine l;
    l.name = name;
    l.count = *Amount::Parse(QStringLiteral("1"));
    l.price = *Amount::Parse(QString::fromLatin1(price));
    return l;
}

inline void SetPrice(Estimate &e, int line, const char *price)
{
    e.lines[size_t(line)].price = *Amount::Parse(QString::fromLatin1(price));
}

// The line's code goes to deletedLines before the erase, so the removal travels with the estimate;
// DeleteLine(e, 1) drops L2 and leaves L1 and L3.
inline void DeleteLine(Estimate &e, int line)
{
    e.deletedLines.push_back(e.lines[size_t(line)].code);
    e.lines.erase(e.lines.begin() + line);
}

struct Scenario
{
    const char *name;
    void (*first)(Estimate &);
    void (*second)(Estimate &);
};

// The second computer loaded before the first saved, so its index 1 is still L2 in the
// DeletesLine2 cases. NameThenUnchanged's second edit does nothing.
inline const Scenario kScenarios[] = {
    {"NameThenTelephone", [](Estimate &e) { e.rName = QStringLiteral("첫째 담당"); },
     [](Estimate &e) { e.rTel = QStringLiteral("02-2222-2222"); }},
    {"Line1PriceThenLine3Price", [](Estimate &e) { SetPrice(e, 0, "1500"); }, [](Estimate &e) { SetPrice(e, 2, "3500"); }},
    {"AddsLine4ThenLine1Price", [](Estimate &e) { e.lines.push_back(Line(QStringLiteral("첫째 추가"), "400")); },
     [](Estimate &e) { SetPrice(e, 0, "1700"); }},
    {"EachAddsALine", [](Estimate &e) { e.lines.push_back(Line(QStringLiteral("첫째 추가"), "400")); },
     [](Estimate &e) { e.lines.push_back(Line(QStringLiteral("둘째 추가"), "500")); }},
    {"DeletesLine2ThenLine1Price", [](Estimate &e) { DeleteLine(e, 1); }, [](Estimate &e) { SetPrice(e, 0, "1800"); }},
    {"DeletesLine2ThenLine2Price", [](Estimate &e) { DeleteLine(e, 1); }, [](Estimate &e) { SetPrice(e, 1, "2800"); }},
    {"NameThenUnchanged", [](Estimate &e) { e.rName = QStringLiteral("첫째 이름"); }, [](Estimate &) {}},
};

} // namespace twocomputers
