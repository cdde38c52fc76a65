#pragma once

#include <QDialog>

class QDateEdit;
class QPushButton;

// The date range dialog "期间选择": from and to dates for a query.
class TFrmDateFromto : public QDialog {
    Q_OBJECT
public:
    explicit TFrmDateFromto(QWidget *parent = nullptr);

    QDateEdit *DateTimePicker1;  // 由
    QDateEdit *DateTimePicker2;  // 至
    QPushButton *btnOk;
    QPushButton *btnCancel;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void okClick();
    void cancelClick();
    int m_tag = 0;  // 1 once the 至 picker has taken the 由 date
};

// Shows the dialog; the result is in frmpubvar: DialogOk, DateFrom, DateTo.
void ShowDateRange();
