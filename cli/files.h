// SPDX-License-Identifier: MIT
// The files a run reads and writes: --input (standard input by default, or
// "-"), and --output, written to a temporary file beside it that replaces it
// only when the run ends with status 0 or 1; a run that fails otherwise
// leaves the file as it was.
#pragma once

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "failure.h"
#include "options.h"

namespace vornconv_cli {

struct input_file {
    std::FILE* file;
    std::string name;  // as messages name it: empty for standard input
};

// Every --input in order, or standard input; open() fails with a usage
// error that names a file that cannot be opened.
class inputs {
public:
    inputs() = default;
    inputs(const inputs&) = delete;
    inputs& operator=(const inputs&) = delete;
    ~inputs();

    checked open(const options& o);

    const std::vector<input_file>& files() const { return files_; }

private:
    std::vector<input_file> files_;
};

// The --output file of a run: written to a temporary file beside it, which
// replaces it on commit(); a run that ends without commit() leaves the file
// as it was, and the temporary file is removed.
class output_file {
public:
    output_file() = default;
    output_file(const output_file&) = delete;
    output_file& operator=(const output_file&) = delete;
    ~output_file();

    // Opens the temporary file, or does nothing where there is no --output.
    // Usage errors: an output that is also an input, a folder, a file that
    // cannot be created beside it.
    checked open(const options& o);

    // The open temporary file, or nullptr for standard output.
    std::FILE* file() const { return file_; }

    // Replaces the --output file with what was written.
    checked commit();

private:
    void discard();

    std::FILE* file_ = nullptr;
    std::filesystem::path temporary_;
    std::filesystem::path target_;
};

// A usage error where the file that an option writes is also an input, or
// the --output file, or a folder.
checked check_target(const options& o, std::string_view option, std::string_view path);

// Writes text to the file of an option (fit --report): to a file beside it
// that then replaces it, so that a failed write leaves it as it was. A
// usage error where it is also an input or the --output file, or a folder;
// a failure with exit status 1 where writing fails.
checked write_whole_file(const options& o, std::string_view option, std::string_view path, std::string_view text);

}  // namespace vornconv_cli
