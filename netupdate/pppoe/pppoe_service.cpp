#include "netupdate/pppoe/pppoe_service.h"

#include "netupdate/random.h"
#include "netupdate/settings.h"
#include "netupdate/waiting.h"
#include "uefi/log.h"
#include "uefi/module_state.h"

namespace netupdate {
namespace {

using Stage = PppoeDiscovery::State;

constexpr auto kTick = 500ms;
constexpr auto kDiscoveryLimit = 10s;  // Behind the retries of both requests.
constexpr auto kSessionLimit = 25s;
constexpr auto kPadtLimit = 200ms;
constexpr uint16_t kLcpRequestLength = 14;

// The board keeps a pointer to it, so it stays installed between sessions.
struct SessionRecord {
  efi::VelmoraPppoeData data{};
  Installation installation;
};

Result<efi::VelmoraPppoeData*> FindOrInstallSessionRecord() {
  if (auto* installed = Locate<efi::VelmoraPppoeData>()) return installed;
  auto& record = ModuleState<SessionRecord>();
  record.installation = TRY(Installation::Make(record.data));
  return &record.data;
}

std::string_view LoginText(const char (&field)[efi::PppoeConfigData::kLongestLogin + 1]) {
  const std::string_view text(field, efi::PppoeConfigData::kLongestLogin);
  return text.substr(0, text.find('\0'));
}

std::string DescribeSessionFailure(Stage stage, PppLink::State link) {
  if (link == PppLink::State::LoginRefused) return "authentication refused";
  if (stage != Stage::Session) return "PPPoE session ended by the concentrator";
  if (link == PppLink::State::LcpFailed) return "no link agreed with the access concentrator";
  if (link == PppLink::State::IpcpFailed) return "no IP address from the access concentrator";
  if (link == PppLink::State::Up) return "";
  return "no answer from the access concentrator within " + std::to_string(kSessionLimit / 1s) + " s of the login";
}

}  // namespace

PppoeService::~PppoeService() {
  timer_.Close();
  if (discovery_) {
    const TplGuard exclusive(efi::Tpl::Callback);
    Withdraw();
    discovery_->Terminate();
  }
  SetLinkLost(false);
  Await(kPadtLimit, [this] { return !discoveryPort_.HasUnsentFrames(); });
  config_.serviceName = config_.acName = config_.acCookie = nullptr;
  config_.serviceNameLength = config_.acNameLength = config_.acCookieLength = 0;
}

Status PppoeService::Start(efi::Handle controller) {
  CompleteConfig();
  link_.emplace(PppLink::Settings{LoginText(config_.loginName),
                                  LoginText(config_.loginPassword),
                                  {.primaryDns = config_.primaryDns, .secondaryDns = config_.secondaryDns}},
                NetRandom32,
                [this](ByteSpan payload) { sessionPort_.Send(BuildPppoeFrame(discovery_->SessionFrame(payload))); });
  Wipe(MutableBytesOf(config_.loginPassword));

  const auto receive = [this](ByteSpan frame) { OnFrame(frame); };
  TRY(discoveryPort_.Open(controller, efi::EtherType::PppoeDiscovery, receive));
  TRY(sessionPort_.Open(controller, efi::EtherType::PppoeSession, receive));
  TRY(ip_.Open(controller));
  const TplGuard exclusive(efi::Tpl::Callback);
  discovery_.emplace(discoveryPort_.address(), kPppoeServiceName,
                     [this](const PppoeFrame& frame) { discoveryPort_.Send(BuildPppoeFrame(frame)); });
  timer_ = TRY(Event::Periodic(kTick, [this] { OnTimer(); }));
  return Status::Success;
}

void PppoeService::CompleteConfig() {
  config_.serviceName = kPppoeServiceName.data();
  config_.serviceNameLength = kPppoeServiceName.size();
  config_.lcpRequestLength = kLcpRequestLength;
  config_.mru = efi::kPppoeMru;
  config_.mruOption = true;
  config_.accmOption = false;
  config_.loginNameLength = static_cast<uint8_t>(LoginText(config_.loginName).size());
  config_.loginPasswordLength = static_cast<uint8_t>(LoginText(config_.loginPassword).size());
}

Status PppoeService::Discover() {
  {
    const TplGuard exclusive(efi::Tpl::Callback);
    if (discovery_->state() != Stage::Idle) return Status::AlreadyStarted;
    discovery_->Start();
  }
  const Status waited = Await(kDiscoveryLimit, [this] { return discovery_->state() >= Stage::Session; });
  const TplGuard exclusive(efi::Tpl::Callback);
  if (discovery_->state() != Stage::Session) {
    const std::string service(kPppoeServiceName);
    failure_ = discovery_->acName().empty() ? "no access concentrator offers service \"" + service + "\""
                                            : "no session for service \"" + service + "\" from the access concentrator";
    return Failed(waited) ? waited : Status::Unsupported;
  }
  config_.acName = discovery_->acName().data();
  config_.acNameLength = static_cast<uint32_t>(discovery_->acName().size());
  config_.acCookie = discovery_->acCookie().data();
  config_.acCookieLength = static_cast<uint32_t>(discovery_->acCookie().size());
  return Status::Success;
}

Result<PppAddresses> PppoeService::OpenSession() {
  {
    const TplGuard exclusive(efi::Tpl::Callback);
    if (discovery_->state() != Stage::Session) return Status::NotReady;
    if (published_) return Status::AlreadyStarted;
    link_->Open();
  }
  const Status waited = Await(kSessionLimit, [this] { return !IsAlive() || link_->state() == PppLink::State::Up; });
  const TplGuard exclusive(efi::Tpl::Callback);
  failure_ = DescribeSessionFailure(discovery_->state(), link_->state());
  if (link_->state() == PppLink::State::LoginRefused) return Status::InvalidParameter;
  if (Failed(waited)) return waited;
  if (!IsAlive()) return Status::Unsupported;
  TRY(Publish());
  return link_->addresses();
}

Status PppoeService::Await(Microseconds limit, const std::function<bool()>& condition) {
  return WaitUntil(limit, [&] {
    if (discovery_) discoveryPort_.Poll();  // Either port's poll serves both.
    const TplGuard exclusive(efi::Tpl::Callback);
    return condition();
  });
}

bool PppoeService::IsAlive() const { return discovery_->state() == Stage::Session && !link_->HasFailed(); }

void PppoeService::OnFrame(ByteSpan bytes) {
  const auto frame = ParsePppoeFrame(bytes);
  if (!frame || !discovery_) return;
  if (frame->code != efi::PppoeCode::Session) {
    discovery_->Receive(*frame);
  } else if (discovery_->IsOfSession(*frame)) {
    link_->Receive(frame->payload);
  }
  if (!IsAlive()) Withdraw();
}

void PppoeService::OnTimer() {
  discovery_->Tick();
  if (IsAlive()) link_->Tick();
  if (!IsAlive()) Withdraw();
}

Status PppoeService::Publish() {
  const PppoeFrame frame = discovery_->SessionFrame({});
  published_ = TRY(FindOrInstallSessionRecord());
  *published_ = {.valid = true,
                 .clientAddress = frame.source,
                 .serverAddress = frame.destination,
                 .etherType = efi::EtherType::PppoeSession,
                 .versionAndType = efi::kPppoeVersionAndType,
                 .code = frame.code,
                 .sessionId = __builtin_bswap16(frame.sessionId),
                 .protocol = PppProtocol::Ipv4};
  return Status::Success;
}

void PppoeService::Withdraw() {
  if (!published_) return;
  std::exchange(published_, nullptr)->valid = false;
  SetLinkLost(true);
  // A session that was up ends by the concentrator's PADT, or because the link failed under it.
  failure_ = DescribeSessionFailure(discovery_->state(), link_->state());
  Log("PPPoE session ended: {}", failure_);
}

}  // namespace netupdate
