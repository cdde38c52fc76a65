#pragma once

// The page setup of the pay sheet (工资表) and the payslip (工资条): one
// settings row per mode in printsetup + code, shared by the account's pay
// accounts, and the printed fields of each pay account and mode in
// printgzFlds + code. All SQL of the two tables for the page setup window.

#include "platform/report/reportmodel.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class Database;

namespace PayPrint {

// The stored tagname of each mode.
enum class Mode { Payslip = 0, PaySheet = 1 };

inline const QString kPortrait = QStringLiteral("纵向");
inline const QString kLandscape = QStringLiteral("横向");

// One settings row. Lengths in millimetres, font sizes in points.
struct Setup {
    Mode mode = Mode::PaySheet;
    QString printerName;
    QString paperName;
    double paperWidth = 0, paperHeight = 0;
    QString binName;
    QString orientation = kPortrait;
    int copies = 1;       // kept and shown; the reports print one
    bool collate = true;  // kept and shown
    double marginTop = 6.35, marginBottom = 6.35, marginLeft = 6.35, marginRight = 6.35;
    QString headerCaption;  // main title, may hold macros
    QString h1Font = QStringLiteral("宋体");
    int h1Size = 9;
    QString headerCaption2;  // subtitle
    QString h2Font = QStringLiteral("宋体");
    int h2Size = 9;
    double h1h2Height = 0;  // 主副标题之间的距离
    QString footer;
    QString fFont = QStringLiteral("宋体");
    int fSize = 9;
    double footerY = 0;  // 页脚纵向偏移
    QString lblFont = QStringLiteral("宋体");  // column titles
    int lblSize = 9;
    QString fldFont = QStringLiteral("宋体");  // values
    int fldSize = 9;
    double fldShiftY = 0;   // 行纵向偏移
    double fldShiftX = 0;   // 行横向偏移
    double gztTop = 2.5;    // gap around the payslip cut line
    double summaryY = 0;    // 统计栏纵向偏移
    bool blankZero = false;
    bool thousands = false;
    bool groupByDept = false;
    double h2ColNameHeight = 0;  // subtitle to the header's end when grouped
    double groupShiftY = 0;      // 组名纵向偏移
    double h2RectHeight = 0;     // subtitle to the column titles when not grouped
    bool needSignature = false;
    double signatureWidth = 0;

    bool operator==(const Setup &) const = default;
    bool isPortrait() const { return orientation != kLandscape; }
    // Paper, orientation and margins as the report lays them out; the
    // paper's own size when the name is known, else the stored one.
    Report::PageSetup page() const;
};

// A new row of the mode: the first printer, its paper named "A4" when it
// has one (else its first), that paper's size, the first paper source.
Setup NewSetup(Mode mode);

// One printed field.
struct Field {
    int itemNo = 0;
    QString gzname;  // a pay item name or a person column caption
    double width = 15;
    QString title;   // in the pay sheet "~" splits it over two lines
    QString group;   // pay sheet only: neighbours of one name share a title
    bool operator==(const Field &) const = default;
};

enum class WidthMode { Set, Add, Subtract };  // 置数, 统加, 统减

class Store {
public:
    // "YYYYMM" or "YYYYMMK"; an unusable code throws DbError.
    Store(Database &db, const QString &accountCode);

    QString accountCode() const { return m_code; }

    // The stored row of the mode, if there is one.
    std::optional<Setup> setup(Mode mode);
    // Writes the row of its mode, replacing the stored one. Throws DbError.
    void saveSetup(const Setup &setup);

    // The printed fields of a pay account's mode in print order.
    QList<Field> fields(const QString &payAccount, Mode mode);
    // A mode with no fields yet gets one per caption, 15 mm wide, titled
    // with the caption. So does a mode whose list is still only what the
    // pay item editor put there (the account's items in item order, untitled,
    // ungrouped, 15 mm): no clerk set it up. A mode set up otherwise is left
    // alone (another workstation may have filled it meanwhile). Returns
    // whether it wrote.
    bool seedFields(const QString &payAccount, Mode mode, const QStringList &captions);
    // The names appended after the last field (PrintFields::appendPicked).
    int appendFields(const QString &payAccount, Mode mode, const QStringList &names);
    // The field of that number removed, the rest numbered 1..n again.
    void removeField(const QString &payAccount, Mode mode, int itemNo);
    // The field exchanges its place with the previous (delta -1) or next
    // (+1) one; false at either end.
    bool moveField(const QString &payAccount, Mode mode, int itemNo, int delta);
    // Width, title and group of the field of that number.
    void updateField(const QString &payAccount, Mode mode, const Field &field);
    // Every field's width set to the value, or the value added or taken
    // off (a width never goes below 0).
    void applyWidth(const QString &payAccount, Mode mode, WidthMode how, double value);

    // The column a printed caption prints: the pay item of the pay account
    // of that name (its code without brackets), else the person column of
    // that catalogue caption; "" when neither.
    QString printItemCode(const QString &payAccount, const QString &caption);
    // The decimals of the pay account's items by code (without brackets,
    // upper case).
    QHash<QString, int> itemDigits(const QString &payAccount);

private:
    void renumber(const QString &payAccount, Mode mode);

    Database &m_db;
    QString m_code;
    QString m_setupTable;
    QString m_fieldsTable;
    QString m_itemTable;
    QString m_catalogueTable;

    // The mode's list is exactly the pay items the item editor appended.
    bool untouchedItemList(const QString &payAccount, Mode mode);
};

}  // namespace PayPrint
