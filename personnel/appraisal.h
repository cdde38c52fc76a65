#pragma once

// Performance appraisal: the indicator catalogue (types, indicators, their
// scales), grade levels, appraisal projects, templates with weights and the
// persons' score sheets, and the rule that turns a sheet into a score and a
// grade. All SQL of the appraisal windows is here; the windows check rights.

#include "kernel/decimal.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <optional>

class Database;

// A write the rules do not allow: the message to show, nothing written.
struct PaRefused {
    QString message;
};

inline const QString kPaRecordExists = QStringLiteral("记录已经存在!");
inline const QString kPaValueRequired = QStringLiteral("该值不能为空!");
inline const QString kPaTypeInUse = QStringLiteral("该指标类型下还有考核指标,不能删除!");
inline const QString kPaKpiInTemplate = QStringLiteral("该指标已用于考核表模板,不能删除!");
inline const QString kPaNegative = QStringLiteral("不能为负数!");

struct PaTypeRow {
    QString patype;
    QString memo;
};

struct KpiRow {
    qint64 issue = 0;
    QString patype;
    QString kpiName;
};

struct KpiScaleRow {
    qint64 id = 0;
    QString biaodu;
};

// Types, indicators and scales (global tables patype, kpi, kpi_biaodu).
class KpiCatalogue {
public:
    explicit KpiCatalogue(Database &db) : m_db(db) {}

    QList<PaTypeRow> types();  // by name
    bool typeExists(const QString &name);
    // 确定 of the type editor: a new type when storedName is empty, else the
    // type stored under it. The name is kept in upper case; a name taken by
    // another type is refused (kPaRecordExists). Renaming moves the type's
    // indicators to the new name in the same transaction.
    void saveType(const QString &storedName, const PaTypeRow &row);
    // A type that indicators still name is refused (kPaTypeInUse), so no
    // indicator is left without a type in the tree.
    void removeType(const QString &name);

    // The indicators of a type, or all of them for an empty type; by issue.
    QList<KpiRow> kpis(const QString &type = QString());
    std::optional<KpiRow> kpi(qint64 issue);
    // The database numbers a new indicator; the name is required.
    qint64 addKpi(const QString &type, const QString &name);
    void updateKpi(qint64 issue, const QString &type, const QString &name);
    // An indicator that a template line names is refused (kPaKpiInTemplate):
    // the template would lose its scales. Its scales go with it. Score
    // sheets keep their copies of the name and weight, so a scored sheet
    // does not block the catalogue.
    void removeKpi(qint64 issue);

    QList<KpiScaleRow> scales(qint64 kpiIssue);  // in the order typed
    qint64 addScale(qint64 kpiIssue, const QString &text);
    void updateScale(qint64 id, const QString &text);
    void removeScale(qint64 id);

private:
    Database &m_db;
};

// 分级标准: a level is reached by the scores from low to high, both included.
struct PaLevelRow {
    qint64 id = 0;
    QString levelName;
    std::optional<Decimal> low;
    std::optional<Decimal> high;
    QString memo;
};

// 考核项目
struct PaProjRow {
    qint64 id = 0;
    QString projName;
    QString projType;  // one of PaProjects::types() or empty
    QDate fromDate;
    QDate toDate;
};

// Grade levels and projects are saved as typed: the windows take a level
// whose low is above its high, overlapping levels and a project that ends
// before it starts (such a level is simply never reached).
class PaLevels {
public:
    explicit PaLevels(Database &db) : m_db(db) {}
    QList<PaLevelRow> list();  // by level_name, then id
    qint64 add(const PaLevelRow &row);
    void update(const PaLevelRow &row);
    void remove(qint64 id);

private:
    Database &m_db;
};

class PaProjects {
public:
    explicit PaProjects(Database &db) : m_db(db) {}
    static QStringList types();  // 年度考核, 季度考核, 月度考核
    QList<PaProjRow> list();     // by Proj_name, then id
    qint64 add(const PaProjRow &row);
    void update(const PaProjRow &row);
    void remove(qint64 id);

private:
    void check(const PaProjRow &row);
    Database &m_db;
};

// A line of a template or of a score sheet.
struct PaLine {
    qint64 id = 0;
    QString templateName;
    qint64 kpiIssue = 0;
    QString kpiName;
    std::optional<Decimal> weight;  // quanzhong; empty until typed
    std::optional<Decimal> score;   // sheets only
};

// 考核表模板 (patemplate, PaTemplateCont).
class PaTemplates {
public:
    explicit PaTemplates(Database &db) : m_db(db) {}
    QStringList names();  // by name
    // Names are trimmed and must be new (kPaRecordExists): the score sheets
    // pick a template by its name.
    void add(const QString &name);
    // Moves the lines with the template, in one transaction.
    void rename(const QString &oldName, const QString &newName);
    // Deletes the template and its lines in one transaction; score sheets
    // built from it keep their copied lines.
    void remove(const QString &name);

    QList<PaLine> lines(const QString &name);  // in the order added
    // One line per indicator, in the order given, weights empty; an
    // indicator already in the template is added again.
    void addLines(const QString &name, const QList<KpiRow> &kpis);
    // A negative weight is refused (kPaNegative); empty clears it.
    void setWeight(qint64 lineId, const std::optional<Decimal> &weight);
    void removeLine(qint64 lineId);
    // The footer: the sum of the stored weights, 0 without lines.
    Decimal weightSum(const QString &name);

private:
    Database &m_db;
};

// The sheet's score and grade (At_UpdatePaScore).
//
// Score = sum(score * weight) / sum(weight), rounded half away from zero to
// two places. Weights that do not add up to 100 are normalised by their sum
// rather than refused: a sheet may hold the lines of two templates, and a
// template's weights are typed freely. A line without a score counts as 0
// (an unfinished sheet does not look better than it is); a line without a
// weight does not count. With no weight at all there is no score.
//
// Grade: the level with low <= score <= high. Where levels overlap on a
// score, the one with the higher low wins (80 on 60-80 and 80-90 is the
// 80-90 level); then by name. A score in no level gets no grade.
namespace PaGrading {

std::optional<Decimal> weightedScore(const QList<PaLine> &sheet);
QString levelFor(const Decimal &score, const QList<PaLevelRow> &levels);

}  // namespace PaGrading

// 考核评分: the persons marked for appraisal and their score sheets (PaCont).
class PaScoring {
public:
    // "YYYYMM" or "YYYYMMK"; both books share the person table.
    PaScoring(Database &db, const QString &accountCode);

    QString personTable() const { return m_personTable; }
    // The list's query: the marked persons (resigned ones included), the
    // hidden ones left out when asked (B books without ShowHiddenPersons).
    QString listSql(bool leaveOutHidden) const;

    // 考核主体: positions held in a department and the active persons of a
    // department (its own code only) and position; an empty code means every
    // department. Lines "emp_no emp_name zw_name".
    QStringList positions(const QString &deptNo, bool leaveOutHidden);
    QStringList appraiseeLines(const QString &deptNo, const std::optional<QString> &position, bool leaveOutHidden);
    // The number of a picker line (the text up to the first blank).
    static QString empNoOfLine(const QString &line);

    // Marks the active person of the number (ispaperson 是).
    void mark(const QString &empNo);
    // Takes the person row off the list; the sheet, score and grade stay.
    void unmark(qint64 personIssue);

    QList<PaLine> sheet(const QString &empNo);  // in the order added
    // Copies the template's lines to the person's sheet; lines already on
    // it stay.
    void applyTemplate(const QString &empNo, const QString &empName, const QString &templateName);
    // A negative score is refused (kPaNegative); empty clears it.
    void setScore(qint64 lineId, const std::optional<Decimal> &score);
    // The footer: the plain sum of the typed scores, 0 for an empty sheet.
    Decimal scoreSum(const QString &empNo);
    // "exec At_UpdatePaScore :filename,:emp_no,:issue": the score of that
    // person row.
    void updateScore(const QString &empNo, qint64 personIssue);

private:
    Database &m_db;
    QString m_accountCode;
    QString m_personTable;
};

// The lines of a sheet or a template as read, weights and scores exact.
QList<PaLine> ReadPaLines(Database &db, const QString &sql, const QVariantList &params);
// The grade levels as stored.
QList<PaLevelRow> ReadPaLevels(Database &db);
