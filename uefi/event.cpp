#include "uefi/event.h"

struct Event::Notification : std::enable_shared_from_this<Notification> {
  Handler handler;

  static void EFIAPI Run(efi::Event, void* context) {
    // Held so that the handler outlives a Close() from inside itself.
    const auto self = static_cast<Notification*>(context)->shared_from_this();
    self->handler();
  }
};

Event::Event() = default;
Event::Event(Event&& other) noexcept { *this = std::move(other); }
Event::~Event() { Close(); }

Event& Event::operator=(Event&& other) noexcept {
  Close();
  raw_ = std::exchange(other.raw_, nullptr);
  registration_ = other.registration_;
  notification_ = std::move(other.notification_);
  return *this;
}

Result<Event> Event::Create(uint32_t type, Handler handler, efi::Tpl level, const Guid* group) {
  Event event;
  event.notification_ = std::make_shared<Notification>();
  event.notification_->handler = std::move(handler);
  TRY(BootServices().CreateEventEx(type, level, Notification::Run, event.notification_.get(), group, &event.raw_));
  return event;
}

Result<Event> Event::Plain() {
  Event event;
  TRY(BootServices().CreateEvent(efi::kEventTimer, efi::Tpl::Callback, nullptr, nullptr, &event.raw_));
  return event;
}

Result<Event> Event::Deadline(Microseconds delay) {
  Event event = TRY(Plain());
  TRY(event.SetOnce(delay));
  return event;
}

Result<Event> Event::Notifying(Handler handler, efi::Tpl level) {
  return Create(efi::kEventTimer | efi::kEventNotifySignal, std::move(handler), level);
}

Result<Event> Event::Periodic(Microseconds period, Handler handler, efi::Tpl level) {
  Event event = TRY(Notifying(std::move(handler), level));
  TRY(event.SetPeriodic(period));
  return event;
}

Result<Event> Event::Waitable(Handler handler, efi::Tpl level) {
  return Create(efi::kEventNotifyWait, std::move(handler), level);
}

Result<Event> Event::OnProtocol(const Guid& protocol, Handler handler, efi::Tpl level) {
  Event event = TRY(Create(efi::kEventNotifySignal, std::move(handler), level));
  TRY(BootServices().RegisterProtocolNotify(&protocol, event.raw_, &event.registration_));
  return event;
}

Result<Event> Event::InGroup(const Guid& group, Handler handler, efi::Tpl level) {
  return Create(efi::kEventNotifySignal, std::move(handler), level, &group);
}

Status Event::SignalGroup(const Guid& group) {
  TRY(InGroup(group, [] {})).Signal();
  return Status::Success;
}

Status Event::SetTimer(efi::TimerDelay type, Microseconds time) {
  return BootServices().SetTimer(raw_, type, static_cast<uint64_t>(time.count()) * efi::kTimerUnitsPerMicrosecond);
}

Status Event::SetOnce(Microseconds delay) { return SetTimer(efi::TimerDelay::Relative, delay); }
Status Event::SetPeriodic(Microseconds period) { return SetTimer(efi::TimerDelay::Periodic, period); }
Status Event::CancelTimer() { return SetTimer(efi::TimerDelay::Cancel, {}); }

void Event::Signal() { BootServices().SignalEvent(raw_); }
bool Event::Check() { return BootServices().CheckEvent(raw_) == Status::Success; }

Status Event::Wait() {
  size_t index = 0;
  return BootServices().WaitForEvent(1, &raw_, &index);
}

void Event::Close() {
  if (raw_) BootServices().CloseEvent(std::exchange(raw_, nullptr));
  notification_.reset();
}

efi::Handle Event::NextNewHandle() {
  efi::Handle handle = nullptr;
  size_t size = sizeof(efi::Handle);
  BootServices().LocateHandle(efi::LocateSearchType::ByRegisterNotify, nullptr, registration_, &size, &handle);
  return handle;
}
