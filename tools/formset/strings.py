"""A formset's strings: their ids and their translations."""

import re

import hii
from hii import SourceError

from .syntax import Text

_TRANSLATION = re.compile(rf"\s+|#.*|(?P<original>{hii.QUOTED})\s*=\s*(?P<translation>{hii.QUOTED})|(?P<stray>.+)")


def read_translations(path):
    """Maps English texts to their translations."""
    source = path.read_text(encoding="utf-8")
    translations = {}
    line = 1
    for match in _TRANSLATION.finditer(source):
        where = f"{path}:{line}"
        line += match[0].count("\n")
        if match["stray"]:
            raise SourceError(where, 'expected "English text" = "translation"')
        if match["original"]:
            original, translation = hii.unquote(match["original"], where), hii.unquote(match["translation"], where)
            if original in translations:
                raise SourceError(where, f"{match['original']} is translated twice")
            hii.check_placeholders(original, translation, where)
            translations[original] = translation
    return translations


class Strings:
    """Equal texts share an id. A text whose symbol is a number or a constant gets that id."""

    def __init__(self, constants, all_texts):
        self.texts = {}
        self.named = {}
        self._constants = constants
        self._ids = {}
        self._reserved = {self._fixed_id(text) for text in all_texts}
        self._next = hii.LANGUAGE_NAME_ID
        self.id_of(Text("English"))

    def id_of(self, text):
        if text is None:
            return 0
        if text not in self._ids:
            string_id = self._ids[text] = self._fixed_id(text) or self._new_id(text)
            if self.texts.setdefault(string_id, text) != text:
                raise ValueError(f"string id {string_id} already holds {self.texts[string_id].content!r}")
        return self._ids[text]

    def untranslated(self, translations):
        """A text without a small letter is taken for an abbreviation, which may be translated but need not be."""
        return [text for text in self._translatable() if re.search("[a-z]", text) and text not in translations]

    def obsolete(self, translations):
        wanted = self._translatable()
        return [text for text in translations if text not in wanted]

    def package(self, language, translations):
        """A verbatim text of an id of its own is what the driver writes as it runs: a reading, a name, a number. It
        is the same in every language, so it is held in the base language alone, where one write changes it for all;
        a reader falls back to that language."""
        base = language == hii.BASE_LANGUAGE
        return hii.string_package(language, {
            string_id: text.content if text.verbatim else translations.get(text.content, text.content)
            for string_id, text in self.texts.items() if base or not (text.verbatim and text.symbol)})

    def _translatable(self):
        return dict.fromkeys(text.content for text in self.texts.values() if not text.verbatim)

    def _fixed_id(self, text):
        return int(text.symbol) if text.symbol and text.symbol.isdigit() else self._constants.get(text.symbol)

    def _new_id(self, text):
        while self._next in self._reserved or self._next in self.texts:
            self._next += 1
        if text.symbol:
            if "::" in text.symbol or text.symbol in self.named:
                raise ValueError(f"{text.symbol} is not a known constant, or names another text")
            self.named[text.symbol] = self._next
        return self._next
