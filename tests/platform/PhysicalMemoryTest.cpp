// The machine's physical memory (GetPhysicalMemoryBytes), read another way:
// the kernel's own total in /proc/meminfo ("MemTotal: N kB"). The two
// readings agree within an eighth (a container may show one of them
// narrowed).
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>

#include "platform/MemoryInfo.h"

namespace {

TEST(MemoryInfo, PhysicalMemoryIsTheKernelsTotal) {
    std::ifstream f("/proc/meminfo");
    std::string strKey;
    uint64_t nKiB = 0;
    while (f >> strKey) {
        if (strKey == "MemTotal:") {
            f >> nKiB;
            break;
        }
        f.ignore(1 << 10, '\n');
    }
    if (nKiB == 0) GTEST_SKIP() << "/proc/meminfo tells no MemTotal";
    const uint64_t nKernel = nKiB * 1024;
    const uint64_t n = GetPhysicalMemoryBytes();
    EXPECT_GE(n, nKernel - nKernel / 8) << nKernel;
    EXPECT_LE(n, nKernel + nKernel / 8) << nKernel;
}

}  // namespace
