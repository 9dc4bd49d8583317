#include "tests/netupdate/wire_bytes.h"

#include <zlib.h>

#include "netupdate/plain_text.h"
#include "uefi/byte_writer.h"
#include "uefi/log.h"

Bytes Hex(std::string_view digits) {
  std::string packed(digits);
  std::erase(packed, ' ');
  Bytes bytes;
  for (size_t i = 0; i < packed.size(); i += 2) bytes.push_back(std::stoi(packed.substr(i, 2), nullptr, 16));
  return bytes;
}

std::string HexOf(ByteSpan bytes) {
  std::string digits;
  for (const uint8_t byte : bytes) digits += LogArgument(LogHex{byte, 2}).text;
  return digits;
}

Bytes Zipped(std::string_view name, ByteSpan contents, bool stored) {
  constexpr uint32_t kSignature = 0x04034B50;
  constexpr uint8_t kLastUncompressedBlock = 1;
  const auto size = static_cast<uint16_t>(contents.size());
  ByteWriter data;
  if (!stored) data.U8(kLastUncompressedBlock).U16(size).U16(~size);
  data.Append(contents);

  const Bytes extra = Hex("0102 0000");
  ByteWriter out;
  out.U32(kSignature).U16(20).U16(0).U16(stored ? 0 : Z_DEFLATED).U32(0);
  out.U32(crc32_z(0, contents.data(), size)).U32(data.size()).U32(size).U16(name.size()).U16(extra.size());
  return out.Append(ElementBytes(name)).Append(extra).Append(data.span()).Take();
}

std::string HttpOk(ByteSpan body) {
  return "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" +
         std::string(netupdate::AsText(body));
}

Bytes Concatenated(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}
