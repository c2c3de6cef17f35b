#include "options.h"

#include <vector>

#include "help.h"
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

bool options::header_line() const {
    bool named = false;
    for (const column_ref& c : columns) {
        named = named || !c.name.empty();
    }
    return header || named;
}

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
        return usage_problem{"unknown command " + quote(command_name) + ": expected " + command_names()};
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
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::string_view arg = arguments[i];
        if (arg == "--") {
            // Everything after it is a value, negative numbers included.
            o.values.insert(o.values.end(), arguments.begin() + static_cast<std::ptrdiff_t>(i) + 1, arguments.end());
            break;
        }
        if (!arg.starts_with("--")) {
            o.values.push_back(arg);  // a value: a negative number is one too
            continue;
        }
        std::string_view name = arg;
        std::optional<std::string_view> inline_value;
        if (const std::size_t eq = arg.find('='); eq != std::string_view::npos) {
            name = arg.substr(0, eq);
            inline_value = arg.substr(eq + 1);
        }
        const option_row* row = option_named(name);
        if (row == nullptr) {
            return usage_problem{"unknown option " + quote(name) + " (see vornconv " + std::string(c->name) +
                                 " --help)"};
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
