/*
 * Lets the user match three punch record fields to the column headers of a sample sheet. Opening a
 * file reads its header names and refills a combo box in each grid row, preselecting a header that
 * equals the row's caption. OK closes the dialog only when each row has a header, after which the
 * caller takes the result from chosen(). No punch data is read here.
 */
#include "attendance_records/windows/frmfingerimport.h"

#include "core/configpaths.h"
#include "core/messages.h"
#include "core/ui/readonlycell.h"
#include "platform/spreadsheet/sheetreader.h"

#include <QComboBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// the 人事项目 rows: the fields of gatherformat they fill
const QString kCaptions[] = {QStringLiteral("考勤登记号"), QStringLiteral("打卡时间"), QStringLiteral("打卡机号")};
// the choice of a row mapped to no header
const QString kBlank = QStringLiteral("<空白>");
// gatherformat keeps a header name in 20 characters: a longer one is no choice
constexpr int kHeaderWidth = 20;

}  // namespace

TFrmFingerImport::TFrmFingerImport(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmFingerImport"));
    setWindowTitle(QStringLiteral("考勤项目与EXCEL表中项目的对应关系"));

    btnOpen = new QPushButton(QStringLiteral("打开EXCEL文件......"), this);
    // The row count comes from kCaptions, so a grid row and its caption share one index.
    // fillChoices and btnOkClick rely on that.
    grid = new QTableWidget(int(std::size(kCaptions)), 2, this);
    grid->setHorizontalHeaderLabels({QStringLiteral("人事项目"), QStringLiteral("文件项目")});
    grid->verticalHeader()->setVisible(false);
    grid->horizontalHeader()->setStretchLastSection(true);
    for (int row = 0; row < grid->rowCount(); ++row) {
        auto *item = new QTableWidgetItem(kCaptions[row]);
        // Leaving out the editable flag keeps the captions from being typed over.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        item->setBackground(kReadOnlyCellColor);
        grid->setItem(row, 0, item);
        grid->setCellWidget(row, 1, new QComboBox(grid));
    }
    btnOk = new QPushButton(QStringLiteral("确定"), this);
    btnCancel = new QPushButton(QStringLiteral("取消"), this);
    // Push buttons in a QDialog are auto-default, so Enter could press one of them unintended.
    for (QPushButton *b : {btnOpen, btnOk, btnCancel})
        b->setAutoDefault(false);

    auto *top = new QHBoxLayout;
    top->addWidget(btnOpen);
    top->addStretch();
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(grid, 1);
    layout->addLayout(buttons);
    resize(420, 220);

    chooseFile = [](QWidget *owner) {
        return QFileDialog::getOpenFileName(
            owner, QString(), ConfigPaths::programFolder(),
            QStringLiteral("Excel文件(*.xls *.xlsx);;文本文件(tab分隔符)(*.txt);;所有文件(*.*)"));
    };
    // Gives the boxes their <空白> entry before a file is opened. It must follow the loop that
    // creates them.
    fillChoices({});

    connect(btnOpen, &QPushButton::clicked, this, guardedSlot(this, &TFrmFingerImport::btnOpenClick));
    connect(btnOk, &QPushButton::clicked, this, guardedSlot(this, &TFrmFingerImport::btnOkClick));
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Rebuilds each box, which drops choices made for an earlier file. <空白> goes last, so its index is
// the size less one. With the headers 姓名 and 打卡时间 there are three choices: the 打卡时间 row selects
// index 1 and the other two rows select index 2.
void TFrmFingerImport::fillChoices(const QStringList &headers)
{
    m_choices = headers;
    m_choices << kBlank;
    for (int row = 0; row < grid->rowCount(); ++row) {
        auto *box = static_cast<QComboBox *>(grid->cellWidget(row, 1));
        box->clear();
        box->addItems(m_choices);
        // the header named as the row, else <空白>
        const int same = headers.indexOf(kCaptions[row]);
        box->setCurrentIndex(same >= 0 ? same : int(m_choices.size()) - 1);
    }
}

void TFrmFingerImport::btnOpenClick()
{
    const QString path = chooseFile(this);
    // A cancelled file dialog gives an empty path, and the current choices stay. They also stay
    // when the file cannot be opened.
    if (path.isEmpty())
        return;
    QString error;
    std::unique_ptr<SheetReader> book = SheetReader::open(path, &error);
    if (!book) {
        // the reader's sentence names the file and what is wrong with it
        const QString sentence = QStringLiteral("请选择EXCEL数据表格！");
        Msg::error(error.isEmpty() ? sentence : sentence + u'\n' + error);
        return;
    }
    fillChoices(book->headerNames(kHeaderWidth));
}

// Returns texts in the order of kCaptions. A row not yet mapped gives <空白>, so the result is a
// full mapping only after btnOkClick has accepted it.
QStringList TFrmFingerImport::chosen() const
{
    QStringList out;
    for (int row = 0; row < grid->rowCount(); ++row)
        out << static_cast<QComboBox *>(grid->cellWidget(row, 1))->currentText();
    return out;
}

// Stops at the first row without a header and names it in the message, leaving the dialog open. A
// header consisting only of spaces counts as none. If just the last row is unmapped, the message
// begins with 打卡机号.
void TFrmFingerImport::btnOkClick()
{
    const QStringList names = chosen();
    for (int row = 0; row < names.size(); ++row) {
        if (names[row].trimmed().isEmpty() || names[row] == kBlank) {
            Msg::error(kCaptions[row] + QStringLiteral("的对应项目不可以为空"));
            return;
        }
    }
    accept();
}
