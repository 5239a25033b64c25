// The world map file. An accepted file writes back to a fixed point.
#include "FuzzTarget.h"
#include "RecordFuzz.h"

#include "../../tools/mkdemo/DemoProject.h"
#include "project/WorldMap.h"

std::vector<FUZZBYTES> FuzzSeeds() {
    auto pDemo = std::make_unique<cWorldMap>();
    MakeDemoWorldMap(*pDemo);
    auto pDefault = std::make_unique<cWorldMap>();
    return {SaveRecordBytes(*pDemo), SaveRecordBytes(*pDefault)};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
    static cFuzzMessageBox box;
    // The read may build up to its budget (a grid of 64 Mi cells from a
    // file cut after its size, a few bytes long).
    FuzzSetAllocLimit(READ_MEMORY_BUDGET + (size_t(16) << 20));
    auto p = std::make_unique<cWorldMap>();
    if (!LoadProjectRecordBytes(*p, pData, nSize)) return 0;
    // Writing such a grid back and reading it again would hold it four
    // times over (WorldMapTest writes a wide map back and reads it): the
    // fixed point is checked here on grids up to 16 Mi cells.
    if (p->m_vCell.size() > (size_t(16) << 20)) return 0;
    FuzzSetAllocLimit(5 * (p->m_vCell.size() * sizeof(int32_t)) + (size_t(256) << 20));
    CheckRecordFixedPoint(*p);
    return 0;
}
