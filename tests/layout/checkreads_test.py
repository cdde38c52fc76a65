#!/usr/bin/env python3
"""The raw-read checker on a small tree made for the test, compiled by the
flags of its own compile_commands.json: each way a QSqlQuery can be read
raw is planted once and reported (next(), first(), last(), previous() and
seek(); receivers typed, aliased, shadowed, bracketed, indexed, members
declared in another folder's header, the method taken by its address; in
files the build compiles, in an .inl, a .CPP, module units (.cppm, .ixx)
and a source folder named like a build folder, which are read on their
own), the objects with such calls of their own, the checked reads and a
real build tree are left alone, and a file the compiler cannot read is
named.

A line that must be reported ends with a marker: `//! raw <call>` or
`//! unknown <call>`."""
import json
import os
import re
import shlex
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
CHECKER = os.path.join(HERE, '..', '..', 'tools', 'checkreads.py')

FILES = {
    # the tree's own statements and reader, where the raw reads may be
    'database/database.h': '''#pragma once
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
class Database {
public:
    QSqlQuery query(const QString &sql);
    QSqlQuery exec(const QString &sql);
    QSqlDatabase handle() const;
};
''',
    'database/rowread.h': '''#pragma once
#include <QSqlQuery>
bool nextRow(QSqlQuery &q);
''',
    'database/rowread.cpp': '''#include "database/rowread.h"
bool nextRow(QSqlQuery &q) { return q.next(); }
''',
    # the types that stand for a QSqlQuery live where the raw reads may be
    'database/rows.h': '''#pragma once
#include "database/database.h"
#include <QSqlQuery>
using Rows = QSqlQuery;
typedef Rows Cursor;
class RowReader : public Cursor {
};
QSqlQuery personRows(Database &db);
''',
    # a read loop, a single-row read, a pointer, an auto from a statement,
    # a member of the class's own header, every way of moving to a row
    'payroll/bank.cpp': '''#include "payroll/bank.h"
#include "database/database.h"

#include <QSqlQuery>
#include <QStringList>

QStringList lines(Database &db)
{
    QStringList out;
    QSqlQuery q = db.query("select emp_no from person200712");
    while (q.next()) //! raw q.next()
        out << q.value(0).toString();
    return out;
}

QString first(Database &db)
{
    QSqlQuery one(db.handle());
    one.exec("select 1");
    if (one.next()) //! raw one.next()
        return one.value(0).toString();
    return QString();
}

void byPointer(QSqlQuery *rows)
{
    while (rows->next()) { //! raw rows->next()
    }
}

int count(Database &db)
{
    auto rows = db.exec("select 1");
    int n = 0;
    while (rows.next()) //! raw rows.next()
        ++n;
    return n;
}

void Bank::read()
{
    while (m_rows.next()) { //! raw m_rows.next()
    }
}

void moves(Database &db)
{
    QSqlQuery q = db.query("select 1");
    q.first(); //! raw q.first()
    q.last(); //! raw q.last()
    q.previous(); //! raw q.previous()
    q.seek(2); //! raw q.seek(2)
    q.seek(-1, true); //! raw q.seek(-1, true)
    db.query("select 1").first(); //! raw db.query("select 1").first()
}
''',
    'payroll/bank.h': '''#pragma once
#include <QSqlQuery>
class Bank {
    void read();
    QSqlQuery m_rows;
};
''',
    # a statement's result read at once
    'facilities/rooms.cpp': '''#include "database/database.h"

void rooms(Database &db)
{
    while (db.query("select 1").next()) { //! raw db.query("select 1").next()
    }
    // columns counted in bytes by the compiler, in characters here
    QSqlQuery rooms = db.query("select '宿舍'"); rooms.next(); //! raw rooms.next()
}
''',
    # receivers whose type stands for a QSqlQuery, or has none yet
    'payroll/untyped.cpp': '''#include "database/rows.h"

void untyped(Database &db)
{
    auto rows = personRows(db);
    while (rows.next()) { //! raw rows.next()
    }
    Rows aliased = db.query("select 1");
    while (aliased.next()) { //! raw aliased.next()
    }
    Cursor typedefed(db.handle());
    typedefed.last(); //! raw typedefed.last()
    RowReader derived;
    derived.first(); //! raw derived.first()
    const auto each = [](auto &q) {
        while (q.next()) { //! unknown q.next()
        }
    };
    each(aliased);
}
''',
    # a member declared in another folder's header
    'personnel/recordpage.h': '''#pragma once
#include <QSqlQuery>
struct RecordPage {
    QSqlQuery rows;
};
class Records {
public:
    void load();
private:
    QSqlQuery m_rows;
};
''',
    # the spellings a reader of the nearest text gets wrong
    'payroll/spellings.cpp': '''#include "database/database.h"
#include "personnel/recordpage.h"

#include <QSqlQuery>
#include <QStringList>
#include <functional>

// an inner declaration of the same name, gone at its brace
void shadowed(Database &db, const QStringList &names)
{
    QSqlQuery rows = db.query("select 1");
    {
        QStringList rows = names;
        rows.first();
    }
    rows.next(); //! raw rows.next()
}

// a lambda's parameter of the same name, gone with the lambda
int lambdaParameter(Database &db)
{
    QSqlQuery q = db.query("select 1");
    const auto size = [](const QStringList &q) { return q.first().size(); };
    q.next(); //! raw q.next()
    return size({});
}

void bracketed(QSqlQuery &q)
{
    (q).first(); //! raw (q).first()
    (q).next(); //! raw (q).next()
}

void nestedRowNumber(QSqlQuery &q, const QStringList &names)
{
    q.seek(qMax(0, int(names.indexOf(names.first())))); //! raw q.seek(qMax(0, int(names.indexOf(names.first()))))
}

void anotherFoldersHeader(RecordPage &page)
{
    page.rows.first(); //! raw page.rows.first()
}

void Records::load()
{
    m_rows.last(); //! raw m_rows.last()
}

void invoked(QSqlQuery &q)
{
    std::invoke(&QSqlQuery::next, q); //! raw QSqlQuery::next
    std::mem_fn(&QSqlQuery::previous)(q); //! raw QSqlQuery::previous
    bool (QSqlQuery::*move)() = &QSqlQuery::last; //! raw QSqlQuery::last
    (q.*move)();
}

void indexed(QSqlQuery (&q)[2])
{
    q[1].next(); //! raw q[1].next()
}

void qualified(QSqlQuery &q)
{
    q.QSqlQuery::next(); //! raw q.QSqlQuery::next()
}

class Stepper : public QSqlQuery {
public:
    bool step() { return next(); } //! raw next()
};

// a pair's first in a template and a container's first(): not reads
template <class Pair, class List>
int firsts(const Pair &p, const List &list)
{
    return p.first + list.first();
}
''',
    # spellings of a source file's name the build may compile, or not
    'payroll/legacy.CPP': '''#include <QSqlQuery>
void legacy(QSqlQuery &q)
{
    q.last(); //! raw q.last()
}
''',
    'payroll/rows.cppm': '''module;
#include <QSqlQuery>
export module payroll.rows;
export bool readOne(QSqlQuery &q)
{
    return q.next(); //! raw q.next()
}
export {
    inline bool readBack(QSqlQuery &q) { return q.previous(); } //! raw q.previous()
}
''',
    'payroll/cursor.ixx': '''module;
#include <QSqlQuery>
export module payroll.cursor;
export void rewind(QSqlQuery &q)
{
    q.first(); //! raw q.first()
}
''',
    # an inline part of a header, included by nothing compiled
    'payroll/reads.inl': '''#include <QSqlQuery>
inline int countRows(QSqlQuery &q)
{
    int n = 0;
    while (q.next()) //! raw q.next()
        ++n;
    return n;
}
''',
    # a source folder that only sounds like a build folder, not compiled
    'builder/steps.cpp': '''#include <QSqlQuery>
void steps(QSqlQuery &q)
{
    q.next(); //! raw q.next()
}
''',
    # a build tree: made, not written
    'build-clang/CMakeCache.txt': '',
    'build-clang/moc_gen.cpp': '''#include <QSqlQuery>
void gen(QSqlQuery &q)
{
    q.next();
}
''',
    'platform/formulalexer.h': '''#pragma once
#include <QChar>
#include <QString>
class FormulaLexer {
public:
    explicit FormulaLexer(const QString &text);
    QChar next();
};
''',
    # other objects with a next(), first(), last() or seek(), checked
    # reads, and text that only looks like a read
    'platform/files.cpp': '''#include "database/database.h"
#include "database/rowread.h"
#include "platform/formulalexer.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>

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
}

# compiled by the fixture's build; the rest is read on its own
COMPILED = ['database/rowread.cpp', 'payroll/bank.cpp', 'facilities/rooms.cpp', 'payroll/untyped.cpp',
            'payroll/spellings.cpp', 'payroll/legacy.CPP', 'platform/files.cpp', 'build-clang/moc_gen.cpp']


def wanted():
    out = []
    for rel, text in FILES.items():
        for n, line in enumerate(text.splitlines(), 1):
            m = re.search(r'//! (raw|unknown) (.*)$', line)
            if not m:
                continue
            if m.group(1) == 'raw':
                out.append('%s:%d: raw read %s: use nextRow() of database/rowread.h' % (rel, n, m.group(2)))
            else:
                out.append('%s:%d: %s on a receiver of unknown type: name its type, or read through nextRow()'
                           % (rel, n, m.group(2)))
    return out


def qt_flags():
    p = subprocess.run(['pkg-config', '--cflags', 'Qt6Core', 'Qt6Sql'], capture_output=True, text=True, check=True)
    return p.stdout.split()


def write_tree(root):
    for rel, text in FILES.items():
        path = os.path.join(root, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, 'w', encoding='utf-8') as f:
            f.write(text)
    flags = ['-std=c++20', '-I' + root] + qt_flags() + ['-fPIC']
    commands = [{'directory': os.path.join(root, 'build-clang'),
                 'command': shlex.join(['/usr/bin/clang++'] + flags + ['-o', rel + '.o', '-c', os.path.join(root, rel)]),
                 'file': os.path.join(root, rel)} for rel in COMPILED]
    with open(os.path.join(root, 'build-clang', 'compile_commands.json'), 'w', encoding='utf-8') as f:
        json.dump(commands, f)


def run(root):
    p = subprocess.run([sys.executable, CHECKER, '--root', root], capture_output=True, text=True)
    lines = [l for l in p.stdout.splitlines() if not l.startswith('reads:')]
    return p.returncode, lines, p.stderr


def main():
    failures = []

    def expect(cond, what):
        print(('ok   ' if cond else 'FAIL ') + what)
        if not cond:
            failures.append(what)

    with tempfile.TemporaryDirectory() as root:
        write_tree(root)
        code, lines, err = run(root)
        expect(code == 1, 'a tree with raw reads fails %s' % err)
        want = wanted()
        for w in want:
            expect(w in lines, 'reported: ' + w)
        expect(len(lines) == len(want), 'nothing else reported: %s' % sorted(set(lines) - set(want)))

        # the same tree read through the checked reader passes
        for rel in ('payroll/bank.cpp', 'facilities/rooms.cpp', 'payroll/untyped.cpp', 'payroll/reads.inl',
                    'builder/steps.cpp', 'payroll/spellings.cpp', 'payroll/legacy.CPP', 'payroll/rows.cppm',
                    'payroll/cursor.ixx'):
            os.remove(os.path.join(root, rel))
        code, lines, err = run(root)
        expect(code == 0 and not lines, 'a tree without raw reads passes: %s %s' % (lines, err))

        # a file the compiler cannot read hides the types of its reads
        with open(os.path.join(root, 'platform/broken.cpp'), 'w', encoding='utf-8') as f:
            f.write('#include <QSqlQuery>\nvoid broken(Undeclared &q)\n{\n    q.next();\n}\n')
        code, lines, err = run(root)
        expect(code == 1 and len(lines) == 1 and lines[0].startswith('platform/broken.cpp: the compiler cannot read it: '
                                                                     "unknown type name 'Undeclared'"),
               'a file the compiler cannot read is named: %s' % lines)

        # built objects: a file whose object calls no read of QSqlQuery is
        # not parsed (its generic lambda, never instantiated, is no read of
        # the program); one whose object calls a read is, and named
        os.remove(os.path.join(root, 'platform/broken.cpp'))
        built = {'objects/quiet.cpp': '#include <QSqlQuery>\nvoid quiet()\n{\n'
                                      '    auto peek = [](auto &q) { return q.next(); };\n    (void)peek;\n}\n',
                 'objects/loud.cpp': '#include <QSqlQuery>\nbool loud(QSqlQuery &q)\n{\n    return q.next();\n}\n'}
        listing = os.path.join(root, 'build-clang', 'compile_commands.json')
        with open(listing, encoding='utf-8') as f:
            commands = json.load(f)
        for rel, text in built.items():
            path = os.path.join(root, rel)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, 'w', encoding='utf-8') as f:
                f.write(text)
            os.makedirs(os.path.join(root, 'build-clang', os.path.dirname(rel)), exist_ok=True)
            args = ['/usr/bin/clang++', '-std=c++20', '-I' + root] + qt_flags() + ['-fPIC', '-o', rel + '.o', '-c', path]
            subprocess.run(args, cwd=os.path.join(root, 'build-clang'), check=True)
            commands.append({'directory': os.path.join(root, 'build-clang'), 'command': shlex.join(args), 'file': path})
        with open(listing, 'w', encoding='utf-8') as f:
            json.dump(commands, f)
        code, lines, err = run(root)
        expect(code == 1 and lines == ['objects/loud.cpp:4: raw read q.next(): use nextRow() of database/rowread.h'],
               'only the object that calls a read is parsed and named: %s %s' % (lines, err))

        # a unity batch: the build compiles two files inside one generated
        # file (with a flag of its own the files need); each is checked
        # through the batch, the raw read named in its own file
        os.remove(os.path.join(root, 'objects/loud.cpp'))
        commands = [c for c in commands if not c['file'].endswith('loud.cpp')]
        batch = {'batch/first.cpp': '#include <QSqlQuery>\nbool first(BATCH_QUERY &q)\n{\n    return q.next();\n}\n',
                 'batch/second.cpp': '#include "database/rowread.h"\n#include "batch/peek.h"\nbool second(BATCH_QUERY &q)\n{\n'
                                     '    return nextRow(q);\n}\n',
                 # a header only a file of the batch includes: read inside it
                 'batch/peek.h': '#pragma once\n#include <QSqlQuery>\ninline bool peek(BATCH_QUERY &q)\n{\n'
                                 '    return q.first();\n}\n'}
        unity = os.path.join(root, 'build-clang', 'CMakeFiles', 'batch.dir', 'Unity', 'unity_0_cxx.cxx')
        os.makedirs(os.path.dirname(unity), exist_ok=True)
        os.makedirs(os.path.join(root, 'batch'), exist_ok=True)
        with open(unity, 'w', encoding='utf-8') as f:
            for rel, text in batch.items():
                with open(os.path.join(root, rel), 'w', encoding='utf-8') as g:
                    g.write(text)
                if rel.endswith('.cpp'):
                    f.write('/* generated */\n#include "%s"\n\n' % os.path.join(root, rel))
        args = ['/usr/bin/clang++', '-std=c++20', '-I' + root, '-DBATCH_QUERY=QSqlQuery'] + qt_flags() + \
            ['-fPIC', '-o', 'batch.o', '-c', unity]
        commands.append({'directory': os.path.join(root, 'build-clang'), 'command': shlex.join(args), 'file': unity})
        with open(listing, 'w', encoding='utf-8') as f:
            json.dump(commands, f)
        code, lines, err = run(root)
        expect(code == 1 and lines == ['batch/first.cpp:4: raw read q.next(): use nextRow() of database/rowread.h',
                                       'batch/peek.h:5: raw read q.first(): use nextRow() of database/rowread.h'],
               'the files of a unity batch are read through it: %s %s' % (lines, err))
    print("%d failed" % len(failures))
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
