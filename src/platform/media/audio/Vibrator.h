#pragma once
// The device's vibration motor: one short buzz on `vibrate`. Phones
// implement it with their vibration service; `NoVibrator` is the desktop's,
// which has no motor and does nothing. Main thread only.

namespace platform::media {

class Vibrator {
  public:
    virtual ~Vibrator() = default;
    virtual void vibrate() = 0;
};

class NoVibrator final : public Vibrator {
  public:
    void vibrate() override {}
};

}  // namespace platform::media
