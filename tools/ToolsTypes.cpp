/*
 * Makes the tools' component types known to the type registry, each under a string equal to its
 * class name, and then adds the content checks that need a whole scene.
 */
#include "tools/ToolsTypes.h"

#include "tools/EffectLifetime.h"
#include "tools/SprayTool.h"
#include "tools/SwatterTool.h"
#include "tools/ToolChecks.h"
#include "tools/ToolManager.h"
#include "tools/VacuumCleaner.h"
#include "tools/VacuumPullEffect.h"

void RegisterToolsTypes() {
  auto& types = pc::TypeRegistry::Instance();
  types.Register<SwatterTool>("SwatterTool");
  types.Register<SprayTool>("SprayTool");
  types.Register<VacuumCleaner>("VacuumCleaner");
  types.Register<ToolManager>("ToolManager");
  types.Register<EffectLifetime>("EffectLifetime");
  types.Register<VacuumPullEffect>("VacuumPullEffect");
  AddToolChecks();
}
