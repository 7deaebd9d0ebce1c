/*
 * Registers three console commands that feed the shared Input object with keys, look movement and
 * stick positions. Each handler parses and checks its whole line before it touches Input, so a
 * line refused with a usage message changes no input state.
 */
#include "platform/input/InputConsole.h"

#include <string>

#include "platform/console/Console.h"
#include "platform/input/Input.h"

namespace pc {

namespace {
bool TwoFloats(std::string_view args, glm::vec2& out) {
  // sscanf needs a terminated string, which a string_view does not promise, hence the copy. Both
  // numbers must parse.
  const std::string text(args);
  return std::sscanf(text.c_str(), "%f %f", &out.x, &out.y) == 2;
}
}  // namespace

void AddInputConsoleCommands(Console& console) {
  console.Register("key", [](Console&, std::string_view args, Console::Output& out) {
    const std::string key(Console::NextWord(args));
    const std::string_view state = Console::Trim(args);
    if (key.empty() || (state != "down" && state != "up")) return Console::Fail(out, "usage: key NAME down|up");
    if (state == "down") Input::Current().Press(key);
    else Input::Current().Release(key);
    out.push_back("ok");
    return true;
  });
  console.Register("look", [](Console&, std::string_view args, Console::Output& out) {
    glm::vec2 d;
    if (!TwoFloats(args, d)) return Console::Fail(out, "usage: look DX DY (pixels)");
    Input::Current().AddLookDelta(d);
    out.push_back("ok");
    return true;
  });
  console.Register("stick", [](Console&, std::string_view args, Console::Output& out) {
    const std::string which(Console::NextWord(args));
    glm::vec2 v;
    if ((which != "move" && which != "look") || !TwoFloats(args, v)) return Console::Fail(out, "usage: stick move|look X Y");
    // Each axis is limited on its own: `stick move 2 0.5` sets (1, 0.5), so the direction can
    // change.
    v = glm::clamp(v, glm::vec2(-1.0f), glm::vec2(1.0f));
    if (which == "move") Input::Current().SetMoveStick(v);
    else Input::Current().SetLookStick(v);
    out.push_back("ok");
    return true;
  });
}

}  // namespace pc
