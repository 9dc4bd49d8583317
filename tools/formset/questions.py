"""Compiles questions: the op, its options and its defaults."""

from dataclasses import dataclass, field

import hii

from . import ifr
from .ifr import Code, Op, ValueType, number, number_type, pack
from .storage import Place
from .syntax import Text

QUESTION_CODES = {
    "oneof": Code.ONE_OF, "checkbox": Code.CHECKBOX, "numeric": Code.NUMERIC, "string": Code.STRING,
    "password": Code.PASSWORD, "orderedlist": Code.ORDERED_LIST, "date": Code.DATE, "time": Code.TIME,
    "action": Code.ACTION, "goto": Code.REF,
}

_DISPLAYS = {"signed": 0x00, "unsigned": 0x10, "hex": 0x20}
_TIME_STORAGE = {"variable": 0, "clock": ifr.CLOCK_STORAGE, "wakeup": ifr.WAKEUP_STORAGE}
_QUESTION_FLAGS = {"readonly": ifr.QUESTION_READ_ONLY, "callback": ifr.QUESTION_CALLBACK,
                   "reset": ifr.QUESTION_RESET_REQUIRED}
_NO_GUID = "00000000-0000-0000-0000-000000000000"


@dataclass
class Control:
    """What a browser gathers from a statement and its scope."""
    prompt: int = 0
    help: int = 0
    question_id: int = 0
    place: Place | None = None
    flags: int = 0
    access: int = 0
    in_clock: bool = False
    target_form: int | None = None
    target_question: int = 0
    standard: bytes = b""
    manufacturing: bytes = b""
    defaults: list = field(default_factory=list)  # The DEFAULT ops, as (default id, value).


class Question:
    """Compiles one question. The methods named after a keyword compile that kind of question, or that line in it."""

    def __init__(self, compiler, statement):
        self.compiler = compiler
        self.statement = statement
        self.code = QUESTION_CODES[statement.keyword]
        self.control = Control(question_id=compiler.question_ids[id(statement)])
        self.option_flags = {}  # The values that are still to be marked as a default.
        self.option_values = []

    def compile(self):
        with self.compiler.arguments(self.statement) as arguments:
            self._read_header(arguments)
            tail, scope = getattr(self, self.statement.keyword)(arguments)
            scoped = not arguments.flag("noscope")
        lines = {"option": self.option, "options": self.options, "default": self.default, "defaultfrom": self.computed}
        scope += self.compiler.compile_scope(self.statement, lines, in_question=True)
        if self.option_flags:
            raise ValueError(f"the default {next(iter(self.option_flags))} is none of the options")
        if self.code == Code.ONE_OF:
            tail += self._range(min(self.option_values, default=0), max(self.option_values, default=0), 0)
        control, place = self.control, self.control.place
        place.set_default(control.standard)
        header = pack("5HB", control.prompt, control.help, control.question_id, place.store.id if place.store else 0,
                      place.offset, control.flags)
        return Op(self.code, header + tail, scope if scoped or scope else None, control)

    def _read_header(self, arguments):
        control, compiler = self.control, self.compiler
        path = arguments.name() if arguments.next_is("name") else None
        control.place = compiler.place(path, arguments.name("type", None))
        control.prompt = compiler.strings.id_of(arguments.text())
        control.help = compiler.help_of(self.statement)
        control.flags = sum(bit for word, bit in _QUESTION_FLAGS.items() if arguments.flag(word))
        control.access = arguments.number("access", 0)
        arguments.number("id", None)
        arguments.name("name", None)

    @property
    def size(self):
        """Of the question's value, or of one element of an ordered list."""
        value_type = self.control.place.type
        return (value_type.element or value_type).size

    def _range(self, *values):
        return b"".join(number(value, self.size) for value in values)

    def oneof(self, arguments):
        standard = arguments.number("default", None)
        for value, flag in ((standard, ifr.OPTION_DEFAULT),
                            (arguments.number("mfgdefault", standard), ifr.OPTION_MANUFACTURING_DEFAULT)):
            if value is not None:
                self.option_flags[value] = self.option_flags.get(value, 0) | flag
        return bytes([number_type(self.size) | _DISPLAYS["unsigned"]]), []

    def checkbox(self, arguments):
        standard = arguments.number("default", 0)
        manufacturing = arguments.number("mfgdefault", standard)
        if standard or manufacturing:
            self.control.standard, self.control.manufacturing = bytes([standard]), bytes([manufacturing])
        return bytes([standard | manufacturing << 1]), []

    def numeric(self, arguments):
        signed = self.control.place.type.name.startswith("int")
        bits = self.size * 8 - signed
        low, high = arguments.number("min", -(1 << bits) * signed), arguments.number("max", (1 << bits) - 1)
        display = arguments.choice("display", _DISPLAYS, "signed" if signed else "unsigned")
        defaults = []
        for key, store in (("default", ifr.STANDARD_DEFAULTS), ("mfgdefault", ifr.MANUFACTURING_DEFAULTS)):
            if arguments.has(key):
                value = arguments.number(key)
                if not low <= value <= high:
                    raise ValueError(f"the default {value} is out of range")
                defaults.append(self._default_op(store, number_type(self.size), number(value, self.size)))
        return bytes([number_type(self.size) | display]) + self._range(low, high, arguments.number("step", 1)), defaults

    def _lengths(self, arguments):
        text = self.control.place.type
        return arguments.number("min", 0), arguments.number("max", text.count if text.element else ...)

    def string(self, arguments):
        low, self.length = self._lengths(arguments)
        return pack("3B", low, self.length, 0), []

    def password(self, arguments):
        low, self.length = self._lengths(arguments)
        return pack("2H", low, self.length), []

    def orderedlist(self, arguments):
        return pack("2B", self._lengths(arguments)[1], arguments.number("flags", 0)), []

    def date(self, arguments):
        storage = arguments.choice("storage", _TIME_STORAGE, "variable" if self.control.place.store else "clock")
        self.control.in_clock = storage == ifr.CLOCK_STORAGE
        return bytes([storage]), []

    time = date

    def action(self, arguments):
        return pack("H", self.compiler.strings.id_of(arguments.text("config", None))), []

    def goto(self, arguments):
        """Each further argument selects the next longer form of the op; a link with storage has none of them."""
        if self.control.place.store or arguments.flag("dynamic"):
            return b"", []
        device, formset = arguments.text("device", None), arguments.guid("formset", None)
        form = self.control.target_form = arguments.number("form", self.compiler.current_form)
        if not formset and not device:
            self.compiler.links.append((self.statement, form))
        tail = pack("H", form)
        if device or formset or arguments.has("question"):
            self.control.target_question = arguments.number("question", 0)
            tail += pack("H", self.control.target_question)
        if device or formset:
            tail += hii.guid(formset or _NO_GUID)
        if device:
            tail += pack("H", self.compiler.strings.id_of(device))
        return tail, []

    def _option_op(self, text, value):
        flags = self.option_flags.pop(value, 0)
        encoded = number(value, self.size)
        if flags & ifr.OPTION_DEFAULT:
            self.control.standard = encoded
        if flags & ifr.OPTION_MANUFACTURING_DEFAULT:
            self.control.manufacturing = encoded
        self.option_values.append(value)
        header = pack("HBB", self.compiler.strings.id_of(text), flags, number_type(self.size))
        return Op(Code.ONE_OF_OPTION, header + encoded)

    def option(self, statement):
        with self.compiler.arguments(statement) as arguments:
            return [self._option_op(arguments.text(), arguments.number())]

    def options(self, statement):
        """A run of numbers, each shown through a Python format after it is divided by the scale."""
        with self.compiler.arguments(statement) as arguments:
            arguments.flag("..")
            values = range(arguments.number(), arguments.number() + 1, arguments.number("step", 1))
            layout, scale = arguments.text("format", Text("{:g}")).content, arguments.number("scale", 1)
        return [self._option_op(Text(layout.format(value / scale), verbatim=True), value) for value in values]

    def _default_op(self, store, value_type, encoded, value=None):
        value = encoded if value is None else value
        self.control.defaults.append((store, value))
        if store == ifr.STANDARD_DEFAULTS:
            self.control.standard = value
        return Op(Code.DEFAULT, pack("HB", store, value_type) + encoded)

    def default(self, statement):
        with self.compiler.arguments(statement) as arguments:
            return [self._default_op(arguments.number("store", ifr.STANDARD_DEFAULTS), *self._read_value(arguments))]

    def _read_value(self, arguments):
        """The value type and the bytes in the op; for a text, also the bytes that the variable holds."""
        if self.code in (Code.STRING, Code.PASSWORD):
            text = arguments.text()
            stored = text.content.encode("utf-16-le").ljust(2 * self.length, b"\0")
            return ValueType.STRING, pack("H", self.compiler.strings.id_of(text)), stored
        if self.code == Code.REF:
            target = pack("2H", arguments.number("question", 0), arguments.number("form", 0))
            device = self.compiler.strings.id_of(arguments.text("device", None))
            return ValueType.REF, target + hii.guid(arguments.guid("formset", _NO_GUID)) + pack("H", device)
        values = [arguments.number() for _ in range(arguments.remaining())]
        if self.code == Code.DATE:
            return ValueType.DATE, pack("HBB", *values)
        if self.code == Code.TIME:
            return ValueType.TIME, pack("3B", *values)
        if self.code == Code.ORDERED_LIST:
            return ValueType.BUFFER, self._range(*values)
        return ValueType.BOOLEAN if self.code == Code.CHECKBOX else number_type(self.size), self._range(*values)

    def computed(self, statement):
        """As form compilers commonly write it: the question's own type, and the value in the scope."""
        value = Op(Code.VALUE, scope=self.compiler.expression(statement.tokens))
        return [Op(Code.DEFAULT, pack("HB", ifr.STANDARD_DEFAULTS, self._computed_type()), [value])]

    def _computed_type(self):
        if self.code in (Code.STRING, Code.PASSWORD):
            return ValueType.STRING
        if self.code == Code.CHECKBOX:
            return ValueType.BOOLEAN
        if self.code in (Code.ONE_OF, Code.NUMERIC):
            return number_type(self.size)
        if self.code == Code.DATE:
            return ValueType.DATE
        if self.code == Code.TIME:
            return ValueType.TIME
        return ValueType.OTHER
