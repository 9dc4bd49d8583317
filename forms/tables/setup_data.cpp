#include "forms/tables/setup_data.h"

#include "forms/tables/form_tables.h"
#include "forms/tables/setup_data_format.h"
#include "uefi/byte_reader.h"
#include "uefi/device_path.h"
#include "uefi/module_state.h"
#include "uefi/protocol.h"
#include "uefi/protocols/loaded_image.h"

namespace forms {
namespace {

Result<ByteReader> ReaderAt(ByteSpan payload, uint64_t offset) {
  ByteReader in(payload);
  TRY(in.Seek(offset));
  return in;
}

// A reader at each record of the table, whose offsets count from `base`.
Result<std::vector<ByteReader>> OpenTable(ByteSpan payload, uint32_t table, uint64_t base) {
  ByteReader in = TRY(ReaderAt(payload, table));
  std::vector<ByteReader> records;
  for (uint32_t count = TRY(in.U32()); count > 0; --count) {
    records.push_back(TRY(ReaderAt(payload, base + TRY(in.U32()))));
  }
  return records;
}

template <typename Stored, typename Record>
Result<std::vector<Record>> DecodeTable(ByteSpan payload, uint32_t table, Record (*decode)(const Stored&)) {
  std::vector<Record> records;
  for (ByteReader& in : TRY(OpenTable(payload, table, table))) records.push_back(decode(TRY(in.Read<Stored>())));
  return records;
}

FormSetGuidRecord DecodeFormSet(const StoredFormSet& stored) {
  return {stored.guid, stored.formSetClass, stored.subclass};
}

VariableRecord DecodeVariable(const StoredVariable& stored) {
  VariableRecord variable;
  variable.guid = stored.guid;
  variable.name = WideTextOf(BytesOf(stored.name));
  if (stored.attributes != 0) variable.attributes = stored.attributes;
  variable.varStoreId = stored.varStoreId;
  if (stored.flags & StoredVariable::kEfi) variable.kind = VariableKind::Efi;
  if (stored.flags & StoredVariable::kNameValue) variable.kind = VariableKind::NameValue;
  variable.neverWritten = stored.flags & StoredVariable::kNeverWritten;
  variable.workingCopyOnly = stored.flags & StoredVariable::kWorkingCopyOnly;
  variable.size = stored.size;
  return variable;
}

ListedVariableRecord DecodeListedVariable(const StoredListedVariable& stored) {
  ListedVariableRecord listed;
  listed.guid = stored.guid;
  listed.kind = static_cast<ListKind>(stored.kind);
  listed.runsAction = stored.flags & StoredListedVariable::kRunsAction;
  listed.startsFirmwareFile = stored.flags & StoredListedVariable::kStartsFirmwareFile;
  listed.startsPath = stored.flags & StoredListedVariable::kStartsPath;
  listed.notifiesBeforeExpansion = stored.flags & StoredListedVariable::kNotifiesBeforeExpansion;
  listed.paths = WideTextOf(BytesOf(stored.paths));
  return listed;
}

void DecodeControlFlags(uint32_t flags, ControlRecord& control) {
  control.userAccess = UserAccess((flags & StoredControl::kUserAccessMask) >> StoredControl::kUserAccessShift);
  control.resetRequired = flags & StoredControl::kResetRequired;
  control.readOnly = flags & StoredControl::kReadOnly;
  control.callback = flags & StoredControl::kCallback;
  control.computedDefault = flags & StoredControl::kComputedDefault;
  control.refreshedByEvent = flags & StoredControl::kRefreshedByEvent;
  control.mapped = flags & StoredControl::kMapped;
  control.refreshInterval = static_cast<uint8_t>(flags >> StoredControl::kRefreshIntervalShift);
}

Result<BuiltInControl> DecodeControl(ByteReader in, PageIndex page) {
  const auto stored = TRY(in.Read<StoredControl>());
  ControlRecord control;
  control.type = ControlType(stored.type & StoredControl::kTypeMask);
  control.page = page;
  control.prompt = stored.prompt;
  control.help = stored.help;
  control.devicePath = stored.devicePath;
  control.ordinal = stored.ordinal;
  control.questionId = stored.questionId;
  control.variable = stored.variable;
  control.destinationPage = stored.destinationPage;
  control.destinationQuestion = stored.destinationQuestion;
  DecodeControlFlags(stored.flags, control);

  control.manufacturingDefault = ToBytes(TRY(in.Bytes(stored.defaultWidth)));
  control.standardDefault = ToBytes(TRY(in.Bytes(stored.defaultWidth)));
  for (size_t i = 0; i < stored.extraDefaultCount; ++i) {
    const uint16_t defaultId = TRY(in.U16());
    control.extraDefaults.push_back({defaultId, ToBytes(TRY(in.Bytes(stored.defaultWidth)))});
  }
  return BuiltInControl{std::move(control), stored.opOffset, stored.conditionOffset};
}

class SetupDataDecoder {
 public:
  explicit SetupDataDecoder(ByteSpan payload) : payload_(payload) {}

  Result<SetupData> Decode() {
    header_ = TRY(ByteReader(payload_).Read<SetupDataHeader>());
    formSets_ = TRY(DecodeTable(payload_, header_.formSetTable, DecodeFormSet));

    SetupData data;
    data.engineFormSet = header_.engineFormSet;
    data.variables = TRY(DecodeTable(payload_, header_.variableTable, DecodeVariable));
    data.listedVariables = TRY(DecodeTable(payload_, header_.listedVariableTable, DecodeListedVariable));
    const std::vector<ByteReader> pages = TRY(OpenTable(payload_, header_.pageTable, 0));
    if (pages.empty() || pages.size() >= kNoPage || data.variables.empty()) return Status::InvalidParameter;

    for (const ByteReader& in : pages) {
      BuiltInPage page = TRY(DecodePage(in, static_cast<PageIndex>(data.pages.size())));
      if (page.record.parent >= pages.size()) return Status::InvalidParameter;
      data.pages.push_back(std::move(page));
    }
    return data;
  }

 private:
  Result<BuiltInPage> DecodePage(ByteReader in, PageIndex index) const {
    const auto stored = TRY(in.Read<StoredPage>());
    if (stored.formSet >= formSets_.size()) return Status::InvalidParameter;

    BuiltInPage page;
    page.record.formSet = formSets_[stored.formSet];
    page.record.formId = stored.formId;
    page.record.title = stored.title;
    page.record.index = index;
    page.record.parent = stored.parent;
    page.record.unlisted = (stored.flags & StoredPage::kUnlisted) || index == kRootPage;
    page.record.modal = stored.flags & StoredPage::kModal;
    page.record.dynamic = stored.flags & StoredPage::kDynamic;
    page.record.mapped = stored.flags & StoredPage::kMapped;
    page.packageSize = TRY(PackageSize(stored.formSet));
    for (uint32_t count = stored.controlCount; count > 0; --count) {
      const uint64_t offset = uint64_t{header_.controlArea} + TRY(in.U32());
      page.controls.push_back(TRY(DecodeControl(TRY(ReaderAt(payload_, offset)), index)));
    }
    return page;
  }

  Result<uint32_t> PackageSize(size_t formSet) const {
    if (formSet == 0) return 0u;
    ByteReader in = TRY(ReaderAt(payload_, header_.packageLengths + (formSet - 1) * sizeof(StoredPackageLength)));
    return uint32_t{TRY(in.Read<StoredPackageLength>()).length};
  }

  ByteSpan payload_;
  SetupDataHeader header_{};
  std::vector<FormSetGuidRecord> formSets_;
};

}  // namespace

Result<Buffer> FindSetupDataSection(efi::Handle image) {
  const auto* loadedImage = ProtocolOn<efi::LoadedImage>(image);
  if (!loadedImage) return Status::Unsupported;
  auto* volume = ProtocolOn<efi::FirmwareVolume2>(loadedImage->deviceHandle);
  const auto file = TRY(DevicePath::Copy(loadedImage->filePath)).Find<efi::FirmwareFileNode>();
  if (!volume || !file) return Status::Unsupported;

  for (size_t instance = 0;; ++instance) {
    PoolPtr<void> section;
    size_t size = 0;
    uint32_t authentication = 0;
    TRY(volume->ReadSection(volume, &file->name, efi::SectionType::FreeformSubtypeGuid, instance, Out(section), &size,
                            &authentication));
    ByteReader in(ByteSpanAt(section.get(), size));
    if (in.Read<Guid>().ValueOr({}) == kSetupDataSectionGuid) return Buffer::Copy(in.Rest());
  }
}

Status InitSetupDataTables(ByteSpan payload) {
  ModuleState<SetupData>() = TRY(SetupDataDecoder(payload).Decode());
  ResetTablesToBuiltIn();
  return Status::Success;
}

const SetupData& BuiltInSetupData() { return ModuleState<SetupData>(); }

void ResetTablesToBuiltIn() {
  const SetupData& data = BuiltInSetupData();
  FormTables& tables = Tables();
  tables = {};
  tables.variables.assign(data.variables.begin(), data.variables.end());
  tables.listedVariables = data.listedVariables;
  for (const BuiltInPage& page : data.pages) tables.pages.push_back(page.record);
}

}  // namespace forms
