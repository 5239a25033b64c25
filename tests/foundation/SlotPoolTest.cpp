// The pool of equal-sized blocks and the allocator over it.
#include "foundation/SlotPool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <list>
#include <set>
#include <thread>
#include <vector>

namespace {

TEST(SlotPool, BlocksAreDistinctAlignedAndTheFirstFreeOneIsHandedOut) {
    cSlotPool pool(40);
    // More than a chunk's worth at once: every block its own, aligned for
    // any object, and writable over its whole size.
    std::vector<void*> vecTaken;
    std::set<uintptr_t> setSeen;
    for (int i = 0; i < 600; i++) {
        void* p = pool.Take(40);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % alignof(std::max_align_t), 0u);
        std::memset(p, i & 255, 40);
        EXPECT_TRUE(setSeen.insert(reinterpret_cast<uintptr_t>(p)).second) << i;
        vecTaken.push_back(p);
    }
    // Each block kept what was written to it: no two overlap.
    for (int i = 0; i < 600; i++) EXPECT_EQ(static_cast<unsigned char*>(vecTaken[i])[39], i & 255) << i;
    // Given back in any order, they are handed out in the pool's order: the
    // first chunk's before the second's, within a chunk by address (600
    // blocks fill two chunks of 256 and part of a third).
    pool.Give(vecTaken[500], 40);
    pool.Give(vecTaken[300], 40);
    pool.Give(vecTaken[10], 40);
    pool.Give(vecTaken[7], 40);
    EXPECT_EQ(pool.Take(40), vecTaken[7]);
    EXPECT_EQ(pool.Take(40), vecTaken[10]);
    EXPECT_EQ(pool.Take(40), vecTaken[300]);
    // A block given back before the next take still comes in its place.
    pool.Give(vecTaken[200], 40);
    EXPECT_EQ(pool.Take(40), vecTaken[200]);
    EXPECT_EQ(pool.Take(40), vecTaken[500]);
    // None free: the next block is the third chunk's next one.
    EXPECT_EQ(pool.Take(40), static_cast<char*>(vecTaken[599]) + (static_cast<char*>(vecTaken[599]) -
                                                                     static_cast<char*>(vecTaken[598])));
    // A fresh chunk hands its blocks out in the order of their addresses.
    cSlotPool fresh(24);
    char* a = static_cast<char*>(fresh.Take(24));
    char* b = static_cast<char*>(fresh.Take(24));
    EXPECT_GT(b, a);
    for (void* p : vecTaken) pool.Give(p, 40);
    fresh.Give(a, 24);
    fresh.Give(b, 24);
}

// A block given back after one of an earlier part of the pool does not hide
// that one: the next take is still the first free block (here the first
// chunk's, given back before the second chunk's), then the other.
TEST(SlotPool, ALaterBlockGivenBackDoesNotHideAnEarlierOne) {
    cSlotPool pool(40);
    std::vector<void*> vecTaken;
    for (int i = 0; i < 300; i++) vecTaken.push_back(pool.Take(40));
    pool.Give(vecTaken[5], 40);
    pool.Give(vecTaken[290], 40);
    EXPECT_EQ(pool.Take(40), vecTaken[5]);
    EXPECT_EQ(pool.Take(40), vecTaken[290]);
    for (void* p : vecTaken) pool.Give(p, 40);
}

TEST(SlotPool, OtherSizesComeFromTheHeap) {
    cSlotPool pool(32);
    void* p = pool.Take(32);
    void* q = pool.Take(100);   // not a block: a heap allocation of its own
    std::memset(q, 7, 100);
    pool.Give(q, 100);
    // The heap allocation never went on the pool's list.
    EXPECT_NE(pool.Take(32), q);
    pool.Give(p, 32);
    pool.Give(nullptr, 32);   // nothing to give
}

TEST(SlotPool, ThreadsTakeAndGiveAtOnce) {
    cSlotPool pool(16);
    std::vector<std::thread> vecThread;
    std::vector<int> vecBad(4, 0);
    for (int t = 0; t < 4; t++)
        vecThread.emplace_back([&pool, &vecBad, t] {
            std::vector<uint32_t*> v;
            for (int round = 0; round < 200; round++) {
                for (int i = 0; i < 50; i++) {
                    auto* p = static_cast<uint32_t*>(pool.Take(16));
                    p[0] = static_cast<uint32_t>(t * 1000000 + round * 100 + i);
                    v.push_back(p);
                }
                for (size_t i = 0; i < v.size(); i++)
                    if (v[i][0] != static_cast<uint32_t>(t * 1000000 + round * 100 + static_cast<int>(i))) vecBad[t]++;
                for (uint32_t* p : v) pool.Give(p, 16);
                v.clear();
            }
        });
    for (auto& th : vecThread) th.join();
    EXPECT_EQ(vecBad, std::vector<int>(4, 0));
}

// Threads that take and give a few blocks of one chunk at a time, as fast
// as they can, so that they meet inside the pool: no block is ever handed to
// two of them at once (each finds what it wrote in every block it holds).
TEST(SlotPool, ThreadsMeetingInOneChunkNeverShareABlock) {
    cSlotPool pool(16);
    constexpr int THREADS = 8, ROUNDS = 20000, HELD = 4;
    std::vector<std::thread> vecThread;
    std::vector<int> vecBad(THREADS, 0);
    std::atomic<int> nReady{0};
    for (int t = 0; t < THREADS; t++)
        vecThread.emplace_back([&pool, &vecBad, &nReady, t] {
            nReady++;
            while (nReady.load() < THREADS) std::this_thread::yield();
            uint64_t* ap[HELD];
            for (int round = 0; round < ROUNDS; round++) {
                for (int i = 0; i < HELD; i++) {
                    ap[i] = static_cast<uint64_t*>(pool.Take(16));
                    ap[i][0] = static_cast<uint64_t>(t) << 32 | static_cast<uint64_t>(round * HELD + i);
                }
                for (int i = 0; i < HELD; i++)
                    if (ap[i][0] != (static_cast<uint64_t>(t) << 32 | static_cast<uint64_t>(round * HELD + i))) vecBad[t]++;
                for (int i = 0; i < HELD; i++) pool.Give(ap[i], 16);
            }
        });
    for (auto& th : vecThread) th.join();
    EXPECT_EQ(vecBad, std::vector<int>(THREADS, 0));
}

TEST(SlotPool, AThreadStartedLaterSeesWhatWasTakenAndGivenBefore) {
    // Taken and given while the test may still be the only thread; the
    // thread started after takes the block given back, then the one after
    // the last taken, and the pool goes on from there once it has ended.
    cSlotPool pool(48);
    std::vector<char*> vec;
    for (int i = 0; i < 10; i++) vec.push_back(static_cast<char*>(pool.Take(48)));
    const std::ptrdiff_t nStride = vec[1] - vec[0];
    pool.Give(vec[3], 48);
    char* apThread[2] = {nullptr, nullptr};
    std::thread th([&pool, &apThread] {
        apThread[0] = static_cast<char*>(pool.Take(48));
        apThread[1] = static_cast<char*>(pool.Take(48));
    });
    th.join();
    EXPECT_EQ(apThread[0], vec[3]);
    EXPECT_EQ(apThread[1], vec[9] + nStride);
    EXPECT_EQ(static_cast<char*>(pool.Take(48)), vec[9] + 2 * nStride);
}

TEST(SlotPool, AListOverThePoolAllocatorWorksAsAnyList) {
    std::list<int, cPoolAllocator<int>> a, b;
    for (int i = 0; i < 1000; i++) a.push_back(i);
    for (auto it = a.begin(); it != a.end();) it = *it % 3 == 0 ? a.erase(it) : std::next(it);
    b.splice(b.end(), a, a.begin(), std::next(a.begin(), 10));
    EXPECT_EQ(a.size(), 666u - 10u);
    EXPECT_EQ(b.front(), 1);
    EXPECT_EQ(b.back(), 14);
    a.insert(a.begin(), b.begin(), b.end());
    int nExpect = 1, nCount = 0;
    for (int v : a) {
        EXPECT_EQ(v, nExpect) << nCount;
        nExpect += nExpect % 3 == 1 ? 1 : 2;
        nCount++;
    }
    EXPECT_EQ(nCount, 666);
}

// Reserving makes whole chunks of free blocks (256 a chunk) until the
// number asked for is free, counting the free blocks already there; the
// blocks taken afterwards are the reserved ones, with no new chunk, and
// hold what is written to them. An array pool reserves for its length only.
TEST(SlotPool, ReservedBlocksAreFreeAndTakenWithoutANewChunk) {
    cSlotPool pool(48);
    EXPECT_EQ(pool.FreeBlocks(), 0u);
    pool.Reserve(300);
    EXPECT_EQ(pool.FreeBlocks(), 512u);   // two chunks
    std::vector<void*> vecTaken;
    for (int i = 0; i < 300; i++) {
        vecTaken.push_back(pool.Take(48));
        std::memset(vecTaken.back(), i & 255, 48);
    }
    EXPECT_EQ(pool.FreeBlocks(), 212u);
    EXPECT_EQ(static_cast<unsigned char*>(vecTaken[299])[47], 299 & 255);
    pool.Reserve(212);   // as many as are free: nothing to make
    EXPECT_EQ(pool.FreeBlocks(), 212u);
    pool.Reserve(213);   // one more: a third chunk
    EXPECT_EQ(pool.FreeBlocks(), 468u);
    pool.Give(vecTaken[0], 48);
    EXPECT_EQ(pool.FreeBlocks(), 469u);
    for (void* p : vecTaken) pool.Give(p, 48);

    using Alloc = cArrayPoolAllocator<int32_t, 5>;
    const size_t nThree = Alloc::FreeArrays(3), nFour = Alloc::FreeArrays(4);
    Alloc::Reserve(3, nThree + 1);
    EXPECT_EQ(Alloc::FreeArrays(3), nThree + 256);
    EXPECT_EQ(Alloc::FreeArrays(4), nFour);
    Alloc::Reserve(6, 1000);   // longer arrays come from the heap
    EXPECT_EQ(Alloc::FreeArrays(6), 0u);
}

// Arrays of one to N elements come from a pool per length: an array given
// back is handed out again for the same length; a longer one comes from the
// heap; vectors over the allocator copy and grow as any vector.
TEST(SlotPool, ShortArraysComeFromAPoolPerLength) {
    using Alloc = cArrayPoolAllocator<int64_t, 4>;
    Alloc a;
    int64_t* p3 = a.allocate(3);
    int64_t* p2 = a.allocate(2);
    for (int i = 0; i < 3; i++) p3[i] = i;
    a.deallocate(p3, 3);
    EXPECT_EQ(a.allocate(3), p3);   // the free block of its length
    EXPECT_NE(a.allocate(3), p3);
    a.deallocate(p2, 2);
    EXPECT_EQ(a.allocate(2), p2);
    // The shortest and the longest lengths too: a fresh pool's blocks lie
    // side by side, a stride (the length's bytes rounded up to 16) apart.
    int64_t* p1 = a.allocate(1);
    EXPECT_EQ(a.allocate(1) - p1, 2);
    int64_t* p4 = a.allocate(4);
    EXPECT_EQ(a.allocate(4) - p4, 4);
    int64_t* p9 = a.allocate(9);
    p9[8] = 8;
    a.deallocate(p9, 9);

    std::vector<int64_t, Alloc> v;
    for (int64_t i = 0; i < 10; i++) v.push_back(i);   // past the pools' lengths
    std::vector<int64_t, Alloc> w(v.begin(), v.begin() + 3), x(w);
    EXPECT_EQ(x.size(), 3u);
    EXPECT_EQ(x[2], 2);
    EXPECT_EQ(v[9], 9);
}

}  // namespace
