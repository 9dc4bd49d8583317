"""Variable stores, places in them, and the images of their default values."""

from dataclasses import dataclass, field

import hii

from .declarations import Type
from .ifr import Code, Op, pack

STORE_CODES = {"varstore": Code.VARSTORE, "efivarstore": Code.VARSTORE_EFI, "namevalue": Code.VARSTORE_NAME_VALUE}

NON_VOLATILE = 0x01
_DEFAULT_ATTRIBUTES = 0x07

# What the setup pages do for a control that depends on a store, and the flags that go with it.
_LIST_KINDS = {None: 0, "bootEntries": 1, "pageActions": 2, "driverNotify": 3, "languages": 5, "bbsGroups": 7,
               "drives": 8, "dynamicPages": 14, "healthDrivers": 16, "healthControllers": 17, "driverOrder": 18}
_RUNS_ACTION = 0x01
_STARTS_FIRMWARE_FILE = 0x02
_STARTS_PATH = 0x04
_NOTIFIES = 0x08


@dataclass
class Listing:
    kind: int
    flags: int
    paths: str


@dataclass
class Store:
    code: Code
    label: str
    type: Type | None
    name: str
    guid: str
    id: int
    attributes: int
    index: int | None  # Its place in the built-in variable table.
    never_written: bool
    working_copy_only: bool
    factory: bool
    listing: Listing | None
    image: bytearray = field(default_factory=bytearray)
    used_paths: dict = field(default_factory=dict)

    def op(self):
        name = self.name.encode("ascii") + b"\0"
        if self.code == Code.VARSTORE:
            return Op(self.code, hii.guid(self.guid) + pack("HH", self.id, self.type.size) + name)
        identity = pack("H", self.id) + hii.guid(self.guid)
        if self.code == Code.VARSTORE_EFI:
            return Op(self.code, identity + pack("IH", self.attributes, self.type.size) + name)
        return Op(self.code, identity)


@dataclass
class Place:
    """Where a question keeps its value. In a name/value store the offset is the string id of the name."""
    store: Store | None
    offset: int
    type: Type

    def set_default(self, value):
        if self.store and self.store.type:
            self.store.image[self.offset:self.offset + len(value)] = value


def _read_listing(arguments):
    kind = arguments.choice("list", _LIST_KINDS, None)
    paths = arguments.text("paths", None)
    flags = ((_RUNS_ACTION if kind else 0) | (_STARTS_FIRMWARE_FILE if arguments.flag("firmwarefile") else 0) |
             (_STARTS_PATH if paths else 0) | (_NOTIFIES if arguments.flag("notify") else 0))
    return Listing(kind, flags, paths.content if paths else "") if flags else None


def read_store(arguments, declarations, formset_guid, next_id):
    """A struct's own kName, kGuid and kAttributes stand in for the arguments that are left out."""
    code = STORE_CODES[arguments.statement.keyword]
    label = arguments.name()
    type_name = None if code == Code.VARSTORE_NAME_VALUE else arguments.name()
    if type_name and type_name not in declarations.types:
        raise ValueError(f"{type_name} is not a known type of plain data")
    store_type = declarations.types.get(type_name)

    def declared(constant, fallback):
        return declarations.constants.get(f"{type_name}::{constant}") or fallback

    name = arguments.text("name", None)
    return Store(code, label, store_type,
                 name=name.content if name else declared("kName", label if store_type else ""),
                 guid=arguments.guid("guid", declared("kGuid", formset_guid)),
                 id=arguments.number("id", next_id),
                 attributes=arguments.number("attributes", declared("kAttributes", _DEFAULT_ATTRIBUTES)),
                 index=arguments.number("index", None),
                 never_written=arguments.flag("readonly"),
                 working_copy_only=arguments.flag("transient"),
                 factory=arguments.flag("factory"),
                 listing=_read_listing(arguments),
                 image=bytearray(store_type.size if store_type else 0))


def defaults_image(stores):
    """The content of StdDefaults: a variable store of NVAR records."""
    valid_with_guid_and_narrow_name = 0x80 | 0x04 | 0x02
    no_later_version = b"\xFF\xFF\xFF"
    image = b""
    for store in stores:
        body = (no_later_version + bytes([valid_with_guid_and_narrow_name]) + hii.guid(store.guid) +
                store.name.encode("ascii") + b"\0" + store.image)
        image += b"NVAR" + pack("H", 6 + len(body)) + body
    return image
