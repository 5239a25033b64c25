#pragma once
// The long walks over the object lists spend most of their time waiting for
// each object's memory: a walk asks for the lines of an object it will reach
// soon while it works on this one. A hint to the processor only: nothing is
// read or written, so no state depends on it.
#include <cstddef>
#include <cstdint>
#include <vector>

// The lines holding the given members of one object (their addresses are
// taken, never read).
template <class... T>
inline void PrefetchAt(const T*... p) {
    (__builtin_prefetch(static_cast<const void*>(p)), ...);
}

// The nBytes from p on, one request a cache line. Given the size of an
// object the loop is unrolled: a request is then one instruction.
inline void PrefetchBytes(const void* p, std::size_t nBytes) {
    const char* q = static_cast<const char*>(p);
#pragma GCC unroll 32
    for (std::size_t n = 0; n < nBytes; n += 64) __builtin_prefetch(q + n);
}

// The objects of a list of owning pointers in the list's order, for walks
// that ask for an object many places ahead (a short walk spends less time on
// an object than its lines take to arrive: several must be on the way at
// once). The table is made again when the list's serial shows it changed.
// A walk counts the places it passed (erased or not), so that place n +
// ahead is the object it will reach then; one appended during the walk is
// not asked for. A place may name an object gone since the table was made:
// only its address is taken, never what it holds.
template <class T>
class cAheadTable {
public:
    template <class L>
    const std::vector<const T*>& Of(const L& lst) {
        if (m_nSerial != lst.GetSerial()) {
            m_vecObj.clear();
            for (const auto& u : lst) m_vecObj.push_back(u.get());
            m_nSerial = lst.GetSerial();
        }
        return m_vecObj;
    }

private:
    std::vector<const T*> m_vecObj;
    uint64_t m_nSerial = ~uint64_t{0};
};

// At place n of a walk over a table's list: fn(p) for the object nAhead
// places on, when there is one.
template <class T, class Fn>
inline void PrefetchPlace(const std::vector<const T*>& vec, std::size_t n, std::size_t nAhead, Fn fn) {
    if (n + nAhead < vec.size()) fn(vec[n + nAhead]);
}
