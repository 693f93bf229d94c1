#include "cli/SorvikCli.h"

#include <iostream>

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return sv::cli::runSorvikCli(args, std::cout, std::cerr);
}
