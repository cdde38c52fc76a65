#pragma once

#include "core/personpick.h"

#include <QDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <memory>

class QDateEdit;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TTreeCombo;
class GridModel;
class GridFilter;
class DataGrid;

// A list of candidate items kept sorted by text. Items dragged from its
// partner list are moved in; drags from anywhere else are refused.
class TPersonList : public QListWidget {
    Q_OBJECT
public:
    explicit TPersonList(QWidget *parent = nullptr);

    QStringList texts() const;
    void setTexts(QStringList texts);  // sorted on the way in
    QList<int> selectedRows() const;
    void setPartner(TPersonList *partner) { m_partner = partner; }

Q_SIGNALS:
    // Items of the partner were dropped here.
    void droppedFromPartner();

protected:
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    TPersonList *m_partner = nullptr;
};

// The source and target lists with their four move buttons, as the picker
// and the person filter share them: ">" "<", double clicks, "+" typed in the
// source, "-" typed in the target and drags move the selected items.
class PersonListMover : public QObject {
    Q_OBJECT
public:
    PersonListMover(TPersonList *source, TPersonList *target, QPushButton *include, QPushButton *includeAll,
                    QPushButton *exclude, QPushButton *excludeAll, bool allSkipsDuplicates, QObject *parent);

    // Moves the selected items of from to to, then reselects in from.
    static void moveSelectedItems(TPersonList *from, TPersonList *to);
    static void moveAllItems(TPersonList *from, TPersonList *to, bool skipDuplicates);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TPersonList *m_source;
    TPersonList *m_target;
    bool m_skipDuplicates;
};

// The two person lists of the picker and the filter with their four move
// buttons (">", ">>", "<", "<<") between them, laid out side by side.
struct PersonListPair {
    QGroupBox *sourceBox = nullptr;  // 待选人员:
    QGroupBox *targetBox = nullptr;  // 已选人员:
    TPersonList *source = nullptr;
    TPersonList *target = nullptr;
    QPushButton *include = nullptr;
    QPushButton *includeAll = nullptr;
    QPushButton *exclude = nullptr;
    QPushButton *excludeAll = nullptr;
    QHBoxLayout *layout = nullptr;
};
PersonListPair MakePersonListPair(QWidget *parent);
// The " 说明 " box under the person choosers, holding the wrapped text.
QGroupBox *MakeNoteBox(const QString &text, QWidget *parent);

// What an opener sets for one run of the picker.
struct SelPersonParams {
    QString condition;    // " and (...)" of the calling program, or ""
    QString department;   // the department combo's starting text, or ""
    bool resigned = false;
    int unscheduledFlag = 0;
    // the live persons and these leavers of a term (PersonPickQueries::setTermRows)
    std::optional<SqlPart> termRows;
};

// 选择人员: six ways of finding candidates, two lists; picked() hands the
// chosen emp_no values to the window that opened it (none other sees them).
class TFrmSelPerson2 : public QDialog {
    Q_OBJECT
public:
    explicit TFrmSelPerson2(const SelPersonParams &params, QWidget *parent = nullptr);
    ~TFrmSelPerson2() override;

    QRadioButton *rb4;  // 拼音查询
    QLineEdit *Edit1;
    QRadioButton *rb1;  // 员工工号
    QLineEdit *edtemp_no;
    QRadioButton *rb2;  // 部门名称
    TTreeCombo *TreeCombo1;
    QRadioButton *rb3;  // 入职日期
    QDateEdit *dfrom;
    QDateEdit *dto;
    QRadioButton *rb5;  // 高级筛选
    QPushButton *SpeedButton1;
    QRadioButton *rb6;  // 未排班人员
    TPersonList *SrcList;
    TPersonList *DstList;
    QPushButton *IncludeBtn;
    QPushButton *IncAllBtn;
    QPushButton *ExcludeBtn;
    QPushButton *ExcAllBtn;
    QPushButton *BitBtn1;  // 确定
    QPushButton *BitBtn2;  // 取消

    // The base list of the pinyin and number searches.
    QStringList baseItems() const { return m_index.items(); }
    // The advanced filter's rows and conditions (the filter dialog works on them).
    GridFilter &advancedFilter();
    // Refills the source list from the advanced filter's rows, when any.
    void applyAdvancedFilter();
    // The numbers chosen with 确定 (or the keypad's +); empty until then.
    QStringList picked() const { return m_picked; }

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void loadLists();
    void runPinyin();
    void pinyinChanged();
    void numberChanged();
    void runDepartment();
    void runHireDate();
    void runAdvanced();
    void startAdvancedFilter();
    void runUnscheduled();
    void okClick();
    void ensureAdvancedModel();

    SelPersonParams m_params;
    QStringList m_picked;
    PersonPickQueries m_queries;
    InitialsIndex m_index;
    bool m_loaded = false;
    std::unique_ptr<GridModel> m_advModel;
    std::unique_ptr<GridFilter> m_advFilter;
    DataGrid *m_advGrid = nullptr;
};

// Runs the picker modally with the parameters (what the openers share);
// returns the numbers picked, empty when nothing was or it was cancelled.
QStringList RunPersonPicker(const SelPersonParams &params);
