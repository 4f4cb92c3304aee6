/*
 * Checks the parser and the answer built on it against one small set of options, "damage" with a
 * value and "units" without. A table of cases covers accepted and refused lines, and the last
 * checks cover stored values and exit statuses.
 */
#include "tools/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The arguments are taken by value because argv needs writable characters; the copies live until
// parsing is done. "tool" fills argv[0], which the parser skips.
tools::CommandLine Parse(std::vector<std::string> args) {
  std::vector<char*> argv{const_cast<char*>("tool")};
  for (std::string& a : args) argv.push_back(a.data());
  return tools::ParseCommandLine(int(argv.size()), argv.data(), {{"damage", true}, {"units", false}});
}

TEST(CommandLine, OptionsHelpAndRefusals) {
  struct Case {
    std::vector<std::string> args;
    bool help;
    std::string error;  // a part of the reason, empty when accepted
    std::vector<std::string> positional;
  } cases[] = {
      {{"out"}, false, "", {"out"}},
      {{"--help"}, true, "", {}},
      {{"-h", "out"}, true, "", {"out"}},
      {{"--damage=dds", "--units", "out"}, false, "", {"out"}},
      {{"--bogus", "out"}, false, "unknown option --bogus", {"out"}},
      {{"-x", "out"}, false, "unknown option -x", {"out"}},
      {{"--damage", "out"}, false, "needs a value", {"out"}},
      {{"--units=1", "out"}, false, "takes no value", {"out"}},
      {{"--", "--help", "-"}, false, "", {"--help", "-"}},
  };
  for (const Case& c : cases) {
    const std::string name = c.args.empty() ? "" : c.args[0];
    tools::CommandLine line = Parse(c.args);
    EXPECT_EQ(line.help, c.help) << name;
    // An accepted line must leave the error empty, so an unexpected refusal fails here; a refused
    // one needs only part of the message.
    if (c.error.empty())
      EXPECT_EQ(line.error, "") << name;
    else
      EXPECT_NE(line.error.find(c.error), std::string::npos) << name << ": " << line.error;
    // Compared for refused lines too, since the parser goes on collecting positionals after an
    // error.
    EXPECT_EQ(line.positional, c.positional) << name;
  }
  tools::CommandLine line = Parse({"--damage=dds", "out"});
  EXPECT_TRUE(line.Has("damage"));
  EXPECT_EQ(line.Value("damage"), "dds");
  EXPECT_FALSE(line.Has("units"));

  // The answer: help is status 0, a refusal or a wrong count status 2,
  // an accepted line goes on.
  EXPECT_EQ(tools::AnswerCommandLine(Parse({"--help"}), "tool", "usage: tool\n", 1, 1), 0);
  EXPECT_EQ(tools::AnswerCommandLine(Parse({"--bogus", "out"}), "tool", "usage: tool\n", 1, 1), 2);
  // Two positionals against a maximum of one.
  EXPECT_EQ(tools::AnswerCommandLine(Parse({"a", "b"}), "tool", "usage: tool\n", 1, 1), 2);
  EXPECT_EQ(tools::AnswerCommandLine(Parse({"a"}), "tool", "usage: tool\n", 1, 1), std::nullopt);
}

}  // namespace
