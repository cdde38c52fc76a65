#pragma once

#include "core/printitems.h"
#include "core/printreport.h"
#include "platform/report/gridreport.h"

#include <QDialog>
#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QTableWidget;

// "表格打印设置": sets up, saves, reopens and previews the report of a
// window's grid. Settings typed and not saved ask before they go.
class TFrmPrintReport : public QDialog {
    Q_OBJECT
public:
    TFrmPrintReport(const Report::GridView &grid, const QString &module, const QString &table, QWidget *parent = nullptr);

    // Seams for the modal helpers; tests replace them.
    std::function<std::optional<QString>()> askReportName;         // "保存报表"
    std::function<QString()> pickSavedReport;                      // the report picker
    // 增加's picker: the names to show (ungrouped) or to leave out of the
    // catalogue groups of the kind (grouped); returns the picked names.
    using ItemRequest = PrintItemRequest;
    std::function<QStringList(const ItemRequest &request)> pickColumns;
    std::function<std::optional<std::pair<PrintReportColumns::WidthMode, double>>(double current)> askWidth;
    std::function<void(const Report::GridReport &, const PrintReportSetup &)> showPreview;

    const QString &currentName() const { return m_name; }
    // The catalogue table of the grid's columns.
    const QString &tableName() const { return m_table; }
    // The pay account whose items 增加 offers to the pay sheet (工资核算管理).
    QString payAccount;
    // The definition as the controls show it now.
    PrintReportDefinition definition();

    // Buttons.
    void previewClick();   // 预览
    void saveClick();      // 保存
    // 打开报表...: the picked report in place of the shown one (the button
    // asks first about typed settings)
    void openClick();
    void addClick();       // 增加
    void deleteClick();    // 删除
    void upClick();        // 上移
    void downClick();      // 下移
    void widthClick();     // 字段宽度...

    QTabWidget *PageControl1 = nullptr;
    // 打印设置
    QComboBox *cbxprinter = nullptr;
    QSpinBox *edtCopies = nullptr;
    QCheckBox *cbxCollate = nullptr;
    QComboBox *cbxpapersize = nullptr;
    QComboBox *cbxbin = nullptr;
    QLineEdit *edtPaperWidth = nullptr;
    QLineEdit *edtPaperHeight = nullptr;
    QRadioButton *rbPortrait = nullptr;
    QRadioButton *rbLandscape = nullptr;
    QLabel *imgOrientation = nullptr;
    QDoubleSpinBox *edtTop = nullptr, *edtLeft = nullptr, *edtBottom = nullptr, *edtRight = nullptr;
    // 页头页脚
    QLineEdit *edtheader = nullptr, *edtheader2 = nullptr, *edtfooter = nullptr;
    QPushButton *btnHeaderMacro = nullptr, *btnHeader2Macro = nullptr, *btnFooterMacro = nullptr;
    QLineEdit *edtH1Font = nullptr, *edtH2Font = nullptr, *edtFFont = nullptr;
    QPushButton *BitBtn3 = nullptr, *BitBtn4 = nullptr, *BitBtn1 = nullptr;
    QDoubleSpinBox *edtH1H2 = nullptr, *edtH2Col = nullptr, *edtFooterY = nullptr;
    // 其他参数
    QDoubleSpinBox *edtSummaryY = nullptr;
    QCheckBox *cbxBlankZero = nullptr;
    QDoubleSpinBox *edtFldShiftY = nullptr, *edtFldShiftX = nullptr, *edtGroupNameShift = nullptr;
    QLineEdit *edtLblFont = nullptr, *edtFldFont = nullptr;
    QPushButton *BitBtn5 = nullptr, *BitBtn6 = nullptr;
    // 字段选择
    QTableWidget *DBGrid1 = nullptr;
    QPushButton *BitBtn11 = nullptr, *BitBtn8 = nullptr, *BitBtn9 = nullptr, *BitBtn7 = nullptr, *BitBtn10 = nullptr;
    QCheckBox *CbxGroup = nullptr;
    QComboBox *dbxGroupFld = nullptr;
    QDoubleSpinBox *edtGroupShift = nullptr;
    // bottom
    QPushButton *btngzb = nullptr, *BitBtn13 = nullptr, *BitBtn12 = nullptr, *BitBtn14 = nullptr;
    QLabel *StatusBar1 = nullptr;

    enum GridColumn { ColItemNo, ColFldName, ColWidth, ColTitle, ColGroup, ColCalc };

protected:
    void keyPressEvent(QKeyEvent *e) override;

private:
    void buildPrintTab(QWidget *tab);
    void buildHeaderTab(QWidget *tab);
    void buildOtherTab(QWidget *tab);
    void buildFieldTab(QWidget *tab);
    void showDefinition();
    void showColumns();
    QList<PrintReportColumn> columnsFromGrid() const;
    void printerChanged();
    void paperChanged();
    void orientationChanged();
    void groupToggled();
    void calcChanged(int row, int column);
    void chooseFont(QString &name, int &size, QLineEdit *shown);
    void chooseMacro(QLineEdit *edit);
    void setName(const QString &name);
    bool writeDefinition(const QString &name, const QString &failureText);
    // 保存: true when the definition was written.
    bool save();
    PrintReportStore store();
    QDateTime now() const;

    Report::GridView m_grid;
    QString m_module;
    QString m_table;
    QString m_name;
    PrintReportDefinition m_def;
    ReportFieldResolver m_resolver;
    bool m_loading = false;
};

// Opens the print-a-grid window for a grid; the module name is the caller's
// caption, the table the catalogue table of its columns ("PERSON" ...). The
// pay sheet gives the pay account its 增加 offers the items of.
void PrintGridReport(const Report::GridView &grid, const QString &module, const QString &table,
                     const QString &payAccount = QString());
