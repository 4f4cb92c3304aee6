#!/usr/bin/env python3
"""Checks that every file includes the standard headers whose names it uses.

The sanitizer builds compile the libraries with the standard headers most
files include precompiled (kw_lib_pch in cmake/kw.cmake), so a file that
forgets one of them still compiles there, and breaks in the release build,
which has no precompiled header. This check stands in for those builds: every
.cpp, .h and .c below the root (not build*/ nor third_party/) that uses a name
declared by one of those headers must include a header that declares it,
itself or through the project headers it includes ("file.h" beside it or
"folder/file.h" / <folder/file.h> from the root), followed to the end.

Comments, string and character literals and the #include lines are left out
of the search. The names looked for are the std:: names of the table below,
and the C names used without std:: (uint32_t, size_t, memcpy(...), FILE, ...).
A name several headers declare is accepted from any of them.
Prints file:line: uses NAME without <header> and exits 1; exits 0 when clean.

Usage: check_std_includes.py [ROOT]
"""
import os
import re
import sys

SKIP_DIRS = {"third_party", ".git"}
SOURCE_EXT = (".cpp", ".h", ".c")

# The C++ headers and their C forms: a file may include either.
C_FORMS = {
    "cstddef": "stddef.h",
    "cstdint": "stdint.h",
    "cstdio": "stdio.h",
    "cstdlib": "stdlib.h",
    "cstring": "string.h",
    "cmath": "math.h",
}
# Headers that the standard makes include another.
IMPLIED = {
    "cinttypes": {"cstdint"},
    "inttypes.h": {"stdint.h"},
    "bitset": {"string"},
}
CONTAINERS = ["array", "deque", "forward_list", "list", "map", "set", "unordered_map", "unordered_set",
              "vector", "string", "string_view", "span", "iterator", "regex"]


def _names(text):
    return text.split()


# std:: name -> the headers that declare it (the first is the one to add).
STD = {}


def _declare(headers, names):
    for n in _names(names):
        STD.setdefault(n, [])
        for h in headers:
            if h not in STD[n]:
                STD[n].append(h)


_declare(["algorithm"], """
    all_of any_of none_of for_each for_each_n find find_if find_if_not find_end find_first_of adjacent_find
    count count_if mismatch equal is_permutation search search_n copy copy_if copy_n copy_backward
    move_backward fill fill_n transform generate generate_n remove_if remove_copy remove_copy_if replace
    replace_if replace_copy replace_copy_if swap_ranges iter_swap reverse reverse_copy rotate rotate_copy
    shift_left shift_right shuffle sample unique unique_copy is_partitioned partition partition_copy
    stable_partition partition_point is_sorted is_sorted_until sort partial_sort partial_sort_copy
    stable_sort nth_element lower_bound upper_bound binary_search equal_range merge inplace_merge includes
    set_difference set_intersection set_symmetric_difference set_union is_heap is_heap_until make_heap
    push_heap pop_heap sort_heap max max_element min min_element minmax minmax_element clamp
    lexicographical_compare lexicographical_compare_three_way next_permutation prev_permutation""")
_declare(["array"], "array to_array")
_declare(["atomic"], """
    atomic atomic_ref atomic_flag memory_order memory_order_relaxed memory_order_consume memory_order_acquire
    memory_order_release memory_order_acq_rel memory_order_seq_cst atomic_thread_fence atomic_signal_fence
    kill_dependency""")
_declare(["chrono"], "chrono chrono_literals")
_MATH = """
    fabs sqrt cbrt sin cos tan asin acos atan atan2 sinh cosh tanh asinh acosh atanh exp exp2 expm1 log log2
    log10 log1p pow floor ceil round lround llround trunc fmod remainder remquo fmin fmax fma hypot nearbyint
    rint lrint llrint modf frexp ldexp scalbn scalbln ilogb logb nextafter nexttoward fdim copysign erf erfc
    tgamma lgamma"""
_declare(["cmath"], _MATH)
_declare(["cmath"], " ".join(n + s for n in _names(_MATH) for s in ("f", "l")))
_declare(["cmath"], "isnan isinf isfinite isnormal signbit fpclassify lerp float_t double_t")
_declare(["cmath", "cstdlib"], "abs")
_declare(["cstddef", "cstdio", "cstdlib", "cstring", "ctime", "cwchar", "cuchar"], "size_t")
_declare(["cstddef"], "ptrdiff_t nullptr_t max_align_t byte to_integer")
_INTS = " ".join(f"{p}int{s}{w}_t" for p in ("", "u") for w in ("8", "16", "32", "64")
                 for s in ("", "_least", "_fast"))
_declare(["cstdint"], _INTS + " intmax_t uintmax_t intptr_t uintptr_t")
_STDIO = """
    fopen freopen fclose fflush fread fwrite fgetc getc fgets fputc putc fputs getchar putchar puts ungetc
    printf fprintf sprintf snprintf vprintf vfprintf vsprintf vsnprintf scanf fscanf sscanf vsscanf fseek
    ftell rewind fgetpos fsetpos feof ferror clearerr perror tmpfile tmpnam setvbuf setbuf"""
_declare(["cstdio"], _STDIO + " FILE fpos_t rename")
_declare(["cstdio", "algorithm"], "remove")
_STDLIB = """
    malloc calloc realloc free aligned_alloc abort exit _Exit quick_exit atexit at_quick_exit getenv system
    atoi atol atoll atof strtol strtoul strtoll strtoull strtod strtof strtold labs llabs div ldiv lldiv rand
    srand qsort bsearch"""
_declare(["cstdlib"], _STDLIB + " div_t ldiv_t")
_CSTRING = """
    memcpy memmove memset memcmp memchr strlen strcmp strncmp strcpy strncpy strcat strncat strchr strrchr
    strstr strtok strerror strspn strcspn strpbrk strcoll strxfrm"""
_declare(["cstring"], _CSTRING)
_declare(["functional"], """
    function bind bind_front bind_back ref cref reference_wrapper invoke invoke_r mem_fn not_fn plus minus
    multiplies divides modulus negate logical_and logical_or logical_not bit_and bit_or bit_xor bit_not
    identity placeholders bad_function_call default_searcher boyer_moore_searcher
    boyer_moore_horspool_searcher move_only_function unwrap_reference""")
_declare(["functional", "map", "set", "unordered_map", "unordered_set", "queue", "algorithm"],
         "less greater less_equal greater_equal equal_to not_equal_to")
_declare(["functional", "string", "string_view", "memory", "vector", "optional", "variant", "thread",
          "bitset", "system_error", "typeindex", "coroutine", "unordered_map", "unordered_set", "filesystem"],
         "hash")
_declare(["map"], "map multimap")
_declare(["memory"], """
    unique_ptr shared_ptr weak_ptr make_unique make_unique_for_overwrite make_shared make_shared_for_overwrite
    allocate_shared allocate_shared_for_overwrite enable_shared_from_this default_delete addressof align
    allocator_traits pointer_traits to_address uninitialized_copy uninitialized_copy_n uninitialized_fill
    uninitialized_fill_n uninitialized_move uninitialized_move_n uninitialized_default_construct
    uninitialized_default_construct_n uninitialized_value_construct uninitialized_value_construct_n destroy
    destroy_n destroy_at construct_at static_pointer_cast dynamic_pointer_cast const_pointer_cast
    reinterpret_pointer_cast owner_less bad_weak_ptr assume_aligned out_ptr inout_ptr""")
_declare(["memory"] + CONTAINERS, "allocator")
_declare(["mutex"], """
    mutex recursive_mutex timed_mutex recursive_timed_mutex lock_guard scoped_lock once_flag call_once lock
    try_lock adopt_lock adopt_lock_t defer_lock defer_lock_t try_to_lock try_to_lock_t""")
_declare(["mutex", "condition_variable", "shared_mutex"], "unique_lock")
_declare(["set"], "set multiset")
_declare(["string"], """
    string basic_string wstring u8string u16string u32string to_string to_wstring stoi stol stoul stoll stoull
    stof stod stold getline char_traits string_literals""")
_declare(["string_view", "string"], """
    string_view basic_string_view wstring_view u8string_view u16string_view u32string_view
    string_view_literals""")
_declare(["utility"], """
    make_pair forward exchange declval as_const index_sequence make_index_sequence index_sequence_for
    integer_sequence make_integer_sequence in_place in_place_t in_place_type in_place_type_t in_place_index
    in_place_index_t piecewise_construct piecewise_construct_t cmp_equal cmp_not_equal cmp_less cmp_greater
    cmp_less_equal cmp_greater_equal in_range to_underlying unreachable forward_like move_if_noexcept
    rel_ops""")
_declare(["utility", "map", "unordered_map", "tuple"], "pair make_pair")
_declare(["utility", "algorithm"], "move")
_declare(["utility", "algorithm", "memory", "functional", "tuple", "optional", "variant", "any"] + CONTAINERS,
         "swap")
_declare(["utility", "array", "tuple", "variant", "ranges", "complex"], "get")
_declare(["utility", "array", "tuple", "ranges", "complex"], "tuple_size tuple_element")
_declare(["vector"], "vector")
_declare(CONTAINERS + ["initializer_list", "valarray"], "begin end cbegin cend rbegin rend crbegin crend")
_declare(CONTAINERS, "size ssize data empty")
_declare(CONTAINERS, "erase erase_if")

# Names used without std:: (the C names every C++ header set brings too).
PLAIN = {}
for _n in _names(_INTS + " intmax_t uintmax_t intptr_t uintptr_t"):
    PLAIN[_n] = STD[_n]
for _n in ("size_t", "ptrdiff_t", "max_align_t", "FILE"):
    PLAIN[_n] = STD[_n]
_declare_plain_macros = {
    "cstdint": [f"{p}INT{w}_{s}" for p in ("", "U") for w in ("8", "16", "32", "64") for s in ("MAX", "MIN", "C")]
    + ["SIZE_MAX", "INTPTR_MAX", "UINTPTR_MAX", "INTMAX_MAX", "UINTMAX_MAX", "PTRDIFF_MAX"],
    "cstdio": ["EOF", "SEEK_SET", "SEEK_CUR", "SEEK_END", "BUFSIZ", "stdout", "stderr", "stdin"],
    "cstdlib": ["EXIT_SUCCESS", "EXIT_FAILURE", "RAND_MAX"],
    "cmath": ["HUGE_VAL", "HUGE_VALF", "INFINITY", "NAN", "FP_NAN", "FP_INFINITE", "FP_ZERO", "FP_NORMAL",
              "FP_SUBNORMAL"],
    "cstddef": ["offsetof"],
}
for _h, _ms in _declare_plain_macros.items():
    for _m in _ms:
        PLAIN[_m] = [_h]
# C functions used without std::, when called and not declared by the file or
# the project headers it includes (a function, member or variable of the
# same name); the names common as the project's own words are left out.
PLAIN_CALLS = {}
_GENERIC = set(_names("""
    log exp pow round floor ceil trunc remainder modf div abs system exit abort remove rename getc putc
    rand srand free fma"""))
for _h, _fs in (("cstring", _CSTRING), ("cstdio", _STDIO), ("cstdlib", _STDLIB),
                ("cmath", _MATH + " " + " ".join(n + "f" for n in _names(_MATH)))):
    for _f in _names(_fs):
        if _f not in _GENERIC:
            PLAIN_CALLS[_f] = STD[_f]

STD_RE = re.compile(r"\bstd\s*::\s*(ranges\s*::\s*)?([A-Za-z_]\w*)")
WORD_RE = re.compile(r"(?<![\w.:>])(?:::)?\b([A-Za-z_]\w*)\b")
INCLUDE_RE = re.compile(r'^[ \t]*#[ \t]*include[ \t]*([<"])([^>"\n]+)[>"]', re.M)
DIRECTIVE_RE = re.compile(r"^[ \t]*#[ \t]*(include|pragma|error|warning)\b[^\n]*", re.M)
# A declaration of a name: after a type, before ( = ; { [ , or ).
DECL_RE = re.compile(r"(\w+|[>&*])\s+([A-Za-z_]\w*)\s*[(=;{\[,)]")
NOT_TYPES = {"return", "else", "case", "throw", "new", "delete", "co_return", "co_yield", "goto"}


def quoted_end(text, i, quote):
    """Where the literal opened by the quote at i ends (past its closing quote,
    or past the end of its line when it has none)."""
    j, n = i + 1, len(text)
    while j < n and text[j] != quote and text[j] != "\n":
        j += 2 if text[j] == "\\" else 1
    return j + 1


def strip(text):
    """Blanks out comments and string and character literals, keeping the lines."""
    out = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if c == "/" and text.startswith("//", i):
            j = text.find("\n", i)
            j = n if j < 0 else j
            i = j
        elif c == "/" and text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append("\n" * text.count("\n", i, j))
            i = j
        elif c == '"':
            # Raw string: R"delim( ... )delim", with an optional prefix before R.
            if i > 0 and text[i - 1] == "R" and (i < 2 or not (text[i - 2].isalnum() and text[i - 2] not in "uUL8")):
                m = re.match(r'"([^(\s\\]{0,16})\(', text[i:])
                if m:
                    end = text.find(")" + m.group(1) + '"', i)
                    j = n if end < 0 else end + len(m.group(1)) + 2
                    out.append('""' + "\n" * text.count("\n", i, j))
                    i = j
                    continue
            out.append('""')
            i = quoted_end(text, i, '"')
        elif c == "'":
            # A digit separator (1'000) is not a literal.
            k = i - 1
            while k >= 0 and (text[k].isalnum() or text[k] == "_" or text[k] == "."):
                k -= 1
            if k + 1 < i and text[k + 1].isdigit():
                i += 1
                continue
            out.append("''")
            i = quoted_end(text, i, "'")
        else:
            j = i
            while j < n and text[j] not in "/\"'":
                j += 1
            if j == i:
                out.append(c)
                j = i + 1
            else:
                out.append(text[i:j])
            i = j
    return "".join(out)


class Tree:
    def __init__(self, root):
        self.root = root
        self.cache = {}  # path -> (stripped text, std headers, project includes, declared C names)

    def read(self, path):
        if path not in self.cache:
            try:
                with open(path, encoding="utf-8", errors="replace") as f:
                    text = f.read()
            except OSError:
                text = ""
            code = strip(text)
            std, own = set(), []
            for m in INCLUDE_RE.finditer(self._keep_includes(text, code)):
                name = m.group(2).strip()
                found = self.resolve(path, name, m.group(1) == '"')
                if found:
                    own.append(found)
                else:
                    std.add(name)
                    std |= IMPLIED.get(name, set())
            code = DIRECTIVE_RE.sub("", code)
            declared = {m.group(2) for m in DECL_RE.finditer(code)
                        if m.group(2) in PLAIN_CALLS and m.group(1) not in NOT_TYPES}
            self.cache[path] = (code, std, own, declared)
        return self.cache[path]

    @staticmethod
    def _keep_includes(text, code):
        # The include lines of the text whose lines are still code once
        # comments are gone (an include in a comment does not count).
        lines, kept = text.split("\n"), code.split("\n")
        return "\n".join(t for t, k in zip(lines, kept) if k.lstrip().startswith("#"))

    def resolve(self, path, name, quoted):
        tries = [os.path.join(os.path.dirname(path), name)] if quoted else []
        tries.append(os.path.join(self.root, name))
        for t in tries:
            if os.path.isfile(t):
                return os.path.normpath(t)
        return None

    def closure(self, path):
        """The standard headers the file includes, itself or through its own,
        and the C names they declare for themselves."""
        seen, todo, std, declared = {path}, [path], set(), set()
        while todo:
            _, s, own, d = self.read(todo.pop())
            std |= s
            declared |= d
            for o in own:
                if o not in seen:
                    seen.add(o)
                    todo.append(o)
        return std, declared


def accepted(headers, have):
    for h in headers:
        if h in have or C_FORMS.get(h) in have:
            return True
    return False


def check_file(tree, path):
    code = tree.read(path)[0]
    have, declared = tree.closure(path)
    missing = {}  # name -> (line, header)

    def note(name, headers, pos):
        if name not in missing and not accepted(headers, have):
            missing[name] = (code.count("\n", 0, pos) + 1, headers[0])

    is_c = path.endswith(".c")
    if not is_c:
        for m in STD_RE.finditer(code):
            name = m.group(2)
            if m.group(1):
                if name in STD and "algorithm" in STD[name]:
                    note("std::ranges::" + name, ["algorithm"], m.start())
                continue
            if name in STD:
                note("std::" + name, STD[name], m.start())
    for m in WORD_RE.finditer(code):
        name = m.group(1)
        if name in PLAIN:
            note(name, PLAIN[name], m.start())
        elif name in PLAIN_CALLS and name not in declared:
            if code[m.end():m.end() + 8].lstrip().startswith("("):
                note(name, PLAIN_CALLS[name], m.start())
    return [(line, name, header) for name, (line, header) in missing.items()]


def source_files(root):
    for folder, dirs, files in os.walk(root):
        dirs[:] = sorted(d for d in dirs if d not in SKIP_DIRS and not d.startswith("build")
                         and not d.startswith("."))
        for f in sorted(files):
            if f.endswith(SOURCE_EXT):
                yield os.path.join(folder, f)


def unknown_precompiled(root):
    """The headers cmake/kw.cmake precompiles that the table above lacks."""
    try:
        with open(os.path.join(root, "cmake", "kw.cmake"), encoding="utf-8") as f:
            m = re.search(r"target_precompile_headers\(kw_lib_pch\s+PRIVATE([^)]*)\)", f.read())
    except OSError:
        return []
    known = {h for headers in STD.values() for h in headers}
    return [h for h in re.findall(r"<([^>]+)>", m.group(1) if m else "") if h not in known]


def main():
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), ".."))
    tree = Tree(root)
    found = 0
    for h in unknown_precompiled(root):
        print(f"cmake/kw.cmake: kw_lib_pch precompiles <{h}>, whose names this check does not know")
        found += 1
    for path in source_files(root):
        for line, name, header in sorted(check_file(tree, path)):
            print(f"{os.path.relpath(path, root)}:{line}: uses {name} without <{header}>")
            found += 1
    if found:
        print(f"{found} use(s) of a standard name without its header", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
