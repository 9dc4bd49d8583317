/*
 * Ties the fakes together with a log, faults and power cycles. Each diagnostic line reaches
 * Record, which stores it and may run an action that a test has tied to its text. A fault prints
 * the latest of these lines and then stops the process.
 */
#include "tests/firmware/firmware.h"

#include <algorithm>
#include <cstdio>
#include <fstream>

#include "uefi/log.h"
#include "uefi/module_state.h"

void WriteDiagnostic(std::string_view line) {
  if (std::getenv("SHOW_LOG")) std::fwrite(line.data(), 1, line.size(), stderr);
  // The last character is dropped, as the log keeps lines without their line break.
  if (fake::Firmware::current) fake::Firmware::current->Record(line.substr(0, line.size() - 1));
}

namespace fake {

void Fault(const std::string& what) {
  constexpr size_t kLinesOfContext = 20;
  if (const Firmware* firmware = Firmware::current) {
    // With fewer than 20 lines the min makes this 0, so the subtraction cannot wrap.
    const size_t first = firmware->log.size() - std::min(firmware->log.size(), kLinesOfContext);
    for (const std::string& line : std::span(firmware->log).subspan(first))
      std::fprintf(stderr, "  %s\n", line.c_str());
  }
  std::fprintf(stderr, "fake firmware: %s\n", what.c_str());
  // A trap, since the sanitizer then prints the stack.
  *static_cast<volatile int*>(nullptr) = 0;
  std::abort();
}

Firmware::Firmware() {
  runtimeServices.ResetSystem = Service<&Firmware::ResetSystem>::Call;
  bootServices.CalculateCrc32 = Service<&Firmware::CalculateCrc32>::Call;
}

Firmware::~Firmware() {
  // The actions go first, so a line logged while the module states are dropped cannot start one.
  logActions_.clear();
  DropModuleStates();
}

// The object is destroyed and built again at the same address, so references to it stay usable.
// The variables must wait in a local meanwhile, and the volatile ones are dropped before the copy.
void Firmware::PowerCycle() {
  variables.DropVolatile();
  auto kept = variables.store;
  std::destroy_at(this);
  std::construct_at(this)->variables.store = std::move(kept);
}

bool Firmware::Logged(std::string_view text) const {
  return std::any_of(log.begin(), log.end(), [&](const std::string& line) { return line.find(text) != line.npos; });
}

void Firmware::OnLog(std::string text, std::function<void()> action) {
  logActions_.emplace_back(std::move(text), std::move(action));
}

void Firmware::Record(std::string_view line) {
  log.emplace_back(line);
  const auto waiting = std::find_if(logActions_.begin(), logActions_.end(),
                                    [&](const auto& entry) { return line.find(entry.first) != line.npos; });
  if (waiting == logActions_.end()) return;
  // The action is moved out and erased before it runs, since it may log and so enter Record again
  // or add actions. One line starts at most one action, the earliest added that matches.
  const auto action = std::move(waiting->second);
  logActions_.erase(waiting);
  action();
}

Status Firmware::CalculateCrc32(const void* data, size_t size, uint32_t* crc32) {
  constexpr uint32_t kPolynomial = 0xEDB88320;
  // Starting from all ones and inverting at the end makes the result for empty data 0.
  uint32_t crc = UINT32_MAX;
  for (const uint8_t byte : ByteSpanAt(data, size)) {
    crc ^= byte;
    for (int bit = 0; bit < 8; ++bit) crc = crc >> 1 ^ (crc & 1 ? kPolynomial : 0);
  }
  *crc32 = ~crc;
  return Status::Success;
}

Bytes ReadHostFile(const std::string& path) {
  // Opening at the end lets tellg give the size; the read then has to go back to the start.
  std::ifstream file(path, std::ios::binary | std::ios::ate);
  if (!file) Fault("cannot read " + path);
  Bytes contents(file.tellg());
  file.seekg(0).read(reinterpret_cast<char*>(contents.data()), contents.size());
  return contents;
}

}  // namespace fake
