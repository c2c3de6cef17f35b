#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Cross-builds the project for one platform and compares what it computes
with this machine's build, bit for bit.

Usage: check_platform.py TRIPLET SOURCE_DIR CROSS_BUILD_DIR NATIVE_BUILD_DIR RUNNER [ARG ...]

The cross build is configured with cmake/toolchains/TRIPLET.cmake and no
other option, then built whole. RUNNER runs its programs here (qemu-user
for Linux targets, Wine for Windows). Checked against the native build:
the result digest, the table program's report byte for byte, and the
converter's output and exit status for a few commands. For Windows also the
DLL's export table, the programs' imports, an installed tree that still
works when moved, and a strict C99 program built against the installed
header and import library, and against the static library.
"""
import os
import shutil
import subprocess
import sys
import tempfile

from project_facts import exports, version_number


# (arguments, standard input) of the converter runs compared with the native ones.
CONVERTER_RUNS = [
    (["temperature", "18.520080000000007", "100", "138.5055", "762", "-9999"], None),
    (["resistance", "--scale", "F", "--set", "US", "--r0", "1000", "-40", "451", "nan"], None),
    (["temperature", "--scale", "K", "--format", "csv"], b"# logger\r\n60.25584\r\n\r\nabc\r\n-250\n0"),
    (["table", "--from", "-200", "--to", "850", "--step", "12.5", "--set", "3", "--digits", "6"], None),
    (["temperature", "--alpha", "0.00385055", "--delta", "1.4998", "--beta", "0.10863", "80.3"], None),
    # ITS-90: exp and log of vornconv's own, the same bits everywhere.
    (["table", "--its90", "1", "--rtpw", "25.5", "--coefficients",
      "-1.2e-4,2.1e-5,2.4e-8,-3.1e-9,4.2e-10,-5.3e-11,6.1e-12", "--scale", "K", "--from", "13.8033", "--to",
      "273.16", "--step", "0.25"], None),
    (["table", "--its90", "6", "--rtpw", "25.5", "--coefficients", "-1.4e-4,-1.1e-5,3.1e-6,2.2e-5,3.3756",
      "--from", "0", "--to", "961.78", "--step", "1.5"], None),
    (["temperature", "--its90", "4", "--rtpw", "25.5", "--coefficients", "-1.7e-4,1.3e-5", "--scale", "K"],
     "\n".join(str(5.6 + 0.0137 * k) for k in range(1450)).encode()),
    (["its90-fit", "--subrange", "2", "--scale", "K", "--", "13.8033,0.0011892", "24.5561,0.0084406",
      "54.3584,0.0916904", "83.8058,0.2158142", "234.3156,0.8441618"], None),
]
# The curves solved exactly, of plain arithmetic alone: a table across each
# one's range and its inverse at resistances across and beyond it.
CONVERTER_RUNS += [
    run for name, lo, hi in [("gost-pt", -200, 850), ("jpt100", -200, 500), ("pt392", -200, 850),
                             ("din-ni", -60, 250), ("gost-ni", -60, 180), ("ni-tk5000", -60, 250),
                             ("gost-cu428", -180, 200), ("gost-cu426", -50, 200)]
    for run in [
        (["table", "--set", name, "--r0", "1000", "--from", str(lo), "--to", str(hi), "--step", "0.37"], None),
        (["temperature", "--set", name, "--r0", "1000"],
         "\n".join(str(150 + 0.8713 * k) for k in range(3600)).encode()),
    ]
]

# A Windows program may need these, which every Windows has.
WINDOWS_SYSTEM_DLLS = {"kernel32.dll", "msvcrt.dll"}


def toolchain(source):
    return os.path.join(source, "cmake", "toolchains", TRIPLET + ".cmake")


def fail(message):
    sys.exit(f"{TRIPLET}: {message}")


def run(command, stdin=None, env=None, check=True, cwd=None):
    result = subprocess.run(command, input=stdin, capture_output=True, env=env, cwd=cwd, timeout=1800)
    if check and result.returncode != 0:
        fail(f"{' '.join(command)} failed ({result.returncode}):\n"
             f"{result.stdout.decode(errors='replace')}\n{result.stderr.decode(errors='replace')}")
    return result


class Platform:
    def __init__(self, build, runner):
        self.build = build
        self.windows = "mingw" in TRIPLET
        self.suffix = ".exe" if self.windows else ""
        self.runner = runner
        self.env = dict(os.environ)
        if self.windows:
            # Headless, quiet, and a prefix of its own in the build tree.
            self.env.update(WINEDEBUG="-all", WINEDLLOVERRIDES="mscoree,mshtml=",
                            WINEPREFIX=os.path.join(build, "wineprefix"))

    def program(self, relative):
        return os.path.join(self.build, relative + self.suffix)

    def run(self, program, args=(), stdin=None, check=True):
        return run([*self.runner, program, *args], stdin, self.env, check)


def compare(what, native, cross):
    if native.returncode != cross.returncode or native.stdout != cross.stdout:
        fail(f"{what} differs from the native build:\n"
             f"native ({native.returncode}): {native.stdout[:400]!r}\n"
             f"{TRIPLET} ({cross.returncode}): {cross.stdout[:400]!r}")


def check_results(platform, native_build):
    native_digest = run([os.path.join(native_build, "tools", "vector_digest")])
    # Windows builds every program into bin/, beside the DLL.
    digest_program = platform.program("bin/vector_digest" if platform.windows else "tools/vector_digest")
    compare("the result digest", native_digest, platform.run(digest_program))
    compare("the table program's report", run([os.path.join(native_build, "bin", "test")]),
            platform.run(platform.program("bin/test")))
    for args, stdin in CONVERTER_RUNS:
        native = run([os.path.join(native_build, "bin", "vornconv"), *args], stdin, check=False)
        compare(f"vornconv {' '.join(args)}", native,
                platform.run(platform.program("bin/vornconv"), args, stdin, check=False))
    return native_digest.stdout.decode().split()[1]


def objdump_lines(path):
    return run([f"{TRIPLET}-objdump", "-p", path]).stdout.decode().splitlines()


def check_windows(platform, source):
    expected_exports = exports(source)
    consumer_output = f"60.255840000000006 -100.00001099328074 {version_number(source)}\r\n".encode()
    dll = os.path.join(platform.build, "bin", "vornconv.dll")
    lines = objdump_lines(dll)
    table = lines.index("[Ordinal/Name Pointer] Table")
    names = []
    for line in lines[table + 1:]:
        if not line.strip():
            break
        names.append(line.split()[-1])
    if sorted(names) != expected_exports:
        fail(f"vornconv.dll exports {names}, expected {expected_exports}")

    # Nothing but vornconv.dll and what every Windows has.
    for name in sorted(os.listdir(os.path.join(platform.build, "bin"))):
        if name.endswith((".exe", ".dll")):
            needed = {line.split()[-1].lower() for line in objdump_lines(os.path.join(platform.build, "bin", name))
                      if "DLL Name:" in line}
            extra = needed - WINDOWS_SYSTEM_DLLS - {"vornconv.dll"}
            if extra:
                fail(f"{name} needs {sorted(extra)} beside it")

    with tempfile.TemporaryDirectory(prefix="vornconv-windows-") as tmp:
        run(["cmake", "--install", platform.build, "--prefix", os.path.join(tmp, "installed")])
        prefix = os.path.join(tmp, "moved")
        shutil.move(os.path.join(tmp, "installed"), prefix)
        bin_dir = os.path.join(prefix, "bin")
        if sorted(os.listdir(bin_dir)) != ["test.exe", "vornconv.dll", "vornconv.exe"]:
            fail(f"installed bin/ holds {sorted(os.listdir(bin_dir))}")
        compare("the installed table program's report", platform.run(platform.program("bin/test")),
                platform.run(os.path.join(bin_dir, "test.exe")))

        # A C99 program that knows the library only by its header and its
        # import library, run beside the installed DLL.
        consumer = os.path.join(tmp, "consumer.c")
        with open(consumer, "w") as f:
            f.write(CONSUMER)
        exe = os.path.join(bin_dir, "consumer.exe")
        run([f"{TRIPLET}-gcc", "-std=c99", "-Wall", "-Wextra", "-Wpedantic", "-Werror",
             "-I", os.path.join(prefix, "include"), consumer, "-L", os.path.join(prefix, "lib"), "-lvornconv",
             "-o", exe])
        # Its standard output is in text mode, as a Windows program's is.
        out = platform.run(exe).stdout
        if out != consumer_output:
            fail(f"the C99 consumer printed {out!r}")

    # The static library, linked by the same program through the flags of
    # its pkg-config file alone: no DLL, no import declarations.
    static_build = platform.build + "-static"
    run(["cmake", "-S", source, "-B", static_build, f"-DCMAKE_TOOLCHAIN_FILE={toolchain(source)}",
         "-DBUILD_SHARED_LIBS=OFF", "-DVORNCONV_BUILD_TABLES=OFF", "-DVORNCONV_BUILD_CLI=OFF",
         "-DVORNCONV_BUILD_TOOLS=OFF"])
    run(["cmake", "--build", static_build, "-j", "2"])
    with tempfile.TemporaryDirectory(prefix="vornconv-windows-static-") as tmp:
        prefix = os.path.join(tmp, "installed")
        run(["cmake", "--install", static_build, "--prefix", prefix])
        consumer = os.path.join(tmp, "consumer.c")
        with open(consumer, "w") as f:
            f.write(CONSUMER)
        env = dict(os.environ, PKG_CONFIG_PATH=os.path.join(prefix, "lib", "pkgconfig"), PKG_CONFIG_LIBDIR="")
        flags = run(["pkg-config", "--cflags", "--libs", "vornconv"], env=env).stdout.decode().split()
        exe = os.path.join(tmp, "consumer.exe")
        run([f"{TRIPLET}-gcc", "-std=c99", "-Wall", "-Wextra", "-Wpedantic", "-Werror", consumer, *flags, "-o", exe])
        out = platform.run(exe).stdout
        if out != consumer_output:
            fail(f"the C99 consumer of the static library printed {out!r}")


CONSUMER = r"""#include <stdio.h>
#include <vornconv.h>

int main(void) {
    double r, t;
    int32_t version;
    vorn_get_resistance(-100.0, &r);
    vorn_get_temperature(r, &t);
    vorn_library_version(&version);
    printf("%.17g %.17g %d\n", r, t, (int)version);
    return 0;
}
"""


def main():
    global TRIPLET
    if len(sys.argv) < 6:
        sys.exit(__doc__)
    TRIPLET, source, build, native_build = sys.argv[1:5]
    runner = sys.argv[5:]
    run(["cmake", "-S", source, "-B", build, f"-DCMAKE_TOOLCHAIN_FILE={toolchain(source)}"])
    run(["cmake", "--build", build, "-j", "2"])
    platform = Platform(build, runner)
    digest = check_results(platform, native_build)
    extra = ""
    if platform.windows:
        check_windows(platform, source)
        extra = ("; eight exports, no DLL but vornconv.dll, installed tree and C99 consumer work, "
                 "static library linked through pkg-config")
    print(f"{TRIPLET}: digest {digest}, report and {len(CONVERTER_RUNS)} converter runs as native{extra}")


TRIPLET = None

if __name__ == "__main__":
    main()
