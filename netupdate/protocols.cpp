#include "netupdate/protocols.h"

#include "netupdate/dhcp.h"
#include "netupdate/dns_message.h"
#include "netupdate/http_client.h"
#include "netupdate/plain_text.h"
#include "netupdate/pppoe/pppoe_service.h"
#include "netupdate/random.h"
#include "netupdate/settings.h"
#include "netupdate/usb_copy.h"
#include "netupdate/zip.h"
#include "uefi/log.h"
#include "uefi/module_state.h"
#include "uefi/text.h"

namespace netupdate {
namespace {

constexpr uint64_t kLargestIndex = 1 << 20;
constexpr std::u16string_view kArchiveCopyName = u"\\Download.zip";
constexpr std::u16string_view kRootFolder = u"\\";
// The leading backslash and the terminator.
static_assert(kRootFolder.size() + kLongestMemberName + 1 == std::size(efi::UsbCopyFileName{}.fileName));

struct DnsSession : efi::DnsInstance {
  Station station;
  efi::Ipv4Address server;
  UdpSocket socket;
};

struct HttpSession : efi::HttpInstance {
  Station station;
  HttpClient client;
  UpdateIndex index;
  std::string failure;  // Of the last request, in words.
};

struct Client {
  efi::NetDnsProtocol dns{};
  efi::NetHttpProtocol http{};
  efi::NetPppoeProtocol pppoe{};
  efi::NetCableProtocol cable{};
  efi::NetDownloadProtocol download{};
  std::vector<Installation> installations;

  NetAddresses addresses;
  efi::UsbCopyFileName usbCopyFileName{};
  std::unique_ptr<PppoeService> pppoeService;
  std::unique_ptr<DnsSession> dnsSession;
  std::unique_ptr<HttpSession> httpSession;
};

Client& State() { return ModuleState<Client>(); }

// The session that a caller's pointer stands for, unless it has ended.
template <typename Session, typename Instance>
Result<Session*> Current(const std::unique_ptr<Session>& session, const Instance* instance) {
  if (!instance || instance != session.get()) return Status::InvalidParameter;
  return session.get();
}

template <typename Needed, typename Protocol>
Status EFIAPI LocateHandles(Protocol*, size_t* count, efi::Handle** controllers) {
  return BootServices().LocateHandleBuffer(efi::LocateSearchType::ByProtocol, &Needed::kServiceGuid, nullptr, count,
                                           controllers);
}

Status Attach(Station& station, efi::Handle controller, const efi::CableAddressInfo* table) {
  if (!controller) return Status::Aborted;
  station.controller = controller;
  station.routes.clear();
  if (!table) return Status::Success;
  // The count is another driver's, and so is the pointer that it counts.
  if (table->routeTableSize != 0 && !table->routes) return Status::InvalidParameter;
  if (table->routeTableSize > efi::kMostRoutes) return Status::InvalidParameter;
  station.routes.assign(table->routes, table->routes + table->routeTableSize);
  return Status::Success;
}

Status EFIAPI Cable_Init(efi::NetCableProtocol* self, efi::Handle controller, efi::CableAddressInfo* info) {
  if (!self || !controller || !info) return Status::InvalidParameter;
  const Lease lease = TRY(AcquireLease(controller));
  PoolPtr<uint8_t> route = CopyToPool(BytesOf(efi::RouteEntry{.gatewayAddress = lease.router}));
  if (!route) return Status::OutOfResources;
  *info = {lease.address, lease.subnetMask, 1, reinterpret_cast<efi::RouteEntry*>(route.release())};
  return Status::Success;
}

// A lease simply runs out.
Status EFIAPI Cable_Stop() { return Status::Success; }

Status EFIAPI PPPOE_Start(efi::NetPppoeProtocol*, efi::Handle controller, efi::PPPOEService** service,
                          efi::PppoeConfigData* config) {
  if (!controller) return Status::Aborted;
  if (!service || !config) return Status::InvalidParameter;
  State().pppoeService.reset();
  auto started = std::make_unique<PppoeService>(*config);
  TRY(started->Start(controller));
  *service = started.get();
  State().pppoeService = std::move(started);
  return Status::Success;
}

Status EFIAPI PPPOE_Discovery(efi::NetPppoeProtocol*, efi::PPPOEService* service) {
  return TRY(Current(State().pppoeService, service))->Discover();
}

Status EFIAPI PPPOE_Session(efi::NetPppoeProtocol*, efi::PPPOEService* service, efi::Ipv4Address* own,
                            efi::Ipv4Address* primaryDns) {
  if (!own || !primaryDns) return Status::InvalidParameter;
  const PppAddresses addresses = TRY(TRY(Current(State().pppoeService, service))->OpenSession());
  *own = addresses.own;
  *primaryDns = addresses.primaryDns;
  return Status::Success;
}

Status EFIAPI PPPOE_Stop(efi::NetPppoeProtocol*, efi::PPPOEService* service) {
  TRY(Current(State().pppoeService, service));
  State().pppoeService.reset();
  return Status::Success;
}

Status EFIAPI DNS_Init(efi::NetDnsProtocol*, efi::DnsInstance** instance, efi::Ipv4Address subnetMask) {
  if (!instance) return Status::InvalidParameter;
  auto& session = State().dnsSession = std::make_unique<DnsSession>();
  session->station = {.address = Addresses().station, .subnetMask = subnetMask};
  session->server = Addresses().dnsServer;
  *instance = session.get();
  return Status::Success;
}

Status EFIAPI DNS_Connect(efi::NetDnsProtocol*, efi::Handle controller, const efi::CableAddressInfo* routes,
                          efi::DnsInstance* instance) {
  DnsSession* session = TRY(Current(State().dnsSession, instance));
  TRY(Attach(session->station, controller, routes));
  return session->socket.Open(session->station, session->server, kDnsPort);
}

Status LookUp(efi::DnsInstance* instance, std::string_view host) {
  UdpSocket& socket = TRY(Current(State().dnsSession, instance))->socket;
  const Bytes query = TRY(BuildDnsQuery(static_cast<uint16_t>(NetRandom32()), host));
  TRY(socket.Send(query));
  const Bytes reply = TRY(socket.Receive());
  Addresses().remoteIp = TRY(ParseDnsReply(reply, query));
  return Status::Success;
}

Status EFIAPI DNS_GetIPbyName(efi::NetDnsProtocol*, efi::DnsInstance* instance, const char* host) {
  return host ? LookUp(instance, host) : Status::InvalidParameter;
}

Status EFIAPI DNS_GetIdxIPbyName(efi::NetDnsProtocol*, efi::DnsInstance* instance) {
  return LookUp(instance, kUpdateIndexHost);
}

Status EFIAPI HTTP_ParseIPv4Text(const char16_t* text, efi::Ipv4Address* address) {
  if (text && address) *address = ParseIpv4Text(Narrow(text)).value_or(*address);
  return Status::Success;
}

Status EFIAPI HTTP_Init(efi::NetHttpProtocol*, efi::HttpInstance** instance, efi::Ipv4Address station,
                        efi::Ipv4Address subnetMask) {
  if (!instance) return Status::InvalidParameter;
  auto& session = State().httpSession = std::make_unique<HttpSession>();
  session->station = {.address = station, .subnetMask = subnetMask};
  *instance = session.get();
  return Status::Success;
}

Status EFIAPI HTTP_Connect(efi::NetHttpProtocol*, efi::Handle controller, const efi::CableAddressInfo* routes,
                           efi::HttpInstance* instance) {
  HttpSession* session = TRY(Current(State().httpSession, instance));
  TRY(Attach(session->station, controller, routes));
  return session->client.Connect(session->station, Addresses().remoteIp);
}

std::string DescribeFailure(Status status, uint16_t statusCode) {
  if (status == Status::NotFound) return "HTTP status " + std::to_string(statusCode);
  if (status == Status::Unsupported) return "a body in a coding that was not asked for";
  if (status == Status::BadBufferSize) return "a head, a body or a trailer too large";
  if (status == Status::Aborted)
    return "a server that sent less than " + std::to_string(kProgressFloor >> 10) + " KiB in " +
           std::to_string(kProgressWindow / 1s) + " s";
  if (status == Status::NoMedia) return "a link that was lost";
  if (status == Status::ProtocolError) return "an answer that is not HTTP";
  if (status == Status::InvalidParameter) return "a host or a path that the request cannot carry";
  if (status == Status::Timeout) return "a server fallen silent";
  if (status == Status::ConnectionFin) return "a connection closed by the server";
  return LogArgument(status).text;
}

std::string DescribeUnzipFailure(Status status) {
  if (status == Status::InvalidParameter) return "an archive without a file of a name that fits";
  if (status == Status::BadBufferSize) return "an archived file too large";
  if (status == Status::CrcError) return "a damaged archive";
  return "an archive that cannot be unpacked: " + LogArgument(status).text;
}

Result<PoolBuffer> HTTP_GET(HttpSession& session, const char* host, const char* path, uint64_t sizeLimit) {
  if (!host || !path) return Status::InvalidParameter;
  auto body = session.client.Get(host, path, sizeLimit);
  session.failure = body ? "" : DescribeFailure(body.status(), session.client.statusCode());
  // The link under the IP stack is lost only when a PPPoE session ends, which knows why.
  if (body.status() == Status::NoMedia && State().pppoeService) session.failure = State().pppoeService->failure();
  Log("GET {}: {}", path, body ? "success" : session.failure);
  if (body || body.status() == Status::ConnectionFin || body.status() == Status::OutOfResources) return body;
  return efi::kHttpFailure;
}

Status EFIAPI HTTP_GetIdx(efi::NetHttpProtocol*, efi::HttpInstance* instance, const char* host, const char* path) {
  HttpSession* session = TRY(Current(State().httpSession, instance));
  const PoolBuffer text = TRY(HTTP_GET(*session, host, path, kLargestIndex));
  session->index = AnalyzeIdx(text);
  return Status::Success;
}

Status EFIAPI HTTP_Disconnect(efi::NetHttpProtocol*, efi::HttpInstance* instance) {
  const Status closed = TRY(Current(State().httpSession, instance))->client.Disconnect();
  State().httpSession.reset();
  return closed;
}

void SetUsbCopyFileName(std::u16string_view name) {
  efi::UsbCopyFileName& entry = State().usbCopyFileName = {};
  name.copy(entry.fileName, std::size(entry.fileName) - 1);
}

Status EFIAPI Download_File(efi::NetDownloadProtocol* self, const char* host, const char* path, efi::Boolean unzip,
                            efi::Boolean copyToUsb, uint8_t** file, uint64_t* size) {
  if (!self || !file || !size) return Status::InvalidParameter;
  *file = nullptr;
  *size = 0;
  HttpSession* session = TRY(Current(State().httpSession, self->instance));
  // Before anything else: a download that fails must not leave the last member's name in the table.
  SetUsbCopyFileName(kArchiveCopyName);
  PoolBuffer contents = TRY(HTTP_GET(*session, host, path, kLargestUpdateFile));
  bool copyAllowed = true;
  if (unzip) {
    auto unzipped = UnzipFirstMember(contents, kLargestUpdateFile);
    if (!unzipped) session->failure = DescribeUnzipFailure(unzipped.status());
    ZipMember member = TRY(std::move(unzipped));
    SetUsbCopyFileName(std::u16string(kRootFolder) + member.name);
    contents = std::move(member.contents);
    // A user's own file of that name is replaced only by an image that the flash tool would take.
    copyAllowed = copyToUsb && IsFirmwareImageName(member.name) && PassesFlashToolChecks(contents);
  }
  if (copyToUsb && copyAllowed) CopyFileToUSB(State().usbCopyFileName.fileName, contents);
  if (copyToUsb && !copyAllowed)
    Log("{}: no firmware image that the flash tool takes, copied to no drive", State().usbCopyFileName.fileName);
  *size = contents.size();
  *file = contents.Release().release();
  return Status::Success;
}

Status EFIAPI Download_GetProgress(efi::NetDownloadProtocol*, uint64_t* expected, uint64_t* received) {
  const DownloadProgress progress = State().httpSession ? State().httpSession->client.progress() : DownloadProgress{};
  if (expected) *expected = progress.total;
  if (received) *received = progress.received;
  return Status::Success;
}

void FillInterfaces(Client& client) {
  client.dns = {.imageHandle = ImageHandle(),
                .DNSDeviceHandle = LocateHandles<efi::Udp4>,
                .DNSInit = DNS_Init,
                .DNSConnect = DNS_Connect,
                .GetIPbyName = DNS_GetIPbyName,
                .GetIdxIPbyName = DNS_GetIdxIPbyName};
  client.http = {.imageHandle = ImageHandle(),
                 .DeviceHandle = LocateHandles<efi::Tcp4>,
                 .ParseIPv4 = HTTP_ParseIPv4Text,
                 .HTTPInit = HTTP_Init,
                 .HTTPConnect = HTTP_Connect,
                 .GetIdx = HTTP_GetIdx,
                 .Disconnect = HTTP_Disconnect,
                 .usbCopyFileNames = &client.usbCopyFileName};
  client.pppoe = {.imageHandle = ImageHandle(),
                  .DeviceHandle = LocateHandles<efi::ManagedNetwork>,
                  .PPPOEInit = PPPOE_Start,
                  .Discovery = PPPOE_Discovery,
                  .Session = PPPOE_Session,
                  .Stop = PPPOE_Stop};
  client.cable = {ImageHandle(), LocateHandles<efi::Dhcp4>, Cable_Init, Cable_Stop};
  client.download = {nullptr, Download_File, Download_GetProgress};
  SetUsbCopyFileName(kArchiveCopyName);
}

// All of them or none.
Status InstallInterfaces(Client& client) {
  std::vector<Installation> installed;
  installed.push_back(TRY(Installation::Make(client.dns)));
  const efi::Handle handle = installed.front().handle();
  client.dns.protocolHandle = client.http.protocolHandle = client.pppoe.protocolHandle = handle;
  installed.push_back(TRY(Installation::Make(client.http, handle)));
  installed.push_back(TRY(Installation::Make(client.pppoe, handle)));
  installed.push_back(TRY(Installation::Make(client.cable, handle)));
  installed.push_back(TRY(Installation::Make(client.download, handle)));
  client.installations = std::move(installed);
  return Status::Success;
}

}  // namespace

Result<NetworkProtocols> InstallNetworkProtocols() {
  Client& client = State();
  if (client.installations.empty()) {
    FillInterfaces(client);
    TRY(InstallInterfaces(client));
  }
  return NetworkProtocols{&client.dns, &client.http, &client.pppoe, &client.cable, &client.download};
}

NetAddresses& Addresses() { return State().addresses; }

void CloseDnsInstance() { State().dnsSession.reset(); }

const UpdateIndex& IndexOf(const efi::HttpInstance& instance) {
  return static_cast<const HttpSession&>(instance).index;
}

std::string_view PppoeFailureOf(const efi::PPPOEService& service) {
  return static_cast<const PppoeService&>(service).failure();
}

std::string_view RequestFailureOf(const efi::HttpInstance& instance) {
  return static_cast<const HttpSession&>(instance).failure;
}

}  // namespace netupdate
