#pragma once

// The editors of a person's sub-records: 教育程度维护, 专业训练维护,
// 工作经验维护, 家庭成员维护, 谘询人维护 and 扫描件维护. One form serves
// the six kinds; each is named as its own (FrmPersonEdu_ad ...).

#include "personnel/subrecords.h"

#include <QDialog>
#include <QHash>

class QComboBox;
class QLineEdit;
class QPushButton;

// mode "Append" (a new row of the person row issue) or "Edit" (row); true
// when the row was saved. EditPersonEdu ... EditPersonSca are this with
// their kind.
bool EditPersonSubRecord(SubRecords::Kind kind, const QString &mode, const QString &caption,
                         const SubRecords::Row &row, QWidget *parent = nullptr);

class TFrmPersonSub_ad : public QDialog {
    Q_OBJECT
public:
    TFrmPersonSub_ad(SubRecords::Kind kind, const SubRecords::Row &row, QWidget *parent = nullptr);

    // the edit of a column (the scan type is a combo: editOf gives nullptr)
    QLineEdit *editOf(const QString &column) const { return m_edits.value(column); }
    QComboBox *cbxstyle = nullptr;    // 扫描件类型
    QPushButton *BitBtn3 = nullptr;   // 载入扫描件...
    QPushButton *BitBtn1;             // 确定
    QPushButton *BitBtn2;             // 取消

    SubRecords::Row row() const;
    // 载入扫描件 with the file chosen: copied into the scan folder, its new
    // name into 文件名.
    void loadScan(const QString &file);
    void BitBtn1Click();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    SubRecords::Kind m_kind;
    SubRecords::Row m_row;
    QHash<QString, QLineEdit *> m_edits;
};
