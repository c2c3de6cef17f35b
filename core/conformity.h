// SPDX-License-Identifier: MIT
// The conformity of a calibrated sensor to the tolerance classes: each
// point's deviation from the nominal IEC 60751 curve, the tightest class it
// meets, the class that the sensor meets at every point, and the decision
// on it with the points' uncertainties as ILAC-G8 makes it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "fit.h"
#include "sensor.h"
#include "tolerance_classes.h"

namespace vornconv::core {

// The nominal R0s that a fitted R0 within 1 % of one stands for.
inline constexpr std::array<double, 5> nominal_r0s{50.0, 100.0, 200.0, 500.0, 1000.0};

// The nominal R0 within 1 % of r0, or nullopt.
std::optional<double> nominal_r0_of(double r0);

// Why a fitted R0 has none: "the fitted R0 103 ohm is not within 1 % of 50,
// 100, 200, 500 or 1000 ohm".
std::string no_nominal_r0_message(double fitted_r0);

// The temperature, in the scale, that the IEC curve with R0 = nominal_r0
// gives for r, to within 1e-9 ohm (fine_celsius), minus t.
double deviation_from_iec(double t, double r, double nominal_r0, scale_code scale);

// The standard uncertainty of that deviation from u_t (degrees of the scale)
// and u_r (ohms): sqrt((u_r / S)^2 + u_t^2), S the IEC curve's slope at the
// temperature it gives for r, in ohms per degree of the scale.
double deviation_uncertainty(double r, double u_t, double u_r, double nominal_r0, scale_code scale);

// The deviation of a fitted curve from the IEC curve at t: the IEC
// temperature of the fitted resistance at t, minus t.
double curve_deviation(const sensor& fitted, double t, double nominal_r0);

enum class decision { pass, conditional_pass, fail };

std::string_view decision_name(decision d);  // "pass", "conditional pass", "fail"

// ILAC-G8 with the expanded uncertainty U of a deviation d and a tolerance:
// pass when |d| + U <= tolerance, conditional pass when |d| <= tolerance <
// |d| + U, fail otherwise (a NaN tolerance or deviation fails).
decision decide(double deviation, double expanded_uncertainty, double tolerance);

struct conformity_settings {
    double nominal_r0 = 100.0;
    element_kind element = element_kind::wire;
    scale_code scale = VORN_SCALE_CELSIUS;
    double coverage = default_coverage;
    bool with_uncertainties = false;  // the points carry u_t and u_r
};

struct point_conformity {
    double deviation;              // degrees of the scale
    double expanded_uncertainty;   // k u of the deviation; NaN without uncertainties
    std::optional<std::size_t> tightest;  // the tightest class that holds at the point and whose tolerance covers it
};

struct sensor_conformity {
    std::vector<point_conformity> points;
    // The tightest class whose validity range holds every point and whose
    // tolerance covers every deviation; nullopt if none.
    std::optional<std::size_t> sensor_class;
    decision verdict;  // for sensor_class; fail where there is none
    // For each point, its tolerance in sensor_class (NaN where none) and
    // its own decision there.
    std::vector<double> tolerances;
    std::vector<decision> decisions;
};

sensor_conformity conformity_of(const std::vector<calibration_point>& points, const conformity_settings& settings);

// The sensor's class and decision in words: "class A, pass", "no class,
// fail".
std::string verdict_text(const sensor_conformity& c);

}  // namespace vornconv::core
