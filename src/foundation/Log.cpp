/*
 * Writes two text logs, a report log and an optional step (EC) log, and gathers system facts for
 * the report: OS, CPU, memory, address space, disk and video. Both logs share one mutex-guarded
 * state. Every line opens the file, appends and closes it, so lines from different threads never
 * interleave and no handle stays open. InitReport must succeed before report lines are kept.
 * InitECLog sets whether step lines are written and where; the first step line truncates the file
 * and later ones append. Text is converted from Shift-JIS to UTF-8, with CRLF turned into LF.
 */
#include "foundation/Log.h"

#include <sys/resource.h>
#include <sys/statvfs.h>
#include <sys/sysinfo.h>
#include <sys/utsname.h>
#include <unistd.h>
#if defined(__i386__) || defined(__x86_64__)
#include <cpuid.h>
#endif

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "foundation/ErrorBox.h"
#include "foundation/Text.h"
#include "platform/CloseRequest.h"
#include "platform/FileSystem.h"
#include "platform/TextCodec.h"

// Atomic so the step writers can skip formatting without taking the lock.
std::atomic<int> bECLog{0};

namespace {

constexpr size_t LOG_LINE_SIZE = 1024;       // lines that pass through a line buffer
constexpr size_t REPORT_LINE_LIMIT = 65536;  // any other report line

// Guarded by mtx, including the providers. The providers are copied out under the lock and called
// without it.
struct LOGSTATE {
    std::mutex mtx;
    std::string strReportPath;   // host path; empty until InitReport succeeded
    std::string strECPath;
    bool bECOpened = false;
    std::function<VIDEOREPORTINFO()> fnVideo;
    std::function<void(int*, int*)> fnVram;
};

// A function-local static, built on first use, so logging works even before static initialisation
// elsewhere has finished.
LOGSTATE& State()
{
    static LOGSTATE st;
    return st;
}

// The Shift-JIS text as the log stores it: UTF-8, LF line ends.
std::string ToLogText(const std::string& sjis)
{
    std::string out = SjisToUtf8(sjis);
    std::string res;
    res.reserve(out.size());
    for (size_t i = 0; i < out.size(); ++i) {
        // A CR is dropped only before an LF or at the very end: "a\r\nb" becomes "a\nb", while a
        // lone CR in the middle is kept.
        if (out[i] == '\r' && (i + 1 == out.size() || out[i + 1] == '\n')) continue;
        res.push_back(out[i]);
    }
    return res;
}

// Appends text to the report log. False when it cannot be opened.
bool AppendReport(const std::string& text)
{
    LOGSTATE& st = State();
    std::lock_guard<std::mutex> lock(st.mtx);
    if (st.strReportPath.empty()) return false;
    // "r+b" does not create a file. If the log was removed after InitReport, the append fails and
    // returns false instead of starting a new file.
    FILE* fp = FsOpen(st.strReportPath.c_str(), "r+b");
    if (!fp) return false;
    std::string out = ToLogText(text);
    bool bOk = std::fseek(fp, 0, SEEK_END) == 0;
    bOk = bOk && std::fwrite(out.data(), 1, out.size(), fp) == out.size();
    // The fclose result counts because buffered data is flushed there.
    bOk = (std::fclose(fp) == 0) && bOk;
    return bOk;
}

bool AppendEC(const std::string& text)
{
    if (!bECLog.load()) return false;
    LOGSTATE& st = State();
    std::lock_guard<std::mutex> lock(st.mtx);
    // The first line after InitECLog truncates the file; every later line appends.
    const char* pszMode = st.bECOpened ? "ab" : "wb";
    st.bECOpened = true;   // set even when the open fails: later lines append
    FILE* fp = FsOpen(st.strECPath.c_str(), pszMode);
    if (!fp) return false;
    std::string out = ToLogText(text);
    bool bOk = std::fwrite(out.data(), 1, out.size(), fp) == out.size();
    bOk = (std::fclose(fp) == 0) && bOk;
    return bOk;
}

// Returns the text after the first colon of the first line that starts with pszKey, with leading
// blanks and the line end removed. Returns empty if there is no such line or the file cannot be
// opened.
std::string ReadFirstLineValue(const char* pszFile, const char* pszKey)
{
    FILE* fp = std::fopen(pszFile, "r");
    if (!fp) return std::string();
    char szLine[512];
    std::string strValue;
    size_t nKey = std::strlen(pszKey);
    while (std::fgets(szLine, sizeof(szLine), fp)) {
        if (std::strncmp(szLine, pszKey, nKey) != 0) continue;
        const char* p = std::strchr(szLine, ':');
        if (!p) continue;
        ++p;
        while (*p == ' ' || *p == '\t') ++p;
        strValue = p;
        while (!strValue.empty() && (strValue.back() == '\n' || strValue.back() == '\r')) strValue.pop_back();
        break;
    }
    std::fclose(fp);
    return strValue;
}

void CopyText(char* dst, size_t nSize, const std::string& src)
{
    // nSize must be at least 1. Text that is too long is cut to nSize - 1 bytes and always
    // terminated.
    size_t n = src.size() < nSize - 1 ? src.size() : nSize - 1;
    std::memcpy(dst, src.data(), n);
    dst[n] = '\0';
}

}  // namespace

// ---------------------------------------------------------------- report log

int InitReport(const char* path)
{
    LOGSTATE& st = State();
    std::string strHost;
    if (path && *path) {
        strHost = HostPath(path);
        // A relative path is made absolute once here, so later appends do not depend on the
        // current directory.
        if (!strHost.empty() && strHost[0] != '/') strHost = FsCurrentDirectory() + "/" + strHost;
    }
    // Only a regular file (or none) is taken: a pipe in its place would
    // hold the start, a device would swallow every line.
    FILE* fp = strHost.empty() ? nullptr : FsOpen(strHost.c_str(), "wb");
    // errno is saved straight after the open, before the stderr write and the locking can change
    // it.
    const int nError = errno;
    if (!fp || std::fclose(fp) != 0) {
        std::lock_guard<std::mutex> lock(st.mtx);
        st.strReportPath.clear();
        // EINVAL or EISDIR on a failed open is reported as a name taken by something other than a
        // regular file.
        const bool bNotAFile = !fp && (nError == EINVAL || nError == EISDIR);
        std::fprintf(stderr, "mossgrove: cannot create the report log %s%s\n",
                     strHost.empty() ? "(no path)" : strHost.c_str(),
                     bNotAFile ? ": something that is not a regular file has its name" : "");
        return 0;
    }
    std::lock_guard<std::mutex> lock(st.mtx);
    // Only a path that was created and closed is kept. On any failure the path is cleared, so
    // AppendReport refuses every line.
    st.strReportPath = strHost;
    return 1;
}

int WriteReport(const char* fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    // Goes to the report only, with a line limit of up to 65536 bytes.
    std::string s = VFormatBounded(REPORT_LINE_LIMIT, fmt, ap);
    va_end(ap);
    return AppendReport(s + "\n") ? 1 : 0;
}

int WriteReportEC(const char* fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    std::string s = VFormatBounded(LOG_LINE_SIZE, fmt, ap);
    va_end(ap);
    // The step log gets the line only if the report append succeeded.
    if (!AppendReport(s + "\n")) return 0;
    WriteECText(s.c_str());
    return 1;
}

int WriteReportErr(const char* fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    std::string s = VFormatBounded(LOG_LINE_SIZE, fmt, ap);
    va_end(ap);
    int nResult = 0;
    if (AppendReport(s + "\n")) {
        WriteECText(s.c_str());
        nResult = 1;
    }
    // The error box is shown even when the report could not be written.
    ErrorBoxText(s.c_str());
    return nResult;
}

// ------------------------------------------------------------- system report

void GetWinVersionName(char* name, int* pMajor, int* pMinor)
{
    // name must hold 256 bytes. If uname fails, it gets an empty string.
    if (name) {
        struct utsname un;
        std::string s;
        if (uname(&un) == 0) {
            s = std::string(un.sysname) + " " + un.release + " " + un.version + " " + un.machine;
        }
        CopyText(name, 256, s);
    }
    // Everything that asks for a version gets the answer of the newest
    // system the game knew by name.
    if (pMajor) *pMajor = 6;
    if (pMinor) *pMinor = 1;
}

int IsWinVerOrLater(int nMajor, int nMinor)
{
    int nMyMajor = 0, nMyMinor = 0;
    GetWinVersionName(nullptr, &nMyMajor, &nMyMinor);
    // Since the version is fixed at 6.1, asking for (6,0) gives 1 and asking for (6,2) gives 0.
    return (nMyMajor > nMajor || (nMyMajor == nMajor && nMyMinor >= nMinor)) ? 1 : 0;
}

void GetCpuInfo(CPUINFO* pInfo)
{
    if (!pInfo) return;
    pInfo->szVendor[0] = '\0';
    pInfo->szName[0] = '\0';
    bool bFound = false;
#if defined(__i386__) || defined(__x86_64__)
    unsigned a = 0, b = 0, c = 0, d = 0;
    // Leaf 0 puts the highest standard leaf in a and the vendor text in EBX, EDX, ECX, in that
    // order.
    if (__get_cpuid(0, &a, &b, &c, &d) && a >= 1) {
        char szVendor[13];
        std::memcpy(szVendor, &b, 4);
        std::memcpy(szVendor + 4, &d, 4);
        std::memcpy(szVendor + 8, &c, 4);
        szVendor[12] = '\0';
        CopyText(pInfo->szVendor, sizeof(pInfo->szVendor), szVendor);
        bFound = true;
        unsigned nMaxExt = __get_cpuid_max(0x80000000u, nullptr);
        // The brand string spans leaves 0x80000002 to 0x80000004, 16 bytes each, for 48 bytes in
        // total.
        if (nMaxExt >= 0x80000004u) {
            char szName[49];
            for (unsigned i = 0; i < 3; ++i) {
                __get_cpuid(0x80000002u + i, &a, &b, &c, &d);
                std::memcpy(szName + i * 16, &a, 4);
                std::memcpy(szName + i * 16 + 4, &b, 4);
                std::memcpy(szName + i * 16 + 8, &c, 4);
                std::memcpy(szName + i * 16 + 12, &d, 4);
            }
            szName[48] = '\0';
            CopyText(pInfo->szName, sizeof(pInfo->szName), szName);
        }
    }
#endif
    // Non-x86 builds, or a failed cpuid, fall back to /proc/cpuinfo.
    if (!bFound) {
        CopyText(pInfo->szVendor, sizeof(pInfo->szVendor), ReadFirstLineValue("/proc/cpuinfo", "vendor_id"));
        CopyText(pInfo->szName, sizeof(pInfo->szName), ReadFirstLineValue("/proc/cpuinfo", "model name"));
    }
    pInfo->dClock = MeasureCpuClock();
}

double MeasureCpuClock()
{
    // The rate the system knows: the highest frequency of the first core,
    // else the current one from /proc/cpuinfo.
    if (FILE* fp = std::fopen("/sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq", "r")) {
        unsigned long long nKHz = 0;
        int n = std::fscanf(fp, "%llu", &nKHz);
        std::fclose(fp);
        // The file is in kHz: 3600000 becomes 3.6e9 Hz.
        if (n == 1 && nKHz > 0) return static_cast<double>(nKHz) * 1000.0;
    }
    std::string strMHz = ReadFirstLineValue("/proc/cpuinfo", "cpu MHz");
    // The fallback is in MHz. If neither source exists, the result is 0.
    if (!strMHz.empty()) return std::strtod(strMHz.c_str(), nullptr) * 1000000.0;
    return 0.0;
}

int CapFreeDiskBytes(unsigned long long nBytes)
{
    // Values above INT_MAX are capped, so 5 GB free reads as 2147483647.
    return nBytes > 2147483647ULL ? 2147483647 : static_cast<int>(nBytes);
}

int GetFreeDiskBytes(const char* dir)
{
    std::string host = (dir && *dir) ? HostPath(dir) : std::string(".");
    struct statvfs sv;
    if (statvfs(host.c_str(), &sv) != 0) return 0;
    // f_bavail counts the blocks available to unprivileged users, in units of f_frsize. A failed
    // statvfs gives 0.
    return CapFreeDiskBytes(static_cast<unsigned long long>(sv.f_bavail) * sv.f_frsize);
}

void SetVramProvider(std::function<void(int*, int*)> fn)
{
    LOGSTATE& st = State();
    std::lock_guard<std::mutex> lock(st.mtx);
    st.fnVram = std::move(fn);
}

// The provider is copied under the lock and run without it, so a provider that itself takes the
// log lock does not block. With no provider, both values are 0.
void GetVRAM(int* pFreeMB, int* pTotalMB)
{
    std::function<void(int*, int*)> fn;
    {
        LOGSTATE& st = State();
        std::lock_guard<std::mutex> lock(st.mtx);
        fn = st.fnVram;
    }
    int nFree = 0, nTotal = 0;
    if (fn) fn(&nFree, &nTotal);
    if (pFreeMB) *pFreeMB = nFree;
    if (pTotalMB) *pTotalMB = nTotal;
}

int GetDDIVersion()
{
    // Every system we run on is newer than the one that needed asking.
    return IsWinVerOrLater(6, 0) ? 9 : 99999;
}

// "123 kB" gives 125952. The result is -1 for no digits, overflow, a leading minus sign, or a unit
// other than kB.
double ParseMeminfoBytes(const char* pszValue)
{
    if (!pszValue) return -1;
    char* pEnd = nullptr;
    errno = 0;
    const unsigned long long n = std::strtoull(pszValue, &pEnd, 10);
    if (pEnd == pszValue || errno != 0 || *pszValue == '-') return -1;
    while (*pEnd == ' ' || *pEnd == '\t') ++pEnd;
    if (std::strncmp(pEnd, "kB", 2) != 0) return -1;
    return static_cast<double>(n) * 1024.0;
}

SYSTEMREPORTFACTS GetSystemReportFacts(const char* pszMeminfo)
{
    SYSTEMREPORTFACTS f;
    char szOs[256];
    GetWinVersionName(szOs, nullptr, nullptr);
    f.strOs = szOs;
    CPUINFO cpu;
    GetCpuInfo(&cpu);
    f.strCpuVendor = cpu.szVendor;
    f.strCpuName = cpu.szName;
    f.dCpuClock = cpu.dClock;

    struct sysinfo si;
    if (sysinfo(&si) == 0) {
        // sysinfo counts in units of mem_unit. If sysinfo fails, the memory fields keep their
        // defaults.
        f.dMemTotal = static_cast<double>(si.totalram) * si.mem_unit;
        f.dMemFree = static_cast<double>(si.freeram) * si.mem_unit;
    }
    // The free line reports the memory available to a program, as the
    // system's "available" figure does: the unused pages and what the
    // system gives up from its caches when asked (the unused pages alone
    // are a small part of it on a machine that has run a while).
    const std::string strAvailable = ReadFirstLineValue(pszMeminfo, "MemAvailable:");
    if (!strAvailable.empty()) {
        const double dAvailable = ParseMeminfoBytes(strAvailable.c_str());
        // MemAvailable replaces freeram only when it parses. Otherwise the sysinfo figure stays.
        if (dAvailable >= 0) f.dMemFree = dAvailable;
    }
    // The address space of the process: its limit, else the user half of a
    // 48-bit address space; free is what the process has not mapped.
    struct rlimit rl;
    double dVirTotal = 140737488355328.0;
    // Only a finite address-space limit replaces the default.
    if (getrlimit(RLIMIT_AS, &rl) == 0 && rl.rlim_cur != RLIM_INFINITY) dVirTotal = static_cast<double>(rl.rlim_cur);
    double dMapped = 0;
    if (FILE* fp = std::fopen("/proc/self/statm", "r")) {
        unsigned long long nPages = 0;
        // The first statm field is the total mapped size in pages.
        if (std::fscanf(fp, "%llu", &nPages) == 1) dMapped = static_cast<double>(nPages) * sysconf(_SC_PAGESIZE);
        std::fclose(fp);
    }
    f.dVirTotal = dVirTotal;
    // Kept at 0 or more even if the mapping exceeds the limit.
    f.dVirFree = dVirTotal > dMapped ? dVirTotal - dMapped : 0;
    f.nDiskFree = GetFreeDiskBytes(nullptr);
    return f;
}

std::string FormatSystemReport(const SYSTEMREPORTFACTS& f)
{
    const double dMB = 1048576.0;
    std::string s;
    s += FormatBounded(LOG_LINE_SIZE, "OS : %s\n", f.strOs.c_str());
    s += FormatBounded(LOG_LINE_SIZE, "CPU : %s %s %d\n", f.strCpuVendor.c_str(), f.strCpuName.c_str(),
                       static_cast<int>(f.dCpuClock * 0.000001));
    s += FormatBounded(LOG_LINE_SIZE, "Mem Total : %.3fMB\n", f.dMemTotal / dMB);
    s += FormatBounded(LOG_LINE_SIZE, "Mem Free : %3.fMB\n", f.dMemFree / dMB);
    s += FormatBounded(LOG_LINE_SIZE, "Vir Total : %.3fMB\n", f.dVirTotal / dMB);
    s += FormatBounded(LOG_LINE_SIZE, "Vir Free : %3.fMB\n", f.dVirFree / dMB);
    // Disk free is the capped int, so at most about 2048 MB is shown.
    s += FormatBounded(LOG_LINE_SIZE, "HD Free : %3.fMB\n", f.nDiskFree / dMB);
    return s;
}

int WriteSystemReport()
{
    return AppendReport(FormatSystemReport(GetSystemReportFacts())) ? 1 : 0;
}

void SetVideoReportProvider(std::function<VIDEOREPORTINFO()> fn)
{
    LOGSTATE& st = State();
    std::lock_guard<std::mutex> lock(st.mtx);
    st.fnVideo = std::move(fn);
}

std::string FormatVideoReport(const VIDEOREPORTINFO& info)
{
    std::string s = info.bWindowed ? "Mode : Window\n" : "Mode : Fullscreen\n";
    s += FormatBounded(LOG_LINE_SIZE, "Bpp : %d\n", info.nBpp);
    if (info.bDirectDraw) {
        s += FormatBounded(LOG_LINE_SIZE, "VRAM Total : %.3fMB\n", info.dVramTotalMB);
        s += FormatBounded(LOG_LINE_SIZE, "VRAM Free : %.3fMB\n", info.dVramFreeMB);
        s += FormatBounded(LOG_LINE_SIZE, "RR : %u\n", info.nRefreshRate);
    }
    // Driver text is added only for Direct3D. A trailing newline is ensured so the next section
    // starts on its own line.
    if (info.bDirect3D && !info.strDriverInfo.empty()) {
        s += info.strDriverInfo;
        if (s.back() != '\n') s += '\n';
    }
    return s;
}

int WriteVideoReport(int bFormats)
{
    (void)bFormats;   // the provider decides what its section holds
    std::function<VIDEOREPORTINFO()> fn;
    {
        LOGSTATE& st = State();
        std::lock_guard<std::mutex> lock(st.mtx);
        fn = st.fnVideo;
    }
    // With no provider registered, a default-constructed info is formatted.
    VIDEOREPORTINFO info = fn ? fn() : VIDEOREPORTINFO();
    return AppendReport(FormatVideoReport(info)) ? 1 : 0;
}

// ------------------------------------------------------------------ step log

void InitECLog(int bEnable, const char* path)
{
    LOGSTATE& st = State();
    std::lock_guard<std::mutex> lock(st.mtx);
    bECLog.store(bEnable ? 1 : 0);
    st.strECPath = path ? path : "";
    // Clearing bECOpened makes the next step line truncate the new file.
    st.bECOpened = false;
}

int WriteECText(const char* text)
{
    if (!bECLog.load()) return 0;
    return AppendEC(std::string(text ? text : "") + "\n") ? 1 : 0;
}

int WriteECLine(const char* text)
{
    return WriteECText(text);
}

int WriteEC(const char* fmt, ...)
{
    // Checked here too so that nothing is formatted while the step log is off.
    if (!bECLog.load()) return 0;
    va_list ap;
    va_start(ap, fmt);
    std::string s = VFormatBounded(REPORT_LINE_LIMIT, fmt, ap);
    va_end(ap);
    return WriteECText(s.c_str());
}

int WriteECAndClose(const char* fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    std::string s = VFormatBounded(LOG_LINE_SIZE, fmt, ap);
    va_end(ap);
    WriteECText(s.c_str());
    AppendReport(s + "\n");
    // The fatal close is requested after both writes, whether or not they succeeded, and the
    // result is always 1.
    PostCloseRequest(CLOSE_FATAL);
    return 1;
}
