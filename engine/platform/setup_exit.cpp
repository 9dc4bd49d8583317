#include "engine/platform/setup_exit.h"

#include "uefi/ata_identify.h"
#include "uefi/platform/board_hooks.h"
#include "uefi/platform/drive_security.h"
#include "uefi/platform/hardware.h"
#include "uefi/protocol.h"

namespace engine {
namespace {

constexpr uint16_t kExtendedCmosIndexPort = 0x72;
constexpr uint16_t kExtendedCmosDataPort = 0x73;
constexpr uint8_t kBoardFlagsIndex = 0x84;
constexpr uint8_t kSetupPendingFlag = 1 << 1;

// Words of the IDENTIFY data.
constexpr size_t kSataFeaturesWord = 78;
constexpr size_t kSecurityStatusWord = 128;

// Its number as a feature, and its bit in the features word.
constexpr uint16_t kSettingsPreservation = 6;

constexpr uint8_t kSetFeatures = 0xEF;
constexpr uint16_t kDisableSataFeature = 0x90;

bool WouldStayUnlocked(const efi::SataDevice& device) {
  const uint16_t security = device.identify[kSecurityStatusWord] & (efi::kDriveSecurityEnabled | efi::kDriveLocked);
  return device.identify[efi::kSataCapabilitiesWord] != efi::kSataCapabilitiesNotReported &&
         (device.identify[kSataFeaturesWord] & 1 << kSettingsPreservation) && security == efi::kDriveSecurityEnabled;
}

efi::SataDevice* DeviceOf(efi::SataLink* link) {
  return reinterpret_cast<efi::SataDevice*>(reinterpret_cast<uint8_t*>(link) - offsetof(efi::SataDevice, link));
}

}  // namespace

void ClearExtendedCmosFlagHandler() {
  Hardware::Out(kExtendedCmosIndexPort, kBoardFlagsIndex);
  Hardware::Out(kExtendedCmosDataPort, Hardware::In(kExtendedCmosDataPort) & ~kSetupPendingFlag);
}

void DisableSsPreservationHandler() {
  efi::SataCommand command{};
  command.command = kSetFeatures;
  command.features = kDisableSataFeature;
  command.count = kSettingsPreservation;
  for (const efi::SataBus* bus : LocateAll<efi::SataBus>()) {
    // The list may end in null, or run round to its head in the interface.
    const auto* head = reinterpret_cast<const efi::SataLink*>(&bus->firstDevice);
    for (efi::SataLink* link = bus->firstDevice; link && link != head; link = link->next) {
      if (WouldStayUnlocked(*DeviceOf(link))) bus->ExecuteNonDataCommand(DeviceOf(link), &command);
    }
  }
}

}  // namespace engine
