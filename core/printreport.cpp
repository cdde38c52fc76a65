/*
 * Keeps print definitions for grids and turns them into reports. A definition starts from the grid
 * on screen, is changed through the column operations, and is stored as one setup row plus
 * numbered column rows, tied together by module and report name. For printing, a resolver maps
 * each column's saved name to a field of the current grid, and the builder copies the page, font
 * and spacing settings into the report's input. Macros in the texts are replaced later, page by
 * page, through a callback. The builder does not test the rows itself; CheckPrintable does.
 */
#include "core/printreport.h"

#include "core/accounttables.h"
#include "database/database.h"
#include "database/dberror.h"
#include "database/dialect.h"
#include "database/rowread.h"
#include "database/rowset.h"
#include "kernel/texthelpers.h"
#include "platform/report/printers.h"

#include <QSqlQuery>
#include <algorithm>

// ------------------------------------------------------------------ store ---

namespace {

// The order is a contract with setupValues: write() pairs the two lists by position, so a column
// added, removed or moved here needs the same change there. Reading goes by name in setupFrom and
// does not depend on the order.
const QStringList kSetupColumns = {
    QStringLiteral("ModuleName"), QStringLiteral("ReportName"), QStringLiteral("LoginName"), QStringLiteral("CreatedTime"),
    QStringLiteral("UpdatedTime"), QStringLiteral("printername"), QStringLiteral("copies"), QStringLiteral("collate"),
    QStringLiteral("papername"), QStringLiteral("binname"), QStringLiteral("paperwidth"), QStringLiteral("paperheight"),
    QStringLiteral("orientation"), QStringLiteral("Margintop"), QStringLiteral("marginleft"), QStringLiteral("marginbottom"),
    QStringLiteral("marginright"), QStringLiteral("headercaption"), QStringLiteral("h1font"), QStringLiteral("h1size"),
    QStringLiteral("headercaption2"), QStringLiteral("h2font"), QStringLiteral("h2size"), QStringLiteral("footer"),
    QStringLiteral("ffont"), QStringLiteral("fsize"), QStringLiteral("H1H2_height"), QStringLiteral("H2ColName_height"),
    QStringLiteral("Footer_Y"), QStringLiteral("Summary_Y"), QStringLiteral("blankzero"), QStringLiteral("FldShift_Y"),
    QStringLiteral("FldShift_X"), QStringLiteral("GroupShift_Y"), QStringLiteral("Lblfont"), QStringLiteral("LblSize"),
    QStringLiteral("FldFont"), QStringLiteral("FldSize"), QStringLiteral("NeedGroup"), QStringLiteral("GroupFld"),
};

// Gives one value for each entry of kSetupColumns, in that order. Flags are stored as 1 or 0, and
// both times go through the dialect because their stored form depends on the kind of database.
QVariantList setupValues(const PrintReportSetup &s, DbKind kind)
{
    return {s.moduleName, s.reportName, s.loginName, Dialect::dateTimeToDb(kind, s.createdTime),
            Dialect::dateTimeToDb(kind, s.updatedTime), s.printerName, s.copies, s.collate ? 1 : 0,
            s.paperName, s.binName, s.paperWidth, s.paperHeight,
            s.orientation, s.marginTop, s.marginLeft, s.marginBottom,
            s.marginRight, s.headerCaption, s.h1Font, s.h1Size,
            s.headerCaption2, s.h2Font, s.h2Size, s.footer,
            s.fFont, s.fSize, s.h1h2Height, s.h2ColNameHeight,
            s.footerY, s.summaryY, s.blankZero ? 1 : 0, s.fldShiftY,
            s.fldShiftX, s.groupShiftY, s.lblFont, s.lblSize,
            s.fldFont, s.fldSize, s.needGroup ? 1 : 0, s.groupFld};
}

// Reads row 0 without testing that it exists, so the caller must rule out an empty row set first,
// as load() does. NULL cells become empty texts, zeros or false through QVariant's conversions.
PrintReportSetup setupFrom(const RowSet &r)
{
    auto text = [&](const char *c) { return r.value(0, QString::fromLatin1(c)).toString(); };
    auto num = [&](const char *c) { return r.value(0, QString::fromLatin1(c)).toDouble(); };
    auto integer = [&](const char *c) { return r.value(0, QString::fromLatin1(c)).toInt(); };
    auto flag = [&](const char *c) { return r.value(0, QString::fromLatin1(c)).toInt() != 0; };
    PrintReportSetup s;
    s.moduleName = text("ModuleName");
    s.reportName = text("ReportName");
    s.loginName = text("LoginName");
    s.createdTime = Dialect::dateTimeFromDb(r.value(0, QStringLiteral("CreatedTime")));
    s.updatedTime = Dialect::dateTimeFromDb(r.value(0, QStringLiteral("UpdatedTime")));
    s.printerName = text("printername");
    s.copies = integer("copies");
    s.collate = flag("collate");
    s.paperName = text("papername");
    s.binName = text("binname");
    s.paperWidth = num("paperwidth");
    s.paperHeight = num("paperheight");
    s.orientation = text("orientation");
    s.marginTop = num("Margintop");
    s.marginLeft = num("marginleft");
    s.marginBottom = num("marginbottom");
    s.marginRight = num("marginright");
    s.headerCaption = text("headercaption");
    s.h1Font = text("h1font");
    s.h1Size = integer("h1size");
    s.headerCaption2 = text("headercaption2");
    s.h2Font = text("h2font");
    s.h2Size = integer("h2size");
    s.footer = text("footer");
    s.fFont = text("ffont");
    s.fSize = integer("fsize");
    s.h1h2Height = num("H1H2_height");
    s.h2ColNameHeight = num("H2ColName_height");
    s.footerY = num("Footer_Y");
    s.summaryY = num("Summary_Y");
    s.blankZero = flag("blankzero");
    s.fldShiftY = num("FldShift_Y");
    s.fldShiftX = num("FldShift_X");
    s.groupShiftY = num("GroupShift_Y");
    s.lblFont = text("Lblfont");
    s.lblSize = integer("LblSize");
    s.fldFont = text("FldFont");
    s.fldSize = integer("FldSize");
    s.needGroup = flag("NeedGroup");
    s.groupFld = text("GroupFld");
    return s;
}

}  // namespace

// Table names cannot be bound as values and are put into the SQL text by arg(), so the account
// code passes through AccountTables::checked before either name is formed.
PrintReportStore::PrintReportStore(Database &db, const QString &accountCode)
    : m_db(db),
      m_setupTable(AccountTables::bookTable(QStringLiteral("PrintReportSetup"), AccountTables::checked(accountCode))),
      m_fieldsTable(AccountTables::bookTable(QStringLiteral("PrintReportFlds"), AccountTables::checked(accountCode)))
{
}

bool PrintReportStore::exists(const QString &module, const QString &name)
{
    return m_db.hasRows(QStringLiteral("select reportname from %1 where (modulename=?) and (reportname=?)").arg(m_setupTable),
                        {module, name});
}

// The setup row decides whether a report exists: without it the result is nullopt and the columns
// table is not read. A setup row without column rows still gives a definition, with an empty
// column list.
std::optional<PrintReportDefinition> PrintReportStore::load(const QString &module, const QString &name)
{
    QSqlQuery q = m_db.query(QStringLiteral("select * from %1 where (ModuleName=?) and (ReportName=?)").arg(m_setupTable),
                             {module, name});
    const RowSet setup = RowSet::fromQuery(q);
    if (setup.isEmpty())
        return std::nullopt;
    PrintReportDefinition def;
    def.setup = setupFrom(setup);
    // The order by item_no restores the print order that write() numbered; without it the database
    // may return the columns in any order.
    QSqlQuery f = m_db.query(QStringLiteral("select * from %1 where (ModuleName=?) and (reportname=?) order by item_no").arg(m_fieldsTable),
                             {module, name});
    const RowSet cols = RowSet::fromQuery(f);
    for (int i = 0; i < cols.rowCount(); ++i) {
        PrintReportColumn c;
        c.itemNo = cols.value(i, QStringLiteral("item_no")).toInt();
        c.fldName = cols.value(i, QStringLiteral("FldName")).toString();
        c.fldWidth = cols.value(i, QStringLiteral("Fldwidth")).toDouble();
        c.titleName = cols.value(i, QStringLiteral("TitleName")).toString();
        c.groupName = cols.value(i, QStringLiteral("GroupName")).toString();
        c.calc = cols.value(i, QStringLiteral("Calc")).toInt() != 0;
        def.columns << c;
    }
    return def;
}

// Reads only the four fields a list of saved reports shows. The values are taken by position, so
// the select list and the initializer below must keep the same order.
QList<SavedReportInfo> PrintReportStore::list(const QString &module)
{
    QSqlQuery q = m_db.query(QStringLiteral("select reportname,createdtime,updatedtime,loginname from %1 where modulename=? order by reportname")
                                 .arg(m_setupTable),
                             {module});
    QList<SavedReportInfo> out;
    while (nextRow(q))
        out << SavedReportInfo{q.value(0).toString(), Dialect::dateTimeFromDb(q.value(1)), Dialect::dateTimeFromDb(q.value(2)),
                               q.value(3).toString()};
    return out;
}

// Saves by replacing: the rows stored under the same module and report name are deleted, then
// everything is inserted anew. Saving under a changed name therefore adds a second report and
// leaves the one under the former name in place.
void PrintReportStore::write(const PrintReportDefinition &def, const QDateTime &now)
{
    // Works on a copy, so the caller's definition does not receive the new times. A valid creation
    // time is kept over repeated saves, while the update time is set on each one.
    PrintReportSetup s = def.setup;
    if (!s.createdTime.isValid())
        s.createdTime = now;
    s.updatedTime = now;
    // The deletes and inserts belong to one transaction, committed after the last column, so that
    // a saved report is not left without its setup row or with part of its columns.
    Transaction tx(m_db);
    m_db.exec(QStringLiteral("delete from %1 where (modulename=?) and (reportname=?)").arg(m_setupTable), {s.moduleName, s.reportName});
    m_db.exec(QStringLiteral("delete from %1 where (modulename=?) and (reportname=?)").arg(m_fieldsTable), {s.moduleName, s.reportName});
    QStringList marks;
    for (qsizetype i = 0; i < kSetupColumns.size(); ++i)
        marks << QStringLiteral("?");
    // column names quoted: "collate" is a keyword in both databases
    QStringList columns;
    // PostgreSQL folds unquoted names to lower case but takes quoted ones literally. The other
    // statements here leave their columns unquoted, so the names are lowered before quoting to
    // mean the same columns.
    for (const QString &c : kSetupColumns)
        columns << Dialect::quoteIdent(c.toLower());
    m_db.exec(QStringLiteral("insert into %1 (%2) values (%3)").arg(m_setupTable, columns.join(u','), marks.join(u',')),
              setupValues(s, m_db.kind()));
    // Numbers are given afresh from 1 in list order and the columns' own itemNo is ignored, so
    // gaps or repeats there do no harm: items 2, 5, 5 are stored as 1, 2, 3.
    int itemNo = 0;
    for (const PrintReportColumn &c : def.columns)
        m_db.exec(QStringLiteral("insert into %1 (ModuleName,ReportName,item_no,FldName,Fldwidth,TitleName,GroupName,Calc) "
                                 "values (?,?,?,?,?,?,?,?)")
                      .arg(m_fieldsTable),
                  {s.moduleName, s.reportName, ++itemNo, c.fldName, c.fldWidth, c.titleName, c.groupName, c.calc ? 1 : 0});
    tx.commit();
}

// Clears both tables in one transaction, so no column rows stay behind to turn up in a later
// report of the same name.
void PrintReportStore::remove(const QString &module, const QString &name)
{
    Transaction tx(m_db);
    m_db.exec(QStringLiteral("delete from %1 where (modulename=?) and (reportname=?)").arg(m_setupTable), {module, name});
    m_db.exec(QStringLiteral("delete from %1 where (modulename=?) and(reportname=?)").arg(m_fieldsTable), {module, name});
    tx.commit();
}

// ----------------------------------------------------------------- macros ---

QString ReplaceGridReportMacros(const QString &text, const ReportMacroContext &c)
{
    // The clock is read once per call, so date and time macros in one text agree even when the
    // call falls on midnight. A valid c.now takes its place.
    const QDateTime now = c.now.isValid() ? c.now : QDateTime::currentDateTime();
    // The replacements run one after another over the same string. The pay account's name goes in
    // last, so bracketed text within that name is not expanded in turn.
    QString s = text;
    s.replace(QStringLiteral("[页号]"), QString::number(c.page));
    s.replace(QStringLiteral("[总页数]"), QString::number(c.pages));
    // The closing bracket is part of each pattern, so [日期] does not match the beginning of [日期时间]
    // and the order of these lines does not matter.
    s.replace(QStringLiteral("[日期时间]"), now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    s.replace(QStringLiteral("[日期]"), now.toString(QStringLiteral("yyyy-MM-dd")));
    s.replace(QStringLiteral("[时间]"), now.toString(QStringLiteral("HH:mm:ss")));
    s.replace(QStringLiteral("[年份]"), now.toString(QStringLiteral("yyyy")));
    s.replace(QStringLiteral("[月份]"), now.toString(QStringLiteral("MM")));
    s.replace(QStringLiteral("[日数]"), now.toString(QStringLiteral("dd")));
    s.replace(QStringLiteral("[帐套年份]"), QString::number(c.accountYear));
    s.replace(QStringLiteral("[帐套月份]"), PadText(QString::number(c.accountMonth), 1, QStringLiteral("0"), 2));
    // a grid of no pay account prints the text as typed
    if (!c.payAccountName.isEmpty())
        s.replace(QStringLiteral("[工资帐套]"), c.payAccountName);
    return s;
}

// Names with their help texts, for offering to the user. The replacing is done separately in
// ReplaceGridReportMacros, so a new macro has to be added in both places.
QList<GridReportMacro> GridReportMacros()
{
    return {{QStringLiteral("[页号]"),
             QStringLiteral("报表的页号，系统自动生成，如:　报表第一页的[页号]就是1，报表第二页的[页号]就是2 ...")},
            {QStringLiteral("[总页数]"), QStringLiteral("报表的总页数，系统自动生成，如:　报表总共有8页，则[总页数]就是8 。")},
            {QStringLiteral("[日期]"), QStringLiteral("系统日期，如:　\"2008-01-02\" ...")},
            {QStringLiteral("[时间]"), QStringLiteral("系统时间，如:　\"08:31\" ...")},
            {QStringLiteral("[日期时间]"), QStringLiteral("系统日期时间，如:　\"2008-01-02 08:31\" ...")},
            {QStringLiteral("[年份]"), QStringLiteral("系统年份，如: 2008 ...")},
            {QStringLiteral("[月份]"), QStringLiteral("系统月份，如: 01 。")},
            {QStringLiteral("[日数]"), QStringLiteral("系统日数，如: 02 。")},
            {QStringLiteral("[帐套年份]"),
             QStringLiteral("系统当前选择帐套的年份，如: 当前帐套为200712月份帐套，则[帐套年份]为2007 。")},
            {QStringLiteral("[帐套月份]"),
             QStringLiteral("系统当前选择帐套的月份，如: 当前帐套为200712月份帐套，则[帐套月份]为12 。")},
            {QStringLiteral("[工资帐套]"), QStringLiteral("系统当前选择工资帐套的名称。")}};
}

QStringList GridReportMacroNames()
{
    QStringList names;
    for (const GridReportMacro &m : GridReportMacros())
        names << m.name;
    return names;
}

QString DefaultPrinterName()
{
    return Report::defaultPrinterName();
}

// ------------------------------------------------------------ definitions ---

PrintReportDefinition NewPrintReportDefinition(const QString &module, const QString &loginName,
                                              const Report::GridView &grid, const QDateTime &now)
{
    PrintReportDefinition def;
    PrintReportSetup &s = def.setup;
    s.moduleName = module;
    s.loginName = loginName.toUpper();
    s.createdTime = now;
    s.updatedTime = now;
    s.printerName = DefaultPrinterName();
    const QStringList papers = Report::paperNames(s.printerName);
    // The printer's first paper is the fallback and is replaced when the list has an exact "A4".
    // With no papers at all, value(0) gives an empty name instead of failing.
    s.paperName = papers.value(0);
    for (const QString &p : papers)
        if (p == QStringLiteral("A4")) {
            s.paperName = p;
            break;
        }
    const QSizeF size = Report::paperSizeMm(s.paperName);
    s.paperWidth = size.width();
    s.paperHeight = size.height();
    s.binName = Report::paperSources(s.printerName).value(0);
    s.lblFont = grid.titleFont.family;
    // The definition keeps whole point sizes, so a grid font of 10.5 points is saved as 11.
    s.lblSize = qRound(grid.titleFont.pointSize);
    s.fldFont = grid.font.family;
    s.fldSize = qRound(grid.font.pointSize);
    int itemNo = 0;
    for (const Report::GridViewColumn &c : grid.columns) {
        PrintReportColumn col;
        col.itemNo = ++itemNo;
        // The trimmed title, not the field name, identifies the column in the saved report;
        // ReportFieldResolver turns it back into a field when printing. The printed heading starts
        // out the same but is a separate value, so it can change without breaking that link.
        col.fldName = c.title.trimmed();
        col.fldWidth = c.widthMm;
        col.titleName = col.fldName;
        col.groupName = c.groupHeader.trimmed();
        def.columns << col;
    }
    return def;
}

namespace PrintReportColumns {

// Keeps itemNo equal to the position plus one. Removing and moving call it after each change, and
// append() counts on it when it numbers from the last column.
void renumber(QList<PrintReportColumn> &cols)
{
    for (int i = 0; i < cols.size(); ++i)
        cols[i].itemNo = i + 1;
}

// An index outside the list, such as -1 for no selection, changes nothing.
void remove(QList<PrintReportColumn> &cols, int index)
{
    if (index < 0 || index >= cols.size())
        return;
    cols.removeAt(index);
    renumber(cols);
}

// Returns true only when the columns were swapped, so a caller can move its selection along. The
// first column and an index outside the list give false.
bool moveUp(QList<PrintReportColumn> &cols, int index)
{
    if (index <= 0 || index >= cols.size())
        return false;
    cols.swapItemsAt(index, index - 1);
    renumber(cols);
    return true;
}

// The last column has no neighbour below: with three columns, index 2 gives 2 + 1 >= 3 and nothing
// moves.
bool moveDown(QList<PrintReportColumn> &cols, int index)
{
    if (index < 0 || index + 1 >= cols.size())
        return false;
    cols.swapItemsAt(index, index + 1);
    renumber(cols);
    return true;
}

// Continues from the last column's number: after items 1 to 3, two names become 4 and 5.
// Duplicates are not filtered here; candidates() is what leaves out names already present.
void append(QList<PrintReportColumn> &cols, const QStringList &names)
{
    for (const QString &name : names) {
        PrintReportColumn c;
        c.itemNo = cols.isEmpty() ? 1 : cols.last().itemNo + 1;
        c.fldName = name;
        // A starting width in millimetres, since BuildPrintGridReport passes fldWidth on as
        // widthMm. The grid's own column width is not looked up.
        c.fldWidth = 15;
        cols << c;
    }
}

// Changes every column of the list, not a selection. Only subtracting has a floor: 10 less 15
// gives 0, while Set and Add take the value as it comes, negative ones included.
void applyWidth(QList<PrintReportColumn> &cols, WidthMode mode, double value)
{
    for (PrintReportColumn &c : cols)
        switch (mode) {
        case WidthMode::Set: c.fldWidth = value; break;
        case WidthMode::Add: c.fldWidth += value; break;
        case WidthMode::Subtract: c.fldWidth = std::max(0.0, c.fldWidth - value); break;
        }
}

// Titles are trimmed before comparing because NewPrintReportDefinition saves them trimmed. The
// test is on fldName, so a column with a changed printed heading still counts as present. Grid
// columns sharing a title are offered once.
QStringList candidates(const QList<PrintReportColumn> &cols, const Report::GridView &grid)
{
    QStringList out;
    for (const Report::GridViewColumn &g : grid.columns) {
        const QString title = g.title.trimmed();
        const bool present = std::any_of(cols.begin(), cols.end(), [&](const PrintReportColumn &c) { return c.fldName == title; });
        if (!present && !out.contains(title))
            out << title;
    }
    return out;
}

}  // namespace PrintReportColumns

// ---------------------------------------------------------------- binding ---

QString ReportFieldResolver::fieldOf(const QString &fldName) const
{
    const QString byTitle = m_grid.fieldOfTitle(fldName);
    if (!byTitle.isEmpty())
        return byTitle;
    if (m_catalogue) {
        const QString field = m_catalogue(fldName.trimmed());
        if (!field.isEmpty() && m_grid.hasField(field))
            return field;
    }
    return QString();
}

// An unresolved name counts as text, which makes canSum() false for it instead of raising an
// error.
Report::ColumnKind ReportFieldResolver::kindOf(const QString &fldName) const
{
    const QString field = fieldOf(fldName);
    return field.isEmpty() ? Report::ColumnKind::Text : m_grid.kindOf(field);
}

bool ReportFieldResolver::canSum(const QString &fldName) const
{
    return kindOf(fldName) == Report::ColumnKind::Numeric;
}

// The returned function holds the database by reference, so the database must outlive it; the
// table names are copied in. Each call runs a query, which is why the resolver asks it only after
// the grid's titles have failed.
ReportFieldResolver::CaptionLookup CatalogueCaptionLookup(Database &db, const QString &tableSuffix, const QString &table)
{
    const QString dbstru = AccountTables::sharedTable(QStringLiteral("dbstru"), AccountTables::checked(tableSuffix));
    return [&db, dbstru, table](const QString &caption) {
        const QVariant v = db.scalar(QStringLiteral("select tbfield from %1 where upper(tbname)=upper(?) and ctitle=? limit 1").arg(dbstru),
                                     {table, caption});
        // Brackets are stripped so that the name can be compared with the grid's plain field names
        // in ReportFieldResolver::fieldOf.
        return StripBrackets(v.toString().trimmed());
    };
}

// The checks run in order and the first one that objects supplies the message; an empty string
// means none did.
QString CheckPrintable(const PrintReportDefinition &def, const Report::GridView &grid)
{
    // The null test has to come first, since a grid view may hold no row set and rowCount() would
    // then be called on nothing.
    if (!grid.rows || grid.rows->rowCount() == 0)
        return QStringLiteral("记录为空，无法打印!");
    if (def.setup.printerName.trimmed().isEmpty() && !Report::installedPrinters().isEmpty())
        return QStringLiteral("没有安装打印机，请先安装！");
    if (def.setup.paperName.trimmed().isEmpty())
        return QStringLiteral("纸张大小不能为空!");
    return QString();
}

// Throws PrintReportError at the first column, or at the group column, that the current grid
// cannot supply. A saved report may name columns the grid no longer has, and this stops the build
// instead of dropping them silently.
Report::GridReport BuildPrintGridReport(const PrintReportDefinition &def, const Report::GridView &grid,
                                        const ReportFieldResolver &resolver, std::function<ReportMacroContext()> macroContext)
{
    const PrintReportSetup &s = def.setup;
    Report::GridReportInput in;
    in.rows = grid.rows;
    for (const PrintReportColumn &c : def.columns) {
        const QString field = resolver.fieldOf(c.fldName);
        if (field.isEmpty())
            throw PrintReportError(QStringLiteral("找不到字段: %1").arg(c.fldName));
        Report::GridReportColumn col;
        col.field = field;
        col.widthMm = c.fldWidth;
        col.headTitle = c.titleName;
        col.groupName = c.groupName;
        col.kind = grid.kindOf(field);
        // The saved sum mark is honoured only for numeric fields, so a mark left on a column that
        // is now text has no effect.
        col.sum = c.calc && col.kind == Report::ColumnKind::Numeric;
        in.columns << col;
    }
    Report::GridReportOptions &o = in.options;
    // The size known for the paper's name takes precedence. The saved width and height serve only
    // when that lookup gives an empty size, that is, one with a width or height of zero or less.
    QSizeF paper = Report::paperSizeMm(s.paperName);
    if (paper.isEmpty())
        paper = QSizeF(s.paperWidth, s.paperHeight);
    o.page.paperMm = paper;
    o.page.landscape = !s.isPortrait();
    o.page.topMm = s.marginTop;
    o.page.leftMm = s.marginLeft;
    o.page.bottomMm = s.marginBottom;
    o.page.rightMm = s.marginRight;
    // A size of 0 or less means none was set: a title with h1Size 0 prints at 10 points, while
    // headings and fields fall back to the grid's own font sizes.
    auto font = [](const QString &name, int size, double fallback) {
        return Report::FontSpec{name.trimmed(), size > 0 ? double(size) : fallback};
    };
    o.title = s.headerCaption;
    o.subtitle = s.headerCaption2;
    o.footer = s.footer;
    o.titleFont = font(s.h1Font, s.h1Size, 10);
    o.subtitleFont = font(s.h2Font, s.h2Size, 10);
    o.footerFont = font(s.fFont, s.fSize, 10);
    o.headFont = font(s.lblFont.isEmpty() ? grid.titleFont.family : s.lblFont, s.lblSize, grid.titleFont.pointSize);
    o.fieldFont = font(s.fldFont.isEmpty() ? grid.font.family : s.fldFont, s.fldSize, grid.font.pointSize);
    o.titleGapMm = s.h1h2Height;
    o.headGapMm = s.h2ColNameHeight;
    o.footerYMm = s.footerY;
    o.summaryYMm = s.summaryY;
    o.rowShiftYMm = s.fldShiftY;
    o.colShiftXMm = s.fldShiftX;
    o.groupShiftYMm = s.groupShiftY;
    o.blankZero = s.blankZero;
    if (s.needGroup) {
        // Unlike the columns, the group field is looked up by grid title alone, without the
        // catalogue, so the column grouped by has to be in the grid under that title.
        const QString groupField = grid.fieldOfTitle(s.groupFld.trimmed());
        if (groupField.isEmpty())
            throw PrintReportError(QStringLiteral("找不到分组字段: %1").arg(s.groupFld.trimmed()));
        o.needGroup = true;
        o.groupField = groupField;
        o.groupCaption = s.groupFld.trimmed();
    }
    // Runs when the report asks for a text, after this function may have returned, so macroContext
    // is captured by value. It is called anew for each text; page and page count are then
    // overwritten with the report's own. An empty function gives a default context.
    o.macros = [macroContext](const QString &text, const Report::PageInfo &page) {
        ReportMacroContext c = macroContext ? macroContext() : ReportMacroContext{};
        c.page = page.page;
        c.pages = page.pages;
        return ReplaceGridReportMacros(text, c);
    };
    return Report::buildGridReport(in);
}
