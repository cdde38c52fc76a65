#pragma once

// 套打设置: where the pre-printed payslip's six fixed fields print. The
// labels of the fields lie over a picture of the stationery and are dragged
// into place, or their pixel positions are typed in the grid and applied
// with 反向设定. Pixels are the picture's own and become millimetres at the
// picture's own resolution, so the layout prints the same whatever screen,
// or size of this window, it was made on.

#include "core/ui/windowparts.h"
#include "payroll/pretprintlayout.h"

#include <QDialog>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <functional>

class Database;

namespace PretPrint {

// A field's label on the picture: dragged with the mouse, reporting where it
// was let go.
class FieldLabel : public QLabel {
    Q_OBJECT
public:
    FieldLabel(const QString &caption, const QString &text, QWidget *parent);
    QString caption() const { return m_caption; }
    std::function<void(FieldLabel *label)> onDropped;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QString m_caption;
    bool m_dragging = false;
    QPoint m_grab;  // where in the label the mouse took it
};

// The stationery picture stretched evenly into the panel, the labels on it.
class StationeryPanel : public QWidget {
    Q_OBJECT
public:
    explicit StationeryPanel(QWidget *parent = nullptr);
    void setPicture(const QImage &picture);
    const QImage &picture() const { return m_picture; }
    PictureView view() const { return PictureView(m_picture.size(), size()); }
    std::function<void()> onResized;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QImage m_picture;
};

}  // namespace PretPrint

class TFrmGztTdForm : public QDialog {
    Q_OBJECT
public:
    // canEdit: the opener's edit right, checked again at every write;
    // settingsIni: the workstation's Kother.ini, which names the picture
    // kept in pictureFolder.
    TFrmGztTdForm(Database &db, bool canEdit, const QString &settingsIni, const QString &pictureFolder,
                  QWidget *parent = nullptr);

    PretPrint::StationeryPanel *Image1;  // the stationery picture
    QLabel *lblScale;                    // the picture's size and resolution
    QTableWidget *DBGrid1;               // 对象, 顶间距 毫米/像素, 左间距 毫米/像素
    QPushButton *btnPicture;             // 图片...
    QPushButton *btnApply;               // 反向设定
    QPushButton *btnClose;               // 退出

    PretPrint::FieldLabel *label(const QString &caption) const { return m_labels.value(caption); }
    QList<PretPrint::Placement> placements() const { return m_rows; }
    PretPrint::PictureScale scale() const { return PretPrint::PictureScale::of(Image1->picture()); }

    // The end of a drag: the label's place on the panel becomes its field's
    // position.
    void LabelDropped(PretPrint::FieldLabel *label);
    // 反向设定: the pixel positions of the grid become the positions.
    void ApplyPixelsClick();
    // 图片...: a picture the clerk picks becomes the stationery shown.
    void ChoosePicture(const QString &file);

private:
    void loadRows();
    void showRows();
    void placeLabels();
    void showScale();
    void saveAndReload(const QList<PretPrint::Placement> &changed);

    Database &m_db;
    bool m_canEdit;
    QString m_settingsIni;
    QString m_pictureFolder;
    QList<PretPrint::Placement> m_rows;
    QHash<QString, PretPrint::FieldLabel *> m_labels;
};

// Opens 套打设置 on the program's database, modally; canEdit is the opener's
// edit right (the page setup's).
void ShowPretPrintDesigner(bool canEdit, QWidget *parent = nullptr);
