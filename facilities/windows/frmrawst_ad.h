#pragma once

// 物料设定维护: one item of the master. 确定 checks (number taken, name
// taken, required fields) and saves through the item store, a new number
// carried into the item's movements. Typing asks before 取消, Esc or the
// close box lets it go.

#include "core/ui/windowparts.h"
#include "facilities/rawitemedit.h"

#include <QDialog>
#include <functional>

class TFrmRawst_ad : public QDialog {
    Q_OBJECT
public:
    // storedNumber: the item being changed, empty for a new one. canEdit is
    // asked again when 确定 writes.
    TFrmRawst_ad(WarehouseVariant variant, const QString &storedNumber, std::function<bool()> canEdit,
                 QWidget *parent = nullptr);

    QGroupBox *GroupBox1;
    QLineEdit *edStyleNo;   // 物料类别
    QToolButton *btnStyle;  // its picker
    QLineEdit *edStyle;     // the category's name, read-only
    QLineEdit *edNumber;    // 物料代号
    QLineEdit *edName;      // 物料名称
    QLineEdit *edFormat;      // 规格
    QComboBox *cbUnit;      // 单位
    QLineEdit *edMinStock;  // 库存标准
    QLineEdit *edBalance;   // 库存结余, disabled
    QLineEdit *edVendNo;    // 供应商
    QToolButton *btnVendor;
    QLineEdit *edVender;
    QLineEdit *edWeight;    // 重量 (KG)
    QPushButton *btnOK;
    QPushButton *btnCancel;

    RawItemInput input() const;
    QString savedNumber() const { return m_saved; }

    void btnOKClick();
    void pickCategory();
    void pickVendor();
    // Leaving the boxes: the name of the code typed.
    void categoryLeft();
    void vendorLeft();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void fill(const RawItemInput &in);
    QWidget *editorOf(RawItemField field) const;
    QString captionOf(RawItemField field) const;
    RawItemEdit edit() const;

    WarehouseVariant m_variant;
    QString m_stored;
    RawItemInput m_original;
    QString m_saved;
    std::function<bool()> m_canEdit;
};
