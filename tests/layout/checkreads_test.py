#!/usr/bin/env python3
"""The raw-read checker on a small tree made for the test: each way a
QSqlQuery can be read raw is planted once and reported (next(), first(),
last(), previous() and seek(); receivers typed, aliased or untyped; in a
.inl file and in a source folder named like a build folder), the objects
with such calls of their own, the checked reads and a real build tree are
left alone."""
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
CHECKER = os.path.join(HERE, '..', '..', 'tools', 'checkreads.py')

FILES = {
    # a read loop, a single-row read, a pointer, an auto from a statement
    'payroll/bank.cpp': '''#include "payroll/bank.h"

#include <QSqlQuery>

QStringList lines(Database &db)
{
    QStringList out;
    QSqlQuery q = db.query("select emp_no from person200712");
    while (q.next())
        out << q.value(0).toString();
    return out;
}

QString first(Database &db)
{
    QSqlQuery one(db.handle());
    one.exec("select 1");
    if (one.next())
        return one.value(0).toString();
    return QString();
}

void byPointer(QSqlQuery *rows)
{
    while (rows->next()) {
    }
}

int count(Database &db)
{
    auto rows = db.exec("select 1");
    int n = 0;
    while (rows.next())
        ++n;
    return n;
}

void Bank::read()
{
    while (m_rows.next()) {
    }
}

// every way a QSqlQuery moves to a row
void moves(Database &db)
{
    QSqlQuery q = db.query("select 1");
    q.first();
    q.last();
    q.previous();
    q.seek(2);
    q.seek(-1, true);
    db.query("select 1").first();
}
''',
    'payroll/bank.h': '''#pragma once
#include <QSqlQuery>
class Bank {
    void read();
    QSqlQuery m_rows;
};
''',
    # a receiver whose type cannot be told
    'facilities/rooms.cpp': '''#include "facilities/rooms.h"

void rooms(Database &db)
{
    while (db.query("select 1").next()) {
    }
}
''',
    # receivers whose type does not show, or stands for a QSqlQuery
    'payroll/untyped.cpp': '''#include "database/rows.h"

void untyped(Database &db)
{
    auto rows = personRows(db);
    while (rows.next()) {
    }
    Rows aliased = db.query("select 1");
    while (aliased.next()) {
    }
    Cursor typedefed(db.handle());
    typedefed.last();
    RowReader derived;
    derived.first();
    const auto each = [](auto &q) {
        while (q.next()) {
        }
    };
    each(aliased);
}
''',
    # the types that stand for a QSqlQuery live where the raw reads may be
    'database/rows.h': '''#pragma once
#include <QSqlQuery>
using Rows = QSqlQuery;
typedef Rows Cursor;
class RowReader : public Cursor {
};
''',
    # an inline part of a header
    'payroll/reads.inl': '''inline int countRows(QSqlQuery &q)
{
    int n = 0;
    while (q.next())
        ++n;
    return n;
}
''',
    # a source folder that only sounds like a build folder
    'builder/steps.cpp': '''void steps(QSqlQuery &q)
{
    q.next();
}
''',
    # a build tree: made, not written
    'build-clang/CMakeCache.txt': '',
    'build-clang/moc_gen.cpp': '''void gen(QSqlQuery &q)
{
    q.next();
}
''',
    # other objects with a next(), first(), last() or seek(), checked
    # reads, and text that only looks like a read
    'platform/files.cpp': '''#include "platform/files.h"

#include "database/rowread.h"

#include <QDirIterator>
#include <QRegularExpression>

int files(const QString &dir, Database &db)
{
    int n = 0;
    QDirIterator it(dir);
    while (it.next().size())
        ++n;
    QRegularExpressionMatchIterator m = QRegularExpression("a").globalMatch("aa");
    while (m.hasNext())
        m.next();
    QRegularExpressionMatchIterator words = QRegularExpression("b").globalMatch("bb");
    words.next();
    auto dirs = QDirIterator(dir);
    dirs.next();
    QStringList names{"a"};
    n += names.first().size() + names.last().size() + dir.first(1).size() + dir.split(",").first().size();
    QFile file(dir);
    file.seek(0);
    FormulaLexer lexer("1+2");
    lexer.next();
    QSqlQuery q = db.query("select 1");
    while (nextRow(q))
        ++n;
    // q.next() in a comment
    const char *text = "q.next()";
    return n + int(text[0]);
}
''',
    # the reader itself reads raw
    'database/rowread.cpp': '''#include <QSqlQuery>
bool nextRow(QSqlQuery &q) { return q.next(); }
''',
}

WANTED = [
    'payroll/bank.cpp:9: raw read q.next(): use nextRow() of database/rowread.h',
    'payroll/bank.cpp:18: raw read one.next(): use nextRow() of database/rowread.h',
    'payroll/bank.cpp:25: raw read rows->next(): use nextRow() of database/rowread.h',
    'payroll/bank.cpp:33: raw read rows.next(): use nextRow() of database/rowread.h',
    'payroll/bank.cpp:40: raw read m_rows.next(): use nextRow() of database/rowread.h',
    'facilities/rooms.cpp:5: ).next() on a receiver of unknown type: name its type, or read through nextRow()',
    'payroll/bank.cpp:48: raw read q.first(): use nextRow() of database/rowread.h',
    'payroll/bank.cpp:49: raw read q.last(): use nextRow() of database/rowread.h',
    'payroll/bank.cpp:50: raw read q.previous(): use nextRow() of database/rowread.h',
    'payroll/bank.cpp:51: raw read q.seek(2): use nextRow() of database/rowread.h',
    'payroll/bank.cpp:52: raw read q.seek(-1, true): use nextRow() of database/rowread.h',
    'payroll/bank.cpp:53: raw read ).first(): use nextRow() of database/rowread.h',
    'payroll/untyped.cpp:6: rows.next() on a receiver of unknown type: name its type, or read through nextRow()',
    'payroll/untyped.cpp:9: raw read aliased.next(): use nextRow() of database/rowread.h',
    'payroll/untyped.cpp:12: raw read typedefed.last(): use nextRow() of database/rowread.h',
    'payroll/untyped.cpp:14: raw read derived.first(): use nextRow() of database/rowread.h',
    'payroll/untyped.cpp:16: q.next() on a receiver of unknown type: name its type, or read through nextRow()',
    'payroll/reads.inl:4: raw read q.next(): use nextRow() of database/rowread.h',
    'builder/steps.cpp:3: raw read q.next(): use nextRow() of database/rowread.h',
]


def run(root):
    p = subprocess.run([sys.executable, CHECKER, '--root', root], capture_output=True, text=True)
    lines = [l for l in p.stdout.splitlines() if not l.startswith('reads:')]
    return p.returncode, lines


def main():
    failures = []

    def expect(cond, what):
        print(('ok   ' if cond else 'FAIL ') + what)
        if not cond:
            failures.append(what)

    with tempfile.TemporaryDirectory() as root:
        for rel, text in FILES.items():
            path = os.path.join(root, rel)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, 'w', encoding='utf-8') as f:
                f.write(text)
        code, lines = run(root)
        expect(code == 1, 'a tree with raw reads fails')
        for w in WANTED:
            expect(w in lines, 'reported: ' + w)
        expect(len(lines) == len(WANTED), 'nothing else reported: %s' % sorted(set(lines) - set(WANTED)))

        # the same tree read through the checked reader passes
        for rel in ('payroll/bank.cpp', 'facilities/rooms.cpp', 'payroll/untyped.cpp', 'payroll/reads.inl',
                    'builder/steps.cpp'):
            os.remove(os.path.join(root, rel))
        code, lines = run(root)
        expect(code == 0 and not lines, 'a tree without raw reads passes: %s' % lines)
    print("%d failed" % len(failures))
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
