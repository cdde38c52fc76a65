#pragma once

// A stand-in around a registered procedure for tests: records the calls
// (their arguments by position) while it lives, and restores the registered
// one when it goes.

#include "database/procedures.h"

#include <QList>
#include <QString>
#include <QVariantList>
#include <optional>

// Records the calls of a procedure while it lives; the registered one still
// runs unless a stand-in is given.
class ProcedureSpy {
public:
    explicit ProcedureSpy(const QString &name, ProcFunction standIn = nullptr) : m_name(name)
    {
        if (const ProcedureInfo *info = ProcedureRegistry::instance().find(name))
            m_saved = *info;
        const ProcFunction real = standIn ? standIn : m_saved ? m_saved->run : ProcFunction();
        ProcedureRegistry::instance().add(name, m_saved ? m_saved->minParameterCount : -1,
                                          m_saved ? m_saved->parameterCount : 0, [this, real](ProcContext &ctx) {
            QVariantList args;
            for (int i = 0; i < ctx.count(); ++i)
                args << ctx.arg(i);
            calls << args;
            if (real)
                real(ctx);
        });
    }
    ~ProcedureSpy()
    {
        if (m_saved)
            ProcedureRegistry::instance().add(m_name, m_saved->minParameterCount, m_saved->parameterCount, m_saved->run);
    }

    QList<QVariantList> calls;

private:
    QString m_name;
    std::optional<ProcedureInfo> m_saved;
};
