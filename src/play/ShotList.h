#pragma once
// The scene's shots in the order they were made, in one array: a walk reads
// the next shot's address from the line it already has instead of chasing
// list nodes. A shot taken out leaves a hole that every walk passes over;
// Compact closes the holes between walks, keeping the order. A shot added
// during a walk is reached by that walk, as on a list, and taking one out
// hands back the next.
#include <cstddef>
#include <iterator>
#include <memory>
#include <type_traits>
#include <vector>

class cShot;

class cShotList {
    using SLOTS = std::vector<std::unique_ptr<cShot>>;

public:
    template <bool bConst>
    class cIter {
        using VEC = std::conditional_t<bConst, const SLOTS, SLOTS>;

    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = std::unique_ptr<cShot>;
        using difference_type = std::ptrdiff_t;
        using reference = std::conditional_t<bConst, const value_type&, value_type&>;
        using pointer = std::conditional_t<bConst, const value_type*, value_type*>;

        cIter() = default;
        cIter(VEC* pVec, std::size_t n) : m_pVec(pVec), m_n(n) {}
        // A list's iterator becomes its const form.
        template <bool b = bConst, class = std::enable_if_t<b>>
        cIter(const cIter<false>& o) : m_pVec(o.m_pVec), m_n(o.m_n) {}

        reference operator*() const { return (*m_pVec)[m_n]; }
        pointer operator->() const { return &(*m_pVec)[m_n]; }
        cIter& operator++() {
            m_n = NextLive(*m_pVec, m_n + 1);
            return *this;
        }
        cIter operator++(int) {
            cIter t = *this;
            ++*this;
            return t;
        }
        // The end is no fixed place: a shot added during a walk comes before it.
        bool operator==(const cIter& o) const { return Place() == o.Place(); }
        bool operator!=(const cIter& o) const { return !(*this == o); }
        // The shot's place in the array (holes counted).
        std::size_t Index() const { return m_n; }

    private:
        friend class cShotList;
        friend class cIter<!bConst>;
        std::size_t Place() const { return m_pVec && m_n < m_pVec->size() ? m_n : END; }
        VEC* m_pVec = nullptr;
        std::size_t m_n = END;
    };
    using iterator = cIter<false>;
    using const_iterator = cIter<true>;
    using value_type = std::unique_ptr<cShot>;

    cShotList() = default;
    cShotList(const cShotList&) = delete;
    cShotList& operator=(const cShotList&) = delete;
    ~cShotList();

    iterator begin() { return {&m_vecSlot, NextLive(m_vecSlot, 0)}; }
    iterator end() { return {&m_vecSlot, END}; }
    const_iterator begin() const { return {&m_vecSlot, NextLive(m_vecSlot, 0)}; }
    const_iterator end() const { return {&m_vecSlot, END}; }
    std::size_t size() const { return m_nLive; }
    bool empty() const { return m_nLive == 0; }
    std::unique_ptr<cShot>& front() { return *begin(); }
    const std::unique_ptr<cShot>& front() const { return *begin(); }

    void push_back(std::unique_ptr<cShot> p);
    // Destroys the shot; the iterator of the next one.
    iterator erase(const_iterator it);
    // Takes the shot out, leaving its hole, and hands it over: the caller
    // destroys it where its destructor is at hand, then asks for the next
    // with After. Null when the place holds no shot.
    std::unique_ptr<cShot> Release(const_iterator it) {
        const std::size_t n = it.m_n;
        if (n >= m_vecSlot.size() || !m_vecSlot[n]) return nullptr;
        m_nLive--;
        m_nHoles++;
        return std::move(m_vecSlot[n]);
    }
    // The first shot after a place.
    iterator After(const_iterator it) { return {&m_vecSlot, it.m_n < END ? NextLive(m_vecSlot, it.m_n + 1) : END}; }
    // Destroys every shot, the oldest first.
    void clear();
    // Closes the holes, keeping the order. No walk may be under way.
    void Compact();

    // The array itself, holes (null) included, for walks by index.
    std::size_t Slots() const { return m_vecSlot.size(); }
    cShot* At(std::size_t n) const { return m_vecSlot[n].get(); }

private:
    static constexpr std::size_t END = ~std::size_t{0};
    static std::size_t NextLive(const SLOTS& v, std::size_t n) {
        while (n < v.size() && !v[n]) n++;
        return n < v.size() ? n : END;
    }
    SLOTS m_vecSlot;
    std::size_t m_nLive = 0;
    std::size_t m_nHoles = 0;
};
