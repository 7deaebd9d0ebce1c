#pragma once
// Registers every game component type (gameplay, tools, pests, world, frontend, ads).
void RegisterGameTypes();
