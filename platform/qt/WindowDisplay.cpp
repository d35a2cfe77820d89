#include "platform/qt/WindowDisplay.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace quorvane {

namespace {

const char* const kAdvice = "; quorvane-batch trains without a window.\n";

std::string Variable(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// The value after the last -name or --name, read as Qt and its xcb platform read their options;
// empty when the option is absent.
std::string OptionValue(std::string_view name, int argc, const char* const* argv) {
  std::string value;
  for (int i = 1; i + 1 < argc; ++i) {
    std::string_view argument = argv[i];
    if (argument.starts_with("--")) argument.remove_prefix(1);
    if (argument.starts_with('-') && argument.substr(1) == name) value = argv[++i];
  }
  return value;
}

enum class EDisplayKind { kX, kWayland };

// The displays the platforms of a list such as "wayland;xcb:option" open, in the order Qt tries
// them; nothing when the list is empty or holds a platform of another kind.
std::optional<std::vector<EDisplayKind>> DisplayKinds(std::string_view platforms) {
  std::vector<EDisplayKind> kinds;
  while (!platforms.empty()) {
    const std::string_view entry = platforms.substr(0, platforms.find(';'));
    platforms.remove_prefix(std::min(platforms.size(), entry.size() + 1));
    const std::string_view name = entry.substr(0, entry.find(':'));
    if (name == "xcb")
      kinds.push_back(EDisplayKind::kX);
    else if (name.starts_with("wayland"))
      kinds.push_back(EDisplayKind::kWayland);
    else
      return std::nullopt;
  }
  if (kinds.empty()) return std::nullopt;
  return kinds;
}

// The line for platforms that failed: the displays they tried by name, or the variables that
// would have named one.
std::string UnopenedLine(const std::vector<EDisplayKind>& kinds, const std::string& xDisplay,
                         const std::string& waylandDisplay) {
  std::string named;
  bool triesX = false, triesWayland = false;
  for (const EDisplayKind kind : kinds) {
    bool& tried = kind == EDisplayKind::kX ? triesX : triesWayland;
    if (tried) continue;
    tried = true;
    const std::string& display = kind == EDisplayKind::kX ? xDisplay : waylandDisplay;
    if (display.empty()) continue;
    if (!named.empty()) named += " nor ";
    named += kind == EDisplayKind::kX ? "the display \"" : "the Wayland display \"";
    named += display + "\"";
  }
  if (!named.empty()) return "quorvane: cannot open " + named + kAdvice;
  const char* unset = !triesWayland ? "DISPLAY is not set"
                      : !triesX     ? "WAYLAND_DISPLAY is not set"
                                    : "neither DISPLAY nor WAYLAND_DISPLAY is set";
  return std::string("quorvane: no display to open (") + unset + ")" + kAdvice;
}

}  // namespace

CDisplayEnvironment ProcessDisplayEnvironment() {
  return {Variable("DISPLAY"), Variable("WAYLAND_DISPLAY"), Variable("QT_QPA_PLATFORM")};
}

CDisplayVerdict JudgeWindowDisplay(const CDisplayEnvironment& environment, int argc,
                                   const char* const* argv) {
  // The command line's platform wins over the environment's, as in Qt.
  std::string platforms = OptionValue("platform", argc, argv);
  if (platforms.empty()) platforms = environment.qtPlatform;
  const bool asked = !platforms.empty();
  // xcb's -display wins over DISPLAY; an empty one leaves DISPLAY in force, as in libxcb.
  std::string xDisplay = OptionValue("display", argc, argv);
  if (xDisplay.empty()) xDisplay = environment.display;

  CDisplayVerdict verdict;
  const std::optional<std::vector<EDisplayKind>> kinds =
      DisplayKinds(asked ? platforms : "wayland;xcb");
  if (!kinds) return verdict;
  verdict.unopened = UnopenedLine(*kinds, xDisplay, environment.waylandDisplay);
  if (!asked && xDisplay.empty() && environment.waylandDisplay.empty())
    verdict.missing = verdict.unopened;
  return verdict;
}

}  // namespace quorvane
