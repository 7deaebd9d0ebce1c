#pragma once
// The ad components that serve the whole program (one per run by their tag): the first one
// survives scene loads, a later one removes its own entity at once (switched off now, gone at the
// end of the frame) and takes no further part.
namespace pc {
class Component;
}

namespace ads {

// False when `component`'s entity was a duplicate and has removed itself.
bool KeepOnePerRun(pc::Component& component, const char* tag);

}  // namespace ads
