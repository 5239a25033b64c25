// The 8-bit blend table file, read as the palette variants are loaded under
// DirectDraw. Every file that opens is taken: its first bytes, up to the
// table's size, become the table, and the rest of the table stays as it was.
#include "FuzzTarget.h"

#include <algorithm>
#include <vector>

#include "graphics/DDBlendTable.h"
#include "graphics/DDFade.h"
#include "graphics/DDSurface.h"

std::vector<FUZZBYTES> FuzzSeeds() {
    // The blend table of a small palette: grey steps and one bright red.
    std::vector<PALETTEENTRY> pal(256);
    for (int i = 0; i < 256; i++) pal[i] = {uint8_t(i), uint8_t(i), uint8_t(i), 0};
    pal[200] = {255, 0, 0, 0};
    FUZZBYTES table(BLEND_TABLE_SIZE);
    DDBuildBlendTable(pal.data(), table.data());
    FUZZBYTES longer = table;
    longer.push_back(9);
    // The whole table and a longer file are only replayed and mutated: a
    // sweep of 65536 bytes would spend the run on one seed.
    return {FUZZBYTES(table.begin(), table.begin() + 300), FUZZBYTES(), FuzzUnsweptSeed(table),
            FuzzUnsweptSeed(longer)};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
    FuzzWriteFile("hbt00.dat", pData, nSize);
    std::vector<uint8_t> table(BLEND_TABLE_SIZE);
    for (size_t i = 0; i < table.size(); i++) table[i] = static_cast<uint8_t>(i * 31 + 7);
    const std::vector<uint8_t> before = table;
    FuzzCheck(DDLoadBlendTable(table.data(), "hbt00.dat"));
    FuzzAccepted();
    FuzzFeature(1, nSize < table.size() ? 0 : nSize == table.size() ? 1 : 2);
    const size_t n = nSize < table.size() ? nSize : table.size();
    FuzzCheck(std::equal(table.begin(), table.begin() + static_cast<long>(n), pData));
    FuzzCheck(std::equal(table.begin() + static_cast<long>(n), table.end(), before.begin() + static_cast<long>(n)));
    return 0;
}
