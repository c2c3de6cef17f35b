// SPDX-License-Identifier: MIT
// Writes the manual page or the bash completion, made from the tables of
// commands and options, to a file: run when vornconv is built.
#include <cstdio>
#include <cstring>
#include <string>

#include "completion_script.h"
#include "manual_page.h"

int main(int argc, char** argv) {
    if (argc != 3 || (std::strcmp(argv[1], "man") != 0 && std::strcmp(argv[1], "completion") != 0)) {
        std::fputs("usage: vornconv_reference_files man|completion FILE\n", stderr);
        return 2;
    }
    const std::string text =
        std::strcmp(argv[1], "man") == 0 ? vornconv_cli::manual_page() : vornconv_cli::bash_completion();
    std::FILE* out = std::fopen(argv[2], "wb");
    if (out == nullptr) {
        std::perror(argv[2]);
        return 1;
    }
    const bool written = std::fwrite(text.data(), 1, text.size(), out) == text.size();
    if (std::fclose(out) != 0 || !written) {
        std::perror(argv[2]);
        return 1;
    }
    return 0;
}
