// SPDX-License-Identifier: MIT
#include "sensor_options.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "fit_command.h"
#include "its90_fit_command.h"
#include "messages.h"

namespace vornconv_cli {

namespace {

// The fit of the --calibration file's points.
result<vornconv::core::calibration> calibrated(const options& o) {
    // The unique_ptr closes the file with fclose on every return; errno is read only right after a
    // failed fopen.
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(o.calibration.c_str(), "rb"), std::fclose);
    if (!file) {
        return usage_failure("--calibration: cannot read " + quote(o.calibration) + ": " + std::strerror(errno));
    }
    const result<vornconv::core::calibration> fitted =
        fit_points(points_from_file(file.get(), "--calibration: " + quote(o.calibration)),
                   calibration_settings_of(o, false));
    if (!fitted.ok()) {
        // A fit that rejects the points' values becomes a usage error naming the file; any other
        // failure passes on as it came.
        return fitted.error().status == exit_bad_values
                   ? usage_failure("--calibration: " + quote(o.calibration) + ": fit: " + fitted.error().message)
                   : fitted.error();
    }
    // The fit succeeded but gives no uncertainty to print, so --uncertainty makes this a bad value
    // with exit_bad_values, not a usage error.
    if (o.uncertainty && !fitted.value().fit.uncertainty_estimated) {
        return failure{"--uncertainty: " + quote(o.calibration) + ": " +
                           std::string(vornconv::core::uncertainty_not_estimated),
                       exit_bad_values};
    }
    return fitted.value();
}

// The SPRT of --its90's subrange fitted to the --calibration file's points.
result<described_sensor> sprt_calibrated(const options& o) {
    namespace its90 = vornconv::core::its90;
    // Checked before the file is opened, so any command but temperature fails without reading the
    // points.
    if (o.uncertainty && o.what != command::temperature) {
        return usage_failure("--uncertainty: with --its90, only temperature gives it (U of T90)");
    }
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(o.calibration.c_str(), "rb"), std::fclose);
    if (!file) {
        return usage_failure("--calibration: cannot read " + quote(o.calibration) + ": " + std::strerror(errno));
    }
    // Points are read as ratios for the SPRT fit; a reading failure is carried into fitted, so
    // that one check below reports both kinds.
    const points_or_error points =
        points_from_file(file.get(), "--calibration: " + quote(o.calibration), vornconv::core::point_form::ratio);
    result<its90::sprt_calibration> fitted =
        points.ok() ? calibrate_sprt(o, *o.its90, points.value()) : result<its90::sprt_calibration>(points.error());
    if (!fitted.ok()) {
        return fitted.error().status == exit_bad_values
                   ? usage_failure("--calibration: " + quote(o.calibration) + ": its90-fit: " + fitted.error().message)
                   : fitted.error();
    }
    // An empty u_w means the points carried no uncertainties, so no U of T90 can be given.
    if (o.uncertainty && fitted.value().u_w.empty()) {
        return failure{"--uncertainty: " + quote(o.calibration) +
                           ": its points give no u_W (or u_R), so the fit estimates no uncertainty",
                       exit_bad_values};
    }
    // made holds either the sprt or a message string; a message becomes a usage error with -- put
    // before it.
    auto made = its90::make_sprt(*o.its90, *o.rtpw, fitted.value().coefficients);
    if (const auto* message = std::get_if<std::string>(&made)) {
        return usage_failure("--" + *message);
    }
    // Without --coverage, k is its90::coverage_factor; the fit is kept so that its u_W give U.
    return described_sensor{std::get<its90::sprt>(made), std::nullopt, o.coverage.value_or(its90::coverage_factor),
                            std::move(fitted).value()};
}

}  // namespace

// The order decides what wins: --its90 with --calibration, then --calibration, then --its90 alone,
// then --user or --alpha, and last a catalogue row.
result<described_sensor> sensor_of(const options& o) {
    if (o.its90 != nullptr && !o.calibration.empty()) {
        return sprt_calibrated(o);
    }
    if (!o.calibration.empty()) {
        const result<vornconv::core::calibration> fitted = calibrated(o);
        if (!fitted.ok()) {
            return fitted.error();
        }
        // The fitted R0 and A, B, C replace any --r0, --user or --set; the curve is tagged
        // VORN_TYPE_USER as --user's is.
        const vornconv::core::fitted_coefficients& f = fitted.value().fit;
        return described_sensor{vornconv::core::cvd_curve{f.r0, {f.a, f.b, f.c}, VORN_TYPE_USER}, f,
                                fitted.value().coverage, std::nullopt};
    }
    if (o.its90 != nullptr) {
        // Without a file the SPRT takes --coefficients as given; *o.rtpw is dereferenced, so rtpw
        // must be set whenever its90 is.
        auto made = vornconv::core::its90::make_sprt(*o.its90, *o.rtpw, o.its90_coefficients);
        if (const auto* message = std::get_if<std::string>(&made)) {
            return usage_failure("--" + *message);
        }
        return described_sensor{std::get<vornconv::core::its90::sprt>(made), std::nullopt, std::nullopt, std::nullopt};
    }
    // Without --r0, R0 is the one in vornconv::initial_state.
    const double r0 = o.r0.value_or(vornconv::initial_state.r0);
    // --user gives the three coefficients directly and wins over --alpha; from --alpha, a missing
    // --delta or --beta counts as 0.
    if (o.user || o.alpha) {
        const vornconv::core::coefficient_set set =
            o.user ? vornconv::core::coefficient_set{(*o.user)[0], (*o.user)[1], (*o.user)[2]}
                   : vornconv::core::coefficients_of({*o.alpha, o.delta.value_or(0.0), o.beta.value_or(0.0)});
        return described_sensor{vornconv::core::cvd_curve{r0, set, VORN_TYPE_USER}, std::nullopt, std::nullopt,
                                std::nullopt};
    }
    // With no --set, the catalogue's IEC row is used.
    const vornconv::core::catalogue_entry& row = o.set != nullptr ? *o.set : vornconv::core::catalogue[VORN_TYPE_IEC];
    vornconv::core::curve equation = vornconv::core::curve_of(row, r0);
    // --range none lifts the default range check; for an equation defined over that range alone
    // this is a usage error, whose message states the range in the active scale.
    if (!o.range_checked && !vornconv::core::extends_beyond_range(equation)) {
        return usage_failure("--range none: " + std::string(row.name) + " is defined over " +
                             vornconv::core::default_range_text(equation, o.scale) + " alone");
    }
    return described_sensor{std::move(equation), std::nullopt, std::nullopt, std::nullopt};
}

}  // namespace vornconv_cli
