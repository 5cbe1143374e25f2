#pragma once

#include <QPointer>
#include <QWidget>
#include <array>

class FrmVornGraph;
class HCTerm;
class QPushButton;
class QRadioButton;

// "직원 통계": picks the period, the measure (number or amount of estimates)
// and which estimates count, counts and sums them per member of staff and
// hands the rows to the graph window. The measure chosen last is kept per
// user ("직원통계"/"수량금액").
class FrmGraph_Select : public QWidget
{
    Q_OBJECT
public:
    explicit FrmGraph_Select(QWidget *parent = nullptr);

    // Shows the one selection window of owner, creating it when needed.
    static FrmGraph_Select *ShowModeless(QWidget *owner);

    void btnSelect_Click(int index);
    // The graph window the rows go to (created and loaded on first use).
    FrmVornGraph *Graph();

    HCTerm *mbTerm = nullptr;
    std::array<QRadioButton *, 2> optSelect{};
    std::array<QPushButton *, 3> btnSelect{};

private:
    void Form_Load();

    QPointer<FrmVornGraph> m_graph;
};
