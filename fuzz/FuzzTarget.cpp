// One libFuzzer target; FUZZ_ENTRY names the entry of FuzzEntries.h it drives.
#include "FuzzEntries.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Setup(CROWDQUIZ_ASSETS);
    std::atexit([] { fuzz::Teardown(); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return FUZZ_ENTRY(data, size); }
