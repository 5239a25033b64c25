#pragma once
// Process-wide installs (services, hosts, contexts) that every test must
// leave as it found them. The test environment notes each watched install
// when a test starts and fails the test that leaves another one behind;
// then it puts back what was there, so that the tests after it run as they
// would alone.
#include <functional>

// Watches an install: fnNow tells what is installed now (an address),
// fnPutBack installs a noted one again. Call before the tests run (at static
// initialisation).
void WatchInstall(const char* pszName, std::function<const void*()> fnNow, std::function<void(const void*)> fnPutBack);

// The listener that does the checking; the test environment appends it once.
void ListenForLeftInstalls();

// The address of what a getter returns, and the noted address back as what
// a setter takes.
template <class T>
const void* InstalledAddress(T& r) {
    return static_cast<const void*>(&r);
}
template <class T>
T* NotedInstall(const void* p) {
    return static_cast<T*>(const_cast<void*>(p));
}
