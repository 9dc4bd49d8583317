/*
 * Stores package lists, serves their strings and tells listeners about packages that come and go.
 * A list is split into packages, each package is kept as raw bytes, and string packages are also
 * parsed into a map of strings per language. The string calls work on those maps alone, while
 * export writes out the raw packages, so a string changed by NewString or SetString does not show
 * up in an export. Updates remove the old packages of the types concerned before adding the new
 * ones, with notifications for both.
 */
#include "tests/firmware/hii.h"

#include <algorithm>

#include "uefi/byte_reader.h"
#include "uefi/byte_writer.h"
#include "uefi/protocol.h"
#include "uefi/text.h"

namespace fake {
namespace {

using efi::StringBlock;
using efi::StringPackageHeader;

// The result is used without a check, so a package has to hold at least its header; SplitPackages
// sees to that.
efi::PackageType TypeOf(const Bytes& package) { return ByteReader(package).Read<efi::PackageHeader>()->type; }

Result<std::vector<Bytes>> SplitPackages(const efi::PackageListHeader* list) {
  // The extent comes from the length field of the list itself, so that field has to be right.
  ByteReader in(ByteSpanAt(list, list->length));
  TRY(in.Skip(sizeof(*list)));
  std::vector<Bytes> packages;
  while (true) {
    // Peek leaves the reader in place, so the copy made below includes the package's own header.
    // The end package is not copied; ExportPackageLists writes a fresh one.
    const auto header = TRY(in.Peek<efi::PackageHeader>());
    if (header.type == efi::PackageType::End) return packages;
    // A length of zero would leave the reader where it is and the loop would never end.
    if (header.length < sizeof(header)) return Status::InvalidParameter;
    packages.push_back(ToBytes(TRY(in.Bytes(header.length))));
  }
}

}  // namespace

// Functions of a UEFI protocol get the protocol itself as first argument, which these methods do
// not declare; hence Member and not Call. Both protocols share a handle: the inner InstallProtocol
// creates it and the outer one adds to it.
HiiDatabase::HiiDatabase() {
  database_.NewPackageList = Service<&HiiDatabase::NewPackageList>::Member;
  database_.RemovePackageList = Service<&HiiDatabase::RemovePackageList>::Member;
  database_.UpdatePackageList = Service<&HiiDatabase::UpdatePackageList>::Member;
  database_.ListPackageLists = Service<&HiiDatabase::ListPackageLists>::Member;
  database_.ExportPackageLists = Service<&HiiDatabase::ExportPackageLists>::Member;
  database_.RegisterPackageNotify = Service<&HiiDatabase::RegisterPackageNotify>::Member;
  database_.UnregisterPackageNotify = Service<&HiiDatabase::UnregisterPackageNotify>::Member;
  database_.GetPackageListHandle = Service<&HiiDatabase::GetPackageListHandle>::Member;
  strings_.NewString = Service<&HiiDatabase::NewString>::Member;
  strings_.GetString = Service<&HiiDatabase::GetString>::Member;
  strings_.SetString = Service<&HiiDatabase::SetString>::Member;
  strings_.GetLanguages = Service<&HiiDatabase::GetLanguages>::Member;
  (void)InstallProtocol(strings_, *InstallProtocol(database_));
}

// Takes the same way as a driver's call, so listeners are notified here too.
efi::HiiHandle HiiDatabase::Add(ByteSpan packageList, efi::Handle driver) {
  efi::HiiHandle handle = nullptr;
  if (Failed(NewPackageList(reinterpret_cast<const efi::PackageListHeader*>(packageList.data()), driver, &handle))) {
    Fault("the package list is malformed");
  }
  return handle;
}

// The handle must exist. Unlike SetString this accepts any id and any language, and raises
// lastStringId when the id lies beyond it.
void HiiDatabase::PutString(efi::HiiHandle handle, efi::StringId id, std::u16string text, const std::string& language) {
  PackageList& list = lists_.at(handle);
  if (!list.Find(language)) list.languages.push_back({language});
  // Looked up again, since adding a language may have moved the others.
  list.Find(language)->strings[id] = std::move(text);
  list.lastStringId = std::max(list.lastStringId, id);
}

size_t HiiDatabase::StringIds() const {
  size_t count = 0;
  // Ids run from 1 to lastStringId in each list, so skipped ones count as well.
  for (const auto& [handle, list] : lists_) count += list.lastStringId;
  return count;
}

std::vector<efi::Handle> HiiDatabase::Drivers() const {
  std::vector<efi::Handle> drivers;
  // One entry per list in the order of registration; a driver with two lists appears twice.
  for (const auto& [handle, list] : lists_) drivers.push_back(list.driver);
  return drivers;
}

// Tags match in any case, so en-us finds en-US. The pointer holds until a language is added or the
// languages are cleared.
HiiDatabase::Language* HiiDatabase::PackageList::Find(std::string_view tag) {
  for (Language& language : languages) {
    if (EqualsIgnoringCase(language.tag, tag)) return &language;
  }
  return nullptr;
}

// Blocks carry no ids; an id follows from the position, starting at 1. A text, a skip of 3, a text
// and the end give ids 1 and 5, and the counter stops at 6, so lastStringId becomes 5.
Status HiiDatabase::ReadStrings(ByteSpan package, PackageList& list) {
  ByteReader in(package);
  const auto header = TRY(in.Read<StringPackageHeader>());
  auto& strings = list.languages.emplace_back(Language{TRY(in.AsciiString())}).strings;
  // The header says where the blocks begin; they need not follow the language tag directly.
  TRY(in.Seek(header.blocksOffset));
  for (efi::StringId id = 1;;) {
    switch (TRY(in.Read<StringBlock>())) {
      case StringBlock::End:
        // The counter is one past the last id. The maximum is taken because the package of another
        // language may have reached further.
        list.lastStringId = std::max<efi::StringId>(list.lastStringId, id - 1);
        return Status::Success;
      case StringBlock::Ucs2:
        strings[id++] = TRY(in.WideString());
        break;
      case StringBlock::Duplicate:
        // A duplicate repeats the text of an earlier id in the same language under an id of its
        // own.
        strings[id++] = strings[TRY(in.U16())];
        break;
      case StringBlock::Skip2:
        id += TRY(in.U16());
        break;
      case StringBlock::Skip1:
        id += TRY(in.U8());
        break;
      default:
        return Status::Unsupported;
    }
  }
}

void HiiDatabase::Notify(efi::HiiHandle handle, const Bytes& package, efi::PackageNotifyType when) {
  // Walks over a copy, so a listener may register or unregister listeners while it is being
  // called.
  for (const auto& [registration, listener] : std::map(listeners_)) {
    if (listener.type != TypeOf(package) || listener.when != when) continue;
    listener.notify(listener.type, nullptr, reinterpret_cast<const efi::PackageHeader*>(package.data()), handle, when);
  }
}

Status HiiDatabase::AddPackages(efi::HiiHandle handle, const std::vector<Bytes>& packages,
                                efi::PackageNotifyType when) {
  for (const Bytes& package : packages) {
    lists_.at(handle).packages.push_back(package);
    // Strings are parsed before the notification, so a listener can already read them by id.
    if (TypeOf(package) == efi::PackageType::Strings) TRY(ReadStrings(package, lists_.at(handle)));
    Notify(handle, package, when);
  }
  return Status::Success;
}

void HiiDatabase::RemovePackages(efi::HiiHandle handle, efi::PackageType type) {
  const auto matches = [type](const Bytes& package) {
    return type == efi::PackageType::All || TypeOf(package) == type;
  };
  // Listeners hear of the removal while the packages are still in the list. The copy keeps the
  // bytes passed to them valid and the loop independent of what they do.
  for (const Bytes& package : std::vector(lists_.at(handle).packages)) {
    if (matches(package)) Notify(handle, package, efi::PackageNotifyType::Remove);
  }
  std::erase_if(lists_.at(handle).packages, matches);
  // The parsed strings go with their packages, but lastStringId stays, so NewString does not hand
  // out an old id again after an update.
  if (type == efi::PackageType::Strings) lists_.at(handle).languages.clear();
}

Status HiiDatabase::NewPackageList(const efi::PackageListHeader* list, efi::Handle driver, efi::HiiHandle* handle) {
  // Splitting comes first, so a list with broken package headers gets no handle and leaves the
  // database as it was.
  const auto packages = TRY(SplitPackages(list));
  *handle = reinterpret_cast<efi::HiiHandle>(++lastHandle_);
  lists_[*handle] = {list->guid, driver};
  return AddPackages(*handle, packages, efi::PackageNotifyType::New);
}

Status HiiDatabase::RemovePackageList(efi::HiiHandle handle) {
  if (!lists_.contains(handle)) return Status::NotFound;
  // Has to precede the erase, as listeners are told about the packages of a list that still
  // exists.
  RemovePackages(handle, efi::PackageType::All);
  lists_.erase(handle);
  return Status::Success;
}

Status HiiDatabase::UpdatePackageList(efi::HiiHandle handle, const efi::PackageListHeader* list) {
  if (!lists_.contains(handle)) return Status::NotFound;
  const auto packages = TRY(SplitPackages(list));
  // All removals come before the additions. Removing and adding package by package would let the
  // second of two new string packages throw out the first.
  for (const Bytes& package : packages) RemovePackages(handle, TypeOf(package));
  return AddPackages(handle, packages, efi::PackageNotifyType::Add);
}

Status HiiDatabase::ListPackageLists(efi::PackageType type, const Guid*, size_t* size, efi::HiiHandle* handles) {
  std::vector<efi::HiiHandle> found;
  for (const auto& [handle, list] : lists_) {
    const auto matches = [type](const Bytes& package) { return TypeOf(package) == type; };
    if (type == efi::PackageType::All || std::any_of(list.packages.begin(), list.packages.end(), matches)) {
      found.push_back(handle);
    }
  }
  return found.empty() ? Status::NotFound : Answer(ElementBytes(found), size, handles);
}

// A null handle exports all lists one after another, an unknown one is an error.
Status HiiDatabase::ExportPackageLists(efi::HiiHandle handle, size_t* size, void* buffer) {
  if (handle && !lists_.contains(handle)) return Status::NotFound;
  ByteWriter out;
  for (const auto& [own, list] : lists_) {
    if (handle && own != handle) continue;
    // The list header holds the total length and precedes the packages, so the body is built
    // first. One package of 10 bytes and the end package of 4 make a body of 14, and with the 20
    // bytes of the list header a length of 34.
    ByteWriter body;
    for (const Bytes& package : list.packages) body.Append(package);
    body.Write(efi::PackageHeader{sizeof(efi::PackageHeader), efi::PackageType::End});
    out.Write(list.guid).U32(sizeof(efi::PackageListHeader) + body.size()).Append(body.span());
  }
  return Answer(out.span(), size, buffer);
}

Status HiiDatabase::RegisterPackageNotify(efi::PackageType type, const Guid*, efi::HiiDatabase::Notify notify,
                                          efi::PackageNotifyType when, efi::Handle* registration) {
  *registration = reinterpret_cast<efi::Handle>(++lastHandle_);
  // Registrations draw on the same counter as package lists, so the two kinds of handle never
  // share a number.
  listeners_[*registration] = {type, notify, when};
  return Status::Success;
}

Status HiiDatabase::UnregisterPackageNotify(efi::Handle registration) {
  return listeners_.erase(registration) ? Status::Success : Status::NotFound;
}

Status HiiDatabase::GetPackageListHandle(efi::HiiHandle handle, efi::Handle* driver) {
  if (!lists_.contains(handle)) return Status::InvalidParameter;
  *driver = lists_.at(handle).driver;
  return Status::Success;
}

Status HiiDatabase::NewString(efi::HiiHandle handle, efi::StringId* id, const char* language, const char16_t*,
                              const char16_t* text, const void*) {
  // Counted before the checks, as in GetString and SetString, so refused calls count too.
  ++stringWrites;
  if (!lists_.contains(handle)) return Status::NotFound;
  PackageList& list = lists_.at(handle);
  *id = list.lastStringId + 1;
  // The new id gets an entry in every language the list has, so GetString finds it there instead
  // of answering InvalidLanguage. PutString then sets the given language, adding it when it is
  // new; that language starts with this id alone.
  for (Language& other : list.languages) other.strings[*id] = u"";
  PutString(handle, *id, text, language);
  return Status::Success;
}

Status HiiDatabase::GetString(const char* language, efi::HiiHandle handle, efi::StringId id, char16_t* text,
                              size_t* size, void**) {
  ++stringReads;
  if (id == 0) return Status::InvalidParameter;
  if (!lists_.contains(handle)) return Status::NotFound;
  PackageList& list = lists_.at(handle);
  const Language* found = list.Find(language);
  if (found && found->strings.contains(id)) return Answer(WithNul(found->strings.at(id)), size, text);
  // Tells two failures apart: InvalidLanguage when another language has the id, NotFound when none
  // has it.
  const auto hasIt = [id](const Language& other) { return other.strings.contains(id); };
  return std::any_of(list.languages.begin(), list.languages.end(), hasIt) ? Status::InvalidLanguage : Status::NotFound;
}

Status HiiDatabase::SetString(efi::HiiHandle handle, efi::StringId id, const char* language, const char16_t* text,
                              const void*) {
  ++stringWrites;
  if (id == 0) return Status::InvalidParameter;
  // Changes strings but adds neither languages nor ids beyond the last. With lastStringId 5, id 4
  // can be set even if the package skipped it, while 6 is NotFound.
  if (!lists_.contains(handle) || !lists_.at(handle).Find(language) || id > lists_.at(handle).lastStringId) {
    return Status::NotFound;
  }
  PutString(handle, id, text, language);
  return Status::Success;
}

Status HiiDatabase::GetLanguages(efi::HiiHandle handle, char* languages, size_t* size) {
  if (!lists_.contains(handle)) return Status::NotFound;
  std::string tags;
  // Tags stand in the order in which the languages were added, as in en-US;fr-FR.
  for (const Language& language : lists_.at(handle).languages) tags += (tags.empty() ? "" : ";") + language.tag;
  return tags.empty() ? Status::NotFound : Answer(WithNul(tags), size, languages);
}

}  // namespace fake
