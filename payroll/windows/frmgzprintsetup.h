#pragma once

// 页面设置 of the pay sheet (工资表) and the payslip (工资条): paper, fonts,
// offsets and the printed fields of the pay account; 预览 saves the settings
// and shows the report. Settings left unsaved are asked about on closing;
// the field list is written as it is edited.

#include "core/ui/windowparts.h"
#include "payroll/payprintsetup.h"
#include "payroll/payreports.h"
#include "payroll/pretprintslip.h"

#include <QDialog>
#include <functional>
#include <memory>
#include <optional>

// What the page setup reads of the open pay sheet.
struct PayPrintSheet {
    QString accountCode;
    QString payAccount;
    QStringList columnTitles;  // the sheet's shown columns in order
    // the rows shown, read when a report is built
    std::function<std::shared_ptr<const Report::DataSource>()> rows;
    std::function<bool(const QString &field)> isNumeric;
    bool canPrint = false;  // the sheet's print right
    bool canExport = false;  // the sheet's export right
    bool canEdit = false;    // the sheet's edit right: moving the pre-printed fields
    bool resigned = false;   // the sheet shows resigned persons
    int accountYear = 0;
    int accountMonth = 0;
};

class TFrmGzPrintSetup : public QDialog {
    Q_OBJECT
public:
    TFrmGzPrintSetup(PayPrint::Mode mode, PayPrintSheet sheet, QWidget *parent = nullptr);
    ~TFrmGzPrintSetup() override;

    PayPrint::Mode mode() const { return m_mode; }
    // The settings as the controls show them now.
    PayPrint::Setup currentSetup() const;
    // Whether the controls differ from the stored settings.
    bool isModified() const;
    const QList<PayPrint::Field> &fields() const { return m_fields; }

    // Seams for the modal helpers; tests replace them.
    std::function<QStringList(const QStringList &listed)> pickItems;           // 增加
    std::function<QString(const QString &text, int caret)> pickVariable;       // the "..." buttons
    std::function<std::optional<std::pair<PayPrint::WidthMode, double>>(double current)> askWidth;
    std::function<void(const Report::Document &, const PayPrint::Setup &)> showPreview;
    // 套打: the pre-printed payslips of the given persons in these settings
    std::function<void(const QStringList &empNos, const PretPrint::SlipStyle &, const PayPrint::Setup &)> showPretPrint;

    void previewClick();  // 预览
    void taoClick();      // 套打
    void taoSetupClick(); // 套打设置
    void addClick();      // 增加
    void deleteClick();   // 删除
    void upClick();       // 上移
    void downClick();     // 下移
    void widthClick();    // 字段宽度...

    QTabWidget *PageControl1 = nullptr;
    // 打印设置
    QComboBox *cbxprinter = nullptr;
    QSpinBox *edtCopies = nullptr;
    QCheckBox *cbxCollate = nullptr;
    QComboBox *cbxpapersize = nullptr;
    QComboBox *cbxbin = nullptr;
    QLineEdit *edtPaperWidth = nullptr, *edtPaperHeight = nullptr;
    QRadioButton *rbPortrait = nullptr, *rbLandscape = nullptr;
    QDoubleSpinBox *edtTop = nullptr, *edtBottom = nullptr, *edtLeft = nullptr, *edtRight = nullptr;
    // 页头页脚
    QWidget *tabHeader = nullptr;
    QLineEdit *edtheader = nullptr, *edtheader2 = nullptr, *edtfooter = nullptr;
    QPushButton *btnHeaderVar = nullptr, *btnHeader2Var = nullptr, *btnFooterVar = nullptr;
    QLineEdit *edtH1Font = nullptr, *edtH2Font = nullptr, *edtFFont = nullptr;
    QPushButton *btnH1Font = nullptr, *btnH2Font = nullptr, *btnFFont = nullptr;
    QDoubleSpinBox *edtH1H2 = nullptr, *edtFooterY = nullptr;
    // 其他参数
    QDoubleSpinBox *edtSummaryY = nullptr, *edtFldShiftY = nullptr, *edtFldShiftX = nullptr, *edtGztTop = nullptr;
    QCheckBox *cbxBlankZero = nullptr, *cbxThou = nullptr;
    QLineEdit *edtLblFont = nullptr, *edtFldFont = nullptr;
    QPushButton *btnLblFont = nullptr, *btnFldFont = nullptr;
    QCheckBox *cbxNeedQm = nullptr;
    QDoubleSpinBox *edtQmWidth = nullptr;
    QWidget *summaryRow = nullptr;  // pay sheet only
    QWidget *signatureRow = nullptr;
    // 部门分组
    QWidget *tabGroup = nullptr;
    QCheckBox *cbxGroupBy = nullptr;
    QDoubleSpinBox *edtH2ColName = nullptr, *edtGroupShift = nullptr, *edtH2Rect = nullptr;
    // 字段选择
    QTableWidget *DBGrid1 = nullptr;
    QPushButton *btnWidth = nullptr, *btnAdd = nullptr, *btnDelete = nullptr, *btnUp = nullptr, *btnDown = nullptr;
    // bottom
    QPushButton *btnPreview = nullptr;
    QPushButton *btnTao = nullptr;       // 套打
    QPushButton *btnTaoSetup = nullptr;  // 套打设置
    QPushButton *btnExit = nullptr;

    enum GridColumn { ColItemNo, ColName, ColWidth, ColTitle, ColGroup };

    // 退出, Esc: unsaved settings are asked about first.
    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QWidget *buildPrintTab();
    QWidget *buildHeaderTab();
    QWidget *buildOtherTab();
    QWidget *buildGroupTab();
    QWidget *buildFieldTab();
    void showSetup(const PayPrint::Setup &s);
    void loadFields(int currentItemNo = 0);
    void printerChanged();
    void paperChanged();
    void updateEnabled();
    void chooseFont(QLineEdit *shown);
    void chooseVariable(QLineEdit *edit);
    void cellChanged(int row, int column);
    int currentItemNo() const;
    void moveClick(int delta);
    bool saveSetup();
    // Asks about unsaved settings; false keeps the window open.
    bool mayClose();

    PayPrint::Mode m_mode;
    PayPrintSheet m_sheet;
    std::unique_ptr<PayPrint::Store> m_store;
    PayPrint::Setup m_saved;  // as stored (or new)
    QList<PayPrint::Field> m_fields;
    bool m_loading = false;
    bool m_closing = false;
};

// Shows the page setup of the mode over the sheet, modally.
void ShowPrintSetup(PayPrint::Mode mode, const PayPrintSheet &sheet, QWidget *parent = nullptr);
