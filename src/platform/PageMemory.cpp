/*
 * Takes anonymous private read-write memory from mmap with MAP_POPULATE, so every page is present
 * at once; munmap returns it.
 */
#include "platform/PageMemory.h"

#include <sys/mman.h>

void* TakePresentPages(std::size_t nBytes) {
    if (nBytes == 0) return nullptr;
    void* p = mmap(nullptr, nBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
    return p == MAP_FAILED ? nullptr : p;
}

void GivePresentPages(void* p, std::size_t nBytes) {
    if (p && nBytes) munmap(p, nBytes);
}
