/*
 * Adds two console commands that forward to callbacks; each command's lambda owns its callback, so
 * whatever that refers to must live as long as the command can run.
 */
#include "platform/window/WindowConsole.h"

#include "platform/console/Console.h"

namespace pc {

void AddWindowConsoleCommands(Console& console, TakeScreenshot take, DescribeScene describe) {
  console.Register("screenshot", [take = std::move(take)](Console&, std::string_view args, Console::Output& out) {
    if (!take) return Console::Fail(out, "no window");
    const std::string_view file = Console::Trim(args);
    // The whole trimmed argument text is one path, so a name with spaces needs no quotes.
    if (file.empty()) return Console::Fail(out, "usage: screenshot FILE");
    std::string error;
    if (!take(std::filesystem::path(std::string(file)), error)) return Console::Fail(out, error);
    out.push_back("ok");
    return true;
  });
  console.Register("drawn", [describe = std::move(describe)](Console&, std::string_view, Console::Output& out) {
    if (!describe) return Console::Fail(out, "no window");
    out.push_back(describe());
    return true;
  });
}

}  // namespace pc
