#pragma once

#include <QDialog>
#include <array>

class DateBox;
class QPushButton;

// The quick period picker "기간 간편설정": two date boxes, one button per
// common period (cmdTermCng, 27) that fills both boxes and confirms at once,
// and arrow buttons (cmdMvDate, 12) that shift the period by a day, week,
// month, year, quarter or half year. OK tells whether the user confirmed.
class FrmEasyDate : public QDialog
{
    Q_OBJECT
public:
    explicit FrmEasyDate(QWidget *parent = nullptr);

    QString Text1() const { return m_sText1; }
    QString Text2() const { return m_sText2; }
    // A valid date fills the box; other values are ignored.
    void SetText1(const QString &text);
    void SetText2(const QString &text);
    bool OK() const { return m_bOK; }

    std::array<DateBox *, 2> meDate{};
    std::array<QPushButton *, 27> cmdTermCng{};
    std::array<QPushButton *, 12> cmdMvDate{};
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdClose = nullptr;

    void cmdTermCng_Click(int index);
    void cmdMvDate_Click(int index);
    void cmdOK_Click();

private:
    QString m_sText1;
    QString m_sText2;
    bool m_bOK = false;
};
