// libFuzzer entry point: see pc::fuzz::RemoteConfigAnswer in fuzz/FuzzTargets.h.
#include "fuzz/FuzzTargets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return pc::fuzz::RemoteConfigAnswer(data, size); }
