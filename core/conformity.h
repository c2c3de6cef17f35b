// SPDX-License-Identifier: MIT
// The conformity of a calibrated sensor to the tolerance classes: each
// point's deviation from the nominal IEC 60751 curve, the tightest class it
// meets, each class's decision over the points within its range with the
// points' uncertainties as ILAC-G8 makes it, and the sensor's class.
#pragma once

#include <array>
#include <limits>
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

enum class decision { pass, conditional_pass, fail, no_decision, not_assessable };

// "pass", "conditional pass", "fail", "no decision", "not assessable".
std::string_view decision_name(decision d);

// ILAC-G8 with the expanded uncertainty U of a deviation d and a tolerance:
// fail where |d| > tolerance; else no decision where U > tolerance (the
// uncertainty alone exceeds what is to be judged); else pass when |d| + U
// <= tolerance, conditional pass when not. Without an uncertainty (U = 0:
// simple acceptance) pass or fail. A NaN tolerance, deviation or U fails.
decision decide(double deviation, double expanded_uncertainty, double tolerance);

struct conformity_settings {
    double nominal_r0 = 100.0;
    element_kind element = element_kind::wire;
    scale_code scale = VORN_SCALE_CELSIUS;
    double coverage = default_coverage;
    bool with_uncertainties = false;  // the points carry u_t and u_r
    // The points' u_t and u_r are multiplied by it (a Birge ratio where
    // the uncertainties are scaled by it).
    double uncertainty_scale = 1.0;
    // The points' residuals contradict their uncertainties: the decisions
    // rest on uncertainties that the data do not bear out.
    bool uncertainties_contradicted = false;
};

struct point_conformity {
    double deviation;              // degrees of the scale
    double expanded_uncertainty;   // k u of the deviation; NaN without uncertainties
    // The tightest class that holds at the point and whose tolerance covers
    // its deviation.
    std::optional<std::size_t> tightest;
    // Whether any class holds at the point: outside every class's range it
    // is not assessable, and no decision rests on it.
    bool assessable;
    // Its tolerance in each class (NaN where the class does not hold at the
    // point) and its decision there (not assessable where it does not hold).
    std::array<double, tolerance_classes.size()> tolerances;
    std::array<decision, tolerance_classes.size()> decisions;
};

// A class's decision over the points within its validity range.
struct class_conformity {
    std::size_t points;      // within its range
    decision verdict;        // not assessable where points is 0
    double span_lo, span_hi; // the lowest and highest of those points' temperatures; NaN where none
};

struct sensor_conformity {
    std::vector<point_conformity> points;
    std::array<class_conformity, tolerance_classes.size()> classes;
    // The tightest class that passes over its points; else the tightest
    // with a conditional pass; nullopt where no class does either.
    std::optional<std::size_t> sensor_class;
    // Its decision; where there is none: fail if a class failed, no decision
    // if the uncertainties decided none, not assessable if no point lies in
    // any class's range.
    decision verdict;
    // Where sensor_class passes: the tightest class tighter than it with a
    // conditional pass.
    std::optional<std::size_t> conditional_class;
    std::size_t not_assessable;  // points outside every class's range
    bool simple_acceptance;      // decided by the deviations alone: no uncertainty given
    bool uncertainties_contradicted;

    // Each point's tolerance and decision in sensor_class (NaN and not
    // assessable where there is none, or the class does not hold there).
    double tolerance(std::size_t i) const {
        return sensor_class ? points[i].tolerances[*sensor_class] : std::numeric_limits<double>::quiet_NaN();
    }
    decision point_decision(std::size_t i) const {
        return sensor_class ? points[i].decisions[*sensor_class] : decision::not_assessable;
    }
};

sensor_conformity conformity_of(const std::vector<calibration_point>& points, const conformity_settings& settings);

// The sensor's class and decision in words: "class A, pass", "no class,
// fail", "not assessable".
std::string verdict_text(const sensor_conformity& c);

// The headline of a certificate: the verdict with the span and number of
// points of its class, the tighter conditional pass, and what the decision
// rests on: "class A, pass (-50 to 200 degC, 5 points); class AA,
// conditional pass (0 to 100 degC, 3 points)". unit follows the numbers.
std::string conformity_headline(const sensor_conformity& c, std::string_view unit);

// How the decisions are made, as a certificate states it.
std::string decision_rule_text(const sensor_conformity& c);

// Why conformity was not assessed where no nominal R0 was given or found.
std::string not_assessed_text(double fitted_r0);

}  // namespace vornconv::core
