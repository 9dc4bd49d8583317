// A private copy of another driver's form package. It is validated once, when it is made; from then on its ops can be
// walked without further checks.
#pragma once

#include <memory>
#include <vector>

#include "forms/tables/records.h"
#include "uefi/status.h"

namespace forms {

class FormPackage {
 public:
  using Shared = std::shared_ptr<const FormPackage>;

  // `package` includes its header. Unsupported for another type of package, InvalidParameter for a malformed one.
  static Result<Shared> Parse(ByteSpan package);

  explicit FormPackage(Buffer validated) : bytes_(std::move(validated)) {}

  size_t size() const { return bytes_.size(); }
  size_t OffsetOf(IfrOp op) const { return op.start() - bytes_.data(); }

  IfrOp formSet() const { return IfrOp(bytes_.data() + sizeof(efi::PackageHeader)); }
  IfrOp::Range FormSets() const { return {formSet(), IfrOp(bytes_.end()), IfrOp::Range::Step::Sibling}; }
  IfrOp::Range Ops() const { return {formSet(), IfrOp(bytes_.end())}; }

 private:
  Buffer bytes_;
};

// The first form package of the package list; NotFound when it has none.
Result<FormPackage::Shared> ExportFormPackage(efi::HiiHandle handle);

// Every package list in the HII database, or those that hold a package of that type.
std::vector<efi::HiiHandle> ListHiiHandles(efi::PackageType type = efi::PackageType::All);

// The GUID, class and subclass that a FORM_SET op and its scope declare.
FormSetGuidRecord ReadFormSetClass(IfrOp formSet);

}  // namespace forms
