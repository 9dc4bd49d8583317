"""The update client without its pages, on the base platform's network stack."""

import os
import zlib

from tests.e2e.network import switch_stack_on
from tools.network.update_server import zipped
from tools.virtual_board import build_setting

IMAGE = os.urandom(300_000)


def start(machine, internet):
    internet.server.publish(5000, zipped("folder/NEW.CAP", IMAGE))
    switch_stack_on(machine)
    machine.replace_setup_with("update_client")
    machine.power_on()
    machine.wait_for("waiting for a choice")


def fetch(machine, key):
    machine.press(key)
    assert machine.wait_for("(image checksum|fetched:) (.*)")[2] == str(zlib.crc32(IMAGE))
    machine.wait_for("fetched: success")


def test_every_kind_of_connection_works_after_any_other(machine, internet):
    stick = machine.add_stick({"NEW.CAP": bytes(400_000)})
    start(machine, internet)
    concentrator = internet.router.concentrator
    fetch(machine, "d")
    anew = ["logged in", "link negotiated anew", "logged in"]
    for authentication, renegotiates, events in (("chap", False, ["logged in"]), ("pap", False, ["logged in"]),
                                                 (None, False, []), ("pap", True, anew)):
        concentrator.authentication, concentrator.renegotiates, concentrator.events = authentication, renegotiates, []
        fetch(machine, "p")
        machine.wait_until(lambda: concentrator.events == ["session", *events, "PADT"], "the end of the session")
    fetch(machine, "f")
    fetch(machine, "d")
    fallback = build_setting("FALLBACK_DNS_SERVER")
    assert [server for server, _ in internet.router.lookups] == [
        fallback, *4 * [concentrator.DNS_SERVER], "192.168.1.1", fallback]
    # No flash tool judges the image here, so none is trusted to the stick: the user's file stays.
    assert stick.names() == ["NEW.CAP"] and stick.read("NEW.CAP") == bytes(400_000)
