// System.dat. An accepted file writes back to a fixed point.
#include "FuzzTarget.h"
#include "RecordFuzz.h"

#include "../../tools/mkdemo/DemoProject.h"
#include "project/SystemData.h"

// Seeds the fuzzer with two saved records: a filled-in demo system and a default-constructed one,
// so mutation starts from both a populated and an empty record.
std::vector<FUZZBYTES> FuzzSeeds() {
    auto pDemo = std::make_unique<cSystemData>();
    MakeDemoSystem(*pDemo);
    auto pDefault = std::make_unique<cSystemData>();
    return {SaveRecordBytes(*pDemo), SaveRecordBytes(*pDefault)};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
    // Static, so it is built once for the whole fuzzing run rather than once per input.
    static cFuzzMessageBox box;
    auto p = std::make_unique<cSystemData>();
    // Input the loader rejects ends here; only an accepted record is checked for a fixed point.
    if (!LoadProjectRecordBytes(*p, pData, nSize)) return 0;
    CheckRecordFixedPoint(*p);
    return 0;
}
