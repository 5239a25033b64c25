// Memory taken with its pages present: every page is resident before it is
// touched, zeroed and writable, and it is given back.
#include "platform/PageMemory.h"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <vector>

namespace {

TEST(PageMemory, EveryPageIsPresentBeforeItIsTouched) {
    const size_t nPage = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    const size_t nBytes = 64 * nPage + 100;
    auto* p = static_cast<unsigned char*>(TakePresentPages(nBytes));
    ASSERT_NE(p, nullptr);
    const size_t nPages = (nBytes + nPage - 1) / nPage;
    std::vector<unsigned char> vIn(nPages);
    ASSERT_EQ(mincore(p, nBytes, vIn.data()), 0);
    size_t nResident = 0;
    for (unsigned char c : vIn) nResident += c & 1;
    EXPECT_EQ(nResident, nPages);
    for (size_t i = 0; i < nBytes; i += 97) EXPECT_EQ(p[i], 0) << i;
    p[nBytes - 1] = 7;
    EXPECT_EQ(p[nBytes - 1], 7);
    GivePresentPages(p, nBytes);
    EXPECT_EQ(TakePresentPages(0), nullptr);
}

}  // namespace
