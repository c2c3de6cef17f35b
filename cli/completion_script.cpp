// SPDX-License-Identifier: MIT
#include "completion_script.h"

#include <initializer_list>
#include <string_view>
#include <vector>

#include "option_table.h"

namespace vornconv_cli {

namespace {

// Appends the parts in turn: no temporary string for each + (and none of
// g++ 12's false -Wrestrict alarms about them).
void append(std::string& text, std::initializer_list<std::string_view> parts) {
    for (const std::string_view part : parts) {
        text += part;
    }
}

// The words a value may be, where its row or its placeholder lists them
// (C|F|K), separated by blanks; empty where the value is free.
std::string value_words(const option_row& row, command_set commands) {
    const std::string placeholder = expand_words(row.words.empty() ? row.placeholder : row.words, commands);
    if (placeholder.find('|') == std::string::npos || placeholder.find(' ') != std::string::npos) {
        return {};
    }
    std::string words = placeholder;
    for (char& c : words) {
        c = c == '|' ? ' ' : c;
    }
    return words;
}

std::string spellings(const option_row& row) {
    std::string text(row.name);
    if (!row.short_name.empty()) {
        text += "|";
        text += row.short_name;
    }
    return text;
}

std::string command_case(const command_row& c) {
    const command_set commands = bit(c.what);
    std::string options = "--help";
    std::string files;
    std::string words;
    std::string free_values;
    for (const option_row& row : option_table()) {
        if ((row.commands & commands) == 0) {
            continue;
        }
        options += " ";
        options += row.name;
        if (!row.short_name.empty()) {
            options += " ";
            options += row.short_name;
        }
        if (row.placeholder.empty()) {
            continue;
        }
        const std::string listed = value_words(row, commands);
        if (row.placeholder == "FILE") {
            append(files, {files.empty() ? "" : "|", spellings(row)});
        } else if (!listed.empty()) {
            append(words, {"        ", spellings(row), ") COMPREPLY=($(compgen -W '", listed, "' -- \"$cur\")); return ;;\n"});
        } else {
            append(free_values, {free_values.empty() ? "" : "|", spellings(row)});
        }
    }
    std::string text;
    append(text, {"    ", c.name, ")\n"});
    text += "        case $prev in\n";
    if (!files.empty()) {
        append(text, {"        ", files, ") COMPREPLY=($(compgen -f -- \"$cur\")); return ;;\n"});
    }
    text += words;
    if (!free_values.empty()) {
        append(text, {"        ", free_values, ") return ;;\n"});
    }
    text += "        esac\n";
    append(text, {"        options='", options, "' ;;\n"});
    return text;
}

}  // namespace

std::string bash_completion() {
    std::string commands;
    for (const command_row& c : command_table()) {
        commands += std::string(c.name) + " ";
    }
    std::string text =
        "# bash completion for vornconv, made from its tables of commands and options when it is built.\n"
        "_vornconv() {\n"
        "    local cur=${COMP_WORDS[COMP_CWORD]}\n"
        "    local prev=${COMP_WORDS[COMP_CWORD-1]}\n"
        "    local options\n"
        "    COMPREPLY=()\n"
        "    if ((COMP_CWORD == 1)); then\n"
        "        COMPREPLY=($(compgen -W '" +
        commands +
        "--help --version' -- \"$cur\"))\n"
        "        return\n"
        "    fi\n"
        "    case ${COMP_WORDS[1]} in\n";
    for (const command_row& c : command_table()) {
        text += command_case(c);
    }
    text +=
        "    *) return ;;\n"
        "    esac\n"
        "    if [[ $cur == -* ]]; then\n"
        "        COMPREPLY=($(compgen -W \"$options\" -- \"$cur\"))\n"
        "    fi\n"
        "}\n"
        "complete -F _vornconv vornconv\n";
    return text;
}

}  // namespace vornconv_cli
