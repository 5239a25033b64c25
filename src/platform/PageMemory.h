#pragma once
// Memory taken from the system a whole range at a time, its pages made
// present in the one request. Memory touched for the first time a page at a
// time pays a fault for each page, which on a virtual machine can cost tens
// of microseconds: ten thousand objects made in one frame could spend most
// of the frame in faults. A range made present at once costs a part of it.
#include <cstddef>

// nBytes of zeroed memory (whole pages are taken), every page present; null
// when the system refuses.
void* TakePresentPages(std::size_t nBytes);
// Gives back what TakePresentPages handed out for nBytes.
void GivePresentPages(void* p, std::size_t nBytes);
