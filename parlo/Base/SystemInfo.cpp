/*
 * Describes the machine by parsing text files of the kernel and the distribution, read afresh on
 * each call. Those reads go through ReadSourceFile, which puts a settable root before the absolute
 * path, so the parsers can also run on a copied directory tree. Is64BitsSystem asks uname instead
 * and ignores that root. A source that cannot be read gives an empty string or 0. The root is the
 * shared state, and its mutex is held only while it is set or a path is built.
 */
#include "Base/SystemInfo.h"

#include <sys/utsname.h>

#include <cstdlib>
#include <fstream>
#include <mutex>
#include <set>
#include <sstream>
#include <utility>
#include <vector>

namespace Base {

namespace {
constexpr const char* kDmiVendor = "/sys/class/dmi/id/sys_vendor";
constexpr const char* kDmiProduct = "/sys/class/dmi/id/product_name";
constexpr const char* kOsRelease = "/etc/os-release";
constexpr const char* kCpuInfo = "/proc/cpuinfo";
constexpr const char* kMemInfo = "/proc/meminfo";
// A system file larger than this is not a system file we understand.
constexpr std::streamsize kMaxSourceBytes = 4 * 1024 * 1024;
constexpr int kKibPerMib = 1024;

std::mutex g_root_mutex;
std::string g_root;

std::string trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\r\n");
    // Without this return, a string of nothing but whitespace would make substr throw for a start
    // position of npos.
    if (b == std::string::npos) return std::string();
    size_t e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

std::string firstLine(const char* path) {
    std::string text;
    if (!SystemInfo::ReadSourceFile(path, text)) return std::string();
    // In a file without a newline find gives npos, and substr then takes the whole text.
    return trim(text.substr(0, text.find('\n')));
}

// Value of KEY=value in os-release, without its quotes.
std::string osReleaseValue(const std::string& text, const std::string& key) {
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        // Matching from the first column with the "=" included keeps "NAME" from accepting a
        // PRETTY_NAME line.
        if (line.compare(0, key.size() + 1, key + "=") != 0) continue;
        std::string v = trim(line.substr(key.size() + 1));
        // The length test keeps a lone quote character from counting as both the opening and the
        // closing one.
        if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
            v = v.substr(1, v.size() - 2);
        return v;
    }
    return std::string();
}

// "key<tab>: value" lines of /proc/cpuinfo, in file order.
std::vector<std::pair<std::string, std::string>> cpuInfoFields() {
    std::vector<std::pair<std::string, std::string>> fields;
    std::string text;
    if (!SystemInfo::ReadSourceFile(kCpuInfo, text)) return fields;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        // Splits at the first colon, so a value may contain more of them. Blank lines between
        // processors are dropped, and keys repeat for each processor.
        size_t colon = line.find(':');
        if (colon == std::string::npos) continue;
        fields.emplace_back(trim(line.substr(0, colon)), trim(line.substr(colon + 1)));
    }
    return fields;
}
}  // namespace

void SystemInfo::SetSourceRoot(const std::string& root) {
    std::lock_guard<std::mutex> lock(g_root_mutex);
    g_root = root;
}

std::string SystemInfo::SourcePath(const char* absolute_path) {
    std::lock_guard<std::mutex> lock(g_root_mutex);
    // No separator is added because the paths start with a slash: root "/tmp/t" gives
    // "/tmp/t/proc/cpuinfo".
    return g_root + absolute_path;
}

// Reads until the end instead of asking for the size, which files under /proc report as 0. When
// the size limit is passed, text holds a partial file, so callers must check the result.
bool SystemInfo::ReadSourceFile(const char* absolute_path, std::string& text) {
    std::ifstream in(SourcePath(absolute_path), std::ios::binary);
    if (!in) return false;
    text.clear();
    char buf[4096];
    // The last short block makes read fail, yet gcount still tells its bytes; without that test
    // the tail would be lost.
    while (in.read(buf, sizeof(buf)) || in.gcount() > 0) {
        text.append(buf, size_t(in.gcount()));
        if (std::streamsize(text.size()) > kMaxSourceBytes) return false;
    }
    return true;
}

std::string SystemInfo::GetBrand() { return firstLine(kDmiVendor); }

std::string SystemInfo::GetModel() { return firstLine(kDmiProduct); }

int SystemInfo::GetSystemVersion() {
    std::string text;
    if (!ReadSourceFile(kOsRelease, text)) return 0;
    // atoi stops at the dot, so "22.04" gives 22; a missing VERSION_ID gives 0.
    return std::atoi(osReleaseValue(text, "VERSION_ID").c_str());
}

std::string SystemInfo::SystemVersionString() {
    std::string text;
    if (!ReadSourceFile(kOsRelease, text)) return std::string();
    std::string name = osReleaseValue(text, "NAME");
    std::string version = osReleaseValue(text, "VERSION_ID");
    if (name.empty()) name = "Linux";
    return version.empty() ? name : name + " " + version;
}

void SystemInfo::GetSystemVersionInfo(SystemVersionInfo& info) { (void)info; }

std::string SystemInfo::GetCpuModel() {
    for (const auto& f : cpuInfoFields())
        if (f.first == "model name") return f.second;
    return std::string();
}

int SystemInfo::GetProcessorCount() {
    // Cores are told per package ("cpu cores" under each "physical id"); machines that do not tell
    // packages count their processors.
    std::set<std::string> packages;
    std::string current_package;
    int cores_per_package = 0;
    int processors = 0;
    for (const auto& f : cpuInfoFields()) {
        if (f.first == "processor") ++processors;
        if (f.first == "physical id") packages.insert(f.second);
        if (f.first == "cpu cores" && cores_per_package == 0) cores_per_package = std::atoi(f.second.c_str());
    }
    // The set counts a package once however many processors name it. Two packages with "cpu cores"
    // 8 give 16, whatever the number of hardware threads; the first core count read is taken for
    // all packages.
    if (cores_per_package > 0) return cores_per_package * int(packages.empty() ? 1 : packages.size());
    return processors;
}

// The result is in MiB, rounded down: a MemTotal of 16384000 kB gives 16000.
int64_t SystemInfo::GetPhysicalMemorySize() {
    std::string text;
    if (!ReadSourceFile(kMemInfo, text)) return 0;
    std::istringstream in(text);
    std::string key;
    long long kib = 0;
    std::string unit;
    while (in >> key >> kib) {
        // Consumes the rest of the line, unit or not, so the next pass starts at a key.
        std::getline(in, unit);
        if (key == "MemTotal:") return int64_t(kib / kKibPerMib);
    }
    return 0;
}

bool SystemInfo::Is64BitsSystem() {
    struct utsname u {};
    if (uname(&u) != 0) return false;
    // Only this machine name gives true; aarch64, for example, gives false.
    return std::string(u.machine) == "x86_64";
}

int SystemInfo::GetConnectedWifiInfo(WifiInfo* info) {
    (void)info;
    return 0;
}

}  // namespace Base
