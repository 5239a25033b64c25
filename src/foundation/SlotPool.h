#pragma once
// A store of equal-sized blocks for objects made and dropped by the
// thousand each frame: blocks are cut from large chunks, and a block given
// back is free again. The block handed out is always the free one that
// comes first, by chunk in the order they were made and by address within
// a chunk: objects made after any removals lie in the order they were made
// as far as the free blocks allow, so a walk over them in that order reads
// memory forwards. Making and dropping one touches no memory but the block
// and a bit of the pool. Chunks stay until the process ends (the most ever
// held at once); their pages are made present when the chunk is made (a
// crowd's objects made in one frame pay no fault a page). Any thread may
// take and give blocks.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>
#if __has_include(<sys/single_threaded.h>)
#include <sys/single_threaded.h>
#define SLOTPOOL_KNOWS_SINGLE_THREAD 1
#else
#define SLOTPOOL_KNOWS_SINGLE_THREAD 0
#endif

class cSlotPool {
public:
    explicit cSlotPool(std::size_t nBytes);
    cSlotPool(const cSlotPool&) = delete;
    cSlotPool& operator=(const cSlotPool&) = delete;

    // A block of nBytes; a size other than the pool's comes from the heap.
    void* Take(std::size_t nBytes);
    // Gives back a block Take handed out for nBytes.
    void Give(void* p, std::size_t nBytes);
    // Makes chunks until at least nBlocks blocks are free, and writes the
    // new chunks' memory once. A virtual machine charges the first write to
    // a page even when the page was made present (about as much again as
    // making it present): blocks that a crowd takes all in one frame,
    // reserved before play, keep that frame short.
    void Reserve(std::size_t nBlocks);
    // How many blocks are free.
    std::size_t FreeBlocks() const;

private:
    // The pool's lock. Play takes and gives from one thread nearly always,
    // and holds the lock only for a few instructions (a new chunk aside):
    // taking it is a single exchange, and a thread that finds it held spins
    // briefly and then yields until it is free. While the process has only
    // the one thread, nothing else can reach the pool and the lock is not
    // touched: a second thread is only ever started by this one, and the
    // start orders everything done before it.
    class cLockGuard {
    public:
        explicit cLockGuard(std::atomic<bool>& bBusy) : m_pBusy(SingleThreaded() ? nullptr : &bBusy) {
            if (m_pBusy && m_pBusy->exchange(true, std::memory_order_acquire)) Wait(*m_pBusy);
        }
        ~cLockGuard() {
            if (m_pBusy) m_pBusy->store(false, std::memory_order_release);
        }
        cLockGuard(const cLockGuard&) = delete;
        cLockGuard& operator=(const cLockGuard&) = delete;

    private:
        static bool SingleThreaded() {
#if SLOTPOOL_KNOWS_SINGLE_THREAD
            return __libc_single_threaded != 0;
#else
            return false;
#endif
        }
        static void Wait(std::atomic<bool>& bBusy);
        std::atomic<bool>* m_pBusy;   // null: the lock is not needed
    };
    static constexpr std::size_t BLOCKS_PER_CHUNK = 256;
    static constexpr std::size_t WORDS_PER_CHUNK = BLOCKS_PER_CHUNK / 64;
    std::size_t m_nBytes;    // the size asked for
    std::size_t m_nStride;   // the block's size, aligned
    unsigned m_nStrideShift = 0;     // the stride's trailing zero bits
    uint64_t m_nStrideInverse = 1;   // the inverse of its odd part, modulo 2^64
    mutable std::atomic<bool> m_bBusy{false};   // held by a thread taking or giving
    // A chunk's memory: present pages from the system (nBytes of them), or
    // the heap (nBytes 0) where the system refuses them.
    struct cChunkFree {
        std::size_t nBytes = 0;
        void operator()(std::byte* p) const noexcept;
    };
    using CHUNK = std::unique_ptr<std::byte[], cChunkFree>;
    static CHUNK NewChunk(std::size_t nBytes);
    void AddChunk();   // a new chunk, all of it free (the lock held)
    std::size_t FreeBlocksHeld() const;   // the same as FreeBlocks, the lock held
    std::vector<CHUNK> m_vecChunk;   // in the order they were made
    std::vector<uint64_t> m_vecFree;   // a bit a block, set while it is free; WORDS_PER_CHUNK words a chunk
    std::vector<std::pair<const std::byte*, std::size_t>> m_vecByAddress;   // chunk start and number, by start
    std::size_t m_nFirstWord = 0;   // no word before it has a free block
    std::size_t m_nLastGiven = 0;   // in m_vecByAddress: the chunk of the last block given back
};

// An allocator whose single objects come from one pool per type (a list's
// nodes, say); arrays come from the heap. It holds no state: every instance
// gives back what another took.
template <class T>
class cPoolAllocator {
public:
    using value_type = T;
    cPoolAllocator() noexcept = default;
    template <class U>
    cPoolAllocator(const cPoolAllocator<U>&) noexcept {}

    T* allocate(std::size_t n) {
        if (n == 1) return static_cast<T*>(Pool().Take(sizeof(T)));
        return std::allocator<T>().allocate(n);
    }
    void deallocate(T* p, std::size_t n) noexcept {
        if (n == 1) Pool().Give(p, sizeof(T));
        else std::allocator<T>().deallocate(p, n);
    }
    template <class U>
    bool operator==(const cPoolAllocator<U>&) const noexcept { return true; }

private:
    static cSlotPool& Pool() {
        static cSlotPool* p = new cSlotPool(sizeof(T));  // outlives every object
        return *p;
    }
};

// An allocator whose arrays of 1 to N elements come from one pool per type
// and length (the short lists of which ten thousand characters may each make
// a copy in one frame); longer arrays come from the heap. It holds no state.
template <class T, std::size_t N>
class cArrayPoolAllocator {
public:
    using value_type = T;
    template <class U>
    struct rebind {
        using other = cArrayPoolAllocator<U, N>;
    };
    cArrayPoolAllocator() noexcept = default;
    template <class U>
    cArrayPoolAllocator(const cArrayPoolAllocator<U, N>&) noexcept {}

    T* allocate(std::size_t n) {
        if (n >= 1 && n <= N) return static_cast<T*>(Pool(n).Take(n * sizeof(T)));
        return std::allocator<T>().allocate(n);
    }
    void deallocate(T* p, std::size_t n) noexcept {
        if (n >= 1 && n <= N) Pool(n).Give(p, n * sizeof(T));
        else std::allocator<T>().deallocate(p, n);
    }
    template <class U>
    bool operator==(const cArrayPoolAllocator<U, N>&) const noexcept { return true; }

    // Makes at least nArrays arrays of length n free in its pool
    // (cSlotPool::Reserve); other lengths come from the heap and are left.
    static void Reserve(std::size_t n, std::size_t nArrays) {
        if (n >= 1 && n <= N) Pool(n).Reserve(nArrays);
    }
    // How many arrays of length n are free in its pool (0 for other lengths).
    static std::size_t FreeArrays(std::size_t n) { return n >= 1 && n <= N ? Pool(n).FreeBlocks() : 0; }

private:
    static cSlotPool& Pool(std::size_t n) {
        // Made all at once (a pool takes no memory before its first block);
        // they outlive every array.
        static cSlotPool* const* a = [] {
            auto** v = new cSlotPool*[N];
            for (std::size_t i = 0; i < N; i++) v[i] = new cSlotPool((i + 1) * sizeof(T));
            return v;
        }();
        return *a[n - 1];
    }
};
