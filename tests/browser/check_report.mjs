// SPDX-License-Identifier: MIT
// The calibration report in headless Chromium: it loads from 127.0.0.1 with
// no console error and no other request, prints to A4 PDF, and a screenshot
// is not blank; its plots hold one error bar per point, axis labels with
// units, and the band of every class.
//
// Usage: node check_report.mjs REPORT.html POINTS [SCREENSHOT.png]
import assert from "node:assert/strict";
import { basename, dirname } from "node:path";
import { writeFileSync } from "node:fs";
import { launch, notBlank, serve, watchedPage } from "./chromium.mjs";

const [report, pointCount, screenshotFile] = process.argv.slice(2);
const server = await serve(dirname(report));
const browser = await launch();
try {
  const { page, problems } = await watchedPage(browser.context, { width: 1000, height: 1400 });
  const response = await page.goto(server.url + basename(report), { waitUntil: "load" });
  assert.equal(response.status(), 200);

  for (const plot of ["#residual-plot", "#deviation-plot"]) {
    assert.equal(await page.locator(`${plot} .error-bar`).count(), Number(pointCount), `${plot}: error bars`);
    assert.equal(await page.locator(`${plot} circle.point`).count(), Number(pointCount) + 1, `${plot}: points`);
    const labels = await page.locator(`${plot} .axis-label`).allTextContents();
    assert.equal(labels.length, 2, `${plot}: axis labels`);
    for (const label of labels) assert.match(label, /\((°C|°F|K)\)$/, `${plot}: unit in '${label}'`);
    assert.ok((await page.locator(`${plot} .x-tick`).count()) >= 4, `${plot}: x ticks`);
    assert.ok((await page.locator(`${plot} .y-tick`).count()) >= 4, `${plot}: y ticks`);
  }
  for (const cls of ["AA", "A", "B", "C"]) {
    // The band in the plot and its mark in the legend.
    assert.equal(await page.locator(`#deviation-plot path.band-${cls}`).count(), 1, `band of class ${cls}`);
    assert.equal(await page.locator(`#deviation-plot .legend rect.band-${cls}`).count(), 1, `legend of ${cls}`);
  }
  assert.match(await page.locator("#verdict").textContent(), /class (AA|A|B|C), (pass|conditional pass)|no class, fail/);

  const pdf = await page.pdf({ format: "A4", printBackground: true });
  assert.equal(pdf.subarray(0, 5).toString(), "%PDF-");
  const pages = (pdf.toString("latin1").match(/\/Type\s*\/Page[^s]/g) ?? []).length;
  assert.ok(pages >= 2 && pages <= 6, `${pages} A4 pages`);

  const png = await page.screenshot({ fullPage: true });
  assert.ok(await notBlank(browser.context, png), "the screenshot is blank");
  if (screenshotFile) writeFileSync(screenshotFile, png);

  assert.deepEqual(problems, []);
  console.log(`report: ${pointCount} points, ${pages} A4 pages in PDF, no console error, no outside request`);
} finally {
  await browser.close();
  server.close();
}
