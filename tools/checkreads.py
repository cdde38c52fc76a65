#!/usr/bin/env python3
"""Refuses raw reads of a QSqlQuery outside database/.

    checkreads.py --root DIR [--build DIR] [--jobs N]

QSqlQuery::next() returns false both after the last row and when reading
failed (a damaged SQLite page, a PostgreSQL statement that fails on a later
row), so a loop over it ends early in silence and a partial result passes
for a whole one; first(), last(), previous() and seek() move to a row the
same way. Every read goes through nextRow() of database/rowread.h, which
throws DbError with the database's reason.

What a call reads is decided the way the compiler decides it: each file is
parsed by libclang (python3-clang) with the flags of the build's
compile_commands.json (its precompiled header included), and a spot that
names next, first, last, previous or seek is reported when the compiler
resolves it to QSqlQuery's method, whatever spelling the receiver takes (a
shadowed or aliased name, `(q).first()`, `q[1].next()`, a member declared
anywhere, a call's result, a class derived from QSqlQuery) and however the
method is reached (`&QSqlQuery::next` for std::invoke or a member pointer).
A call whose receiver's type depends on a template parameter (a generic
lambda's `auto` parameter) has no type until it is used: reported too, so
that its type is written out or the read goes through nextRow().

--build names the build tree whose compile_commands.json gives the flags
(default: the first top-level folder of the root that CMake configured). A
file the build does not compile (a header, an .inl, a file of no target) is
read inside a compiled file that includes it, else on its own with the
flags of the build's nearest file; a file of a unity batch (CMake's
generated file that includes a few of a target's files) is read through
that file, with its flags. A file the compiler cannot read is
reported: an error would hide the types of its reads. What a file gave is
kept in the build tree (checkreads-cache.json) with the times and sizes of
every file it read, so a later run parses only what changed.

database/ (where nextRow reads raw on purpose) and build trees (a top-level
folder holding CMakeCache.txt) are not reported. Exits 1 when anything is
reported.
"""
import argparse
import glob
import json
import multiprocessing
import os
import re
import shlex
import shutil
import subprocess
import sys


def load_clang():
    try:
        import clang.cindex as cindex
    except ImportError:
        # Debian's python3-clang lives in the system interpreter's folder;
        # a python3 of another installation finds it there
        for folder in glob.glob('/usr/lib/python3/dist-packages'):
            if folder not in sys.path:
                sys.path.append(folder)
        try:
            import clang.cindex as cindex
        except ImportError:
            sys.exit('checkreads.py needs libclang for Python (Debian: python3-clang)')
    return cindex


ci = load_clang()

SOURCE = re.compile(r'\.(h|hh|hpp|hxx|inl|ipp|tpp|tcc|cpp|cc|cxx|c\+\+|cppm|ixx|mpp|inc)$', re.IGNORECASE)
HEADER = re.compile(r'\.(h|hh|hpp|hxx|inl|ipp|tpp|tcc|inc)$', re.IGNORECASE)
MODULE = re.compile(r'\.(cppm|ixx|mpp)$', re.IGNORECASE)
SKIP_TOP = {'database', '.git'}
READS = ('next', 'first', 'last', 'previous', 'seek')
# a spot worth asking the compiler about: a member reached through '.',
# '->' or '::', or a call of a name (a member of the class itself)
SPOT = re.compile(r'(?:(?:\.|->|::)\s*(next|first|last|previous|seek)\b)|\b(next|first|last|previous|seek)\s*\(')


def mask(text):
    """The text with comments and string/char literals blanked (same
    length, newlines kept), so that positions stay the same."""
    out = list(text)
    i, n = 0, len(text)

    def blank(a, b):
        for k in range(a, b):
            if out[k] != '\n':
                out[k] = ' '

    def word_before(i):
        k = i - 1
        while k >= 0 and (text[k].isalnum() or text[k] == '_'):
            k -= 1
        return text[k + 1:i]

    while i < n:
        c = text[i]
        if text.startswith('//', i):
            j = text.find('\n', i)
            j = n if j < 0 else j
            blank(i, j)
            i = j
        elif text.startswith('/*', i):
            j = text.find('*/', i + 2)
            j = n if j < 0 else j + 2
            blank(i, j)
            i = j
        elif c in '"\'':
            prefix = word_before(i)
            if c == "'" and prefix[:1].isdigit():
                i += 1  # a digit separator (1'000)
                continue
            if c == '"' and prefix in ('R', 'uR', 'UR', 'LR', 'u8R'):
                # raw string: R"delim( ... )delim"
                open_paren = text.find('(', i)
                delim = text[i + 1:open_paren]
                close = text.find(')' + delim + '"', open_paren)
                j = n if close < 0 else close + len(delim) + 2
                blank(i + 1, j - 1)
                i = j
                continue
            j = i + 1
            while j < n and text[j] != c and text[j] != '\n':
                j += 2 if text[j] == '\\' else 1
            blank(i + 1, min(j, n))
            i = j + 1
        else:
            i += 1
    return ''.join(out)


def closing(text, start):
    """The position after the bracket that closes the one at start, or -1."""
    pairs = {'(': ')', '{': '}', '[': ']'}
    stack = []
    for k in range(start, len(text)):
        c = text[k]
        if c in pairs:
            stack.append(pairs[c])
        elif stack and c == stack[-1]:
            stack.pop()
            if not stack:
                return k + 1
    return -1


def as_plain_cpp(text):
    """A module unit as the plain C++ it holds, positions kept: libclang 14
    does not look inside exported declarations, so the module and export
    markers are blanked (an `export { ... }` with its braces)."""
    masked = mask(text)
    out = list(text)

    def blank(a, b):
        for k in range(a, b):
            if out[k] != '\n':
                out[k] = ' '

    for m in re.finditer(r'^[ \t]*(?:export[ \t]+)?module\b[^;]*;', masked, re.MULTILINE):
        blank(m.start(), m.end())
    for m in re.finditer(r'\bexport\b(\s*\{)?', masked):
        blank(m.start(), m.end())
        if m.group(1):
            end = closing(masked, m.end() - 1)
            if end > 0:
                blank(end - 1, end)
    return ''.join(out)


def is_build_tree(path):
    """A folder CMake configured: what is in it was made, not written."""
    return os.path.isfile(os.path.join(path, 'CMakeCache.txt'))


def sources(root):
    for dirpath, dirnames, filenames in os.walk(root):
        if os.path.relpath(dirpath, root) == '.':
            dirnames[:] = [d for d in dirnames
                           if d not in SKIP_TOP and not d.startswith('.') and not is_build_tree(os.path.join(root, d))]
        dirnames.sort()
        for f in sorted(filenames):
            if SOURCE.search(f):
                path = os.path.join(dirpath, f)
                yield os.path.realpath(path), os.path.relpath(path, root).replace(os.sep, '/')


def spots(masked):
    """(line, column, name) of each place the masked text names a read."""
    out = []
    for m in SPOT.finditer(masked):
        group = 1 if m.group(1) else 2
        pos = m.start(group)
        line = masked.count('\n', 0, pos) + 1
        out.append((line, pos - masked.rfind('\n', 0, pos), m.group(group)))
    return out


# --- the build's flags -------------------------------------------------------

def find_build(root):
    for d in sorted(os.listdir(root)):
        path = os.path.join(root, d)
        if is_build_tree(path) and os.path.isfile(os.path.join(path, 'compile_commands.json')):
            return path
    return None


def parse_flags(entry):
    """The flags of one compile command, without the compiler, the output
    and the file itself."""
    args = entry['arguments'] if 'arguments' in entry else shlex.split(entry['command'])
    directory = entry.get('directory', '.')
    source = os.path.realpath(os.path.join(directory, entry['file']))
    out = []
    i = 1
    while i < len(args):
        a = args[i]
        if a in ('-o', '-MF', '-MT', '-MQ'):
            i += 2
            continue
        if a in ('-c', '-MD', '-MMD', '-Winvalid-pch') or a.startswith('-W'):
            i += 1
            continue
        if not a.startswith('-') and os.path.realpath(os.path.join(directory, a)) == source:
            i += 1
            continue
        if a.startswith('-I') and len(a) > 2 and not os.path.isabs(a[2:]):
            a = '-I' + os.path.join(directory, a[2:])
        out.append(a)
        i += 1
    return source, directory, out + ['-w']


def without_pch(flags):
    """The flags with the precompiled header read as the header it was made
    from (slower, but right when the image is missing or out of date)."""
    out = []
    i = 0
    while i < len(flags):
        if flags[i] == '-Xclang' and i + 3 < len(flags) and flags[i + 1] == '-include-pch':
            i += 4
            continue
        if flags[i] == '-include-pch':
            i += 2
            continue
        out.append(flags[i])
        i += 1
    return out


def default_flags(root):
    flags = ['-std=c++20', '-I' + root, '-w']
    if shutil.which('pkg-config'):
        p = subprocess.run(['pkg-config', '--cflags', 'Qt6Widgets', 'Qt6Sql'], capture_output=True, text=True)
        if p.returncode == 0:
            flags += p.stdout.split()
    return flags + ['-fPIC']


def load_commands(build):
    """{source: (directory, flags)} of the build's compiled files."""
    commands = {}
    if not build:
        return commands
    path = os.path.join(build, 'compile_commands.json')
    if not os.path.isfile(path):
        return commands
    with open(path, encoding='utf-8') as f:
        for entry in json.load(f):
            source, directory, flags = parse_flags(entry)
            commands.setdefault(source, (directory, flags))
    return commands


def load_objects(build):
    """{source: [object files]} of the build's compiled files."""
    objects = {}
    path = os.path.join(build, 'compile_commands.json') if build else ''
    if not os.path.isfile(path):
        return objects
    with open(path, encoding='utf-8') as f:
        for entry in json.load(f):
            args = entry['arguments'] if 'arguments' in entry else shlex.split(entry['command'])
            directory = entry.get('directory', '.')
            source = os.path.realpath(os.path.join(directory, entry['file']))
            if '-o' in args[:-1]:
                obj = os.path.join(directory, args[args.index('-o') + 1])
                # an object file; a precompiled header is none
                if obj.endswith('.o'):
                    objects.setdefault(source, []).append(obj)
    return objects


UNITY_SOURCE = re.compile(r'[/\\]Unity[/\\]unity_\d+_cxx\.cxx$')
UNITY_INCLUDE = re.compile(r'^#\s*include\s*"([^"]+)"', re.M)


def unity_members(commands):
    """{source: unity file} for the files the build compiles a few at a time
    as one (CMake's unity batches: a generated file that includes them)."""
    members = {}
    for unity in commands:
        if not UNITY_SOURCE.search(unity):
            continue
        try:
            with open(unity, encoding='utf-8', errors='replace') as f:
                text = f.read()
        except OSError:
            continue
        for included in UNITY_INCLUDE.findall(text):
            members.setdefault(os.path.realpath(os.path.join(os.path.dirname(unity), included)), unity)
    return members


# QSqlQuery's read methods as the compiler names them in an object file
QUERY_READ_SYMBOL = re.compile(r'_ZN9QSqlQuery(?:4next|5first|4last|8previous|4seek)E')


def quiet_sources(objects):
    """The compiled files whose every object is built (not older than the
    file) and calls no read method of QSqlQuery: the compiler put no read in
    them, so there is nothing to parse. The others, and every file without
    an object (a tree not built), are parsed."""
    fresh = {}
    for source, objs in objects.items():
        try:
            newest = os.stat(source).st_mtime_ns
            if all(os.stat(o).st_mtime_ns >= newest for o in objs):
                fresh[source] = objs
        except OSError:
            pass
    nm = shutil.which('nm')
    if not nm or not fresh:
        return set()
    calling = set()
    all_objs = sorted({o for objs in fresh.values() for o in objs})
    for start in range(0, len(all_objs), 200):
        part = all_objs[start:start + 200]
        try:
            out = subprocess.run([nm, '-u', '-A'] + part, capture_output=True, text=True, errors='replace',
                                 check=False)
        except OSError:
            return set()
        if out.returncode != 0:
            return set()
        for line in out.stdout.splitlines():
            if QUERY_READ_SYMBOL.search(line):
                calling.add(line.split(':', 1)[0])
    return {s for s, objs in fresh.items() if not any(o in calling for o in objs)}


def nearest_command(commands, path, root):
    """The command of the compiled file nearest to path in the tree (same
    folder first), for a file the build does not compile."""
    best, best_len = None, -1
    folder = os.path.dirname(path)
    for source, cmd in commands.items():
        common = len(os.path.commonpath([folder, os.path.dirname(source)]))
        if common > best_len:
            best, best_len = cmd, common
    return best if best else (root, default_flags(root))


# --- the compiler's view -----------------------------------------------------

def is_query_method(decl):
    if decl is None or decl.kind not in (ci.CursorKind.CXX_METHOD, ci.CursorKind.FUNCTION_TEMPLATE):
        return False
    owner = decl.semantic_parent
    return decl.spelling in READS and owner is not None and owner.spelling == 'QSqlQuery'


def call_text(text, masked, start, end):
    """The call's text from its receiver (start) on: the receiver and the
    name, with the argument list when one follows."""
    k = end
    while k < len(masked) and masked[k] in ' \t\n':
        k += 1
    if k < len(masked) and masked[k] == '(':
        close = closing(masked, k)
        if close > 0:
            end = close
    return ' '.join(text[start:end].split())


def read_spots(tu, path, text, masked, wanted):
    """(path, line, kind, call) for each spot of the file that the
    compiler resolves to a raw read ('raw') or to a member of a type not
    yet known ('unknown')."""
    try:
        f = tu.get_file(path)
    except AssertionError:  # a file that does not exist
        return None
    # a file the unit did not read has no locations
    if ci.SourceLocation.from_position(tu, f, 1, 1).file is None:
        return None
    line_starts = [0] + [m.end() for m in re.finditer('\n', text)]
    data = None
    found = []
    for line, col, name in wanted:
        pos = line_starts[line - 1] + col - 1
        # the compiler counts columns in bytes
        byte_col = len(text[line_starts[line - 1]:pos].encode('utf-8')) + 1
        cur = ci.Cursor.from_location(tu, ci.SourceLocation.from_position(tu, f, line, byte_col))
        if cur is None or cur.kind not in (ci.CursorKind.MEMBER_REF_EXPR, ci.CursorKind.DECL_REF_EXPR,
                                           ci.CursorKind.CALL_EXPR, ci.CursorKind.OVERLOADED_DECL_REF):
            continue
        ext = cur.extent
        start = pos
        if ext.start.file and os.path.realpath(ext.start.file.name) == path:
            if data is None:
                data = text.encode('utf-8')
            start = min(pos, len(data[:ext.start.offset].decode('utf-8', errors='replace')))
        end = pos + len(name)
        ref = cur.referenced
        if ref is not None and is_query_method(ref):
            found.append((path, line, 'raw', call_text(text, masked, start, end)))
        elif cur.kind == ci.CursorKind.OVERLOADED_DECL_REF:
            if any(is_query_method(cur.get_overloaded_decl(i)) for i in range(cur.get_num_overloaded_decls())):
                found.append((path, line, 'raw', call_text(text, masked, start, end)))
        elif ref is None and cur.kind == ci.CursorKind.MEMBER_REF_EXPR and not cur.spelling:
            # a member of a type that depends on a template parameter,
            # called: its receiver has no type yet
            rest = masked[end:].lstrip()
            if rest.startswith('(') and name in ('next', 'previous', 'seek'):
                found.append((path, line, 'unknown', call_text(text, masked, start, end)))
    return found


def errors_of(tu):
    return [d for d in tu.diagnostics if d.severity >= ci.Diagnostic.Error]


def diagnostic_text(d):
    where = ''
    if d.location.file:
        where = ' (%s:%d)' % (os.path.basename(d.location.file.name), d.location.line)
    return d.spelling + where


def parse(index, path, flags, text):
    unsaved = []
    if MODULE.search(path):
        unsaved = [(path, as_plain_cpp(text))]
    if HEADER.search(path) or MODULE.search(path) or not re.search(r'\.(cpp|cc|cxx|c\+\+)$', path):
        flags = ['-x', 'c++-header' if HEADER.search(path) else 'c++'] + flags
    # Incomplete: without the instantiations due at the end of the unit,
    # which take half the time of a test's file and decide no call written
    # in the file (a call in a template on a type of its parameter has no
    # type but its own)
    options = ci.TranslationUnit.PARSE_INCOMPLETE
    tu = index.parse(path, args=flags, unsaved_files=unsaved, options=options)
    if flags != without_pch(flags) and any(re.search(r'precompiled|PCH|AST file', d.spelling)
                                           for d in errors_of(tu)):
        # an image made by another compiler or before a header changed
        tu = index.parse(path, args=without_pch(flags), unsaved_files=unsaved, options=options)
    return tu


# The spots of every file to check, by path (set before the workers start).
WANTED = {}
TEXTS = {}
MASKED = {}


def check_unit(task):
    """Parses one file with its flags and checks it and every file to check
    that it includes; returns (findings by file, files it read, errors)."""
    path, flags, only = task
    index = ci.Index.create()
    text = TEXTS.get(path)
    if text is None:
        with open(path, encoding='utf-8', errors='replace') as f:
            text = f.read()
    tu = parse(index, path, flags, text)
    errors = [diagnostic_text(d) for d in errors_of(tu)]
    results = {}
    targets = only if only is not None else list(WANTED)
    for target in targets:
        found = read_spots(tu, target, TEXTS[target], MASKED[target], WANTED[target])
        if found is not None:
            results[target] = found
    read = {path} | {os.path.realpath(i.include.name) for i in tu.get_includes()}
    read.update(a for a in flags if a.endswith('.pch'))
    return path, results, errors, stamps(read)


def stamps(paths):
    """What each file looked like: a unit's result holds while the files it
    read are the same."""
    out = {}
    for p in paths:
        try:
            st = os.stat(p)
            out[p] = [st.st_mtime_ns, st.st_size]
        except OSError:
            out[p] = None
    return out


class Cache:
    """The results of units whose files are unchanged since the last run,
    kept in the build tree (a check of the whole tree parses only what
    changed)."""

    def __init__(self, build):
        self.path = os.path.join(build, 'checkreads-cache.json') if build else None
        self.old, self.new = {}, {}
        if self.path and os.path.isfile(self.path):
            try:
                with open(self.path, encoding='utf-8') as f:
                    self.old = json.load(f)
            except (OSError, ValueError):
                self.old = {}

    @staticmethod
    def key(task):
        return json.dumps(task)

    def get(self, task):
        entry = self.old.get(self.key(task))
        if entry is None or stamps(entry['read']) != entry['read']:
            return None
        return (task[0], {t: [tuple(r) for r in found] for t, found in entry['results'].items()},
                entry['errors'], entry['read'])

    def put(self, task, result):
        _, results, errors, read = result
        self.new[self.key(task)] = {'results': results, 'errors': errors, 'read': read}

    def save(self):
        if not self.path:
            return
        try:
            with open(self.path + '.part', 'w', encoding='utf-8') as f:
                json.dump(self.new, f)
            os.replace(self.path + '.part', self.path)
        except OSError:
            pass


def run_tasks(tasks, jobs, cache):
    done = {}
    todo = []
    for i, task in enumerate(tasks):
        cached = cache.get(task)
        if cached is None:
            todo.append(i)
        else:
            done[i] = cached
    if jobs <= 1 or len(todo) <= 1:
        fresh = [check_unit(tasks[i]) for i in todo]
    else:
        with multiprocessing.get_context('fork').Pool(min(jobs, len(todo))) as pool:
            fresh = pool.map(check_unit, [tasks[i] for i in todo], chunksize=1)
    for i, result in zip(todo, fresh):
        done[i] = result
        cache.put(tasks[i], result)
    for i in done:
        if i not in todo:
            cache.put(tasks[i], done[i])
    return [done[i][:3] for i in range(len(tasks))]


def includers(path, root, commands, texts):
    """Compiled files whose text includes the header by its path from the
    root (the tree's own way of naming a header), or by its bare name."""
    rel = os.path.relpath(path, root).replace(os.sep, '/')
    pattern = re.compile(r'#\s*include\s*["<](?:%s|%s)[">]' % (re.escape(rel), re.escape(os.path.basename(path))))
    out = []
    for source in commands:
        if source not in texts:
            try:
                with open(source, encoding='utf-8', errors='replace') as f:
                    texts[source] = f.read()
            except OSError:
                texts[source] = ''
        if pattern.search(texts[source]):
            out.append(source)
    return out


def check(root, build=None, jobs=None):
    root = os.path.realpath(root)
    if build is None:
        build = find_build(root)
    commands = load_commands(build)
    rels = {}
    for path, rel in sources(root):
        with open(path, encoding='utf-8', errors='replace') as f:
            text = f.read()
        masked = mask(text)
        found = spots(masked)
        if found:
            WANTED[path] = found
            TEXTS[path] = text
            MASKED[path] = masked
            rels[path] = rel
    jobs = jobs or os.cpu_count() or 1
    cache = Cache(build)

    # first the compiled files that name a read: each checks itself and
    # the headers it reads
    results = {}
    problems = []
    # a compiled file whose objects call no read needs no parse; nor does a
    # header that only such files include (its inline code and templates
    # used there are in their objects). Code no object holds (an inline
    # function nobody calls, a template never instantiated) is not parsed
    # then: it reads nothing while the program runs.
    # a file of a unity batch is compiled inside the batch's file: its
    # object is the batch's, and the batch's parse checks all its files
    members = unity_members(commands)
    objects = load_objects(build)
    for source, unity in members.items():
        if source not in commands and unity in objects:
            objects.setdefault(source, []).extend(objects[unity])
    quiet = quiet_sources(objects)
    for p in WANTED:
        if p in quiet:
            results[p] = set()
    tasks = [(p, commands[p][1], None) for p in WANTED if p in commands and p not in quiet]
    batches = {}
    for p in WANTED:
        if p not in commands and p not in quiet and p in members:
            batches.setdefault(members[p], []).append(p)
    tasks += [(unity, commands[unity][1], sorted(files)) for unity, files in sorted(batches.items())]
    for path, found, errors in run_tasks(tasks, jobs, cache):
        if errors:
            named = rels[path] if path in rels else ', '.join(sorted(rels[t] for t in found)) or path
            problems.append('%s: the compiler cannot read it: %s' % (named, errors[0]))
        for target, spots_found in found.items():
            if target in WANTED:
                results.setdefault(target, set()).update(spots_found)
    # then each file no compiled one reached: inside a file that includes
    # it, else on its own (a file of a unity batch hosts with the batch's
    # flags)
    for source, unity in members.items():
        if source not in commands:
            commands[source] = commands[unity]
    texts = {}
    for on_its_own in (False, True):
        tasks = []
        for path in WANTED:
            if path in results:
                continue
            hosts = [] if on_its_own else includers(path, root, commands, texts)
            if hosts and all(h in quiet for h in hosts):
                results[path] = set()
                continue
            host = next((h for h in hosts if h not in quiet), None)
            if host:
                tasks.append((host, commands[host][1], [path]))
            elif on_its_own or path not in commands:
                tasks.append((path, nearest_command(commands, path, root)[1], [path]))
        for host, found, errors in run_tasks(tasks, jobs, cache):
            for target, spots_found in found.items():
                if target in WANTED:
                    results.setdefault(target, set()).update(spots_found)
            if errors and found:
                problems.append('%s: the compiler cannot read it: %s' % (rels[next(iter(found))], errors[0]))
    for path in WANTED:
        if path not in results:
            problems.append('%s: no compiled file reads it, nor could it be read on its own' % rels[path])
    cache.save()

    for path in sorted(results, key=lambda p: rels[p]):
        for _, line, kind, call in sorted(results[path], key=lambda r: (r[1], r[3])):
            if kind == 'raw':
                problems.append('%s:%d: raw read %s: use nextRow() of database/rowread.h' % (rels[path], line, call))
            else:
                problems.append('%s:%d: %s on a receiver of unknown type: name its type, or read '
                                'through nextRow()' % (rels[path], line, call))
    return problems


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('--root', required=True)
    ap.add_argument('--build', help="the build tree whose compile_commands.json gives each file's flags")
    ap.add_argument('--jobs', type=int, help='files parsed at once (default: the processors)')
    a = ap.parse_args()
    problems = check(a.root, a.build, a.jobs)
    for p in problems:
        print(p)
    print('reads: %d raw reads' % len(problems))
    return 1 if problems else 0


if __name__ == '__main__':
    sys.exit(main())
