// SPDX-License-Identifier: MIT
// The option table drives parsing, the helps and the legality checks: each
// option is accepted by exactly the commands its row names and listed in
// exactly their helps; usage errors come back as values.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "help.h"
#include "option_table.h"
#include "options.h"

namespace {

using namespace vornconv_cli;

// A valid value for each option that takes one, and the options it needs
// beside it to make a legal command line.
struct sample {
    std::string value;
    std::vector<std::string> companions = {};        // options and values, each kept where the command takes it
    std::vector<std::string> table_companions = {};  // for table only
};

const std::map<std::string, sample, std::less<>> samples = {
    {"--input", {"logger.csv", {}}},
    {"--output", {"out.txt", {}}},
    {"--r0", {"1000", {}}},
    {"--set", {"US", {}}},
    {"--user", {"4e-3,-6e-7,0", {}}},
    {"--alpha", {"0.00385", {}}},
    {"--delta", {"1.5", {"--alpha", "0.00385"}}},
    {"--beta", {"0.1", {"--alpha", "0.00385"}}},
    {"--calibration", {"points.csv", {}}},
    {"--scale", {"F", {}}},
    {"--range", {"none", {}}},
    {"--rref", {"430", {}}},
    {"--adc-bits", {"15", {"--rref", "430"}}},
    {"--lead", {"0.4", {}}},
    {"--column", {"2", {}}},
    {"--delimiter", {";", {"--column", "2"}}},
    {"--header", {"", {"--column", "2"}}},
    {"--skip", {"1", {"--column", "2"}}},
    {"--header-lines", {"2", {"--column", "2"}}},
    {"--decimal-comma", {"", {}}},
    {"--from", {"0", {}}},
    {"--to", {"1", {}}},
    {"--step", {"1", {}}},
    {"--format", {"text", {}}},
    {"--name", {"t", {"--format", "c"}}},
    {"--digits", {"3", {}}},
    {"--unit", {"0.1", {}}},
    {"--type", {"int32", {}}},
    {"--max-error", {"0.05", {}}},
    {"--extrapolate", {"", {"--calibration", "points.csv"}}},
    {"--accept-implausible", {"", {"--calibration", "points.csv"}}},
    {"--uncertainty", {"", {"--calibration", "points.csv"}, {"--format", "csv"}}},
    {"--coverage", {"3", {"--uncertainty", "--calibration", "points.csv"}, {"--format", "csv"}}},
    {"--coverage-probability", {"0.99", {}}},
    {"--scale-by-birge", {"", {}}},
    {"--strict", {"", {}}},
    {"--class", {"A", {}}},
    {"--element", {"film", {"--class", "A"}}},
    {"--nominal-r0", {"100", {}}},
    {"--report", {"report.html", {}}},
    {"--report-step", {"10", {"--report", "report.html"}}},
    {"--certificate-number", {"x", {"--report", "report.html"}}},
    {"--customer", {"x", {"--report", "report.html"}}},
    {"--item", {"x", {"--report", "report.html"}}},
    {"--calibration-date", {"x", {"--report", "report.html"}}},
    {"--issue-date", {"x", {"--report", "report.html"}}},
    {"--reference", {"x", {"--report", "report.html"}}},
    {"--method", {"x", {"--report", "report.html"}}},
    {"--current", {"x", {"--report", "report.html"}}},
    {"--conditions", {"x", {"--report", "report.html"}}},
    {"--signatory", {"x", {"--report", "report.html"}}},
    {"--its90", {"7", {"--rtpw", "25.5", "--coefficients", "1,2,3"}}},
    {"--rtpw", {"25.5", {"--its90", "7", "--coefficients", "1,2,3"}}},
    {"--coefficients", {"1,2,3", {"--its90", "7", "--rtpw", "25.5"}}},
    {"--subrange", {"7", {}}},
};

// Options that parsing returns view the words, which must outlive them.
parse_result parse(const std::vector<std::string>& words) {
    const std::vector<std::string_view> views(words.begin(), words.end());
    return parse_arguments(views);
}

std::string problem_of(const parse_result& result) {
    const auto* problem = std::get_if<usage_problem>(&result);
    return problem != nullptr ? problem->message : std::string();
}

// The option lines of a help: those that start with two blanks and a dash
// ("  --r0", "  -i, --input"), by their long names.
std::vector<std::string> listed_options(const std::string& help) {
    std::vector<std::string> names;
    std::size_t at = 0;
    while ((at = help.find("\n  -", at)) != std::string::npos) {
        std::size_t start = at + 3;
        if (help.compare(start, 2, "--") != 0) {  // "-i, --input"
            start = help.find("--", start);
        }
        const std::size_t end = help.find_first_of(" \n", start);
        names.push_back(help.substr(start, end - start));
        at = end;
    }
    return names;
}

TEST(OptionTable, EachOptionIsAcceptedByExactlyTheCommandsOfItsRow) {
    for (const option_row& row : option_table()) {
        const auto found = samples.find(row.name);
        ASSERT_NE(found, samples.end()) << "no sample value for " << row.name;
        for (const command_row& c : command_table()) {
            SCOPED_TRACE(std::string(c.name) + " " + std::string(row.name));
            std::vector<std::string> words{std::string(c.name), std::string(row.name)};
            if (!row.placeholder.empty()) {
                words.push_back(found->second.value);
            }
            // Companions the command does not take are left out: fit takes
            // --accept-implausible and --coverage without them.
            const std::vector<std::string>& companions = found->second.companions;
            for (std::size_t k = 0; k < companions.size(); ++k) {
                const option_row* companion = option_named(companions[k]);
                const bool takes_value = companion != nullptr && !companion->placeholder.empty();
                if (companion == nullptr || (companion->commands & bit(c.what)) != 0) {
                    words.push_back(companions[k]);
                    if (takes_value) {
                        words.push_back(companions[k + 1]);
                    }
                }
                k += takes_value ? 1 : 0;
            }
            if (c.what == command::table) {
                words.insert(words.end(), found->second.table_companions.begin(), found->second.table_companions.end());
            }
            // What the command cannot run without, where the row is not it.
            for (const std::string_view required : c.required) {
                const bool given = std::find(words.begin(), words.end(), required) != words.end();
                if (!required.empty() && !given) {
                    words.insert(words.end(), {std::string(required), samples.find(required)->second.value});
                }
            }
            const parse_result result = parse(words);
            if ((row.commands & bit(c.what)) != 0) {
                EXPECT_TRUE(std::holds_alternative<options>(result)) << problem_of(result);
            } else {
                const std::string message = problem_of(result);
                EXPECT_TRUE(message.starts_with(std::string(row.name) + ": not for " + std::string(c.name)) ||
                            message.starts_with(std::string(row.name) + ": only for "))
                    << message;
            }
        }
    }
}

TEST(OptionTable, EachHelpListsExactlyTheOptionsOfItsCommand) {
    for (const command_row& c : command_table()) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> expected;
        for (const option_row& row : option_table()) {
            if ((row.commands & bit(c.what)) != 0) {
                expected.emplace_back(row.name);
            }
        }
        EXPECT_EQ(expected, listed_options(command_help(c.what)));
        const parse_result asked = parse({std::string(c.name), "--help"});
        ASSERT_TRUE(std::holds_alternative<printout>(asked));
        EXPECT_EQ(command_help(c.what), std::get<printout>(asked).text);
    }
    std::vector<std::string> every;
    for (const option_row& row : option_table()) {
        every.emplace_back(row.name);
    }
    EXPECT_EQ(every, listed_options(general_help()));
}

// main runs a command through its row alone: every row has a way to run.
TEST(OptionTable, EveryCommandRowRuns) {
    for (const command_row& c : command_table()) {
        EXPECT_NE(c.run, nullptr) << c.name;
        EXPECT_EQ(&command_entry(c.what), &c) << c.name;
    }
}

TEST(OptionTable, HelpLinesFitAnEightyColumnTerminal) {
    std::vector<std::string> helps{general_help()};
    for (const command_row& c : command_table()) {
        helps.push_back(command_help(c.what));
    }
    for (const std::string& help : helps) {
        std::size_t start = 0;
        for (std::size_t end; (end = help.find('\n', start)) != std::string::npos; start = end + 1) {
            EXPECT_LE(end - start, 79u) << help.substr(start, end - start);
        }
        EXPECT_EQ(start, help.size()) << "the help ends in a line feed";
    }
}

// Usage errors are values: the message, and nothing has been printed.
TEST(OptionTable, UsageErrorsAreValues) {
    const struct {
        std::vector<std::string> words;
        std::string message;
    } cases[] = {
        {{}, "expected a command: resistance, temperature, table, fit, firmware or its90-fit (see vornconv --help)"},
        {{"convert"}, "unknown command 'convert': expected resistance, temperature, table, fit, firmware or its90-fit"},
        {{"resistance", "--bogus"}, "unknown option '--bogus' (see vornconv resistance --help)"},
        {{"resistance", "--r0"}, "--r0: missing value"},
        {{"resistance", "--strict=yes"}, "--strict takes no value"},
        {{"resistance", "--set", "DIN"}, "--set: expected IEC, 1, US, 3, user, gost-pt, jpt100, pt392, din-ni, gost-ni, ni-tk5000, gost-cu428 or gost-cu426, got 'DIN'"},
        {{"resistance", "--scale", "R"}, "--scale: expected C, F or K, got 'R'"},
        {{"resistance", "--format", "json"}, "--format json: only for fit and its90-fit"},
        {{"fit", "--format", "csv"}, "--format: fit prints text or json"},
        {{"fit", "--set", "US"}, "--set: not for fit (see vornconv fit --help)"},
        {{"resistance", "--from", "0"}, "--from: not for resistance (only for table and firmware)"},
        {{"resistance", "--format", "c"}, "--format c: only for table and firmware"},
        {{"table", "--unit", "0.1"}, "--unit: only for firmware"},
        {{"firmware", "--rref", "430"}, "firmware: expected --adc-bits"},
        {{"firmware", "--rref", "430", "--adc-bits", "25"}, "--adc-bits: firmware takes 8 to 24 bits, got 25"},
        {{"firmware", "--rref", "430", "--adc-bits", "12", "--type", "int8"}, "--type: expected int16 or int32, got 'int8'"},
        {{"resistance", "--delta", "1"}, "--delta/--beta: expected --alpha as well"},
        {{"resistance", "--set", "US", "--user", "1,2,3"}, "--set: user coefficients need --set user"},
        {{"table", "--from", "0", "--to", "1", "--step", "1", "--name", "t"}, "--name: only for table --format c"},
        {{"table", "--from", "0", "--step", "1"}, "table: expected --to"},
        {{"resistance", "--column", "2", "5"}, "--column: reads standard input or --input, got the value '5'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.words));
        EXPECT_EQ(c.message, problem_of(parse(c.words)));
    }
}

TEST(OptionTable, ValuesAndSettingsAsRead) {
    // The options view the words: they must outlive them.
    const std::vector<std::string> words{"temperature", "--r0=1000", "--set", "2", "--scale", "K", "--", "-5", "--x"};
    const parse_result result = parse(words);
    ASSERT_TRUE(std::holds_alternative<options>(result)) << problem_of(result);
    const options& o = std::get<options>(result);
    EXPECT_EQ(command::temperature, o.what);
    EXPECT_EQ(1000.0, o.r0);
    ASSERT_NE(nullptr, o.set);
    EXPECT_EQ(VORN_TYPE_US, o.set->type_code);
    EXPECT_EQ(VORN_SCALE_KELVIN, o.scale);
    EXPECT_EQ((std::vector<std::string_view>{"-5", "--x"}), o.values);
    EXPECT_TRUE(o.has("--set"));
    EXPECT_TRUE(o.has("--set=2"));
    EXPECT_FALSE(o.has("--set=US"));
}

}  // namespace
