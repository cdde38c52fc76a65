#pragma once

// A card terminal in memory for the tests of 读卡: one batch of download
// lines, then nothing.

#include "attendance_records/terminalcards.h"

#include <QFile>
#include <QStringList>

class HeldRecords final : public TerminalLink {
public:
    explicit HeldRecords(QStringList lines) : m_lines(std::move(lines)) {}
    int openComm(int, const char *) override { return 1; }
    int readRecord(int, int, int, const QString &path) override
    {
        if (m_lines.isEmpty())
            return 0;
        QFile f(path);
        if (!f.open(QIODevice::Append))
            return -1;
        for (const QString &l : m_lines)
            f.write(l.toLatin1() + '\n');
        const int n = int(m_lines.size());
        m_lines.clear();
        return n;
    }
    int closeComm(int) override { return 0; }

private:
    QStringList m_lines;
};
