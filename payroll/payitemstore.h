#pragma once

// The pay accounts (payacc + code) and pay items (payitems + code) of one
// attendance account and book, the items' columns in the person table with
// their catalogue and print-field rows, and the formulas stored on items.
// Every change of several statements is one transaction.

#include "payroll/formulacheck.h"
#include "core/personscope.h"
#include "database/sqlpart.h"
#include "payroll/formulanames.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class Database;
class RowSet;

// One row of payitems + code.
struct PayItemRecord {
    QString accname;
    int itemNo = 0;
    QString gzno;        // bracketed: [JBGZ]
    QString gzname;
    int digit = 0;
    QString prmode;      // 录入项, 计算项, 所得税项, 继承项
    QString formula;
    QString eformula;
    bool istax = false;
    QString taxGzname;
    std::optional<int> taxPoint;
    bool kl = false;
    QString kldigit;     // "10元", "100元"; empty when kl is off
    bool getFromLm = false;
    QString getFromFld;

    QString code() const;  // gzno without its brackets
    bool operator==(const PayItemRecord &) const = default;
};

// The four item types (prmode), in the order the item editor offers them.
QStringList PayItemTypes();

// A change the user's input does not allow, or one that failed and changed
// nothing ("执行该操作发生错误!" followed by the database's reason): the message to show and the
// field (payitems column) to focus, empty when none.
class PayItemRefused {
public:
    PayItemRefused(QString message, QString field = QString())
        : message(std::move(message)), field(std::move(field)) {}
    QString message;
    QString field;
};

class PayItemStore {
public:
    // "YYYYMM" or "YYYYMMK"; an unusable code throws DbError.
    PayItemStore(Database &db, const QString &accountCode);

    QString accountCode() const { return m_code; }
    QString itemTable() const { return m_itemTable; }       // payitems + code
    QString accountTable() const { return m_accountTable; } // payacc + code
    QString personTable() const { return m_personTable; }   // person + suffix
    QString membershipColumn() const;                        // accname, accname_k

    // ---- the lists of the pay item window, for its grid models
    SqlPart accountListQuery() const;                       // by accname
    SqlPart itemListQuery(const QString &account) const;    // by item_no; no rows without an account

    // ---- pay accounts
    QStringList accounts();   // by accno
    RowSet accountRows();     // accno, accname by accname
    // Adds a pay account and renumbers accno by name; "记录已经存在!" when
    // the name is taken. The name is trimmed; an empty one is ignored.
    void addAccount(const QString &name);
    // Renames a pay account with its items and its members in the book's
    // membership column, one transaction; "帐套已经存在!" when taken.
    void renameAccount(const QString &oldName, const QString &newName);
    // "必须先把工资项目都删除后才能删除工资帐套!" while it has items;
    // refused too while persons of the book belong to it, naming how many.
    void removeAccount(const QString &name);
    // A pay account's name has at most this many characters in every table.
    static constexpr int kAccountNameLength = 30;
    // 个税起征额 of a tax item saved without one
    static constexpr int kDefaultTaxThreshold = 5000;

    // ---- pay items
    QList<PayItemRecord> items(const QString &account);  // by item_no
    RowSet itemRows(const QString &account);             // every column, by item_no
    std::optional<PayItemRecord> item(const QString &account, const QString &gzname);
    int nextItemNo(const QString &account);
    // Amounts are kept in fen unless the clerk says otherwise.
    static constexpr int kDefaultDigits = 2;
    // The row a new item of the pay account starts from: numbered after its
    // items, an input item with kDefaultDigits decimals.
    PayItemRecord newItem(const QString &account);
    QStringList itemNames(const QString &account);       // by item_no

    // The item editor's OK: a new item when storedName is empty, else the
    // item stored under that name. Checks the name (empty, "~", clashes with
    // items of the pay account and with other person columns, system
    // variable names), then adds the column, or renames / retypes it with
    // its catalogue and print rows and the pay account's formulas rewritten,
    // in one transaction. Types 录入项 and 继承项 clear the formula; 所得税项
    // gets the tax token and is refused when the pay account has another tax
    // item. Returns the stored row. Throws PayItemRefused: the rule's message,
    // or "执行该操作发生错误!" and the database's reason when the change
    // failed and nothing of it stayed.
    PayItemRecord saveItem(const PayItemRecord &edited, const QString &storedName);

    // Drops the item's column, catalogue row and printed fields and closes the
    // numbering gap, one transaction; refused while the formula of a computed
    // item or the tax item (tax_gzname) references it:
    // "工资项目“{X}”被以下项目引用，不能删除：{A}、{B}".
    void removeItem(const QString &account, const QString &gzname);

    // Exchanges the item's item_no with its neighbour's (-1 up, +1 down), and
    // their catalogue and print order; false, and nothing done, at either end.
    bool moveItem(const QString &account, const QString &gzname, int direction);

    // Copies every item of the source pay account into the target, numbered
    // after the target's items, in one transaction: all or none. A name the
    // target has is refused with "\"{X}\"在\"{target}\"中已经存在!".
    void copyItems(const QString &source, const QString &target);

    // The code of the next attendance account ("" for the latest one).
    QString nextAccountCode();
    // Carries the pay structure into the next account (At_UpdateNextGzAcc),
    // one transaction; returns the names of the target's items the source
    // lacks, which are kept. "没有找到下月帐套，不能更新!" without one.
    QStringList updateNextAccount(const QString &nextCode);

    // The first computed item without a formula of every pay account that
    // has one, as (account, item) pairs in account order.
    QList<std::pair<QString, QString>> computedItemsWithoutFormula();
    // Every computed item whose stored formula no longer compiles (written
    // by an older program outside the language, or naming a vanished
    // column): "工资帐套“{acc}”的工资项目“{item}”：{error}", in account order.
    QStringList formulasThatDoNotCompile();

    // ---- formulas
    Payroll::FormulaNames formulaNames(const QString &account);
    // The check of 检验公式: the error, or nothing and the warnings.
    Payroll::CheckedFormula checkFormula(const QString &account, const QString &text);
    // 保存 of the formula editor: check, self reference, cycles with the new
    // formula in place, then formula and eformula in one transaction.
    // Throws PayItemRefused with the message to show.
    void saveFormula(const QString &account, const QString &gzname, const QString &text);

    // ---- the formula editor's value list
    struct ColumnValues {
        QStringList values;  // distinct, trimmed, non-empty, of active persons
        bool numeric = false;
    };
    // group: "人事项目" or "宿舍项目"; the caption of a column of that group.
    // Hidden persons' values are left out when the rule says so.
    ColumnValues columnValues(const QString &group, const QString &caption,
                              PersonScope::Hidden hidden = PersonScope::Hidden::Listed);

    // ---- the parts the payroll procedures share (inside the caller's
    // transaction; DbError or PayItemRefused on failure)

    // A new column code for the name: the upper-case pinyin initials, with
    // "~1", "~2"... while the code is taken by a person column of the
    // catalogue or of the person table.
    QString makeFieldCode(const QString &name);
    // At_SetFormulaCode: the item's eformula from the translated formula.
    void setFormulaCode(const QString &gzno, const QString &translated, const QString &account);
    // At_UpdatePayItems: a new item's name may now resolve; the eformula of
    // every computed item of the pay account whose formula checks is made
    // again.
    void updatePayItems(const QString &account, const QString &newName);
    // At_ReIndexGzItems: the catalogue row of a dropped pay item column.
    void removeCatalogueRow(const QString &code);
    // At_ExchangeOrd: two pay item columns exchange their catalogue order and
    // their places among the printed fields.
    void exchangeOrder(const QString &code1, const QString &code2);

private:
    static void checkAccountNameLength(const QString &name);
    void checkName(const PayItemRecord &edited, const QString &storedName);
    PayItemRecord normalized(const PayItemRecord &edited);
    void addItemColumn(const QString &account, const QString &name, const QString &code, int digit);
    void insertItemRow(const PayItemRecord &r);
    void writeAttributes(const PayItemRecord &r, const QString &whereName);
    QString eformulaOf(const PayItemRecord &r, const Payroll::FormulaNames &names);
    // eformula of every item of the pay account; strict: a formula that does
    // not check, or a cycle, throws PayItemRefused naming the item.
    void refreshEFormulas(const QString &account, bool strict);
    QString cycleMessage(const Payroll::FormulaNames &names, const QString &item);
    QStringList referencingItems(const QString &account, const PayItemRecord &target);
    bool accountExists(const QString &account);
    void renumberAccounts();
    int catalogueNextDispord();

    Database &m_db;
    QString m_code;
    QString m_itemTable;
    QString m_accountTable;
    QString m_personTable;
    QString m_catalogueTable;
};
