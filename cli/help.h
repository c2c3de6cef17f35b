// The texts of --help and --version, made from the tables of commands and
// options.
#pragma once

#include <string>

#include "options.h"

namespace vornconv_cli {

// Every command and every option.
std::string general_help();

// One command, with the options that it takes and nothing else.
std::string command_help(command c);

std::string version_text();

}  // namespace vornconv_cli
