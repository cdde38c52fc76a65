#pragma once

// 食堂收费统计: the canteen charge of a person, a department with those under
// it, the company or persons picked here, over a date range of the account,
// with the board price of a day. The run needs the edit right of the menu
// item 食堂收费统计, read again at 确定; the whole run is one transaction.

#include "core/ui/windowparts.h"
#include "facilities/windows/chargescopedialog.h"

inline const QString kCalStCaption = QStringLiteral("食堂收费统计");

class TFrmCalSt : public ChargeScopeDialog {
    Q_OBJECT
public:
    // today: the day the default range is taken from (the server's day).
    explicit TFrmCalSt(QWidget *parent = nullptr, const QDate &today = QDate());

    QDateEdit *dtFrom;    // 统计日期:
    QDateEdit *dtTo;      // 至
    QLineEdit *edtPrice;  // 每天伙食费:

protected:
    void run(const WindowRights &rights) override;
};

// Shows 食堂收费统计 modally; nothing without the right to open it.
void OpenCalSt();
