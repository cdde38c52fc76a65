#!/usr/bin/env python3
"""The "for update" check on a small tree: the two helpers pass, a private
copy in a module's code is reported, comments and tests are not. The
person-table writes: under the persons' locks taken before (in the
function, by a caller of the same file, through a helper of a header
included) they pass; a write before the lock, one whose lock is taken only
in a lambda run later, and one without any lock are reported; another
table's write, a comment and a test are not."""
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
CHECKER = os.path.join(HERE, '..', '..', 'tools', 'checkforupdate.py')

TREE = {
    'core/personlock.cpp': '"order by p.emp_no collate \\"C\\" for update of p"\n',
    'core/rowlock.cpp': 'return select + QStringLiteral(" for update");\n',
    'facilities/canteen.cpp': '// a row locked for update, said in a comment\n'
                              'QString s = QStringLiteral("select 1 from %1 FOR\n  UPDATE");\n',
    'facilities/dormstore.cpp': '/* for update\n */ QString t = u"select x from y for no key update"_s;\n',
    'tests/facilities/plant_dbtest.cpp': 'db.exec("select 1 from person200712 for update");\n',
    # person-table writes: under the locks the function takes first, in a
    # helper of the same file or of a header included, or not at all
    'core/helper.h': 'void lockThem(Database &db, const QStringList &e);\n',
    'core/helper.cpp': '#include "core/helper.h"\n'
                       'void lockThem(Database &db, const QStringList &e)\n'
                       '{\n'
                       '    PersonLock::Take(db, code, e);\n'
                       '}\n',
    'payroll/store.cpp': '#include "core/helper.h"\n'
                         'namespace {\n'
                         'void write(Database &db, qint64 issue)\n'
                         '{\n'
                         '    db.exec(u"update %1 set salary=0 where issue=?"_s.arg(m_personTable), {issue});\n'
                         '}\n'
                         '}  // namespace\n'
                         'void Store::locked(const QList<qint64> &rows)\n'
                         '{\n'
                         '    Transaction tx(m_db);\n'
                         '    PersonLock::TakeRows(m_db, m_code, rows);\n'
                         '    for (qint64 r : rows)\n'
                         '        write(m_db, r);\n'
                         '}\n'
                         'void Store::byHelper(const QStringList &e)\n'
                         '{\n'
                         '    const QString sql = QStringLiteral("update person%1 set memo=1").arg(m_suffix);\n'
                         '    lockThem(m_db, e);\n'
                         '    m_db.exec(sql);\n'
                         '}\n'
                         'void Store::tooLate(const QStringList &e)\n'
                         '{\n'
                         '    const QString table = AccountTables::sharedTable(QStringLiteral("person"), m_code);\n'
                         '    m_db.exec(QStringLiteral("delete from %1 where cz=1").arg(table));\n'
                         '    PersonLock::Take(m_db, m_code, e);\n'
                         '}\n'
                         'void Store::other()\n'
                         '{\n'
                         '    m_db.exec(u"update %1 set persons=0"_s.arg(m_roomTable));\n'
                         '    // update person200712 set x=1, said in a comment\n'
                         '}\n'
                         'void Store::later(qint64 issue)\n'
                         '{\n'
                         '    connect(this, &Store::go, [this, issue] { PersonLock::TakeRows(m_db, m_code, {issue}); });\n'
                         '    m_db.exec(u"insert into %2 (emp_no) values (%1)"_s.arg(issue).arg(personTable()), {});\n'
                         '}\n',
    'scheduling/unlocked.cpp': 'void rename(Database &db, const QString &name)\n'
                               '{\n'
                               '    db.exec(QStringLiteral("update %1 set team_name=?")\n'
                               '                .arg(m_personTable), {name});\n'
                               '}\n',
    'tests/scheduling/plant_dbtest.cpp': 'db.exec("update person200712 set memo=1");\n',
}


def main():
    failures = []
    with tempfile.TemporaryDirectory() as root:
        for rel, text in TREE.items():
            path = os.path.join(root, rel)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, 'w', encoding='utf-8') as f:
                f.write(text)
        p = subprocess.run([sys.executable, CHECKER, '--root', root], capture_output=True, text=True)
    lines = [l.split(': ')[0] for l in p.stdout.splitlines() if not l.startswith('for update')]
    wanted = ['facilities/canteen.cpp:2', 'facilities/dormstore.cpp:2', 'payroll/store.cpp:24',
              'payroll/store.cpp:35', 'scheduling/unlocked.cpp:3']
    checks = [(p.returncode == 1, 'a tree with private copies fails'),
              (lines == wanted, 'reported exactly %s: %s' % (wanted, lines))]
    for ok, what in checks:
        print(('ok   ' if ok else 'FAIL ') + what)
        if not ok:
            failures.append(what)
    print('%d passed, %d failed' % (len(checks) - len(failures), len(failures)))
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
