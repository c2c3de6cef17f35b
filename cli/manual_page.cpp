// SPDX-License-Identifier: MIT
#include "manual_page.h"

#include <initializer_list>
#include <string_view>

#include "core/version.h"
#include "help.h"
#include "option_table.h"

namespace vornconv_cli {

namespace {

// Appends the parts in turn: no temporary string for each + (and none of
// g++ 12's false -Wrestrict alarms about them).
void append(std::string& text, std::initializer_list<std::string_view> parts) {
    // Appends each part straight into text, in order.
    for (const std::string_view part : parts) {
        text += part;
    }
}

// Text as roff shows it: a backslash printed as one, a hyphen as the minus
// sign that options are typed with, and no line that starts with a control
// character.
std::string escaped(std::string_view text) {
    // Escapes backslashes and hyphens, and guards a dot or apostrophe that starts a line: ".x-y"
    // becomes "\&.x\-y".
    std::string out;
    bool line_start = true;
    for (const char c : text) {
        if (line_start && (c == '.' || c == '\'')) {
            out += "\\&";
        }
        if (c == '\\') {
            out += "\\e";
        } else if (c == '-') {
            out += "\\-";
        } else {
            out += c;
        }
        // Only the character after a newline counts as a line start; the first character of the
        // text counts too.
        line_start = c == '\n';
    }
    return out;
}

std::string bold(std::string_view text) { return "\\fB" + escaped(text) + "\\fR"; }
std::string italic(std::string_view text) { return "\\fI" + escaped(text) + "\\fR"; }

// Joins, with ", " and in table order, the names of the commands whose bit is in the set.
std::string command_names(command_set commands) {
    std::string names;
    for (const command_row& c : command_table()) {
        if ((commands & bit(c.what)) != 0) {
            names += names.empty() ? "" : ", ";
            names += c.name;
        }
    }
    return names;
}

std::string synopsis() {
    std::string text = ".SH SYNOPSIS\n";
    for (const command_row& c : command_table()) {
        append(text, {".B vornconv ", escaped(c.name), "\n[", italic("OPTIONS"), "]"});
        // Empty entries in required are skipped; each other entry must name an option, since
        // option_named's result is dereferenced without a check.
        for (const std::string_view required : c.required) {
            if (!required.empty()) {
                append(text, {" ", bold(required), " ",
                              italic(expand_words(option_named(required)->placeholder, bit(c.what)))});
            }
        }
        if (!c.values.empty()) {
            append(text, {" ", italic(c.values)});
        }
        text += "\n.br\n";
    }
    // After the per-command lines come the two forms of help: help for one command, then the
    // general --help or --version.
    text += ".B vornconv\n" + italic("COMMAND") + " " + bold("--help") + "\n.br\n";
    text += ".B vornconv\n" + bold("--help") + " | " + bold("--version") + "\n";
    return text;
}

std::string commands_section() {
    std::string text = ".SH COMMANDS\n";
    for (const command_row& c : command_table()) {
        append(text, {".TP\n", bold(c.name), "\n", escaped(c.summary), ".\n", escaped(c.description), "\n.IP\n",
                      escaped(c.outcome), "\n"});
    }
    return text;
}

std::string options_section() {
    std::string text = ".SH OPTIONS\n";
    std::string_view group;
    for (const option_row& row : option_table()) {
        // A new .SS heading is written whenever the group changes, so rows of one group must be
        // adjacent in the table or their heading repeats.
        if (row.group != group) {
            group = row.group;
            append(text, {".SS ", escaped(group), "\n"});
        }
        append(text, {".TP\n", bold(row.name)});
        if (!row.short_name.empty()) {
            append(text, {", ", bold(row.short_name)});
        }
        if (!row.placeholder.empty()) {
            append(text, {" ", italic(expand_words(row.placeholder, row.commands))});
        }
        // The help text is expanded for the commands that take the option before it is escaped.
        append(text, {"\n", escaped(expand_words(row.help, row.commands)), ".\nCommands: ",
                      escaped(command_names(row.commands)), ".\n"});
    }
    return text;
}

}  // namespace

std::string manual_page() {
    // Only the major and minor version go into the page, and the date field of .TH is left empty.
    const std::string version =
        std::to_string(vornconv::core::version_major) + "." + std::to_string(vornconv::core::version_minor);
    std::string text = ".\\\" Made from vornconv's tables of commands and options when it is built.\n";
    text += ".TH VORNCONV 1 \"\" \"vornconv " + version + "\" \"User Commands\"\n";
    text += ".SH NAME\nvornconv \\- convert between temperature and resistance of platinum resistance thermometers\n";
    text += synopsis();
    text += ".SH DESCRIPTION\n"
            "vornconv converts temperatures to resistances and back by the Callendar\\-Van Dusen equation "
            "of IEC 60751, to the last bit of the double the vornconv library gives; prints tables and C "
            "source for firmware; and fits coefficients to calibration points.\n";
    text += commands_section();
    text += options_section();
    // The coefficient lines sit between .nf and .fi so roff keeps their line breaks and spacing.
    text += ".SH COEFFICIENT SETS\nalpha = A + 100 B.\n.PP\n.nf\n" + escaped(coefficient_set_lines()) + ".fi\n";
    text += ".SH EXIT STATUS\n" + escaped(general_outcome_text());
    return text;
}

}  // namespace vornconv_cli
