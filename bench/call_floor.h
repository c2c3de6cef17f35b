// SPDX-License-Identifier: MIT
#pragma once

// Copies x into *out; exported unmangled with default symbol visibility.
extern "C" __attribute__((visibility("default"))) void bench_call_floor(double x, double* out);
