// SPDX-License-Identifier: MIT
#include "certificate_page.h"

#include <chrono>
#include <cmath>
#include <cstdio>

#include "core/table_text.h"
#include "core/version.h"
#include "messages.h"
#include "numbers.h"
#include "svg_plot.h"

namespace vornconv_cli {

namespace core = vornconv::core;

std::string num(double x) { return std::isfinite(x) ? number_text(x) : std::string("\u2014"); }

// An expanded uncertainty, to two significant digits.
std::string unc(double u) { return std::isfinite(u) ? core::significant_text(u, 2) : std::string("\u2014"); }

// A value beside its expanded uncertainty, to the decimal place of its
// second digit.
std::string beside(double x, double u) { return std::isfinite(x) ? core::rounded_to(x, u) : std::string("\u2014"); }

namespace {

// Text for a CSS string: quotes, backslashes and what could end the style
// element escaped, control characters left out.
std::string css_string(std::string_view text) {
    std::string s = "\"";
    for (const char ch : text) {
        if (ch == '"' || ch == '\\') {
            s += '\\';
            s += ch;
        } else if (ch == '<') {
            s += "\\3c ";
        } else if (static_cast<unsigned char>(ch) >= 0x20) {
            s += ch;
        }
    }
    return s + "\"";
}

// Today as YYYY-MM-DD (UTC).
std::string today() {
    const std::chrono::year_month_day day{std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now())};
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(day.year()), static_cast<unsigned>(day.month()),
                  static_cast<unsigned>(day.day()));
    return text;
}

}  // namespace

std::string cell(const std::string& text) { return "<td>" + text + "</td>"; }

std::string header_cells(std::initializer_list<std::string_view> names) {
    std::string row = "<tr>";
    for (const std::string_view name : names) {
        row += "<th scope=\"col\">";
        row += name;
        row += "</th>";
    }
    return row + "</tr>\n";
}

namespace {

const char* const style = R"(
@page { size: A4; margin: 14mm 14mm 18mm 14mm;
  @bottom-right { content: "page " counter(page) " of " counter(pages); font: 8pt "DejaVu Sans", Arial, sans-serif; }
}
* { box-sizing: border-box; }
body { font: 10pt/1.4 "DejaVu Sans", "Liberation Sans", Arial, sans-serif; color: #111; margin: 0; }
main { max-width: 182mm; margin: 0 auto; padding: 6mm 0; }
h1 { font-size: 17pt; margin: 0 0 2mm; }
h2 { font-size: 12pt; margin: 6mm 0 2mm; border-bottom: 1px solid #999; }
table { border-collapse: collapse; margin: 1mm 0 3mm; font-size: 8.5pt; font-variant-numeric: tabular-nums; }
th, td { padding: 0.5mm 1.6mm; text-align: right; border-bottom: 1px solid #ddd; vertical-align: top; }
th { background: #f0f0f0; font-weight: 600; }
table.facts th { text-align: left; background: none; font-weight: normal; color: #444; }
table.facts td { text-align: left; }
td.text, th.text { text-align: left; }
code { font: 8.5pt/1.3 "DejaVu Sans Mono", monospace; word-break: break-all; }
.verdict { font-size: 13pt; font-weight: 600; margin: 2mm 0 4mm; padding: 2mm 3mm; border: 1.5px solid #111; display: inline-block; }
figure { margin: 3mm 0; break-inside: avoid; page-break-inside: avoid; }
figcaption { font-size: 9pt; color: #333; }
section { break-inside: auto; }
tr { break-inside: avoid; page-break-inside: avoid; }
svg { width: 100%; height: auto; display: block; }
svg text { font: 11px "DejaVu Sans", Arial, sans-serif; fill: #111; }
svg .tick { font-size: 10px; }
svg .x-tick, svg .x-label { text-anchor: middle; }
svg .y-tick { text-anchor: end; }
svg .y-label { text-anchor: middle; }
svg .plot-title { font-weight: 600; }
svg .grid path { stroke: #e4e4e4; stroke-width: 1; }
svg .frame { fill: none; stroke: #444; stroke-width: 1; }
svg .zero-line { stroke: #444; stroke-width: 1; }
svg path.curve { fill: none; stroke: #0b4f9c; stroke-width: 2; }
svg .dashed { stroke-dasharray: 6 4; }
svg .error-bar { fill: none; stroke: #222; stroke-width: 1.2; }
svg circle.point { fill: #c0392b; stroke: #fff; stroke-width: 0.8; }
svg circle.outside { fill: #fff; stroke: #c0392b; stroke-width: 1.5; }
svg .band { stroke-width: 0.8; }
svg .band-AA { fill: rgba(46, 160, 67, 0.22); stroke: rgb(46, 160, 67); }
svg .band-A { fill: rgba(46, 120, 200, 0.14); stroke: rgb(46, 120, 200); }
svg .band-B { fill: rgba(230, 160, 20, 0.11); stroke: rgb(230, 160, 20); }
svg .band-C { fill: rgba(200, 60, 60, 0.08); stroke: rgb(200, 60, 60); }
table { max-width: 100%; }
.warning { border-left: 3px solid #111; padding-left: 3mm; }
.statement { font-size: 9pt; }
.signature { margin-top: 14mm; border-top: 1px solid #111; width: 80mm; padding-top: 1mm; font-size: 9pt; }
footer { margin-top: 6mm; font-size: 8.5pt; color: #333; border-top: 1px solid #999; padding-top: 2mm; }
)";

// The command line as a shell would take it back: words with blanks or
// quotes in single quotes.
std::string command_line(std::span<const std::string_view> arguments) {
    std::string line = "vornconv";
    for (const std::string_view word : arguments) {
        line += ' ';
        if (!word.empty() && word.find_first_of(" \t\n'\"\\$`*?;&|<>()#") == std::string_view::npos) {
            line += word;
            continue;
        }
        line += '\'';
        for (const char ch : word) {
            line += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
        }
        line += '\'';
    }
    return line;
}

}  // namespace

std::string certificate_page_start(std::string_view title, const certificate_fields& c,
                                   const std::vector<std::string>& item_lines) {
    std::string html = "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n";
    html += "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n";
    html += "<link rel=\"icon\" href=\"data:,\">\n";  // no request for a favicon
    html += "<title>" + html_escaped(title) + "</title>\n<style>" + style;
    if (!c.number.empty()) {
        // The certificate's number on every printed page.
        html += "@page { @bottom-left { content: " + css_string("Certificate " + std::string(c.number)) +
                "; font: 8pt \"DejaVu Sans\", Arial, sans-serif; } }\n";
    }
    html += "</style>\n</head>\n<body>\n<main>\n<h1>Calibration certificate</h1>\n";
    html += "<section id=\"certificate\">\n<table class=\"facts\">\n";
    const auto fact = [&](std::string_view name, const std::string& value) {
        html += "<tr><th scope=\"row\">";
        html += name;
        html += "</th><td>" + value + "</td></tr>\n";
    };
    const auto given = [&](std::string_view name, std::string_view value) {
        if (!value.empty()) {
            fact(name, html_escaped(value));
        }
    };
    given("Certificate number", c.number);
    given("Customer", c.customer);
    if (!c.item.empty()) {
        fact("Item", html_escaped(c.item));
    } else if (!item_lines.empty()) {
        std::string item;
        for (const std::string& line : item_lines) {
            item += (item.empty() ? "" : "<br>") + html_escaped(line);
        }
        fact("Item", item);
    }
    given("Date of calibration", c.calibration_date);
    fact("Date of issue", html_escaped(c.issue_date.empty() ? today() : std::string(c.issue_date)));
    given("Reference standard and traceability", c.reference);
    given("Method", c.method);
    given("Measuring current", c.current);
    given("Conditions", c.conditions);
    return html + "</table>\n</section>\n";
}

std::string certificate_page_end(std::string_view statement, const certificate_fields& c,
                                 std::span<const std::string_view> arguments) {
    std::string s = "<section id=\"statement\">\n<p class=\"statement\">" + html_escaped(statement) + "</p>\n";
    s += "<p class=\"signature\" id=\"signatory\">" +
         (c.signatory.empty() ? std::string("signature") : html_escaped(c.signatory)) + "</p>\n</section>\n";
    s += "<footer>\n<p>Made by vornconv " + html_escaped(core::version_string()) + " with</p>\n<p><code>" +
         html_escaped(command_line(arguments)) + "</code></p>\n<p>" + html_escaped(core::output_statement) +
         ".</p>\n</footer>\n";
    return s + "</main>\n</body>\n</html>\n";
}

}  // namespace vornconv_cli
