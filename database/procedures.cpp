/*
 * Runs procedure calls given as text. runProcedure parses the text, finds the implementation in
 * the registry, lines the values up with the markers and runs it in a Transaction; the ProcContext
 * carries values in and outputs and rows back. ProcCommand keeps those results until its next
 * execute, while executeProcedure drops them. A procedure must be registered before it is called,
 * and names of procedures and outputs are lowercased both when stored and when looked up.
 */
#include "database/procedures.h"
#include "database/database.h"
#include "database/dberror.h"

#include <QRegularExpression>

ProcCallText ProcCallText::parse(const QString &text)
{
    static const QRegularExpression head(
        QStringLiteral("^\\s*(?:execute|exec)\\s+(?:dbo\\.)?([A-Za-z_][A-Za-z0-9_]*)\\s*(.*)$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    // As in a T-SQL batch, a call may also come as the bare name followed by
    // its markers ("At_PxPerAdd :filename,:emp_no,:px_no").
    static const QRegularExpression bare(
        QStringLiteral("^\\s*(?:dbo\\.)?([A-Za-z_][A-Za-z0-9_]*)(\\s+:.*)?\\s*$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    auto m = head.match(text);
    if (!m.hasMatch()) {
        // A lone "exec" or "exec :a" fails the first pattern, which needs a name after the
        // keyword, but fits this one with the keyword as the name. The check below therefore
        // rejects both keywords.
        m = bare.match(text);
        const QString name = m.captured(1);
        if (!m.hasMatch() || name.compare(QStringLiteral("exec"), Qt::CaseInsensitive) == 0
            || name.compare(QStringLiteral("execute"), Qt::CaseInsensitive) == 0)
            throw DbError(QStringLiteral("不是存储过程调用: %1").arg(text.trimmed()));
    }
    ProcCallText call;
    call.procedure = m.captured(1);
    const QString rest = m.captured(2).trimmed();
    if (rest.isEmpty())
        return call;
    static const QRegularExpression marker(
        QStringLiteral("^:([A-Za-z_][A-Za-z0-9_]*)(?:\\s+(output|out))?$"), QRegularExpression::CaseInsensitiveOption);
    // ":a,:b output" becomes a (input) and b (output). An empty part, as left by a trailing comma,
    // does not fit the marker pattern and throws.
    const QStringList parts = rest.split(u',');
    for (const QString &raw : parts) {
        const auto pm = marker.match(raw.trimmed());
        if (!pm.hasMatch())
            throw DbError(QStringLiteral("存储过程参数格式错误: %1").arg(raw.trimmed()));
        call.params.append({pm.captured(1), !pm.captured(2).isEmpty()});
    }
    return call;
}

int ProcCallText::inputCount() const
{
    int n = 0;
    for (const ProcParam &p : params)
        if (!p.output)
            ++n;
    return n;
}

ProcContext::ProcContext(Database &db, const ProcCallText &call, const QVariantList &values)
    : m_db(db), m_call(call), m_values(values)
{
}

QVariant ProcContext::arg(int i) const
{
    // Positions count from 0 in the code but from 1 in the message. A procedure with optional last
    // markers must look at count() before asking for them.
    if (i < 0 || i >= m_values.size())
        throw DbError(QStringLiteral("存储过程 %1 缺少第 %2 个参数").arg(m_call.procedure).arg(i + 1));
    return m_values.at(i);
}

void ProcContext::setOutput(const QString &name, const QVariant &value)
{
    m_outputs.insert(name.toLower(), value);
}

ProcedureRegistry::ProcedureRegistry() = default;

ProcedureRegistry &ProcedureRegistry::instance()
{
    // Built on the first call, so registration does not depend on the order in which static
    // objects are initialised.
    static ProcedureRegistry registry;
    return registry;
}

void ProcedureRegistry::add(const QString &name, int parameterCount, ProcFunction fn)
{
    // A second registration under the same name replaces the first. minParameterCount keeps its
    // -1, so the marker count must match exactly.
    m_procs.insert(name.toLower(), ProcedureInfo{std::move(fn), parameterCount});
}

void ProcedureRegistry::add(const QString &name, int minParameterCount, int parameterCount, ProcFunction fn)
{
    m_procs.insert(name.toLower(), ProcedureInfo{std::move(fn), parameterCount, minParameterCount});
}

const ProcedureInfo *ProcedureRegistry::find(const QString &name) const
{
    auto it = m_procs.constFind(name.toLower());
    // The pointer leads into the hash and may dangle after a later add.
    return it == m_procs.constEnd() ? nullptr : &it.value();
}

QStringList ProcedureRegistry::names() const
{
    QStringList out = m_procs.keys();
    // The hash has no order of its own; sorting keeps the list the same from run to run.
    out.sort();
    return out;
}

static QVariantList valuesInMarkerOrder(const ProcCallText &call, const QVariantList &given)
{
    if (given.size() == call.params.size())
        return given;
    // For markers :a, :b output, :c the values (1, 3) become (1, null, 3), so that positions in
    // the context still match the markers.
    if (given.size() == call.inputCount()) {
        // Values for the inputs only: outputs start out null.
        QVariantList out;
        int k = 0;
        for (const ProcParam &p : call.params)
            out << (p.output ? QVariant() : given.at(k++));
        return out;
    }
    throw DbError(QStringLiteral("存储过程 %1 的参数个数不符: 需要 %2 个, 给了 %3 个")
                      .arg(call.procedure)
                      .arg(call.params.size())
                      .arg(given.size()));
}

static ProcContext runProcedure(Database &db, const QString &text, const QVariantList &values)
{
    const ProcCallText call = ProcCallText::parse(text);
    const ProcedureInfo *info = ProcedureRegistry::instance().find(call.procedure);
    if (!info)
        throw DbError(QStringLiteral("找不到存储过程: %1").arg(call.procedure));
    // With a minimum of 3 and a count of 5, calls with 3 to 5 markers pass; with -1 only 5 do.
    const int fewest = info->minParameterCount < 0 ? info->parameterCount : info->minParameterCount;
    if (call.params.size() < fewest || call.params.size() > info->parameterCount)
        throw DbError(QStringLiteral("存储过程 %1 的参数个数不符: 需要 %2 个, 给了 %3 个")
                          .arg(call.procedure)
                          .arg(info->parameterCount)
                          .arg(call.params.size()));
    ProcContext ctx(db, call, valuesInMarkerOrder(call, values));
    // Opened after all checks on the call, so a malformed one starts no unit of work. An exception
    // from the implementation skips the commit, and its changes are undone.
    Transaction tx(db);
    info->run(ctx);
    tx.commit();
    return ctx;
}

void ProcCommand::execute()
{
    // Cleared before the run, so that a call that throws does not leave the previous call's
    // results to be read as its own.
    m_outputs.clear();
    m_rows = RowSet();
    ProcContext ctx = runProcedure(m_db, m_text, m_values);
    m_outputs = ctx.outputs();
    m_rows = ctx.rows();
}

RowSet ProcCommand::openDataSet()
{
    execute();
    return m_rows;
}

QVariant ProcCommand::output(const QString &name) const
{
    auto it = m_outputs.constFind(name.toLower());
    // An output the procedure never set throws here, even if the text has a marker for it; one set
    // to null is returned as null.
    if (it == m_outputs.constEnd())
        throw DbError(QStringLiteral("没有这个输出参数: %1").arg(name));
    return it.value();
}

void executeProcedure(Database &db, const QString &text, const QVariantList &values)
{
    runProcedure(db, text, values);
}
