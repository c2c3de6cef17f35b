// SPDX-License-Identifier: MIT
// vornconv: converts temperatures and resistances of platinum resistance
// thermometers from the command line, a stream or the columns of a logger
// file, prints tables, and fits coefficients to calibration points. It
// computes with the core's steps, the library's own, and holds no state of
// its own beyond one run's settings.
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "files.h"
#include "messages.h"
#include "option_table.h"
#include "options.h"
#include "output.h"

namespace {

using namespace vornconv_cli;

// The status of the whole run: 0 if every part was, else the largest. A
// usage error prints its message and nothing of what was buffered, and
// leaves an --output file as it was; a failure with status 1 (bad values,
// a fit that failed) keeps what was printed, as every run of status 1 does.
int run(const options& o) {
    output_file target;
    if (checked bad = target.open(o)) {
        print_message(bad->message);
        return bad->status;
    }
    output out;
    out.decimal_comma(o.decimal_comma);
    if (target.file() != nullptr) {
        out.to(target.file(), quote(o.output));
    }
    const result<int> status = command_entry(o.what).run(o, out);
    if (!status.ok() && status.error().status != exit_bad_values) {
        print_message(status.error().message);
        return status.error().status;
    }
    out.flush();
    if (out.error()) {
        print_message(out.error()->message);
        return out.error()->status;
    }
    for (const std::string& warning : out.warnings()) {
        print_message("warning: " + warning);
    }
    if (!status.ok()) {
        print_message(status.error().message);
    }
    // The --output file is replaced now, with the run's output whole.
    if (checked bad = target.commit()) {
        print_message(bad->message);
        return bad->status;
    }
    return status.ok() ? status.value() : status.error().status;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string_view> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    const parse_result parsed = parse_arguments(arguments);
    if (const auto* problem = std::get_if<usage_problem>(&parsed)) {
        print_message(problem->message);
        return exit_usage;
    }
    if (const auto* text = std::get_if<printout>(&parsed)) {
        std::fputs(text->text.c_str(), stdout);
        return std::fflush(stdout) == 0 ? 0 : exit_bad_values;
    }
    return run(std::get<options>(parsed));
}
