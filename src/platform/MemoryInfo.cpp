#include "platform/MemoryInfo.h"

#include <unistd.h>

uint64_t GetPhysicalMemoryBytes()
{
    const long nPages = sysconf(_SC_PHYS_PAGES);
    const long nPage = sysconf(_SC_PAGE_SIZE);
    if (nPages <= 0 || nPage <= 0) return 0;
    const uint64_t p = static_cast<uint64_t>(nPages), s = static_cast<uint64_t>(nPage);
    return p > UINT64_MAX / s ? UINT64_MAX : p * s;
}
