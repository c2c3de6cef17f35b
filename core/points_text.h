// SPDX-License-Identifier: MIT
// Calibration points as users write them, in every face: one a line (or one
// an argument), "T,R", "T;R" or "T R", or with their standard uncertainties
// "T,R,u_T,u_R", all points alike. Blank lines and lines starting with # are
// skipped, and so is the first other line if none of its fields is a
// number: a header.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "fit.h"

namespace vornconv::core {

// What a point holds: T,R with or without u_T and u_R (a calibration of the
// equation), or T,W (or T,R with R_tpw given) with or without u_W (an SPRT's).
enum class point_form { resistance, ratio };

struct points_read {
    std::vector<calibration_point> points;
    bool with_uncertainties = false;  // every point gave u_T and u_R (the ratio form: u_W, kept as u_R)
    // The # lines before the first point, without the # and the blanks
    // around the text: what the file says of the item ("Pt100 S/N 4711").
    std::vector<std::string> leading_comments;
};

class points_reader {
public:
    explicit points_reader(point_form form = point_form::resistance) : form_(form) {}

    // One line of a file, its line end left out: a point, a line skipped,
    // or the message of why it is no point, which starts with `where`.
    std::optional<std::string> take_line(std::string_view line, const std::string& where);

    // One point as an argument gives it: no header, no comment.
    std::optional<std::string> take_point(std::string_view text, const std::string& where);

    points_read result() const { return {points_, with_uncertainties_.value_or(false), leading_comments_}; }

private:
    std::vector<calibration_point> points_;
    point_form form_;
    std::optional<bool> with_uncertainties_;  // decided by the first point
    std::vector<std::string> leading_comments_;
    bool first_ = true;
};

// The points of a whole text, its lines ended by LF, CR LF or CR, a UTF-8
// byte-order mark left out; a message names the line ("line 3: ...").
std::variant<points_read, std::string> read_points(std::string_view text,
                                                   point_form form = point_form::resistance);

}  // namespace vornconv::core
