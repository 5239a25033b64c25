/*
 * Works out how much memory the process may use, or may still take, from the machine's page
 * counts, /proc/self/status and the cgroup v1 and v2 memory files. ParseProcCgroup finds the
 * process's group paths and ParseCgroupMounts finds where each hierarchy is mounted. GroupFolder
 * joins the two into a folder, and GroupLimitBytes or GroupRoomBytes walk from that folder up to
 * the mount point, keeping the lowest value. The Get functions only read the /proc files and pass
 * the texts to the From and Parse functions. Throughout, UINT64_MAX means no limit or unknown, and
 * subtractions saturate at zero.
 */
#include "platform/MemoryInfo.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

namespace {

// A file that cannot be opened gives an empty string, which ParseMemoryLimit reads as no limit.
// Whole 4096-byte reads are appended in the loop and the last short read through gcount. The loop
// ends at end of file or once the string reaches MAX_BYTES.
std::string ReadSmallFile(const std::string& strPath) {
    std::ifstream f(strPath, std::ios::binary);
    if (!f) return std::string();
    std::string s;
    // Limit files are one line; mountinfo and cgroup a few kilobytes.
    constexpr size_t MAX_BYTES = 1 << 20;
    char buf[4096];
    while (s.size() < MAX_BYTES && f.read(buf, sizeof buf)) s.append(buf, sizeof buf);
    s.append(buf, static_cast<size_t>(f.gcount()));
    return s;
}

// Always returns at least one piece. An empty text gives one empty piece, and "a\nb\n" gives "a",
// "b" and a trailing empty piece, which the line parsers skip because it matches nothing.
std::vector<std::string> Split(const std::string& s, char ch) {
    std::vector<std::string> v;
    size_t nStart = 0;
    for (;;) {
        size_t n = s.find(ch, nStart);
        v.push_back(s.substr(nStart, n == std::string::npos ? std::string::npos : n - nStart));
        if (n == std::string::npos) return v;
        nStart = n + 1;
    }
}

// mountinfo writes a space, tab, newline or backslash in a path as \ooo.
std::string Unescape(const std::string& s) {
    // A backslash followed by three octal digits becomes one byte: \040 gives 4*8 = 32, a space.
    // Any other backslash is kept as it stands.
    std::string r;
    for (size_t i = 0; i < s.size(); i++) {
        auto Octal = [&s](size_t j) { return s[j] >= '0' && s[j] <= '7'; };
        if (s[i] == '\\' && i + 3 < s.size() && Octal(i + 1) && Octal(i + 2) && Octal(i + 3)) {
            r += static_cast<char>((s[i + 1] - '0') * 64 + (s[i + 2] - '0') * 8 + (s[i + 3] - '0'));
            i += 3;
        } else {
            r += s[i];
        }
    }
    return r;
}

// The group's folder under the mount: the mount's root is the top of what
// the mount shows, so the part of the path below it.
std::string GroupFolder(const std::string& strPoint, const std::string& strRoot, const std::string& strPath) {
    // A root of "/" shows the whole hierarchy, so the path is appended as is: path "/a" under
    // point "/m" gives "/m/a", and path "/" gives "/m". Otherwise the root must be a
    // whole-component prefix of the path. Root "/a" with path "/a/b" gives "/m/b", while path
    // "/ab" does not match.
    if (strRoot.empty() || strRoot == "/") return strPath == "/" ? strPoint : strPoint + strPath;
    if (strPath.compare(0, strRoot.size(), strRoot) == 0 &&
        (strPath.size() == strRoot.size() || strPath[strRoot.size()] == '/'))
        return strPoint + strPath.substr(strRoot.size());
    // A path outside the mount's root (another namespace's view): the mount
    // itself is the group.
    return strPoint;
}

}  // namespace

uint64_t GetPhysicalMemoryBytes() {
    const long nPages = sysconf(_SC_PHYS_PAGES);
    const long nPage = sysconf(_SC_PAGE_SIZE);
    if (nPages <= 0 || nPage <= 0) return 0;
    const uint64_t p = static_cast<uint64_t>(nPages), s = static_cast<uint64_t>(nPage);
    return p > UINT64_MAX / s ? UINT64_MAX : p * s;
}

// Surrounding whitespace, such as the trailing newline of a limit file, is trimmed first. The
// overflow test keeps v*10+d in range, and a number too large to hold counts as no limit.
uint64_t ParseMemoryLimit(const std::string& strText) {
    size_t i = 0, n = strText.size();
    while (i < n && std::isspace(static_cast<unsigned char>(strText[i]))) i++;
    while (n > i && std::isspace(static_cast<unsigned char>(strText[n - 1]))) n--;
    const std::string s = strText.substr(i, n - i);
    if (s.empty() || s == "max") return UINT64_MAX;
    uint64_t v = 0;
    for (char ch : s) {
        if (ch < '0' || ch > '9') return UINT64_MAX;
        const uint64_t d = static_cast<uint64_t>(ch - '0');
        if (v > (UINT64_MAX - d) / 10) return UINT64_MAX;
        v = v * 10 + d;
    }
    return v;
}

// When several v1 lines name the memory controller, the last one wins. A path that does not start
// with '/' is skipped.
void ParseProcCgroup(const std::string& strText, std::string* pV2Path, std::string* pV1Path) {
    pV2Path->clear();
    pV1Path->clear();
    for (const std::string& strLine : Split(strText, '\n')) {
        // ID:CONTROLLERS:PATH; the path may hold colons itself.
        const size_t a = strLine.find(':');
        if (a == std::string::npos) continue;
        const size_t b = strLine.find(':', a + 1);
        if (b == std::string::npos) continue;
        const std::string strId = strLine.substr(0, a), strCtl = strLine.substr(a + 1, b - a - 1);
        const std::string strPath = strLine.substr(b + 1);
        if (strPath.empty() || strPath[0] != '/') continue;
        if (strId == "0" && strCtl.empty()) {
            *pV2Path = strPath;
            continue;
        }
        for (const std::string& c : Split(strCtl, ','))
            if (c == "memory") *pV1Path = strPath;
    }
}

// Fields are split on whitespace. ROOT and POINT are v[3] and v[4], and the type follows the first
// "-". The guard needs six fields before the dash and a type after it, and the super options at
// dash+3 are read only when the line has them. The first cgroup2 mount and the first v1 mount
// whose super options include memory are kept.
CGROUPMOUNTS ParseCgroupMounts(const std::string& strMountInfo) {
    CGROUPMOUNTS m;
    for (const std::string& strLine : Split(strMountInfo, '\n')) {
        std::istringstream in(strLine);
        std::vector<std::string> v{std::istream_iterator<std::string>(in), std::istream_iterator<std::string>()};
        // ID PARENT MAJ:MIN ROOT POINT OPTIONS [OPTIONAL...] - TYPE SOURCE SUPER
        const auto itDash = std::find(v.begin(), v.end(), "-");
        if (v.size() < 5 || itDash == v.end() || v.end() - itDash < 2 || itDash - v.begin() < 6) continue;
        const std::string& strType = *(itDash + 1);
        const std::string strRoot = Unescape(v[3]), strPoint = Unescape(v[4]);
        if (strType == "cgroup2") {
            if (m.strV2Point.empty()) {
                m.strV2Point = strPoint;
                m.strV2Root = strRoot;
            }
        } else if (strType == "cgroup" && v.end() - itDash >= 4) {
            for (const std::string& o : Split(*(itDash + 3), ','))
                if (o == "memory" && m.strV1Point.empty()) {
                    m.strV1Point = strPoint;
                    m.strV1Root = strRoot;
                }
        }
    }
    return m;
}

// With point "/m" and path "/a/b", the file is read in /m/a/b, then /m/a, then /m itself. A folder
// whose file is missing yields UINT64_MAX and so never lowers the result. The walk stops at the
// mount point, or when no '/' at or beyond it remains.
uint64_t GroupLimitBytes(const std::string& strPoint, const std::string& strRoot, const std::string& strPath,
                         const char* szFile) {
    if (strPoint.empty() || strPath.empty()) return UINT64_MAX;
    std::string strDir = GroupFolder(strPoint, strRoot, strPath);
    uint64_t nLowest = UINT64_MAX;
    for (;;) {
        nLowest = std::min(nLowest, ParseMemoryLimit(ReadSmallFile(strDir + "/" + szFile)));
        if (strDir.size() <= strPoint.size()) break;
        const size_t n = strDir.rfind('/');
        if (n == std::string::npos || n < strPoint.size()) break;
        strDir.resize(n);
    }
    return nLowest;
}

uint64_t CgroupLimitFrom(const std::string& strProcCgroup, const std::string& strMountInfo) {
    std::string strV2, strV1;
    ParseProcCgroup(strProcCgroup, &strV2, &strV1);
    const CGROUPMOUNTS m = ParseCgroupMounts(strMountInfo);
    return std::min(GroupLimitBytes(m.strV2Point, m.strV2Root, strV2, "memory.max"),
                    GroupLimitBytes(m.strV1Point, m.strV1Root, strV1, "memory.limit_in_bytes"));
}

const CGROUPFILES CGROUP_V2_FILES = {"memory.max", "memory.current", "memory.stat", "inactive_file"};
const CGROUPFILES CGROUP_V1_FILES = {"memory.limit_in_bytes", "memory.usage_in_bytes", "memory.stat",
                                     "total_inactive_file"};

// The overflow test leaves room for the final multiply by 1024, so "VmRSS: 2048 kB" gives 2097152
// and a value too large gives 0.
uint64_t ParseStatusRss(const std::string& strStatus) {
    for (const std::string& strLine : Split(strStatus, '\n')) {
        if (strLine.compare(0, 6, "VmRSS:") != 0) continue;
        // "VmRSS:    123456 kB"
        uint64_t v = 0;
        bool bDigits = false;
        size_t i = 6;
        while (i < strLine.size() && std::isspace(static_cast<unsigned char>(strLine[i]))) i++;
        for (; i < strLine.size() && strLine[i] >= '0' && strLine[i] <= '9'; i++) {
            const uint64_t d = static_cast<uint64_t>(strLine[i] - '0');
            if (v > (UINT64_MAX / 1024 - d) / 10) return 0;
            v = v * 10 + d;
            bDigits = true;
        }
        return bDigits ? v * 1024 : 0;
    }
    return 0;
}

// The key must be followed by a space, so a key that only begins with szKey does not match. A
// "max" or malformed value gives 0, as a missing key does.
uint64_t ParseMemoryStat(const std::string& strStat, const char* szKey) {
    const std::string strKey = std::string(szKey) + " ";
    for (const std::string& strLine : Split(strStat, '\n')) {
        if (strLine.compare(0, strKey.size(), strKey) != 0) continue;
        const uint64_t v = ParseMemoryLimit(strLine.substr(strKey.size()));
        return v == UINT64_MAX ? 0 : v;
    }
    return 0;
}

// Groups without a limit are passed over. Room is the limit less the use, where the use first has
// its droppable cache taken off, and each step saturates. A limit of 512 MiB with 400 MiB used and
// 100 MiB inactive file gives 512 - (400 - 100) = 212 MiB; a use above the limit gives 0. The
// least room of all limited groups on the walk up wins.
uint64_t GroupRoomBytes(const std::string& strPoint, const std::string& strRoot, const std::string& strPath,
                        const CGROUPFILES& files) {
    if (strPoint.empty() || strPath.empty()) return UINT64_MAX;
    std::string strDir = GroupFolder(strPoint, strRoot, strPath);
    uint64_t nLeast = UINT64_MAX;
    for (;;) {
        const uint64_t nLimit = ParseMemoryLimit(ReadSmallFile(strDir + "/" + files.szLimit));
        if (nLimit != UINT64_MAX) {
            // A use that cannot be read counts as none: the limit alone.
            uint64_t nUsed = ParseMemoryLimit(ReadSmallFile(strDir + "/" + files.szUsage));
            if (nUsed == UINT64_MAX) nUsed = 0;
            const uint64_t nDroppable = ParseMemoryStat(ReadSmallFile(strDir + "/" + files.szStat), files.szInactiveFile);
            nUsed -= std::min(nUsed, nDroppable);
            nLeast = std::min(nLeast, nLimit - std::min(nLimit, nUsed));
        }
        if (strDir.size() <= strPoint.size()) break;
        const size_t n = strDir.rfind('/');
        if (n == std::string::npos || n < strPoint.size()) break;
        strDir.resize(n);
    }
    return nLeast;
}

// The machine's room, its memory less the resident set, counts only when the machine size is
// known. A room of 0 from a full group becomes 1 so that callers can tell it from 0, which means
// nothing could be told.
uint64_t MemoryRoomFrom(const std::string& strProcCgroup, const std::string& strMountInfo,
                        const std::string& strStatus, uint64_t nMachine) {
    std::string strV2, strV1;
    ParseProcCgroup(strProcCgroup, &strV2, &strV1);
    const CGROUPMOUNTS m = ParseCgroupMounts(strMountInfo);
    uint64_t nRoom = std::min(GroupRoomBytes(m.strV2Point, m.strV2Root, strV2, CGROUP_V2_FILES),
                              GroupRoomBytes(m.strV1Point, m.strV1Root, strV1, CGROUP_V1_FILES));
    if (nMachine != 0) {
        const uint64_t nHeld = ParseStatusRss(strStatus);
        nRoom = std::min(nRoom, nMachine - std::min(nMachine, nHeld));
    }
    if (nRoom == UINT64_MAX) return 0;   // nothing known
    return std::max<uint64_t>(nRoom, 1);
}

uint64_t GetMemoryRoomBytes() {
    return MemoryRoomFrom(ReadSmallFile("/proc/self/cgroup"), ReadSmallFile("/proc/self/mountinfo"),
                          ReadSmallFile("/proc/self/status"), GetPhysicalMemoryBytes());
}

uint64_t GetCgroupMemoryLimitBytes() {
    return CgroupLimitFrom(ReadSmallFile("/proc/self/cgroup"), ReadSmallFile("/proc/self/mountinfo"));
}

// Both 0 and UINT64_MAX from the group mean no usable limit. A machine of 64 GiB with a group of
// 512 MiB gives 512 MiB.
uint64_t LowerMemoryLimit(uint64_t nMachine, uint64_t nGroup) {
    if (nGroup == UINT64_MAX || nGroup == 0) return nMachine;
    if (nMachine == 0) return nGroup;
    return std::min(nMachine, nGroup);
}

uint64_t GetUsableMemoryBytes() { return LowerMemoryLimit(GetPhysicalMemoryBytes(), GetCgroupMemoryLimitBytes()); }
