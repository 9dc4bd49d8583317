#include "netupdate/waiting.h"

#include "uefi/module_state.h"

namespace netupdate {
namespace {

struct Waits {
  std::function<void()> observer;
  volatile bool linkLost = false;
};

Waits& State() { return ModuleState<Waits>(); }

}  // namespace

WaitObserver::WaitObserver(std::function<void()> handler)
    : outer_(std::exchange(State().observer, std::move(handler))) {}

WaitObserver::~WaitObserver() { State().observer = std::move(outer_); }

void NotifyWaitObserver() {
  if (State().observer) State().observer();
}

void SetLinkLost(bool lost) { State().linkLost = lost; }

Status WaitUntil(Microseconds limit, const std::function<bool()>& poll) {
  NotifyWaitObserver();
  // In a running download the first poll nearly always succeeds, and a timer for each segment would show.
  if (poll()) return Status::Success;
  Event deadline = TRY(Event::Deadline(limit));
  while (!poll()) {
    if (State().linkLost) return Status::NoMedia;
    if (deadline.Check()) return Status::Timeout;
    NotifyWaitObserver();
  }
  return Status::Success;
}

Status Completion::Arm(efi::CompletionToken& token) {
  if (!event_) event_ = TRY(Event::Notifying([this] { done_ = true; }));
  done_ = false;
  token.event = event_.raw();
  token.status = Status::NotReady;
  return Status::Success;
}

}  // namespace netupdate
