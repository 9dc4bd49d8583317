"""Names of keys, and the keys that type a character on a US keyboard, as QEMU's key codes."""

_ALIASES = {"enter": "ret", "escape": "esc", "del": "delete", "space": "spc", "pageup": "pgup", "pagedown": "pgdn"}

_PLAIN = {
    " ": "spc", "\n": "ret", "\t": "tab", "-": "minus", "=": "equal", "[": "bracket_left", "]": "bracket_right",
    ";": "semicolon", "'": "apostrophe", "`": "grave_accent", "\\": "backslash", ",": "comma", ".": "dot", "/": "slash",
}
_SHIFTED = dict(zip('~!@#$%^&*()_+{}|:"<>?', "`1234567890-=[]\\;',./"))


def key_codes(chord):
    """For a character ("A", "+"), a key ("f10", "enter") or keys held together ("ctrl+alt+del")."""
    if len(chord) > 1:
        return [_ALIASES.get(name, _PLAIN.get(name, name)) for name in chord.lower().split("+")]
    if chord.isupper() or chord in _SHIFTED:
        return ["shift", *key_codes(_SHIFTED.get(chord, chord.lower()))]
    return [_PLAIN.get(chord, chord)]
