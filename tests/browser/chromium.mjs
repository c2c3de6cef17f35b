// SPDX-License-Identifier: MIT
// Debian's chromium, headless, driven by playwright-core: no sandbox, no
// background networking, a fresh profile; and a static file server on
// 127.0.0.1 that records every request it gets.
import { chromium } from "playwright-core";
import { createServer } from "node:http";
import { mkdtempSync, readFileSync, rmSync, statSync } from "node:fs";
import { tmpdir } from "node:os";
import { extname, join, normalize, sep } from "node:path";

const types = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".mjs": "text/javascript; charset=utf-8",
  ".css": "text/css; charset=utf-8",
  ".wasm": "application/wasm",
  ".svg": "image/svg+xml",
  ".png": "image/png",
  ".json": "application/json",
};

// Serves the files under root; resolves to { url, close }.
export function serve(root) {
  const server = createServer((request, response) => {
    const path = normalize(join(root, decodeURIComponent(new URL(request.url, "http://x").pathname)));
    let file = path;
    try {
      if (!path.startsWith(normalize(root + sep)) && path !== normalize(root)) throw new Error("outside");
      if (statSync(file).isDirectory()) file = join(file, "index.html");
      const body = readFileSync(file);
      response.writeHead(200, { "content-type": types[extname(file)] ?? "application/octet-stream" });
      response.end(body);
    } catch {
      response.writeHead(404);
      response.end();
    }
  });
  return new Promise((resolve) => {
    server.listen(0, "127.0.0.1", () => {
      resolve({ url: `http://127.0.0.1:${server.address().port}/`, close: () => server.close() });
    });
  });
}

// A browser with a fresh profile; close() removes the profile as well.
export async function launch() {
  const profile = mkdtempSync(join(tmpdir(), "vornconv-chromium-"));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: process.env.CHROMIUM ?? "/usr/bin/chromium",
    headless: true,
    args: [
      "--headless", "--no-sandbox", "--disable-gpu", "--no-first-run", "--disable-background-networking",
      "--disable-component-update", "--disable-sync",
    ],
  });
  return {
    context,
    close: async () => {
      await context.close();
      rmSync(profile, { recursive: true, force: true });
    },
  };
}

// A page that records its console errors, uncaught exceptions and every
// request that leaves 127.0.0.1 (or the addresses that start with one of
// `allowed`).
export async function watchedPage(context, viewport, allowed = []) {
  const page = await context.newPage();
  if (viewport) await page.setViewportSize(viewport);
  const problems = [];
  page.on("console", (message) => {
    if (message.type() === "error") problems.push(`console error: ${message.text()}`);
  });
  page.on("pageerror", (error) => problems.push(`uncaught: ${error.message}`));
  page.on("request", (request) => {
    const url = request.url();
    const inside = ["http://127.0.0.1:", "data:", "blob:", ...allowed].some((prefix) => url.startsWith(prefix));
    if (!inside) {
      problems.push(`request outside 127.0.0.1: ${url}`);
    }
  });
  return { page, problems };
}

// Whether a PNG shows something: drawn into a canvas in the browser, more
// than 1 % of its pixels differ from the top-left one.
export async function notBlank(context, png) {
  const page = await context.newPage();
  const share = await page.evaluate(async (data) => {
    const image = new Image();
    image.src = `data:image/png;base64,${data}`;
    await image.decode();
    const canvas = document.createElement("canvas");
    canvas.width = image.width;
    canvas.height = image.height;
    const g = canvas.getContext("2d");
    g.drawImage(image, 0, 0);
    const pixels = g.getImageData(0, 0, image.width, image.height).data;
    let different = 0;
    for (let i = 0; i < pixels.length; i += 4) {
      if (pixels[i] !== pixels[0] || pixels[i + 1] !== pixels[1] || pixels[i + 2] !== pixels[2]) different++;
    }
    return different / (pixels.length / 4);
  }, png.toString("base64"));
  await page.close();
  return share > 0.01;
}
