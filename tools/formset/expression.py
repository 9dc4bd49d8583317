"""Compiles infix expressions into IFR's postfix ops."""

import hii

from .ifr import Code, Op, number, number_type, pack
from .syntax import Token

# From the loosest binding to the tightest. `not` binds between `and` and the comparisons.
_LEVELS = (
    {"or": Code.OR},
    {"and": Code.AND},
    {"==": Code.EQUAL, "!=": Code.NOT_EQUAL, "<": Code.LESS_THAN, "<=": Code.LESS_EQUAL, ">": Code.GREATER_THAN,
     ">=": Code.GREATER_EQUAL, "in": Code.EQ_ID_VAL_LIST},
    {"|": Code.BITWISE_OR},
    {"&": Code.BITWISE_AND},
    {"<<": Code.SHIFT_LEFT, ">>": Code.SHIFT_RIGHT},
    {"+": Code.ADD, "-": Code.SUBTRACT},
    {"*": Code.MULTIPLY, "/": Code.DIVIDE, "%": Code.MODULO},
)
_COMPARISONS = 2

_WORDS = {"true": Code.TRUE, "false": Code.FALSE, "zero": Code.ZERO, "one": Code.ONE, "ones": Code.ONES,
          "undefined": Code.UNDEFINED, "version": Code.VERSION, "this": Code.THIS, "dup": Code.DUP}

# The op, its operand count, and whether a last argument gives the op's format byte.
_FUNCTIONS = {
    "length": (Code.LENGTH, 1, False), "tolower": (Code.TO_LOWER, 1, False), "toupper": (Code.TO_UPPER, 1, False),
    "touint": (Code.TO_UINT, 1, False), "toboolean": (Code.TO_BOOLEAN, 1, False), "tostring": (Code.TO_STRING, 1, True),
    "stringref": (Code.STRING_REF2, 1, False), "questionref": (Code.QUESTION_REF2, 1, False),
    "questionref3": (Code.QUESTION_REF3, 1, False), "catenate": (Code.CATENATE, 2, False),
    "match": (Code.MATCH, 2, False), "mid": (Code.MID, 3, False), "token": (Code.TOKEN, 3, False),
    "find": (Code.FIND, 3, True), "span": (Code.SPAN, 3, True), "conditional": (Code.CONDITIONAL, 3, False),
}
_CONSTANT_OPS = {"u8": (Code.UINT8, 1), "u16": (Code.UINT16, 2), "u32": (Code.UINT32, 4), "u64": (Code.UINT64, 8)}


def _constant(value, code=Code.UINT64, size=8):
    return [Op(code, number(value, size), detail=value)]


def _only(ops, code):
    return len(ops) == 1 and ops[0].code == code


def _enclosed(ops):
    """The first op of a longer expression opens a scope around the rest, which is how a browser finds its end."""
    return ops if len(ops) == 1 else [Op(ops[0].code, ops[0].payload, ops[1:])]


def _compare(left, right, code):
    """Uses the short forms for a question's equality, since those are what marks lists and actions."""
    negation = [Op(Code.NOT)] if code == Code.NOT_EQUAL else []
    if code in (Code.EQUAL, Code.NOT_EQUAL) and _only(left, Code.QUESTION_REF1):
        if _only(right, Code.QUESTION_REF1):
            return [Op(Code.EQ_ID_ID, left[0].payload + right[0].payload)] + negation
        if _only(right, Code.UINT64) and 0 <= right[0].detail <= 0xFFFF:
            return [Op(Code.EQ_ID_VAL, left[0].payload + pack("H", right[0].detail))] + negation
    return left + right + [Op(code)]


class _Parser:
    def __init__(self, tokens, symbols):
        self.tokens = list(tokens)
        self.symbols = symbols

    def binary(self, level=0):
        if level == len(_LEVELS):
            return self.operand()
        if level == _COMPARISONS and self.accept("not"):
            return self.binary(level) + [Op(Code.NOT)]
        ops = self.binary(level + 1)
        while self.tokens and self.tokens[0].value in _LEVELS[level]:
            code = _LEVELS[level][self.take().value]
            ops = self.membership(ops) if code == Code.EQ_ID_VAL_LIST else _compare(ops, self.binary(level + 1), code)
        return ops

    def membership(self, question):
        if not _only(question, Code.QUESTION_REF1):
            raise ValueError("`in` needs a question on its left")
        self.expect("(")
        values = [self.number()]
        while self.accept(","):
            values.append(self.number())
        self.expect(")")
        return [Op(Code.EQ_ID_VAL_LIST, question[0].payload + pack(f"H{len(values)}H", len(values), *values))]

    def operand(self):
        if self.accept("~"):
            return self.operand() + [Op(Code.BITWISE_NOT)]
        if self.accept("("):
            ops = self.binary()
            self.expect(")")
            return ops
        token = self.take()
        if token.kind == "number":
            return _constant(token.value)
        if token.kind == "text":
            return [Op(Code.STRING_REF1, pack("H", self.symbols.strings.id_of(token.value)))]
        if token.kind != "name":
            raise ValueError(f"{token.value} cannot start a value")
        if self.accept("("):
            ops = self.call(token.value)
            self.expect(")")
            return ops
        if token.value in _WORDS:
            return [Op(_WORDS[token.value])]
        if token.value in self.symbols.constants:
            return _constant(self.symbols.constants[token.value])
        if token.value in self.symbols.rules:
            return [Op(Code.RULE_REF, pack("B", self.symbols.rules[token.value]))]
        return [Op(Code.QUESTION_REF1, pack("H", self.symbols.question_id(token.value)))]

    def call(self, name):
        if name in _CONSTANT_OPS:
            return _constant(self.number(), *_CONSTANT_OPS[name])
        if name == "id":
            return _constant(self.symbols.question_id(self.take().value), Code.UINT16, 2)
        if name == "security":
            return [Op(Code.SECURITY, hii.guid(self.take().value))]
        if name in ("get", "set"):
            return self.storage_access(name)
        if name == "map":
            return self.mapping()
        if name not in _FUNCTIONS:
            raise ValueError(f"there is no function {name}")
        code, count, has_format = _FUNCTIONS[name]
        ops = self.binary()
        for _ in range(count - 1):
            self.expect(",")
            ops += self.binary()
        return ops + [Op(code, pack("B", self.number() if self.accept(",") else 0) if has_format else b"")]

    def storage_access(self, name):
        place = self.symbols.place(self.take().value)
        payload = pack("HHB", place.store.id, place.offset, number_type(place.type.size))
        if name == "get":
            return [Op(Code.GET, payload)]
        self.expect(",")
        return self.binary() + [Op(Code.SET, payload)]

    def mapping(self):
        subject, pairs = self.binary(), []
        while self.accept(","):
            pairs += _enclosed(self.binary())
            self.expect(":")
            pairs += _enclosed(self.binary())
        return subject + [Op(Code.MAP, scope=pairs)]

    def number(self):
        ops = self.operand()
        if not _only(ops, Code.UINT64):
            raise ValueError("expected a number")
        return ops[0].detail

    def take(self):
        if not self.tokens:
            raise ValueError("the expression ends too early")
        return self.tokens.pop(0)

    def accept(self, word):
        return bool(self.tokens) and self.tokens[0].value == word and bool(self.take())

    def expect(self, word):
        if not self.accept(word):
            raise ValueError(f"expected {word}")


def compile_expression(tokens: list[Token], symbols):
    parser = _Parser(tokens, symbols)
    ops = parser.binary()
    if parser.tokens:
        raise ValueError(f"{parser.tokens[0].value} does not continue the expression")
    return _enclosed(ops)
