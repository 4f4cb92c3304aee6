/*
 * Splits the arguments into options, positionals and a help flag, then turns the result into an
 * exit status or leave to go on. Parsing does not stop at a bad option: the first error is kept
 * and the rest still collected.
 */
#include "tools/command_line.h"

#include <cstdio>
#include <cstring>

namespace tools {

CommandLine ParseCommandLine(int argc, char** argv, std::initializer_list<OptionSpec> known) {
  CommandLine line;
  bool optionsEnded = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // A lone "-" is too short to be an option and counts as positional.
    if (optionsEnded || a.size() < 2 || a[0] != '-') {
      line.positional.push_back(a);
      continue;
    }
    if (a == "--") {
      optionsEnded = true;
      continue;
    }
    if (a == "--help" || a == "-h") {
      line.help = true;
      continue;
    }
    const size_t eq = a.find('=');
    // In "--damage=dds" the "=" is at 8, so six characters from 2 give "damage". A single-dash
    // option gets an empty name, which matches nothing.
    const std::string name = a.rfind("--", 0) == 0 ? a.substr(2, eq == std::string::npos ? eq : eq - 2) : "";
    const OptionSpec* match = nullptr;
    for (const OptionSpec& s : known)
      if (!name.empty() && name == s.name) match = &s;
    if (!match) {
      if (line.error.empty()) line.error = "unknown option " + a;
      continue;
    }
    if (match->takesValue != (eq != std::string::npos)) {
      if (line.error.empty())
        line.error = match->takesValue ? "option --" + name + " needs a value (--" + name + "=VALUE)"
                                       : "option --" + name + " takes no value";
      continue;
    }
    // A repeated option keeps its last value.
    line.options[name] = eq == std::string::npos ? std::string() : a.substr(eq + 1);
  }
  return line;
}

std::optional<int> AnswerCommandLine(const CommandLine& line, const char* tool, const char* usage, size_t minPositional,
                                     size_t maxPositional) {
  // Help wins over an error found on the same line.
  if (line.help) {
    std::fputs(usage, stdout);
    return 0;
  }
  std::string error = line.error;
  if (error.empty() && (line.positional.size() < minPositional || line.positional.size() > maxPositional))
    error = "wrong number of arguments";
  if (error.empty()) return std::nullopt;
  std::fprintf(stderr, "%s: %s\n%s", tool, error.c_str(), usage);
  return 2;
}

}  // namespace tools
