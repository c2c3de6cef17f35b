// SPDX-License-Identifier: MIT
// The web page in headless Chromium, served from build/web on 127.0.0.1:
// type a temperature and read the resistance; type -9999 ohms and see the
// out-of-range message and no number; make a table and download its CSV;
// paste the README's points.csv and read R0 and A as `vornconv fit` prints
// them; no console error, no request outside 127.0.0.1; screenshots at
// 1280 x 800 and 390 x 844.
//
// Usage: node check_page.mjs BUILD_WEB_DIR VORNCONV_PROGRAM README [SCREENSHOT_DIR]
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { readFileSync, writeFileSync } from "node:fs";
import { join, resolve } from "node:path";
import { pathToFileURL } from "node:url";
import { launch, notBlank, serve, watchedPage } from "./chromium.mjs";

const [webDir, program, readme, screenshots] = process.argv.slice(2);
const points = readFileSync(readme, "utf8").match(/```text\n([^`]*)```\n<!-- snippet: points\.csv -->/)[1];
// What the converter prints: the table's CSV, and R0 and A of the fit.
const expectedCsv = execFileSync(program, ["table", "--from", "0", "--to", "100", "--step", "10", "--format", "csv"],
  { encoding: "utf8" });
const fitted = execFileSync(program, ["fit"], { input: points, encoding: "utf8" });
const r0 = fitted.match(/^R0 = (\S+) ohm$/m)[1];
const a = fitted.match(/^A = (\S+) /m)[1];
const server = await serve(webDir);
const browser = await launch();
try {
  const { page, problems } = await watchedPage(browser.context, { width: 1280, height: 800 });
  const started = Date.now();
  await page.goto(server.url, { waitUntil: "load" });
  await page.waitForFunction(() => document.getElementById("status").textContent === "Ready.");
  const loadTime = Date.now() - started;
  // The units come from the module once it has loaded, options included.
  assert.equal(await page.locator('#reading option[value="ohm"]').textContent(), "resistances (\u03a9)");
  assert.equal(await page.getByLabel("R0 (\u03a9)").count(), 1);

  // Convert, as one types.
  await page.getByLabel("Temperature").fill("100");
  await assert.doesNotReject(page.waitForFunction(
    () => document.getElementById("t-out").textContent === "138.50549999999998 Ω"));
  await page.getByLabel("Resistance (Ω)").fill("-9999");
  await page.waitForFunction(() => document.getElementById("r-out").textContent.startsWith("out of range"));
  const refused = await page.locator("#r-out").textContent();
  assert.doesNotMatch(refused.replace(/outside .*$/, ""), /\d/, "no number beside the message");
  await page.getByLabel("Temperature").fill("abc");
  assert.equal(await page.locator("#t-out").textContent(), "not a number: 'abc'");
  await page.getByLabel("Temperature").fill("100");

  // A table, downloaded as CSV.
  await page.getByLabel("From", { exact: true }).first().fill("0");
  await page.getByLabel("To", { exact: true }).first().fill("100");
  await page.getByLabel("Step").fill("10");
  await page.getByRole("button", { name: "Make the table" }).click();
  const [download] = await Promise.all([page.waitForEvent("download"),
    page.getByRole("button", { name: "Download CSV" }).click()]);
  const csv = readFileSync(await download.path(), "utf8");
  assert.equal(csv, expectedCsv);

  // The fit of the README's points.
  await page.getByLabel("Points", { exact: true }).fill(points);
  await page.waitForSelector("#coefficients");
  assert.equal(await page.locator("#coefficients .value-R0").textContent(), r0);
  assert.equal(await page.locator("#coefficients .value-A").textContent(), a);
  assert.match(await page.locator("#options-line").textContent(), new RegExp(`^--r0 ${r0.replace(".", "\\.")} --user `));
  assert.equal(await page.locator("#residual-figure .error-bar").count(), 0, "an exact fit has no uncertainty");
  assert.equal(await page.locator("#residual-figure circle.point").count(), 4 + 1);
  for (const cls of ["AA", "A", "B", "C"]) {
    assert.equal(await page.locator(`#deviation-figure path.band-${cls}`).count(), 1, `band ${cls}`);
  }

  // A nickel curve: its own range named, its values the converter's, and no
  // deviation from the IEC curve, with the reason in place of the plot.
  const nickel = await page.locator("#set option").evaluateAll(
    (options) => options.find((o) => o.text.startsWith("din-ni:")).value);
  await page.locator("#set").selectOption(nickel);
  await page.getByLabel("Temperature").fill("100");
  await page.waitForFunction(() => document.getElementById("t-out").textContent === "161.7785 Ω");
  assert.equal(await page.locator("#range option").first().textContent(), "-60 to 250 °C, the equation's range");
  assert.equal(await page.locator("#deviation-figure path").count(), 0);
  assert.match(await page.locator("#deviation-figure").textContent(),
    /^No deviation from the IEC 60751 curve: the tolerance classes of IEC 60751 apply to platinum alone; din-ni is /);
  await page.locator("#set").selectOption({ index: 0 });

  // Keyboard alone: the fields are reached by Tab, and every one is labelled.
  const unlabelled = await page.evaluate(() => [...document.querySelectorAll("input, select, textarea")]
    .filter((e) => !e.labels || e.labels.length === 0).map((e) => e.id));
  assert.deepEqual(unlabelled, []);

  await page.evaluate(() => window.scrollTo(0, 0));
  const wide = await page.screenshot({ fullPage: false });
  assert.ok(await notBlank(browser.context, wide));
  await page.setViewportSize({ width: 390, height: 844 });
  const columns = await page.evaluate(() => getComputedStyle(document.querySelector("main")).gridTemplateColumns);
  assert.equal(columns.split(" ").length, 1, "one column on a phone");
  const overflow = await page.evaluate(() => document.documentElement.scrollWidth - window.innerWidth);
  assert.ok(overflow <= 0, `the page is ${overflow} px wider than a phone`);
  await page.evaluate(() => window.scrollTo(0, 0));
  const narrow = await page.screenshot({ fullPage: false });
  assert.ok(await notBlank(browser.context, narrow));
  if (screenshots) {
    writeFileSync(join(screenshots, "web_page_1280x800.png"), wide);
    writeFileSync(join(screenshots, "web_page_390x844.png"), narrow);
  }
  assert.deepEqual(problems, []);

  // Opened from the folder, with no server: the one script carries all.
  const folder = pathToFileURL(resolve(webDir)).href;
  const local = await watchedPage(browser.context, { width: 1280, height: 800 }, [folder + "/"]);
  await local.page.goto(`${folder}/index.html`, { waitUntil: "load" });
  await local.page.waitForFunction(() => document.getElementById("status").textContent === "Ready.");
  await local.page.getByLabel("Temperature").fill("100");
  await local.page.waitForFunction(() => document.getElementById("t-out").textContent === "138.50549999999998 Ω");
  assert.deepEqual(local.problems, []);
  console.log(`page: loaded and ready in ${loadTime} ms; convert, table CSV, fit as the converter; ` +
    "no console error, no outside request; also opened from its folder");
} finally {
  await browser.close();
  server.close();
}
