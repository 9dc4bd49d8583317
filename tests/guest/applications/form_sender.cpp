// Shows its own forms through Form Browser 2 again and again, and reports the free memory after each time.
#include "runtime/entry.h"
#include "tests/pages/guest_form_formset.h"
#include "uefi/byte_reader.h"
#include "uefi/log.h"
#include "uefi/protocol.h"
#include "uefi/protocols/hii.h"

namespace {

// Registers the package list once, then loops: each SendForm is followed by a count of free pages,
// so memory that is not given back shows as a falling number. A failed SendForm is only logged,
// while a failed count ends the loop.
constexpr size_t kMemoryMapRoom = 64 * 1024;

Result<uint64_t> CountFreePages() {
  Bytes map(kMemoryMapRoom);
  size_t size = map.size(), key = 0, stride = 0;
  uint32_t version = 0;
  // Sets size to the bytes actually written; a map larger than the buffer fails here.
  TRY(BootServices().GetMemoryMap(&size, reinterpret_cast<efi::MemoryDescriptor*>(map.data()), &key, &stride,
                                  &version));
  uint64_t pages = 0;
  // Steps by the firmware's stride, which may exceed the size of the struct: with a stride of 48,
  // descriptors start at 0, 48 and 96.
  for (size_t offset = 0; offset < size; offset += stride) {
    const auto range = TRY(ByteReader(ByteSpan(map).subspan(offset)).Read<efi::MemoryDescriptor>());
    if (range.type == efi::MemoryType::Conventional) pages += range.numberOfPages;
  }
  return pages;
}

}  // namespace

Status ModuleMain() {
  auto* database = Locate<efi::HiiDatabase>();
  auto* browser = Locate<efi::FormBrowser2>();
  const auto* packages = reinterpret_cast<const efi::PackageListHeader*>(GuestFormFormSet::PackageList().data());
  efi::HiiHandle forms = nullptr;
  TRY(database->NewPackageList(database, packages, ImageHandle(), &forms));
  while (true) {
    const Status status = browser->SendForm(browser, &forms, 1, nullptr, 0, nullptr, nullptr);
    Log("form sent: {}, free pages: {}", status, TRY(CountFreePages()));
  }
}
