#pragma once
// The pest-control tools and their selector.
void RegisterToolsTypes();
