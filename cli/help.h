// SPDX-License-Identifier: MIT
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

// The catalogue of sets, a line each: name and alias, alpha = A + 100 B to
// six digits, and the curve.
std::string coefficient_set_lines();

// What every command does with bad input, and the exit status.
std::string general_outcome_text();

}  // namespace vornconv_cli
