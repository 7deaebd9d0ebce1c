#pragma once
// Content rules of the tools that only a whole scene completes, for --check-content: every tool
// placed in a scene has the slider that shows its tank or battery (a template leaves that
// reference to the scene's overrides).
void AddToolChecks();
