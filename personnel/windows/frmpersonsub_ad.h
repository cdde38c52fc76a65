#pragma once

// The editors of a person's sub-records: 教育程度维护, 专业训练维护,
// 工作经验维护, 家庭成员维护, 谘询人维护 and 扫描件维护. One form serves
// the six kinds; each is named as its own (FrmPersonEdu_ad ...).

#include "core/ui/windowparts.h"
#include "personnel/subrecords.h"

#include <QDialog>
#include <QHash>
#include <functional>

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

    // The open dialog of 载入扫描件...: the start folder and the filter;
    // tests answer it. Empty: cancelled.
    static inline std::function<QString(QWidget *parent, const QString &folder, const QString &filter)> chooseScanFile;

    SubRecords::Row row() const;
    // 载入扫描件...: the open dialog over the scan folder, then loadScan.
    void BitBtn3Click();
    // The file chosen: 文件名 shows the name it gets in the scan folder; it
    // is copied there on 确定, so a cancelled editor leaves nothing behind.
    void loadScan(const QString &file);
    QString pendingScan() const { return m_scanSource; }
    void BitBtn1Click();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    SubRecords::Kind m_kind;
    SubRecords::Row m_row;
    QHash<QString, QLineEdit *> m_edits;
    QString m_scanSource;
};
