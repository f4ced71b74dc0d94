/*
 * Turns the program's arguments into a CommandLine by looking each one up in a single static
 * table, whose rows pair an option's name and help with a function that stores its value. The
 * parser sees to it that a value is present, the row's function checks and writes it, and a
 * refusal returns through the parser with the option's name in front. The help text is built from
 * the same rows. Arguments apply from left to right on top of what the caller's object already
 * holds, so the later of two values for one option wins.
 */
#include "boot/command_line.hpp"

#include <charconv>
#include <cstdint>
#include <functional>
#include <vector>

namespace kelvo {
namespace {

// The whole text must be the number: from_chars stops at the first character it can't use, so
// "12x" fails the end test, though `out` is already 12 by then. Empty text, a leading space or
// plus sign, and a value too large for T fail as well and leave `out` as it was.
template <class T>
bool ToNumber(std::string_view s, T& out) {
  auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return r.ec == std::errc{} && r.ptr == s.data() + s.size();
}

// What an option does with its value; false with the reason (the option's
// name is added by the caller).
using Apply = std::function<bool(CommandLine&, std::string_view value, std::string* why)>;

// A null `value` also tells the parser to take no further argument, and `apply` then receives an
// empty view.
struct Option {
  const char* name;
  const char* value;  ///< the value's placeholder in the help; nullptr for a flag
  const char* help;
  Apply apply;
};

// Makes the step for an option that accepts any text; the characters are copied, so the field
// doesn't depend on the argument's storage.
Apply Text(std::string CommandLine::*field) {
  return [field](CommandLine& c, std::string_view v, std::string*) {
    c.*field = v;
    return true;
  };
}

// Separate from Text because a pointer to a BootOptions member has to be applied to the nested
// `boot`, not to CommandLine itself.
Apply BootText(std::string BootOptions::*field) {
  return [field](CommandLine& c, std::string_view v, std::string*) {
    c.boot.*field = v;
    return true;
  };
}

// A flag can only be switched on; repeating it changes nothing.
Apply Flag(bool CommandLine::*field) {
  return [field](CommandLine& c, std::string_view, std::string*) {
    c.*field = true;
    return true;
  };
}

// Built on the first call and kept for the whole process, so the pointers Find returns into it
// stay valid. In the rows, `return *why = "...", false` stores the reason and then yields false,
// which needs a non-null `why`.
const std::vector<Option>& OptionTable() {
  static const std::vector<Option> options = {
      {"--headless", nullptr, "run without a window (fixed time step)",
       Flag(&CommandLine::headless)},
      {"--autoplay", nullptr,
       "a bot plays a survival level through the player's inputs (with --scene arcade: "
       "the endless arcade road)",
       Flag(&CommandLine::autoplay)},
      {"--mission", "N", "with --autoplay: the bot flies arcade mission N",
       [](CommandLine& c, std::string_view v, std::string* why) {
         // 0 is refused because the field uses it for "no mission".
         if (!ToNumber(v, c.mission) || c.mission < 1)
           return *why = "needs a mission number from 1", false;
         return true;
       }},
      {"--scene", "NAME", "first scene (default: loading)", BootText(&BootOptions::scene)},
      {"--seed", "N", "random seed",
       [](CommandLine& c, std::string_view v, std::string* why) {
         // Read into a local first, so the optional is filled only by a good number; a seed of 0
         // still counts as given. Being unsigned, it refuses "-1".
         std::uint32_t s = 0;
         if (!ToNumber(v, s)) return *why = "needs a whole number", false;
         c.boot.seed = s;
         return true;
       }},
      {"--fps", "N", "headless frames per simulated second (default 60)",
       [](CommandLine& c, std::string_view v, std::string* why) {
         if (!ToNumber(v, c.fps) || c.fps < 1 || c.fps > 1000)
           return *why = "needs a number from 1 to 1000", false;
         return true;
       }},
      {"--frames", "N", "stop after N frames",
       [](CommandLine& c, std::string_view v, std::string* why) {
         // 0 is accepted, but -1 is not: that value is kept for "no limit given".
         if (!ToNumber(v, c.frames) || c.frames < 0)
           return *why = "needs a whole number of frames", false;
         return true;
       }},
      {"--data-dir", "DIR", "persistent data folder", BootText(&BootOptions::dataDir)},
      {"--resources", "DIR", "game resources folder", BootText(&BootOptions::resourceDir)},
      {"--offline", nullptr, "no network",
       [](CommandLine& c, std::string_view, std::string*) {
         c.boot.offline = true;
         return true;
       }},
      {"--bridge", "KIND",
       "publisher services: desktop (window default), none (headless default), fake",
       [](CommandLine& c, std::string_view v, std::string* why) {
         if (v != "none" && v != "desktop" && v != "fake")
           return *why = "is none, desktop or fake", false;
         c.boot.bridge = v;
         // Tells an explicit "desktop" from the field's default, which is the same text.
         c.bridgeGiven = true;
         return true;
       }},
      {"--script", "FILE", "replay an input script (headless and window)",
       Text(&CommandLine::script)},
      {"--record", "FILE", "window: write the run's input as an input script",
       Text(&CommandLine::record)},
      {"--open", "COMMANDS",
       "screen commands (joined with \";\") the menu opens when it shows, e.g. \"options\"",
       Text(&CommandLine::open)},
      {"--remote-settings", "FILE", "JSON object of remote settings texts",
       BootText(&BootOptions::remoteSettingsFile)},
      {"--screenshot", "FILE", "window: write a PNG of the last frame (with --frames)",
       Text(&CommandLine::screenshot)},
      {"--verbose", nullptr,
       "every log line (also KELVO_VERBOSE=1); default: warnings, errors, "
       "scene changes",
       Flag(&CommandLine::verbose)},
      {"--level", "SET:LEVEL",
       "survival level to fly at once (with --autoplay: the bot's), 1-based as the level list "
       "shows it",
       [](CommandLine& c, std::string_view v, std::string* why) {
         const std::size_t colon = v.find(':');
         // The npos test has to come first: without a colon both substr calls would return the
         // whole text, and "7" would pass as 7:7. "2:5" splits at index 1 into 2 and 5, while
         // "2:5:1" fails because "5:1" is not a number.
         if (colon == std::string_view::npos || !ToNumber(v.substr(0, colon), c.levelSet) ||
             !ToNumber(v.substr(colon + 1), c.levelNumber) || c.levelSet < 1 || c.levelNumber < 1)
           return *why = "needs SET:LEVEL, two numbers from 1 (for example 2:5)", false;
         return true;
       }},
      {"--window", "WxH", "window size in points, any shape (default: 1280x720 or what fits)",
       [](CommandLine& c, std::string_view v, std::string* why) {
         const std::size_t x = v.find('x');
         // Only a lower-case x separates the two: "1024x768" splits at index 4, "1024X768" is
         // refused. Both limits are inclusive.
         if (x == std::string_view::npos || !ToNumber(v.substr(0, x), c.windowWidth) ||
             !ToNumber(v.substr(x + 1), c.windowHeight) || c.windowWidth < 160 ||
             c.windowHeight < 120 || c.windowWidth > 16384 || c.windowHeight > 16384)
           return *why = "needs WIDTHxHEIGHT from 160x120 to 16384x16384 (for example 1024x768)",
                  false;
         return true;
       }},
      {"--help", nullptr, "this text", Flag(&CommandLine::help)},
  };
  return options;
}

const Option* Find(std::string_view name) {
  // The short form is mapped here rather than given a row, so the help lists --help once.
  if (name == "-h") name = "--help";
  for (const Option& o : OptionTable())
    if (name == o.name) return &o;
  return nullptr;
}

}  // namespace

// Stops at the first bad argument; options before it have already been written to `out`. With
// "--fps 30 --headless", the first pass takes two arguments and the second starts at "--headless".
bool ParseCommandLine(std::span<const std::string_view> args, CommandLine& out,
                      std::string* error) {
  auto fail = [&](std::string text) {
    if (error) *error = std::move(text);
    return false;
  };
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view k = args[i];
    const Option* o = Find(k);
    if (!o) return fail("unknown option " + std::string(k) + " (see --help)");
    std::string_view value;
    if (o->value) {
      if (i + 1 >= args.size()) return fail(std::string(k) + " needs a value " + o->value);
      // Moving `i` here keeps the loop from reading the value as the next option.
      value = args[++i];
      // "--scene --headless" is a forgotten value, not a scene named "--headless".
      if (value.starts_with("--"))
        return fail(std::string(k) + " needs a value " + o->value + ", not the option " +
                    std::string(value));
      // A value with a single dash gets past these checks to the row's own, so "--frames -5" is
      // answered with that row's message.
      if (value.empty()) return fail(std::string(k) + " needs a value " + o->value + ", not \"\"");
    }
    // The reasons in the table begin with a verb so that the joined text reads as a sentence, as
    // in "--fps needs a number from 1 to 1000".
    std::string why;
    if (!o->apply(out, value, &why)) return fail(std::string(k) + " " + why);
  }
  return true;
}

std::string CommandLineUsage() {
  std::string out = "kelvo [options]\n";
  for (const Option& o : OptionTable()) {
    std::string left = std::string("  ") + o.name + (o.value ? std::string(" ") + o.value : "");
    // Pads the left column to 24 characters; the size test is needed because resize would cut a
    // longer entry.
    if (left.size() < 24) left.resize(24, ' ');
    out += left + " " + o.help + "\n";
  }
  return out;
}

}  // namespace kelvo
