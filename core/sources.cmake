# SPDX-License-Identifier: MIT
# The core's source files and the floating-point options of every compiler
# that builds them: included by CMake (core/, web/ and every target's
# options) and read as two lists of words by python/setup.py, so that each
# is written here alone.
set(vornconv_core_sources
  calibration.cpp
  catalogue.cpp
  conformity.cpp
  conversion.cpp
  coverage_statistics.cpp
  curve.cpp
  firmware_table.cpp
  fit.cpp
  its90.cpp
  its90_calibration.cpp
  least_squares.cpp
  number_reading.cpp
  number_text.cpp
  points_text.cpp
  polynomial_curve.cpp
  portable_math.cpp
  quoted_text.cpp
  round_temperatures.cpp
  scales.cpp
  table_grid.cpp
  table_text.cpp
  tolerance_classes.cpp)

# One rounding per operation, in source order: no contraction into fused
# multiply-adds, no fast-math. They come after any flags a user adds.
set(vornconv_fp_flags -fno-fast-math -ffp-contract=off)
