// SPDX-License-Identifier: MIT
// The command line of vornconv: what to do and with which settings.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/catalogue.h"
#include "core/conversion.h"
#include "core/firmware_table.h"
#include "core/its90.h"
#include "core/scales.h"
#include "core/tolerance_classes.h"

namespace vornconv_cli {

// What a calibration certificate states besides the calibration.
struct certificate_fields {
    std::string_view number;
    std::string_view customer;
    std::string_view item;
    std::string_view calibration_date;
    std::string_view issue_date;
    std::string_view reference;   // the reference standard and its traceability
    std::string_view method;
    std::string_view current;     // the measuring current
    std::string_view conditions;
    std::string_view signatory;
};

enum class command { resistance, temperature, table, fit, firmware, its90_fit };

enum class output_format { text, csv, c, json };

// A column of --column: a 1-based number, or a name from the header.
struct column_ref {
    std::size_t number = 0;  // 0 for a name
    std::string name;
};

// An option as given: its name, and its value where it takes one.
struct given_option {
    std::string_view name;
    std::string_view value;
};

struct options {
    command what = command::resistance;

    std::optional<double> r0;           // --r0
    const vornconv::core::catalogue_entry* set = nullptr;  // --set: a row of the catalogue; nullptr: IEC
    vornconv::core::scale_code scale = VORN_SCALE_CELSIUS;
    std::optional<std::array<double, 3>> user;
    std::optional<double> alpha, delta, beta;
    std::string calibration;  // --calibration: a file of calibration points, or empty

    // The range that inputs must lie in, in the active scale; nullopt: the
    // default, -200 to 850 degC whatever the scale.
    std::optional<std::array<double, 2>> range;
    bool range_checked = true;

    vornconv::core::raw_reading raw;

    output_format format = output_format::text;
    int digits = -1;  // -1: the shortest form that reads back exactly
    bool strict = false;

    std::vector<column_ref> columns;  // empty: one value a line
    char delimiter = ',';
    bool header = false;  // --header: the first line of data is a header
    int skip = 0;          // --skip: lines passed through before anything else
    int header_lines = 1;  // --header-lines: the header's lines, the first naming the fields

    std::optional<double> from, to, step;
    std::string name;  // --name, or empty for the command's default

    // firmware: the unit of its temperatures, the C type of its table, and
    // the largest error it may have, in degrees of the scale.
    std::optional<double> unit;
    std::optional<vornconv::core::firmware_type> integer_type;  // nullopt: the narrowest that holds the span
    std::optional<double> max_error;

    // fit and --calibration: the coverage factor k of expanded uncertainties.
    std::optional<double> coverage;
    // fit: the coverage probability that k is chosen for, where k is not given.
    std::optional<double> coverage_probability;

    // Tolerance classes: the nominal R0 of the fit's conformity, the kind of
    // element, the class of a table's tolerances (an index into the core's
    // table of classes).
    std::optional<double> nominal_r0;
    vornconv::core::element_kind element = vornconv::core::element_kind::wire;
    std::optional<std::size_t> tolerance_class;

    // An SPRT by ITS-90: its subrange, R at the triple point of water and
    // coefficients (--its90, --rtpw, --coefficients); its90-fit's subrange.
    const vornconv::core::its90::subrange* its90 = nullptr;
    std::optional<double> rtpw;
    std::vector<double> its90_coefficients;
    const vornconv::core::its90::subrange* fit_subrange = nullptr;

    // fit --report: the HTML report's file, and the step of its calibration
    // table (nullopt: one chosen for 10 to 40 rows).
    std::string_view report;
    std::optional<double> report_step;
    // fit --report: what the certificate states of itself, as given; empty
    // where not given (item: the points' leading # lines then; issue date:
    // today).
    certificate_fields certificate;

    // Flags read for every value, kept apart from the list of options given.
    bool decimal_comma = false;  // --decimal-comma
    bool uncertainty = false;    // --uncertainty

    std::vector<std::string_view> inputs;  // --input: files read in turn; "-" standard input
    std::string_view output;               // --output: the file written, or empty for standard output
    std::vector<std::string_view> values;  // from the command line
    std::vector<given_option> given;       // the options given, in order
    std::span<const std::string_view> arguments;  // the whole command line, the program's name left out

    bool has(std::string_view option) const;

    // Whether a column is given by name.
    bool named_columns() const;

    // Whether the data has a header: --header, --header-lines, or a column
    // given by name.
    bool header_line() const;
};

// What the command line asks for when it is not a run: a text to print
// (--help, --version), or a usage error.
struct printout {
    std::string text;
};

struct usage_problem {
    std::string message;
};

using parse_result = std::variant<options, printout, usage_problem>;

// Reads the command line, argv[0] left out. The views into it must outlive
// the options.
parse_result parse_arguments(std::span<const std::string_view> arguments);

}  // namespace vornconv_cli
