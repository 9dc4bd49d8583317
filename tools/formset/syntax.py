"""Reads a description into a tree of statements: one to a line, nested by indentation."""

import re
from dataclasses import dataclass, field, replace
from pathlib import Path

import hii
from hii import SourceError

_TOKEN = re.compile(rf"""\s*(?:
      (?P<comment>\#.*)
    | (?P<text>{hii.QUOTED}|'[^']*')(?:@(?P<symbol>[\w:]+))?
    | (?P<guid>[0-9A-F]{{8}}(?:-[0-9A-F]{{4}}){{3}}-[0-9A-F]{{12}})
    | (?P<number>0x[0-9A-Fa-f]+|\d+)
    | (?P<key>\w+)=(?!=)
    | (?P<name>\$?[A-Za-z_]\w*(?:::\w+|\.\w+|\[\d+\])*)
    | (?P<operator>\.\.|[=!<>]=|<<|>>|[-+*/%&|~<>(),:;{{}}=])
    )""", re.VERBOSE)


@dataclass(frozen=True)
class Text:
    """A string. Single quotes make it verbatim, the same in every language; a symbol gives it an id of its own."""
    content: str
    verbatim: bool = False
    symbol: str | None = None


@dataclass(frozen=True)
class Token:
    kind: str
    value: object


@dataclass
class Statement:
    keyword: str
    tokens: list
    source: str
    path: Path
    line: int
    children: list = field(default_factory=list)

    @property
    def where(self):
        return f"{self.path}:{self.line}"

    def error(self, message):
        return SourceError(self.where, message)

    def descendants(self):
        for child in self.children:
            yield child
            yield from child.descendants()


def tokenize(line, where):
    tokens, position = [], 0
    line = line.rstrip()
    while position < len(line):
        match = _TOKEN.match(line, position)
        if not match:
            raise SourceError(where, f"cannot read {line[position:].strip()!r}")
        position = match.end()
        if match["text"]:
            text = Text(hii.unquote(match["text"], where), match["text"][0] == "'", match["symbol"])
            tokens.append(Token("text", text))
        elif match["number"]:
            tokens.append(Token("number", int(match["number"], 16 if "x" in match["number"] else 10)))
        elif not match["comment"]:
            tokens.append(Token(match.lastgroup, match[match.lastgroup]))
    return tokens


def _continue(statement, tokens):
    """A line that starts with a string goes on with the one before. After a string that ends in a blank, it is more of
    that string."""
    last = statement.tokens[-1] if statement.tokens else None
    if last and last.kind == "text" and last.value.content.endswith(" "):
        joined = replace(tokens[0].value, content=last.value.content + tokens[0].value.content)
        statement.tokens[-1:] = [Token("text", joined)] + tokens[1:]
    else:
        statement.tokens += tokens


def _read_lines(path):
    top = []
    open_levels = [(-1, top)]
    previous = None
    for number, line in enumerate(path.read_text(encoding="utf-8").split("\n"), 1):
        tokens = tokenize(line, f"{path}:{number}")
        if not tokens:
            continue
        if tokens[0].kind == "text" and previous:
            _continue(previous, tokens)
            continue
        indent = len(line) - len(line.lstrip())
        while indent <= open_levels[-1][0]:
            open_levels.pop()
        previous = Statement(tokens[0].value, tokens[1:], line.split("#")[0].strip(), path, number)
        open_levels[-1][1].append(previous)
        open_levels.append((indent, previous.children))
    return top


def _substitute(statement, arguments):
    def swap(token):
        match = re.match(r"\$(\w+)(.*)", token.value) if token.kind == "name" else None
        if not match:
            return token
        if match[1] not in arguments:
            raise statement.error(f"the macro has no parameter {match[1]}")
        argument = arguments[match[1]]
        return Token("name", argument.value + match[2]) if match[2] else argument

    return replace(statement, tokens=[swap(token) for token in statement.tokens],
                   children=[_substitute(child, arguments) for child in statement.children])


class Reader:
    """Reads a description with its includes and macros expanded, and remembers which files that took."""

    def __init__(self, root):
        self.root = root
        self.inputs = []
        self._macros = {}

    def locate(self, statement, name):
        for path in (statement.path.parent / name, self.root / name):
            if path.exists():
                return path
        raise statement.error(f"there is no {name}")

    def read(self, path):
        self.inputs.append(path)
        return self._expand(_read_lines(path))

    def _expand(self, statements):
        result = []
        for statement in statements:
            if statement.keyword == "include":
                result += self.read(self.locate(statement, statement.tokens[0].value.content))
            elif statement.keyword == "macro":
                self._macros[statement.tokens[0].value] = statement
            elif statement.keyword in self._macros:
                result += self._expand(self._call(statement))
            else:
                result.append(replace(statement, children=self._expand(statement.children)))
        return result

    def _call(self, statement):
        macro = self._macros[statement.keyword]
        parameters = [token.value for token in macro.tokens[1:]]
        if len(parameters) != len(statement.tokens):
            raise statement.error(f"{statement.keyword} takes {', '.join(parameters)}")
        return [_substitute(child, dict(zip(parameters, statement.tokens))) for child in macro.children]


class Arguments:
    """A statement's tokens as positional arguments, key=value pairs and bare flags. Nothing may be left unread."""

    def __init__(self, statement, constants):
        self.statement = statement
        self._constants = constants
        self._positional = []
        self._keyed = {}
        tokens = iter(statement.tokens)

        def with_sign(token):
            return Token("number", -next(tokens).value) if token == Token("operator", "-") else token

        for token in tokens:
            if token.kind == "key":
                self._keyed[token.value] = with_sign(next(tokens, Token("end", None)))
            else:
                self._positional.append(with_sign(token))

    def __enter__(self):
        return self

    def __exit__(self, failure, *_):
        unread = [str(token.value) for token in self._positional] + list(self._keyed)
        if unread and not failure:
            raise self.statement.error(f"{self.statement.keyword} does not take {unread[0]}")

    def has(self, key):
        return key in self._keyed

    def next_is(self, kind):
        return bool(self._positional) and self._positional[0].kind == kind

    def remaining(self):
        return len(self._positional)

    def flag(self, word):
        found = [token for token in self._positional if token.value == word]
        for token in found:
            self._positional.remove(token)
        return bool(found)

    def number(self, key=None, default=...):
        return self._take("number", int, key, default)

    def guid(self, key=None, default=...):
        return self._take("guid", str, key, default)

    def text(self, key=None, default=...):
        return self._take("text", None, key, default)

    def name(self, key=None, default=...):
        return self._take("name", None, key, default)

    def choice(self, key, values, default):
        word = self.name(key, default)
        if word not in values:
            raise self.statement.error(f"{key} is one of {', '.join(filter(None, values))}")
        return values[word]

    def _take(self, kind, constant_type, key, default):
        token = self._keyed.pop(key, None) if key else self._positional.pop(0) if self._positional else None
        if token is None and default is not ...:
            return default
        if token and token.kind == kind:
            return token.value
        if token and constant_type and isinstance(self._constants.get(token.value), constant_type):
            return self._constants[token.value]
        found = f", not {token.value}" if token else ""
        raise self.statement.error(f"{self.statement.keyword} needs a {kind}" + (f" for {key}" if key else "") + found)
