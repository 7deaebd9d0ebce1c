#pragma once
// Registers the pests' components and their data asset.
void RegisterPestsTypes();
