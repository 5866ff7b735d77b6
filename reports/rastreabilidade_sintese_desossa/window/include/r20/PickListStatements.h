// The statements of the parameter window's three pick lists and the rules of
// its summary labels, kept apart from the widgets so they read as plain text.
#pragma once

#include <QString>

namespace r20 {

// What the production-order pick list is restricted by: the dates as the date
// boxes show them (production dates when the production switch is ticked,
// else the slaughter dates, whether or not that switch is on) and the line.
struct OrdersPickFilter {
    bool productionDatesTicked = true;
    QString productionStartText, productionEndText;
    QString slaughterStartText, slaughterEndText;
    int lineKey = 0;
};

// The production orders not yet staged under key 1, on the chosen dates and line.
// The dates are the texts of date boxes that hold only valid dates and the line
// key a number from the line list, so nothing typed reaches the statement.
QString ordersPickSql(const OrdersPickFilter &filter);

// Destinations not staged under key 3; its ATIVO column gives the dialog its
// active/inactive filter.
QString destinationsPickSql();

// Every product, single pick.
QString productsPickSql();

// The summary label beside a memo: allText while the memo is blank after
// trimming, else empty.
QString memoSummary(const QString &memoText, const QString &allText);

}  // namespace r20
