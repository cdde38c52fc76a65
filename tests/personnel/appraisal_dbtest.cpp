// The appraisal catalogue, templates and score sheets, and the score and
// grade that At_UpdatePaScore gives a sheet.

#include "core/loginstate.h"
#include "database/dberror.h"
#include "database/procedures.h"
#include "database/rowread.h"
#include "personnel/appraisal.h"
#include "tests/personnel/person_testdata.h"
#include "tests/personnel/personnel_fixture.h"

namespace testfile_personnel_appraisal_dbtest {

using namespace Qt::StringLiterals;

namespace {

Decimal dec(const char *text)
{
    return *Decimal::parse(QString::fromLatin1(text));
}

template <typename Fn>
QString refusal(Fn &&fn)
{
    try {
        fn();
    } catch (const PaRefused &r) {
        return r.message;
    }
    return {};
}

class AppraisalTest : public PersonnelDbTest {
protected:
    KpiCatalogue catalogue() { return KpiCatalogue(db()); }
    PaTemplates templates() { return PaTemplates(db()); }
    PaScoring scoring() { return PaScoring(db(), AccountCode); }

    int count(const QString &sql, const QVariantList &params = {}) { return db().scalar(sql, params).toInt(); }

    // Template T with the indicators 出勤, 质量 and 效率 of type A, weighted
    // 40, 30 and 30.
    QList<KpiRow> buildTemplate(const QString &name = u"T"_s)
    {
        catalogue().saveType({}, {u"A"_s, {}});
        QList<KpiRow> kpis;
        for (const QString &n : {u"出勤"_s, u"质量"_s, u"效率"_s})
            kpis << *catalogue().kpi(catalogue().addKpi(u"A"_s, n));
        templates().add(name);
        templates().addLines(name, kpis);
        const QList<PaLine> lines = templates().lines(name);
        const char *weights[] = {"40", "30", "30"};
        for (int i = 0; i < lines.size(); ++i)
            templates().setWeight(lines.at(i).id, dec(weights[i]));
        return kpis;
    }

    void addLevel(const QString &name, const char *low, const char *high)
    {
        PaLevels(db()).add({0, name, dec(low), dec(high), {}});
    }

    // A sheet of lines given as (weight, score) texts, an empty text for
    // an empty value; returns after At_UpdatePaScore ran with the number
    // alone (the live holder's row).
    void scoreSheet(const QString &empNo, const QList<std::pair<const char *, const char *>> &lines)
    {
        db().exec(u"delete from PaCont where emp_no=?"_s, {empNo});
        for (const auto &[weight, score] : lines) {
            auto value = [](const char *t) { return *t ? dec(t).toSqlValue() : QVariant(); };
            db().exec(u"insert into PaCont (emp_no,emp_name,TemplateName,kpi_issue,kpi_name,quanzhong,score) "
                      "values (?,'甲','T',1,'出勤',?,?)"_s,
                      {empNo, value(weight), value(score)});
        }
        executeProcedure(db(), u"exec At_UpdatePaScore :filename,:emp_no"_s, {AccountCode, empNo});
    }
};

// ---- types and indicators

TEST_F(AppraisalTest, RenamingATypeMovesItsIndicatorsAndADuplicateNameIsRefused)
{
    KpiCatalogue c = catalogue();
    c.saveType({}, {u"a"_s, u"态度"_s});
    c.saveType({}, {u"B"_s, {}});
    c.addKpi(u"A"_s, u"出勤"_s);
    c.addKpi(u"A"_s, u"纪律"_s);
    c.addKpi(u"B"_s, u"产量"_s);
    // typed in lower case, kept in upper case
    EXPECT_TRUE(c.typeExists(u"A"_s));

    EXPECT_EQ(refusal([&] { c.saveType(u"A"_s, {u"b"_s, {}}); }), kPaRecordExists);
    EXPECT_EQ(refusal([&] { c.saveType({}, {u"B"_s, {}}); }), kPaRecordExists);
    // an edit that keeps the name is no duplicate of itself
    EXPECT_EQ(refusal([&] { c.saveType(u"A"_s, {u"A"_s, u"工作态度"_s}); }), QString());
    EXPECT_EQ(c.types().first().memo, u"工作态度"_s);

    c.saveType(u"A"_s, {u"C"_s, u"工作态度"_s});
    EXPECT_EQ(c.kpis(u"A"_s).size(), 0);
    EXPECT_EQ(c.kpis(u"C"_s).size(), 2);
    EXPECT_EQ(c.kpis(u"B"_s).size(), 1);
    EXPECT_FALSE(c.typeExists(u"A"_s));
    EXPECT_EQ(refusal([&] { c.saveType({}, {u"  "_s, {}}); }), kPaValueRequired);
}

// Deleting along the chain type -> indicator -> template -> sheet: what is
// refused, and what goes with what.
TEST_F(AppraisalTest, DeletionRulesBetweenTypesIndicatorsTemplatesAndSheets)
{
    const QList<KpiRow> kpis = buildTemplate();
    KpiCatalogue c = catalogue();
    c.saveType({}, {u"EMPTY"_s, {}});
    const qint64 loose = c.addKpi(u"A"_s, u"创新"_s);
    c.addScale(loose, u"有创新"_s);
    c.addScale(kpis.at(0).issue, u"全勤"_s);
    addPerson(db(), u"001"_s, u"甲"_s);
    scoring().applyTemplate(u"001"_s, u"甲"_s, u"T"_s);

    // a type that indicators name stays; an empty one goes
    EXPECT_EQ(refusal([&] { c.removeType(u"A"_s); }), kPaTypeInUse);
    EXPECT_TRUE(c.typeExists(u"A"_s));
    c.removeType(u"EMPTY"_s);
    EXPECT_FALSE(c.typeExists(u"EMPTY"_s));

    // an indicator of a template stays, with its scales
    EXPECT_EQ(refusal([&] { c.removeKpi(kpis.at(0).issue); }), kPaKpiInTemplate);
    EXPECT_EQ(c.scales(kpis.at(0).issue).size(), 1);
    // one outside any template goes with its scales
    c.removeKpi(loose);
    EXPECT_FALSE(c.kpi(loose).has_value());
    EXPECT_EQ(count(u"select count(*) from kpi_biaodu where kpi_issue=?"_s, {loose}), 0);

    // a template goes with its lines; the sheet built from it keeps its copies
    scoring().setScore(scoring().sheet(u"001"_s).first().id, dec("88"));
    templates().remove(u"T"_s);
    EXPECT_TRUE(templates().names().isEmpty());
    EXPECT_EQ(count(u"select count(*) from PaTemplateCont"_s), 0);
    const QList<PaLine> sheet = scoring().sheet(u"001"_s);
    ASSERT_EQ(sheet.size(), 3);
    EXPECT_EQ(sheet.at(0).weight, dec("40"));
    EXPECT_EQ(sheet.at(0).score, dec("88"));

    // now the indicators are free; a scored sheet does not hold them
    c.removeKpi(kpis.at(0).issue);
    EXPECT_EQ(count(u"select count(*) from kpi_biaodu where kpi_issue=?"_s, {kpis.at(0).issue}), 0);
    EXPECT_EQ(scoring().sheet(u"001"_s).at(0).kpiName, u"出勤"_s);
}

TEST_F(AppraisalTest, ScalesKeepTheirOrderAndBelongToTheirIndicator)
{
    KpiCatalogue c = catalogue();
    const qint64 a = c.addKpi(u"A"_s, u"出勤"_s);
    const qint64 b = c.addKpi(u"A"_s, u"质量"_s);
    for (const QString &t : {u"全勤"_s, u"迟到一次"_s, u"迟到两次以上"_s})
        c.addScale(a, t);
    c.addScale(b, u"无返工"_s);
    QList<KpiScaleRow> s = c.scales(a);
    ASSERT_EQ(s.size(), 3);
    EXPECT_EQ(s.at(2).biaodu, u"迟到两次以上"_s);
    c.updateScale(s.at(1).id, u"迟到一至两次"_s);
    c.removeScale(s.at(0).id);
    s = c.scales(a);
    ASSERT_EQ(s.size(), 2);
    EXPECT_EQ(s.at(0).biaodu, u"迟到一至两次"_s);
    EXPECT_EQ(c.scales(b).size(), 1);
}

// ---- templates

TEST_F(AppraisalTest, TemplateBuiltFromIndicatorsWithWeights)
{
    const QList<KpiRow> kpis = buildTemplate();
    PaTemplates t = templates();
    QList<PaLine> lines = t.lines(u"T"_s);
    ASSERT_EQ(lines.size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(lines.at(i).kpiIssue, kpis.at(i).issue);
        EXPECT_EQ(lines.at(i).kpiName, kpis.at(i).kpiName);
    }
    EXPECT_EQ(t.weightSum(u"T"_s), dec("100"));

    // an indicator already there may come again; its weight starts empty
    t.addLines(u"T"_s, {kpis.at(0)});
    lines = t.lines(u"T"_s);
    ASSERT_EQ(lines.size(), 4);
    EXPECT_FALSE(lines.at(3).weight.has_value());
    t.setWeight(lines.at(3).id, dec("12.5"));
    EXPECT_EQ(t.weightSum(u"T"_s), dec("112.5"));
    EXPECT_EQ(refusal([&] { t.setWeight(lines.at(3).id, dec("-1")); }), kPaNegative);
    t.removeLine(lines.at(3).id);
    EXPECT_EQ(t.weightSum(u"T"_s), dec("100"));

    t.add(u"空"_s);
    EXPECT_EQ(t.weightSum(u"空"_s), Decimal());
}

TEST_F(AppraisalTest, RenamingATemplateMovesItsLinesAndNamesStayUnique)
{
    buildTemplate(u"T1"_s);
    PaTemplates t = templates();
    t.add(u" T3 "_s);
    EXPECT_EQ(t.names(), (QStringList{u"T1"_s, u"T3"_s}));
    EXPECT_EQ(refusal([&] { t.add(u"T1"_s); }), kPaRecordExists);
    EXPECT_EQ(refusal([&] { t.rename(u"T1"_s, u"T3"_s); }), kPaRecordExists);
    EXPECT_EQ(refusal([&] { t.add(u""_s); }), kPaValueRequired);

    t.rename(u"T1"_s, u"T2"_s);
    EXPECT_EQ(t.names(), (QStringList{u"T2"_s, u"T3"_s}));
    EXPECT_EQ(t.lines(u"T2"_s).size(), 3);
    EXPECT_EQ(t.lines(u"T1"_s).size(), 0);
}

// ---- score sheets

TEST_F(AppraisalTest, PickingATemplateCopiesItsLinesAndTheFooterAddsTheScores)
{
    buildTemplate();
    addPerson(db(), u"001"_s, u"甲"_s);
    PaScoring s = scoring();
    s.applyTemplate(u"001"_s, u"甲'乙"_s, u"T"_s);
    QList<PaLine> sheet = s.sheet(u"001"_s);
    ASSERT_EQ(sheet.size(), 3);
    EXPECT_EQ(sheet.at(1).weight, dec("30"));
    EXPECT_FALSE(sheet.at(1).score.has_value());
    EXPECT_EQ(sheet.at(1).templateName, u"T"_s);
    // a name with a quote travels as a value
    EXPECT_EQ(db().scalar(u"select emp_name from PaCont where id=?"_s, {sheet.at(0).id}).toString(), u"甲'乙"_s);

    const char *scores[] = {"80", "90", "70"};
    for (int i = 0; i < 3; ++i)
        s.setScore(sheet.at(i).id, dec(scores[i]));
    EXPECT_EQ(s.scoreSum(u"001"_s), dec("240"));
    EXPECT_EQ(refusal([&] { s.setScore(sheet.at(0).id, dec("-5")); }), kPaNegative);

    // picked again: the lines already there stay
    s.applyTemplate(u"001"_s, u"甲"_s, u"T"_s);
    EXPECT_EQ(s.sheet(u"001"_s).size(), 6);
    EXPECT_EQ(s.scoreSum(u"001"_s), dec("240"));
    EXPECT_EQ(s.scoreSum(u"002"_s), Decimal());
}

// Levels 不合格 0-59.99, 合格 60-79.99, 良好 80-89.99, 优秀 90-100. Each case is a
// sheet of (weight, score) lines and the score and grade the procedure stores.
TEST_F(AppraisalTest, TheSheetIsScoredByWeightAndGradedAtTheLevelBounds)
{
    addLevel(u"不合格"_s, "0", "59.99");
    addLevel(u"合格"_s, "60", "79.99");
    addLevel(u"良好"_s, "80", "89.99");
    addLevel(u"优秀"_s, "90", "100");
    const qint64 issue = addPerson(db(), u"001"_s, u"甲"_s);

    struct Case {
        const char *what;
        QList<std::pair<const char *, const char *>> lines;
        const char *score;  // nullptr: no score
        QString level;
    };
    const QList<Case> cases = {
        {"on the lowest bound of a level", {{"40", "60"}, {"60", "60"}}, "60.00", u"合格"_s},
        {"just below it", {{"50", "59.98"}, {"50", "60"}}, "59.99", u"不合格"_s},
        {"on the highest bound", {{"50", "79.99"}, {"50", "79.99"}}, "79.99", u"合格"_s},
        {"top of the scale", {{"100", "100"}}, "100.00", u"优秀"_s},
        {"zero", {{"100", "0"}}, "0.00", u"不合格"_s},
        {"weights 40/30/30", {{"40", "80"}, {"30", "90"}, {"30", "70"}}, "80.00", u"良好"_s},
        // weights that do not add up to 100 are normalised by their sum
        {"weights adding up to 60", {{"30", "90"}, {"30", "70"}}, "80.00", u"良好"_s},
        {"two templates on one sheet", {{"60", "95"}, {"40", "85"}, {"60", "95"}, {"40", "85"}}, "91.00", u"优秀"_s},
        // (89.99 + 2 * 90) / 3 = 89.9966.. rounds up into the next level
        {"rounded half away from zero", {{"1", "89.99"}, {"2", "90"}}, "90.00", u"优秀"_s},
        // (89.98 + 89.99) / 2 = 89.985
        {"a half on the last place", {{"1", "89.98"}, {"1", "89.99"}}, "89.99", u"良好"_s},
        {"a line not yet scored counts as 0", {{"50", "100"}, {"50", ""}}, "50.00", u"不合格"_s},
        {"a line without weight does not count", {{"100", "85"}, {"", "10"}}, "85.00", u"良好"_s},
        {"above every level", {{"100", "120"}}, "120.00", QString()},
        {"no weights at all", {{"", "90"}, {"0", "80"}}, nullptr, QString()},
        {"an empty sheet", {}, nullptr, QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // a previous grade must not survive
        db().exec(u"update %1 set PaScore=1, Level_name='旧' where issue=?"_s.arg(scoring().personTable()), {issue});
        scoreSheet(u"001"_s, c.lines);
        const QVariant score = personValue(db(), issue, u"PaScore"_s);
        if (c.score) {
            ASSERT_TRUE(Decimal::fromVariant(score).has_value());
            EXPECT_EQ(Decimal::fromVariant(score)->toString(2), QString::fromLatin1(c.score));
        } else {
            EXPECT_TRUE(score.isNull());
        }
        EXPECT_EQ(personValue(db(), issue, u"Level_name"_s).toString(), c.level);
    }
}

TEST_F(AppraisalTest, OverlappingLevelsGiveTheHigherOneAndAGapGivesNone)
{
    addLevel(u"B"_s, "80", "90");
    addLevel(u"C"_s, "60", "80");
    addLevel(u"D"_s, "0", "50");
    // saved as typed, never reached
    addLevel(u"E"_s, "100", "0");
    const struct {
        const char *score;
        QString level;
    } cases[] = {{"80", u"B"_s}, {"79.99", u"C"_s}, {"50", u"D"_s}, {"50.01", QString()}, {"100", QString()}};
    QList<PaLevelRow> levels = PaLevels(db()).list();
    ASSERT_EQ(levels.size(), 4);
    for (const auto &c : cases)
        EXPECT_EQ(PaGrading::levelFor(dec(c.score), levels), c.level) << c.score;
}

// The number alone scores its live holder; the row's issue scores that row,
// so a resigned namesake keeps its own score until its sheet is scored.
TEST_F(AppraisalTest, TheProcedureScoresTheMeantRowInBothBooksAndLeavesOthers)
{
    addLevel(u"优秀"_s, "90", "100");
    const qint64 live = addPerson(db(), u"001"_s, u"甲"_s);
    const qint64 gone = addPerson(db(), u"001"_s, u"甲"_s, {{u"cz"_s, 1}});
    const qint64 other = addPerson(db(), u"002"_s, u"乙"_s);
    scoreSheet(u"001"_s, {{"100", "95"}});
    EXPECT_EQ(Decimal::fromVariantOrZero(personValue(db(), live, u"PaScore"_s)), dec("95"));
    EXPECT_EQ(personValue(db(), live, u"Level_name"_s).toString(), u"优秀"_s);
    EXPECT_TRUE(personValue(db(), gone, u"PaScore"_s).isNull());
    EXPECT_TRUE(personValue(db(), other, u"PaScore"_s).isNull());

    // the B books' code reaches the same person table; the window passes the row
    db().exec(u"update PaCont set score=91 where emp_no='001'"_s);
    PaScoring(db(), AccountCode + u"K"_s).updateScore(u"001"_s, gone);
    EXPECT_EQ(Decimal::fromVariantOrZero(personValue(db(), gone, u"PaScore"_s)), dec("91"));
    EXPECT_EQ(Decimal::fromVariantOrZero(personValue(db(), live, u"PaScore"_s)), dec("95"));

    // a row that does not hold the number is refused
    EXPECT_THROW(scoring().updateScore(u"001"_s, other), DbError);
    EXPECT_TRUE(personValue(db(), other, u"PaScore"_s).isNull());
}

TEST_F(AppraisalTest, MarkingTakesActivePersonsAndRemovingKeepsTheSheet)
{
    addProductionDepartments();
    PaScoring s = scoring();
    const qint64 a = addPerson(db(), u"001"_s, u"甲"_s, {{u"dept_no"_s, u"001"_s}, {u"zw_name"_s, u"组长"_s}});
    addPerson(db(), u"002"_s, u"乙"_s, {{u"dept_no"_s, u"001"_s}, {u"zw_name"_s, u"工人"_s}});
    addPerson(db(), u"003"_s, u"丙"_s, {{u"dept_no"_s, u"00101"_s}, {u"zw_name"_s, u"工人"_s}});
    addPerson(db(), u"004"_s, u"丁"_s, {{u"dept_no"_s, u"001"_s}, {u"zw_name"_s, u"工人"_s}, {u"cz"_s, 1}});
    addPerson(db(), u"005"_s, u"戊"_s,
              {{u"dept_no"_s, u"001"_s}, {u"zw_name"_s, u"工人"_s}, {u"invisible"_s, 1}});

    // only the department's own code; the hidden one as asked
    EXPECT_EQ(s.positions(u"001"_s, false), (QStringList{u"工人"_s, u"组长"_s}));
    EXPECT_EQ(s.appraiseeLines(u"001"_s, u"工人"_s, true), (QStringList{u"002 乙 工人"_s}));
    EXPECT_EQ(s.appraiseeLines(u"001"_s, u"工人"_s, false), (QStringList{u"002 乙 工人"_s, u"005 戊 工人"_s}));
    EXPECT_EQ(s.appraiseeLines(u"001"_s, std::nullopt, true).size(), 2);
    EXPECT_EQ(s.appraiseeLines(QString(), std::nullopt, true).size(), 3);
    EXPECT_EQ(PaScoring::empNoOfLine(u"002 乙 工人"_s), u"002"_s);

    s.mark(u"001"_s);
    s.mark(u"004"_s);  // resigned: not marked
    auto listed = [&] {
        QStringList out;
        QSqlQuery q = db().query(s.listSql(false));
        while (nextRow(q))
            out << q.value(u"emp_no"_s).toString();
        return out;
    };
    EXPECT_EQ(listed(), QStringList{u"001"_s});

    // a marked person who resigns stays on the list
    db().exec(u"update %1 set cz=1 where issue=?"_s.arg(s.personTable()), {a});
    EXPECT_EQ(listed(), QStringList{u"001"_s});

    buildTemplate();
    s.applyTemplate(u"001"_s, u"甲"_s, u"T"_s);
    s.unmark(a);
    EXPECT_TRUE(listed().isEmpty());
    EXPECT_EQ(personValue(db(), a, u"ispaperson"_s).toString(), u"否"_s);
    EXPECT_EQ(s.sheet(u"001"_s).size(), 3);
}

TEST_F(AppraisalTest, LevelsAndProjectsAreSavedAsTyped)
{
    PaLevels levels(db());
    const qint64 id = levels.add({0, u"甲等"_s, dec("80"), dec("60"), u"说明"_s});
    QList<PaLevelRow> rows = levels.list();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.at(0).low, dec("80"));
    EXPECT_EQ(rows.at(0).high, dec("60"));
    levels.update({id, u"A"_s, dec("59.5"), std::nullopt, {}});
    rows = levels.list();
    EXPECT_EQ(rows.at(0).levelName, u"A"_s);
    EXPECT_EQ(rows.at(0).low, dec("59.5"));
    EXPECT_FALSE(rows.at(0).high.has_value());
    levels.remove(id);
    EXPECT_TRUE(levels.list().isEmpty());

    PaProjects projects(db());
    const QDate from(2026, 12, 31), to(2026, 1, 1);
    const qint64 p = projects.add({0, u"年终考核"_s, u"年度考核"_s, from, to});
    EXPECT_EQ(refusal([&] { projects.add({0, u"x"_s, u"周考核"_s, from, to}); }), u"项目类型错误: 周考核"_s);
    EXPECT_EQ(refusal([&] { projects.add({0, u" "_s, u"年度考核"_s, from, to}); }), kPaValueRequired);
    QList<PaProjRow> list = projects.list();
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list.at(0).fromDate, from);
    EXPECT_EQ(list.at(0).toDate, to);
    projects.update({p, u"年终考核"_s, u"季度考核"_s, from, from});
    EXPECT_EQ(projects.list().at(0).projType, u"季度考核"_s);
    projects.remove(p);
    EXPECT_TRUE(projects.list().isEmpty());
}

}  // namespace

}  // namespace testfile_personnel_appraisal_dbtest
