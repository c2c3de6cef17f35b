// SPDX-License-Identifier: MIT
// Numbers and calibration points as the converter reads and prints them:
// by the core's own code in the WebAssembly module, which load() hands
// over before anything is read or printed.

let core = null;

export function useModule(module) {
  core = module;
}

// The shortest decimal that reads back as the same double: the converter's
// text. (One argument only, so that it can be handed to map().)
export function numberText(x) {
  return core.numberText(x, -1);
}

// A number typed by a user, as the converter reads it; blanks around it are
// allowed. Returns the finite double, or null.
export function readNumber(text) {
  const x = core.readNumber(String(text));
  return x !== null && Number.isFinite(x) ? x : null;
}

// Calibration points as `vornconv fit` reads them: { points, uncertainties }
// or { error } with the converter's message.
export function readPoints(text) {
  return core.readPoints(String(text));
}
