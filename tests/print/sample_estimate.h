/*
 * Builds a fully filled-in Estimate with fixed recipient and supplier fields, remarks in slots
 * 0–2, 7 and 8, and up to eleven item lines copied from a local table. Each table row is converted
 * into an EstimateLine with Qt strings and unit amounts. The VAT mode is set only after all lines
 * are added, and Recompute runs last so that whatever it derives sees the final lines and mode.
 */
#pragma once

// A sample estimate for the print demo and the print benchmark.

#include "core/estimate.h"

// A full estimate of a fictional customer with lineCount item lines (at most 11).
inline Estimate SampleEstimate(int lineCount = 11)
{
    Estimate e;
    e.serial = QStringLiteral("2026-07150003");
    e.date = QStringLiteral("2026-07-15");
    e.effectDate = QStringLiteral("30일");
    e.rPrintName = QStringLiteral("한빛정밀(주)");
    e.rName = QStringLiteral("박지훈");
    e.rTel = QStringLiteral("031-555-0101");
    e.rUserHp = QStringLiteral("010-2345-6789");
    e.rFax = QStringLiteral("031-555-0102");
    e.rEmail = QStringLiteral("jihoon@hanbit.example");
    e.sSerial = QStringLiteral("214-86-55021");
    e.sName = QStringLiteral("오르빈소프트(주)");
    e.sCaptain = QStringLiteral("한도현");
    e.sAddr = QStringLiteral("서울특별시 금천구  가산디지털1로 145, 8층 801호");
    e.sUptae = QStringLiteral("서비스");
    e.sJongmok = QStringLiteral("소프트웨어개발");
    e.sTel = QStringLiteral("02-2108-4400");
    e.sUserName = QStringLiteral("김선영");
    e.bigo[0] = QStringLiteral("1. 납기: 발주 후 2주 이내");
    e.bigo[1] = QStringLiteral("2. 결제: 납품 후 30일 이내 현금 결제");
    e.bigo[2] = QStringLiteral("3. 설치 및 교육 포함");
    e.bigo[7] = QStringLiteral("입금계좌: 한빛은행 301-22-118840 오르빈소프트(주)");
    e.bigo[8] = QStringLiteral("고객의 업무를 가볍게, 오르빈소프트가 함께합니다.");
    // One table row: UTF-8 C strings and whole-unit integers, converted to an EstimateLine in the
    // loop below.
    struct L
    {
        const char *name, *stand;
        int count, price;
        const char *bigo;
    };
    const L lines[] = {
        {"노트북 컴퓨터", "15.6인치 i7", 5, 1450000, "신제품"}, {"27인치 모니터", "QHD IPS", 5, 389000, ""},
        {"레이저 프린터", "A4 흑백 40ppm", 1, 690000, ""},     {"무선 키보드", "한글 자판", 5, 45000, ""},
        {"광마우스", "무선", 5, 25000, ""},                     {"외장 하드디스크", "4TB USB3.0", 2, 159000, ""},
        {"네트워크 스위치", "24포트 기가비트", 1, 420000, ""},  {"무정전 전원장치", "1500VA", 1, 380000, ""},
        {"랙 캐비닛", "22U", 1, 550000, "설치 포함"},           {"설치 및 설정", "현장 1일", 1, 300000, ""},
        {"사용자 교육", "4시간", 1, 200000, ""},
    };
    // The second bound stops a lineCount above the table's eleven rows from reading past it; zero
    // or a negative count adds no lines.
    for (int i = 0; i < lineCount && i < 11; ++i) {
        const L &l = lines[i];
        EstimateLine line;
        // Sort numbers step by ten: 10, 20, … 110 for the full table.
        line.sortNum = 10 * (i + 1);
        line.name = QString::fromUtf8(l.name);
        line.stand = QString::fromUtf8(l.stand);
        line.count = Amount::FromUnits(l.count);
        line.price = Amount::FromUnits(l.price);
        line.bigo = QString::fromUtf8(l.bigo);
        e.lines.push_back(line);
    }
    e.vat = VatMode::Separate;
    // Must follow the last push_back and the VAT mode, or the derived values would miss them.
    e.Recompute();
    return e;
}
