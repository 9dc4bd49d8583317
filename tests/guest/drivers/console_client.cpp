// Uses the boot console services as another driver would, while the boot flow waits: first over the logo, then on the
// text screen. Each step logs its outcome.
#include <vector>

#include "runtime/entry.h"
#include "uefi/log.h"
#include "uefi/module_state.h"
#include "uefi/platform/board_hooks.h"
#include "uefi/platform/boot_console.h"
#include "uefi/protocol.h"
#include "uefi/text.h"

namespace {

constexpr uint32_t kBootSelectionReady = 3;

struct EmptyPackageList {
  efi::PackageListHeader header{"6D0E4B92-71C5-4A3F-8E26-B59A03C7D1F4"_guid, sizeof(EmptyPackageList)};
  efi::PackageHeader end{sizeof(efi::PackageHeader), efi::PackageType::End};
};

struct Client {
  efi::KeyPollListener listener{};
  efi::HiiHandle strings = nullptr;
  bool started = false;
};

efi::BootConsoleServices& Console() { return *Locate<efi::BootConsoleServices>(); }
efi::HiiHandle& Strings() { return ModuleState<Client>().strings; }

efi::StringId AddString(const std::u16string& text) {
  auto* strings = Locate<efi::HiiString>();
  efi::StringId id = 0;
  strings->NewString(strings, Strings(), &id, "en-US", u"English", text.c_str(), nullptr);
  return id;
}

// Holds the screen still for the test.
void Pause(const char* where) {
  const TplGuard withoutKeyPoll(efi::Tpl::Callback);
  Log("client paused: {}", where);
  efi::InputKey key{};
  while (Failed(SystemTable().conIn->ReadKeyStroke(SystemTable().conIn, &key))) Stall(5ms);
}

void DrawOnLogo() {
  const Status text =
      Console().DrawPostTextAt(u"Testing memory", 0, 130, efi::Placement::CenterBottom, {255, 255, 255, 0}, {});
  Console().InitProgressBox(312, 650, 400, 12, 4);
  Console().UpdateProgressBox();
  Log("client: text {}, progress {}", text, Console().UpdateProgressBox());
  Pause("logo");
}

void ShowBoxes() {
  uint8_t answer = 0xFF;
  Console().ShowMessageBox(u"Question", u"Rebuild the array now?", efi::BoxType::YesNo, &answer);
  Log("client: answer {}", answer);

  const efi::HotKey f1{efi::ScanCode::F1, 0, 0};
  efi::HotKey pressed{};
  Console().ShowMessageBoxEx(u"Warning", u"The fan of the processor does not turn, and it may overheat.", u"F1: go on",
                             4, efi::BoxType::NoButtons, nullptr, 0, &f1, 1, &answer, &pressed);
  Log("client: hot key {}", pressed.scanCode);

  void* box = nullptr;
  Console().ShowInfoBox(efi::InfoBoxAction::Open, u"Rebuilding", u"Copying the mirror", u"Please wait", 0, &box,
                        nullptr);
  Console().ShowInfoBox(efi::InfoBoxAction::Update, nullptr, nullptr, nullptr, 37, &box, nullptr);
  Pause("info box");
  Console().ShowInfoBox(efi::InfoBoxAction::Close, nullptr, nullptr, nullptr, 0, &box, nullptr);

  efi::Event timer = nullptr;
  Console().DisplayTextBox(u"Brief", u"This goes away by itself.", 1, &timer);
  Stall(1500ms);
  Pause("boxes gone");
}

void WriteMessages() {
  Log("client: text screen {}", Console().SwitchToTextPostScreen());
  for (int line = 1; line <= 30; ++line) Console().DisplayPostMessage(Widen("Message " + std::to_string(line)).c_str());

  uint8_t attribute = 0;
  size_t column = 0;
  size_t row = 0;
  Console().SetPostTextAttribute(efi::TextAttribute(efi::TextColor::Yellow, efi::TextColor::Black));
  Console().GetPostTextAttribute(&attribute);
  Console().SetPostCursorPosition(20, 2);
  Console().DisplayPostTextAtCursor(u"placed", Console().kTextAtCursorMode);
  Console().GetPostCursorPosition(&column, &row);
  Log("client: attribute {}, cursor {},{}", attribute, column, row);
  Pause("messages");
}

void ShowMenu() {
  std::vector<efi::PostMenuItem> items(30);
  for (size_t i = 0; i < items.size(); ++i) items[i].label = AddString(Widen("Volume number " + std::to_string(i)));
  items[3].label = efi::PostMenuItem::kSeparator;
  items[28].kind = efi::MenuItemKind::Disabled;
  uint16_t selection = 0;
  const Status status = Console().ShowPostMenu(Strings(), AddString(u"Choose a volume"),
                                               AddString(u"Enter chooses\r\nEsc leaves"), items.data(), 30, &selection);
  Log("client: menu {}, item {}", status, selection);
}

void ShowInputDialog(efi::StringId title) {
  char16_t name[13] = u"admin";
  char16_t pin[5] = u"";
  efi::InputFieldItem fields[] = {{AddString(u"Name"), 12, efi::InputKind::Letters, false, name},
                                  {AddString(u"PIN"), 4, efi::InputKind::Digits, true, pin}};
  for (int round = 0; round < 2; ++round) {
    const Status status = Console().ShowSelectionMenu(Strings(), title, fields, std::size(fields), nullptr);
    Log("client: input {}, '{}' '{}'", status, name, pin);
  }
}

Status EFIAPI OnKeyPoll(efi::KeyPollListener*, uint64_t) {
  const bool waiting =
      CurrentTpl() == efi::Tpl::Application && Console().GetEngineState(0, 0, 0, 0) == kBootSelectionReady;
  if (!waiting || std::exchange(ModuleState<Client>().started, true)) return Status::Success;
  // The first id of a package names its language, and the menu hides an item with that id.
  const efi::StringId inputTitle = AddString(u"Sign in");
  DrawOnLogo();
  ShowBoxes();
  ShowMenu();
  Pause("menu gone");
  WriteMessages();
  ShowInputDialog(inputTitle);
  Pause("dialog gone");
  return Status::Success;
}

}  // namespace

Status ModuleMain() {
  auto* database = Locate<efi::HiiDatabase>();
  const EmptyPackageList list;
  TRY(database->NewPackageList(database, &list.header, nullptr, &Strings()));
  efi::KeyPollListener& listener = ModuleState<Client>().listener;
  listener.Poll = OnKeyPoll;
  return InstallProtocol(listener).status();
}
