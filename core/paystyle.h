#pragma once

// 发薪形式: how a person is paid. One list for the person editor, 批量修改,
// the imports and every reader (the bank file, the leavers' cash). Rows
// written by older programs may hold "现金" for cash: it reads as 发现金.

#include <QString>
#include <QStringList>

namespace PayStyle {

inline const QString kCash = QStringLiteral("发现金");
inline const QString kBank = QStringLiteral("银行代发");

// The choices offered, in their order.
QStringList choices();
// Every text a row may hold that means cash.
QStringList cashTexts();
bool isCash(const QString &text);
bool isBank(const QString &text);
// The list's own text of a value typed or imported ("现金" gives 发现金, an
// empty value stays empty); empty when the value is none of the list's.
QString normalized(const QString &text);

}  // namespace PayStyle
