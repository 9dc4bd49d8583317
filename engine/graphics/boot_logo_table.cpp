#include "engine/graphics/boot_logo_table.h"

#include <numeric>

#include "engine/graphics/bmp.h"
#include "engine/graphics/screen.h"
#include "uefi/protocol.h"
#include "uefi/protocols/acpi_table.h"

namespace engine {
namespace {

constexpr uint8_t kBitmapImage = 0;
// The captured file lies at the start of a buffer of at least this size, zero beyond the file.
constexpr size_t kCaptureBufferSize = 4 * 1024 * 1024;

void UpdateChecksum(BootLogoTable& table) {
  const ByteSpan bytes = BytesOf(table);
  table.checksum -= std::accumulate(bytes.begin(), bytes.end(), uint8_t{0});
}

BootLogoTable BuildBootLogoTable(const Buffer& bitmap, PixelRect area) {
  BootLogoTable table{.signature = {'B', 'G', 'R', 'T'},
                      .length = sizeof(BootLogoTable),
                      .revision = 1,
                      .checksum = 0,
                      .oemId = {'Q', 'U', 'O', 'R', 'I', 'N'},
                      .oemTableId = "Q E L ",
                      .oemRevision = 1,
                      .creatorId = {'Q', 'E', 'L', ' '},
                      .creatorRevision = 1,
                      .version = 1,
                      .displayed = true,
                      .imageType = kBitmapImage,
                      .imageAddress = reinterpret_cast<uintptr_t>(bitmap.data()),
                      .imageX = area.x,
                      .imageY = area.y};
  UpdateChecksum(table);
  return table;
}

}  // namespace

// An operating system must never find two tables, nor one whose image is freed: the table published before goes
// first, and its image only after it.
Status PublishBootLogoTable(PixelRect area) {
  auto* acpi = Locate<efi::AcpiTable>();
  if (!acpi) return Status::NotFound;
  Buffer bitmap = TRY(EncodeBmpImage(TRY(CopyFromScreen(area)), kCaptureBufferSize));

  BootLogoState& logo = BootLogo();
  if (logo.published) {
    TRY(acpi->UninstallAcpiTable(acpi, logo.key));
    logo = {};
  }
  BootLogoTable table = BuildBootLogoTable(bitmap, area);
  size_t key = 0;
  TRY(acpi->InstallAcpiTable(acpi, &table, sizeof(table), &key));
  logo.table = table;
  logo.key = key;
  logo.published = &logo.table;
  logo.bitmap = std::move(bitmap);
  return Status::Success;
}

void RepublishBootLogoNotDisplayed() {
  BootLogoState& logo = BootLogo();
  if (!logo.published) return;
  logo.published->displayed = false;
  UpdateChecksum(*logo.published);

  auto* acpi = Locate<efi::AcpiTable>();
  if (!acpi || Failed(acpi->UninstallAcpiTable(acpi, logo.key))) return;
  logo.key = 0;
  acpi->InstallAcpiTable(acpi, logo.published, sizeof(BootLogoTable), &logo.key);
}

void RemoveBootLogoTable() {
  BootLogoState& logo = BootLogo();
  auto* acpi = Locate<efi::AcpiTable>();
  if (logo.published && acpi && Succeeded(acpi->UninstallAcpiTable(acpi, logo.key))) logo = {};
}

}  // namespace engine
