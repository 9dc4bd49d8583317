#include "board/network/card_filter.h"

#include <deque>
#include <map>

#include "board/network/pppoe_framing.h"
#include "uefi/byte_reader.h"
#include "uefi/event.h"
#include "uefi/module_state.h"
#include "uefi/protocol.h"

namespace board {
namespace {

using efi::SimpleNetwork;

// The stack waits to get each of its buffers back, so it must never see one of ours instead.
struct WrappedFrame {
  Bytes frame;
  void* stackBuffer;
};

struct Card {
  SimpleNetwork driver;  // With the driver's own functions.
  std::map<void*, WrappedFrame> inFlight = {};
  std::deque<void*> neverSent = {};
  std::deque<Bytes> arpAnswers = {};
};

struct CardFilter {
  Event cardArrived;
  Event sessionArrived;
  const efi::VelmoraPppoeData* session = nullptr;
  std::map<SimpleNetwork*, Card> cards;  // Touched at callback priority only.
};

CardFilter& State() { return ModuleState<CardFilter>(); }

const efi::VelmoraPppoeData* SessionOn(const SimpleNetwork* card) {
  const efi::VelmoraPppoeData* session = State().session;
  return session && session->valid && session->clientAddress == card->mode->currentAddress.ethernet ? session : nullptr;
}

Status TransmitWrapped(SimpleNetwork* self, Card& card, Bytes frame, void* stackBuffer) {
  void* const start = frame.data();
  TRY(card.driver.Transmit(self, 0, frame.size(), start, nullptr, nullptr, nullptr));
  card.inFlight[start] = {std::move(frame), stackBuffer};
  return Status::Success;
}

Status EFIAPI Transmit(SimpleNetwork* self, size_t headerSize, size_t size, void* buffer, efi::MacAddress* source,
                       efi::MacAddress* destination, efi::EtherType* type) {
  const TplGuard exclusive(efi::Tpl::Callback);
  Card& card = State().cards.at(self);
  const efi::VelmoraPppoeData* session = SessionOn(self);
  ByteReader in(ByteSpanAt(buffer, buffer ? size : 0));
  if (const auto header = in.Read<EthernetHeader>(); session && header) {
    const efi::EtherType kind = headerSize != 0 && type ? *type : header->type();
    if (kind == efi::EtherType::Ipv4) return TransmitWrapped(self, card, TRY(WrapPacket(*session, in.Rest())), buffer);
    if (kind == efi::EtherType::Arp) {
      if (auto answer = AnswerArp(*session, in.Rest())) card.arpAnswers.push_back(std::move(*answer));
      card.neverSent.push_back(buffer);
      return Status::Success;
    }
  }
  return card.driver.Transmit(self, headerSize, size, buffer, source, destination, type);
}

Status EFIAPI GetStatus(SimpleNetwork* self, uint32_t* interrupts, void** transmitted) {
  const TplGuard exclusive(efi::Tpl::Callback);
  Card& card = State().cards.at(self);
  TRY(card.driver.GetStatus(self, interrupts, transmitted));
  if (!transmitted) return Status::Success;
  if (const auto wrapped = card.inFlight.extract(*transmitted)) {
    *transmitted = wrapped.mapped().stackBuffer;
  } else if (!*transmitted && !card.neverSent.empty()) {
    *transmitted = card.neverSent.front();
    card.neverSent.pop_front();
  }
  return Status::Success;
}

Status TakeArpAnswer(Card& card, size_t* size, void* buffer) {
  const Bytes& answer = card.arpAnswers.front();
  if (std::exchange(*size, answer.size()) < answer.size()) return Status::BufferTooSmall;
  std::memcpy(buffer, answer.data(), answer.size());
  card.arpAnswers.pop_front();
  return Status::Success;
}

Status EFIAPI Receive(SimpleNetwork* self, size_t* headerSize, size_t* size, void* buffer, efi::MacAddress* source,
                      efi::MacAddress* destination, efi::EtherType* type) {
  const TplGuard exclusive(efi::Tpl::Callback);
  Card& card = State().cards.at(self);
  const efi::VelmoraPppoeData* session = SessionOn(self);
  if (!session || !size || !buffer)
    return card.driver.Receive(self, headerSize, size, buffer, source, destination, type);

  TRY(card.arpAnswers.empty() ? card.driver.Receive(self, nullptr, size, buffer, nullptr, nullptr, nullptr)
                              : TakeArpAnswer(card, size, buffer));
  const MutableByteSpan frame(static_cast<uint8_t*>(buffer), *size);
  *size = UnwrapFrame(*session, frame).ValueOr(*size);
  const auto header = TRY(ByteReader(frame).Read<EthernetHeader>());
  if (headerSize) *headerSize = sizeof(header);
  if (source) *source = {header.source, {}};
  if (destination) *destination = {header.destination, {}};
  if (type) *type = header.type();
  return Status::Success;
}

// The stack calls through the card's own interface, so that is where the filter goes.
void FilterNewCards() {
  while (const efi::Handle handle = State().cardArrived.NextNewHandle()) {
    auto* card = ProtocolOn<SimpleNetwork>(handle);
    if (!card || card->Transmit == Transmit) continue;
    State().cards[card] = {*card};
    card->GetStatus = GetStatus;
    card->Transmit = Transmit;
    card->Receive = Receive;
  }
}

}  // namespace

Status InstallCardFilter() {
  const auto noteSession = [] { State().session = Locate<efi::VelmoraPppoeData>(); };
  State().sessionArrived = TRY(Event::OnProtocol(efi::VelmoraPppoeData::kGuid, noteSession));
  State().cardArrived = TRY(Event::OnProtocol(SimpleNetwork::kGuid, FilterNewCards));
  return Status::Success;
}

}  // namespace board
