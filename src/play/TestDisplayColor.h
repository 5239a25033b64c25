#pragma once
// The colour of the test displays drawn over play (the hero's boxes, the
// ranges of distance conditions). The data chooses one of eight colours
// (red, green, blue, yellow, purple, violet, black, rainbow), each a group of
// four palette entries from 208 on: choice c is entry 208 + 4c, plus a cycle
// counter divided by 8, the counter running 0..31 and advancing once per
// drawing, so the display runs through its group. On an 8-bit screen whose
// system settings fix these colours, the palette rotation of the same groups
// animates them instead and the entry stays the group's first.
#include <cstdint>

uint32_t TestDisplayColor(int nChoice, int nCycle);
// The counter after one drawing: 0..31, wrapping from 32 to 0.
int NextTestDisplayCycle(int nCycle);
