#include "play/ShotList.h"

#include "play/Shot.h"

cShotList::~cShotList() { clear(); }

void cShotList::push_back(std::unique_ptr<cShot> p) {
    if (!p) return;
    m_vecSlot.push_back(std::move(p));
    m_nLive++;
}

cShotList::iterator cShotList::erase(const_iterator it) {
    // The slot is a hole before the shot goes, so that nothing its
    // destruction does finds it in the list.
    std::unique_ptr<cShot> p = Release(it);
    if (!p) return end();
    p.reset();
    return After(it);
}

void cShotList::clear() {
    for (auto& p : m_vecSlot) {
        std::unique_ptr<cShot> q = std::move(p);
        q.reset();
    }
    m_vecSlot.clear();
    m_nLive = 0;
    m_nHoles = 0;
}

void cShotList::Compact() {
    if (m_nHoles == 0) return;
    std::size_t k = 0;
    for (std::size_t n = 0; n < m_vecSlot.size(); n++)
        if (m_vecSlot[n]) {
            if (k != n) m_vecSlot[k] = std::move(m_vecSlot[n]);
            k++;
        }
    m_vecSlot.resize(k);
    m_nHoles = 0;
}
