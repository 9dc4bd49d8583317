"""Writes the seeds of the fuzzing harnesses into tests/fuzz/corpus/<harness>/: a few small, well-formed inputs each,
from which the search starts and which the host tests replay. Inputs that once failed sit beside them, under names
that say what they were, and are not written here.

    python3 -m tests.fuzz.make_corpus    (from the top of the tree, after a host build for the compiled formsets)
"""

import io
import lzma
import pathlib
import shutil
import struct
import uuid
import zipfile
import zlib

ROOT = pathlib.Path(__file__).resolve().parent.parent.parent
CORPUS = ROOT / "tests" / "fuzz" / "corpus"
PICTURES = ROOT / "tests" / "engine" / "pictures"
FORMSETS = ROOT / "build" / "host" / "generated" / "tests"

GLOBAL_VARIABLE = uuid.UUID("8BE4DF61-93CA-11D2-AA0D-00E098032B8C")
SETUP_VARIABLE = uuid.UUID("EC87D643-EBA4-4BB5-A1E5-3F3E36B20DA9")
FLASH_DRIVER_FILE = uuid.UUID("97AF1D95-203C-42DE-8D6B-D13EB7E5A55A")
FIRMWARE_CAPSULE = uuid.UUID("4A3CA68B-7723-48FB-803D-578CC1FEC44D")
WRAPPER = uuid.UUID("0B0B0B0B-1111-2222-3333-444444444444")
PLAIN_FORMAT = uuid.UUID("0C0C0C0C-1111-2222-3333-444444444444")
SEAL = uuid.UUID("D47A0E93-5C18-4B62-9F2D-81E6C3B7A054")
BOARD_MODEL = b"TARSEL X100M-PRO EDGE"
# The five working copies that a profile holds, as the factory state makes them.
PROFILE_VALUES_SIZE = 563
RELEASE_DATE = (2018, 5, 21, 0, 0, 0)
PACKAGE_LIST_HEADER_SIZE = 20
PACKAGE_HEADER_SIZE = 4
FORMS_PACKAGE = 2
OWN_ADDRESS = bytes.fromhex("525400123456")
CONCENTRATOR = bytes.fromhex("5254009abcde")


def wide(text):
    return (text + "\0").encode("utf-16-le")


def device_path(*nodes):
    end = bytes([0x7F, 0xFF, 4, 0])
    return b"".join(struct.pack("<BBH", kind, sub, 4 + len(data)) + data for kind, sub, data in nodes) + end


def load_option(attributes, description, path, data=b""):
    return struct.pack("<IH", attributes, len(path)) + wide(description) + path + data


DISK_PATH = device_path((2, 1, bytes.fromhex("d041030a00000000")), (1, 1, bytes([0, 0x1F])),
                        (4, 1, struct.pack("<IQQ", 1, 2048, 204800) + bytes(16) + bytes([2, 2])),
                        (4, 4, wide("\\EFI\\BOOT\\BOOTX64.EFI")))


def load_options():
    yield "disk", load_option(1, "Disk", DISK_PATH)
    yield "hidden_with_data", load_option(9, "Shell", device_path((4, 6, FLASH_DRIVER_FILE.bytes_le)), b"\x01\x02")
    yield "two_paths", load_option(1, "USB", device_path((3, 5, bytes([1, 0]))) + DISK_PATH)


def key_options():
    # The harness stores Boot0001 as an active option "Disk" with an empty path.
    boot = load_option(1, "Disk", device_path())
    crc = zlib.crc32(boot)
    yield "f12", struct.pack("<IIHHH", 1 << 30, crc, 1, 0x16, 0)
    yield "ctrl_alt_d", struct.pack("<IIHHHHH", 2 << 30 | 0b110 << 8, crc, 1, 0, ord("d"), 0, ord("D"))
    yield "stale", struct.pack("<IIHHH", 1 << 30, crc ^ 1, 1, 0x16, 0)


def config_strings():
    header = "GUID=61dfe48bca93d211aa0d00e098032b8c&NAME=0044006100740061&PATH=7fff0400"
    yield "block", (header + "&OFFSET=0&WIDTH=4&VALUE=04030201").encode("utf-16-le")
    yield "every_answer", (header + "&OFFSET=0&WIDTH=4&VALUE=0403&Speed=1A2&Label=00410062").encode("utf-16-le")
    yield "browser_blocks", "OFFSET=0&WIDTH=2&VALUE=0102&OFFSET=3c&WIDTH=4&VALUE=deadbeef".encode("utf-16-le")


def nvar(vendor, name, data, attributes=0x84, linked=False):
    body = vendor.bytes_le + wide(name) + data
    size = 10 + len(body)
    return b"NVAR" + struct.pack("<HI", size, (size if linked else 0xFFFFFF) | attributes << 24) + body


def default_stores():
    yield "one", nvar(SETUP_VARIABLE, "Setup", bytes(range(16)))
    older = nvar(GLOBAL_VARIABLE, "Timeout", b"\x05\x00", linked=True)
    newer = b"NVAR" + struct.pack("<HI", 12, 0xFFFFFF | 0x88 << 24) + b"\x03\x00"
    yield "two_versions", older + newer + nvar(SETUP_VARIABLE, "Setup", b"\x01")


def legacy_orders():
    yield "two_groups", struct.pack("<IHHH", 2, 6, 0, 0xFF01) + struct.pack("<IHH", 5, 4, 3)
    yield "empty_group", struct.pack("<IH", 1, 2)


def snapshot_entry(index, vendor, name, value):
    return struct.pack("<IH", index, len(value)) + vendor.bytes_le + wide(name).ljust(80, b"\0") + value


def snapshots():
    formset = uuid.UUID("0F0F0F0F-1111-4222-8333-444455556666")  # The test formsets' own.
    yield "values", struct.pack("<I", 1) + snapshot_entry(55, formset, "Data", b"\x07\x08\x09\x0a")
    yield "timeout", struct.pack("<I", 2) + snapshot_entry(1, GLOBAL_VARIABLE, "Timeout", b"\x09\x00") + \
        snapshot_entry(90, formset, "Data", b"\x01")


def favorites():
    yield "both", struct.pack("<HHHHHH", 0, 0, 1, 1, 0, 1)
    yield "unknown_form", struct.pack("<HHH", 4, 0, 9) + b"\x01"


def layout_orders():
    yield "moved", struct.pack("<5H", 9, 5, 6, 7, 8)
    yield "unknown_tile", struct.pack("<6H", 5, 6, 7, 8, 4, 9)


def section(kind, body):
    return struct.pack("<I", (4 + len(body)) | kind << 24) + body


def firmware_file(name, kind, body):
    return name.bytes_le + struct.pack("<HBBI", 0, kind, 0, (24 + len(body)) | 0xF8 << 24) + body


def volume(*files):
    body = b"".join(file.ljust((len(file) + 7) // 8 * 8, b"\xFF") for file in files)
    return bytes(32) + struct.pack("<Q4sIH", 56 + len(body), b"_FVH", 0, 56) + bytes(6) + body


def lzma_alone(data):
    """The LZMA format with the 13-byte header that firmware sections use."""
    return lzma.compress(data, lzma.FORMAT_ALONE, filters=[{"id": lzma.FILTER_LZMA1, "dict_size": 1 << 16}])


def capsule(image):
    return FIRMWARE_CAPSULE.bytes_le + struct.pack("<IIIHH", 32, 0, 32 + len(image), 32, 0) + image


def firmware_images():
    driver = section(0x10, b"driver")
    plain = volume(firmware_file(FLASH_DRIVER_FILE, 7, driver))
    yield "plain", plain
    yield "capsule", capsule(plain)
    yield "handed_over", WRAPPER.bytes_le + struct.pack("<III", 28, 0, 28 + 32 + len(plain)) + capsule(plain)
    stored = section(0x01, struct.pack("<IB", len(driver), 0) + driver)
    guided = section(0x02, PLAIN_FORMAT.bytes_le + struct.pack("<HH", 24, 0) + driver)
    nested = section(0x17, volume(firmware_file(FLASH_DRIVER_FILE, 7, stored + guided)))
    yield "nested", volume(firmware_file(WRAPPER, 0x0B, nested))
    yield "lzma", volume(firmware_file(FLASH_DRIVER_FILE, 7, section(0x01, struct.pack("<IB", len(driver), 2) +
                                                                      lzma_alone(driver))))


def profiles():
    header = struct.pack("<II", 0x314F4D43, 0) + BOARD_MODEL.ljust(32, b"\0")
    yield "header", header
    yield "whole", header + bytes(i & 0xFF for i in range(PROFILE_VALUES_SIZE))


def sealed_images():
    identity = BOARD_MODEL + b"\n4012\n05/21/2018\n"
    seal = (SEAL.bytes_le + struct.pack("<I", 6) + identity).ljust(4096 - 256, b"\0")
    yield "sealed", seal + bytes(range(256)) + b"update"
    yield "identity", identity


def pictures():
    for name in ("1.bmp", "8.bmp", "24.bmp", "32.bmp"):
        yield name.replace(".", "_"), (PICTURES / name).read_bytes()


def jpegs():
    for name in ("420.jpg", "444_restarts.jpg"):
        yield name.replace(".", "_"), (PICTURES / name).read_bytes()


def form_packages():
    """The ops of the form packages of the test formsets."""
    for name in ("forms/every_op.hii", "pages/guest_form.hii", "pages/password_form.hii"):
        package_list = (FORMSETS / name).read_bytes()
        offset = PACKAGE_LIST_HEADER_SIZE
        while offset < len(package_list):
            (header,) = struct.unpack_from("<I", package_list, offset)
            size, kind = header & 0xFFFFFF, header >> 24
            if kind == FORMS_PACKAGE:
                yield pathlib.Path(name).stem, package_list[offset + PACKAGE_HEADER_SIZE:offset + size]
            offset += size


def dns_replies():
    query = struct.pack(">HHHHHH", 0x1234, 0x0100, 1, 0, 0, 0)
    query += b"".join(bytes([len(label)]) + label for label in b"update.velmora.example".split(b".")) + b"\0"
    question = query[12:] + struct.pack(">HH", 1, 1)
    answer = struct.pack(">HHHIH", 0xC00C, 1, 1, 60, 4) + bytes([192, 168, 7, 2])
    alias = struct.pack(">HHHIH", 0xC00C, 5, 1, 60, 4) + b"\x01a\xC0\x0C"
    yield "address", struct.pack(">HHHHHH", 0x1234, 0x8180, 1, 1, 0, 0) + question + answer
    yield "alias_first", struct.pack(">HHHHHH", 0x1234, 0x8180, 1, 2, 0, 0) + question + alias + answer


def http_heads():
    yield "ok", b"HTTP/1.1 200 OK\r\nContent-Length: 5\r\nConnection: close\r\n\r\nhello"
    yield "chunked", b"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n"
    yield "moved", b"HTTP/1.0 301 Moved\r\nLocation: http://update.velmora.example/x\r\n\r\n"
    yield "chunks_with_trailer", (b"HTTP/1.1 200 OK\r\ntransfer-encoding: Chunked\r\n\r\n"
                                  b"1a;name=value\r\n" + b"z" * 26 + b"\r\n3\r\nend\r\n0\r\nX-Sum: 1\r\n\r\n")
    yield "chunks_bare_line_feeds", b"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nA\n0123456789\n0\n\n"


def zips():
    for name, method in (("stored", zipfile.ZIP_STORED), ("deflated", zipfile.ZIP_DEFLATED)):
        archive = io.BytesIO()
        with zipfile.ZipFile(archive, "w", method) as out:
            out.writestr(zipfile.ZipInfo("X100M412.CAP", date_time=RELEASE_DATE), b"firmware " * 8, method)
        yield name, archive.getvalue()
    # As an archiver that is given a folder writes it: the folders first, as entries without data.
    archive = io.BytesIO()
    with zipfile.ZipFile(archive, "w", zipfile.ZIP_DEFLATED) as out:
        for folder in ("updates/", "updates/x100m/"):
            out.writestr(zipfile.ZipInfo(folder, date_time=RELEASE_DATE), b"")
        out.writestr(zipfile.ZipInfo("updates/x100m/X100M412.CAP", date_time=RELEASE_DATE), b"firmware " * 8,
                     zipfile.ZIP_DEFLATED)
    yield "folders_first", archive.getvalue()


def update_indexes():
    entry = "<version>      {}\r\n<release-date> {}\r\n<path>         \\updates\\images\\{}.ZIP\r\n"
    yield "two", (entry.format(4012, "21/05/2018", 4012) + entry.format(4020, "02/01/2019", 4020)).encode()
    yield "damaged", b"<version> 40x\n<release-date> 31/02/2018\n<path> \\a\\\n"


def conversation(*packets):
    return b"".join(struct.pack("<H", len(packet)) + packet for packet in packets)


def tags(*pairs):
    return b"".join(struct.pack(">HH", kind, len(value)) + value for kind, value in pairs)


def pppoe_frame(code, session, payload, ether_type=0x8863):
    return OWN_ADDRESS + CONCENTRATOR + struct.pack(">HBBHH", ether_type, 0x11, code, session, len(payload)) + payload


TICK = b""


def pppoe_conversations():
    service = (0x0101, b"velmora")
    offer = pppoe_frame(0x07, 0, tags(service, (0x0102, b"concentrator"), (0x0104, b"cookie")))
    confirm = pppoe_frame(0x65, 0x0042, tags(service))
    yield "offer_and_confirm", conversation(offer, confirm, pppoe_frame(0x00, 0x0042, b"\xc0\x21", 0x8864))
    yield "timeouts", conversation(TICK, offer, TICK, TICK) + struct.pack("<H", 0)


def ppp_packet(protocol, code, identifier, data):
    return struct.pack(">HBBH", protocol, code, identifier, 4 + len(data)) + data


def ppp_conversations():
    lcp = ppp_packet(0xC021, 1, 1, bytes([1, 4, 0x05, 0xD4, 3, 4, 0xC0, 0x23, 5, 6, 0xAA, 0xBB, 0xCC, 0xDD]))
    ack = ppp_packet(0xC021, 2, 1, bytes([1, 4, 0x05, 0xD4, 5, 6, 0x11, 0x22, 0x33, 0x44]))
    pap = ppp_packet(0xC023, 2, 1, b"\x00")
    ipcp = ppp_packet(0x8021, 1, 1, bytes([3, 6, 10, 0, 0, 1]))
    nak = ppp_packet(0x8021, 3, 1, bytes([3, 6, 10, 0, 0, 2]))
    yield "whole_link", conversation(lcp, ack, pap, ipcp, nak, ppp_packet(0xC021, 9, 2, b"\x11\x22\x33\x44"))
    yield "rejects", conversation(ppp_packet(0xC021, 4, 1, bytes([1, 4, 0x05, 0xD4])), TICK, TICK)


SEEDS = {
    "bmp": pictures, "jpeg": jpegs, "load_option": load_options, "key_option": key_options,
    "config_strings": config_strings, "default_store": default_stores, "legacy_order": legacy_orders,
    "ifr": form_packages, "snapshot": snapshots, "favorites": favorites, "layout_order": layout_orders, "firmware_image": firmware_images,
    "profile": profiles, "sealed_image": sealed_images, "dns": dns_replies, "http": http_heads, "zip": zips,
    "update_index": update_indexes, "pppoe": pppoe_conversations, "ppp": ppp_conversations,
}


def main():
    for harness, seeds in SEEDS.items():
        folder = CORPUS / harness
        folder.mkdir(parents=True, exist_ok=True)
        for seed in folder.glob("seed_*"):
            seed.unlink()
        for name, data in seeds():
            (folder / f"seed_{name}").write_bytes(data)


if __name__ == "__main__":
    main()
