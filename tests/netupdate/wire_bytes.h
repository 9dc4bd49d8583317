// Packets, archives and responses as the tests write them down.
#pragma once

#include <string>

#include "uefi/bytes.h"

// Pairs of hexadecimal digits; blanks are for the reader.
Bytes Hex(std::string_view digits);
std::string HexOf(ByteSpan bytes);

// The first member of an archive, with its local header.
Bytes Zipped(std::string_view name, ByteSpan contents, bool stored = false);
// Entries one after the other, as an archiver writes them.
Bytes Concatenated(std::initializer_list<Bytes> parts);

std::string HttpOk(ByteSpan body);
