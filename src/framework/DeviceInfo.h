#pragma once
#include <string>

namespace Orvanta::Playframe {

// What the platform tells about the device and the application, for the analytics record.
// Nothing here identifies the machine: no serial numbers, no hardware identifiers.
class DeviceInfo {
public:
    static std::string Model();      // "Linux desktop x86_64"
    static std::string OsVersion();  // "Linux 6.1.0-18-amd64"
    static int MemoryMegabytes();
    static int ProcessorCount();
    static int ProcessorFrequency();  // MHz, 0 when unknown
    static std::string ProcessorType();
    static std::string InstallerName();  // "" on a desktop install
    static std::string AppVersion();
    // Desktops have no advertising identifier and no tracking authorisation.
    static std::string AdvertisingId() { return ""; }
    static bool IsTrackingAllowed() { return false; }
};

}
