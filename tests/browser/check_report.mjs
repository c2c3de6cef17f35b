// SPDX-License-Identifier: MIT
// The calibration certificate in headless Chromium, for 7, 12 and 30
// points: it loads from 127.0.0.1 with no console error and no other
// request; every certificate field given appears; printed to A4 PDF, no
// element is wider than the page's text width and every page says "page x
// of y" (read back with pdftotext where poppler-utils is installed); its
// plots hold one error bar per point, axis labels with units, and the band
// of every class; a screenshot is not blank. The same for an SPRT's
// certificate (its90-fit --report).
//
// Usage: node check_report.mjs VORNCONV POINTS.csv WORK_DIR [SCREENSHOT.png]
//   POINTS.csv: twelve points T,R,u_T,u_R; the first seven of them, and 30
//   made on the IEC curve, are the other two reports.
import assert from "node:assert/strict";
import { execFileSync, spawnSync } from "node:child_process";
import { mkdirSync, readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { launch, notBlank, serve, watchedPage } from "./chromium.mjs";

const [program, pointsFile, workDir, screenshotFile] = process.argv.slice(2);
mkdirSync(workDir, { recursive: true });

const fields = {
  "--certificate-number": "K-2026/0117",
  "--customer": "Example Instruments GmbH, Hauptstraße 1, 12345 Musterstadt",
  "--calibration-date": "2026-12-01 to 2026-12-03",
  "--issue-date": "2026-12-13",
  "--reference": "SPRT S/N 1234, calibrated by a national metrology institute, certificate 2026-0815",
  "--method": "comparison with the reference in stirred baths and a furnace",
  "--current": "1 mA",
  "--conditions": "immersion 200 mm; ambient 23 °C",
  "--signatory": "Dr. A. Example, head of the laboratory",
};

// The points of each report: the file's 12, its first 7, and 30 on the IEC
// curve with 0.01 ohm of scatter.
const lines = readFileSync(pointsFile, "utf8").split(/\r?\n/);
const comments = lines.filter((l) => l.startsWith("#"));
const points = lines.filter((l) => /^-?[0-9]/.test(l));
const temperatures = Array.from({ length: 30 }, (_, i) => -190 + (i * 1040) / 29);
const resistances = execFileSync(program, ["resistance", "--", ...temperatures.map(String)], { encoding: "utf8" })
  .trim().split("\n").map(Number);
const thirty = temperatures.map((t, i) => `${t},${resistances[i] + 0.01 * ((i % 3) - 1)},0.01,0.004`);
const cases = [
  ["7", [...comments, ...points.slice(0, 7)]],
  ["12", [...comments, ...points]],
  ["30", ["# Pt100 S/N 4711", ...thirty]],
];
assert.equal(points.length, 12, "the points file holds twelve points");

const server = await serve(workDir);
const browser = await launch();
const hasPdftotext = spawnSync("pdftotext", ["-v"]).status === 0;
try {
  for (const [count, rows] of cases) {
    const input = join(workDir, `points-${count}.csv`);
    const report = `report-${count}.html`;
    writeFileSync(input, rows.join("\n") + "\n");
    const args = ["fit", "-i", input, "--report", join(workDir, report)];
    for (const [option, value] of Object.entries(fields)) args.push(option, value);
    const fitted = spawnSync(program, args, { encoding: "utf8" });
    assert.equal(fitted.status, 0, fitted.stderr);

    const { page, problems } = await watchedPage(browser.context, { width: 1000, height: 1400 });
    const response = await page.goto(server.url + report, { waitUntil: "load" });
    assert.equal(response.status(), 200);
    const text = await page.locator("main").innerText();
    for (const value of Object.values(fields)) assert.ok(text.includes(value), `${count}: ${value}`);
    assert.ok(text.includes(count === "30" ? "Pt100 S/N 4711" : "serial 24-0815"), `${count}: the item`);
    assert.match(text, /does not comprise the user's own reading/, `${count}: what U covers`);

    for (const plot of ["#residual-plot", "#deviation-plot"]) {
      assert.equal(await page.locator(`${plot} .error-bar`).count(), Number(count), `${plot}: error bars`);
      const labels = await page.locator(`${plot} .axis-label`).allTextContents();
      assert.equal(labels.length, 2, `${plot}: axis labels`);
      for (const label of labels) assert.match(label, /\((°C|°F|K)\)$/, `${plot}: unit in '${label}'`);
    }
    for (const cls of ["AA", "A", "B", "C"]) {
      assert.equal(await page.locator(`#deviation-plot path.band-${cls}`).count(), 1, `band of class ${cls}`);
    }
    assert.match(await page.locator("#verdict").textContent(), /class (AA|A|B|C), (pass|conditional pass)|no class|not assess/);

    // As printed: the A4 text width is 210 - 2 x 14 mm.
    await page.emulateMedia({ media: "print" });
    await page.setViewportSize({ width: Math.round((182 / 25.4) * 96), height: 1100 });
    const wide = await page.evaluate(() => {
      const limit = document.querySelector("main").getBoundingClientRect().right + 0.5;
      return [...document.querySelectorAll("main *")]
        .filter((e) => e.getBoundingClientRect().right > limit || e.scrollWidth > e.clientWidth + 1 && e.tagName === "TABLE")
        .map((e) => `${e.tagName}#${e.id || ""}.${e.className?.baseVal ?? e.className}`);
    });
    assert.deepEqual(wide, [], `${count}: wider than the page's text width`);

    const pdf = await page.pdf({ format: "A4", printBackground: true });
    assert.equal(pdf.subarray(0, 5).toString(), "%PDF-");
    const pages = (pdf.toString("latin1").match(/\/Type\s*\/Page[^s]/g) ?? []).length;
    assert.ok(pages >= 2 && pages <= 8, `${count}: ${pages} A4 pages`);
    if (hasPdftotext) {
      const pdfFile = join(workDir, `report-${count}.pdf`);
      writeFileSync(pdfFile, pdf);
      const printed = execFileSync("pdftotext", ["-layout", pdfFile, "-"], { encoding: "utf8" }).split("\f")
        .filter((p) => p.trim() !== "");
      assert.equal(printed.length, pages, `${count}: pages of text`);
      printed.forEach((p, i) => {
        assert.ok(p.includes(`page ${i + 1} of ${pages}`), `${count}: "page ${i + 1} of ${pages}" on page ${i + 1}`);
        assert.ok(p.includes(fields["--certificate-number"]), `${count}: the certificate's number on page ${i + 1}`);
      });
    }

    await page.emulateMedia({ media: "screen" });
    await page.setViewportSize({ width: 1000, height: 1400 });
    if (count === "12") {
      const png = await page.screenshot({ fullPage: true });
      assert.ok(await notBlank(browser.context, png), "the screenshot is blank");
      if (screenshotFile) writeFileSync(screenshotFile, png);
    }
    assert.deepEqual(problems, []);
    console.log(`report of ${count} points: ${pages} A4 pages, every field, within the text width` +
      (hasPdftotext ? ", page x of y on each" : " (page numbers not read back: pdftotext not found, apt-get install poppler-utils)"));
    await page.close();
  }

  // The SPRT's certificate: its90-fit --report, subrange 7 with u_R.
  {
    const input = join(workDir, "sprt.csv");
    writeFileSync(input, "# SPRT 1203\n0.01,25.50218,0.00001\n231.928,48.266859,0.00005\n" +
      "419.527,65.506513,0.00005\n660.323,86.085722,0.0001\n");
    const args = ["its90-fit", "--subrange", "7", "--rtpw", "25.50218", "-i", input, "--report",
      join(workDir, "sprt.html")];
    for (const [option, value] of Object.entries(fields)) args.push(option, value);
    const fitted = spawnSync(program, args, { encoding: "utf8" });
    assert.equal(fitted.status, 0, fitted.stderr);
    const { page, problems } = await watchedPage(browser.context, { width: 1000, height: 1400 });
    assert.equal((await page.goto(server.url + "sprt.html", { waitUntil: "load" })).status(), 200);
    const text = await page.locator("main").innerText();
    for (const value of Object.values(fields)) assert.ok(text.includes(value), `SPRT: ${value}`);
    assert.ok((await page.locator("#uncertainty-figure path.curve").count()) >= 1, "SPRT: the U(T) plot");
    await page.emulateMedia({ media: "print" });
    await page.setViewportSize({ width: Math.round((182 / 25.4) * 96), height: 1100 });
    const wide = await page.evaluate(() => {
      const limit = document.querySelector("main").getBoundingClientRect().right + 0.5;
      return [...document.querySelectorAll("main *")].filter((e) => e.getBoundingClientRect().right > limit)
        .map((e) => e.tagName);
    });
    assert.deepEqual(wide, [], "SPRT: wider than the page's text width");
    const pdf = await page.pdf({ format: "A4", printBackground: true });
    const pages = (pdf.toString("latin1").match(/\/Type\s*\/Page[^s]/g) ?? []).length;
    if (hasPdftotext) {
      const pdfFile = join(workDir, "sprt.pdf");
      writeFileSync(pdfFile, pdf);
      const printed = execFileSync("pdftotext", ["-layout", pdfFile, "-"], { encoding: "utf8" }).split("\f")
        .filter((p) => p.trim() !== "");
      printed.forEach((p, i) => assert.ok(p.includes(`page ${i + 1} of ${pages}`), `SPRT: page ${i + 1} of ${pages}`));
    }
    assert.deepEqual(problems, []);
    console.log(`SPRT certificate: ${pages} A4 pages, every field, within the text width`);
    await page.close();
  }
} finally {
  await browser.close();
  server.close();
}
