// SPDX-License-Identifier: MIT
// The web page's WebAssembly module against the library and the converter:
// the result digest over vector_digest's grid, 10^4 random conversions each
// way, tables as CSV and C source, and fits of three point files, each with
// the converter's bits and text.
//
// Usage: node check_module.mjs BUILD_WEB_DIR VORNCONV_PROGRAM VECTOR_DIGEST README DATA_DIR
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { readFileSync } from "node:fs";
import { join } from "node:path";
import { pathToFileURL } from "node:url";

const [webDir, program, vectorDigest, readme, dataDir] = process.argv.slice(2);
const { load, sets } = await import(pathToFileURL(join(webDir, "vornconv.js")));
const { numberText, readPoints } = await import(pathToFileURL(join(webDir, "numbers.js")));
const bytes = readFileSync(join(webDir, "vornconv.wasm"));
const loading = process.hrtime.bigint();
const vc = await load(bytes);
const loadMs = Number(process.hrtime.bigint() - loading) / 1e6;
const x = vc.x;

function converter(args, input) {
  return execFileSync(program, args, { input, encoding: "utf8", maxBuffer: 1 << 26 });
}

// 1. The digest of vector_digest, from the module's copy of the exports.
{
  const out = x.vc_alloc(32);
  const view = () => new DataView(x.memory.buffer);
  const get = (offset) => view().getFloat64(out + offset, true);
  let hash = 0xcbf29ce484222325n;
  let count = 0;
  const prime = 0x100000001b3n;
  const mask = (1n << 64n) - 1n;
  const scratch = new DataView(new ArrayBuffer(8));
  const addBits = (bits) => {
    for (let i = 0n; i < 8n; i++) hash = ((hash ^ ((bits >> (8n * i)) & 0xffn)) * prime) & mask;
    count++;
  };
  const add = (v) => {
    if (Number.isNaN(v)) return addBits(0x7ff8000000000000n);
    scratch.setFloat64(0, v, true);
    return addBits(scratch.getBigUint64(0, true));
  };
  const r0s = [1.0, 100.0, 500.0, 1000.0, 10000.0, 1e12, -100.0, 0.0, 5e-324, Infinity, NaN];
  const types = [0, 1, 2, 3, 4, 5, -1, -2147483648];
  const userSets = [[3.9083e-3, -5.775e-7, -4.183e-12], [3.85e-3, -5.85e-7, -1e-6], [-3.9e-3, -0.0, 0.0],
    [4e-3, 0.0, NaN]];
  const specials = [0.0, -0.0, Infinity, -Infinity, NaN, 5e-324, -5e-324, 1e300, -1e300, 1e12, -1e12];
  x.vorn_library_version(out);
  addBits(BigInt(view().getInt32(out, true)));
  for (const u of userSets) {
    x.vorn_set_user_parameters(u[0], u[1], u[2]);
    for (const r0 of r0s) {
      x.vorn_set_r0(r0);
      for (const type of types) {
        x.vorn_set_type(type);
        x.vorn_get_parameters(out, out + 8, out + 16);
        add(get(0));
        add(get(8));
        add(get(16));
        for (const scale of [0, 1, 2, 3]) {
          x.vorn_set_scale(scale);
          for (let t = -310.0; t <= 900.0; t += 3.7) {
            x.vorn_get_resistance(t, out);
            const r = get(0);
            x.vorn_get_temperature(r, out + 8);
            add(r);
            add(get(8));
          }
          const span = Number.isFinite(r0) && r0 !== 0.0 ? r0 : 100.0;
          for (let q = -3.2; q <= 8.0; q += 0.0137) {
            x.vorn_get_temperature(q * span, out);
            add(get(0));
          }
          for (const v of specials) {
            x.vorn_get_resistance(v, out);
            x.vorn_get_temperature(v, out + 8);
            add(get(0));
            add(get(8));
          }
        }
      }
    }
  }
  const digest = `digest ${hash.toString(16).padStart(16, "0")} over ${count} values`;
  assert.equal(digest, execFileSync(vectorDigest, { encoding: "utf8" }).trim());
  console.log(`module ${digest}, as the library's (${bytes.length} bytes, compiled and instantiated in ` +
    `${loadMs.toFixed(1)} ms)`);
}

// 2. Random conversions each way, batch by batch with other settings: the
// module's doubles printed as the page prints them are the converter's text.
{
  let seed = 20261213;
  const random = () => {
    seed = (seed * 1103515245 + 12345) % 2147483648;
    return seed / 2147483648;
  };
  const batches = [
    { r0: 100, set: 0, scale: "C", args: [] },
    { r0: 1000, set: 2, scale: "F", args: ["--r0", "1000", "--set", "US", "--scale", "F"] },
    { r0: 500, set: 3, scale: "K", args: ["--r0", "500", "--set", "3", "--scale", "K"] },
    { r0: 100, set: 0, scale: "C", args: ["--rref", "400", "--adc-bits", "16"], rref: 400, adcBits: 16,
      reading: "code" },
    { r0: 100, set: 1, scale: "C", args: ["--set", "1", "--lead", "0.37"], lead: 0.37 },
    // Every curve without the library's A, B, C, in its own range.
    ...sets.filter((c) => c.coefficients === null).map((c, k) => ({
      r0: 1000, set: c.row, row: true, scale: "CFK"[k % 3],
      args: ["--r0", "1000", "--set", c.name, "--scale", "CFK"[k % 3]] })),
  ];
  let compared = 0;
  for (const b of batches) {
    const [a, bb, c] = b.row ? [NaN, NaN, NaN] : vc.setCoefficients(b.set);
    const s = { r0: b.r0, a, b: bb, c, scale: b.scale, range: "IEC", rref: b.rref ?? null, adcBits: b.adcBits ?? 0,
      lead: b.lead ?? null, set: b.row ? b.set : undefined };
    const ends = vc.range(s);
    const ts = Array.from({ length: 1000 }, () => ends[0] + (ends[1] - ends[0]) * random());
    const forward = ts.map((t) => vc.convert(true, s, t));
    const cli = converter(["resistance", ...b.args], ts.map(numberText).join("\n") + "\n").split("\n");
    forward.forEach((r, i) => assert.equal(numberText(r.value), cli[i], `resistance at ${numberText(ts[i])}`));
    const rs = forward.map((r) => r.value);
    const back = rs.map((r) => vc.convert(false, s, r));
    const cliBack = converter(["temperature", ...b.args], rs.map(numberText).join("\n") + "\n").split("\n");
    back.forEach((t, i) => {
      assert.equal(t.problem ? "" : numberText(t.value), cliBack[i], `temperature at ${numberText(rs[i])}`);
    });
    compared += 2 * ts.length;
  }
  // And out of range: the converter leaves the line empty, the module says so.
  const s = { r0: 100, a: 3.9083e-3, b: -5.775e-7, c: -4.183e-12, scale: "C", range: "IEC" };
  assert.equal(vc.convert(false, s, -9999).problem, "out of range");
  assert.equal(vc.convert(true, s, 850.0000000000001).problem, "out of range");
  console.log(`${compared} random conversions with the converter's text`);
}

// 3. Tables: CSV and C source as the converter writes them.
for (const [args, s, from, to, step] of [
  [[], { r0: 100, set: 0, scale: "C" }, -200, 850, 12.5],
  [["--scale", "F", "--rref", "430", "--adc-bits", "15", "--lead", "0.4"],
    { r0: 100, set: 0, scale: "F", rref: 430, adcBits: 15, lead: 0.4 }, -40, 500, 20],
  [["--r0", "1000", "--set", "US", "--rref", "4000"], { r0: 1000, set: 2, scale: "C", rref: 4000 }, 0, 100, 0.5],
]) {
  const [a, b, c] = vc.setCoefficients(s.set);
  const settings = { ...s, a, b, c, range: "IEC", adcBits: s.adcBits ?? 0, lead: s.lead ?? null };
  const table = ["table", "--from", String(from), "--to", String(to), "--step", String(step), ...args];
  assert.equal(vc.tableText(settings, from, to, step, "csv"), converter([...table, "--format", "csv"]));
  assert.equal(vc.tableText(settings, from, to, step, "c"), converter([...table, "--format", "c"]));
}
console.log("tables: CSV and C source as the converter's");

// 4. Fits: the coefficients of `vornconv fit --format json`, bit for bit.
{
  const text = readFileSync(readme, "utf8");
  const snippet = text.match(/```text\n([^`]*)```\n<!-- snippet: points\.csv -->/)[1];
  const files = [["README points.csv", snippet],
    ["pt100_calibration.csv", readFileSync(join(dataDir, "pt100_calibration.csv"), "utf8")],
    ["pt1000_film_calibration.csv", readFileSync(join(dataDir, "pt1000_film_calibration.csv"), "utf8")]];
  for (const [name, points] of files) {
    const read = readPoints(points);
    assert.equal(read.error, undefined, name);
    const fitted = vc.fit(read.points, read.uncertainties, "C");
    assert.equal(fitted.error, undefined, name);
    const json = JSON.parse(converter(["fit", "--format", "json"], points));
    for (const key of ["r0", "a", "b", "c", "alpha", "delta", "beta"]) {
      assert.equal(fitted[key], json[key], `${name}: ${key}`);
    }
    assert.deepEqual(fitted.span, json.span, name);
    json.points.forEach((p, i) => {
      assert.equal(fitted.residuals[i].degrees, p.residual_degrees, `${name}: residual ${i}`);
      assert.equal(fitted.residuals[i].U_residual, p.U_residual_degrees, `${name}: U_residual ${i}`);
      assert.equal(fitted.residuals[i].U_curve, p.U_curve_degrees, `${name}: U_curve ${i}`);
      assert.equal(fitted.residuals[i].z, p.z, `${name}: z ${i}`);
      assert.equal(fitted.residuals[i].outlier, p.outlier, `${name}: outlier ${i}`);
    });
    assert.deepEqual([fitted.coverage, fitted.coverageProbability, fitted.consistent],
      [json.k, json.coverage_probability, json.consistent], name);
    assert.equal(fitted.chiSquared, json.consistency?.chi_squared ?? null, name);
  }
  console.log("fits of three point files: the converter's coefficients, residuals, U_curve, U_residual, z, k and consistency");
}

// 5. The shared table of points lines: the module reads each as the
// converter does (tests/check_points_lines.py holds the converter to it).
{
  const { cases } = JSON.parse(readFileSync(join(dataDir, "..", "points_lines.json"), "utf8"));
  for (const c of cases) {
    const read = readPoints(c.text);
    if (c.error) {
      assert.ok(read.error?.startsWith(c.error), `${c.name}: ${read.error}`);
    } else {
      assert.equal(read.error, undefined, c.name);
      assert.deepEqual(read.points, c.points, c.name);
    }
  }
  console.log(`points lines: the ${cases.length} cases of points_lines.json read as the converter reads them`);
}
