// Numbers as the converter reads and prints them.

// The shortest decimal that reads back as the same double, written as the
// converter writes it (C++'s to_chars): fixed or scientific, whichever is
// shorter (fixed on a tie), an exponent of at least two digits, "nan",
// "inf", and -0 as 0.
export function numberText(x) {
  if (Number.isNaN(x)) return "nan";
  if (x === Infinity) return "inf";
  if (x === -Infinity) return "-inf";
  if (x === 0) return "0";
  const sign = x < 0 ? "-" : "";
  // JavaScript's shortest digits: "d.ddde±X".
  const [mantissa, exponentText] = Math.abs(x).toExponential().split("e");
  const digits = mantissa.replace(".", "");
  const exponent = Number(exponentText);
  const scientific =
    (digits.length > 1 ? `${digits[0]}.${digits.slice(1)}` : digits) +
    `e${exponent < 0 ? "-" : "+"}${String(Math.abs(exponent)).padStart(2, "0")}`;
  let fixed;
  if (exponent >= digits.length - 1) {
    fixed = digits + "0".repeat(exponent - digits.length + 1);
  } else if (exponent >= 0) {
    fixed = `${digits.slice(0, exponent + 1)}.${digits.slice(exponent + 1)}`;
  } else {
    fixed = `0.${"0".repeat(-exponent - 1)}${digits}`;
  }
  return sign + (fixed.length <= scientific.length ? fixed : scientific);
}

// A number typed by a user: a decimal with an optional sign, point and
// exponent; blanks around it are allowed. Returns the double, or null.
export function readNumber(text) {
  const trimmed = String(text).trim();
  if (!/^[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?$/.test(trimmed)) return null;
  const x = Number(trimmed);
  return Number.isFinite(x) ? x : null;
}

// Calibration points as `vornconv fit` reads them: one a line, fields
// separated by ",", ";" or blanks; blank lines and lines starting with #
// skipped, and a first other line with no number (a header). Each line
// holds T,R or T,R,u_T,u_R, all lines alike. Returns { points, uncertainties }
// or { error } naming the line.
export function readPoints(text) {
  const points = [];
  let uncertainties = null;
  let first = true;
  const lines = String(text).replace(/^\uFEFF/, "").split(/\r\n|\n|\r/);
  for (let i = 0; i < lines.length; i++) {
    const line = lines[i].trim();
    if (line === "" || line.startsWith("#")) continue;
    const fields = line.split(/[,;\s]+/).filter((f) => f !== "");
    const numbers = fields.map(readNumber);
    if (first && numbers.every((n) => n === null)) {
      first = false;
      continue;  // a header
    }
    first = false;
    if ((fields.length !== 2 && fields.length !== 4) || numbers.some((n) => n === null)) {
      return { error: `line ${i + 1}: expected a point T,R or T,R,u_T,u_R, got '${line}'` };
    }
    const withU = fields.length === 4;
    if (uncertainties === null) uncertainties = withU;
    if (uncertainties !== withU) return { error: `line ${i + 1}: all points give u_T and u_R, or none does` };
    points.push(numbers);
  }
  if (points.length === 0) return { error: "no points" };
  return { points, uncertainties: Boolean(uncertainties) };
}
