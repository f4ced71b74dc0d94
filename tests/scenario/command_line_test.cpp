// The real binary refuses bad command lines and resources with a message and
// a non-zero exit, instead of running on (or forever) in an empty scene.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Outcome {
  // Stays -1 when no ordinary exit status is available, a value that no test expects.
  int code = -1;
  std::string output;
};

// Wraps an argument in single quotes for the shell. A quote inside closes the string, adds an
// escaped quote and opens it again: it's becomes 'it'\''s'. An empty argument becomes '', so it
// still reaches the binary as an argument.
std::string Quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// Gives each test a temporary folder with an empty data folder, an empty resources folder and a
// damaged one, and runs the binary as a child process.
class CommandLine : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run side by side out of each other's folders.
    dir_ = fs::temp_directory_path() / ("kelvo-cmdline-" + std::to_string(::getpid()));
    // Clears what an earlier process with the same id may have left behind.
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "data");
    fs::create_directories(dir_ / "empty");
    // Resources whose scene "menu" is damaged and whose "arcade" is missing.
    for (const char* scene : {"loading", "interim", "runner"})
      Write("scenes/" + std::string(scene));
    // Has to follow the loop: Write creates the scenes folder, and an ofstream does not create
    // missing folders. The JSON breaks off inside the array.
    std::ofstream(dir_ / "damaged/scenes/menu.scene") << R"({"roots": [)";
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Writes a valid scene without any objects. An existing file is replaced, which is how a test
  // mends the damaged menu.
  void Write(const std::string& scene) {
    fs::create_directories((dir_ / "damaged" / scene).parent_path());
    std::ofstream(dir_ / "damaged" / (scene + ".scene")) << R"({"roots": []})";
  }

  // Runs the binary through the shell and waits for it to end. The output file is overwritten by
  // each run, so its text is copied into the result.
  Outcome Run(const std::vector<std::string>& args) const {
    std::string cmd = Quote(KELVO_BINARY);
    for (const std::string& a : args) cmd += " " + Quote(a);
    const fs::path out = dir_ / "out.txt";
    // The order matters: stdout goes to the file first, then stderr joins it. Input comes from
    // /dev/null, so the child cannot wait for the terminal.
    cmd += " >" + Quote(out.string()) + " 2>&1 </dev/null";
    Outcome o;
    const int status = std::system(cmd.c_str());
    // system returns a wait status, not the exit code itself, so the code has to be unpacked.
    o.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream f(out);
    o.output.assign(std::istreambuf_iterator<char>(f), {});
    return o;
  }

  fs::path dir_;
};

TEST_F(CommandLine, BadArgumentsAndResourcesEndWithAMessage) {
  const std::string data = (dir_ / "data").string();
  struct Case {
    std::vector<std::string> args;
    int code;
    const char* message;
  };
  // Exit code 2 stands for a command line that is wrong in itself, 1 for one that names a scene,
  // folder or settings file that cannot be used. Sets and levels count from 1, so 0:1 is refused,
  // as is 1:16 where set 1 has 15 levels.
  const std::vector<Case> cases = {
      {{"--scene", "nosuch"}, 1, "no scene \"nosuch\""},
      {{"--scene", "../scenes/menu"}, 1, "no scene"},
      {{"--resources", (dir_ / "empty").string()}, 1, "no scene \"loading\""},
      {{"--resources", (dir_ / "nowhere").string()}, 1, "resources folder not found"},
      {{"--resources", (dir_ / "damaged").string()}, 1, "menu.scene: not valid JSON"},
      {{"--remote-settings", (dir_ / "missing.json").string()},
       1,
       "remote settings file not found"},
      {{"--remote-settings", dir_.string()}, 1, "remote settings file not found"},
      {{"--data-dir", ""}, 2, "--data-dir needs a value DIR, not \"\""},
      {{"--scene", "--frames", "3"}, 2, "--scene needs a value NAME, not the option --frames"},
      {{"--data-dir"}, 2, "--data-dir needs a value DIR"},
      {{"--frames", "many"}, 2, "--frames needs a whole number"},
      {{"--bridge", "phone"}, 2, "--bridge is none, desktop or fake"},
      {{"--sceen", "menu"}, 2, "unknown option --sceen"},
      {{"--level", "2"}, 2, "--level needs SET:LEVEL"},
      {{"--level", "0:1"}, 2, "--level needs SET:LEVEL"},
      {{"--level", "9:1"}, 2, "--level 9:1: there are 3 sets"},
      {{"--level", "1:16"}, 2, "--level 1:16: set 1 has 15 levels"},
      {{"--window", "1024"}, 2, "--window needs WIDTHxHEIGHT"},
      {{"--window", "20x10"}, 2, "--window needs WIDTHxHEIGHT"},
  };
  for (const Case& c : cases) {
    // One headless frame bounds the run, so a bad option accepted by mistake does not leave the
    // test waiting.
    std::vector<std::string> args = {"--headless", "--frames", "1", "--data-dir", data};
    // The case's arguments come last, so a lone --data-dir really is the end of the command line
    // and has no value after it.
    args.insert(args.end(), c.args.begin(), c.args.end());
    const Outcome o = Run(args);
    SCOPED_TRACE(o.output);
    EXPECT_EQ(o.code, c.code) << c.message;
    EXPECT_NE(o.output.find(c.message), std::string::npos) << c.message;
  }
  // The damaged folder with its "menu" mended still lacks "arcade".
  Write("scenes/menu");
  // No option asks for arcade and only one frame is run, yet its absence is reported: the scenes
  // are checked before they are needed.
  const Outcome o = Run({"--headless", "--frames", "1", "--data-dir", data, "--resources",
                         (dir_ / "damaged").string()});
  EXPECT_EQ(o.code, 1);
  EXPECT_NE(o.output.find("no scene \"arcade\""), std::string::npos) << o.output;
}

TEST_F(CommandLine, AGoodCommandLineRunsQuietly) {
  // The value of other0 is itself JSON text held in a string, not a nested object.
  std::ofstream(dir_ / "rs.json") << R"({"other0":"{}"})";
  const Outcome o = Run({"--headless", "--frames", "2", "--data-dir", (dir_ / "data").string(),
                         "--remote-settings", (dir_ / "rs.json").string(), "--scene", "menu"});
  EXPECT_EQ(o.code, 0) << o.output;
  // The scene loading line is printed even without --verbose, while the boot line below must be
  // absent.
  EXPECT_NE(o.output.find("[info] load scene loading"), std::string::npos) << o.output;
  EXPECT_EQ(o.output.find("boot: first scene"), std::string::npos)
      << "ordinary lines only with --verbose";
  const Outcome help = Run({"--help"});
  EXPECT_EQ(help.code, 0);
  EXPECT_NE(help.output.find("--remote-settings FILE"), std::string::npos) << help.output;
}

TEST_F(CommandLine, VerboseShowsEveryLine) {
  const std::string data = (dir_ / "data").string();
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--headless", "--frames", "2", "--data-dir", data, "--verbose"}}) {
    const Outcome o = Run(args);
    EXPECT_EQ(o.code, 0);
    EXPECT_NE(o.output.find("boot: first scene"), std::string::npos) << o.output;
  }
  ::setenv("KELVO_VERBOSE", "1", 1);
  // The child inherits the variable from this process. It is unset right after the run so that
  // later tests stay quiet.
  const Outcome o = Run({"--headless", "--frames", "2", "--data-dir", data});
  ::unsetenv("KELVO_VERBOSE");
  EXPECT_NE(o.output.find("boot: first scene"), std::string::npos) << o.output;
}

}  // namespace
