// SPDX-License-Identifier: MIT
// What every calibration certificate vornconv writes shares: one
// self-contained HTML page printable on A4, with "page x of y" and the
// certificate's number on each printed page, the fields a certificate
// states of itself, the statement of what U covers with the signatory's
// line, the command line and version that made it, and how its numbers and
// tables are written.
#pragma once

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "options.h"

namespace vornconv_cli {

// A number as its shortest decimal; a dash for what is not one.
std::string num(double x);

// An expanded uncertainty, to two significant digits.
std::string unc(double u);

// A value beside its expanded uncertainty, to the decimal place of its
// second digit.
std::string beside(double x, double u);

std::string cell(const std::string& text);
std::string header_cells(std::initializer_list<std::string_view> names);

// The page up to its first section: the head with the print style, the
// title, the heading, and the certificate's fields: each given, the item
// from `item_lines` (the points' leading # lines) where not given, the
// issue date today where not given.
std::string certificate_page_start(std::string_view title, const certificate_fields& fields,
                                   const std::vector<std::string>& item_lines);

// The statement of what U covers, the signatory's line, the command line
// and version that made the page, and the page's end.
std::string certificate_page_end(std::string_view statement, const certificate_fields& fields,
                                 std::span<const std::string_view> arguments);

}  // namespace vornconv_cli
