// vornconv: converts temperatures and resistances of platinum resistance
// thermometers from the command line, a stream or the columns of a logger
// file, and prints tables. It calls the library through its eight exports
// only, as any other program would.
#include "conversion.h"
#include "fit_command.h"
#include "options.h"
#include "output.h"
#include "streams.h"
#include "table.h"

int main(int argc, char** argv) {
    using namespace vornconv_cli;
    options o = parse_arguments(argc, argv);
    output out;
    if (o.what == command::fit) {
        const int status = run_fit(o, out);
        out.flush();
        return status;
    }
    apply_calibration(o);
    const conversion c(o);
    int status;
    if (o.what == command::table) {
        status = print_table(o, c, out);
    } else if (!o.values.empty()) {
        status = convert_arguments(o, c, out);
    } else if (!o.columns.empty()) {
        status = convert_columns(o, c, out);
    } else {
        status = convert_lines(o, c, out);
    }
    out.flush();
    return status;
}
