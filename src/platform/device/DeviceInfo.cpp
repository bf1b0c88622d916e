/*
 * Gathers a Linux machine's facts from the environment, uname and /etc/machine-id, then replaces
 * the raw identifier with a hash prefix.
 */
#include "platform/device/DeviceInfo.h"

#include <sys/utsname.h>

#include <cstdlib>
#include <fstream>

#include "platform/codec/Hash.h"

namespace platform::device {

DeviceFacts desktopDeviceFacts(std::string appVersion) {
    DeviceFacts facts;
    facts.appVersion = std::move(appVersion);
    facts.platformName = "Linux";
    // The first variable that is set and not empty decides: with LC_ALL=C and LANG=de_DE.UTF-8 the
    // loop stops at LC_ALL and language keeps its default.
    for (const char* variable : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
        const char* value = std::getenv(variable);
        if (!value || !*value) continue;
        const std::string tag = value;
        if (tag != "C" && tag != "POSIX" && tag.rfind("C.", 0) != 0) facts.language = tag;
        break;
    }
    utsname names{};
    if (uname(&names) == 0) {
        facts.deviceModel = names.machine;
        facts.operatingSystem = std::string(names.sysname) + " " + names.release;
        facts.deviceUniqueIdentifier = names.nodename;
    }
    std::ifstream machineId("/etc/machine-id");
    std::string id;
    // The host name from uname stays as the hash input when the file is missing or empty.
    if (machineId >> id && !id.empty()) facts.deviceUniqueIdentifier = id;
    // The machine id is confidential; the app shows servers only a digest
    // of it that no other program shares.
    facts.deviceUniqueIdentifier =
        codec::sha256Hex(facts.deviceUniqueIdentifier + ":" + facts.packageName).substr(0, 32);
    return facts;
}

}  // namespace platform::device
