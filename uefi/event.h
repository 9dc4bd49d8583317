// A boot-services event that closes itself, with any callable as its notification.
#pragma once

#include <functional>

#include "uefi/services.h"

class Event {
 public:
  using Handler = std::function<void()>;

  Event();
  Event(Event&& other) noexcept;
  Event& operator=(Event&& other) noexcept;
  ~Event();

  // An event without a notification, to poll or wait for. It can be a timer.
  static Result<Event> Plain();
  // Already set to expire once.
  static Result<Event> Deadline(Microseconds delay);
  // The handler runs when the event is signalled, also by its timer. It may close its own event.
  static Result<Event> Notifying(Handler handler, efi::Tpl level = efi::Tpl::Callback);
  static Result<Event> Periodic(Microseconds period, Handler handler, efi::Tpl level = efi::Tpl::Callback);
  // The handler runs whenever someone checks or waits for the event, and signals it if there is reason to.
  static Result<Event> Waitable(Handler handler, efi::Tpl level = efi::Tpl::Notify);
  // The handler runs after each installation of the protocol from now on.
  static Result<Event> OnProtocol(const Guid& protocol, Handler handler, efi::Tpl level = efi::Tpl::Callback);
  static Result<Event> InGroup(const Guid& group, Handler handler, efi::Tpl level = efi::Tpl::Callback);

  static Status SignalGroup(const Guid& group);

  explicit operator bool() const { return raw_ != nullptr; }
  efi::Event raw() const { return raw_; }

  Status SetOnce(Microseconds delay);
  Status SetPeriodic(Microseconds period);
  Status CancelTimer();
  void Signal();
  // Whether the event was signalled; asking clears it.
  bool Check();
  Status Wait();
  void Close();

  // For an event made by OnProtocol: the next handle that received the protocol, or null.
  efi::Handle NextNewHandle();

 private:
  struct Notification;

  static Result<Event> Create(uint32_t type, Handler handler, efi::Tpl level, const Guid* group = nullptr);
  Status SetTimer(efi::TimerDelay type, Microseconds time);

  efi::Event raw_ = nullptr;
  void* registration_ = nullptr;
  std::shared_ptr<Notification> notification_;
};
