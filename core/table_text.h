// SPDX-License-Identifier: MIT
// Tables as text, the same from every face: CSV with a header line, and C
// source with a comment that describes the settings; and that description,
// a line each. Both write to a sink, so that a face decides where the text
// goes (the converter's buffered output, a string for the page).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "conversion.h"
#include "numbers.h"
#include "table_grid.h"

namespace vornconv::core {

class text_sink {
public:
    virtual void put(std::string_view text) = 0;
    // A number of a CSV table; the converter's may write a decimal comma.
    virtual void number(double x, int digits) { put(number_text(x, digits)); }

protected:
    ~text_sink() = default;
};

// Text gathered in a string.
class string_sink final : public text_sink {
public:
    void put(std::string_view text) override { text_.append(text); }
    std::string& text() { return text_; }

private:
    std::string text_;
};

struct table_layout {
    double from;
    double step;
    int digits = -1;              // of temperatures, ohms and ratios (-1: shortest); codes print whole
    bool uncertainty = false;     // a column of the expanded uncertainty of each value
    double coverage = default_coverage;
    std::string_view name = "vornconv_table";  // of the C array
};

// The conversion's settings in words, a line each: the curve, then the
// values ("values: resistances in ohm", ratios, codes, leads).
std::vector<std::string> settings_summary(const conversion& c);

// What every table, header and report that vornconv writes says of itself:
// it is the user's, free of vornconv's licence.
inline constexpr std::string_view output_statement =
    "made by vornconv; this output is yours to use, change and ship: no licence condition applies to it";

// The name of the values' column: resistance, ratio or code.
std::string value_column(const conversion& c);

// "temperature,resistance" (",U_resistance" with uncertainties), then a
// row a temperature.
void write_csv_table(const conversion& c, const table_grid& g, const table_layout& layout, text_sink& out);

// A C array of the values with _FIRST, _STEP and _COUNT, under a comment
// that names the settings.
void write_c_table(const conversion& c, const table_grid& g, const table_layout& layout, text_sink& out);

}  // namespace vornconv::core
