#pragma once

// 物品类别设定 / 材料类别设定 and 供应商设定: the warehouse's two code lists,
// each a single MDI list window with its edit dialog. Adding, changing and
// deleting need the edit right of the window's caption on every path (keys,
// buttons, double click, the dialog's 确定); the vendor list, which the
// menu opens without rights of its own, takes those of its menu item.

#include "core/ui/codelistwindow.h"
#include "core/ui/windowparts.h"
#include "facilities/rawcodes.h"

#include <QDialog>
#include <QPointer>
#include <QWidget>
#include <functional>

// The edit dialog of one code: " 编辑 " with the code and the name. 确定
// checks and saves through the store and closes; 取消 puts the fields back
// as they were when the dialog opened and leaves it open. Typing asks
// before 取消, Esc or the close box lets it go.
class TFrmRawCode_ad : public QDialog {
    Q_OBJECT
public:
    // storedCode: the row being changed, empty when adding. canEdit is asked
    // again when 确定 writes.
    TFrmRawCode_ad(WarehouseVariant variant, RawCodeKind kind, const RawCodeRow &stored, std::function<bool()> canEdit,
                   QWidget *parent = nullptr);

    QGroupBox *GroupBox1;
    QLineEdit *DBEdit1;  // the code
    QLineEdit *DBEdit2;  // the name
    QPushButton *btnOK;      // 确定
    QPushButton *btnCancel;  // 取消

    bool isAdding() const { return m_stored.code.isEmpty(); }
    QString savedCode() const { return m_saved; }
    void btnOKClick();
    void btnCancelClick();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    RawCodeStore store() const;

    WarehouseVariant m_variant;
    RawCodeKind m_kind;
    RawCodeRow m_stored;
    QString m_saved;
    std::function<bool()> m_canEdit;
};

class TFrmRawDept_ad : public TFrmRawCode_ad {
    Q_OBJECT
public:
    using TFrmRawCode_ad::TFrmRawCode_ad;
};

class TFrmRawVender_ad : public TFrmRawCode_ad {
    Q_OBJECT
public:
    using TFrmRawCode_ad::TFrmRawCode_ad;
};

// The list window of one code list, sorted by code; a title click sorts.
// F2新增, F3更改 and F4删除 (on the vendor list only as buttons); after a
// delete the list stays at the deleted row's place.
class TFrmRawCodeList : public TCodeListWindow {
    Q_OBJECT
public:
    WarehouseVariant variant() const { return m_variant; }
    RawCodeKind kind() const { return m_kind; }

protected:
    // menuItem: the main menu's item that opens the list, whose rights it
    // holds (the materials' category list is captioned 材料类别设定 but hangs
    // on 物品类别设定). The derived list adds its own keys, then calls
    // finishLayout().
    TFrmRawCodeList(WarehouseVariant variant, RawCodeKind kind, const QString &caption, const QString &objectName,
                    const QString &menuItem, QWidget *parent);
    virtual TFrmRawCode_ad *makeDialog(const RawCodeRow &stored) = 0;

    QString listSql() const override;
    QList<GridColumn> listColumns() const override;
    std::optional<QString> editCode(int row, const QString &title) override;
    // Asks before a code that rows still name loses its row.
    bool confirmRemove(const QString &code) override;
    bool removeCode(const QString &code) override;

private:
    RawCodeStore store() const;

    WarehouseVariant m_variant;
    RawCodeKind m_kind;
};

class TFrmRawdept : public TFrmRawCodeList {
    Q_OBJECT
public:
    explicit TFrmRawdept(WarehouseVariant variant, QWidget *parent = nullptr);
    QPushButton *F7BTN;  // F7导出

protected:
    TFrmRawCode_ad *makeDialog(const RawCodeRow &stored) override;
};

class TFrmRawVender : public TFrmRawCodeList {
    Q_OBJECT
public:
    explicit TFrmRawVender(WarehouseVariant variant, QWidget *parent = nullptr);

protected:
    TFrmRawCode_ad *makeDialog(const RawCodeRow &stored) override;
};

// The menu commands: the open window of the stock to the front, else a new one.
void OpenRawDeptList(WarehouseVariant variant);
void OpenRawVenderList(WarehouseVariant variant);
TFrmRawdept *RawDeptListForm(WarehouseVariant variant);
TFrmRawVender *RawVenderListForm(WarehouseVariant variant);
