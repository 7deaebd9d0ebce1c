// The console's UI commands:
//   text REF                 the text of the Text on REF, or of the first Text below it
//   tap REF                  a tap at the centre of REF's rect
//   press REF [FINGER]       a finger (0 by default) goes down at the centre of REF's rect
//   release REF [FINGER]     that finger comes up there
// Pointers go through the normal routing, as a player's would: whatever covers REF takes them,
// and the answer is an error unless REF (or the widget it is part of, or one inside it) got
// the pointer and could act on it. REF without a UI rect is a world object: its components get
// the notice directly.
#include <charconv>

#include "platform/console/Console.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiEvents.h"
#include "platform/ui/UiLayer.h"
#include "platform/ui/UiLayout.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiSystem.h"

namespace pc {

namespace {

enum class Gesture { Tap, Press, Release };

std::string OneLine(std::string text) {
  for (size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 2)) text.replace(at, 1, "\\n");
  return text;
}

bool Within(const Entity& inner, const Entity& outer) {
  for (const Entity* e = &inner; e; e = e->Parent())
    if (e == &outer) return true;
  return false;
}

// Whether the pointer reached REF: REF itself, the widget REF is part of, or something inside REF.
bool Reached(const Entity& receiver, const Entity& ref) { return Within(ref, receiver) || Within(receiver, ref); }

bool ReadFinger(std::string_view text, int& finger) {
  if (text.empty()) return true;
  const auto r = std::from_chars(text.data(), text.data() + text.size(), finger);
  return r.ec == std::errc() && r.ptr == text.data() + text.size() && finger >= 0;
}

bool TextCommand(Console& c, std::string_view args, Console::Output& out) {
  Console::Target t;
  std::string error;
  if (Console::Trim(args).empty()) return Console::Fail(out, "usage: text REF");
  if (!c.Resolve(args, t, error)) return Console::Fail(out, error);
  if (t.missing) return Console::Fail(out, std::string(Console::Trim(args)) + " is missing");
  // A hidden label under REF counts only when no shown one does.
  const Text* text = t.entity->GetComponentInChildren<Text>();
  if (!text) text = t.entity->GetComponentInChildren<Text>(true);
  if (!text) return Console::Fail(out, t.entity->Path() + " has no Text");
  out.push_back(OneLine(text->GetText()));
  return true;
}

ComponentNotice NoticeFor(Gesture g) {
  switch (g) {
    case Gesture::Tap: return &ComponentEvents::Tap;
    case Gesture::Press: return &ComponentEvents::PointerDown;
    case Gesture::Release: break;
  }
  return &ComponentEvents::PointerUp;
}

bool PointerCommand(Gesture gesture, Console& c, std::string_view args, Console::Output& out) {
  static constexpr const char* kUsage[] = {"usage: tap REF", "usage: press REF [FINGER]", "usage: release REF [FINGER]"};
  const std::string_view ref = Console::NextWord(args);
  int finger = 0;
  if (ref.empty() || (gesture == Gesture::Tap && !args.empty()) || !ReadFinger(args, finger))
    return Console::Fail(out, kUsage[static_cast<int>(gesture)]);
  Console::Target t;
  std::string error;
  if (!c.Resolve(ref, t, error)) return Console::Fail(out, error);
  if (t.missing) return Console::Fail(out, std::string(ref) + " is missing");
  Entity& e = *t.entity;
  const std::string path = e.Path();
  if (!e.ActiveInHierarchy()) return Console::Fail(out, path + " is not active");

  if (!CanvasOf(e) && !e.GetComponent<UiRect>()) {  // a world object
    SendToComponents(e, NoticeFor(gesture));
    out.push_back("ok");
    return true;
  }
  UiSystem* ui = c.GetWorld().GetSystem<UiSystem>();
  if (!ui) return Console::Fail(out, "the UI system is not running");
  PixelRect rect;
  if (!ui->RectOf(e, rect)) return Console::Fail(out, path + " is not on an active canvas");
  const glm::vec2 at = rect.Center();
  const Ref<Entity> target = &e;

  // The answer comes from what takes the pointer before any handler runs.
  Ref<Entity> receiver;
  bool interactable = true;
  if (gesture == Gesture::Release) {
    if (!ui->IsDown(finger)) return Console::Fail(out, "finger " + std::to_string(finger) + " is not down");
    receiver = ui->PressedBy(finger);
    ui->PointerUp(at, finger);
    if (!receiver) return Console::Fail(out, "finger " + std::to_string(finger) + " was not pressed on the UI");
  } else {
    Entity* widget = ui->WidgetAt(at);
    receiver = widget;
    if (const Selectable* s = widget ? widget->GetComponent<Selectable>() : nullptr) interactable = s->IsInteractable();
    if (gesture == Gesture::Tap) ui->Tap(at);
    else ui->PointerDown(at, finger);
    if (!widget) return Console::Fail(out, "nothing at the centre of " + path + " takes the pointer");
  }
  // A handler may have removed either entity at once.
  const Entity* got = receiver.Get();
  const Entity* asked = target.Get();
  if (got && asked && !Reached(*got, *asked)) return Console::Fail(out, path + " is covered by " + got->Path() + ", which took the pointer");
  if (!interactable) return Console::Fail(out, (got ? got->Path() : path) + " is not interactable");
  out.push_back("ok");
  return true;
}

}  // namespace

void AddUiConsoleCommands(Console& console) {
  console.Register("text", TextCommand);
  console.Register("tap", [](Console& c, std::string_view a, Console::Output& o) { return PointerCommand(Gesture::Tap, c, a, o); });
  console.Register("press", [](Console& c, std::string_view a, Console::Output& o) { return PointerCommand(Gesture::Press, c, a, o); });
  console.Register("release",
                   [](Console& c, std::string_view a, Console::Output& o) { return PointerCommand(Gesture::Release, c, a, o); });
}

}  // namespace pc
