#include "foundation/SlotPool.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <thread>

#include "platform/PageMemory.h"

cSlotPool::cSlotPool(std::size_t nBytes)
    : m_nBytes(nBytes),
      m_nStride((std::max<std::size_t>(nBytes, 1) + alignof(std::max_align_t) - 1) / alignof(std::max_align_t) *
                alignof(std::max_align_t)) {
    // A block's offset in its chunk is a whole number of strides: it is
    // divided by a shift and a multiplication by the inverse of the
    // stride's odd part modulo 2^64 (exact for exact quotients).
    m_nStrideShift = static_cast<unsigned>(__builtin_ctzll(m_nStride));
    const uint64_t nOdd = m_nStride >> m_nStrideShift;
    uint64_t nInverse = nOdd;   // right in its lowest 3 bits; each step doubles them
    for (int i = 0; i < 5; i++) nInverse *= 2 - nOdd * nInverse;
    m_nStrideInverse = nInverse;
}

void cSlotPool::cLockGuard::Wait(std::atomic<bool>& bBusy) {
    // Reads until the lock looks free (a read leaves the line shared), then
    // tries to take it again.
    for (unsigned n = 0;; n++) {
        if (!bBusy.load(std::memory_order_relaxed) && !bBusy.exchange(true, std::memory_order_acquire)) return;
        if (n < 64) {
#if defined(__x86_64__) || defined(__i386__)
            __builtin_ia32_pause();
#endif
        } else {
            std::this_thread::yield();
        }
    }
}

void cSlotPool::cChunkFree::operator()(std::byte* p) const noexcept {
    if (nBytes) GivePresentPages(p, nBytes);
    else delete[] p;
}

cSlotPool::CHUNK cSlotPool::NewChunk(std::size_t nBytes) {
    if (void* p = TakePresentPages(nBytes)) return CHUNK(static_cast<std::byte*>(p), cChunkFree{nBytes});
    return CHUNK(new std::byte[nBytes](), cChunkFree{0});
}

void cSlotPool::AddChunk() {
    m_vecChunk.push_back(NewChunk(m_nStride * BLOCKS_PER_CHUNK));
    const std::byte* pStart = m_vecChunk.back().get();
    const std::pair<const std::byte*, std::size_t> e{pStart, m_vecChunk.size() - 1};
    m_vecByAddress.insert(std::upper_bound(m_vecByAddress.begin(), m_vecByAddress.end(), e), e);
    m_vecFree.insert(m_vecFree.end(), WORDS_PER_CHUNK, ~uint64_t{0});
}

std::size_t cSlotPool::FreeBlocksHeld() const {
    std::size_t n = 0;
    for (uint64_t w : m_vecFree) n += static_cast<std::size_t>(__builtin_popcountll(w));
    return n;
}

std::size_t cSlotPool::FreeBlocks() const {
    cLockGuard lock(m_bBusy);
    return FreeBlocksHeld();
}

void cSlotPool::Reserve(std::size_t nBlocks) {
    cLockGuard lock(m_bBusy);
    for (std::size_t nFree = FreeBlocksHeld(); nFree < nBlocks; nFree += BLOCKS_PER_CHUNK) {
        AddChunk();
        std::memset(m_vecChunk.back().get(), 0, m_nStride * BLOCKS_PER_CHUNK);
    }
}

void* cSlotPool::Take(std::size_t nBytes) {
    if (nBytes != m_nBytes) return ::operator new(nBytes);
    cLockGuard lock(m_bBusy);
    std::size_t w = m_nFirstWord;
    while (w < m_vecFree.size() && m_vecFree[w] == 0) w++;
    // Every block is taken: a new chunk, all of it free.
    if (w == m_vecFree.size()) AddChunk();
    const int nBit = __builtin_ctzll(m_vecFree[w]);
    m_vecFree[w] &= m_vecFree[w] - 1;
    m_nFirstWord = w;
    const std::size_t nBlock = (w % WORDS_PER_CHUNK) * 64 + static_cast<std::size_t>(nBit);
    return m_vecChunk[w / WORDS_PER_CHUNK].get() + nBlock * m_nStride;
}

void cSlotPool::Give(void* p, std::size_t nBytes) {
    if (!p) return;
    if (nBytes != m_nBytes) {
        ::operator delete(p);
        return;
    }
    const std::byte* q = static_cast<const std::byte*>(p);
    cLockGuard lock(m_bBusy);
    // The chunk holding the block: the last one starting at or before it.
    // Blocks mostly come back in runs from one chunk: the chunk of the last
    // block given back is tried first.
    const std::size_t nChunkBytes = m_nStride * BLOCKS_PER_CHUNK;
    if (m_nLastGiven >= m_vecByAddress.size() || q < m_vecByAddress[m_nLastGiven].first ||
        q >= m_vecByAddress[m_nLastGiven].first + nChunkBytes) {
        auto it = std::upper_bound(m_vecByAddress.begin(), m_vecByAddress.end(), q,
                                   [](const std::byte* a, const auto& e) { return a < e.first; });
        m_nLastGiven = static_cast<std::size_t>(std::prev(it) - m_vecByAddress.begin());
    }
    const auto& e = m_vecByAddress[m_nLastGiven];
    const std::size_t nBlock =
        static_cast<std::size_t>((static_cast<uint64_t>(q - e.first) >> m_nStrideShift) * m_nStrideInverse);
    const std::size_t w = e.second * WORDS_PER_CHUNK + nBlock / 64;
    m_vecFree[w] |= uint64_t{1} << (nBlock % 64);
    m_nFirstWord = std::min(m_nFirstWord, w);
}
