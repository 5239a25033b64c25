#pragma once
// A character's flow list and an item's command list, shared between copies
// until one of them changes it.
//
// A stage may place ten thousand characters that all take the same forty
// flows from one palette entry; each holding its own copy would take
// gigabytes. Copies of a list therefore share one body, and the first
// change through a copy gives that copy a body of its own: every holder sees
// the list as its own value, as if each had been copied. Items taking a
// palette entry's commands share them the same way.
//
// A list that has handed out something to change it through (Edit, or any
// non-const access) may still be changed through what it handed out, so it
// is not shared: a copy of it is a full copy. Seal() says that nothing
// handed out is kept any more (a reader calls it once the record is read),
// and copies share again.
//
// Repairs that every holder would make alike, because they depend only on
// the list and the context the records are read in (the normalisations, and
// the writes that normalise first), run on the shared body in place through
// Repair(): the holders of one body are the records of one stage and their
// copies, all in the same context.
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <utility>

#include "foundation/ChkContainers.h"
#include "stage/Flow.h"

class cDataFile;

// What a copy of a list costs in memory (FlowListBytes, CmdListBytes).
inline uint64_t SharedListBytes(const cChkVector<cFlow>& v) { return FlowListBytes(v); }
inline uint64_t SharedListBytes(const cChkVector<cEdCmd>& v) { return CmdListBytes(v); }

template <class T>
class cSharedList {
public:
    using List = cChkVector<T>;
    using iterator = typename List::iterator;
    using const_iterator = typename List::const_iterator;
    using value_type = T;
    using size_type = typename List::size_type;

    cSharedList() = default;
    cSharedList(const cSharedList& o) { ShareOrCopy(o); }
    cSharedList(cSharedList&& o) noexcept : m_pBody(std::move(o.m_pBody)), m_bHandedOut(o.m_bHandedOut) {
        o.m_bHandedOut = false;
    }
    cSharedList(const List& v) : m_pBody(std::make_shared<List>(v)) {}
    cSharedList(size_type n, const T& f) : m_pBody(std::make_shared<List>(n, f)) {}
    cSharedList(std::initializer_list<T> il) : m_pBody(std::make_shared<List>(il)) {}
    cSharedList& operator=(const cSharedList& o) {
        if (this != &o) ShareOrCopy(o);
        return *this;
    }
    cSharedList& operator=(cSharedList&& o) noexcept {
        if (this != &o) {
            m_pBody = std::move(o.m_pBody);
            m_bHandedOut = o.m_bHandedOut;
            o.m_bHandedOut = false;
        }
        return *this;
    }
    cSharedList& operator=(const List& v) {
        Edit() = v;
        return *this;
    }
    cSharedList& operator=(std::initializer_list<T> il) {
        Edit() = List(il);
        return *this;
    }

    // Reading.
    const List& Get() const { return m_pBody ? *m_pBody : EmptyList(); }
    operator const List&() const { return Get(); }
    size_type size() const { return Get().size(); }
    bool empty() const { return Get().empty(); }
    const_iterator begin() const { return Get().begin(); }
    const_iterator end() const { return Get().end(); }
    const_iterator cbegin() const { return Get().begin(); }
    const_iterator cend() const { return Get().end(); }
    const T& operator[](size_type i) const { return Get()[i]; }
    const T& At(int i) const { return Get().At(i); }
    const T& front() const { return Get().front(); }
    const T& back() const { return Get().back(); }
    bool IsValid(int i) const { return Get().IsValid(i); }

    // Changing: the list gets a body of its own first.
    List& Edit();
    iterator begin() { return Edit().begin(); }
    iterator end() { return Edit().end(); }
    T& operator[](size_type i) { return Edit()[i]; }
    T& At(int i) { return Edit().At(i); }
    T& front() { return Edit().front(); }
    T& back() { return Edit().back(); }
    void push_back(const T& f) { Edit().push_back(f); }
    void pop_back() { Edit().pop_back(); }
    template <class... A>
    T& emplace_back(A&&... a) { return Edit().emplace_back(std::forward<A>(a)...); }
    void resize(size_type n) { Edit().resize(n); }
    void resize(size_type n, const T& f) { Edit().resize(n, f); }
    void assign(size_type n, const T& f) { Edit().assign(n, f); }
    template <class It>
    void assign(It first, It last) { Edit().assign(first, last); }
    void clear() {
        m_pBody.reset();
        m_bHandedOut = false;
    }
    void reserve(size_type n) { Edit().reserve(n); }
    iterator erase(const_iterator it) { return EraseAt(it - Get().begin(), 1); }
    iterator erase(const_iterator first, const_iterator last) {
        return EraseAt(first - Get().begin(), last - first);
    }
    template <class It>
    iterator insert(const_iterator pos, It first, It last) {
        const auto n = pos - Get().begin();
        List& v = Edit();
        return v.insert(v.begin() + n, first, last);
    }
    iterator insert(const_iterator pos, const T& f) {
        const auto n = pos - Get().begin();
        List& v = Edit();
        return v.insert(v.begin() + n, f);
    }

    // Nothing handed out to change the list through is kept any more: copies
    // may share it again.
    void Seal() { m_bHandedOut = false; }
    // A copy of the list would share its body (nothing handed out is kept).
    bool IsShareable() const { return !m_bHandedOut; }
    // A repair every holder of the body would make alike (see above), made
    // once on the shared body.
    template <class Fn>
    void Repair(Fn fn) {
        if (!m_pBody) {
            List v;
            fn(v);
            if (!v.empty()) m_pBody = std::make_shared<List>(std::move(v));
            return;
        }
        fn(*m_pBody);
    }
    // A body of its own, still shareable.
    void Unshare();
    // While a file is read, inheritance makes one copy of a palette entry's
    // list and every record inheriting it shares that copy (never the
    // entry's own body, which may belong to another context: the common
    // palette). ReadCopyBytes: the memory that ShareReadCopy, called on a
    // list that shares the entry's body, will build (0 when this read has
    // already copied that body).
    uint64_t ReadCopyBytes(const cDataFile* fp) const;
    void ShareReadCopy(cDataFile* fp);

    // How many holders share the body (tests and benchmarks).
    long Holders() const { return m_pBody ? m_pBody.use_count() : 0; }
    const void* Body() const { return m_pBody.get(); }

private:
    static const List& EmptyList();
    void ShareOrCopy(const cSharedList& o);
    iterator EraseAt(std::ptrdiff_t nAt, std::ptrdiff_t n);

    std::shared_ptr<List> m_pBody;   // null: empty
    bool m_bHandedOut = false;       // something to change the body through was handed out
};

extern template class cSharedList<cFlow>;
extern template class cSharedList<cEdCmd>;
using cFlowList = cSharedList<cFlow>;
using cCmdList = cSharedList<cEdCmd>;
