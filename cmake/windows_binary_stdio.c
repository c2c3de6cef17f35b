// SPDX-License-Identifier: MIT
/* Linked into every program built for Windows. The C runtime opens the
 * standard streams in text mode, which writes each "\n" as CR LF and reads
 * CR LF as "\n"; the programs write line feeds alone and read CRs as they
 * come, as everywhere else. This switches the three streams to binary mode
 * before main runs, so the programs themselves need no Windows code. */
#include <fcntl.h>
#include <io.h>
#include <stdio.h>

__attribute__((constructor)) static void vornconv_binary_stdio(void) {
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
}
