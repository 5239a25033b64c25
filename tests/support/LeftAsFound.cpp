/*
 * Keeps a process-wide list of watched installs, and a gtest listener that notes each one's
 * address when a test starts and compares them when it ends. A mismatch fails the ending test and
 * puts the noted install back. WatchInstall must fill the list before the tests run, and
 * ListenForLeftInstalls registers the listener.
 */
#include "LeftAsFound.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct INSTALL {
    const char* pszName;
    std::function<const void*()> fnNow;
    std::function<void(const void*)> fnPutBack;
};

std::vector<INSTALL>& Watched() {
    // A function-local static, so the WatchInstall calls made at static initialisation find it
    // already built in any order of initialisation.
    static std::vector<INSTALL> v;
    return v;
}

class cLeftAsFound : public ::testing::EmptyTestEventListener {
public:
    void OnTestStart(const ::testing::TestInfo&) override {
        m_vFound.clear();
        for (const INSTALL& i : Watched()) m_vFound.push_back(i.fnNow());
    }
    // The listeners' ends are called last to first: a failure added here
    // still counts for the test that ends.
    void OnTestEnd(const ::testing::TestInfo&) override {
        const std::vector<INSTALL>& v = Watched();
        // Bounded by both sizes: an install added during a test has no noted value and is skipped.
        for (size_t n = 0; n < v.size() && n < m_vFound.size(); n++) {
            if (v[n].fnNow() == m_vFound[n]) continue;
            ADD_FAILURE() << "the test left " << v[n].pszName << " other than it found it";
            v[n].fnPutBack(m_vFound[n]);
        }
    }

private:
    std::vector<const void*> m_vFound;
};

}  // namespace

void WatchInstall(const char* pszName, std::function<const void*()> fnNow, std::function<void(const void*)> fnPutBack) {
    Watched().push_back(INSTALL{pszName, std::move(fnNow), std::move(fnPutBack)});
}

// gtest takes ownership of the listener it is given.
void ListenForLeftInstalls() { ::testing::UnitTest::GetInstance()->listeners().Append(new cLeftAsFound); }
