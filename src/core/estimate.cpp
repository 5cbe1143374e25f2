#include "estimate.h"

#include <atomic>

long NextLineUid()
{
    static std::atomic<long> next{1};
    return next++;
}

const std::array<PartyColumn, 15> kPartyColumns = {{
    {"estim_r_printname", &Estimate::rPrintName},
    {"estim_r_name", &Estimate::rName},
    {"estim_r_tel", &Estimate::rTel},
    {"estim_r_fax", &Estimate::rFax},
    {"estim_r_username", &Estimate::rUserName},
    {"estim_r_userhp", &Estimate::rUserHp},
    {"estim_r_email", &Estimate::rEmail},
    {"estim_s_serial", &Estimate::sSerial},
    {"estim_s_name", &Estimate::sName},
    {"estim_s_captain", &Estimate::sCaptain},
    {"estim_s_addr", &Estimate::sAddr},
    {"estim_s_uptae", &Estimate::sUptae},
    {"estim_s_jongmok", &Estimate::sJongmok},
    {"estim_s_tel", &Estimate::sTel},
    {"estim_s_username", &Estimate::sUserName},
}};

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
