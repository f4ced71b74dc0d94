#pragma once
// The game's command line: one table of options, each with its help text and
// the step that reads its value. Add an option by adding a row to the table
// in command_line.cpp (and a field here when it needs one).
#include <span>
#include <string>
#include <string_view>

#include "boot/boot.hpp"

namespace kelvo {

struct CommandLine {
  BootOptions boot;
  bool headless = false;
  bool autoplay = false;
  int mission = 0;      ///< --mission N: the arcade mission the bot flies; 0 for none
  bool arcade = false;  ///< the bot flies the arcade scene (set from --scene and --mission)
  bool verbose = false;
  bool help = false;
  int fps = 60;
  long long frames = -1;  ///< -1: no limit given
  std::string screenshot;
  std::string script;
  std::string record;  ///< window: write the run's input here as an input script
  /// Screen commands joined with ";" that the menu opens when it shows.
  std::string open;
  bool bridgeGiven = false;
  /// --level SET:LEVEL, 1-based as the level list shows them; 0 when not given.
  int levelSet = 0;
  int levelNumber = 0;
  /// --window WxH: the window's size in points; 0 when not given (fit the display).
  int windowWidth = 0;
  int windowHeight = 0;
};

/// Reads the arguments after the program name. False with a message naming
/// the option when an option is unknown, lacks its value, gets another option
/// as its value, or gets a value it cannot use (an empty folder name, a
/// number out of range).
bool ParseCommandLine(std::span<const std::string_view> args, CommandLine& out, std::string* error);
/// The --help text: one line per option of the table.
std::string CommandLineUsage();

}  // namespace kelvo
