#pragma once
// Content rules of a level's story that span entities, for --check-content: every locked door
// has a key in the same scene that a tap picks up.
void AddStoryChecks();
