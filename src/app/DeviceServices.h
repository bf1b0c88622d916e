#pragma once
// The device services the app is given by whoever runs it: the desktop's
// (SDL's links and clipboard, the front end's screenshots, the web view's
// helper program) in the program, recording ones in tests. Everything else the device offers (the
// share sheet, the notification permission, pause and resume) the runtime builds over these and its
// stores.

#include "platform/device/Clipboard.h"
#include "platform/device/LinkOpener.h"
#include "platform/device/ScreenCapture.h"
#include "platform/device/WebView.h"

namespace app {

struct DeviceServices {
    platform::device::LinkOpener& links;
    platform::device::Clipboard& clipboard;
    platform::device::ScreenCapture& capture;
    platform::device::WebViews& webViews;
};

}  // namespace app
