#include "netupdate/pppoe/ethernet_port.h"

#include "uefi/byte_writer.h"

namespace netupdate {

EthernetPort::~EthernetPort() {
  if (!network_) return;
  const TplGuard exclusive(efi::Tpl::Callback);
  receiver_ = nullptr;
  network_->Cancel(network_.get(), nullptr);
}

Status EthernetPort::Open(efi::Handle controller, efi::EtherType type, Receiver receiver) {
  const efi::ManagedNetwork::Config config{
      .typeFilter = type, .receiveUnicast = true, .receiveBroadcast = true, .flushQueuesOnReset = true};
  efi::SimpleNetworkMode mode{};
  TRY(network_.Open(controller));
  TRY(network_->Configure(network_.get(), &config));
  TRY(network_->GetModeData(network_.get(), nullptr, &mode));
  address_ = mode.currentAddress.ethernet;
  headerSize_ = static_cast<uint16_t>(mode.mediaHeaderSize);
  receiver_ = std::move(receiver);
  received_ = TRY(Event::Notifying([this] { OnReceived(); }));
  return PostReceive();
}

Status EthernetPort::PostReceive() {
  receiveToken_.event = received_.raw();
  receiveToken_.status = Status::NotReady;
  receiveToken_.received = nullptr;
  return network_->Receive(network_.get(), &receiveToken_);
}

void EthernetPort::OnReceived() {
  const efi::ManagedNetwork::ReceiveData* data = receiveToken_.received;
  if (Failed(receiveToken_.status) || !data) return;
  ByteWriter frame;
  frame.Append(ByteSpanAt(data->mediaHeader, data->headerLength)).Append(ByteSpanAt(data->data, data->dataLength));
  BootServices().SignalEvent(data->recycleEvent);
  if (!receiver_) return;
  receiver_(frame.span());
  PostReceive();
}

void EthernetPort::Send(Bytes frame) {
  Transmission& next = transmissions_.emplace_back();
  next.frame = std::move(frame);
  const auto size = static_cast<uint32_t>(next.frame.size());
  next.data = {.dataLength = size - headerSize_,
               .headerLength = headerSize_,
               .fragmentCount = 1,
               .fragment = {size, next.frame.data()}};
  next.token.toSend = &next.data;
  const auto forget = [this, &next] { transmissions_.remove_if([&](const auto& other) { return &other == &next; }); };
  next.sent = Event::Notifying(forget).ValueOr({});
  next.token.event = next.sent.raw();
  if (!next.sent || Failed(network_->Transmit(network_.get(), &next.token))) transmissions_.pop_back();
}

}  // namespace netupdate
