// SPDX-License-Identifier: MIT
#include "help.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

#include "filled_text.h"
#include "option_table.h"
#include "core/catalogue.h"
#include "core/curve.h"
#include "core/version.h"

namespace vornconv_cli {

namespace {

constexpr std::size_t usage_width = 42;  // "vornconv ... [OPTIONS] ..." and blanks before the summary
constexpr std::size_t option_width = 25;  // "  --name PLACEHOLDER" and blanks before the help
constexpr std::size_t line_width = 79;

constexpr std::string_view general_outcome =
    "A bad value (not a number, out of range, no solution, a missing cell) leaves\n"
    "its result empty, is named on standard error with its line, and the run\n"
    "goes on. Exit status: 0 all converted, 1 some values bad, points that fit\n"
    "nothing, or output failed, 2 usage error.\n";

// text padded with blanks to width, or followed by a line feed and width
// blanks where it leaves fewer than two.
std::string padded(std::string text, std::size_t width, std::string_view indent) {
    if (text.size() + 2 <= width) {
        return text + std::string(width - text.size(), ' ');
    }
    return text + "\n" + std::string(indent) + std::string(width, ' ');
}

std::string usage_line(const command_row& c, bool first) {
    std::string line = "vornconv ";
    line += c.name;
    line += std::string(c.name.size() < 11 && !c.values.empty() ? 11 - c.name.size() : 0, ' ');
    line += " [OPTIONS]";
    for (const std::string_view required : c.required) {
        if (!required.empty()) {
            line += ' ';
            line += required;
            line += ' ';
            line += expand_words(option_named(required)->placeholder, bit(c.what));
        }
    }
    if (!c.values.empty()) {
        line += ' ';
        line += c.values;
    }
    const std::string_view indent = first ? "usage: " : "       ";
    std::string text(indent);
    text += padded(line, usage_width, "       ");
    text += c.summary;
    return text + "\n";
}

std::string option_lines(const option_row& row, command_set commands) {
    std::string head = "  ";
    if (!row.short_name.empty()) {
        head += row.short_name;
        head += ", ";
    }
    head += row.name;
    if (!row.placeholder.empty()) {
        head += ' ';
        head += expand_words(row.placeholder, commands);
    }
    return filled(padded(head, option_width, ""), option_width, expand_words(row.help, commands),
                  std::string(option_width, ' '), line_width);
}

// The options that any of the commands takes, under their headings.
std::string option_groups(command_set commands) {
    std::string text;
    std::string_view group;
    for (const option_row& row : option_table()) {
        if ((row.commands & commands) == 0) {
            continue;
        }
        if (row.group != group) {
            group = row.group;
            text += '\n';
            text += group;
            text += ":\n";
        }
        text += option_lines(row, commands);
    }
    return text;
}

// The catalogue of sets, where --set is among the options.
std::string set_lines(command_set commands) {
    if ((option_named("--set")->commands & commands) == 0) {
        return {};
    }
    return "\ncurves (--set): alpha, the mean slope from 0 to 100 degC; the range in degC:\n" +
           coefficient_set_lines();
}

}  // namespace

std::string general_help() {
    std::string text;
    bool first = true;
    for (const command_row& c : command_table()) {
        text += usage_line(c, first);
        first = false;
    }
    text += "       " + padded("vornconv COMMAND --help", usage_width, "") + "the options of one command\n";
    text += "       vornconv --help | --version\n";
    std::string_view previous;
    for (const command_row& c : command_table()) {
        if (c.description != previous) {
            text += '\n';
            text += c.description;
            text += '\n';
            previous = c.description;
        }
    }
    return text + option_groups(for_every) + set_lines(for_every) + "\n" + std::string(general_outcome);
}

std::string command_help(command what) {
    const command_row& c = command_entry(what);
    return usage_line(c, true) + "\n" + std::string(c.description) + "\n" + option_groups(bit(what)) +
           set_lines(bit(what)) + "\n" +
           std::string(c.outcome) + "\n";
}

std::string coefficient_set_lines() {
    constexpr std::size_t name_width = 14;
    constexpr std::size_t alpha_width = 12;
    constexpr std::size_t range_width = 13;
    std::string text;
    for (const vornconv::core::catalogue_entry& entry : vornconv::core::catalogue) {
        std::string name = "  ";
        name += entry.name;
        if (!entry.alias.empty() && entry.alias != entry.name) {
            name += " (";
            name += entry.alias;
            name += ')';
        }
        std::string alpha;
        std::string range;
        if (entry.built_in) {
            char digits[32];
            std::snprintf(digits, sizeof digits, "%.6g",
                          vornconv::core::mean_slope(vornconv::core::curve_of(entry, 100.0)));
            alpha = digits;
            range = number_text(entry.lo) + " to " + number_text(entry.hi);
        }
        constexpr std::size_t curve_column = name_width + alpha_width + range_width;
        text += filled(padded(name, name_width, "") + padded(alpha, alpha_width, std::string(name_width, ' ')) +
                           padded(range, range_width, std::string(name_width + alpha_width, ' ')),
                       curve_column, entry.curve, std::string(curve_column, ' '), line_width);
    }
    return text;
}

std::string general_outcome_text() { return std::string(general_outcome); }

std::string version_text() {
    std::string text = "vornconv " + vornconv::core::version_string();
    text += " (library version " + std::to_string(vornconv::core::version_number) + ")\n";
    return text;
}

}  // namespace vornconv_cli
