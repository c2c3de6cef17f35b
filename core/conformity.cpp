// SPDX-License-Identifier: MIT
#include "conformity.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "numbers.h"

namespace vornconv::core {

namespace {

const coefficient_set& iec_set() { return catalogue[VORN_TYPE_IEC].coefficients(); }

}  // namespace

std::optional<double> nominal_r0_of(double r0) {
    for (const double nominal : nominal_r0s) {
        if (std::fabs(r0 - nominal) <= 0.01 * nominal) {
            return nominal;
        }
    }
    return std::nullopt;
}

std::string no_nominal_r0_message(double fitted_r0) {
    std::string text = "the fitted R0 " + number_text(fitted_r0) + " ";
    text += unit_ohm;
    text += " is not within 1 % of ";
    for (std::size_t k = 0; k < nominal_r0s.size(); ++k) {
        text += k == 0 ? "" : k + 1 == nominal_r0s.size() ? " or " : ", ";
        text += number_text(nominal_r0s[k]);
    }
    text += " ";
    text += unit_ohm;
    return text;
}

double deviation_from_iec(double t, double r, double nominal_r0, scale_code scale) {
    return from_celsius(fine_celsius(r, iec_set(), nominal_r0), scale) - t;
}

double deviation_uncertainty(double r, double u_t, double u_r, double nominal_r0, scale_code scale) {
    const double celsius = fine_celsius(r, iec_set(), nominal_r0);
    const double u_from_r = difference_from_celsius(u_r / resistance_slope(celsius, iec_set(), nominal_r0), scale);
    return std::sqrt(u_from_r * u_from_r + u_t * u_t);
}

double curve_deviation(const sensor& fitted, double t, double nominal_r0) {
    return deviation_from_iec(t, resistance(fitted, t), nominal_r0, fitted.scale);
}

std::string_view decision_name(decision d) {
    switch (d) {
    case decision::pass:
        return "pass";
    case decision::conditional_pass:
        return "conditional pass";
    case decision::no_decision:
        return "no decision";
    case decision::not_assessable:
        return "not assessable";
    default:
        return "fail";
    }
}

decision decide(double deviation, double expanded_uncertainty, double tolerance) {
    const double magnitude = std::fabs(deviation);
    if (!(magnitude <= tolerance) || std::isnan(expanded_uncertainty)) {
        return decision::fail;
    }
    if (expanded_uncertainty > tolerance) {
        return decision::no_decision;
    }
    return magnitude + expanded_uncertainty <= tolerance ? decision::pass : decision::conditional_pass;
}

namespace {

// How much a decision weighs when a class's points are taken together:
// one fail fails the class, else one no decision leaves it undecided, else
// one conditional pass makes it conditional.
int weight(decision d) {
    switch (d) {
    case decision::fail:
        return 3;
    case decision::no_decision:
        return 2;
    case decision::conditional_pass:
        return 1;
    default:
        return 0;
    }
}

std::string span_text(const class_conformity& c, std::string_view unit) {
    std::string text("(");
    text += number_text(c.span_lo);
    if (c.span_hi != c.span_lo) {
        text += " to " + number_text(c.span_hi);
    }
    text += " ";
    text += unit;
    text += ", " + std::to_string(c.points) + (c.points == 1 ? " point)" : " points)");
    return text;
}

}  // namespace

sensor_conformity conformity_of(const std::vector<calibration_point>& points, const conformity_settings& settings) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    sensor_conformity result{};
    result.simple_acceptance = !settings.with_uncertainties;
    result.uncertainties_contradicted = settings.with_uncertainties && settings.uncertainties_contradicted;
    for (class_conformity& c : result.classes) {
        c = {0, decision::not_assessable, nan, nan};
    }
    for (const calibration_point& p : points) {
        point_conformity c{deviation_from_iec(p.t, p.r, settings.nominal_r0, settings.scale), nan, std::nullopt, false,
                           {}, {}};
        if (settings.with_uncertainties) {
            c.expanded_uncertainty =
                settings.coverage * deviation_uncertainty(p.r, settings.uncertainty_scale * p.u_t,
                                                          settings.uncertainty_scale * p.u_r, settings.nominal_r0,
                                                          settings.scale);
        }
        // Without uncertainties the decision is the deviation's alone.
        const double u = settings.with_uncertainties ? c.expanded_uncertainty : 0.0;
        for (std::size_t k = 0; k < tolerance_classes.size(); ++k) {
            const double tolerance = tolerance_at(tolerance_classes[k], settings.element, p.t, settings.scale);
            c.tolerances[k] = tolerance;
            if (std::isnan(tolerance)) {
                c.decisions[k] = decision::not_assessable;
                continue;
            }
            c.assessable = true;
            if (!c.tightest && std::fabs(c.deviation) <= tolerance) {
                c.tightest = k;
            }
            c.decisions[k] = decide(c.deviation, u, tolerance);
            class_conformity& whole = result.classes[k];
            whole.verdict = whole.points == 0 || weight(c.decisions[k]) > weight(whole.verdict) ? c.decisions[k]
                                                                                                  : whole.verdict;
            whole.span_lo = whole.points == 0 ? p.t : std::min(whole.span_lo, p.t);
            whole.span_hi = whole.points == 0 ? p.t : std::max(whole.span_hi, p.t);
            ++whole.points;
        }
        result.not_assessable += c.assessable ? 0 : 1;
        result.points.push_back(c);
    }
    for (const decision wanted : {decision::pass, decision::conditional_pass}) {
        for (std::size_t k = 0; k < tolerance_classes.size() && !result.sensor_class; ++k) {
            if (result.classes[k].points > 0 && result.classes[k].verdict == wanted) {
                result.sensor_class = k;
            }
        }
    }
    if (result.sensor_class) {
        result.verdict = result.classes[*result.sensor_class].verdict;
        for (std::size_t k = 0; k < *result.sensor_class && !result.conditional_class; ++k) {
            if (result.classes[k].verdict == decision::conditional_pass) {
                result.conditional_class = k;
            }
        }
    } else {
        result.verdict = decision::not_assessable;
        for (const class_conformity& c : result.classes) {
            if (c.points > 0 && (result.verdict == decision::not_assessable || weight(c.verdict) > weight(result.verdict))) {
                result.verdict = c.verdict;
            }
        }
    }
    return result;
}

std::string verdict_text(const sensor_conformity& c) {
    const std::string decision(decision_name(c.verdict));
    if (c.sensor_class) {
        return "class " + std::string(tolerance_classes[*c.sensor_class].name) + ", " + decision;
    }
    return c.verdict == decision::not_assessable ? decision : "no class, " + decision;
}

std::string conformity_headline(const sensor_conformity& c, std::string_view unit) {
    std::string text = verdict_text(c);
    if (c.sensor_class) {
        text += ' ';
        text += span_text(c.classes[*c.sensor_class], unit);
    }
    if (c.conditional_class) {
        const std::size_t k = *c.conditional_class;
        text += "; class ";
        text += tolerance_classes[k].name;
        text += ", conditional pass ";
        text += span_text(c.classes[k], unit);
    }
    if (c.not_assessable > 0) {
        text += "; ";
        text += std::to_string(c.not_assessable);
        text += c.not_assessable == 1 ? " point lies" : " points lie";
        text += " outside every class's range, not assessable";
    }
    if (c.verdict != decision::not_assessable) {
        if (c.simple_acceptance) {
            text += "; simple acceptance (no uncertainty given)";
        } else if (c.uncertainties_contradicted) {
            text += "; the decision rests on uncertainties that the points' residuals contradict";
        }
    }
    return text;
}

std::string decision_rule_text(const sensor_conformity& c) {
    std::string text =
        "Each class is decided over the points within its validity range; a point outside every class's range is "
        "not assessable. ";
    if (c.simple_acceptance) {
        return text + "Simple acceptance (no uncertainty given): a class passes where |deviation| <= tolerance at "
                      "each of its points, and fails where not.";
    }
    return text + "Decision as ILAC-G8 with the expanded uncertainty U of each deviation: pass where |deviation| + "
                  "U <= tolerance at each of the class's points; conditional pass where |deviation| <= tolerance at "
                  "each but |deviation| + U exceeds it at some; no decision where U exceeds the tolerance; fail "
                  "where |deviation| exceeds it.";
}

std::string not_assessed_text(double fitted_r0) {
    return "not assessed: " + no_nominal_r0_message(fitted_r0);
}

}  // namespace vornconv::core
