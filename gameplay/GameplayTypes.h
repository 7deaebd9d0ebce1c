#pragma once
// Registers the gameplay core's components.
void RegisterGameplayTypes();
