#include "tools/ToolChecks.h"

#include <fmt/format.h>

#include "platform/content/ContentLibrary.h"
#include "tools/SprayTool.h"
#include "tools/SwatterTool.h"
#include "tools/VacuumCleaner.h"

namespace {

// Every `Tool` in the scene, shown or hidden, shows its level on the slider in `gauge`; without
// one it could never be refilled.
template <class Tool, class Gauge>
void CheckGauge(const std::vector<pc::Entity*>& roots, const std::string& file, std::vector<std::string>& errors,
                pc::Ref<Gauge> Tool::*gauge, const char* tool, const char* field) {
  for (pc::Entity* root : roots)
    root->ForEachComponentInChildren<Tool>(
        [&](Tool& t) {
          if (!(t.*gauge).IsSet())
            errors.push_back(fmt::format("{}: {}: {} has no {}: it could never show or refill its level", file,
                                         t.GetEntity().Path(), tool, field));
        },
        true);
}

void CheckToolGauges(const std::vector<pc::Entity*>& roots, const std::string& file, std::vector<std::string>& errors) {
  CheckGauge(roots, file, errors, &SprayTool::sprayTankSlider, "SprayTool", "sprayTankSlider");
  CheckGauge(roots, file, errors, &SwatterTool::batterySlider, "SwatterTool", "batterySlider");
  CheckGauge(roots, file, errors, &VacuumCleaner::batterySlider, "VacuumCleaner", "batterySlider");
}

}  // namespace

// A tool's own reference holds or not whatever else in the scene failed to build.
void AddToolChecks() { pc::ContentLibrary::AddSceneCheck("tool gauges", CheckToolGauges, true); }
