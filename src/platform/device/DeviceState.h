#pragma once
// Device switches the app sets and device notices it hears: whether the app
// keeps running in the background, the screen-sleep timeout, and the
// low-memory notice; plus a snapshot of memory figures for diagnostics.
//
// This is the app's side of those facts: the front end (the window layer on
// the desktop, the activity on a phone) applies the switches and raises
// `lowMemory` when the system asks for memory back. Headless runs and tests
// hold one with nobody applying it. It does not free memory itself. Main
// thread only.

#include <cstdint>

#include "platform/core/Event.h"
#include "platform/device/AppLifecycle.h"

namespace platform::device {

enum class BackgroundMode { Pause, KeepRunning };
enum class SleepTimeout { System, Never };

struct MemoryFacts {
    std::int64_t systemMemoryMB = 0;    // physical memory of the device
    std::int64_t graphicsMemoryMB = 0;  // 0 when the driver does not say
    std::int64_t allocatedBytes = 0;    // heap in use by the app
    std::int64_t reservedBytes = 0;     // heap taken from the system
    std::int64_t unusedReservedBytes = 0;
};

class DeviceState {
  public:
    void setBackgroundMode(BackgroundMode mode) { backgroundMode_ = mode; }
    BackgroundMode backgroundMode() const { return backgroundMode_; }
    void setSleepTimeout(SleepTimeout timeout) { sleepTimeout_ = timeout; }
    SleepTimeout sleepTimeout() const { return sleepTimeout_; }

    // Raised by the front end when the system runs short of memory.
    Event<> lowMemory;
    // Pause and resume, from the front end's window notices.
    AppLifecycle lifecycle;

    // Read now from the system and the allocator.
    static MemoryFacts memoryFacts();

  private:
    BackgroundMode backgroundMode_ = BackgroundMode::Pause;
    SleepTimeout sleepTimeout_ = SleepTimeout::System;
};

}  // namespace platform::device
