// SPDX-License-Identifier: MIT
// The vornconv WebAssembly module: the library's and the core's own code,
// compiled from the same sources as the converter. Every result here comes
// from it; this file only moves numbers in and out of its memory.

import { useModule } from "./numbers.js";

export const scales = { C: 0, F: 1, K: 2 };
// The unit of each scale as the page writes it (units.C) and as text does
// (unitWords.C), and the ohm (units.ohm): the core's words, filled in by
// load().
export const units = {};
export const unitWords = {};
// The core's words, filled in by load(): the tolerance classes by name, the
// problems of a conversion by code, the built-in curves of the catalogue
// ({ row, name, curve, coefficients: [A, B, C], or null for another family's }).
export const classes = [];
export const problems = {};
export const sets = [];
export const coefficients = [];
export const rules = {};  // { name, unit } of R0, A, B, C
// The rules of settings' values by name ({ code, expected }), as the core
// checks them: see Vornconv.settingProblem.

// The module from its bytes, or fetched from a URL (by default the
// vornconv.wasm beside the page).
export async function load(source = "vornconv.wasm") {
  const bytes = source instanceof ArrayBuffer || ArrayBuffer.isView(source)
    ? source
    : await (await fetch(source)).arrayBuffer();
  // The C library's stdio is linked in but never used (the module writes
  // no file): every system call it might import answers "not supported".
  const wasi = new Proxy({}, { get: () => () => 52 });
  const { instance } = await WebAssembly.instantiate(bytes, { wasi_snapshot_preview1: wasi });
  instance.exports.__wasm_call_ctors();
  const v = new Vornconv(instance.exports);
  useModule(v);
  const words = (what) => {
    const list = [];
    for (let i = 0, n; (n = v.x.vc_words(what, i)) >= 0; i++) list.push(v.text(n));
    return list;
  };
  classes.push(...words(2));
  words(3).forEach((w, code) => { problems[code] = w === "" ? null : w; });
  const symbols = words(5);
  words(4).forEach((name, i) => coefficients.push({ name, unit: symbols[i] }));
  const curves = words(1);
  words(0).forEach((name, row) => {
    if (name !== "") sets.push({ row, name, curve: curves[row], coefficients: v.setCoefficients(row) });
  });
  units.ohm = words(6)[0];
  const expectations = words(8);
  words(7).forEach((name, k) => { rules[name] = { code: k, expected: expectations[k] }; });
  for (const [name, code] of Object.entries(scales)) {
    units[name] = v.scaleText(code, true);
    unitWords[name] = v.scaleText(code, false);
  }
  return v;
}

const SETTINGS = 12;
const encoder = new TextEncoder();
const decoder = new TextDecoder();

export class Vornconv {
  constructor(exports) {
    this.x = exports;
    this.scratch = exports.vc_alloc(8 * 64);
  }

  view() {
    return new DataView(this.x.memory.buffer);
  }

  put(offset, values) {
    const v = this.view();
    values.forEach((value, i) => v.setFloat64(offset + 8 * i, value, true));
  }

  get(offset, i = 0) {
    return this.view().getFloat64(offset + 8 * i, true);
  }

  scaleText(code, symbol) {
    const length = this.x.vc_scale_text(code, symbol ? 1 : 0, this.scratch, 64);
    return new TextDecoder().decode(new Uint8Array(this.x.memory.buffer, this.scratch, length));
  }

  // The module's last text, of `length` bytes.
  text(length) {
    return length > 0 ? decoder.decode(new Uint8Array(this.x.memory.buffer, this.x.vc_text(), length)) : "";
  }

  // Runs f(address, length) with text in the module's memory as UTF-8.
  withText(text, f) {
    const bytes = encoder.encode(text);
    const at = this.x.vc_alloc(Math.max(bytes.length, 1));
    try {
      new Uint8Array(this.x.memory.buffer, at, bytes.length).set(bytes);
      return f(at, bytes.length);
    } finally {
      this.x.vc_free(at);
    }
  }

  // The table as `vornconv table --format csv` (format "csv") or `--format
  // c` writes it, or null where it would hold too many values.
  tableText(settings, from, to, step, format) {
    const length = this.x.vc_table_text(this.settingsAt(settings), from, to, step, format === "c" ? 1 : 0);
    return length < 0 ? null : this.text(length);
  }

  numberText(x, digits = -1) {
    return this.text(this.x.vc_number_text(x, digits));
  }

  // The number, or null where the text is none.
  readNumber(text) {
    const status = this.withText(text, (at, length) => this.x.vc_read_number(at, length, 0, this.scratch));
    return status === 0 ? this.get(this.scratch) : null;
  }

  readPoints(text) {
    const n = this.withText(text, (at, length) => this.x.vc_read_points(at, length));
    if (n < 0) return { error: this.text(this.x.vc_text_length()) };
    const uncertainties = this.x.vc_points_with_uncertainties() === 1;
    const at = this.x.vc_points();
    const points = [];
    for (let i = 0; i < n; i++) {
      const p = [0, 1, 2, 3].map((k) => this.get(at, 4 * i + k));
      points.push(uncertainties ? p : p.slice(0, 2));
    }
    return { points, uncertainties };
  }

  // settings: { r0, a, b, c, scale ("C"|"F"|"K"), range: "IEC" | null |
  // [lo, hi], rref, adcBits, lead, set (the catalogue's row of a built-in
  // curve, whose own constants then hold; none for A, B, C given) }
  settingsAt(s) {
    const range = s.range === "IEC" ? 1 : s.range ? 2 : 0;
    const [lo, hi] = Array.isArray(s.range) ? s.range : [NaN, NaN];
    this.put(this.scratch, [s.r0, s.a, s.b, s.c, scales[s.scale], range, lo, hi,
      s.rref ?? NaN, s.adcBits ?? 0, s.lead ?? NaN, s.set ?? -1]);
    return this.scratch;
  }

  // The resistance side at temperature t (forward) or the temperature at a
  // value of the resistance side: { value, problem }.
  convert(forward, settings, value) {
    const at = this.settingsAt(settings);
    const out = at + 8 * SETTINGS;
    const problem = this.x.vc_convert(forward ? 1 : 0, at, value, out);
    return { value: this.get(out), problem: problems[problem] ?? (problem ? "bad value" : null) };
  }

  range(settings) {
    const at = this.settingsAt(settings);
    const out = at + 8 * SETTINGS;
    return this.x.vc_range(at, out) ? [this.get(out), this.get(out, 1)] : null;
  }

  version() {
    return this.text(this.x.vc_version());
  }

  libraryVersion() {
    this.x.vorn_library_version(this.scratch);
    return this.view().getInt32(this.scratch, true);
  }

  // Why x is no value of the setting `label` by the core's rule of that
  // name ("R0: expected a positive resistance in ohms"), or null where it is.
  settingProblem(label, rule, x) {
    if (x !== null && this.x.vc_obeys(rules[rule].code, x)) return null;
    return `${label}: expected ${rules[rule].expected}`;
  }

  // A, B, C of a row of the catalogue, or null where it has none.
  setCoefficients(row) {
    if (!this.x.vc_set_coefficients(row, this.scratch)) return null;
    return [this.get(this.scratch), this.get(this.scratch, 1), this.get(this.scratch, 2)];
  }

  certificate(alpha, delta, beta) {
    this.x.vc_certificate(alpha, delta, beta, this.scratch);
    return [this.get(this.scratch), this.get(this.scratch, 1), this.get(this.scratch, 2)];
  }

  // The temperatures of a table from `from` to `to` by `step`; null where
  // there would be too many.
  tableTemperatures(from, to, step) {
    const n = Number(this.x.vc_table_count(from, to, step));
    if (n <= 0) return null;
    const ts = [];
    for (let i = 0; i < n; i++) ts.push(this.x.vc_table_at(from, to, step, i));
    return ts;
  }

  tolerance(cls, element, t, scale) {
    return this.x.vc_tolerance(classes.indexOf(cls), element === "film" ? 1 : 0, t, scales[scale]);
  }

  // Why the settings' curve is no platinum curve for the IEC classes and
  // the deviation from the IEC curve, or null.
  platinumRefusal(settings) {
    const n = this.x.vc_platinum_refusal(this.settingsAt(settings));
    return n < 0 ? null : this.text(n);
  }

  curveDeviation(settings, t, nominalR0) {
    return this.x.vc_curve_deviation(this.settingsAt(settings), t, nominalR0);
  }

  nominalR0(r0) {
    const n = this.x.vc_nominal_r0(r0);
    return Number.isNaN(n) ? null : n;
  }

  // The fit of points ([t, r] or [t, r, u_t, u_r] each) in the scale; R0
  // fixed where fixedR0 is a number; k as coverage gives it, or (NaN) the
  // one the fit chooses. { error } or the fit, U its residuals' own.
  fit(points, uncertainties, scale, { fixedR0 = NaN, coverage = this.x.vc_default_coverage(),
    acceptImplausible = false } = {}) {
    const stride = uncertainties ? 4 : 2;
    const n = points.length;
    const input = this.x.vc_alloc(8 * stride * n);
    const head = 24;
    const out = this.x.vc_alloc(8 * (head + 6 * n));
    const message = this.x.vc_alloc(1024);
    try {
      this.put(input, points.flatMap((p) => p.slice(0, stride)));
      const length = this.x.vc_fit(input, n, uncertainties ? 1 : 0, scales[scale], fixedR0, coverage,
        acceptImplausible ? 1 : 0, out, message, 1024);
      const text = new TextDecoder().decode(new Uint8Array(this.x.memory.buffer, message, Math.abs(length)));
      if (length > 0) return { error: text };
      const [coverageText, consistencyText, consistencyWarning] = text.split("\n");
      const g = (i) => this.get(out, i);
      const u = (x) => (Number.isNaN(x) ? null : x);
      return {
        r0: g(0), a: g(1), b: g(2), c: g(3), alpha: g(4), delta: g(5), beta: g(6),
        U: { r0: u(g(7)), a: u(g(8)), b: u(g(9)), c: u(g(10)) },
        dof: g(11), rmsOhms: g(12), rmsDegrees: g(13), birge: u(g(14)),
        span: [g(15), g(16)], cFitted: g(17) === 1, r0Fitted: g(18) === 1, coverage: u(g(19)),
        coverageProbability: u(g(20)), consistent: Number.isNaN(g(21)) ? null : g(21) === 1, chiSquared: u(g(22)),
        chiSquaredProbability: u(g(23)), coverageText, consistencyText, consistencyWarning,
        residuals: points.map((p, i) => ({
          t: p[0], r: p[1], ohms: g(head + 6 * i), degrees: g(head + 6 * i + 1), U: u(g(head + 6 * i + 2)),
          U_residual: u(g(head + 6 * i + 2)), U_curve: u(g(head + 6 * i + 3)), z: u(g(head + 6 * i + 4)),
          outlier: g(head + 6 * i + 5) === 1,
        })),
      };
    } finally {
      this.x.vc_free(input);
      this.x.vc_free(out);
      this.x.vc_free(message);
    }
  }
}
