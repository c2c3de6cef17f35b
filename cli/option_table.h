// SPDX-License-Identifier: MIT
// Every option of vornconv, once: its name, its value placeholder, its help,
// the commands that take it, how its value is read, and what it needs or
// excludes. Parsing, the helps and every legality check read this table, and
// the table of commands beside it.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "failure.h"
#include "options.h"
#include "output.h"

namespace vornconv_cli {

using command_set = unsigned;

constexpr command_set bit(command c) { return 1u << static_cast<unsigned>(c); }

inline constexpr command_set for_conversions = bit(command::resistance) | bit(command::temperature);
inline constexpr command_set for_converting = for_conversions | bit(command::table);
// The commands that describe a sensor and convert with it: all but fit.
inline constexpr command_set for_sensor = for_converting | bit(command::firmware);
inline constexpr command_set for_all = for_sensor | bit(command::fit);
// Every command, the SPRT fit included.
inline constexpr command_set for_every = for_all | bit(command::its90_fit);

// Reads an option's value into the options; returns the message of why the
// value is not one. The command is already in options::what.
using read_function = std::optional<std::string> (*)(options& o, std::string_view name, std::string_view value);

enum class relation_kind { none, needs, excludes };

// Needs one of the other options, or excludes all of them. An other option
// written "--format=c" counts only with that value.
struct relation {
    relation_kind kind = relation_kind::none;
    std::array<std::string_view, 5> others{};
    std::string_view message;
    // Where set: the relation does not hold when this is true.
    bool (*exempt)(const options& o) = nullptr;
};

// In the placeholder and the help, {sets}, {set aliases}, {scales},
// {formats} and {format help} stand for the words of the catalogue, the scales and the output
// formats, those of the command where it matters.
struct option_row {
    std::string_view name = {};
    std::string_view placeholder = {};  // empty: a flag, which takes no value
    std::string_view short_name = {};   // -i for --input, or empty
    std::string_view group = {};        // the heading it is listed under
    std::string_view help = {};         // lines of help
    command_set commands = 0;           // the commands that take it
    read_function read = nullptr;
    std::array<relation, 2> relations{};
    std::string_view words = {};        // the words the value may be, where the placeholder does not list them
};

std::span<const option_row> option_table();

// The row of an option, or nullptr.
const option_row* option_named(std::string_view name);

struct command_row {
    command what = command::resistance;
    std::string_view name = {};
    std::string_view values = {};                // the values it takes on the command line, or empty
    std::array<std::string_view, 3> required{};  // options it cannot run without
    std::string_view summary = {};               // what it does, in a few words
    std::string_view description = {};          // a paragraph
    std::string_view outcome = {};               // what it does with bad input, and its exit status
    // The rules of the command beyond those of its options.
    std::optional<std::string> (*check)(const options& o) = nullptr;
    // How it runs: builds its settings from the options, prints, and
    // returns its exit status or its failure.
    result<int> (*run)(const options& o, output& out) = nullptr;
};

std::span<const command_row> command_table();

const command_row& command_entry(command c);

// The output formats and the commands that print each.
struct format_row {
    std::string_view name;
    output_format format;
    command_set commands;
    std::string_view help;
};

std::span<const format_row> format_table();

// The words that {...} stands for, for the commands of the set.
std::string expand_words(std::string_view text, command_set commands);

}  // namespace vornconv_cli
