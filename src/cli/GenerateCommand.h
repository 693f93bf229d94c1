#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace sv::cli {

// sorvik-cli generate: a pattern generator's result written as a project, or added to
// one. KIND is box-joint, jigsaw or watch-band; each NAME=VALUE of `Sets` sets one input
// of the generator (names as generateHelp lists them). A bad value names itself and
// exits with the usage code before anything is read or written.
struct TGenerateRequest {
    std::string Kind;
    std::string Out;
    std::string Into;
    std::vector<std::string> Sets;
};
int runGenerate(const TGenerateRequest& req, std::ostream& out, std::ostream& err);

// The generators' inputs with their defaults, units and limits, for `generate --help`.
std::string generateHelp();

} // namespace sv::cli
