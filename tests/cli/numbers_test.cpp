// SPDX-License-Identifier: MIT
// Numbers as the converter reads and prints them.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "numbers.h"

namespace {

using vornconv_cli::number_status;

TEST(NumberReading, Cases) {
    const struct {
        const char* text;
        number_status status;
        double value;
    } cases[] = {
        {"108.19", number_status::ok, 108.19},
        {" \t-5e-1 ", number_status::ok, -0.5},
        {"+100", number_status::ok, 100.0},
        {"1E3", number_status::ok, 1000.0},
        {"inf", number_status::ok, std::numeric_limits<double>::infinity()},
        {"-inf", number_status::ok, -std::numeric_limits<double>::infinity()},
        {"", number_status::not_a_number, 0.0},
        {"   ", number_status::not_a_number, 0.0},
        {"+-5", number_status::not_a_number, 0.0},
        {"++5", number_status::not_a_number, 0.0},
        {"+", number_status::not_a_number, 0.0},
        {"108,19", number_status::not_a_number, 0.0},
        {"1.5 ohm", number_status::not_a_number, 0.0},
        {"0x10", number_status::not_a_number, 0.0},
        {"1e400", number_status::too_large, 0.0},
        {"-1e400", number_status::too_large, 0.0},
        {"1e-400", number_status::too_large, 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const vornconv_cli::parsed_number x = vornconv_cli::parse_number(c.text);
        EXPECT_EQ(c.status, x.status);
        EXPECT_EQ(c.value, x.value);
    }
    const vornconv_cli::parsed_number nan = vornconv_cli::parse_number("nan");
    EXPECT_EQ(number_status::ok, nan.status);
    EXPECT_TRUE(std::isnan(nan.value));
}

TEST(NumberPrinting, ShortestOrFixed) {
    const struct {
        double x;
        int digits;
        const char* text;
    } cases[] = {
        {60.255840000000006, -1, "60.255840000000006"},
        {0.1, -1, "0.1"},
        {-0.0, -1, "0"},
        {-0.0, 3, "0.000"},
        {std::numeric_limits<double>::quiet_NaN(), -1, "nan"},
        {-std::numeric_limits<double>::quiet_NaN(), 4, "nan"},
        {-std::numeric_limits<double>::infinity(), -1, "-inf"},
        // Fixed notation rounds the shortest decimal half away from zero, as
        // tables state values: the double nearest 1077.935 lies just below
        // it, and 1291.05 too, yet both are ties in the decimal that the
        // double stands for.
        {1077.935, 2, "1077.94"},
        {std::nextafter(1077.935, 0.0), 2, "1077.93"},
        {1291.05, 1, "1291.1"},
        {-1291.05, 1, "-1291.1"},
        {742.5500000000001, 1, "742.6"},
        {2.5, 0, "3"},
        {0.125, 2, "0.13"},
        {0.12499999999999999, 2, "0.12"},
        // A carry through every digit, and a result that rounds to zero.
        {99.95, 1, "100.0"},
        {9.5, 0, "10"},
        {0.0005, 3, "0.001"},
        {0.0004, 3, "0.000"},
        {-0.0004, 3, "0.000"},
        {1e-7, 2, "0.00"},
        {5e-324, 0, "0"},
        {123456789.0, 0, "123456789"},
        {1.5e20, 1, "150000000000000000000.0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.text, vornconv_cli::number_text(c.x, c.digits));
    }
    // The longest fixed form fits the buffer: 309 digits, the point, 30 decimals and a sign.
    EXPECT_EQ(341u, vornconv_cli::number_text(-1.7976931348623157e308, 30).size());
}

}  // namespace

namespace {

TEST(NumberPrinting, CertificateRounding) {
    namespace core = vornconv::core;
    const struct {
        double x;
        int digits;
        const char* significant;
        double rounded;
    } cases[] = {
        {0.0004157205627064426, 2, "0.00042", 0.00042},
        {0.000995, 2, "0.0010", 0.001},   // the carry makes one more decimal place
        {9.96e-5, 2, "0.00010", 1e-4},    // and takes it out of scientific notation's range
        {7.015759047456951e-05, 2, "7.0e-05", 7.0e-05},
        {-5.799064735037848e-07, 4, "-5.799e-07", -5.799e-07},
        {2.3976349999999997, 3, "2.40", 2.40},  // its shortest decimal 2.397635 rounds up
        {1291.05, 5, "1291.1", 1291.1},
        {1234.0, 2, "1234", 1200.0},  // no fewer digits than the whole part has
        {-0.0004, 1, "-0.0004", -0.0004},
        {0.0, 2, "0", 0.0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.significant, core::significant_text(c.x, c.digits)) << c.x;
        EXPECT_EQ(c.rounded, core::rounded_to_significant(c.x, c.digits)) << c.x;
    }
    // Beside an uncertainty: to the decimal place of its second digit.
    EXPECT_EQ("-0.0013", core::rounded_to(-0.0013021265999032395, 0.0017140982280755652));
    EXPECT_EQ("0.093", core::rounded_to(0.09327714890692142, 0.020027627385740314));
    EXPECT_EQ("0.000", core::rounded_to(-0.0004, 0.099));  // never -0
    EXPECT_EQ("0.25", core::rounded_to(0.25, std::nan("")));
}

}  // namespace
