#include "forms/ifr/form_package.h"

#include <algorithm>

#include "engine/strings/string_package.h"
#include "forms/tables/op_accessors.h"
#include "uefi/byte_reader.h"
#include "uefi/protocol.h"

namespace forms {
namespace {

using Opcode = efi::IfrOpcode;

// Scopes are walked recursively, on a firmware stack.
constexpr int kMaxScopeDepth = 64;

// What the stored formats have room for, with the NUL.
constexpr size_t kMaxVariableNameSize = 40;

size_t RequiredBodySize(IfrOp op) {
  constexpr size_t kLimitsOfANumber = 3;
  switch (op.opcode()) {
    case Opcode::FormSet:
      return sizeof(efi::IfrFormSet);
    case Opcode::Form:
      return sizeof(efi::IfrForm);
    case Opcode::Subtitle:
      return sizeof(efi::IfrStatement);
    case Opcode::Text:
    case Opcode::ResetButton:
      return sizeof(efi::IfrText);
    case Opcode::Action:
    case Opcode::Ref:
      return sizeof(efi::IfrQuestion);
    case Opcode::OneOf:
    case Opcode::Checkbox:
    case Opcode::Date:
    case Opcode::Time:
      return sizeof(efi::IfrCheckbox);
    case Opcode::Numeric:
      return sizeof(efi::IfrNumeric) + kLimitsOfANumber * op.As<efi::IfrNumeric>().width();
    case Opcode::Password:
      return sizeof(efi::IfrPassword);
    case Opcode::String:
      return sizeof(efi::IfrString);
    case Opcode::OrderedList:
      return sizeof(efi::IfrOrderedList);
    case Opcode::OneOfOption:
      return sizeof(efi::IfrOption) + GetIfrTypeWidth(op.As<efi::IfrOption>().type);
    case Opcode::Default:
      return sizeof(efi::IfrDefault) + (op.opensScope() ? 0 : GetIfrTypeWidth(op.As<efi::IfrDefault>().type));
    case Opcode::VarStoreNameValue:
      return sizeof(efi::IfrVarStoreNameValue);
    case Opcode::EqIdVal:
    case Opcode::EqIdId:
      return sizeof(efi::IfrEqIdVal);
    case Opcode::EqIdValList:
      return sizeof(efi::IfrEqIdValList) + op.As<efi::IfrEqIdValList>().count * sizeof(uint16_t);
    case Opcode::Guid:
    case Opcode::RefreshId:
      return sizeof(Guid);
    default:
      return 0;
  }
}

bool IsValidName(ByteSpan field) {
  const auto terminator = std::find(field.begin(), field.end(), 0);
  return terminator != field.end() && static_cast<size_t>(terminator - field.begin()) < kMaxVariableNameSize;
}

bool IsWellFormed(IfrOp op) {
  if (op.Is(Opcode::End)) return op.Body().empty() && !op.opensScope();
  if (op.Is(Opcode::VarStore)) return IsValidName(op.Body(sizeof(efi::IfrVarStore)));
  if (op.Is(Opcode::VarStoreEfi)) return IsValidName(op.Body(sizeof(efi::IfrVarStoreEfi)));
  return op.Body().size() >= RequiredBodySize(op);
}

// As every formset is a closed scope, any op but an END has another op behind it.
Status ValidateOps(ByteReader in) {
  int depth = 0;
  do {
    const size_t size = TRY(in.Peek<efi::IfrHeader>()).sizeAndScope & efi::IfrHeader::kSizeMask;
    if (size < sizeof(efi::IfrHeader)) return Status::InvalidParameter;
    const IfrOp op(TRY(in.Bytes(size)).data());
    if (depth == 0 && !(op.Is(Opcode::FormSet) && op.opensScope())) return Status::InvalidParameter;
    depth += op.opensScope() - op.Is(Opcode::End);
    if (depth > kMaxScopeDepth || !IsWellFormed(op)) return Status::InvalidParameter;
  } while (depth > 0 || !in.AtEnd());
  return Status::Success;
}

}  // namespace

Result<FormPackage::Shared> FormPackage::Parse(ByteSpan package) {
  ByteReader in(package);
  const auto header = TRY(in.Read<efi::PackageHeader>());
  if (header.type != efi::PackageType::Forms) return Status::Unsupported;
  if (header.length != package.size()) return Status::InvalidParameter;
  TRY(ValidateOps(in));
  return std::make_shared<const FormPackage>(TRY(Buffer::Copy(package)));
}

Result<FormPackage::Shared> ExportFormPackage(efi::HiiHandle handle) {
  const Buffer list = TRY(engine::ExportPackageList(handle));
  ByteReader in(list);
  TRY(in.Skip(sizeof(efi::PackageListHeader)));
  while (!in.AtEnd()) {
    const auto header = TRY(in.Peek<efi::PackageHeader>());
    if (header.type == efi::PackageType::End) break;
    if (header.length < sizeof(header)) return Status::InvalidParameter;
    const ByteSpan package = TRY(in.Bytes(header.length));
    if (header.type == efi::PackageType::Forms) return FormPackage::Parse(package);
  }
  return Status::NotFound;
}

std::vector<efi::HiiHandle> ListHiiHandles(efi::PackageType type) {
  auto* database = Locate<efi::HiiDatabase>();
  if (!database) return {};

  size_t size = 0;
  database->ListPackageLists(database, type, nullptr, &size, nullptr);
  std::vector<efi::HiiHandle> handles(size / sizeof(efi::HiiHandle));
  if (Failed(database->ListPackageLists(database, type, nullptr, &size, handles.data()))) return {};
  return handles;
}

FormSetGuidRecord ReadFormSetClass(IfrOp formSet) {
  FormSetGuidRecord record{formSet.As<efi::IfrFormSet>().guid};
  for (IfrOp op : formSet.Children()) {
    if (!op.Is(Opcode::Guid)) continue;
    const auto extension = op.As<efi::IfrExtension>();
    if (extension.kind == efi::IfrExtension::kClass) record.formSetClass = extension.value;
    if (extension.kind == efi::IfrExtension::kSubclass) record.subclass = extension.value;
  }
  return record;
}

}  // namespace forms
