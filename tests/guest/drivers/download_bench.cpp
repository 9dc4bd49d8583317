// Times downloads against a bare TCP4 receive of the same file. tests/bench/download_bench.py runs it.
#include <array>
#include <vector>

#include "netupdate/http_message.h"
#include "netupdate/service_child.h"
#include "netupdate/update_connection.h"
#include "netupdate/waiting.h"
#include "runtime/entry.h"
#include "tests/guest/instead_of_setup.h"
#include "uefi/log.h"
#include "uefi/protocol.h"
#include "uefi/protocols/internet.h"

namespace {

constexpr int kRounds = 5;
constexpr size_t kLargeSize = 16 << 20;
constexpr char kHost[] = "bench";
constexpr efi::Ipv4Address kAny{}, kMask{255, 255, 255, 0}, kRouter{192, 168, 1, 1};

// The connection is set up like the client's, so that only what the client does with the data differs.
Status ConnectBare(efi::Tcp4* tcp, netupdate::Completion& completion) {
  const efi::Tcp4::Options options{0xFFFF, 0xFFFF, 5, 15, 12, 2, 1, 6, 7200, 30, true, false, false, false, false};
  const netupdate::NetAddresses& addresses = netupdate::Addresses();
  const efi::Tcp4::Config config{
      0, 128, {false, addresses.station, kMask, 0, addresses.remoteIp, netupdate::kHttpPort, true}, &options};
  TRY(tcp->Configure(tcp, &config));
  TRY(tcp->Routes(tcp, false, &kAny, &kAny, &kRouter));
  efi::CompletionToken token{};
  TRY(completion.Arm(token));
  TRY(tcp->Connect(tcp, &token));
  while (!completion.done()) tcp->Poll(tcp);
  return token.status;
}

Result<uint64_t> TimeBareReceive() {
  netupdate::Completion completion;
  netupdate::ServiceChild<efi::Tcp4> tcp;
  TRY(tcp.Open(HandlesWith(efi::Tcp4::kServiceGuid).at(0)));
  TRY(ConnectBare(tcp.get(), completion));
  efi::Tcp4::IoToken token{};
  const auto exchange = [&](auto member) -> Status {
    TRY(completion.Arm(token));
    TRY(member(tcp.get(), &token));
    while (!completion.done()) tcp->Poll(tcp.get());
    return token.status;
  };

  const uint64_t start = __builtin_ia32_rdtsc();
  std::string request = TRY(netupdate::BuildGetRequest(kHost, "/large"));
  const auto length = static_cast<uint32_t>(request.size());
  efi::Tcp4::TransmitData toSend{true, false, length, 1, {length, request.data()}};
  token.toSend = &toSend;
  TRY(exchange(tcp->Transmit));
  constexpr uint32_t kScratchSize = 64 << 10;
  Bytes scratch(kScratchSize);
  for (size_t count = 0; count < kLargeSize;) {
    efi::Tcp4::ReceiveData received{false, kScratchSize, 1, {kScratchSize, scratch.data()}};
    token.received = &received;
    TRY(exchange(tcp->Receive));
    count += received.dataLength;
  }
  return __builtin_ia32_rdtsc() - start;
}

Result<uint64_t> TimeDownload(const char* path) {
  auto* download = Locate<efi::NetDownloadProtocol>();
  PoolPtr<uint8_t> file;
  uint64_t size = 0;
  const uint64_t start = __builtin_ia32_rdtsc();
  TRY(download->Download_File(download, kHost, path, false, false, Out(file), &size));
  return __builtin_ia32_rdtsc() - start;
}

// The platform's pool gives a page back as soon as the last block in it is freed, and takes a page again for the
// next block. Each segment that its TCP4 receives allocates and frees a few small blocks, so where the blocks of
// such a size in use fill their pages exactly, every segment takes and returns a page and a transfer does about a
// fifth more work. Which it is depends on what earlier transfers left in the pool, and it changes from round to
// round. Every other one of a run of blocks of each small size is held, so the ones freed between them lie in pages
// that stay in use: a segment's blocks come from those, no page is taken or returned, and every transfer starts
// from the same pool.
constexpr size_t kLargestSmallBlock = 2048, kBlockStep = 8, kBlocksOfEachSize = 32;

Result<std::vector<PoolPtr<void>>> HoldPoolPages() {
  std::vector<PoolPtr<void>> held;
  for (size_t size = kBlockStep; size <= kLargestSmallBlock; size += kBlockStep) {
    std::array<PoolPtr<void>, kBlocksOfEachSize> run;
    for (PoolPtr<void>& block : run)
      TRY(BootServices().AllocatePool(efi::MemoryType::BootServicesData, size, Out(block)));
    for (size_t index = 0; index < run.size(); index += 2) held.push_back(std::move(run[index]));
  }
  return held;
}

Status Run() {
  const std::vector<PoolPtr<void>> held = TRY(HoldPoolPages());
  netupdate::UpdateConnection connection;
  TRY(connection.ConnectUpdateNetwork(netupdate::ByDhcp{}));
  for (int round = 0; round < kRounds; ++round) {
    const uint64_t bare = TRY(TimeBareReceive());
    const uint64_t large = TRY(TimeDownload("/large"));
    const uint64_t small = TRY(TimeDownload("/small"));
    Log("cycles: bare {}, large {}, small {}", bare, large, small);
  }
  return Status::Success;
}

}  // namespace

Status ModuleMain() { return RunInsteadOfSetup(Run); }
