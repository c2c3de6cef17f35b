// SPDX-License-Identifier: MIT
// Delimited records split as RFC 4180 has it, and fields written back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "output.h"
#include "records.h"

namespace {

using vornconv_cli::field;

struct split_case {
    const char* line;
    char delimiter;
    std::size_t wanted;
    bool closed;
    std::vector<std::string> values;  // each field's value
    std::vector<bool> malformed;      // empty: none is
};

TEST(RecordSplitting, Cases) {
    const std::size_t all = static_cast<std::size_t>(-1);
    const split_case cases[] = {
        {"a,b,c", ',', all, true, {"a", "b", "c"}, {}},
        {"a,b,c", ',', 2, true, {"a", "b"}, {}},
        {"", ',', all, true, {""}, {}},
        {"a,,", ',', all, true, {"a", "", ""}, {}},
        {"a;b", ';', all, true, {"a", "b"}, {}},
        {"1\t2", '\t', all, true, {"1", "2"}, {}},
        {"\"Temp, Ch1\",108.19", ',', all, true, {"Temp, Ch1", "108.19"}, {}},
        {"\"say \"\"hi\"\"\",2", ',', all, true, {"say \"hi\"", "2"}, {}},
        {" \"q\" ,2", ',', all, true, {"q", "2"}, {}},
        {"\"q\"x,2", ',', all, true, {"q", "2"}, {true, false}},
        {"1,\"open", ',', all, false, {"1"}, {}},
        {"\"\"", ',', all, true, {""}, {}},
    };
    std::vector<field> fields;
    for (const split_case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(c.closed, vornconv_cli::split_fields(c.line, c.delimiter, c.wanted, fields));
        std::vector<std::string> values;
        std::vector<bool> malformed;
        bool any_malformed = false;
        for (const field& f : fields) {
            values.push_back(vornconv_cli::field_value(f));
            malformed.push_back(f.malformed);
            any_malformed = any_malformed || f.malformed;
        }
        EXPECT_EQ(c.values, values);
        if (c.malformed.empty()) {
            EXPECT_FALSE(any_malformed);
        } else {
            EXPECT_EQ(c.malformed, malformed);
        }
    }
}

}  // namespace
