#include "forms/ifr/references.h"

#include <algorithm>

#include "engine/strings/hii_strings.h"
#include "forms/tables/form_tables.h"
#include "uefi/byte_reader.h"
#include "uefi/device_path.h"
#include "uefi/protocol.h"
#include "uefi/protocols/device_path_to_text.h"

namespace forms {
namespace {

Result<DevicePath> GetPackageListDevicePath(efi::HiiHandle handle) {
  auto* database = Locate<efi::HiiDatabase>();
  if (!database) return Status::NotFound;
  efi::Handle driver = nullptr;
  TRY(database->GetPackageListHandle(database, handle, &driver));
  return DevicePath::Of(driver);
}

std::u16string GetDevicePathText(const DevicePath& path) {
  auto* converter = Locate<efi::DevicePathToText>();
  if (!converter) return {};
  const PoolPtr<char16_t> text(
      converter->ConvertDevicePathToText(path.raw(), /*displayOnly=*/false, /*shortcuts=*/false));
  return text ? text.get() : u"";
}

// The form in the formset at the device path; the formset's first page if it has no such form.
PageRecord* FindPageByDevicePath(const ControlRecord& reference, efi::StringId devicePath, efi::FormId formId) {
  const std::u16string text = engine::GetHiiString(reference.handle, devicePath);
  const std::vector<PageRecord*> formSets = FindFormSetsByDevicePath(text);
  if (formSets.empty()) return nullptr;
  for (PageRecord& page : Tables().pages) {
    if (page.index != kRootPage && page.handle == formSets.front()->handle && page.formId == formId) return &page;
  }
  return formSets.front();
}

bool IsAtOrBelow(PageIndex page, PageIndex ancestor) {
  for (size_t steps = Tables().pages.size(); steps > 0 && page != kRootPage; --steps) {
    if (page == ancestor) return true;
    page = Tables().pages[page].parent;
  }
  return false;
}

// The destination is the question's default value.
void ResolveValueReference(ControlRecord& reference) {
  reference.destinationPage = reference.page;
  const Result<efi::HiiRef> target = ByteReader(reference.standardDefault).Read<efi::HiiRef>();
  if (!target) return;

  const PageRecord* page = nullptr;
  if (target->devicePath != 0) {
    page = FindPageByDevicePath(reference, target->devicePath, target->formId);
  } else if (target->formSetGuid != Guid{}) {
    page = FindPageByFormSetAndFormId(target->formSetGuid, target->formId);
  }
  if (!page) return;

  const ControlRecord* question = FindQuestion(page->index, target->questionId);
  if (target->questionId != 0 && (!question || question->page != page->index)) return;
  reference.destinationPage = page->index;
  reference.destinationQuestion = target->questionId;
}

void ResolveReference(ControlRecord& reference) {
  const size_t size = reference.op.Body().size();
  if (size < offsetof(efi::IfrRef, questionId)) return ResolveValueReference(reference);

  const auto target = reference.op.As<efi::IfrRef>();
  reference.destinationQuestion = target.questionId;
  if (target.formSet == Guid{} && size < sizeof(target)) return;

  PageRecord* page = target.formSet == Guid{} ? nullptr : FindPageByFormSetAndFormId(target.formSet, target.formId);
  if (page) {
    reference.destinationPage = page->index;
    // A link back up must not make a page its own ancestor.
    if (!IsAtOrBelow(reference.page, page->index)) page->parent = reference.page;
  }
  if (size >= sizeof(target)) {
    page = FindPageByDevicePath(reference, target.devicePath, target.formId);
    reference.destinationPage = page ? page->index : reference.page;
  }
}

}  // namespace

void ResolveReferences() {
  for (const PageRecord& page : Tables().pages) {
    for (ControlRecord* control : page.controls) {
      if (control->handle && control->op.Is(efi::IfrOpcode::Ref)) ResolveReference(*control);
    }
  }
}

std::vector<PageRecord*> FindFormSetsByDevicePath(std::u16string_view devicePath) {
  if (devicePath.empty()) return {};
  std::vector<PageRecord*> matches;
  std::vector<efi::HiiHandle> examined;
  for (PageRecord& page : Tables().pages) {
    if (page.index == kRootPage || !page.handle || std::count(examined.begin(), examined.end(), page.handle)) continue;
    examined.push_back(page.handle);
    const Result<DevicePath> path = GetPackageListDevicePath(page.handle);
    if (path && GetDevicePathText(*path) == devicePath) matches.push_back(&page);
  }
  return matches;
}

}  // namespace forms
