// SPDX-License-Identifier: MIT
// vornconv: converts temperatures and resistances of platinum resistance
// thermometers from the command line, a stream or the columns of a logger
// file, prints tables, and fits coefficients to calibration points. It
// computes with the core's steps, the library's own, and holds no state of
// its own beyond one run's settings.
#include <cstdio>
#include <string_view>
#include <vector>

#include <algorithm>

#include "converter.h"
#include "files.h"
#include "firmware_command.h"
#include "fit_command.h"
#include "its90_fit_command.h"
#include "messages.h"
#include "options.h"
#include "output.h"
#include "streams.h"
#include "table.h"

namespace {

using namespace vornconv_cli;

// The command's status, or its failure.
result<int> run_command(const options& o, output& out) {
    if (o.what == command::fit) {
        return run_fit(o, out);
    }
    if (o.what == command::its90_fit) {
        return run_its90_fit(o, out);
    }
    const result<converter> made = converter::make(o);
    if (!made.ok()) {
        return made.error();
    }
    const converter& c = made.value();
    if (o.what == command::table) {
        return print_table(o, c, out);
    }
    if (o.what == command::firmware) {
        return print_firmware(o, c, out);
    }
    if (!o.values.empty()) {
        return convert_arguments(o, c, out);
    }
    inputs in;
    if (checked bad = in.open(o)) {
        return *bad;
    }
    int status = 0;
    for (const input_file& f : in.files()) {
        const result<int> part = o.columns.empty() ? convert_lines(o, c, out, f) : convert_columns(o, c, out, f);
        if (!part.ok()) {
            return part;
        }
        status = std::max(status, part.value());
    }
    return status;
}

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
    const result<int> status = run_command(o, out);
    if (!status.ok() && status.error().status != exit_bad_values) {
        print_message(status.error().message);
        return status.error().status;
    }
    out.flush();
    if (out.error()) {
        print_message(out.error()->message);
        return out.error()->status;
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
