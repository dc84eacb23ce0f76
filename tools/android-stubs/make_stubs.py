#!/usr/bin/env python3
"""Builds a compile-only stub jar of the Android platform from its public API
description (the text format with "package x {", "ctor", "method", "field"
and "enum_constant" lines, signature format 2.0).

The jar holds one class file per API class: names, modifiers, supertypes,
generic signatures, constants (ConstantValue, so `case` labels and inlining
work), throws clauses and deprecation marks, but no method bodies. javac
compiles against it with -bootclasspath, so using a class, method, field,
constant or signature the platform does not have fails the build, and
-Xlint:deprecation sees what the platform deprecates. The classes cannot run.

Usage: make_stubs.py API.txt OUT.jar
Exit status 1 when the description cannot be read or parsed.
"""

import re
import struct
import sys
import zipfile

# --- reading the description ------------------------------------------------

MODIFIERS = {"public", "protected", "private", "static", "final", "abstract", "default",
             "synchronized", "native", "transient", "volatile", "strictfp", "sealed"}
PRIMITIVES = {"void": "V", "boolean": "Z", "byte": "B", "char": "C", "short": "S",
              "int": "I", "long": "J", "float": "F", "double": "D"}


class ParseError(Exception):
    pass


def skip_balanced(text, i, open_ch, close_ch):
    """Index just past the bracket group that starts at text[i] == open_ch,
    skipping string and character literals."""
    depth = 0
    while i < len(text):
        c = text[i]
        if c in "\"'":
            q = c
            i += 1
            while i < len(text) and text[i] != q:
                i += 2 if text[i] == "\\" else 1
        elif c == open_ch:
            depth += 1
        elif c == close_ch:
            depth -= 1
            if depth == 0:
                return i + 1
        i += 1
    raise ParseError("unbalanced %s%s" % (open_ch, close_ch))


def strip_annotations(text):
    """Removes annotations (with their arguments); tells whether @Deprecated
    was among them. "@interface" is a keyword, not an annotation."""
    out, i, deprecated = [], 0, False
    while i < len(text):
        c = text[i]
        if c in "\"'":
            j = i + 1
            while j < len(text) and text[j] != c:
                j += 2 if text[j] == "\\" else 1
            out.append(text[i:j + 1])
            i = j + 1
            continue
        if c == "@":
            m = re.compile(r"@([A-Za-z_][\w.]*)").match(text, i)
            if m and m.group(1) == "interface":
                out.append("@interface")
                i = m.end()
                continue
            if m:
                if m.group(1) in ("Deprecated", "java.lang.Deprecated"):
                    deprecated = True
                i = m.end()
                if i < len(text) and text[i] == "(":
                    i = skip_balanced(text, i, "(", ")")
                continue
        out.append(c)
        i += 1
    return re.sub(r"\s+", " ", "".join(out)).strip(), deprecated


def split_top(text, sep):
    """Splits at sep outside <...>, (...) and [...] brackets."""
    parts, depth, cur = [], 0, []
    for c in text:
        if c in "<([":
            depth += 1
        elif c in ">)]":
            depth -= 1
        if depth == 0 and (c == sep or (sep == " " and c.isspace())):
            parts.append("".join(cur))
            cur = []
        else:
            cur.append(c)
    parts.append("".join(cur))
    return [p.strip() for p in parts if p.strip()]


# Parsed types: ("prim", letter) | ("array", T) | ("var", name) |
# ("class", source_name, [type args]) | ("wild", kind, T or None)

def parse_type(text):
    text = text.strip()
    if text.endswith("..."):
        return ("array", parse_type(text[:-3]))
    if text.endswith("[]"):
        return ("array", parse_type(text[:-2]))
    if text == "?":
        return ("wild", "*", None)
    if text.startswith("? extends "):
        return ("wild", "+", parse_type(text[len("? extends "):]))
    if text.startswith("? super "):
        return ("wild", "-", parse_type(text[len("? super "):]))
    if text in PRIMITIVES:
        return ("prim", PRIMITIVES[text])
    # Outer<A>.Inner<B>: type arguments of outer classes are dropped (the
    # erasure is the same and no API of ours depends on them).
    name_parts, args = [], []
    i = 0
    while i < len(text):
        j = i
        while j < len(text) and text[j] not in "<.":
            j += 1
        name_parts.append(text[i:j].strip())
        args = []
        if j < len(text) and text[j] == "<":
            k = skip_balanced(text, j, "<", ">")
            args = [parse_type(a) for a in split_top(text[j + 1:k - 1], ",")]
            j = k
        if j < len(text) and text[j] == ".":
            j += 1
        i = j
    if not name_parts or not all(re.fullmatch(r"[A-Za-z_$][\w$]*", p) for p in name_parts):
        raise ParseError("not a type: %r" % text)
    return ("class", ".".join(name_parts), args)


def parse_type_params(text):
    """"<K, V extends X & Y>" -> [(name, [bound types])]"""
    params = []
    for part in split_top(text[1:-1], ","):
        m = re.fullmatch(r"([A-Za-z_$][\w$]*)(?: extends (.*))?", part)
        if not m:
            raise ParseError("type parameter %r" % part)
        bounds = [parse_type(b) for b in split_top(m.group(2), "&")] if m.group(2) else []
        params.append((m.group(1), bounds))
    return params


class Klass:
    def __init__(self, package, name, kind, mods, deprecated, tparams, extends, implements):
        self.package, self.name, self.kind, self.mods = package, name, kind, mods
        self.deprecated, self.tparams = deprecated, tparams
        self.extends, self.implements = extends, implements
        self.members = []
        self.source_name = package + "." + name
        self.binary = package.replace(".", "/") + "/" + name.replace(".", "$")
        self.outer = None  # source name of the enclosing class

    @property
    def is_interface(self):
        return self.kind in ("interface", "@interface")

    @property
    def is_static_member(self):
        return "static" in self.mods or self.kind != "class"


def take_modifiers(tokens):
    mods = []
    while tokens and tokens[0] in MODIFIERS:
        mods.append(tokens.pop(0))
    return mods


def parse_class_header(text, package):
    body, deprecated = strip_annotations(text.rstrip("{").strip())
    tokens = split_top(body, " ")
    mods = take_modifiers(tokens)
    if not tokens or tokens[0] not in ("class", "interface", "enum", "@interface"):
        raise ParseError("class header %r" % text)
    kind = tokens.pop(0)
    head = tokens.pop(0)
    lt = head.find("<")
    name, tparams = (head, []) if lt < 0 else (head[:lt], parse_type_params(head[lt:]))
    extends, implements, target = [], [], None
    for tok in tokens:
        if tok in ("extends", "implements"):
            target = extends if tok == "extends" else implements
        elif target is None:
            raise ParseError("class header %r" % text)
        else:
            target.append(parse_type(tok))
    if kind in ("interface", "@interface"):
        implements, extends = extends + implements, []
    return Klass(package, name, kind, mods, deprecated, tparams, extends, implements)


def cut_comment(text):
    """Drops a trailing // comment that is outside string literals."""
    i = 0
    while i < len(text):
        c = text[i]
        if c in "\"'":
            i += 1
            while i < len(text) and text[i] != c:
                i += 2 if text[i] == "\\" else 1
        elif text.startswith("//", i):
            return text[:i].strip()
        i += 1
    return text


def parse_params(text):
    return [p for p in split_top(text, ",")]


def parse_member(line):
    kw, _, rest = line.partition(" ")
    rest, deprecated = strip_annotations(rest.rstrip(";").strip())
    if kw == "field" or kw == "enum_constant":
        value = None
        rest = cut_comment(rest)
        if " = " in rest:
            rest, value = rest.split(" = ", 1)
            value = value.strip().rstrip(";").strip()
        tokens = split_top(rest, " ")
        mods = take_modifiers(tokens)
        if len(tokens) != 2:
            raise ParseError("field %r" % line)
        return {"kind": kw, "mods": mods, "deprecated": deprecated, "type": parse_type(tokens[0]),
                "name": tokens[1], "value": value}
    if kw not in ("ctor", "method"):
        raise ParseError("member %r" % line)
    throws, default = [], None
    paren = rest.find("(")
    close = skip_balanced(rest, paren, "(", ")")
    tail = rest[close:].strip()
    if tail.startswith("default "):
        default = tail[len("default "):].strip()
    elif tail.startswith("throws "):
        throws = [parse_type(t) for t in split_top(tail[len("throws "):], ",")]
    elif tail:
        raise ParseError("member tail %r" % line)
    params = [parse_type(p) for p in parse_params(rest[paren + 1:close - 1])]
    varargs = rest[paren + 1:close - 1].strip().endswith("...")
    tokens = split_top(rest[:paren], " ")
    mods = take_modifiers(tokens)
    tparams = []
    if tokens and tokens[0].startswith("<"):
        tparams = parse_type_params(tokens.pop(0))
    if kw == "ctor":
        ret, name = ("prim", "V"), "<init>"
        if len(tokens) != 1:
            raise ParseError("ctor %r" % line)
    else:
        if len(tokens) != 2:
            raise ParseError("method %r" % line)
        ret, name = parse_type(tokens[0]), tokens[1]
    return {"kind": kw, "mods": mods, "deprecated": deprecated, "tparams": tparams, "ret": ret,
            "name": name, "params": params, "throws": throws, "varargs": varargs, "default": default}


def read_api(path):
    classes, package, current = [], None, None
    with open(path, encoding="utf-8") as f:
        for number, raw in enumerate(f, 1):
            line = raw.strip()
            try:
                if not line or line.startswith("//"):
                    continue
                if line.startswith("package ") and line.endswith("{"):
                    package = line[len("package "):-1].strip()
                elif line == "}":
                    if current is not None:
                        current = None
                    else:
                        package = None
                elif line.endswith("{"):
                    if package is None or current is not None:
                        raise ParseError("class outside a package or inside a class")
                    current = parse_class_header(line, package)
                    classes.append(current)
                elif current is not None:
                    current.members.append(parse_member(line))
                else:
                    raise ParseError("unexpected line")
            except ParseError as e:
                raise ParseError("%s:%d: %s" % (path, number, e))
    return classes


# --- resolving names and writing signatures --------------------------------

class Resolver:
    def __init__(self, classes):
        self.by_source = {k.source_name: k for k in classes}
        for k in classes:
            if "." in k.name:
                k.outer = k.package + "." + k.name.rsplit(".", 1)[0]
        self.unresolved = set()

    def find(self, name):
        if name in self.by_source:
            return self.by_source[name]
        return self.by_source.get("java.lang." + name)

    def binary(self, name):
        k = self.find(name)
        if k:
            return k.binary
        self.unresolved.add(name)
        if "." not in name and len(name) <= 2 and name.isupper():
            return "java/lang/Object"  # a type variable the description forgot to declare
        parts = name.split(".")
        pkg = [p for p in parts if p[:1].islower()]
        cls = parts[len(pkg):] or parts[-1:]
        return "/".join(pkg + ["$".join(cls)]) if pkg else "java/lang/" + "$".join(cls)

    def is_interface(self, t):
        k = self.find(t[1]) if t[0] == "class" else None
        return bool(k and k.is_interface)


class Scope:
    """Type variables in scope: name -> bounds."""

    def __init__(self, parent=None, tparams=()):
        self.parent, self.vars = parent, {n: b for n, b in tparams}

    def lookup(self, name):
        s = self
        while s:
            if name in s.vars:
                return s.vars[name]
            s = s.parent
        return None


def resolve_vars(t, scope):
    """Turns class names that are type variables in scope into ("var", ...)."""
    if t[0] == "class":
        if not t[2] and "." not in t[1] and scope.lookup(t[1]) is not None:
            return ("var", t[1])
        return ("class", t[1], [resolve_vars(a, scope) for a in t[2]])
    if t[0] == "array":
        return ("array", resolve_vars(t[1], scope))
    if t[0] == "wild":
        return ("wild", t[1], resolve_vars(t[2], scope) if t[2] else None)
    return t


def erasure(t, scope, res, seen=()):
    if t[0] == "prim":
        return t[1]
    if t[0] == "array":
        return "[" + erasure(t[1], scope, res, seen)
    if t[0] == "var":
        bounds = scope.lookup(t[1]) or []
        if not bounds or t[1] in seen:
            return "Ljava/lang/Object;"
        return erasure(resolve_vars(bounds[0], scope), scope, res, seen + (t[1],))
    if t[0] == "class":
        return "L" + res.binary(t[1]) + ";"
    raise ParseError("wildcard outside type arguments")


def is_generic(t):
    if t[0] in ("var", "wild"):
        return True
    if t[0] == "array":
        return is_generic(t[1])
    if t[0] == "class":
        return bool(t[2])
    return False


def signature(t, res):
    if t[0] == "prim":
        return t[1]
    if t[0] == "array":
        return "[" + signature(t[1], res)
    if t[0] == "var":
        return "T" + t[1] + ";"
    if t[0] == "wild":
        return "*" if t[1] == "*" else t[1] + signature(t[2], res)
    args = "<" + "".join(signature(a, res) for a in t[2]) + ">" if t[2] else ""
    return "L" + res.binary(t[1]) + args + ";"


def tparams_signature(tparams, scope, res):
    out = "<"
    for name, bounds in tparams:
        bounds = [resolve_vars(b, scope) for b in bounds] or [("class", "java.lang.Object", [])]
        out += name
        for i, b in enumerate(bounds):
            if i == 0 and b[0] != "var" and res.is_interface(b):
                out += ":"  # no class bound
            out += ":" + signature(b, res)
    return out + ">"


# --- class files -------------------------------------------------------------

ACC = {"public": 0x0001, "private": 0x0002, "protected": 0x0004, "static": 0x0008, "final": 0x0010,
       "synchronized": 0x0020, "volatile": 0x0040, "transient": 0x0080, "native": 0x0100,
       "abstract": 0x0400, "strictfp": 0x0800}
ACC_SUPER, ACC_INTERFACE, ACC_ANNOTATION, ACC_ENUM, ACC_VARARGS = 0x0020, 0x0200, 0x2000, 0x4000, 0x0080


def modified_utf8(units):
    out = bytearray()
    for u in units:
        if 0 < u < 0x80:
            out.append(u)
        elif u < 0x800:
            out += bytes((0xC0 | (u >> 6), 0x80 | (u & 0x3F)))
        else:
            out += bytes((0xE0 | (u >> 12), 0x80 | ((u >> 6) & 0x3F), 0x80 | (u & 0x3F)))
    return bytes(out)


def utf16_units(s):
    data = s.encode("utf-16-le", "surrogatepass")
    return list(struct.unpack("<%dH" % (len(data) // 2), data))


def java_string_units(literal):
    """Code units of a Java string literal's text (without the quotes)."""
    units, i = [], 0
    simple = {"n": 10, "t": 9, "r": 13, "b": 8, "f": 12, "0": 0, "\\": 92, '"': 34, "'": 39}
    while i < len(literal):
        c = literal[i]
        if c == "\\":
            n = literal[i + 1]
            if n == "u":
                j = i + 1
                while literal[j] == "u":
                    j += 1
                units.append(int(literal[j:j + 4], 16))
                i = j + 4
                continue
            if n in "01234567" and i + 2 < len(literal) and literal[i + 2] in "01234567":
                m = re.compile(r"[0-7]{1,3}").match(literal, i + 1)
                units.append(int(m.group(0), 8))
                i = m.end()
                continue
            if n not in simple:
                raise ParseError("escape \\%s" % n)
            units.append(simple[n])
            i += 2
            continue
        units.extend(utf16_units(c))
        i += 1
    return units


class ConstantPool:
    def __init__(self):
        self.entries, self.index = [], {}

    def _add(self, key, data, slots=1):
        if key not in self.index:
            self.index[key] = len(self.entries) + 1
            self.entries.append(data)
            if slots == 2:
                self.entries.append(None)
        return self.index[key]

    def utf8(self, s):
        units = utf16_units(s) if isinstance(s, str) else s
        data = modified_utf8(units)
        return self._add(("utf8", tuple(units)), b"\x01" + struct.pack(">H", len(data)) + data)

    def cls(self, binary):
        return self._add(("class", binary), b"\x07" + struct.pack(">H", self.utf8(binary)))

    def string(self, units):
        return self._add(("string", tuple(units)), b"\x08" + struct.pack(">H", self.utf8(units)))

    def integer(self, v):
        return self._add(("int", v), b"\x03" + struct.pack(">i", v))

    def long(self, v):
        return self._add(("long", v), b"\x05" + struct.pack(">q", v), 2)

    def float(self, v):
        data = struct.pack(">f", v)
        return self._add(("float", data), b"\x04" + data)

    def double(self, v):
        data = struct.pack(">d", v)
        return self._add(("double", data), b"\x06" + data, 2)

    def name_and_type(self, name, desc):
        return self._add(("nat", name, desc), b"\x0c" + struct.pack(">HH", self.utf8(name), self.utf8(desc)))

    def methodref(self, owner, name, desc):
        return self._add(("mref", owner, name, desc),
                         b"\x0a" + struct.pack(">HH", self.cls(owner), self.name_and_type(name, desc)))

    def bytes(self):
        return struct.pack(">H", len(self.entries) + 1) + b"".join(e for e in self.entries if e is not None)


def attribute(cp, name, payload):
    return struct.pack(">HI", cp.utf8(name), len(payload)) + payload


def parse_number(text, kind):
    text = text.strip()
    special = {"(0.0f/0.0f)": float("nan"), "(1.0f/0.0f)": float("inf"), "(-1.0f/0.0f)": float("-inf"),
               "(0.0/0.0)": float("nan"), "(1.0/0.0)": float("inf"), "(-1.0/0.0)": float("-inf")}
    if text in special:
        return special[text]
    if kind in "FD":
        return float(text.rstrip("fFdD"))
    if kind == "Z":
        return 1 if text == "true" else 0
    return int(text.rstrip("lL"))


def constant_value(cp, desc, value):
    if value is None:
        return None
    if desc == "Ljava/lang/String;":
        if not (value.startswith('"') and value.endswith('"')):
            return None
        return cp.string(java_string_units(value[1:-1]))
    if desc in ("I", "S", "B", "C", "Z"):
        return cp.integer(parse_number(value, desc))
    if desc == "J":
        return cp.long(parse_number(value, "J"))
    if desc == "F":
        return cp.float(parse_number(value, "F"))
    if desc == "D":
        return cp.double(parse_number(value, "D"))
    return None


def stub_code(cp, desc, static):
    """A body that throws RuntimeException("Stub!"), so the classes can be
    loaded on a desktop JVM (the linkage test) while nothing of them runs."""
    slots, i, params = (0 if static else 1), 1, desc[1:desc.index(")")]
    while i <= len(params):
        c = params[i - 1]
        if c == "[":
            while params[i - 1] == "[":
                i += 1
            if params[i - 1] == "L":
                i = params.index(";", i - 1) + 1
            slots += 1
            i += 1
            continue
        if c == "L":
            i = params.index(";", i - 1) + 1
        slots += 2 if c in "JD" else 1
        i += 1
    code = (b"\xbb" + struct.pack(">H", cp.cls("java/lang/RuntimeException")) + b"\x59" +
            b"\x13" + struct.pack(">H", cp.string(utf16_units("Stub!"))) +
            b"\xb7" + struct.pack(">H", cp.methodref("java/lang/RuntimeException", "<init>", "(Ljava/lang/String;)V")) +
            b"\xbf")
    return attribute(cp, "Code", struct.pack(">HHI", 3, slots, len(code)) + code + struct.pack(">HH", 0, 0))


def element_value(cp, desc, text):
    """An annotation element's default; only its presence matters to javac,
    so values other than constants and empty arrays become a zero of the type."""
    if desc.startswith("["):
        return b"[" + struct.pack(">H", 0)
    tag = {"Ljava/lang/String;": b"s", "I": b"I", "Z": b"Z", "J": b"J", "F": b"F", "D": b"D",
           "S": b"S", "B": b"B", "C": b"C"}.get(desc)
    if tag is None:
        return b"c" + struct.pack(">H", cp.utf8("Ljava/lang/Object;"))
    if tag == b"s":
        units = java_string_units(text[1:-1]) if text.startswith('"') else []
        return tag + struct.pack(">H", cp.utf8(units))
    try:
        index = constant_value(cp, desc, text)
    except ValueError:
        index = constant_value(cp, desc, "0")
    return tag + struct.pack(">H", index)


def flags_of(mods):
    f = 0
    for m in mods:
        f |= ACC.get(m, 0)
    return f


def class_scope(k, res):
    """Type variables visible in k's members: its own and, for inner
    (non-static) classes, those of the enclosing classes."""
    chain, cur = [], k
    while cur:
        chain.append(cur)
        outer = res.by_source.get(cur.outer) if cur.outer else None
        cur = outer if outer and not cur.is_static_member else None
    scope = None
    for c in reversed(chain):
        scope = Scope(scope, c.tparams)
    return scope


def write_class(k, res, nested_of):
    cp = ConstantPool()
    scope = class_scope(k, res)
    access = flags_of(k.mods) & (ACC["public"] | ACC["final"] | ACC["abstract"])
    if "protected" in k.mods:
        access |= ACC["public"]
    if k.is_interface:
        access |= ACC_INTERFACE | ACC["abstract"]
        access &= ~ACC["final"]
    else:
        access |= ACC_SUPER
    if k.kind == "@interface":
        access |= ACC_ANNOTATION
    if k.kind == "enum":
        access |= ACC_ENUM | ACC["final"]

    extends = [resolve_vars(t, scope) for t in k.extends]
    interfaces = [resolve_vars(t, scope) for t in k.implements]
    if k.kind == "enum":
        extends = [("class", "java.lang.Enum", [("class", k.source_name, [])])]
    if k.kind == "@interface" and not any(t[1] == "java.lang.annotation.Annotation" for t in interfaces):
        interfaces.append(("class", "java.lang.annotation.Annotation", []))
    if not extends and k.source_name != "java.lang.Object":
        extends = [("class", "java.lang.Object", [])]

    this_idx = cp.cls(k.binary)
    super_idx = cp.cls(res.binary(extends[0][1])) if extends else 0
    iface_idx = [cp.cls(res.binary(t[1])) for t in interfaces]

    class_attrs = []
    if k.tparams or any(is_generic(t) for t in extends + interfaces):
        sig = (tparams_signature(k.tparams, scope, res) if k.tparams else "") + \
              "".join(signature(t, res) for t in extends + interfaces)
        class_attrs.append(attribute(cp, "Signature", struct.pack(">H", cp.utf8(sig))))
    if k.deprecated:
        class_attrs.append(attribute(cp, "Deprecated", b""))

    fields = []
    for m in k.members:
        if m["kind"] not in ("field", "enum_constant"):
            continue
        t = resolve_vars(m["type"], scope)
        desc = erasure(t, scope, res)
        f = flags_of(m["mods"])
        if m["kind"] == "enum_constant":
            f |= ACC_ENUM | ACC["public"] | ACC["static"] | ACC["final"]
        if k.is_interface:
            f |= ACC["public"] | ACC["static"] | ACC["final"]
        attrs = []
        cv = constant_value(cp, desc, m["value"]) if (f & ACC["static"] and f & ACC["final"]) else None
        if cv:
            attrs.append(attribute(cp, "ConstantValue", struct.pack(">H", cv)))
        if is_generic(t):
            attrs.append(attribute(cp, "Signature", struct.pack(">H", cp.utf8(signature(t, res)))))
        if m["deprecated"]:
            attrs.append(attribute(cp, "Deprecated", b""))
        fields.append(struct.pack(">HHHH", f, cp.utf8(m["name"]), cp.utf8(desc), len(attrs)) + b"".join(attrs))

    methods = []
    inner_needs_outer = (k.outer is not None and not k.is_static_member)
    for m in k.members:
        if m["kind"] not in ("ctor", "method"):
            continue
        mscope = Scope(scope, m["tparams"])
        params = [resolve_vars(p, mscope) for p in m["params"]]
        ret = resolve_vars(m["ret"], mscope)
        throws = [resolve_vars(t, mscope) for t in m["throws"]]
        desc_params = "".join(erasure(p, mscope, res) for p in params)
        if m["kind"] == "ctor" and inner_needs_outer:
            desc_params = "L" + res.binary(k.outer) + ";" + desc_params
        desc = "(" + desc_params + ")" + erasure(ret, mscope, res)
        f = flags_of(m["mods"])
        if m["varargs"]:
            f |= ACC_VARARGS
        if k.is_interface:
            f |= ACC["public"]
            if "static" not in m["mods"] and "default" not in m["mods"]:
                f |= ACC["abstract"]
        attrs = []
        if not f & (ACC["abstract"] | ACC["native"]):
            attrs.append(stub_code(cp, desc, bool(f & ACC["static"])))
        if throws:
            attrs.append(attribute(cp, "Exceptions", struct.pack(">H", len(throws)) +
                                   b"".join(struct.pack(">H", cp.cls(erasure(t, mscope, res)[1:-1])) for t in throws)))
        if m["tparams"] or any(is_generic(t) for t in params + [ret] + throws):
            sig = (tparams_signature(m["tparams"], mscope, res) if m["tparams"] else "")
            sig += "(" + "".join(signature(p, res) for p in params) + ")" + signature(ret, res)
            if any(is_generic(t) for t in throws):
                sig += "".join("^" + signature(t, res) for t in throws)
            attrs.append(attribute(cp, "Signature", struct.pack(">H", cp.utf8(sig))))
        if m["default"] is not None:
            attrs.append(attribute(cp, "AnnotationDefault", element_value(cp, erasure(ret, mscope, res),
                                                                          m["default"])))
        if m["deprecated"]:
            attrs.append(attribute(cp, "Deprecated", b""))
        methods.append(struct.pack(">HHHH", f, cp.utf8(m["name"]), cp.utf8(desc), len(attrs)) + b"".join(attrs))

    # InnerClasses: this class (if nested) and its direct member classes.
    inner_entries = []
    for n in ([k] if k.outer else []) + nested_of.get(k.source_name, []):
        f = flags_of(n.mods) & (ACC["public"] | ACC["protected"] | ACC["static"] | ACC["final"] | ACC["abstract"])
        if n.is_interface:
            f |= ACC_INTERFACE | ACC["abstract"] | ACC["static"]
            f &= ~ACC["final"]
        if n.kind == "@interface":
            f |= ACC_ANNOTATION
        if n.kind == "enum":
            f |= ACC_ENUM | ACC["static"] | ACC["final"]
        outer = res.by_source[n.outer]
        inner_entries.append(struct.pack(">HHHH", cp.cls(n.binary), cp.cls(outer.binary),
                                         cp.utf8(n.name.rsplit(".", 1)[1]), f))
    if inner_entries:
        class_attrs.append(attribute(cp, "InnerClasses",
                                     struct.pack(">H", len(inner_entries)) + b"".join(inner_entries)))

    body = struct.pack(">HHH", access, this_idx, super_idx)
    body += struct.pack(">H", len(iface_idx)) + b"".join(struct.pack(">H", i) for i in iface_idx)
    body += struct.pack(">H", len(fields)) + b"".join(fields)
    body += struct.pack(">H", len(methods)) + b"".join(methods)
    body += struct.pack(">H", len(class_attrs)) + b"".join(class_attrs)
    return struct.pack(">IHH", 0xCAFEBABE, 0, 52) + cp.bytes() + body


def main(argv):
    if len(argv) != 3:
        print(__doc__.strip().splitlines()[-2], file=sys.stderr)
        return 2
    try:
        classes = read_api(argv[1])
        res = Resolver(classes)
        nested_of = {}
        for k in classes:
            if k.outer:
                if k.outer not in res.by_source:
                    raise ParseError("%s: enclosing class %s is not described" % (k.source_name, k.outer))
                nested_of.setdefault(k.outer, []).append(k)
        with zipfile.ZipFile(argv[2], "w", zipfile.ZIP_DEFLATED) as jar:
            for k in sorted(classes, key=lambda c: c.binary):
                info = zipfile.ZipInfo(k.binary + ".class", date_time=(1980, 1, 1, 0, 0, 0))
                info.compress_type = zipfile.ZIP_DEFLATED
                jar.writestr(info, write_class(k, res, nested_of))
    except (OSError, ParseError, ValueError, KeyError, IndexError) as e:
        print("make_stubs: %s" % e, file=sys.stderr)
        return 1
    if res.unresolved:
        print("make_stubs: %d names not described, guessed: %s" %
              (len(res.unresolved), ", ".join(sorted(res.unresolved)[:10])), file=sys.stderr)
    print("make_stubs: %d classes -> %s" % (len(classes), argv[2]))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
