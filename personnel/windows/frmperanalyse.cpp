/*
 * Shows personnel statistics as bar chart, pie chart and sortable table, and saves, prints or
 * exports them. ChooseStatistic is the centre: it renews the titles, reads the rows into m_rows,
 * fills the grid and both charts from them, and turns the notebook to the right page. m_index
 * holds the chosen statistic and m_current the chart view that saving, printing and the 3D dialog
 * work on, so the two must follow each change of statistic or page. The resignation statistic has
 * no charts, and the methods that deal with pages step around it.
 */
#include "personnel/windows/frmperanalyse.h"

#include "core/accounttables.h"
#include "core/loginstate.h"
#include "core/messages.h"
#include "core/personscope.h"
#include "core/ui/formhelpers.h"
#include "core/ui/mdichild.h"
#include "kernel/decimal.h"
#include "personnel/personstats.h"
#include "platform/spreadsheet/xlsxbook.h"

#include <QImageWriter>
#include <QFileInfo>
#include <QBuffer>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QButtonGroup>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPieSeries>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScrollBar>
#include <QSortFilterProxyModel>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>
#include <QValueAxis>

namespace {

const QString kPerAnalyseCaption = QStringLiteral("人事统计");
// The notebook's pages: bar and pie of each statistic 0-5.
constexpr int kPages = 12;

// Each statistic owns two neighbouring pages, the bar chart on the even one and the pie on the odd
// one after it: statistic 3 has its bars on page 6 and its pie on page 7.
int barPage(int index)
{
    return index * 2;
}

QString cellText(const QVariant &v)
{
    return v.isNull() ? QString() : v.toString().trimmed();
}

// A grid item that sorts numbers as numbers.
QStandardItem *gridItem(const QVariant &v)
{
    auto *item = new QStandardItem(cellText(v));
    if (const std::optional<Decimal> number = Decimal::fromVariant(v)) {
        // The sort role holds a double, so 9 comes before 10, whereas as text "10" would come
        // before "9". ExportClick uses the type found here to tell numeric cells from text.
        item->setData(number->toDouble(), Qt::UserRole);
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    } else {
        item->setData(cellText(v), Qt::UserRole);
    }
    return item;
}

}  // namespace

TFrmPerAnalyse::TFrmPerAnalyse(QWidget *parent) : QWidget(parent)
{
    setWindowTitle(kPerAnalyseCaption);
    setObjectName(QStringLiteral("FrmPerAnalyse"));
    m_rights = LoadWindowRights(kPerAnalyseCaption);

    ComboBox1 = new QComboBox(this);
    ComboBox1->addItems(PersonStats::names());

    Notebook1 = new QStackedWidget(this);
    for (int p = 0; p < kPages; ++p) {
        auto *view = new QChartView(new QChart, Notebook1);
        view->setRenderHint(QPainter::Antialiasing);
        // The odd pages are the pies, and they alone show a legend; the bars carry their labels on
        // the axis.
        view->chart()->legend()->setVisible(p % 2 == 1);
        Notebook1->addWidget(view);
        m_charts << view;
        // Each chart view has its own 3D settings, so a change made for one chart leaves the
        // others as they are.
        m_settings.insert(view, Chart3dSettings());
    }
    TabChart = new QWidget(this);
    auto *chartColumn = new QVBoxLayout(TabChart);
    chartColumn->addWidget(Notebook1);

    GridRows = new QStandardItemModel(this);
    // The sorting happens in the proxy while GridRows keeps the order in which the rows were read;
    // that is what lets fillGrid go back to the statistic's own order.
    GridSort = new QSortFilterProxyModel(this);
    GridSort->setSourceModel(GridRows);
    GridSort->setSortRole(Qt::UserRole);
    DBGrid1 = new QTableView(this);
    DBGrid1->setModel(GridSort);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSortingEnabled(true);
    DBGrid1->verticalHeader()->setVisible(false);

    PageControl1 = new QTabWidget(this);
    PageControl1->addTab(TabChart, QStringLiteral("图表显示"));
    PageControl1->addTab(DBGrid1, QStringLiteral("表格显示"));

    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("统计项目:"), this));
    top->addWidget(ComboBox1);
    btnBar = KeyButton(QStringLiteral("柱形图"), this, top);
    btnPie = KeyButton(QStringLiteral("饼形图"), this, top);
    for (QPushButton *b : {btnBar, btnPie})
        b->setCheckable(true);
    auto *kinds = new QButtonGroup(this);
    // Exactly one of the two kinds is pressed at a time, so ChooseStatistic needs to ask the bar
    // button alone.
    kinds->setExclusive(true);
    kinds->addButton(btnBar);
    kinds->addButton(btnPie);
    btnBar->setChecked(true);
    btnSave = KeyButton(QStringLiteral("保存图片"), this, top);
    btnPrint = KeyButton(QStringLiteral("列印图表"), this, top);
    btn3d = KeyButton(QStringLiteral("三维显示..."), this, top);
    btnExport = KeyButton(QStringLiteral("导出..."), this, top);
    btnClose = KeyButton(QStringLiteral("退出"), this, top);
    top->addStretch();

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(PageControl1, 1);

    btnExport->setEnabled(m_rights.exportRows);
    btnSave->setEnabled(m_rights.exportRows);
    btnPrint->setEnabled(m_rights.print);

    // Asks for the picture's name and returns an empty text when the user cancels, which SaveClick
    // takes as nothing to do. The default suffix is added when the typed name has none.
    askChartFile = [this](const QString &proposed) {
        QFileDialog dialog(this, QStringLiteral("保存圖片"), proposed, QStringLiteral("Bitmap Files (*.bmp)"));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setDefaultSuffix(QStringLiteral("bmp"));
        dialog.selectFile(proposed);
        return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
    };
    askExportFile = [this](const QString &proposed) {
        return QFileDialog::getSaveFileName(this, QStringLiteral("导出"), proposed, QStringLiteral("Excel (*.xlsx)"));
    };

    // activated is emitted for the user's choice and not for setCurrentIndex, so ChooseStatistic
    // can set the box without being called again.
    connect(ComboBox1, &QComboBox::activated, this, [this](int i) { runGuarded([this, i] { ChooseStatistic(i); }); });
    connect(btnBar, &QPushButton::clicked, this, guardedSlot(this, &TFrmPerAnalyse::BarClick));
    connect(btnPie, &QPushButton::clicked, this, guardedSlot(this, &TFrmPerAnalyse::PieClick));
    connect(btnSave, &QPushButton::clicked, this, guardedSlot(this, &TFrmPerAnalyse::SaveClick));
    connect(btnPrint, &QPushButton::clicked, this, guardedSlot(this, &TFrmPerAnalyse::PrintClick));
    connect(btn3d, &QPushButton::clicked, this, guardedSlot(this, &TFrmPerAnalyse::Show3dClick));
    connect(btnExport, &QPushButton::clicked, this, guardedSlot(this, &TFrmPerAnalyse::ExportClick));
    connect(btnClose, &QPushButton::clicked, this, [this] { CloseMdiChild(this); });
    connect(Notebook1, &QStackedWidget::currentChanged, this, [this](int page) { m_current = chart(page); });

    runGuarded([this] {
        ComboBox1->setCurrentIndex(0);
        ChooseStatistic(0);
    });
    // Page 0 is current as soon as the pages are added, and choosing it again emits no signal.
    // Setting the view here also gives m_current a value when the first loading fails.
    m_current = chart(Notebook1->currentIndex());
}

TFrmPerAnalyse::~TFrmPerAnalyse() = default;

QChartView *TFrmPerAnalyse::chart(int page) const
{
    // A page number outside the list, such as -1, gives a null pointer.
    return m_charts.value(page, nullptr);
}

void TFrmPerAnalyse::openStatistic(int index)
{
    // The number is set before the grid is filled, because fillGrid chooses the sort order by it.
    // The rows are read from the database at each call, so this also serves as a refresh.
    m_index = index;
    m_rows = PersonStats::rows(DMSYS->ADOConnection1, index, AccountTables::current(), AccountName,
                               PersonScope::hiddenRule());
    fillGrid();
    if (index != PersonStats::Resignations)
        fillCharts(index);
}

void TFrmPerAnalyse::updateTitles()
{
    m_total = PersonStats::total(DMSYS->ADOConnection1, AccountTables::current(), PersonScope::hiddenRule());
    // The head count goes into the titles of all charted statistics, on both pages of each, and
    // not just into the one about to be shown.
    for (int i = 0; i < PersonStats::Resignations; ++i)
        for (int p : {barPage(i), barPage(i) + 1})
            chart(p)->chart()->setTitle(PersonStats::chartTitle(i, m_total));
}

void TFrmPerAnalyse::ChooseStatistic(int index)
{
    // A number outside the list, such as the -1 of a box without a choice, changes nothing.
    if (index < 0 || index >= PersonStats::Count)
        return;
    // Keeps the box in step when the statistic is chosen by the program and not by the user.
    if (ComboBox1->currentIndex() != index)
        ComboBox1->setCurrentIndex(index);
    updateTitles();
    openStatistic(index);
    const bool charts = index != PersonStats::Resignations;
    // The kind last pressed stays in force across statistics: statistic 2 opens page 4 while the
    // bar button is down and page 5 while the pie button is.
    if (charts)
        showPage(barPage(index) + (btnBar->isChecked() ? 0 : 1));
    // the resignation table has no chart: its grid alone shows
    PageControl1->setTabVisible(0, charts);
    // These buttons all act on a chart, so they go away with it; the export stays because it works
    // on the grid.
    for (QPushButton *b : {btnBar, btnPie, btnSave, btnPrint, btn3d})
        b->setVisible(charts);
    if (!charts)
        PageControl1->setCurrentIndex(1);
}

void TFrmPerAnalyse::showPage(int page)
{
    Notebook1->setCurrentIndex(page);
    // The view is set here as well as by the notebook's signal, since the notebook emits nothing
    // when the page is already current.
    m_current = chart(page);
}

void TFrmPerAnalyse::BarClick()
{
    // The button is pressed by code too, so that a direct call leaves it in agreement with the
    // page shown. A click on the kind already shown still reads the figures again.
    btnBar->setChecked(true);
    if (m_index == PersonStats::Resignations)
        return;
    openStatistic(m_index);
    showPage(barPage(m_index));
}

void TFrmPerAnalyse::PieClick()
{
    btnPie->setChecked(true);
    if (m_index == PersonStats::Resignations)
        return;
    openStatistic(m_index);
    showPage(barPage(m_index) + 1);
}

// Rebuilds the table from m_rows. clear() removes the headings along with the rows, so they are
// set again each time.
void TFrmPerAnalyse::fillGrid()
{
    GridRows->clear();
    GridRows->setHorizontalHeaderLabels(m_rows.columns());
    for (int r = 0; r < m_rows.rowCount(); ++r) {
        QList<QStandardItem *> items;
        for (int c = 0; c < m_rows.columns().size(); ++c)
            items << gridItem(m_rows.value(r, c));
        GridRows->appendRow(items);
    }
    // the statistic's own order; the resignation table by its second column
    if (m_index == PersonStats::Resignations && m_rows.columns().size() > 1)
        DBGrid1->sortByColumn(1, Qt::AscendingOrder);
    else {
        // A sort by a clicked heading would otherwise carry over to the next statistic. Section -1
        // takes the arrow away, and sort(-1) returns the proxy to the order of its source.
        DBGrid1->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
        GridSort->sort(-1);
    }
    DBGrid1->resizeColumnsToContents();
}

// Draws both charts of one statistic from m_rows, whose first column is taken as the label and the
// second as the count. Both pages are filled together, so changing between them always finds the
// same figures.
void TFrmPerAnalyse::fillCharts(int index)
{
    QStringList labels;
    QList<int> counts;
    int maxCount = 0;
    for (int r = 0; r < m_rows.rowCount(); ++r) {
        labels << cellText(m_rows.value(r, 0));
        counts << m_rows.value(r, 1).toInt();
        maxCount = qMax(maxCount, counts.last());
    }

    QChart *bar = chart(barPage(index))->chart();
    bar->removeAllSeries();
    for (QAbstractAxis *a : bar->axes())
        bar->removeAxis(a);
    auto *set = new QBarSet(PersonStats::CountField);
    for (int c : counts)
        *set << c;
    auto *bars = new QBarSeries;
    bars->append(set);
    bars->setLabelsVisible(true);
    bar->addSeries(bars);
    auto *x = new QBarCategoryAxis;
    x->append(labels);
    auto *y = new QValueAxis;
    // The axis reaches the highest count: 3, 8 and 5 give 0 to 8. With no rows or with zeros
    // alone, the lower limit of 1 keeps the range from shrinking to 0 to 0.
    y->setRange(0, qMax(1, maxCount));
    y->setLabelFormat(QStringLiteral("%d"));
    bar->addAxis(x, Qt::AlignBottom);
    bar->addAxis(y, Qt::AlignLeft);
    // Attaching works once both the series and the axis belong to the chart, which is why it comes
    // after addSeries and addAxis.
    bars->attachAxis(x);
    bars->attachAxis(y);

    QChart *pie = chart(barPage(index) + 1)->chart();
    pie->removeAllSeries();
    auto *slices = new QPieSeries;
    for (int i = 0; i < labels.size(); ++i) {
        QPieSlice *s = slices->append(labels.at(i), counts.at(i));
        // The slice's plain label is replaced by label and count, so a label A with 12 people
        // reads "A 12".
        s->setLabel(QStringLiteral("%1 %2").arg(labels.at(i)).arg(counts.at(i)));
        s->setLabelVisible(true);
    }
    pie->addSeries(slices);
}

QImage TFrmPerAnalyse::renderChart(QChartView *view) const
{
    QSize size = view->size();
    // A view that has not been laid out yet, or is very small, would give a useless picture; 180
    // by 400 already falls back to 640 by 480, as one short side is enough.
    if (size.width() < 200 || size.height() < 150)
        size = QSize(640, 480);
    QImage image(size, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels, so it is filled before the chart is painted over it.
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // The chart takes the picture's size, so that the scene's rectangle from (0, 0) covers the
    // image exactly, without scaling.
    view->chart()->resize(size);
    view->scene()->render(&painter, QRectF(QPointF(0, 0), size), QRectF(QPointF(0, 0), size));
    painter.end();
    // The chart on the screen was resized for the picture; when the fallback size was used it gets
    // the view's size back.
    if (view->size() != size)
        view->chart()->resize(view->size());
    return image;
}

// Returns an empty text on success and otherwise the message for the user, which SaveClick shows.
QString TFrmPerAnalyse::saveChart(const QString &fileName) const
{
    if (!m_current)
        return WriteFailureText(fileName, WriteFailureReason(0));
    // the picture in the format its name asks for, a bitmap when the name
    // asks for none the program writes
    QByteArray format = QFileInfo(fileName).suffix().toLower().toLatin1();
    // A name ending in .PNG is written as png, provided Qt has a writer for it; one with no suffix
    // or an unknown one gets bitmap content under the name as given.
    if (!QImageWriter::supportedImageFormats().contains(format))
        format = "bmp";
    // The picture is encoded in memory first, so a failed encoding leaves a file already standing
    // under that name untouched.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!renderChart(m_current).save(&buffer, format.constData()))
        return WriteFailureText(fileName, WriteFailureReason(0));
    return WriteWholeFile(fileName, bytes);
}

void TFrmPerAnalyse::printChart(QPrinter &printer) const
{
    if (!m_current)
        return;
    const QPageLayout::Orientation kept = printer.pageLayout().orientation();
    // The orientation is set before the painter starts on the printer, because a started page
    // keeps its layout. The caller's orientation is put back once the painter has ended.
    printer.setPageOrientation(QPageLayout::Portrait);
    const QImage image = renderChart(m_current);
    QPainter painter(&printer);
    const QRect page = painter.viewport();
    QSize fit = image.size();
    // The picture grows or shrinks to the page without distortion and is drawn from its top left
    // corner: 800 by 600 on a page of 4000 by 6000 becomes 4000 by 3000.
    fit.scale(page.size(), Qt::KeepAspectRatio);
    painter.drawImage(QRect(page.topLeft(), fit), image);
    painter.end();
    printer.setPageOrientation(kept);
}

void TFrmPerAnalyse::SaveClick()
{
    // a picture of the figures leaves the system as an export does
    if (!m_rights.exportRows)
        return;
    const QString file = askChartFile(ComboBox1->currentText().trimmed() + QStringLiteral(".bmp"));
    if (file.isEmpty())
        return;
    if (const QString failure = saveChart(file); !failure.isEmpty())
        Msg::error(failure);
}

void TFrmPerAnalyse::PrintClick()
{
    if (!m_rights.print)
        return;
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() == QDialog::Accepted)
        printChart(printer);
}

void TFrmPerAnalyse::Show3dClick()
{
    if (!m_current)
        return;
    // The kind is read from the chart's first series; a chart without series counts as a bar
    // chart.
    const bool pie = !m_current->chart()->series().isEmpty()
                     && m_current->chart()->series().first()->type() == QAbstractSeries::SeriesTypePie;
    // The dialog gets this chart's own settings by reference and the result of exec() is not used:
    // there is no separate step of taking the changes over.
    TFrmChart3d dialog(m_settings[m_current], pie, this);
    dialog.exec();
}

void TFrmPerAnalyse::ExportClick()
{
    if (!m_rights.exportRows)
        return;
    const QString file = askExportFile(ComboBox1->currentText().trimmed() + QStringLiteral(".xlsx"));
    if (file.isEmpty())
        return;
    // a book that could not be begun writes nothing and says why at its close
    XlsxBook book(file, ComboBox1->currentText().trimmed());
    // the rows as the grid shows them, in its order
    for (int c = 0; c < GridSort->columnCount(); ++c)
        book.writeString(0, c, GridSort->headerData(c, Qt::Horizontal).toString(), true);
    // Row 0 of the sheet holds the headings, so grid row 0 goes to sheet row 1.
    for (int r = 0; r < GridSort->rowCount(); ++r) {
        for (int c = 0; c < GridSort->columnCount(); ++c) {
            const QModelIndex i = GridSort->index(r, c);
            const QVariant sortValue = i.data(Qt::UserRole);
            // gridItem stored a double for numeric cells alone; those become real numbers in the
            // sheet that can be summed, and the rest is written as displayed.
            if (sortValue.typeId() == QMetaType::Double)
                book.writeNumber(r + 1, c, sortValue.toDouble());
            else
                book.writeString(r + 1, c, i.data().toString());
        }
    }
    QString error;
    if (!book.close(&error))
        Msg::error(error);
}

void TFrmPerAnalyse::keyPressEvent(QKeyEvent *event)
{
    if (!PressKeyButton(event, {{Qt::Key_Escape, btnClose}}))
        QWidget::keyPressEvent(event);
}

// ---- 三维显示

TFrmChart3d::TFrmChart3d(Chart3dSettings &settings, bool pie, QWidget *parent)
    : QDialog(parent), m_settings(settings), m_pie(pie)
{
    setObjectName(QStringLiteral("FrmChart3d"));
    setWindowTitle(QStringLiteral("三维显示"));
    auto *grid = new QGridLayout(this);

    // One row of the table describes one scroll bar: the member to fill, its caption, its range,
    // the setting it moves and whether its value is shown with a percent sign. A further bar needs
    // a further row here and a place in updateEnabled.
    struct Bar {
        QScrollBar **bar;
        const char *label;
        int min, max;
        int *value;
        bool percent;
    };
    const Bar bars[] = {
        {&ScrollBar1, "缩放", 1, 500, &m_settings.zoom, true},
        {&ScrollBar2, "仰角", 270, 360, &m_settings.elevation, false},
        {&ScrollBar3, "水平偏移", -1500, 1500, &m_settings.horizOffset, false},
        {&ScrollBar4, "垂直偏移", -1500, 1500, &m_settings.vertOffset, false},
        {&ScrollBar5, "旋转", 0, 360, &m_settings.rotation, false},
        {&ScrollBar6, "透视", 0, 100, &m_settings.perspective, false},
        {&ScrollBar7, "倾斜", 0, 360, &m_settings.tilt, false},
    };
    int row = 0;
    for (const Bar &b : bars) {
        auto *bar = new QScrollBar(Qt::Horizontal, this);
        bar->setRange(b.min, b.max);
        // A stored value outside the range is brought to the nearest end for display: an elevation
        // of 260 shows as 270. The handler is connected afterwards, so the setting itself stays at
        // 260 until the bar is moved.
        bar->setValue(qBound(b.min, *b.value, b.max));
        auto *value = new QLabel(this);
        const bool percent = b.percent;
        auto show = [value, percent](int v) { value->setText(QString::number(v) + (percent ? QStringLiteral("%") : QString())); };
        show(bar->value());
        // The pointer is copied out of the table because the table ends with the constructor,
        // while the handler runs later and needs the address of the setting.
        int *target = b.value;
        connect(bar, &QScrollBar::valueChanged, this, [show, target](int v) {
            *target = v;
            show(v);
        });
        grid->addWidget(new QLabel(QString::fromUtf8(b.label), this), row, 0);
        grid->addWidget(bar, row, 1);
        grid->addWidget(value, row, 2);
        *b.bar = bar;
        ValueLabels << value;
        ++row;
    }
    Edit1 = new QSpinBox(this);
    Edit1->setRange(1, 100);
    // Limited to 1 to 100 before the handler is connected, as with the scroll bars.
    Edit1->setValue(qBound(1, m_settings.depth, 100));
    connect(Edit1, &QSpinBox::valueChanged, this, [this](int v) { m_settings.depth = v; });
    grid->addWidget(new QLabel(QStringLiteral("3D深度"), this), row, 0);
    grid->addWidget(Edit1, row++, 1);

    CheckBox1 = new QCheckBox(QStringLiteral("三维开/关"), this);
    CheckBox2 = new QCheckBox(QStringLiteral("直角"), this);
    CheckBox3 = new QCheckBox(QStringLiteral("缩放文字"), this);
    CheckBox1->setChecked(m_settings.view3d);
    CheckBox2->setChecked(m_settings.orthogonal);
    CheckBox3->setChecked(m_settings.zoomText);
    grid->addWidget(CheckBox1, row, 0);
    grid->addWidget(CheckBox2, row, 1);
    grid->addWidget(CheckBox3, row++, 2);
    connect(CheckBox1, &QCheckBox::toggled, this, [this](bool on) {
        m_settings.view3d = on;
        updateEnabled();
    });
    connect(CheckBox2, &QCheckBox::toggled, this, [this](bool on) {
        m_settings.orthogonal = on;
        updateEnabled();
    });
    connect(CheckBox3, &QCheckBox::toggled, this, [this](bool on) { m_settings.zoomText = on; });

    btnClose = new QPushButton(QStringLiteral("关闭"), this);
    // Without this, Enter in the depth box would press the button and close the dialog.
    btnClose->setAutoDefault(false);
    grid->addWidget(btnClose, row, 2);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
    updateEnabled();
}

// Brings the controls in line with the check boxes; it runs at the end of the constructor and
// after each change of the first two boxes. With 3D off everything but its own switch is disabled.
// With 3D and right angles on, zoom, the offsets, depth and text zoom remain usable.
void TFrmChart3d::updateEnabled()
{
    const bool on = CheckBox1->isChecked();
    // orthogonal leaves no elevation, rotation, perspective or tilt
    const bool free = on && !CheckBox2->isChecked();
    for (QScrollBar *b : {ScrollBar1, ScrollBar3, ScrollBar4})
        b->setEnabled(on);
    for (QScrollBar *b : {ScrollBar2, ScrollBar5, ScrollBar6, ScrollBar7})
        b->setEnabled(free);
    Edit1->setEnabled(on);
    CheckBox3->setEnabled(on);
    // The choice of right angles is open for a bar chart in 3D and closed for a pie.
    CheckBox2->setEnabled(on && !m_pie);
}

namespace {

// the one window the menu opens
QPointer<TFrmPerAnalyse> g_perAnalyse;

}  // namespace

void OpenPerAnalyse()
{
    // Once the window is closed and destroyed the QPointer is null, and the next call creates
    // another; until then the same window is used again.
    runGuarded([] { ShowSingleMdiChild(g_perAnalyse, [] { return new TFrmPerAnalyse; }); });
}
