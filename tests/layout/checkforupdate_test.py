#!/usr/bin/env python3
"""The "for update" check on a small tree: the two helpers pass, a private
copy in a module's code is reported, comments and tests are not."""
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
    lines = [l.split(': ')[0] for l in p.stdout.splitlines() if not l.startswith('for update:')]
    wanted = ['facilities/canteen.cpp:2', 'facilities/dormstore.cpp:2']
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
