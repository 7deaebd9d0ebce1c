#pragma once
// Registers the advertising components.
void RegisterAdvertisingTypes();
