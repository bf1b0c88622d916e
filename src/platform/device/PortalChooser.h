#pragma once
// The desktop portal's file chooser (org.freedesktop.portal.FileChooser on
// the session bus), for one PNG or JPEG picture. `portalRunning` asks the
// bus whether a portal is there (quickly, for the main thread); `choose`
// opens the chooser and blocks until the player answers or `stop` is set,
// so it runs on a worker thread. Its answer is a local file, a cancel, or
// an error (a choice that is no local file, another URI scheme); an error
// result means the portal could not be used at all. Thread: any.

#include <atomic>

#include "platform/device/ImagePicker.h"

namespace platform::device {

bool portalRunning();
Result<ChooserAnswer> chooseWithPortal(const std::atomic<bool>& stop);

}  // namespace platform::device
