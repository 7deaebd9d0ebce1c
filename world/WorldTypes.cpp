#include "world/WorldTypes.h"

#include "world/Activity.h"

void RegisterWorldTypes() { pc::TypeRegistry::Instance().Register<Activity>("Activity"); }
