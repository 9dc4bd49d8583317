#include "engine/platform/legacy_tables.h"

#include <array>

#include "engine/base/hand_off.h"
#include "uefi/module_state.h"
#include "uefi/platform/board_hooks.h"
#include "uefi/platform/hardware.h"
#include "uefi/platform/setup_variable.h"
#include "uefi/protocol.h"

namespace engine {
namespace {

constexpr Guid kAcpi2Table = "8868E871-E4F1-11D3-BC22-0080C73C8881"_guid;
constexpr Guid kAcpi1Table = "EB9D2D30-2D88-11D3-9A16-0090273FC14D"_guid;
constexpr Guid kSmbiosTable = "EB9D2D31-2D88-11D3-9A16-0090273FC14D"_guid;

// Its presence says that the tables are not wanted.
constexpr VariableId kExitFlag{u"Exitflag", efi::LegacyTableCopy::kGuid};

constexpr size_t kParagraph = 16;
constexpr size_t kRsdpSize = 36;
constexpr size_t kSmbiosEntrySize = 31;
constexpr char kCompatibilitySignature[] = "IFE$";

struct LegacyTables {
  efi::LegacyTableCopy::Placement rsdp{};
};

// While it lives, writes to the legacy BIOS region reach memory.
class [[nodiscard]] WritableLegacyRegion {
 public:
  WritableLegacyRegion() {
    Ranges open;
    open.fill(kReadAndWriteMemory);
    saved_ = Exchange(open);
  }
  WritableLegacyRegion(const WritableLegacyRegion&) = delete;
  ~WritableLegacyRegion() { Exchange(saved_); }

 private:
  static constexpr uint32_t kSystemConfiguration = 0xC0010010;
  static constexpr uint64_t kFixedRangeMemoryAttributes = 0xC0000;  // Enables them, and lets them be changed.
  static constexpr uint32_t kFixedRangeRegisters[] = {0x26E, 0x26F, 0x26C, 0x26D};
  static constexpr uint64_t kReadAndWriteMemory = 0x1818181818181818;

  using Ranges = std::array<uint64_t, std::size(kFixedRangeRegisters)>;

  static Ranges Exchange(const Ranges& values) {
    const uint64_t configuration = Hardware::ReadMsr(kSystemConfiguration);
    Hardware::WriteMsr(kSystemConfiguration, configuration | kFixedRangeMemoryAttributes);
    Ranges previous;
    for (size_t i = 0; i < values.size(); ++i) {
      previous[i] = Hardware::ReadMsr(kFixedRangeRegisters[i]);
      Hardware::WriteMsr(kFixedRangeRegisters[i], values[i]);
    }
    Hardware::WriteMsr(kSystemConfiguration, configuration);
    return previous;
  }

  Ranges saved_;
};

}  // namespace

void PublishLegacyTablesHandler() {
  const void* rsdp = FindConfigurationTable(kAcpi2Table);
  if (!rsdp) rsdp = FindConfigurationTable(kAcpi1Table);
  const auto* region = Locate<efi::LegacyTableCopy>();
  if (!rsdp || !region || VariableExists(kExitFlag)) return;

  region->Copy(rsdp, kParagraph, kRsdpSize, &ModuleState<LegacyTables>().rsdp);
  region->Copy(kCompatibilitySignature, kParagraph, sizeof(kCompatibilitySignature), nullptr);
  if (const void* smbios = FindConfigurationTable(kSmbiosTable))
    region->Copy(smbios, kParagraph, kSmbiosEntrySize, nullptr);
}

void ClearLegacyRsdpCopyHandler() {
  const efi::PhysicalAddress copy = ModuleState<LegacyTables>().rsdp.address;
  const Result<efi::SetupVariable> setup = ReadStored<efi::SetupVariable>();
  if (copy == 0 || !setup || setup->legacyMode != efi::LegacyMode::Off) return;

  const WritableLegacyRegion writable;
  for (size_t i = 0; i < kRsdpSize; ++i) Hardware::WriteMemory<uint8_t>(copy + i, 0);
}

}  // namespace engine
