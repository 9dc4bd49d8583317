// Turns the network stack's asynchronous requests into blocking calls. Every wait has a limit.
#pragma once

#include <functional>

#include "uefi/event.h"
#include "uefi/protocols/network.h"

namespace netupdate {

// While one exists its handler runs between the polls of every wait, at the waiter's priority, so it may draw.
class WaitObserver {
 public:
  explicit WaitObserver(std::function<void()> handler);
  WaitObserver(const WaitObserver&) = delete;
  ~WaitObserver();

 private:
  std::function<void()> outer_;
};

// For a change that no further wait would show.
void NotifyWaitObserver();

// While the link under the IP stack is lost, no wait has anything to wait for.
void SetLinkLost(bool lost);

// Polls until `poll` returns true. Timeout after the limit, NoMedia when the link is lost.
Status WaitUntil(Microseconds limit, const std::function<bool()>& poll);

// The event of one token, which may be used again and again. It must outlive the driver's hold on the token.
class Completion {
 public:
  Completion() = default;
  Completion(const Completion&) = delete;

  // Makes the token ready to be handed to the driver.
  Status Arm(efi::CompletionToken& token);
  bool done() const { return done_; }

 private:
  Event event_;
  volatile bool done_ = false;
};

}  // namespace netupdate
