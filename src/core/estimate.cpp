/*
 * Hands out line uids from one process-wide counter and applies the VAT rules to a line and to a
 * whole estimate. Recompute fills every line's amounts through ComputeLine before it takes the
 * totals from Sums, because Sums only adds what the lines already hold.
 */
#include "estimate.h"

#include <atomic>

long NextLineUid()
{
    // The counter is atomic, so lines created on several threads never share a uid; the first uid
    // handed out is 1.
    static std::atomic<long> next{1};
    return next++;
}


LineAmounts ComputeLine(Amount count, Amount price, Amount discount, VatMode vat)
{
    LineAmounts a;
    if (vat == VatMode::Included) {
        a.tax = count.TimesOver(price, 11);
        a.supply = count.Times(price) - a.tax;
    } else {
        a.supply = count.Times(price);
        a.tax = count.TimesOver(price, 10);
    }
    a.total = a.supply + a.tax - discount;
    return a;
}

void Estimate::Recompute()
{
    for (EstimateLine &l : lines) {
        const LineAmounts a = ComputeLine(l.count, l.price, l.discount, vat);
        l.supply = a.supply;
        l.tax = a.tax;
        l.total = a.total;
    }
    const LineAmounts s = Sums();
    supply = s.supply;
    tax = s.tax;
    total = s.total;
}

LineAmounts Estimate::Sums() const
{
    LineAmounts s;
    for (const EstimateLine &l : lines) {
        s.supply += l.supply;
        s.tax += l.tax;
        s.total += l.total;
    }
    return s;
}
