#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace sv::cli {

// Exit codes of sorvik-cli.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1; // the command ran and failed (unreadable file, ...)
inline constexpr int kExitUsage = 2;   // wrong arguments

// The language of the messages a command passes on from the editing session (--lang):
// a code of the built-in table, English unless given. Every command's session takes it.
std::string& cliLanguage();

// Runs sorvik-cli with `args` (without the program name), writing to out and err.
int runSorvikCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

} // namespace sv::cli
