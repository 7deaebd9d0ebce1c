#pragma once
// Registers the world-interaction and story components.
void RegisterWorldTypes();
