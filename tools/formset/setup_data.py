"""Writes the built-in setup data: the tables that the driver would build if it walked the formset's IFR itself.

forms/tables/setup_data_format.h has the layout.
"""

import hii

from . import ifr
from .ifr import Code, pack
from .questions import Control

_ENGINE_FORMSET = "2F6B8D40-71C5-4E93-A6D8-0B54C9E7132A"
_UNUSED_VARIABLE_GUID = "9A1E64C7-3D08-4B5F-B2E1-78F0C4D5A936"
_TOGGLE_CHECKBOX_GUID = "7FDE1BF0-D936-4E50-AEF6-56A16D461CB6"

# The engine treats indices below this one by rules of their own, so no other driver's variable may land on one.
_RESERVED_VARIABLES = 55
_TITLE_LINE, _VERSION_LINE = 3, 4

_CONTROL_TYPES = {
    Code.LOCKED: 0, Code.MODAL_TAG: 0, Code.REF: 1, Code.TEXT: 3, Code.DATE: 4, Code.TIME: 5, Code.ONE_OF: 6,
    Code.SUBTITLE: 8, Code.INCONSISTENT_IF: 9, Code.CHECKBOX: 10, Code.NUMERIC: 11, Code.PASSWORD: 13,
    Code.ORDERED_LIST: 15, Code.STRING: 19, Code.NO_SUBMIT_IF: 22, Code.ACTION: 27, Code.RESET_BUTTON: 28,
    Code.RULE: 29,
}
_TOGGLE_CHECKBOX = 31
_CONDITIONS = (Code.SUPPRESS_IF, Code.GRAY_OUT_IF, Code.DISABLE_IF)
_CHECKS = (Code.INCONSISTENT_IF, Code.NO_SUBMIT_IF)

_PAGE_UNLISTED, _PAGE_MODAL, _PAGE_MAPPED = 0x01, 0x10, 0x40
_VALID, _READ_ONLY, _COMPUTED_DEFAULT, _REFRESHED_BY_EVENT, _MAPPED = 0x01, 0x10, 0x40, 0x10000, 0x20000
_CONTROL_FLAGS = {ifr.QUESTION_RESET_REQUIRED: 0x08, ifr.QUESTION_READ_ONLY: _READ_ONLY, ifr.QUESTION_CALLBACK: 0x20}
_REFRESH_TICKS_PER_SECOND = 5
_NO_PAGE = 0xFFFF

_NEVER_WRITTEN, _WORKING_COPY_ONLY = 0x0002, 0x0004
_STORE_FLAGS = {Code.VARSTORE: 0, Code.VARSTORE_EFI: 0x1000, Code.VARSTORE_NAME_VALUE: 0x2000}

# The root page's links are ops in a pseudo formset of the driver's own.
_FIRST_ROOT_LINK, _ROOT_LINK_SIZE = 27, 15
_HEADER_SIZE = 68


def _descendants(op):
    for child in op.scope or ():
        yield child
        yield from _descendants(child)


def _find(op, code):
    return next((inner for inner in _descendants(op) if inner.code == code), None)


def _aligned(data):
    return data + bytes(-len(data) % 8)


def _table(records, base=0):
    """A count, the records' offsets from `base` bytes before the table, and the records."""
    offsets, position = [], base + 4 + 4 * len(records)
    for record in records:
        offsets.append(position)
        position += len(record)
    return pack(f"I{len(records)}I", len(records), *offsets) + b"".join(records)


def _control_record(control, kind, page, flags=_VALID, ordinal=0, op=0, condition=0, destination=_NO_PAGE, device=0):
    store = control.place and control.place.store
    if store and store.index is None:
        raise ValueError(f"the store {store.label} of a built-in question needs an index")
    width = max(map(len, [control.standard, control.manufacturing] + [value for _, value in control.defaults]))
    values = control.manufacturing.ljust(width, b"\0") + control.standard.ljust(width, b"\0")
    values += b"".join(pack("H", store_id) + value.ljust(width, b"\0") for store_id, value in control.defaults)
    return _aligned(pack("8xIHHBx4H2xIH2xH2xQQ3H2x", store.index if store else 0, control.question_id, device,
                         len(control.defaults), control.target_question, kind, page, destination, flags, control.help,
                         ordinal, op, condition, width, width, control.prompt) + values)


def _page_record(formset, form_id, title, index, parent, flags, controls):
    header = pack("8xHH2x3HI4xI", formset, form_id, title, index, parent, flags, len(controls))
    return header + pack(f"{len(controls)}I", *controls)


def _name_field(text):
    if len(text) >= 40:
        raise ValueError(f"{text} is longer than 39 characters")
    return hii.wide(text).ljust(80, b"\0")


def _variable_record(store):
    if not store:
        return hii.guid(_UNUSED_VARIABLE_GUID) + bytes(80) + pack("3I20x", 0, 0, _NEVER_WRITTEN | _WORKING_COPY_ONLY)
    flags = _STORE_FLAGS[store.code]
    flags |= _NEVER_WRITTEN * store.never_written | _WORKING_COPY_ONLY * store.working_copy_only
    tail = pack("3I12xH6x", store.attributes, store.id, flags, len(store.image))
    return hii.guid(store.guid) + _name_field(store.name) + tail


def _listed_record(store):
    listing = store.listing
    return hii.guid(store.guid) + _name_field(listing.paths) + pack("2I24x", listing.flags, listing.kind)


class _Page:
    """Turns one form's statements into control records."""

    def __init__(self, form, page_of_form, condition):
        self.form = form.detail
        self.index = page_of_form[self.form.id]
        self.flags = _PAGE_MAPPED if self.form.mapped else 0
        self.records, self.links = [], []
        self._page_of_form = page_of_form
        self._ordinal = 0
        self._locked = False
        self._add_scope(form, condition)

    def _add_scope(self, parent, condition):
        for op in parent.scope:
            if op.code in _CONDITIONS:
                self._add_scope(op, condition or op.offset)
            elif op.code in _CHECKS:
                self._add_check(op, Control(), condition)
            elif op.code in _CONTROL_TYPES:
                self._add_statement(op, condition)

    def _add_check(self, op, question, condition=0):
        self.records.append(_control_record(Control(question_id=question.question_id), _CONTROL_TYPES[op.code],
                                            self.index, ordinal=self._ordinal, condition=condition or op.offset))

    def _add_statement(self, op, condition):
        self._locked |= op.code == Code.LOCKED
        self.flags |= _PAGE_MODAL if op.code == Code.MODAL_TAG else 0
        control = op.detail or Control(question_id=op.payload[0] if op.code == Code.RULE else 0)
        is_group = op.code == Code.SUBTITLE and op.scope
        device = _find(op, Code.VARSTORE_DEVICE)
        self.records.append(_control_record(
            control, self._type(op), self.index, _VALID | self._flags(control, ifr.Op(op.code) if is_group else op),
            self._ordinal, op.offset, op.scope[0].offset if op.code == Code.RULE else condition,
            self._destination(control), int.from_bytes(device.payload, "little") if device else 0))
        if is_group:
            self._add_scope(op, condition)
            return
        for inner in _descendants(op):
            if inner.code in _CHECKS:
                self._add_check(inner, control)
        self._ordinal += op.ops_in_scope()

    def _destination(self, control):
        if control.target_form not in self._page_of_form:
            return _NO_PAGE
        self.links.append(self._page_of_form[control.target_form])
        return self.links[-1]

    @staticmethod
    def _type(op):
        marker = _find(op, Code.GUID)
        if op.code == Code.CHECKBOX and marker and marker.payload.startswith(hii.guid(_TOGGLE_CHECKBOX_GUID)):
            return _TOGGLE_CHECKBOX
        return _CONTROL_TYPES[op.code]

    def _flags(self, control, op):
        flags = control.access << 1 | sum(flag for bit, flag in _CONTROL_FLAGS.items() if control.flags & bit)
        refresh = _find(op, Code.REFRESH)
        flags |= min((refresh.payload[0] if refresh else control.in_clock) * _REFRESH_TICKS_PER_SECOND, 0xFF) << 8
        if self._locked or _find(op, Code.LOCKED):
            flags |= _READ_ONLY
        if any(inner.code == Code.DEFAULT and inner.scope for inner in _descendants(op)):
            flags |= _COMPUTED_DEFAULT
        if _find(op, Code.REFRESH_ID):
            flags |= _REFRESHED_BY_EVENT
        if self.form.mapped and any(_find(op, code) for code in (Code.READ, Code.WRITE, Code.MAP)):
            flags |= _MAPPED
        return flags


def _forms(parent, condition=0):
    """The forms, each with the offset of the outermost condition around it."""
    for op in parent.scope:
        if op.code in (Code.FORM, Code.FORM_MAP):
            yield op, condition
        elif op.code in _CONDITIONS:
            yield from _forms(op, condition or op.offset)


def _pages_and_controls(formset):
    forms = list(_forms(formset.root))
    page_of_form = {form.detail.id: index for index, (form, _) in enumerate(forms, 1)}
    pages = [_Page(form, page_of_form, condition) for form, condition in forms]
    parents = {target: page.index for page in pages for target in page.links if target not in (1, page.index)}
    area = bytearray()

    def store(record):
        area.extend(record)
        return len(area) - len(record)

    separator = store(_control_record(Control(), _CONTROL_TYPES[Code.SUBTITLE], 0))
    root_controls = []
    for position, page in enumerate(page for page in pages if page.index not in parents):
        link = _control_record(Control(formset.title), _CONTROL_TYPES[Code.REF], 0, destination=page.index,
                               op=_FIRST_ROOT_LINK + position * _ROOT_LINK_SIZE)
        root_controls += [separator, store(link)]
    records = [_page_record(0, 0, 0, 0, 0, _PAGE_UNLISTED, root_controls)]
    records += [_page_record(1, page.form.id, page.form.title, page.index, parents.get(page.index, 0), page.flags,
                             [store(record) for record in page.records]) for page in pages]
    return records, bytes(area)


def build_setup_data(formset):
    """The payload of the setup data section, without the sub-type GUID."""
    pages, controls = _pages_and_controls(formset)
    by_index = {store.index: store for store in formset.stores.values() if store.index is not None}
    variables = [_variable_record(by_index.get(index)) for index in range(max(max(by_index) + 1, _RESERVED_VARIABLES))]
    settings = pack("8xHH", _TITLE_LINE, _VERSION_LINE)
    blocks = [
        settings,
        _table(pages, base=_HEADER_SIZE + len(settings)),
        controls,
        _table(variables),
        pack("I4x", len(formset.package)),
        _table([_listed_record(store) for store in formset.stores.values() if store.listing]),
        _table([hii.guid(_ENGINE_FORMSET) + bytes(4),
                hii.guid(formset.guid) + pack("HH", formset.formset_class, formset.subclass)]),
    ]
    body, offsets = b"", []
    for block in blocks:
        offsets.append(_HEADER_SIZE + len(body))
        body += block + bytes(-(_HEADER_SIZE + len(body) + len(block)) % 4)
    return bytes(20) + hii.guid(_ENGINE_FORMSET) + pack("4x7I", *offsets) + body
