#pragma once

// The pre-printed payslip's layout: where its six fixed fields (unit name,
// department, name, bank account number, year, month) print on the
// stationery. Positions are millimetres on the paper; the designer shows
// them over a picture of the stationery and converts between millimetres and
// the picture's own pixels at the picture's own resolution, so a layout is
// the same whatever screen or zoom it was placed on.

#include "kernel/decimal.h"

#include <QImage>
#include <QList>
#include <QPointF>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <QStringList>

class Database;

namespace PretPrint {

// The fixed fields by their stored caption, in the order the designer lists
// their labels.
inline const QString kCompany = QStringLiteral("单位名称");
inline const QString kDeptment = QStringLiteral("部门");
inline const QString kEmpName = QStringLiteral("姓名");
inline const QString kBankNo = QStringLiteral("银行帐号");
inline const QString kYear = QStringLiteral("年");
inline const QString kMonth = QStringLiteral("月");
QStringList fixedCaptions();
bool isFixedCaption(const QString &caption);

// The resolution a picture prints at: its own (the density its file
// records), or 96 pixels per inch when the file records none.
struct PictureScale {
    static constexpr double kDefaultDpi = 96;
    double dpiX = kDefaultDpi;
    double dpiY = kDefaultDpi;

    static PictureScale of(const QImage &picture);
    // Millimetres of a position in the picture's pixels, rounded to 0.01 mm.
    Decimal mmX(int px) const;
    Decimal mmY(int px) const;
    // The picture pixel nearest to a position in millimetres.
    int pxX(const Decimal &mm) const;
    int pxY(const Decimal &mm) const;
    // The picture's size on paper.
    QSizeF sizeMm(const QSize &pixels) const;
};

// One fixed field's place: millimetres for printing, and the picture pixels
// of the same place.
struct Placement {
    QString fldname;
    QString caption;
    Decimal leftMm;
    Decimal topMm;
    int pleft = 0;
    int ptop = 0;
    bool operator==(const Placement &) const = default;
};

// A placement at a position in picture pixels: the millimetres follow at the
// picture's scale.
Placement placedAtPixels(Placement p, const QPoint &px, const PictureScale &scale);
// The picture pixels of the placement's millimetres (the millimetres are
// what prints; the pixels follow when the picture's scale changed).
QPoint pixelsOf(const Placement &p, const PictureScale &scale);

// The designer's view of the picture: stretched evenly into a panel, the
// picture's corner at the panel's corner.
class PictureView {
public:
    PictureView(const QSize &picturePx, const QSize &panelPx);
    double zoom() const { return m_zoom; }
    QSize shownSize() const;
    // The panel position of a picture pixel, and back (to the nearest pixel,
    // kept inside the picture).
    QPoint toPanel(const QPoint &picturePx) const;
    QPoint toPicture(const QPoint &panelPx) const;

private:
    QSize m_picture;
    double m_zoom = 1;
};

// The stored layout (table gzttdform, shared by every pay account).
class LayoutStore {
public:
    explicit LayoutStore(Database &db) : m_db(db) {}

    // Every row by fldname, captions trimmed.
    QList<Placement> placements();
    // Stores the placement in the row of its caption (not the grid's current
    // row). Throws DbError when the row is gone: the rows come with the
    // database, and the program adds none.
    void save(const Placement &p);
    // Several placements at once: all or none.
    void saveAll(const QList<Placement> &placements);

private:
    Database &m_db;
};

// ---- the stationery picture

// Where stationery pictures are kept: "stationery" in the data folder.
QString pictureFolder();
// The picture file a stored name stands for: a plain file name inside the
// folder that exists; empty otherwise (a name with a folder part, "." or
// ".." is never followed).
QString pictureFile(const QString &folder, const QString &storedName);
// Copies a picture the clerk picked into the folder (made when missing)
// and returns the plain name to store. Throws DbError with the reason when
// it is no picture or cannot be copied; a failed copy leaves nothing behind.
QString copyPicture(const QString &sourceFile, const QString &folder);
// The stored name in the workstation's settings (Kother.ini), and storing one.
QString storedPictureName(const QString &iniPath);
void storePictureName(const QString &iniPath, const QString &name);

// The picture shown when none is chosen: blank stock stationery of
// 911 x 351 pixels at 96 pixels per inch.
QImage blankStationery();
// The picture the designer shows: the stored one, or the blank stock.
QImage loadPicture(const QString &file);

}  // namespace PretPrint
