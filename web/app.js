// SPDX-License-Identifier: MIT
// The page: reads the fields, asks the module, shows the answers. Every
// number shown is the module's, printed as the converter prints it.
import { classes, coefficients, load, sets, units } from "./vornconv.js";
import { numberText, readNumber, readPoints } from "./numbers.js";
import { Plot } from "./plots.js";

const $ = (id) => document.getElementById(id);
let vc = null;

function setError(id, message) {
  const e = $(id);
  if (e) e.textContent = message ?? "";
  return message ?? null;
}

// The sensor and readings of the fields, or null with each bad field's
// message shown next to it.
function sensor() {
  let ok = true;
  const problem = (id, message) => {
    setError(id, message);
    ok = ok && !message;
  };
  const r0 = readNumber($("r0").value);
  problem("r0-error", vc.settingProblem("R0", "positive_ohms", r0));
  let abc = null;
  let setCode = null;
  const set = $("set").value;
  $("user-fields").hidden = set !== "user";
  $("certificate-fields").hidden = set !== "certificate";
  problem("user-error", null);
  problem("certificate-error", null);
  if (set === "user") {
    abc = ["user-a", "user-b", "user-c"].map((id) => readNumber($(id).value));
    problem("user-error", abc.includes(null) ? "A, B, C: expected three numbers" : null);
  } else if (set === "certificate") {
    const [alpha, delta, beta] = ["alpha", "delta", "beta"].map((id) => readNumber($(id).value));
    if (alpha === null || delta === null || beta === null) problem("certificate-error", "α, δ, β: expected three numbers");
    else abc = vc.certificate(alpha, delta, beta);
  } else {
    setCode = Number(set);
    abc = sets.find((entry) => entry.row === setCode).coefficients;
  }
  const reading = $("reading").value;
  document.querySelectorAll(".raw").forEach((e) => { e.hidden = reading === "ohm"; });
  document.querySelectorAll(".code").forEach((e) => { e.hidden = reading !== "code"; });
  $("r-label").textContent = reading === "ohm" ? `Resistance (${units.ohm})` : reading === "ratio" ? "Ratio R/Rref" : "ADC code";
  let rref = null;
  let bits = 0;
  problem("rref-error", null);
  problem("bits-error", null);
  if (reading !== "ohm") {
    rref = readNumber($("rref").value);
    problem("rref-error", vc.settingProblem("Rref", "positive_ohms", rref));
  }
  if (reading === "code") {
    bits = readNumber($("bits").value);
    problem("bits-error", vc.settingProblem("bits", "adc_bits", bits));
  }
  const lead = readNumber($("lead").value);
  problem("lead-error", vc.settingProblem("leads", "ohms_from_zero", lead));
  if (!ok) return null;
  const scale = $("scale").value;
  $("coefficients-note").textContent = abc
    ? `A = ${numberText(abc[0])}, B = ${numberText(abc[1])}, C = ${numberText(abc[2])}`
    : sets.find((entry) => entry.row === setCode).curve;
  const settings = {
    r0, a: abc?.[0] ?? NaN, b: abc?.[1] ?? NaN, c: abc?.[2] ?? NaN, scale, set: setCode,
    range: $("range").value === "IEC" ? "IEC" : null,
    rref: reading === "ohm" ? null : rref,
    adcBits: reading === "code" ? bits : 0,
    lead: lead > 0 ? lead : null,
    reading,
  };
  // The curve's own range, in the scale, named where it is chosen.
  const ends = vc.range({ ...settings, range: "IEC" });
  if (ends) $("range").options[0].text = `${numberText(ends[0])} to ${numberText(ends[1])} ${units[scale]}, the equation's range`;
  return settings;
}

function sideUnit(s) {
  return s.reading === "ohm" ? units.ohm : "";
}

// Why a value is refused, as the converter says it.
function refusal(s, problem, forward) {
  if (problem !== "out of range") return problem;
  const ends = vc.range(s);
  const span = ends ? `${numberText(ends[0])} to ${numberText(ends[1])} ${units[s.scale]}` : "";
  const values = s.reading === "ohm" ? "resistances" : s.reading === "ratio" ? "ratios" : "codes";
  return forward ? `out of range: outside ${span}` : `out of range: outside the ${values} of ${span}`;
}

function showConversion(inputId, outputId, forward) {
  const out = $(outputId);
  const text = $(inputId).value;
  out.classList.remove("bad");
  if (text.trim() === "") {
    out.textContent = "";
    return;
  }
  const s = sensor();
  if (!s) {
    out.textContent = "";
    return;
  }
  const x = readNumber(text);
  if (x === null) {
    out.textContent = `not a number: '${text.trim()}'`;
    out.classList.add("bad");
    return;
  }
  const { value, problem } = vc.convert(forward, s, x);
  if (problem) {
    out.textContent = refusal(s, problem, forward);
    out.classList.add("bad");
    return;
  }
  out.textContent = forward ? `${numberText(value)} ${sideUnit(s)}`.trim() : `${numberText(value)} ${units[s.scale]}`;
}

function convertAll() {
  showConversion("t-in", "t-out", true);
  showConversion("r-in", "r-out", false);
}

// --- Table -----------------------------------------------------------------

let table = null;

function makeTable() {
  table = null;
  $("download-csv").disabled = true;
  $("download-c").disabled = true;
  $("table-output").textContent = "";
  $("c-source").textContent = "";
  setError("table-error", null);
  const s = sensor();
  if (!s) return;
  const [from, to, step] = ["from", "to", "step"].map((id) => readNumber($(id).value));
  if (from === null || to === null) return setError("table-error", "from and to: expected numbers");
  if (step === null || step === 0 || (to - from) * step < 0) {
    return setError("table-error", "step: expected a finite, non-zero step towards 'to'");
  }
  const ts = vc.tableTemperatures(from, to, step);
  if (!ts) return setError("table-error", "too many values; use a larger step");
  const rows = [];
  for (const t of ts) {
    const { value, problem } = vc.convert(true, s, t);
    if (problem) return setError("table-error", `at ${numberText(t)} ${units[s.scale]}: ${refusal(s, problem, true)}`);
    rows.push([t, value]);
  }
  const column = s.reading === "ohm" ? "resistance" : s.reading;
  const finite = rows.every(([, v]) => Number.isFinite(v));
  table = { csv: vc.tableText(s, from, to, step, "csv"), c: finite ? vc.tableText(s, from, to, step, "c") : null };
  const html = document.createElement("table");
  const head = html.createTHead().insertRow();
  for (const h of [`t (${units[s.scale]})`, column === "resistance" ? `R (${units.ohm})` : column]) {
    const th = document.createElement("th");
    th.scope = "col";
    th.textContent = h;
    head.append(th);
  }
  const body = html.createTBody();
  for (const [t, v] of rows) {
    const row = body.insertRow();
    row.insertCell().textContent = numberText(t);
    row.insertCell().textContent = numberText(v);
  }
  $("table-output").append(html);
  $("c-source").textContent = table.c ?? "(a value has no C literal)";
  $("download-csv").disabled = false;
  $("download-c").disabled = table.c === null;
}

function download(name, text, type) {
  const url = URL.createObjectURL(new Blob([text], { type }));
  const a = document.createElement("a");
  a.href = url;
  a.download = name;
  document.body.append(a);
  a.click();
  a.remove();
  setTimeout(() => URL.revokeObjectURL(url), 1000);
}

// --- Plots -----------------------------------------------------------------



function plots() {
  setError("plot-error", null);
  $("curve-figure").textContent = "";
  $("deviation-figure").textContent = "";
  const s = sensor();
  if (!s) return;
  const from = readNumber($("plot-from").value);
  const to = readNumber($("plot-to").value);
  if (from === null || to === null || !(to > from)) return setError("plot-error", "from and to: expected numbers, from below to");
  const unit = units[s.scale];
  const grid = [];
  for (let k = 0; k <= 400; k++) grid.push(from + ((to - from) * k) / 400);
  const ohms = { ...s, rref: null, adcBits: 0, lead: null, reading: "ohm" };
  const curve = grid.map((t) => {
    const { value, problem } = vc.convert(true, ohms, t);
    return [t, problem ? NaN : value];
  });
  const finite = curve.filter(([, r]) => Number.isFinite(r)).map(([, r]) => r);
  if (finite.length === 0) return setError("plot-error", "no temperature of this span is in range");
  const rPlot = new Plot({
    title: `R(t), R0 = ${numberText(s.r0)} ${units.ohm}`,
    x: { lo: from, hi: to, label: `t (${unit})` },
    y: { lo: Math.min(...finite), hi: Math.max(...finite), label: `R (${units.ohm})` },
    format: (x, y) => `${numberText(x)} ${unit}: ${numberText(y)} ${units.ohm}`,
  });
  rPlot.line(curve, "curve", "R(t)");
  $("curve-figure").append(rPlot.svg("curve-plot"));

  const notPlatinum = vc.platinumRefusal(s);
  if (notPlatinum) {
    const p = document.createElement("p");
    p.textContent = `No deviation from the IEC 60751 curve: ${notPlatinum}.`;
    $("deviation-figure").append(p);
    return;
  }
  const nominal = vc.nominalR0(s.r0) ?? s.r0;
  const element = $("element").value;
  const deviation = grid.map((t) => [t, vc.curveDeviation(s, t, nominal)]);
  let reach = 0.1;
  for (const [, d] of deviation) if (Number.isFinite(d)) reach = Math.max(reach, Math.abs(d));
  const dPlot = new Plot({
    title: `Deviation from the IEC 60751 curve, R0 = ${numberText(nominal)} ${units.ohm}`,
    x: { lo: from, hi: to, label: `t (${unit})` },
    y: { lo: -reach * 1.3, hi: reach * 1.3, label: `deviation (${unit})` },
    format: (x, y) => `${numberText(x)} ${unit}: ${numberText(y)} ${unit}`,
  });
  for (let k = classes.length - 1; k >= 0; k--) {
    const cls = classes[k];
    // The band where the class holds: its tolerance at each grid point.
    const xs = [];
    const upper = [];
    for (const t of grid) {
      const tol = vc.tolerance(cls, element, t, s.scale);
      if (Number.isFinite(tol)) {
        xs.push(t);
        upper.push(tol);
      }
    }
    if (xs.length > 1) dPlot.band(xs, upper.map((u) => -u), upper, `band-${cls}`, `class ${cls}`);
  }
  dPlot.zeroLine();
  dPlot.line(deviation, "curve", "this sensor's curve");
  $("deviation-figure").append(dPlot.svg("deviation-plot"));
}

// --- Fit -------------------------------------------------------------------

function fit() {
  setError("fit-error", null);
  $("fit-output").textContent = "";
  $("residual-figure").textContent = "";
  const text = $("points").value;
  if (text.trim() === "") return;
  const scale = $("scale").value;
  const read = readPoints(text);
  if (read.error) return setError("fit-error", `fit: ${read.error}`);
  const f = vc.fit(read.points, read.uncertainties, scale);
  if (f.error) return setError("fit-error", `fit: ${f.error}`);
  const unit = units[scale];
  const rows = [
    [f.r0, f.r0Fitted ? f.U.r0 : null],
    [f.a, f.U.a],
    [f.b, f.U.b],
    [f.c, f.cFitted ? f.U.c : null],
  ];
  const t = document.createElement("table");
  t.id = "coefficients";
  const head = t.createTHead().insertRow();
  for (const h of ["", "value", f.coverage === null ? "U" : `U (k = ${numberText(f.coverage)})`, "unit"]) {
    const th = document.createElement("th");
    th.scope = "col";
    th.textContent = h;
    head.append(th);
  }
  const body = t.createTBody();
  for (const [k, [value, U]] of rows.entries()) {
    const { name, unit: u } = coefficients[k];
    const row = body.insertRow();
    const th = document.createElement("th");
    th.scope = "row";
    th.textContent = name;
    row.append(th);
    const cell = row.insertCell();
    cell.className = `value-${name}`;
    cell.textContent = numberText(value);
    row.insertCell().textContent = name === "C" && !f.cFitted ? "not fitted"
      : name === "R0" && !f.r0Fitted ? "fixed" : U === null ? "not estimated" : numberText(U);
    row.insertCell().textContent = u;
  }
  const facts = document.createElement("dl");
  const fact = (k, v) => {
    const dt = document.createElement("dt");
    dt.textContent = k;
    const dd = document.createElement("dd");
    dd.textContent = v;
    facts.append(dt, dd);
  };
  fact("α, δ, β", `${numberText(f.alpha)} ${coefficients[1].unit}, ${numberText(f.delta)}, ${numberText(f.beta)}`);
  fact("Calibrated span", `${numberText(f.span[0])} to ${numberText(f.span[1])} ${unit}`);
  fact("Degrees of freedom", numberText(f.dof));
  fact("RMS residual", `${numberText(f.rmsOhms)} ${units.ohm}, ${numberText(f.rmsDegrees)} ${unit}`);
  if (f.coverageText) fact("Expanded uncertainties U", f.coverageText);
  if (f.consistencyText) fact("Consistency", f.consistencyText);
  const residuals = document.createElement("table");
  residuals.id = "residuals";
  const residualHead = residuals.createTHead().insertRow();
  for (const h of [`t (${unit})`, `residual (${units.ohm})`, `residual (${unit})`, `U_curve (${unit})`,
    `U_residual (${unit})`, "z"]) {
    const th = document.createElement("th");
    th.scope = "col";
    th.textContent = h;
    residualHead.append(th);
  }
  const residualBody = residuals.createTBody();
  for (const r of f.residuals) {
    const row = residualBody.insertRow();
    for (const x of [r.t, r.ohms, r.degrees, r.U_curve, r.U_residual]) {
      row.insertCell().textContent = x === null ? "—" : numberText(x);
    }
    row.insertCell().textContent = (r.z === null ? "—" : numberText(r.z)) + (r.outlier ? " (possible outlier)" : "");
  }
  const residualWrapper = document.createElement("div");
  residualWrapper.className = "scroll-x";
  residualWrapper.tabIndex = 0;
  residualWrapper.setAttribute("role", "region");
  residualWrapper.setAttribute("aria-label", "residuals");
  residualWrapper.append(residuals);
  const options = document.createElement("p");
  options.innerHTML = "Options for <code>vornconv</code>: ";
  const code = document.createElement("code");
  code.id = "options-line";
  code.textContent = `--r0 ${numberText(f.r0)} --user ${numberText(f.a)},${numberText(f.b)},${numberText(f.c)}`;
  options.append(code);
  const wrapper = document.createElement("div");
  wrapper.className = "scroll-x";
  wrapper.append(t);
  const warning = document.createElement("p");
  warning.className = "warning";
  warning.id = "consistency-warning";
  warning.textContent = f.consistencyWarning ? `warning: ${f.consistencyWarning}` : "";
  $("fit-output").append(warning, wrapper, facts, residualWrapper, options);
  let reach = 1e-6;
  for (const r of f.residuals) reach = Math.max(reach, Math.abs(r.degrees) + (r.U ?? 0));
  const margin = Math.max((f.span[1] - f.span[0]) * 0.05, 1);
  const plot = new Plot({
    title: "Residuals of the points (measured minus fitted)",
    x: { lo: f.span[0] - margin, hi: f.span[1] + margin, label: `t (${unit})` },
    y: { lo: -reach * 1.2, hi: reach * 1.2, label: `residual (${unit})` },
    format: (x, y) => `${numberText(x)} ${unit}: ${numberText(y)} ${unit}`,
  });
  plot.zeroLine();
  plot.points(f.residuals.map((r) => [r.t, r.degrees, r.U]), "point", `point, ±U (k = ${numberText(f.coverage)})`);
  $("residual-figure").append(plot.svg("residual-plot"));
}

// --- Wiring ----------------------------------------------------------------

function everything() {
  convertAll();
  plots();
}

async function main() {
  try {
    // The page's script carries the module where it was built as one file
    // (so that it opens from a folder, where a browser fetches nothing).
    vc = await load(typeof VORNCONV_WASM_BASE64 === "string"
      ? Uint8Array.from(atob(VORNCONV_WASM_BASE64), (c) => c.charCodeAt(0))
      : undefined);
  } catch (error) {
    $("status").textContent = `The WebAssembly module did not load: ${error.message}`;
    return;
  }
  document.querySelectorAll(".unit-ohm").forEach((e) => { e.textContent = units.ohm; });
  // An option holds text alone: its unit is written into it.
  $("reading").options[0].text = `resistances (${units.ohm})`;
  // The built-in sets of the core's catalogue, before the user's own.
  const setList = $("set");
  sets.forEach(({ row, name, curve }, i) => {
    setList.insertBefore(new Option(`${name}: ${curve}`, String(row)), setList.options[i]);
  });
  setList.selectedIndex = 0;
  const version = vc.libraryVersion();
  $("status").textContent = "Ready.";
  $("version").textContent = `vornconv ${vc.version()} (library version ${version}), as WebAssembly.`;
  for (const id of ["r0", "set", "user-a", "user-b", "user-c", "alpha", "delta", "beta", "scale", "range",
    "reading", "rref", "bits", "lead"]) {
    $(id).addEventListener("input", everything);
  }
  $("t-in").addEventListener("input", convertAll);
  $("r-in").addEventListener("input", convertAll);
  for (const id of ["plot-from", "plot-to", "element"]) $(id).addEventListener("input", plots);
  $("make-table").addEventListener("click", makeTable);
  $("download-csv").addEventListener("click", () => table && download("vornconv_table.csv", table.csv, "text/csv"));
  $("download-c").addEventListener("click", () => table?.c && download("vornconv_table.h", table.c, "text/x-c"));
  $("do-fit").addEventListener("click", fit);
  $("points").addEventListener("input", fit);
  $("points-file").addEventListener("change", async (event) => {
    const file = event.target.files[0];
    if (file) {
      $("points").value = await file.text();
      fit();
    }
  });
  const area = $("points");
  area.addEventListener("dragover", (event) => event.preventDefault());
  area.addEventListener("drop", async (event) => {
    event.preventDefault();
    const file = event.dataTransfer.files[0];
    if (file) {
      area.value = await file.text();
      fit();
    }
  });
  everything();
}

main();
