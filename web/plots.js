// SPDX-License-Identifier: MIT
// Plots as SVG: round ticks on both axes, labels with units, lines, bands,
// points with error bars, a legend, and the values under the pointer.

const NS = "http://www.w3.org/2000/svg";

function element(name, attributes = {}, text = null) {
  const e = document.createElementNS(NS, name);
  for (const [k, v] of Object.entries(attributes)) e.setAttribute(k, v);
  if (text !== null) e.textContent = text;
  return e;
}

// 4 to 10 ticks at 1, 2 or 5 times a power of ten.
export function ticks(lo, hi) {
  if (!(hi > lo)) {
    const half = lo === 0 ? 1 : Math.abs(lo) * 0.1;
    lo -= half;
    hi += half;
  }
  const rough = (hi - lo) / 6;
  const exponent = Math.floor(Math.log10(rough));
  const power = 10 ** exponent;
  const step = [1, 2, 5, 10].map((m) => m * power).find((s) => s >= rough);
  const first = Math.floor(lo / step);
  const last = Math.ceil(hi / step);
  const decimals = Math.max(0, -exponent);
  const values = [];
  for (let k = first; k <= last; k++) values.push(Number((k * step).toFixed(decimals)));
  return { values, decimals };
}

// A plot: { title, x: {lo, hi, label}, y: {lo, hi, label} }; series added
// with line(), band(), points(); then svg() with the legend and a readout
// of the nearest value under the pointer (format: x, y -> text).
export class Plot {
  constructor({ title, x, y, format }) {
    this.title = title;
    this.xt = ticks(x.lo, x.hi);
    this.yt = ticks(y.lo, y.hi);
    this.x = { ...x, lo: this.xt.values[0], hi: this.xt.values.at(-1) };
    this.y = { ...y, lo: this.yt.values[0], hi: this.yt.values.at(-1) };
    this.format = format;
    this.width = 640;
    this.height = 320;
    this.margin = { left: 70, right: 14, top: 26, bottom: 46 };
    this.layers = [];
    this.legend = [];
    this.samples = [];
  }

  px(x) {
    const { left, right } = this.margin;
    return left + ((x - this.x.lo) / (this.x.hi - this.x.lo)) * (this.width - left - right);
  }

  py(y) {
    const { top, bottom } = this.margin;
    return top + ((this.y.hi - y) / (this.y.hi - this.y.lo)) * (this.height - top - bottom);
  }

  line(points, cls, label, { dashed = false, hover = true } = {}) {
    let d = "";
    let down = false;
    for (const [x, y] of points) {
      if (!Number.isFinite(x) || !Number.isFinite(y)) {
        down = false;
        continue;
      }
      d += `${down ? "L" : "M"}${this.px(x).toFixed(2)},${this.py(y).toFixed(2)} `;
      down = true;
      if (hover) this.samples.push([x, y]);
    }
    this.layers.push(element("path", { d, class: `line ${cls}${dashed ? " dashed" : ""}` }));
    if (label) this.legend.push({ label, cls: `line ${cls}${dashed ? " dashed" : ""}`, kind: "line" });
  }

  band(xs, lower, upper, cls, label) {
    const top = xs.map((x, i) => `${this.px(x).toFixed(2)},${this.py(upper[i]).toFixed(2)}`);
    const bottom = xs.map((x, i) => `${this.px(x).toFixed(2)},${this.py(lower[i]).toFixed(2)}`).reverse();
    this.layers.push(element("path", { d: `M${top.join(" L")} L${bottom.join(" L")} Z`, class: `band ${cls}` }));
    if (label) this.legend.push({ label, cls: `band ${cls}`, kind: "band" });
  }

  points(points, cls, label) {
    for (const [x, y, u] of points) {
      if (u !== null && u !== undefined && Number.isFinite(u) && u > 0) {
        const cx = this.px(x).toFixed(2);
        this.layers.push(element("path", {
          class: "error-bar",
          d: `M${cx},${this.py(y - u).toFixed(2)} L${cx},${this.py(y + u).toFixed(2)}`,
        }));
      }
      this.layers.push(element("circle", { class: `point ${cls}`, cx: this.px(x), cy: this.py(y), r: 3.5 }));
      this.samples.push([x, y]);
    }
    if (label) this.legend.push({ label, cls: `point ${cls}`, kind: "point" });
  }

  zeroLine() {
    this.layers.push(element("path", {
      class: "zero-line", d: `M${this.px(this.x.lo)},${this.py(0)} L${this.px(this.x.hi)},${this.py(0)}`,
    }));
  }

  svg(id) {
    const { left, right, top, bottom } = this.margin;
    const rows = Math.ceil(this.legend.length / 2);
    const height = this.height + 14 + rows * 20;
    const svg = element("svg", { viewBox: `0 0 ${this.width} ${height}`, role: "img", "aria-labelledby": `${id}-title` });
    svg.append(element("title", { id: `${id}-title` }, this.title));
    const clip = element("clipPath", { id: `${id}-clip` });
    clip.append(element("rect", { x: left, y: top, width: this.width - left - right, height: this.height - top - bottom }));
    const defs = element("defs");
    defs.append(clip);
    svg.append(defs);
    const grid = element("g", { class: "grid" });
    for (const v of this.xt.values) grid.append(element("path", { d: `M${this.px(v)},${top} V${this.height - bottom}` }));
    for (const v of this.yt.values) grid.append(element("path", { d: `M${left},${this.py(v)} H${this.width - right}` }));
    svg.append(grid);
    const data = element("g", { "clip-path": `url(#${id}-clip)` });
    data.append(...this.layers);
    svg.append(data);
    const axes = element("g", { class: "axes" });
    axes.append(element("rect", { class: "frame", x: left, y: top, width: this.width - left - right, height: this.height - top - bottom }));
    const minus = (s) => s.replace("-", "\u2212");
    for (const v of this.xt.values) {
      axes.append(element("text", { class: "tick x-tick", x: this.px(v), y: this.height - bottom + 16 }, minus(v.toFixed(this.xt.decimals))));
    }
    for (const v of this.yt.values) {
      axes.append(element("text", { class: "tick y-tick", x: left - 6, y: this.py(v) + 4 }, minus(v.toFixed(this.yt.decimals))));
    }
    axes.append(element("text", { class: "axis-label x-label", x: (left + this.width - right) / 2, y: this.height - 8 }, this.x.label));
    axes.append(element("text", { class: "axis-label y-label", transform: `translate(14,${(top + this.height - bottom) / 2}) rotate(-90)` }, this.y.label));
    axes.append(element("text", { class: "plot-title", x: left, y: 16 }, this.title));
    svg.append(axes);
    const legend = element("g", { class: "legend" });
    this.legend.forEach(({ label, cls, kind }, k) => {
      const x = left + (k % 2) * 280;
      const y = this.height + 14 + Math.floor(k / 2) * 20;
      if (kind === "band") legend.append(element("rect", { class: cls, x, y: y - 11, width: 22, height: 11 }));
      else if (kind === "point") legend.append(element("circle", { class: cls, cx: x + 11, cy: y - 5, r: 3.5 }));
      else legend.append(element("path", { class: cls, d: `M${x},${y - 5} h22` }));
      legend.append(element("text", { x: x + 28, y: y - 1 }, label));
    });
    svg.append(legend);
    // The value under the pointer: the nearest sample.
    const marker = element("circle", { class: "hover-marker", r: 4, visibility: "hidden" });
    const readout = element("text", { class: "hover-readout", x: this.width - right - 4, y: top + 14 });
    svg.append(marker, readout);
    svg.addEventListener("pointermove", (event) => {
      const box = svg.getBoundingClientRect();
      const sx = ((event.clientX - box.left) / box.width) * this.width;
      let best = null;
      for (const s of this.samples) {
        const d = Math.abs(this.px(s[0]) - sx);
        if (best === null || d < best.d) best = { d, s };
      }
      if (!best) return;
      marker.setAttribute("cx", this.px(best.s[0]));
      marker.setAttribute("cy", this.py(best.s[1]));
      marker.setAttribute("visibility", "visible");
      readout.textContent = this.format(best.s[0], best.s[1]);
    });
    svg.addEventListener("pointerleave", () => {
      marker.setAttribute("visibility", "hidden");
      readout.textContent = "";
    });
    return svg;
  }
}
