/*
 * Places the pre-printed fields by two routes, dragging a label over the picture or typing pixels
 * in the grid, and both end in saveAndReload. Positions pass through three spaces: panel pixels as
 * shown, pixels of the picture itself, and the millimetres that are stored. m_rows holds the
 * placements last read from the store, and the grid and labels are redrawn from it after a save,
 * whether it succeeded or failed. A new picture or a resized panel changes the conversions but not
 * the millimetres, so those cases redraw without reading the store again.
 */
#include "payroll/windows/frmgzttdform.h"

#include "core/configpaths.h"
#include "core/dmsys.h"
#include "core/messages.h"
#include "core/ui/frmnav.h"
#include "core/ui/readonlycell.h"
#include "database/dberror.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cmath>

using namespace Qt::StringLiterals;
using namespace PretPrint;

namespace {

// The labels as the stock stationery shows them: the text, and the width in
// pixels of that picture (96 per inch); 17 high.
struct LabelLook {
    // The key matched against Placement::caption and used in m_labels; it is kept apart from text
    // because what a label shows need not be its key.
    QString caption;
    QString text;
    int width;
    Qt::Alignment align;
};

const QList<LabelLook> &labelLooks()
{
    static const QList<LabelLook> looks = {
        {kCompany, kCompany, 225, Qt::AlignLeft},  {kDeptment, kDeptment, 99, Qt::AlignLeft},
        {kEmpName, kEmpName, 99, Qt::AlignLeft},   {kBankNo, u"银行账号"_s, 220, Qt::AlignLeft},
        {kYear, kYear, 53, Qt::AlignHCenter},      {kMonth, kMonth, 19, Qt::AlignHCenter},
    };
    return looks;
}
constexpr int kLabelHeight = 17;

// The order must match the header titles set in the constructor and the texts list in showRows;
// ColCount stays last because it is the number of columns.
enum LayoutGridColumn { ColCaption, ColTopMm, ColTopPx, ColLeftMm, ColLeftPx, ColCount };


}  // namespace

namespace PretPrint {

FieldLabel::FieldLabel(const QString &caption, const QString &text, QWidget *parent)
    : QLabel(text, parent), m_caption(caption)
{
    // A child widget does not fill its background by default, so without this the picture would
    // show through and the Window colour set below would not appear.
    setAutoFillBackground(true);
    setFrameShape(QFrame::Box);
    setCursor(Qt::SizeAllCursor);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(255, 255, 200));
    setPalette(p);
}

void FieldLabel::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QLabel::mousePressEvent(event);
    m_dragging = true;
    // Kept in the label's own coordinates, so the label does not jump to put its corner under the
    // mouse when the drag starts.
    m_grab = event->position().toPoint();
    raise();
}

void FieldLabel::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_dragging)
        return QLabel::mouseMoveEvent(event);
    // The event position is relative to the label, which itself moves, so it is mapped to the
    // panel first. A label at (100, 50) grabbed at (10, 5), with the mouse now at (30, 5) in it,
    // gives (130, 55) - (10, 5) = (120, 50).
    move(mapToParent(event->position().toPoint()) - m_grab);
}

void FieldLabel::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_dragging || event->button() != Qt::LeftButton)
        return QLabel::mouseReleaseEvent(event);
    // Cleared before the callback, which may move this label again or open a message box.
    m_dragging = false;
    move(mapToParent(event->position().toPoint()) - m_grab);
    if (onDropped)
        onDropped(this);
}

StationeryPanel::StationeryPanel(QWidget *parent) : QWidget(parent)
{
    setMinimumSize(300, 120);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void StationeryPanel::setPicture(const QImage &picture)
{
    m_picture = picture;
    update();
    // The zoom depends on the picture's size as well as the panel's, so a new picture moves the
    // labels just as a resize does.
    if (onResized)
        onResized();
}

void StationeryPanel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Dark));
    if (!m_picture.isNull())
        p.drawImage(QRect(QPoint(0, 0), view().shownSize()), m_picture);
}

void StationeryPanel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (onResized)
        onResized();
}

}  // namespace PretPrint

TFrmGztTdForm::TFrmGztTdForm(Database &db, bool canEdit, const QString &settingsIni, const QString &pictureFolder,
                             QWidget *parent)
    : QDialog(parent), m_db(db), m_canEdit(canEdit), m_settingsIni(settingsIni), m_pictureFolder(pictureFolder)
{
    setWindowTitle(u"套打设置"_s);
    auto *top = new QVBoxLayout(this);
    Image1 = new StationeryPanel(this);
    Image1->resize(911, 351);
    Image1->setMinimumSize(911, 351);
    top->addWidget(Image1, 1);
    lblScale = new QLabel(this);
    top->addWidget(lblScale);

    for (const LabelLook &look : labelLooks()) {
        auto *l = new FieldLabel(look.caption, look.text, Image1);
        l->setAlignment(look.align | Qt::AlignVCenter);
        // LabelDropped can throw, and Qt does not support exceptions leaving an event handler, so
        // the call is wrapped in runGuarded.
        l->onDropped = [this](FieldLabel *dropped) { runGuarded([this, dropped] { LabelDropped(dropped); }); };
        m_labels.insert(look.caption, l);
    }

    DBGrid1 = new QTableWidget(0, ColCount, this);
    DBGrid1->setHorizontalHeaderLabels(
        {u"对象"_s, u"顶间距~毫米"_s, u"顶间距~像素"_s, u"左间距~毫米"_s, u"左间距~像素"_s});
    // The titles mark their line break with '~': 顶间距~毫米 is shown on two lines.
    for (int c = 0; c < ColCount; ++c)
        DBGrid1->horizontalHeaderItem(c)->setText(DBGrid1->horizontalHeaderItem(c)->text().replace(u'~', u'\n'));
    DBGrid1->verticalHeader()->hide();
    DBGrid1->setMinimumHeight(180);
    top->addWidget(DBGrid1);

    auto *buttons = new QHBoxLayout;
    btnPicture = new QPushButton(u"图片..."_s, this);
    btnApply = new QPushButton(u"反向设定"_s, this);
    btnClose = new QPushButton(u"退出"_s, this);
    buttons->addWidget(btnPicture);
    buttons->addStretch();
    buttons->addWidget(btnApply);
    buttons->addWidget(btnClose);
    top->addLayout(buttons);
    // Labels can still be dragged without the right; saveAndReload then refuses the change and
    // puts them back.
    btnApply->setEnabled(m_canEdit);

    connect(btnApply, &QPushButton::clicked, this, guardedSlot(this, &TFrmGztTdForm::ApplyPixelsClick));
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnPicture, &QPushButton::clicked, this, [this] {
        runGuarded([this] {
            const QString file = QFileDialog::getOpenFileName(this, u"选择套打底图"_s, QString(),
                                                              u"图片 (*.png *.jpg *.jpeg *.bmp)"_s);
            if (!file.isEmpty())
                ChoosePicture(file);
        });
    });

    // The picture goes in first because showScale and loadRows both convert at its resolution.
    // onResized is set after it, and loadRows does the first placing of the labels.
    Image1->setPicture(loadPicture(pictureFile(m_pictureFolder, storedPictureName(m_settingsIni))));
    Image1->onResized = [this] { placeLabels(); };
    showScale();
    loadRows();
}

void TFrmGztTdForm::loadRows()
{
    m_rows = LayoutStore(m_db).placements();
    showRows();
    placeLabels();
}

void TFrmGztTdForm::showRows()
{
    const PictureScale s = scale();
    DBGrid1->setRowCount(int(m_rows.size()));
    for (int r = 0; r < m_rows.size(); ++r) {
        const Placement &p = m_rows.at(r);
        // the pixels shown are those of the picture in use at the stored millimetres
        const QPoint px = pixelsOf(p, s);
        const QStringList texts{p.caption, p.topMm.toString(2), QString::number(px.y()), p.leftMm.toString(2),
                                QString::number(px.x())};
        for (int c = 0; c < ColCount; ++c) {
            auto *cell = new QTableWidgetItem(texts.at(c));
            const bool pixels = c == ColTopPx || c == ColLeftPx;
            // Typing is accepted in the two pixel columns alone, as ApplyPixelsClick reads nothing
            // else from the grid.
            if (!pixels || !m_canEdit)
                cell->setFlags(cell->flags() & ~Qt::ItemIsEditable);
            cell->setBackground(pixels ? QColor(Qt::white) : kReadOnlyCellColor);
            if (c != ColCaption)
                cell->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // The table owns its cells and deletes the one replaced here, so refilling does not
            // leak.
            DBGrid1->setItem(r, c, cell);
        }
    }
}

// Works in two passes: the first sizes and hides all labels, the second moves and shows those with
// a row in m_rows. A field without a stored placement therefore has no label on the picture.
void TFrmGztTdForm::placeLabels()
{
    const PictureView v = Image1->view();
    const PictureScale s = scale();
    for (const LabelLook &look : labelLooks()) {
        FieldLabel *l = m_labels.value(look.caption);
        // the stock sizes are 96-per-inch pixels: the same millimetres on any picture
        const int width = int(std::lround(look.width * s.dpiX / PictureScale::kDefaultDpi * v.zoom()));
        // With a default of 96 dpi, a picture of 192 dpi shown at zoom 0.5 gives 17 * 192 / 96 *
        // 0.5 = 17 panel pixels.
        const int height = int(std::lround(kLabelHeight * s.dpiY / PictureScale::kDefaultDpi * v.zoom()));
        // The lower limit of 8 keeps a label large enough to grab when the picture is shown very
        // small.
        l->resize(std::max(width, 8), std::max(height, 8));
        l->hide();
    }
    for (const Placement &p : m_rows) {
        FieldLabel *l = m_labels.value(p.caption);
        // The store may hold rows of other fields, which have no label here.
        if (!l)
            continue;
        l->move(v.toPanel(pixelsOf(p, s)));
        l->show();
    }
}

void TFrmGztTdForm::showScale()
{
    const PictureScale s = scale();
    const QSize px = Image1->picture().size();
    const QSizeF mm = s.sizeMm(px);
    lblScale->setText(u"底图: %1×%2 像素, %3 像素/英寸, %4×%5 毫米"_s.arg(px.width())
                          .arg(px.height())
                          .arg(QString::number(s.dpiX, 'g', 6))
                          .arg(mm.width(), 0, 'f', 1)
                          .arg(mm.height(), 0, 'f', 1));
}

void TFrmGztTdForm::saveAndReload(const QList<Placement> &changed)
{
    try {
        // Both ways of editing meet here, so this one check covers them.
        if (!m_canEdit) {
            Msg::error(kNoRightMessage);
            throw AbortAction();
        }
        LayoutStore(m_db).saveAll(changed);
    } catch (...) {
        // A dropped label is still where the mouse left it and the grid may hold typed pixels;
        // reading the store again discards both before the error goes on to the caller.
        loadRows();  // the labels go back to the stored places
        throw;
    }
    loadRows();
}

void TFrmGztTdForm::LabelDropped(FieldLabel *label)
{
    for (const Placement &p : m_rows) {
        if (p.caption != label->caption())
            continue;
        // The label's top left corner on the panel, taken back through the zoom to the picture's
        // own pixels.
        const QPoint px = Image1->view().toPicture(label->pos());
        saveAndReload({placedAtPixels(p, px, scale())});
        // The loop must end here: saveAndReload has replaced m_rows, so p and the iteration over
        // it are no longer valid.
        return;
    }
    placeLabels();  // a label whose row is gone stays hidden
}

// Collects all rows before saving, so one bad entry stops the action with nothing written. Rows
// whose pixels were not edited are submitted too.
void TFrmGztTdForm::ApplyPixelsClick()
{
    QList<Placement> changed;
    for (int r = 0; r < m_rows.size() && r < DBGrid1->rowCount(); ++r) {
        const Placement &p = m_rows.at(r);
        if (!isFixedCaption(p.caption))
            continue;  // a row of another field is left alone
        bool okLeft = false, okTop = false;
        const int left = DBGrid1->item(r, ColLeftPx)->text().trimmed().toInt(&okLeft);
        const int top = DBGrid1->item(r, ColTopPx)->text().trimmed().toInt(&okTop);
        // "12" passes, while "12.5", "-3" and an empty cell are refused.
        if (!okLeft || !okTop || left < 0 || top < 0) {
            Msg::error(u"“%1”的像素位置必须是不小于零的整数!"_s.arg(p.caption));
            // Thrown before saveAndReload is reached, so the typed values stay in the grid to be
            // corrected.
            throw AbortAction();
        }
        changed << placedAtPixels(p, QPoint(left, top), scale());
    }
    saveAndReload(changed);
}

void TFrmGztTdForm::ChoosePicture(const QString &file)
{
    // The copy comes first, so the settings get a name only once copyPicture has returned one. The
    // picture is then loaded by that name from the folder, as the constructor does at the next
    // opening.
    const QString name = copyPicture(file, m_pictureFolder);
    storePictureName(m_settingsIni, name);
    Image1->setPicture(loadPicture(pictureFile(m_pictureFolder, name)));
    showScale();
    // The rows are not read again, since the stored millimetres still hold; their pixels differ. A
    // field 25.4 mm from the left is at pixel 96 on a 96 dpi picture and at 300 on a 300 dpi one.
    showRows();
    placeLabels();
}

void ShowPretPrintDesigner(bool canEdit, QWidget *parent)
{
    TFrmGztTdForm window(DMSYS->ADOConnection1, canEdit, ConfigPaths::configFile(u"Kother.ini"_s), pictureFolder(),
                         parent);
    window.exec();
}
