// The tools' command lines: options spelled "--name" or "--name=VALUE",
// "--help" (or "-h") for the usage, "--" ending the options, and the rest
// as positional arguments. An option the tool does not know is refused.
#pragma once
#include <cstddef>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tools {

struct OptionSpec {
  const char* name;  // without the leading "--"
  bool takesValue;   // "--name=VALUE" when set, plain "--name" when not
};

struct CommandLine {
  bool help = false;
  std::string error;  // why the command line is refused, empty when it is not
  std::vector<std::string> positional;
  std::map<std::string, std::string> options;  // by name; "" for a plain one

  bool Has(const std::string& name) const { return options.count(name) != 0; }
  std::string Value(const std::string& name) const {
    auto it = options.find(name);
    return it == options.end() ? std::string() : it->second;
  }
};

CommandLine ParseCommandLine(int argc, char** argv, std::initializer_list<OptionSpec> known);

// For "--help": the usage on standard output, exit status 0. For a refused
// command line, or a positional count outside [minPositional,
// maxPositional]: the reason and the usage on standard error, status 2.
// Nothing (the tool goes on) otherwise.
std::optional<int> AnswerCommandLine(const CommandLine& line, const char* tool, const char* usage, size_t minPositional,
                                     size_t maxPositional);

}  // namespace tools
