#pragma once

// 人事统计: the live persons counted seven ways, each shown as a bar chart, a
// pie chart and a grid; 三维显示 keeps the 3D settings of the chart shown.
// Qt Charts draws flat charts only: the settings are kept with the chart for
// as long as the window lives, and the chart stays flat.

#include "core/dmsys.h"
#include "core/ui/windowparts.h"
#include "database/rowset.h"

#include <QDialog>
#include <QHash>
#include <QWidget>
#include <functional>

class QChartView;
class QImage;
class QPrinter;
class QScrollBar;
class QSortFilterProxyModel;
class QStandardItemModel;
class QTableView;

// The 3D settings of one chart.
struct Chart3dSettings {
    int zoom = 100;
    int elevation = 345;
    int horizOffset = 0;
    int vertOffset = 0;
    int rotation = 345;
    int perspective = 15;
    int tilt = 0;
    int depth = 15;
    bool view3d = true;
    bool orthogonal = true;
    bool zoomText = true;
};

class TFrmPerAnalyse : public QWidget {
    Q_OBJECT
public:
    explicit TFrmPerAnalyse(QWidget *parent = nullptr);
    ~TFrmPerAnalyse() override;

    QComboBox *ComboBox1;       // the statistic
    QTabWidget *PageControl1;   // 图表显示 | 表格显示
    QWidget *TabChart;          // 图表显示
    QStackedWidget *Notebook1;  // pages 0-11: bar and pie chart of statistics 0-5
    QTableView *DBGrid1;        // 表格显示
    QStandardItemModel *GridRows;
    QSortFilterProxyModel *GridSort;
    QPushButton *btnBar;        // 柱形图
    QPushButton *btnPie;        // 饼形图
    QPushButton *btnSave;       // 保存图片
    QPushButton *btnPrint;      // 列印图表
    QPushButton *btn3d;         // 三维显示...
    QPushButton *btnExport;     // 导出...
    QPushButton *btnClose;      // 退出

    // The chart of each page, 0-11.
    QChartView *chart(int page) const;
    // The chart of the page shown: the one 保存图片, 列印图表 and 三维显示 act on.
    QChartView *CurrentChart() const { return m_current; }
    Chart3dSettings &settingsOf(QChartView *chart) { return m_settings[chart]; }

    // The rows of the statistic shown.
    const RowSet &rows() const { return m_rows; }
    int total() const { return m_total; }

    void ChooseStatistic(int index);  // the choice box
    void BarClick();                  // 柱形图
    void PieClick();                  // 饼形图
    void SaveClick();                 // 保存图片
    void PrintClick();                // 列印图表
    void Show3dClick();               // 三维显示...
    void ExportClick();               // 导出...

    // The chart drawn at its size.
    QImage renderChart(QChartView *chart) const;
    // Draws the current chart into the file (format by its suffix), written
    // whole; "" when saved, else the failure with its reason.
    QString saveChart(const QString &fileName) const;
    // Prints the current chart in portrait, the printer's orientation kept.
    void printChart(QPrinter &printer) const;

    // Where 保存图片 and 导出 ask for a file: the proposed name in, the
    // chosen one out ("" when cancelled). Tests replace them.
    std::function<QString(const QString &proposed)> askChartFile;
    std::function<QString(const QString &proposed)> askExportFile;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void openStatistic(int index);
    void fillGrid();
    void fillCharts(int index);
    void updateTitles();
    void showPage(int page);

    WindowRights m_rights;
    RowSet m_rows;
    int m_total = 0;
    int m_index = 0;
    QChartView *m_current = nullptr;
    QList<QChartView *> m_charts;
    QHash<QChartView *, Chart3dSettings> m_settings;
};

// 三维显示: the 3D settings of a chart, each change kept at once.
class TFrmChart3d : public QDialog {
    Q_OBJECT
public:
    // pie: whether the chart's first series is a pie (直角 is then disabled).
    TFrmChart3d(Chart3dSettings &settings, bool pie, QWidget *parent = nullptr);

    QScrollBar *ScrollBar1;  // 缩放
    QScrollBar *ScrollBar2;  // 仰角
    QScrollBar *ScrollBar3;  // 水平偏移
    QScrollBar *ScrollBar4;  // 垂直偏移
    QScrollBar *ScrollBar5;  // 旋转
    QScrollBar *ScrollBar6;  // 透视
    QScrollBar *ScrollBar7;  // 倾斜
    QList<QLabel *> ValueLabels;  // the value of each bar, in bar order
    QSpinBox *Edit1;         // 3D深度
    QCheckBox *CheckBox1;    // 三维开/关
    QCheckBox *CheckBox2;    // 直角
    QCheckBox *CheckBox3;    // 缩放文字
    QPushButton *btnClose;   // 关闭

private:
    void updateEnabled();

    Chart3dSettings &m_settings;
    bool m_pie;
};

// Brings the open window to the front, or opens it as an MDI child.
void OpenPerAnalyse();
