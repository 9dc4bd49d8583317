// Sends and receives whole Ethernet frames of one type on a network controller, beside the IP stack.
#pragma once

#include <list>

#include "netupdate/service_child.h"
#include "uefi/event.h"

namespace netupdate {

class EthernetPort {
 public:
  // Runs at callback priority, also while nobody waits.
  using Receiver = std::function<void(ByteSpan frame)>;

  ~EthernetPort();

  Status Open(efi::Handle controller, efi::EtherType type, Receiver receiver);
  // At callback priority. A frame that cannot be sent is lost, as it might be on the wire.
  void Send(Bytes frame);
  // Gets waiting frames in without the delay of the stack's own polling.
  void Poll() { network_->Poll(network_.get()); }
  bool HasUnsentFrames() const { return !transmissions_.empty(); }

  const efi::EthernetAddress& address() const { return address_; }

 private:
  struct Transmission {
    ~Transmission() { Wipe(frame); }

    Bytes frame;
    efi::ManagedNetwork::TransmitData data{};
    efi::ManagedNetwork::Token token{};
    Event sent;
  };

  Status PostReceive();
  void OnReceived();

  efi::EthernetAddress address_{};
  uint16_t headerSize_ = 0;
  Receiver receiver_;
  Event received_;
  efi::ManagedNetwork::Token receiveToken_{};
  std::list<Transmission> transmissions_;
  ServiceChild<efi::ManagedNetwork> network_;  // Last, so that it lets go of the tokens first.
};

}  // namespace netupdate
