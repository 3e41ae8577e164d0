/*
 * Answers device and application queries from uname, sysconf, /proc/cpuinfo and a build macro,
 * reading afresh on each call and falling back to zero or an empty string.
 */
#include "framework/DeviceInfo.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <cmath>
#include <fstream>
#include <thread>

namespace Orvanta::Playframe {

namespace {
std::string CpuInfoValue(const std::string& field) {
    std::ifstream in("/proc/cpuinfo");
    std::string line;
    while (std::getline(in, line)) {
        // Matches by prefix, and the first matching line wins, so with several processors the
        // first one listed is reported.
        if (line.rfind(field, 0) != 0) continue;
        const auto colon = line.find(':');
        if (colon == std::string::npos) continue;
        const auto start = line.find_first_not_of(' ', colon + 1);
        return start == std::string::npos ? "" : line.substr(start);
    }
    return "";
}

utsname System() {
    utsname info{};
    uname(&info);
    return info;
}
}

std::string DeviceInfo::Model() {
    const utsname info = System();
    return std::string(info.sysname) + " desktop " + info.machine;
}

std::string DeviceInfo::OsVersion() {
    const utsname info = System();
    return std::string(info.sysname) + " " + info.release;
}

int DeviceInfo::MemoryMegabytes() {
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGE_SIZE);
    if (pages <= 0 || pageSize <= 0) return 0;
    // Widened before multiplying so the byte count cannot overflow a 32-bit long: 4,000,000 pages
    // of 4096 bytes give 15625.
    return static_cast<int>(static_cast<long long>(pages) * pageSize / (1024 * 1024));
}

// The standard library may return 0 here when the count cannot be determined.
int DeviceInfo::ProcessorCount() { return static_cast<int>(std::thread::hardware_concurrency()); }

int DeviceInfo::ProcessorFrequency() {
    const std::string mhz = CpuInfoValue("cpu MHz");
    if (mhz.empty()) return 0;
    try {
        // Rounds to the nearest whole number, so "2899.951" becomes 2900.
        return static_cast<int>(std::lround(std::stod(mhz)));
    } catch (const std::exception&) {
        return 0;
    }
}

std::string DeviceInfo::ProcessorType() { return CpuInfoValue("model name"); }

std::string DeviceInfo::InstallerName() { return ""; }

std::string DeviceInfo::AppVersion() {
#ifdef CROWDQUIZ_VERSION
    return CROWDQUIZ_VERSION;
#else
    return "";
#endif
}

}
