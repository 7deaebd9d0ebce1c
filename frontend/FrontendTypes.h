#pragma once
// Registers the front end's components (start-up, splash, main menu).
void RegisterFrontendTypes();
