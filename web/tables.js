// Tables as the converter writes them: `vornconv table --format csv` and
// `--format c`, from the rows (temperature, value) that the module gave.
import { numberText } from "./numbers.js";
import { unitWords } from "./vornconv.js";

// The column of the values: resistance, ratio or code.
export function valueColumn(s) {
  return s.reading === "ohm" ? "resistance" : s.reading;
}

export function csvText(s, rows) {
  return `temperature,${valueColumn(s)}\n${rows.map(([t, v]) => `${numberText(t)},${numberText(v)}`).join("\n")}\n`;
}

function cDouble(x) {
  let text = numberText(x);
  if (!/[.e]/.test(text)) text += ".0";
  return x < 0 ? `(${text})` : text;
}

// The converter's description of the settings, a line each.
export function summary(s) {
  const values = s.reading === "code"
    ? `${s.adcBits}-bit ADC codes, full scale Rref = ${numberText(s.rref)} ohm`
    : s.reading === "ratio" ? `ratios R/Rref, Rref = ${numberText(s.rref)} ohm` : "resistances in ohm";
  return [
    `set ${s.setName}: A = ${numberText(s.a)}, B = ${numberText(s.b)}, C = ${numberText(s.c)}`,
    `R0 = ${numberText(s.r0)} ohm, temperatures in ${unitWords[s.scale]}`,
    `values: ${values}${s.lead ? `, leads of ${numberText(s.lead)} ohm included` : ""}`,
  ];
}

// The C source of `vornconv table --format c`.
export function cSource(s, from, step, rows) {
  const name = "vornconv_table";
  const codes = s.reading === "code";
  const type = !codes ? "double" : s.adcBits <= 16 ? "uint16_t" : "uint32_t";
  let text = `/* vornconv table: ${rows.length} values from ${numberText(rows[0][0])} to ` +
    `${numberText(rows.at(-1)[0])} ${unitWords[s.scale]} in steps of ${numberText(step)}\n`;
  for (const line of summary(s)) text += ` * ${line}\n`;
  text += " */\n";
  if (codes) text += "#include <stdint.h>\n";
  text += `#define ${name}_FIRST ${cDouble(from)}\n#define ${name}_STEP ${cDouble(step)}\n`;
  text += `#define ${name}_COUNT ${rows.length}\nstatic const ${type} ${name}[${name}_COUNT] = {`;
  const perLine = codes ? 8 : 4;
  rows.forEach(([, v], i) => {
    text += (i % perLine === 0 ? "\n    " : " ") + numberText(v) + (codes ? "u," : ",");
  });
  return `${text}\n};\n`;
}
