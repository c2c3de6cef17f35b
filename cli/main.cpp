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

// The status of the whole run: 0 if every part was, else the largest.
int run(const options& o) {
    output out;
    out.decimal_comma(o.decimal_comma);
    if (std::FILE* file = open_output(o)) {
        out.to(file, quote(o.output));
    }
    int status = 0;
    if (o.what == command::fit) {
        status = run_fit(o, out);
    } else if (o.what == command::its90_fit) {
        status = run_its90_fit(o, out);
    } else {
        const converter c(o);
        if (o.what == command::table) {
            status = print_table(o, c, out);
        } else if (o.what == command::firmware) {
            status = print_firmware(o, c, out);
        } else if (!o.values.empty()) {
            status = convert_arguments(o, c, out);
        } else {
            const inputs in(o);
            for (const input_file& f : in.files()) {
                status = std::max(status, o.columns.empty() ? convert_lines(o, c, out, f)
                                                            : convert_columns(o, c, out, f));
            }
        }
    }
    out.flush();
    // The --output file is replaced now, with the run's output whole.
    return commit_output() ? status : exit_bad_values;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string_view> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    const parse_result parsed = parse_arguments(arguments);
    if (const auto* problem = std::get_if<usage_problem>(&parsed)) {
        usage_error(problem->message);
    }
    if (const auto* text = std::get_if<printout>(&parsed)) {
        std::fputs(text->text.c_str(), stdout);
        return std::fflush(stdout) == 0 ? 0 : exit_bad_values;
    }
    return run(std::get<options>(parsed));
}
