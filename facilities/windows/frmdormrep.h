#pragma once

// "宿舍报表": the residents (kind 1) or the free beds (kind 0) of the whole
// tree, one dormitory or one room, chosen in a tree of dormitories and rooms.

#include "core/ui/windowparts.h"

#include <QDialog>
#include <functional>

namespace Report {
struct Document;
}

class TFrmDormRep : public QDialog {
    Q_OBJECT
public:
    explicit TFrmDormRep(int kind, QWidget *parent = nullptr);

    QTreeWidget *TreeView1;  // 选择要打印的对象：
    QPushButton *BitBtn1, *BitBtn2;
    void BitBtn1Click();

    // How the laid-out report is shown; the preview dialog by default.
    std::function<void(const Report::Document &)> showReport;

private:
    int m_kind;
};

// Kind 1 已安排住宿报表, kind 0 空余床位报表.
void ShowDormRep(int kind, QWidget *parent);

// The report windows show their reports through this; tests read the
// documents instead of a preview.
inline std::function<void(const Report::Document &, QWidget *parent)> DormReportViewer;
void ShowDormReport(const Report::Document &doc, QWidget *parent);
