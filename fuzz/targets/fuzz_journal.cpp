// libFuzzer entry point: see pc::fuzz::JournalText in fuzz/FuzzTargets.h.
#include "fuzz/FuzzTargets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return pc::fuzz::JournalText(data, size); }
