#pragma once

#include "attendance_records/gatherformat.h"
#include "core/ui/windowparts.h"

#include <QDialog>
#include <functional>

class TFrmFingerImport;

// 格式设置: the layout of the 自配考勤机 files in the gatherformat row.
// 确定 stores the row; 取消 and closing store nothing.
class TFrmGatherFormat : public QDialog {
    Q_OBJECT
public:
    explicit TFrmGatherFormat(QWidget *parent = nullptr);

    // 考勤方式：
    QRadioButton *rbFinger;  // 指纹（Excel文件）
    QRadioButton *rbCard;    // 感应卡(文本文件)
    QStackedWidget *pages;   // the 指纹 page, the 感应卡 page

    // 感应卡
    QComboBox *cbMainId;     // 主标志属于：
    QSpinBox *edMainCol, *edMainW;
    QCheckBox *chkWithMacNo; // 带有机号
    QSpinBox *edMacCol, *edMacW;
    QComboBox *cbDateTimeStyle;  // 日期时间：
    QStackedWidget *dateTimePages;  // separate fields, one field
    QSpinBox *edYearCol, *edYearW, *edMonCol, *edMonW, *edDayCol, *edDayW;
    QSpinBox *edHourCol, *edHourW, *edMinCol, *edMinW, *edSecCol, *edSecW;
    QSpinBox *edDateCol, *edDateW;
    QComboBox *cbDateTimeFmt;  // 日期时间格式：
    QCheckBox *chkSkipR1;      // 跳过第一行

    // 指纹
    QLineEdit *edFingerNo;     // 指纹登记号
    QLineEdit *edFingerTime;   // 打卡时间
    QLineEdit *edFingerMacNo;  // 打卡机号
    QPushButton *btnMapping;   // 从文件得到对应关系...

    QPushButton *btnOk;
    QPushButton *btnCancel;

    // Runs the mapping dialog; true when it was confirmed (exec by default).
    std::function<bool(TFrmFingerImport &dialog)> runMapping;

    // The format as the controls show it.
    GatherFormat format() const;

    void btnOkClick();
    void btnMappingClick();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void showFormat(const GatherFormat &f);
    void syncPages();

    GatherFormat m_read;  // the row as read; columns without a control keep it
};

// 文件格式...: shows the dialog modally.
void ShowGatherFormat(QWidget *parent = nullptr);
