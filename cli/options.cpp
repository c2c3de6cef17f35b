// SPDX-License-Identifier: MIT
#include "options.h"

#include <array>

#include <algorithm>
#include <vector>

#include "help.h"
#include "numbers.h"
#include "messages.h"
#include "option_table.h"

namespace vornconv_cli {

namespace {

// "--name" matches the option given by that name; "--name=value" only with
// that value.
bool matches(const given_option& given, std::string_view wanted) {
    const std::size_t eq = wanted.find('=');
    if (eq == std::string_view::npos) {
        return given.name == wanted;
    }
    return given.name == wanted.substr(0, eq) && given.value == wanted.substr(eq + 1);
}

// The edits (insertions, deletions, substitutions) from one word to another.
std::size_t edit_distance(std::string_view a, std::string_view b) {
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) {
        row[j] = j;
    }
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

// " (did you mean X?)" for the nearest of the words, if one is near: at most
// two edits, and fewer than half the word's letters. Leading dashes count
// for nothing, so -r0 is near --r0.
template <class Words>
std::string suggestion(std::string_view word, const Words& words) {
    const auto bare = [](std::string_view w) { return w.substr(std::min(w.find_first_not_of('-'), w.size())); };
    std::string_view best;
    std::size_t best_distance = 3;
    for (const std::string_view candidate : words) {
        const std::size_t d = edit_distance(bare(word), bare(candidate));
        if (d < best_distance && 2 * d < bare(candidate).size()) {
            best = candidate;
            best_distance = d;
        }
    }
    return best.empty() ? std::string() : " (did you mean " + std::string(best) + "?)";
}

std::vector<std::string_view> command_words() {
    std::vector<std::string_view> words;
    for (const command_row& row : command_table()) {
        words.push_back(row.name);
    }
    return words;
}

std::vector<std::string_view> option_words() {
    std::vector<std::string_view> words;
    for (const option_row& row : option_table()) {
        words.push_back(row.name);
    }
    return words;
}

std::string command_names() {
    std::string names;
    const std::span<const command_row> commands = command_table();
    for (std::size_t k = 0; k < commands.size(); ++k) {
        names += k == 0 ? "" : k + 1 == commands.size() ? " or " : ", ";
        names += commands[k].name;
    }
    return names;
}

// Why an option is not for the command: the one or two commands it is for,
// or a pointer to the command's own help.
std::string not_for(const option_row& row, const command_row& c) {
    std::vector<std::string_view> takers;
    for (const command_row& other : command_table()) {
        if ((row.commands & bit(other.what)) != 0) {
            takers.push_back(other.name);
        }
    }
    if (takers.size() == 1) {
        return std::string(row.name) + ": only for " + std::string(takers[0]);
    }
    if (takers.size() == 2) {
        return std::string(row.name) + ": not for " + std::string(c.name) + " (only for " + std::string(takers[0]) +
               " and " + std::string(takers[1]) + ")";
    }
    return std::string(row.name) + ": not for " + std::string(c.name) + " (see vornconv " + std::string(c.name) +
           " --help)";
}

std::optional<std::string> broken_relation(const options& o, const relation& r) {
    if (r.kind == relation_kind::none || (r.exempt != nullptr && r.exempt(o))) {
        return std::nullopt;
    }
    bool any = false;
    for (const std::string_view other : r.others) {
        any = any || (!other.empty() && o.has(other));
    }
    if (r.kind == relation_kind::needs ? any : !any) {
        return std::nullopt;
    }
    return std::string(r.message);
}

// The rules between options and of the command, once all are read.
std::optional<std::string> broken_rule(const options& o, const command_row& c) {
    for (const option_row& row : option_table()) {
        if (!o.has(row.name)) {
            continue;
        }
        for (const relation& r : row.relations) {
            if (std::optional<std::string> message = broken_relation(o, r)) {
                return message;
            }
        }
    }
    for (const std::string_view required : c.required) {
        if (!required.empty() && !o.has(required)) {
            return std::string(c.name) + ": expected " + std::string(required);
        }
    }
    return c.check != nullptr ? c.check(o) : std::nullopt;
}

}  // namespace

bool options::has(std::string_view option) const {
    for (const given_option& g : given) {
        if (matches(g, option)) {
            return true;
        }
    }
    return false;
}

bool options::named_columns() const {
    bool named = false;
    for (const column_ref& c : columns) {
        named = named || !c.name.empty();
    }
    return named;
}

bool options::header_line() const { return header || has("--header-lines") || named_columns(); }

parse_result parse_arguments(std::span<const std::string_view> arguments) {
    if (arguments.empty()) {
        return usage_problem{"expected a command: " + command_names() + " (see vornconv --help)"};
    }
    const std::string_view command_name = arguments[0];
    if (command_name == "--help" || command_name == "-h") {
        return printout{general_help()};
    }
    if (command_name == "--version") {
        return printout{version_text()};
    }
    const command_row* c = nullptr;
    for (const command_row& row : command_table()) {
        if (row.name == command_name) {
            c = &row;
        }
    }
    if (c == nullptr) {
        // Before a command only the general options --help and --version.
        constexpr std::array<std::string_view, 2> general_options{"--help", "--version"};
        if (command_name.starts_with("-")) {
            const std::string near = suggestion(command_name, general_options);
            if (!near.empty()) {
                return usage_problem{"unknown option " + quote(command_name) + near};
            }
        }
        return usage_problem{"unknown command " + quote(command_name) + suggestion(command_name, command_words()) +
                             ": expected " + command_names()};
    }
    // --help anywhere before -- asks for the command's help, whatever else is given.
    for (const std::string_view arg : arguments.subspan(1)) {
        if (arg == "--") {
            break;
        }
        if (arg == "--help" || arg.starts_with("--help=")) {
            return printout{command_help(c->what)};
        }
    }

    options o;
    o.what = c->what;
    o.arguments = arguments;
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::string_view arg = arguments[i];
        if (arg == "--") {
            // Everything after it is a value, negative numbers included.
            o.values.insert(o.values.end(), arguments.begin() + static_cast<std::ptrdiff_t>(i) + 1, arguments.end());
            break;
        }
        // A value: a negative number is one too, and so is a word that starts
        // with a dash and a digit (a point -40,84.27) or "-" alone. A dash and
        // a letter start an option (-r0 is a misspelt --r0).
        const bool dash_letter = arg.size() > 1 && arg[0] == '-' &&
                                 ((arg[1] >= 'a' && arg[1] <= 'z') || (arg[1] >= 'A' && arg[1] <= 'Z') || arg[1] == '-');
        if (!dash_letter || parse_number(arg).status != number_status::not_a_number) {
            o.values.push_back(arg);
            continue;
        }
        std::string_view name = arg;
        for (const option_row& row : option_table()) {
            if (!row.short_name.empty() && arg == row.short_name) {
                name = row.name;  // -i is --input
            }
        }
        std::optional<std::string_view> inline_value;
        if (const std::size_t eq = arg.find('='); name == arg && eq != std::string_view::npos) {
            name = arg.substr(0, eq);
            inline_value = arg.substr(eq + 1);
        }
        const option_row* row = option_named(name);
        if (row == nullptr) {
            const std::string near = suggestion(name, option_words());
            return usage_problem{"unknown option " + quote(name) +
                                 (near.empty() ? " (see vornconv " + std::string(c->name) + " --help)" : near)};
        }
        if ((row->commands & bit(o.what)) == 0) {
            return usage_problem{not_for(*row, *c)};
        }
        std::string_view value;
        if (row->placeholder.empty()) {
            if (inline_value) {
                return usage_problem{std::string(name) + " takes no value"};
            }
        } else if (inline_value) {
            value = *inline_value;
        } else if (i + 1 < arguments.size()) {
            value = arguments[++i];
        } else {
            return usage_problem{std::string(name) + ": missing value"};
        }
        if (std::optional<std::string> message = row->read(o, row->name, value)) {
            return usage_problem{std::move(*message)};
        }
        o.given.push_back({row->name, value});
    }
    if (std::optional<std::string> message = broken_rule(o, *c)) {
        return usage_problem{std::move(*message)};
    }
    return o;
}

}  // namespace vornconv_cli
