// The command line of vornconv: what to do and with which settings.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vornconv_cli {

enum class command { resistance, temperature, table, fit };

enum class output_format { text, csv, c, json };

// The resistance side as an instrument gives it: a ratio to a reference
// resistor, or an ADC code whose full scale 2^bits stands for that resistor,
// with the resistance of 2-wire leads in series.
struct raw_reading {
    std::optional<double> rref;  // ohms
    int adc_bits = 0;            // 0: no codes
    std::optional<double> lead;  // ohms

    bool ratios() const { return rref.has_value(); }
    bool codes() const { return adc_bits > 0; }
};

// A column of --column: a 1-based number, or a name from the header.
struct column_ref {
    std::size_t number = 0;  // 0 for a name
    std::string name;
};

struct options {
    command what = command::resistance;

    double r0 = 100.0;
    bool r0_given = false;
    std::int32_t type = 0;  // VORN_TYPE_*
    bool type_given = false;
    std::int32_t scale = 0;  // VORN_SCALE_*
    std::optional<std::array<double, 3>> user;
    std::optional<double> alpha, delta, beta;
    std::string calibration;  // --calibration: a file of calibration points, or empty

    // The range that inputs must lie in, in the active scale; nullopt: the
    // default, -200 to 850 degC whatever the scale.
    std::optional<std::array<double, 2>> range;
    bool range_checked = true;

    raw_reading raw;

    output_format format = output_format::text;
    bool format_given = false;
    int digits = -1;  // -1: the shortest form that reads back exactly
    bool strict = false;

    std::vector<column_ref> columns;  // empty: one value a line
    char delimiter = ',';
    bool delimiter_given = false;
    bool header = false;  // the first line of data is a header

    std::optional<double> from, to, step;
    std::string name = "vornconv_table";
    bool name_given = false;

    std::vector<std::string_view> values;  // from the command line
    std::vector<std::string_view> given;   // the options given, by name
};

// Parses the command line; --help and --version print and exit, and any
// usage error exits with its message and status 2.
options parse_arguments(int argc, char** argv);

}  // namespace vornconv_cli
