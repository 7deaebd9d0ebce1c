#pragma once
// Registers the front end's components (start-up, splash, main menu, loading and settings panels).
void RegisterFrontendTypes();
