#!/usr/bin/env python3
"""Rows are locked as they are read in two places only: core/personlock.cpp
(persons, in the one order every writer keeps) and core/rowlock.cpp (other
rows, refusing a person table). A "for update" anywhere else in the program's
code is reported: a private copy would lock persons in an order of its own.

A write of an account's person table (UPDATE, DELETE or INSERT of
person<suffix>) goes through the persons' locks: the function that holds the
statement takes them (a call of PersonLock::Take, TakeResigned, TakeWhere,
TakeRows or HeldByPartner, or of a function of the same file that does)
before the statement, or every function of its file that calls it does so
before the call. A write the statement's own file never reaches under the
locks is reported, unless it is allowed below with the reason it is safe.

The SQL is read from string literals: the table is the literal's own
("update person%1 ...") or the .arg() value its marker stands for
("update %1 ...".arg(m_personTable)), recognized by its name (a person
table variable: person, personTable, m_person, plan.personTable ...) or by
the initializer of a variable of that name in the function or the file
(sharedTable(u"person"_s, code)). Comments are left out; tests and build
trees are not the program's code."""
import argparse
import os
import re
import sys

ALLOWED = {'core/personlock.cpp', 'core/rowlock.cpp'}
SKIPPED_DIRS = {'.git', 'tests', 'build', 'bench'}
LOCKING = re.compile(r'for\s+(no\s+key\s+)?update', re.IGNORECASE)
COMMENT_OR_STRING = re.compile(r'//[^\n]*|/\*.*?\*/|R"([^(\s]*)\(.*?\)\1"|"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'',
                               re.DOTALL)

# Person-table writes that are safe without the persons' locks, by file and
# function, each with its reason.
WRITE_ALLOWANCES = {
}

LOCK_CALL = re.compile(r'\bPersonLock\s*::\s*(Take|TakeResigned|TakeWhere|TakeRows|HeldByPartner)\s*\(')
WRITE = re.compile(r'\b(update|delete\s+from|insert\s+into)\s+("?)([A-Za-z_%][\w%]*)', re.IGNORECASE)
PERSON_LITERAL = re.compile(r'^person(%\d+|\d{6}k?)?$', re.IGNORECASE)
# a value naming the person table: its last name part
PERSON_NAME = re.compile(r'(^|[.>:])(m_)?person(s?table|tbl)?(\(\))?$', re.IGNORECASE)
PERSON_INIT = re.compile(r'"person"|person(s?Table|Tbl)\b|\bPersonRecord::tableName\b', re.IGNORECASE)
ARG_CALL = re.compile(r'(?:\s|_s|\))*\.arg\s*\(')
PREPROCESSOR = re.compile(r'^[ \t]*#[^\n]*', re.MULTILINE)
KEYWORDS = {'if', 'for', 'while', 'switch', 'catch', 'return', 'sizeof', 'decltype', 'alignof', 'static_assert'}


def blank(text, keep_strings):
    """Comments blanked (line count kept); string contents too unless kept."""
    def repl(m):
        s = m.group(0)
        if s.startswith('//') or s.startswith('/*'):
            return re.sub(r'[^\n]', ' ', s)
        if keep_strings:
            return s
        return s[0] + re.sub(r'[^\n]', ' ', s[1:-1]) + s[-1] if not s.startswith('R"') else \
            'R"' + re.sub(r'[^\n]', ' ', s[2:-1]) + '"'
    out = COMMENT_OR_STRING.sub(repl, text)
    if not keep_strings:
        # preprocessor lines are no part of the code's structure
        out = PREPROCESSOR.sub(lambda m: ' ' * len(m.group(0)), out)
    return out


class Function:
    def __init__(self, name, start, end):
        self.name = name            # as written: Class::name or name
        self.short = name.split('::')[-1]
        self.start, self.end = start, end   # the body, braces included


def matching(text, open_at):
    depth = 0
    for i in range(open_at, len(text)):
        c = text[i]
        if c == '{':
            depth += 1
        elif c == '}':
            depth -= 1
            if depth == 0:
                return i
    return len(text) - 1


FUNC_HEAD = re.compile(r'([~\w:]+)\s*\([^;{}]*\)\s*(const\s*)?(noexcept\s*)?(override\s*)?(->[^{;]*)?(:[^;{]*)?$',
                       re.DOTALL)


def functions(struct):
    """The function bodies at namespace level of a source file."""
    out = []
    i, head_from = 0, 0
    while i < len(struct):
        c = struct[i]
        if c in ';}':
            head_from = i + 1
        elif c == '{':
            head = struct[head_from:i].strip()
            if re.match(r'^(inline\s+)?namespace\b[\w\s:]*$', head) or re.match(r'^extern\s+"\s*C\s*"$', head):
                head_from = i + 1
                i += 1
                continue
            end = matching(struct, i)
            m = FUNC_HEAD.search(head)
            if m and not re.match(r'^(class|struct|union|enum)\b', head) and '=' not in head[:m.start()]:
                name = m.group(1)
                if name.split('::')[-1] not in KEYWORDS:
                    out.append(Function(name, i, end + 1))
            i = end
            head_from = end + 1
        i += 1
    return out


def statement_end(text, at):
    depth = 0
    for i in range(at, len(text)):
        c = text[i]
        if c in '([{':
            depth += 1
        elif c in ')]}':
            if depth == 0:
                return i
            depth -= 1
        elif c == ';' and depth == 0:
            return i
    return len(text)


def split_args(text):
    args, depth, cur = [], 0, ''
    for c in text:
        if c in '([{':
            depth += 1
        elif c in ')]}':
            depth -= 1
        if c == ',' and depth == 0:
            args.append(cur.strip())
            cur = ''
        else:
            cur += c
    if cur.strip():
        args.append(cur.strip())
    return args


def arg_values(code, struct, after):
    """The values of the .arg() calls chained after a literal, in order."""
    values = []
    i = after
    while True:
        m = ARG_CALL.match(struct, i)
        if not m:
            break
        close = statement_end(struct, m.end())
        values += split_args(code[m.end():close])
        i = close + 1
    return values


def initializer(code, body_from, at, name):
    """What a variable of the name was given, in the function before the
    statement, else anywhere in the file (a member set by a constructor)."""
    pattern = re.compile(r'(?<![\w.>])' + re.escape(name) + r'\s*(=(?!=)|\(|\{)')
    for lo, hi in ((body_from, at), (0, len(code))):
        found = []
        for m in pattern.finditer(code, lo, hi):
            start = m.end()
            end = code.find(';', start) if m.group(1) == '=' else statement_end(code, start)
            found.append(code[start:end])
        if found:
            return ' '.join(found)
    return ''


def names_person_table(value, code, body_from, at):
    v = value.strip()
    v = re.sub(r'^(QStringLiteral|QString|u|QLatin1String)\s*\(|\)$', '', v).strip()
    if PERSON_NAME.search(v) or PERSON_INIT.search(v):
        return True
    if re.fullmatch(r'[A-Za-z_]\w*', v):
        return bool(PERSON_INIT.search(initializer(code, body_from, at, v)))
    return False


def literal_groups(code, struct, start, end):
    """String literals of a body, adjacent ones joined: (text, end)."""
    out = []
    for m in re.finditer(r'(?:u8|u|U|L)?(?:R"([^(\s]*)\(.*?\)\1"|"(?:\\.|[^"\\\n])*")', code[start:end], re.DOTALL):
        a, b = start + m.start(), start + m.end()
        text = m.group(0)
        text = text[text.index('"') + 1:-1]
        if out and not code[out[-1][2]:a].strip():
            out[-1] = (out[-1][0], out[-1][1] + text, b)
        else:
            out.append((a, text, b))
    return out


def person_writes(code, struct, f):
    """Positions of the function's person-table writes."""
    out = []
    for at, text, end in literal_groups(code, struct, f.start, f.end):
        values = None
        for m in WRITE.finditer(text):
            table = m.group(3)
            if PERSON_LITERAL.match(table):
                out.append((run_at(struct, f, at), m.group(1).split()[0].upper()))
                continue
            marker = re.fullmatch(r'%(\d+)', table)
            if not marker:
                continue
            if values is None:
                values = arg_values(code, struct, end)
            markers = sorted({int(x) for x in re.findall(r'%(\d+)', text)})
            index = markers.index(int(marker.group(1)))
            if index < len(values) and names_person_table(values[index], code, f.start, at):
                out.append((run_at(struct, f, at), m.group(1).split()[0].upper()))
    return out


SQL_VARIABLE = re.compile(r'(?:^|[;{}])\s*(?:const\s+)?[A-Za-z_][\w:<>]*\s+(\w+)\s*[=({][^;]*$')


def run_at(struct, f, at):
    """Where the statement runs: a text kept in a variable first (a string,
    a prepared statement), runs where the variable is next named."""
    m = SQL_VARIABLE.search(struct[:at], f.start)
    if not m:
        return at
    end = statement_end(struct, at)
    use = re.compile(r'\b' + re.escape(m.group(1)) + r'\b').search(struct, end, f.end)
    return use.start() if use else at


INCLUDE = re.compile(r'^[ \t]*#\s*include\s+"([^"]+)"', re.MULTILINE)
ROOT = '.'
_header_includes = {}


def included(text):
    """The tree's headers a file includes, directly or through others."""
    out = set()
    todo = INCLUDE.findall(text)
    while todo:
        h = todo.pop()
        if h in out:
            continue
        out.add(h)
        if h not in _header_includes:
            try:
                with open(os.path.join(ROOT, h), encoding='utf-8', errors='replace') as f:
                    _header_includes[h] = INCLUDE.findall(f.read())
            except OSError:
                _header_includes[h] = []
        todo += _header_includes[h]
    return out


class Source:
    def __init__(self, rel, text):
        self.rel, self.text = rel, text
        self.code = blank(text, keep_strings=True)
        self.struct = blank(text, keep_strings=False)
        self.funcs = functions(self.struct)
        self.includes = included(text)
        for f in self.funcs:
            f.source = self


CALL = re.compile(r'(\.|->|::)?\s*([A-Za-z_]\w*)\s*\(')


LAMBDA = re.compile(r'\[[^\[\];{}]*\]\s*(?:\((?:[^()]|\([^()]*\))*\))?\s*(?:mutable\s*)?(?:->\s*[\w:<>&*\s]+?)?\{')


def lambda_of(f, pos):
    """The innermost lambda body of f holding the position, or None."""
    if not hasattr(f, 'lambdas'):
        f.lambdas = []
        for m in LAMBDA.finditer(f.source.struct, f.start, f.end):
            open_at = m.end() - 1
            f.lambdas.append((open_at, matching(f.source.struct, open_at) + 1))
    best = None
    for lo, hi in f.lambdas:
        if lo <= pos < hi and (best is None or lo > best[0]):
            best = (lo, hi)
    return best


class CallGraph:
    """Calls by name: within a file, a name its file defines is that
    function; across files, a name defined once in the tree is that one, and
    a lock helper is any name whose every definition takes the locks."""

    def __init__(self, sources):
        self.defs = {}
        for src in sources:
            for f in src.funcs:
                self.defs.setdefault(f.short, []).append(f)
        # each function's calls: (position, the functions the name may be)
        self.calls = {}
        self.callers_of = {}
        for src in sources:
            local = {}
            for f in src.funcs:
                local.setdefault(f.short, []).append(f)
            for f in src.funcs:
                found = []
                for m in CALL.finditer(src.struct, f.start, f.end):
                    name = m.group(2)
                    if name in KEYWORDS or name not in self.defs:
                        continue
                    member = None if m.group(1) == '::' else m.group(1) in ('.', '->')
                    if name in local:
                        if member:
                            continue
                        defs, reaches = local[name], local[name]
                    else:
                        defs = [g for g in self.defs[name] if self.visible(src, g, member)]
                        if not defs:
                            continue
                        reaches = defs if len(defs) == 1 else []
                    found.append((m.start(), defs, lambda_of(f, m.start())))
                    for g in reaches:
                        if g is not f:
                            self.callers_of.setdefault(g, []).append((f, m.start()))
                self.calls[f] = found
        self.locks_at = {}

    @staticmethod
    def visible(src, g, member):
        """Whether a call in src may reach g of another file: src includes
        g's header; a member function (of a class src names) is called on
        an object, a free one bare."""
        header = g.source.rel[:-len('.cpp')] + '.h'
        if header not in src.includes:
            return False
        owner = g.name.split('::')[-2] if '::' in g.name else None
        if member is None:
            return True  # qualified: a namespace's function or a static member
        if owner is None or owner[0].islower():
            return not member
        return member and re.search(r'\b' + re.escape(owner) + r'\b', src.struct) is not None

    def first_lock(self, f):
        """Where f first holds the persons' locks, None when never: its own
        call of PersonLock, or its first call of a function that takes them
        (settled over the whole tree until nothing changes)."""
        if not self.locks_at:
            at = {}
            for g in self.calls:
                direct = [m.start() for m in LOCK_CALL.finditer(g.source.struct, g.start, g.end)
                          if lambda_of(g, m.start()) is None]
                at[g] = direct[0] if direct else None
            changed = True
            while changed:
                changed = False
                for g, calls in self.calls.items():
                    for pos, defs, inner in calls:
                        if inner is not None:
                            continue  # a lambda runs when it is called, not where it is written
                        if at[g] is not None and pos >= at[g]:
                            break
                        if all(h is not g and at.get(h) is not None for h in defs):
                            at[g] = pos
                            changed = True
                            break
            self.locks_at = at
        return self.locks_at.get(f)

    def covered(self, f, at, seen=()):
        """The write at `at` of f runs under the locks."""
        inner = lambda_of(f, at)
        if inner is not None:
            # the lambda's own locks before the write, or the function's
            # before the lambda
            if any(inner[0] <= m.start() < at for m in LOCK_CALL.finditer(f.source.struct, inner[0], at)):
                return True
            for pos, defs, where in self.calls[f]:
                if where == inner and pos < at and all(h is not f and self.first_lock(h) is not None for h in defs):
                    return True
            at = inner[0]
        lock = self.first_lock(f)
        if lock is not None and lock < at:
            return True
        if f in seen:
            return True
        callers = self.callers_of.get(f, [])
        return bool(callers) and all(self.covered(g, pos, seen + (f,)) for g, pos in callers)


def write_findings(sources):
    graph = CallGraph(sources)
    out = []
    for src in sources:
        for f in src.funcs:
            for at, verb in person_writes(src.code, src.struct, f):
                if (src.rel, f.name) in WRITE_ALLOWANCES or graph.covered(f, at):
                    continue
                line = src.text.count('\n', 0, at) + 1
                out.append('%s:%d: %s of a person table in %s outside the persons\' locks'
                           % (src.rel, line, verb, f.name))
    return out


def program_files(root):
    for folder, dirs, files in os.walk(root):
        rel_folder = os.path.relpath(folder, root)
        dirs[:] = sorted(d for d in dirs if not (rel_folder == '.' and (d in SKIPPED_DIRS or d.startswith('build'))))
        for name in sorted(files):
            if name.endswith(('.cpp', '.h')):
                path = os.path.join(folder, name)
                yield os.path.relpath(path, root).replace(os.sep, '/'), path


def findings(root):
    global ROOT
    ROOT = root
    out = []
    sources = []
    for rel, path in program_files(root):
        with open(path, encoding='utf-8', errors='replace') as f:
            text = f.read()
        if rel not in ALLOWED:
            nc = blank(text, keep_strings=True)
            for m in LOCKING.finditer(nc):
                line = nc.count('\n', 0, m.start()) + 1
                out.append('%s:%d: "%s" outside core/personlock.cpp and core/rowlock.cpp'
                           % (rel, line, ' '.join(m.group(0).split())))
        if rel.endswith('.cpp'):
            sources.append(Source(rel, text))
    return out + write_findings(sources)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--root', required=True)
    args = parser.parse_args()
    found = findings(args.root)
    for f in found:
        print(f)
    print('for update and person-table writes: %d finding(s)' % len(found))
    return 1 if found else 0


if __name__ == '__main__':
    sys.exit(main())
