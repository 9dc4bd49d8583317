// Runs the update client on the platform's real network stack, without the pages. Each key connects in one way,
// downloads what the index offers and disconnects: d by DHCP, f with a fixed address, p by PPPoE.
#include "netupdate/update_connection.h"
#include "runtime/entry.h"
#include "tests/guest/instead_of_setup.h"
#include "uefi/log.h"
#include "uefi/protocols/console.h"

namespace {

netupdate::ConnectionMethod WaitForChoice() {
  efi::SimpleTextInput* keyboard = SystemTable().conIn;
  efi::InputKey key{};
  while (Failed(keyboard->ReadKeyStroke(keyboard, &key))) Stall(10ms);
  if (key.unicodeChar == 'p') return netupdate::ByPppoe{u"velmora", u"velmora"};
  if (key.unicodeChar != 'f') return netupdate::ByDhcp{};
  return netupdate::ByFixedAddress{{192, 168, 1, 7}, {255, 255, 255, 0}, {192, 168, 1, 1}, {192, 168, 1, 1}};
}

Status Fetch(const netupdate::ConnectionMethod& method) {
  netupdate::UpdateConnection connection;
  TRY(connection.ConnectUpdateNetwork(method));
  const auto offered = TRY(connection.FindNewerImage(0));
  if (!offered) return Status::NotFound;
  const auto image = TRY(connection.Download(*offered));
  Log("image checksum {}", Crc32(image.bytes()));
  return Status::Success;
}

Status Run() {
  Log("waiting for a choice");
  for (;;) Log("fetched: {}", Fetch(WaitForChoice()));
}

}  // namespace

Status ModuleMain() { return RunInsteadOfSetup(Run); }
