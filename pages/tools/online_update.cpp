#include "pages/tools/online_update.h"

#include <array>
#include <charconv>

#include "engine/base/format.h"
#include "engine/boot/boot_flow.h"
#include "engine/security/secret_text.h"
#include "engine/strings/hii_strings.h"
#include "netupdate/update_connection.h"
#include "netupdate/waiting.h"
#include "pages/dialogs/dialog_frame.h"
#include "pages/dialogs/message_box.h"
#include "pages/dialogs/progress_popup.h"
#include "pages/run_state.h"
#include "pages/screen_stack.h"
#include "pages/theme/tool_styles.h"
#include "pages/tools/flash_tool.h"
#include "uefi/log.h"
#include "uefi/platform/firmware_identity.h"
#include "uefi/platform/setup_variable.h"
#include "uefi/variable.h"
#include "ui/widgets/edit_box.h"

namespace pages {
namespace {

using ui::EnableState;

enum class Subpage { ConnectionType, Pppoe, FixedIp, Download, Result };
enum class Connection { Dhcp, Pppoe, FixedIp };
enum class Row {
  Next,
  Connecting,
  Account,
  Password,
  FileName,
  Downloading,
  DownloadOk,
  ResultTitle,
  ResultText,
  ResultOk
};
// The boxes of the fixed addresses, kOctetsPerAddress for each of kAddressFields and in their order.
enum class Octet : uint8_t {};

enum class Failure { Connection, Server, UpToDate };

constexpr const char* kSubpageNames[] = {"connection type", "PPPoE", "fixed IP", "download", "result"};

// The account and the password have room for 255 characters, of which the concentrator gets the first 40.
constexpr size_t kLoginBoxLength = 255;
constexpr size_t kOctetsPerAddress = 4;
// Above that the first octet makes a multicast or reserved address, which no station, router or server has.
constexpr uint16_t kHighestUnicastFirstOctet = 223;
constexpr uint16_t kHighestOctet = 255;

struct AddressField {
  Str label;
  bool unicast;  // Whose first octet is limited.
};

constexpr AddressField kAddressFields[] = {
    {Str::NetworkIpAddress, true},
    {Str::NetworkSubnetMask, false},
    {Str::NetworkGateway, true},
    {Str::NetworkDnsServer, true},
};
constexpr size_t kOctets = std::size(kAddressFields) * kOctetsPerAddress;

struct OnlineUpdate {
  netupdate::UpdateConnection connection;  // Stays up from one start to the next, until a failure.
  PageTree popup;
  Subpage current = Subpage::ConnectionType;
  std::optional<Connection> selected;  // The first press on a connection button selects it, the second goes on.
  std::array<uint16_t, kOctets> octets{};
  std::optional<netupdate::OfferedImage> offered;
  bool connecting = false;
  bool downloading = false;
};

OnlineUpdate& State() { return RunState<OnlineUpdate>(); }
PageItemNode& Popup() { return *State().popup; }

struct FailureText {
  const char* name;
  Str title;
  Str text;
};

constexpr FailureText kFailureTexts[] = {
    {"no connection", Str::NetworkConnectionFailed, Str::NetworkCheckConnection},
    {"no file", Str::NetworkFileNotFound, Str::NetworkServerFailed},
    {"up to date", Str::NetworkUpToDateTitle, Str::NetworkUpToDate},
};

// All sub-pages lie on one band; their rows are placed within it.
constexpr int kBandTop = kDialogTop;
constexpr int kBandHeight = 370;
constexpr int kLeft = 212;
constexpr int kWidth = 600;
constexpr int kStatusTop = 290;
constexpr int kButtonsTop = 330;
constexpr int kFirstButtonX = 542;
constexpr int kSecondButtonX = 682;
constexpr int kChoiceTop = 115;
constexpr ui::Size kChoiceSize{188, 96};
constexpr int kChoiceDistance = 206;
constexpr int kFieldsTop = 110;
constexpr int kFieldDistance = 46;
constexpr int kLabelWidth = 250;
constexpr int kFieldHeight = 34;
constexpr int kOctetWidth = 68;
constexpr int kOctetDistance = 86;
constexpr int kFirstOctetX = kLeft + kWidth - 3 * kOctetDistance - kOctetWidth;
constexpr Place kBand{0, kBandTop, *kWholeScreen.width, kBandHeight};
// Only one sub-page is shown at a time, so Tab and the arrows go round its own widgets.
constexpr auto kSubpage = style::Make({{Attribute::Navigation, ui::Navigation::Cycle}});

constexpr auto kDhcpButton = style::ChoiceButton(Picture::DhcpIcon);
constexpr auto kPppoeButton = style::ChoiceButton(Picture::PppoeIcon);
constexpr auto kFixedIpButton = style::ChoiceButton(Picture::FixedIpIcon);
constexpr auto kFieldLabel = style::Label(font_size::kBody);
constexpr auto kLoginBox = style::Extend(style::kField, {{Attribute::FontSize, font_size::kBody}});
constexpr auto kOctetBox =
    style::Extend(style::kEditBox, {{Attribute::TextX, 0}, {Attribute::TextAlign, ui::Alignment::Center}});
constexpr auto kSeparator = style::Label(font_size::kBody, color::kText, ui::Alignment::Center);

void OnConnectionButton(Connection connection);
void OnConnectionNext();
void OnConnectionBack();
void OnConnectionSettingsOk();
void DownloadAndFlashLatestImage();

constexpr PageLayoutEntry kRootLayout[] = {
    {.id = Subpage::ConnectionType, .kind = WidgetKind::Page, .place = kBand, .style = kSubpage},
    {.id = Subpage::Pppoe, .kind = WidgetKind::Page, .place = kBand, .style = kSubpage},
    {.id = Subpage::FixedIp, .kind = WidgetKind::Page, .place = kBand, .style = kSubpage},
    {.id = Subpage::Download, .kind = WidgetKind::Page, .place = kBand, .style = kSubpage},
    {.id = Subpage::Result, .kind = WidgetKind::Page, .place = kBand, .style = kSubpage},
    // Under whichever of the first three is shown, while the connection is made.
    {.id = Row::Connecting,
     .kind = WidgetKind::StaticText,
     .place = {kLeft, kBandTop + kStatusTop, kWidth},
     .style = style::kMutedBody,
     .text = Str::NetworkConnecting},
};

constexpr PageLayoutEntry Title(Str text) {
  return {.kind = WidgetKind::StaticText, .place = {kLeft, 18, kWidth}, .style = style::kTitle, .text = text};
}
constexpr PageLayoutEntry Line(Str text, int y = 52) {
  return {.kind = WidgetKind::StaticText, .place = {kLeft, y, kWidth}, .style = style::kBody, .text = text};
}
constexpr PageLayoutEntry Rule(int y = 81) {
  return {.kind = WidgetKind::BackgroundPanel, .place = {kLeft, y, kWidth, 10}, .style = style::kDialogRule};
}
// Where a sub-page has no line under its title.
constexpr int kRuleUnderTitle = 52;

constexpr PageLayoutEntry Button(LayoutId id, int x, Str text, void (*action)() = nullptr) {
  return {.id = id,
          .kind = WidgetKind::Button,
          .place = {x, kButtonsTop},
          .style = style::kButton,
          .text = text,
          .action = action};
}

constexpr PageLayoutEntry kConnectionTypeLayout[] = {
    Title(Str::NetworkConnection),
    Line(Str::NetworkSelectType),
    Rule(),
    {.id = Connection::Dhcp,
     .kind = WidgetKind::Button,
     .place = {kLeft, kChoiceTop, kChoiceSize.width, kChoiceSize.height},
     .style = kDhcpButton,
     .text = Str::NetworkDhcp},
    {.id = Connection::Pppoe,
     .kind = WidgetKind::Button,
     .place = {kLeft + kChoiceDistance, kChoiceTop, kChoiceSize.width, kChoiceSize.height},
     .style = kPppoeButton,
     .text = Str::NetworkPppoe},
    {.id = Connection::FixedIp,
     .kind = WidgetKind::Button,
     .place = {kLeft + 2 * kChoiceDistance, kChoiceTop, kChoiceSize.width, kChoiceSize.height},
     .style = kFixedIpButton,
     .text = Str::NetworkFixedIp},
    Button(Row::Next, kFirstButtonX, Str::Next, OnConnectionNext),
    Button({}, kSecondButtonX, Str::NetworkCancel, ShowFlashPage),
};

constexpr PageLayoutEntry kSettingsButtons[] = {
    Button({}, kFirstButtonX, Str::NetworkBack, OnConnectionBack),
    Button({}, kSecondButtonX, Str::NetworkOk, OnConnectionSettingsOk),
};

constexpr PageLayoutEntry kPppoeLayout[] = {
    Title(Str::NetworkPppoeTitle),
    Line(Str::NetworkPppoeText),
    Rule(),
    {.kind = WidgetKind::StaticText,
     .place = {kLeft, kFieldsTop, kLabelWidth, kFieldHeight},
     .style = kFieldLabel,
     .text = Str::NetworkAccount},
    {.id = Row::Account,
     .kind = WidgetKind::EditBox,
     .place = {kLeft + kLabelWidth, kFieldsTop, kWidth - kLabelWidth, kFieldHeight},
     .style = kLoginBox},
    {.kind = WidgetKind::StaticText,
     .place = {kLeft, kFieldsTop + kFieldDistance, kLabelWidth, kFieldHeight},
     .style = kFieldLabel,
     .text = Str::NetworkPassword},
    {.id = Row::Password,
     .kind = WidgetKind::EditBox,
     .place = {kLeft + kLabelWidth, kFieldsTop + kFieldDistance, kWidth - kLabelWidth, kFieldHeight},
     .style = kLoginBox},
};

constexpr PageLayoutEntry kFixedIpLayout[] = {
    Title(Str::NetworkFixedIpTitle),
    Line(Str::NetworkFixedIpText),
    Rule(),
};

constexpr PageLayoutEntry kDownloadLayout[] = {
    Title(Str::NetworkNote),
    Rule(kRuleUnderTitle),
    Line(Str::NetworkLatestFile, 80),
    {.id = Row::FileName, .kind = WidgetKind::StaticText, .place = {kLeft, 108, kWidth}, .style = style::kHeading},
    {.kind = WidgetKind::StaticText,
     .place = {kLeft, 154, kWidth, 60},
     .style = style::kBody,
     .text = Str::NetworkConfirmDownload},
    {.id = Row::Downloading,
     .kind = WidgetKind::StaticText,
     .place = {kLeft, kStatusTop, kWidth},
     .style = style::kMutedBody,
     .text = Str::NetworkDownloading},
    Button(Row::DownloadOk, kFirstButtonX, Str::NetworkDownloadOk, DownloadAndFlashLatestImage),
    Button({}, kSecondButtonX, Str::NetworkCancel, ShowFlashPage),
};

constexpr PageLayoutEntry kResultLayout[] = {
    {.id = Row::ResultTitle, .kind = WidgetKind::StaticText, .place = {kLeft, 18, kWidth}, .style = style::kTitle},
    Rule(kRuleUnderTitle),
    {.id = Row::ResultText, .kind = WidgetKind::StaticText, .place = {kLeft, 80, kWidth, 60}, .style = style::kBody},
    Button(Row::ResultOk, kSecondButtonX, Str::NetworkOk, ShowFlashPage),
};

// Connection buttons

void MarkSelected() {
  for (const Connection connection : {Connection::Dhcp, Connection::Pppoe, Connection::FixedIp}) {
    const bool selected = connection == State().selected;
    Popup()[connection].Restyle(selected ? style::kSelectedChoice : style::kUnselectedChoice);
  }
}

void ShowConnecting(bool connecting) {
  State().connecting = connecting;
  RefreshTopScreen();
  PaintNow();
}

void SwitchUpdateSubpage(Subpage shown, LayoutId focus) {
  State().current = shown;
  RefreshTopScreen();
  RebuildFocusList();
  FocusItem(Popup()[focus]);
  Log("online update page shown: {}", kSubpageNames[static_cast<int>(shown)]);
}

// On the connection type, with no connection selected.
void ShowPopupAtStart() {
  OnlineUpdate& update = State();
  update.current = Subpage::ConnectionType;
  update.selected.reset();
  MarkSelected();
  ShowPopup(*update.popup, &Popup()[Connection::Dhcp]);
}

// Over the flash page, as the start has it, and then on the sub-page.
void ReopenPopupOn(Subpage shown, LayoutId focus) {
  ShowFlashPage();
  ShowPopupAtStart();
  SwitchUpdateSubpage(shown, focus);
}

void ShowNetworkUpdateFailure(Failure failure) {
  OnlineUpdate& update = State();
  const FailureText& text = kFailureTexts[static_cast<int>(failure)];
  Log("online update ended: {}", text.name);
  if (failure != Failure::UpToDate) {
    update.connection.Disconnect();
    SetFlashPageOnline(false);
  }
  Popup()[Row::ResultTitle].SetText(text.title);
  Popup()[Row::ResultText].SetText(text.text);
  ReopenPopupOn(Subpage::Result, Row::ResultOk);
}

uint64_t RunningVersion() {
  const std::string version = RunningFirmware().version;
  uint64_t number = 0;
  std::from_chars(version.data(), version.data() + version.size(), number);
  return number;
}

void CheckOnlineUpdateIndex() {
  OnlineUpdate& update = State();
  const auto newer = update.connection.FindNewerImage(RunningVersion());
  if (!newer) return ShowNetworkUpdateFailure(Failure::Server);
  SetFlashPageOnline(true);
  if (!*newer) return ShowNetworkUpdateFailure(Failure::UpToDate);
  update.offered = **newer;
  update.downloading = false;
  Popup()[Row::FileName].SetText(engine::FormatWideString(u"%a", update.offered->name.c_str()));
  Log("update offered: {}", update.offered->path);
  ReopenPopupOn(Subpage::Download, Row::DownloadOk);
}

void ConnectAndCheckIndex(const netupdate::ConnectionMethod& method) {
  ShowConnecting(true);
  const Status connected = State().connection.ConnectUpdateNetwork(method);
  ShowConnecting(false);
  if (Failed(connected)) return ShowNetworkUpdateFailure(Failure::Connection);
  CheckOnlineUpdateIndex();
}

void OnConnectionButton(Connection connection) {
  if (std::exchange(State().selected, connection) == connection) return OnConnectionNext();
  MarkSelected();
}

void OnConnectionNext() {
  const std::optional<Connection> chosen = std::exchange(State().selected, std::nullopt);
  MarkSelected();
  if (!chosen) return;
  switch (*chosen) {
    case Connection::Dhcp:
      return ConnectAndCheckIndex(netupdate::ByDhcp{});
    case Connection::Pppoe:
      return SwitchUpdateSubpage(Subpage::Pppoe, Row::Account);
    case Connection::FixedIp:
      return SwitchUpdateSubpage(Subpage::FixedIp, Octet{});
  }
}

void OnConnectionBack() { SwitchUpdateSubpage(Subpage::ConnectionType, Connection::Dhcp); }

// Connection settings

std::u16string_view TypedText(LayoutId box) { return Popup()[box].GetWidget<ui::CEditBox>()->GetText(); }

efi::Ipv4Address AddressAt(size_t field) {
  efi::Ipv4Address address{};
  for (size_t i = 0; i < kOctetsPerAddress; ++i) {
    address[i] = static_cast<uint8_t>(State().octets[field * kOctetsPerAddress + i]);
  }
  return address;
}

netupdate::ByFixedAddress TypedAddresses() {
  // What is typed but not yet committed counts, as the user sees it.
  for (size_t i = 0; i < State().octets.size(); ++i) {
    Popup()[static_cast<Octet>(i)].GetWidget<ui::CEditBox>()->OnKey(ui::KeyAction::Enter);
  }
  return {AddressAt(0), AddressAt(1), AddressAt(2), AddressAt(3)};
}

void OnConnectionSettingsOk() {
  if (State().current == Subpage::FixedIp) return ConnectAndCheckIndex(TypedAddresses());
  const engine::SecretText account(kLoginBoxLength, TypedText(Row::Account));
  const engine::SecretText password(kLoginBoxLength, TypedText(Row::Password));
  ConnectAndCheckIndex(netupdate::ByPppoe{account.view(), password.view()});
}

// Download

Result<netupdate::DownloadedImage> DownloadWithProgress(const netupdate::OfferedImage& image) {
  netupdate::UpdateConnection& connection = State().connection;
  const std::u16string title = engine::GetHiiString(Str::NetworkProgressTitle);
  const std::u16string text = engine::GetHiiString(Str::NetworkProgressText);
  OpenProgressPopup(title, text);
  // The waits of the download call this between their polls, at our own priority, where drawing is safe; a timer's
  // notification could interrupt the toolkit in the middle of anything.
  unsigned shown = 0;
  const netupdate::WaitObserver progress([&] {
    const unsigned percent = connection.PercentDownloaded();
    if (percent == shown) return;
    shown = percent;
    Log("downloaded {}%", percent);
    UpdateProgressPopup(title, text, percent);
  });
  Result<netupdate::DownloadedImage> downloaded = connection.Download(image);
  CloseProgressPopup();
  return downloaded;
}

void DownloadAndFlashLatestImage() {
  OnlineUpdate& update = State();
  if (!update.offered) return;
  update.downloading = true;
  RefreshTopScreen();
  PaintNow();
  const Result<netupdate::DownloadedImage> image = DownloadWithProgress(*update.offered);
  update.downloading = false;
  if (!image) return ShowNetworkUpdateFailure(Failure::Server);
  Log("update downloaded: {} bytes", image->size);
  ShowFlashPage();
  // The flash tool checks it as it checks a file, and flashes it only if the user agrees.
  OfferFirmwareImage(image->bytes(), engine::GetHiiString(Str::NetworkDownloaded));
}

// The popup

void AddAddressFields(PageItemNode& page) {
  int y = kFieldsTop;
  size_t box = 0;
  for (const AddressField& field : kAddressFields) {
    AppendItem(page, {.kind = WidgetKind::StaticText,
                      .place = {kLeft, y, kLabelWidth, kFieldHeight},
                      .style = kFieldLabel,
                      .text = field.label});
    for (size_t i = 0; i < kOctetsPerAddress; ++i, ++box) {
      const int x = kFirstOctetX + static_cast<int>(i) * kOctetDistance;
      if (i != 0) {
        const Place between{x - kOctetDistance + kOctetWidth, y, kOctetDistance - kOctetWidth, kFieldHeight};
        AppendItem(page, {.kind = WidgetKind::StaticText,
                          .place = between,
                          .style = kSeparator,
                          .text = Str::NetworkOctetSeparator});
      }
      PageItemNode& octet = AppendItem(page, {.id = static_cast<Octet>(box),
                                              .kind = WidgetKind::EditBox,
                                              .place = {x, y, kOctetWidth, kFieldHeight},
                                              .style = kOctetBox});
      const uint16_t highest = field.unicast && i == 0 ? kHighestUnicastFirstOctet : kHighestOctet;
      octet.ShowValue(ValueKind::Unsigned16, [box] { return uint64_t{State().octets[box]}; });
      octet.record.domain = [highest] { return ui::NumberRange{.maximum = highest, .step = 1}; };
      octet.record.onActivate = [box](const ui::WidgetEvent& event) {
        State().octets[box] = static_cast<uint16_t>(event.Number());
      };
    }
    y += kFieldDistance;
  }
}

PageTree BuildNetworkUpdatePages() {
  const PageTree tree = BuildDialogTree(kBandHeight, kRootLayout, kBandTop);
  PageItemNode& popup = *tree;
  for (const Subpage page :
       {Subpage::ConnectionType, Subpage::Pppoe, Subpage::FixedIp, Subpage::Download, Subpage::Result}) {
    popup[page].record.access = [page] { return State().current == page ? EnableState::Normal : EnableState::Hidden; };
  }
  AppendLayout(popup[Subpage::ConnectionType], kConnectionTypeLayout);
  AppendLayout(popup[Subpage::Pppoe], kPppoeLayout);
  AppendLayout(popup[Subpage::Pppoe], kSettingsButtons);
  AppendLayout(popup[Subpage::FixedIp], kFixedIpLayout);
  AddAddressFields(popup[Subpage::FixedIp]);
  AppendLayout(popup[Subpage::FixedIp], kSettingsButtons);
  AppendLayout(popup[Subpage::Download], kDownloadLayout);
  AppendLayout(popup[Subpage::Result], kResultLayout);

  for (const Connection connection : {Connection::Dhcp, Connection::Pppoe, Connection::FixedIp}) {
    popup[connection].OnClick([connection] { OnConnectionButton(connection); });
  }
  popup[Row::Account].ShowValue(ValueKind::Text, [] { return std::u16string(); });
  popup[Row::Password].ShowValue(ValueKind::Password, [] { return std::u16string(); });
  for (const Row login : {Row::Account, Row::Password}) {
    popup[login].record.domain = [] { return ui::TextLimits{0, kLoginBoxLength}; };
  }
  popup[Row::Connecting].record.access = [] { return State().connecting ? EnableState::Normal : EnableState::Hidden; };
  popup[Row::Downloading].record.access = [] {
    return State().downloading ? EnableState::Normal : EnableState::Hidden;
  };
  return tree;
}

// The network stack

Status SwitchNetworkStackOn() {
  uint32_t networkAttributes = 0, setupAttributes = 0;
  efi::NetworkStackVariable network = TRY(ReadStored<efi::NetworkStackVariable>(&networkAttributes));
  efi::SetupVariable setup = TRY(ReadStored<efi::SetupVariable>(&setupAttributes));
  network.enabled = 1;
  setup.networkOptionRom = efi::OptionRomPolicy::Uefi;
  TRY(WriteVariable(kVariableOf<efi::NetworkStackVariable>, networkAttributes, BytesOf(network)));
  TRY(WriteVariable(kVariableOf<efi::SetupVariable>, setupAttributes, BytesOf(setup)));
  return WriteVariable(engine::kEnterPlimUpdate, kPersistentBootOnly, BytesOf(engine::kPlimUpdateRequested));
}

bool IsNetworkStackOn() {
  const auto network = ReadStored<efi::NetworkStackVariable>();
  const auto setup = ReadStored<efi::SetupVariable>();
  return network && setup && network->enabled == 1 && setup->networkOptionRom == efi::OptionRomPolicy::Uefi;
}

}  // namespace

bool ConfirmNetworkStackEnable() {
  if (IsNetworkStackOn()) return true;
  if (!RunMessageBox({Str::NetworkStackTitle, Str::NetworkStackQuestion}, efi::BoxType::YesNo)) return false;
  if (const Status switched = SwitchNetworkStackOn(); Failed(switched)) {
    Log("network stack not switched on: {}", switched);
    RunMessageBox({Str::NetworkStackTitle, Str::NetworkStackFailed});
    return false;
  }
  Log("network stack switched on: resetting");
  RuntimeServices().ResetSystem(efi::ResetType::Cold, Status::Success, 0, nullptr);
  return false;
}

void StartOnlineUpdate() {
  if (!ConfirmNetworkStackEnable()) return;
  OnlineUpdate& update = State();
  update.popup = BuildNetworkUpdatePages();
  ShowPopupAtStart();
  Log("online update page shown: {}", kSubpageNames[static_cast<int>(Subpage::ConnectionType)]);
  if (update.connection.IsConnected()) CheckOnlineUpdateIndex();
}

}  // namespace pages
