"""Compiles a description's statements into the ops of a form package."""

import re
import struct
from contextlib import contextmanager
from dataclasses import dataclass

import hii

from . import ifr
from .declarations import Declarations
from .expression import compile_expression
from .ifr import Code, Op, number, pack
from .questions import QUESTION_CODES, Control, Question
from .storage import STORE_CODES, Place, read_store
from .strings import Strings
from .syntax import Arguments, Reader, Text, Token

_CONDITIONS = {"suppressif": Code.SUPPRESS_IF, "grayoutif": Code.GRAY_OUT_IF, "disableif": Code.DISABLE_IF}
_CHECKS = {"inconsistentif": Code.INCONSISTENT_IF, "nosubmitif": Code.NO_SUBMIT_IF, "warningif": Code.WARNING_IF}
_EXPRESSION_SCOPES = {"read": Code.READ, "write": Code.WRITE, "value": Code.VALUE}
_DECLARATIONS = ("import", "struct", "enum", "preset", "help", *STORE_CODES)

# The setup pages repeat a control that is suppressed when a listed variable has this value, once for each entry.
_LIST_PLACEHOLDER = 0xFFFF


@dataclass
class Form:
    id: int
    title: int
    mapped: bool


@contextmanager
def blaming(statement):
    try:
        yield
    except (ValueError, struct.error) as error:
        raise statement.error(error) from None


def _extension(kind, value):
    return Op(Code.GUID, hii.guid(ifr.EXTENSION_GUID) + pack("BH", kind, value))


class FormSet:
    """One compiled description. The methods named after a keyword compile that statement."""

    def __init__(self, path, root):
        self.reader = Reader(root)
        self.declarations = Declarations()
        self.constants = self.declarations.constants
        self.imports, self.own_declarations = [], []
        self.stores, self.rules, self.labels, self.forms = {}, {}, {}, {}
        self.question_ids, self.named_questions, self._questions_by_path = {}, {}, {}
        self.links = []
        self.current_form = 0

        top = self.reader.read(path)
        formsets = [statement for statement in top if statement.keyword == "formset"]
        if len(formsets) != 1:
            raise hii.SourceError(path, "a description holds one formset")
        self.statement = formsets[0]
        everything = top + list(self.statement.descendants())
        self._each(everything, ("import", "struct", "enum"), self._declare)
        self.strings = Strings(self.constants, [token.value for statement in everything for token in statement.tokens
                                                if token.kind == "text"])
        with blaming(self.statement):
            header = self._read_header()
        self._each(everything, STORE_CODES, self._add_store)
        self._each(everything, ("rule",), lambda rule: self.rules.setdefault(rule.tokens[0].value, len(self.rules) + 1))
        self._number_questions([statement for statement in everything
                                if statement.keyword in QUESTION_CODES or statement.keyword == "hidden"])
        self._compile(header)
        self._each(everything, ("preset",), self._preset)

    def arguments(self, statement):
        return Arguments(statement, self.constants)

    def expression(self, tokens):
        return compile_expression(tokens, self)

    def help_of(self, statement):
        for child in statement.children:
            if child.keyword == "help":
                with self.arguments(child) as arguments:
                    return self.strings.id_of(arguments.text())
        return self.strings.id_of(Text(""))

    def question_id(self, name):
        question = self.named_questions.get(name) or self._questions_by_path.get(name)
        if not question:
            raise ValueError(f"{name} is neither a constant nor a question (`hidden {name}` makes it one)")
        return question

    def place(self, path, type_name=None):
        """The place of `store.member[index]`, or no storage when there is no path."""
        given_type = self.declarations.types.get(type_name or "uint8_t")
        if not given_type:
            raise ValueError(f"there is no type {type_name}")
        if not path:
            return Place(None, ifr.NO_OFFSET, given_type)
        label, member = re.fullmatch(r"(\w+)(.*)", path).groups()
        if label not in self.stores:
            raise ValueError(f"there is no store {label}")
        store = self.stores[label]
        if not store.type:
            return Place(store, self.strings.id_of(Text(member[1:], verbatim=True)), given_type)
        offset, member_type = self.declarations.resolve(store.type, member)
        store.used_paths[member] = offset
        return Place(store, offset, given_type if type_name else member_type)

    def compile_scope(self, parent, own_lines=None, in_question=False):
        ops = []
        for statement in parent.children:
            with blaming(statement):
                ops += self._compile_statement(statement, own_lines or {}, in_question)
        return ops

    def _compile_statement(self, statement, own_lines, in_question):
        keyword, tokens = statement.keyword, statement.tokens
        if keyword in own_lines:
            return own_lines[keyword](statement)
        if keyword in _DECLARATIONS:
            return []
        if keyword in QUESTION_CODES and not in_question:
            return [Question(self, statement).compile()]
        if keyword in _CONDITIONS:
            body = self.compile_scope(statement, own_lines, in_question)
            return [Op(_CONDITIONS[keyword], scope=self.expression(tokens) + body)]
        if keyword in _CHECKS:
            message = pack("H", self.strings.id_of(self.arguments(statement).text()))
            no_timeout = b"\0" if keyword == "warningif" else b""
            return [Op(_CHECKS[keyword], message + no_timeout, self.expression(tokens[1:]))]
        if keyword in _EXPRESSION_SCOPES:
            return [Op(_EXPRESSION_SCOPES[keyword], scope=self.expression(tokens))]
        if keyword == "rule":
            return [Op(Code.RULE, pack("B", self.rules[tokens[0].value]), self.expression(tokens[1:]))]
        if not hasattr(self, f"_compile_{keyword}") or keyword == "statement":
            raise ValueError(f"{keyword} is not a statement here")
        with self.arguments(statement) as arguments:
            return [getattr(self, f"_compile_{keyword}")(arguments, statement)]

    @staticmethod
    def _each(statements, keywords, action):
        for statement in statements:
            if statement.keyword in keywords:
                with blaming(statement):
                    action(statement)

    def _declare(self, statement):
        if statement.keyword == "import":
            name = self.arguments(statement).text().content
            path = self.reader.locate(statement, name)
            self.reader.inputs.append(path)
            self.imports.append(name)
            self.declarations.read(path.read_text(encoding="utf-8"))
            return
        body = "\n".join("  " + child.source for child in statement.children)
        self.own_declarations.append(f"{statement.source} {{\n{body}\n}};\n")
        self.declarations.read(self.own_declarations[-1])

    def _read_header(self):
        with self.arguments(self.statement) as arguments:
            self.title = self.strings.id_of(arguments.text())
            self.guid = arguments.guid("guid")
            class_guid = arguments.guid("classguid", ifr.PLATFORM_SETUP_CLASS)
            self.formset_class, self.subclass = arguments.number("class", 0), arguments.number("subclass", 0)
            folder = arguments.text("translations", None)
            self.translations = folder and self.reader.locate(self.statement, folder.content)
        return hii.guid(self.guid) + pack("HHB", self.title, self.help_of(self.statement), 1) + hii.guid(class_guid)

    def _add_store(self, statement):
        with self.arguments(statement) as arguments:
            store = read_store(arguments, self.declarations, self.guid, len(self.stores) + 1)
        for other in self.stores.values():
            if store.label == other.label or store.id == other.id or store.index == other.index is not None:
                raise ValueError(f"the label, id or index is also that of {other.label}")
        self.stores[store.label] = store

    def _number_questions(self, questions):
        given = {id(question): self.arguments(question).number("id", None) for question in questions}
        free = (candidate for candidate in range(1, 0x10000) if candidate not in given.values())
        for question in questions:
            arguments = self.arguments(question)
            question_id = self.question_ids[id(question)] = given[id(question)] or next(free)
            if arguments.next_is("name"):
                self._questions_by_path.setdefault(arguments.name(), question_id)
            if arguments.has("name"):
                self.named_questions[arguments.name("name")] = question_id

    def _compile(self, header):
        body = self.compile_scope(self.statement)
        for statement, form in self.links:
            if form not in self.forms:
                raise statement.error(f"there is no form {form}")
        classes = [_extension(ifr.EXTENSION_CLASS, self.formset_class),
                   _extension(ifr.EXTENSION_SUBCLASS, self.subclass)]
        default_stores = [Op(Code.DEFAULTSTORE, pack("HH", 0, store))
                          for store in (ifr.STANDARD_DEFAULTS, ifr.MANUFACTURING_DEFAULTS)]
        stores = [store.op() for store in self.stores.values() if store.index is None or store.used_paths]
        self.root = Op(Code.FORM_SET, header, classes + default_stores + stores + body)
        package = bytearray(4)  # The ops' offsets count the package header.
        with blaming(self.statement):
            self.root.write(package)
        self.package = hii.package(hii.PACKAGE_FORMS, bytes(package[4:]))

    def _preset(self, statement):
        """The default of bytes that no question stands for."""
        with self.arguments(statement) as arguments:
            place = self.place(arguments.name())
            for _, offset, scalar in place.type.scalars(offset=place.offset):
                Place(place.store, offset, scalar).set_default(number(arguments.number(), scalar.size))

    def _compile_form(self, arguments, statement):
        form = Form(arguments.number(), self.strings.id_of(arguments.text()), mapped=False)
        if form.id in self.forms:
            raise ValueError(f"there is already a form {form.id}")
        self.forms[form.id] = form
        self.current_form = form.id
        method = ifr.STANDARD_FORM_MAP if arguments.flag("map") else arguments.guid("method", None)
        form.mapped = method == ifr.STANDARD_FORM_MAP
        payload = pack("HH", form.id, form.title) + (hii.guid(method) if method else b"")
        return Op(Code.FORM_MAP if method else Code.FORM, payload, self.compile_scope(statement), form)

    def _static(self, code, arguments, statement, tail):
        """Even an empty scope counts: favourites know a statement by the number of ops in the scopes before it."""
        control = Control(self.strings.id_of(arguments.text()), access=arguments.number("access", 0))
        control.help = 0 if code == Code.SUBTITLE else self.help_of(statement)
        scope = self.compile_scope(statement)
        return Op(code, pack("HH", control.prompt, control.help) + tail,
                  None if arguments.flag("noscope") else scope, control)

    def _compile_subtitle(self, arguments, statement):
        return self._static(Code.SUBTITLE, arguments, statement, b"\0")

    def _compile_text(self, arguments, statement):
        value = self.strings.id_of(arguments.text("value", None))
        return self._static(Code.TEXT, arguments, statement, pack("H", value))

    def _compile_resetbutton(self, arguments, statement):
        return self._static(Code.RESET_BUTTON, arguments, statement, pack("H", arguments.number("store", 0)))

    def _compile_hidden(self, arguments, statement):
        """A number that only expressions read."""
        place = self.place(arguments.name(), arguments.name("type", None))
        arguments.number("id", None)
        arguments.name("name", None)
        control = Control(question_id=self.question_ids[id(statement)], place=place)
        size = place.type.size
        payload = (pack("5HBB", 0, 0, control.question_id, place.store.id, place.offset, 0, ifr.number_type(size)) +
                   number(0, size) + b"\xFF" * size + number(0, size))
        return Op(Code.SUPPRESS_IF, scope=[Op(Code.TRUE), Op(Code.NUMERIC, payload, [], control)])

    def _listed(self, statement, question, value):
        comparison = self.expression([Token("name", question), Token("operator", "=="), Token("number", value)])
        return Op(Code.SUPPRESS_IF, scope=comparison + self.compile_scope(statement))

    def _compile_foreach(self, arguments, statement):
        return self._listed(statement, arguments.name(), _LIST_PLACEHOLDER)

    def _compile_trigger(self, arguments, statement):
        return self._listed(statement, arguments.name(), arguments.number())

    def _compile_label(self, arguments, _):
        value = arguments.number()
        if arguments.has("name"):
            self.labels[arguments.name("name")] = value
        return _extension(ifr.EXTENSION_LABEL, value)

    def _compile_defaultstore(self, arguments, _):
        store = arguments.number()
        return Op(Code.DEFAULTSTORE, pack("HH", self.strings.id_of(arguments.text()), store))

    def _compile_refresh(self, arguments, _):
        if arguments.has("group"):
            return Op(Code.REFRESH_ID, hii.guid(arguments.guid("group")))
        return Op(Code.REFRESH, pack("B", arguments.number()))

    def _compile_device(self, arguments, _):
        return Op(Code.VARSTORE_DEVICE, pack("H", self.strings.id_of(arguments.text())))

    def _compile_locked(self, *_):
        return Op(Code.LOCKED)

    def _compile_modal(self, *_):
        return Op(Code.MODAL_TAG)

    def _compile_op(self, arguments, statement):
        """Any op, from its opcode and the bytes, GUIDs and strings that follow the header."""
        code, payload = arguments.number(), b""
        while arguments.remaining():
            if arguments.next_is("guid"):
                payload += hii.guid(arguments.guid())
            elif arguments.next_is("text"):
                payload += pack("H", self.strings.id_of(arguments.text()))
            else:
                payload += pack("B", arguments.number())
        return Op(code, payload, self.compile_scope(statement) if statement.children else None)
