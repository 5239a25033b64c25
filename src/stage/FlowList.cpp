/*
 * Implements the copy-on-write list declared in FlowList.h. Copies share one body through a
 * shared_ptr unless the source has handed out mutable access, in which case they copy it in full.
 * Edit gives the list a body of its own before any change and marks it as handed out; Seal clears
 * that mark. During a file read, ShareReadCopy lets every record that inherits one palette body
 * share a single copy, registered with the cDataFile.
 */
#include "stage/FlowList.h"

#include "foundation/Record.h"

template <class T>
const typename cSharedList<T>::List& cSharedList<T>::EmptyList() {
    // A null body reads as this one static empty list.
    static const List empty;
    return empty;
}

template <class T>
void cSharedList<T>::ShareOrCopy(const cSharedList& o) {
    if (!o.m_pBody) m_pBody.reset();
    else if (o.m_bHandedOut) m_pBody = std::make_shared<List>(*o.m_pBody);
    else m_pBody = o.m_pBody;
    m_bHandedOut = false;
}

template <class T>
typename cSharedList<T>::List& cSharedList<T>::Edit() {
    if (!m_pBody) m_pBody = std::make_shared<List>();
    else if (m_pBody.use_count() > 1) m_pBody = std::make_shared<List>(*m_pBody);
    m_bHandedOut = true;
    return *m_pBody;
}

template <class T>
void cSharedList<T>::Unshare() {
    // Unlike Edit, this does not mark the list as handed out, so copies still share it.
    if (m_pBody && m_pBody.use_count() > 1) m_pBody = std::make_shared<List>(*m_pBody);
}

template <class T>
typename cSharedList<T>::iterator cSharedList<T>::EraseAt(std::ptrdiff_t nAt, std::ptrdiff_t n) {
    List& v = Edit();
    // The offsets are used on the body that Edit returns, which may be a fresh copy of the one the
    // caller's iterators pointed into.
    return v.erase(v.begin() + nAt, v.begin() + nAt + n);
}

template <class T>
uint64_t cSharedList<T>::ReadCopyBytes(const cDataFile* fp) const {
    // Returns 0 for an empty list or a body this read has already copied.
    if (!m_pBody || (fp && fp->FindSharedCopy(m_pBody.get()))) return 0;
    return SharedListBytes(*m_pBody);
}

template <class T>
void cSharedList<T>::ShareReadCopy(cDataFile* fp) {
    // A body of its own (copied from a list that was not sealed) is already
    // this record's copy.
    if (!m_pBody || !fp || m_pBody.use_count() == 1) return;
    if (std::shared_ptr<void> p = fp->FindSharedCopy(m_pBody.get())) {
        m_pBody = std::static_pointer_cast<List>(p);
    } else {
        std::shared_ptr<List> pSource = std::move(m_pBody);
        m_pBody = std::make_shared<List>(*pSource);
        // Records copying from the copy itself (a palette entry inheriting
        // from one that inherited) share it too.
        fp->KeepSharedCopy(m_pBody.get(), m_pBody, m_pBody);
        const void* pKey = pSource.get();
        fp->KeepSharedCopy(pKey, m_pBody, std::move(pSource));
    }
    m_bHandedOut = false;
}

template class cSharedList<cFlow>;
template class cSharedList<cEdCmd>;
