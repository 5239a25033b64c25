#pragma once
// The machine's memory, for budgets that scale with it.
#include <cstdint>

// Physical memory of the machine in bytes; 0 when it cannot be told.
uint64_t GetPhysicalMemoryBytes();
