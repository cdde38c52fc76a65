#pragma once

#include "database/rowset.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

class Database;

// The stored procedures of the system, implemented in C++ and called with the
// original's own texts: "execute At_DelAttAccount :filename". The command
// parses the name and the markers, binds the values by position and runs the
// implementation registered under that name, on the caller's connection and
// inside the caller's transaction, in a unit of work of its own: a procedure
// that fails changes nothing.

struct ProcParam {
    QString name;
    bool output = false;
};

// A parsed "execute Name :a,:b output" text.
struct ProcCallText {
    QString procedure;
    QList<ProcParam> params;

    // Throws DbError when the text is not a procedure call.
    static ProcCallText parse(const QString &text);
    int inputCount() const;
};

// What an implementation sees: the connection, the values by position (in
// marker order; output markers carry their initial value or null), and the
// places for output values and returned rows.
class ProcContext {
public:
    ProcContext(Database &db, const ProcCallText &call, const QVariantList &values);

    Database &db() { return m_db; }
    int count() const { return m_values.size(); }
    QVariant arg(int i) const;
    QString text(int i) const { return arg(i).toString(); }
    int integer(int i) const { return arg(i).toInt(); }
    void setOutput(const QString &name, const QVariant &value);
    void setRows(const RowSet &rows) { m_rows = rows; }

    const QHash<QString, QVariant> &outputs() const { return m_outputs; }
    const RowSet &rows() const { return m_rows; }

private:
    Database &m_db;
    const ProcCallText &m_call;
    QVariantList m_values;
    QHash<QString, QVariant> m_outputs;
    RowSet m_rows;
};

using ProcFunction = std::function<void(ProcContext &)>;

struct ProcedureInfo {
    ProcFunction run;
    int parameterCount = 0;  // markers the procedure takes, outputs included
    // Fewer markers, down to this many, leave the last ones out (a caller
    // that has nothing to pass for them); -1: exactly parameterCount.
    int minParameterCount = -1;
};

// The procedures known to the program, by name without regard to case. The
// component knows none by itself: each module registers its own when the
// program starts (see app/modules.h).
class ProcedureRegistry {
public:
    static ProcedureRegistry &instance();
    void add(const QString &name, int parameterCount, ProcFunction fn);
    // A procedure whose last markers may be left out.
    void add(const QString &name, int minParameterCount, int parameterCount, ProcFunction fn);
    const ProcedureInfo *find(const QString &name) const;
    QStringList names() const;

private:
    ProcedureRegistry();
    QHash<QString, ProcedureInfo> m_procs;
};

// The shared command: set its text and values, execute, read outputs by name
// or the returned rows.
class ProcCommand {
public:
    explicit ProcCommand(Database &db) : m_db(db) {}

    void setCommandText(const QString &text) { m_text = text; }
    QString commandText() const { return m_text; }
    // Values by position: one per marker, or one per input marker.
    void setParameters(const QVariantList &values) { m_values = values; }

    void execute();
    // Runs a row-returning procedure and hands back its rows.
    RowSet openDataSet();

    QVariant output(const QString &name) const;

private:
    Database &m_db;
    QString m_text;
    QVariantList m_values;
    QHash<QString, QVariant> m_outputs;
    RowSet m_rows;
};

// Convenience for callers: one call of a procedure text with values.
void executeProcedure(Database &db, const QString &text, const QVariantList &values);
