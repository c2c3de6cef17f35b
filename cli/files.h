// The files a run reads and writes: --input (standard input by default, or
// "-"), and --output, written to a temporary file beside it that replaces it
// only when the run ends with status 0 or 1; a run that fails otherwise
// leaves the file as it was.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "options.h"

namespace vornconv_cli {

struct input_file {
    std::FILE* file;
    std::string name;  // as messages name it: empty for standard input
};

// Opens every --input in order, or standard input; a file that cannot be
// opened is a usage error that names it.
class inputs {
public:
    explicit inputs(const options& o);
    inputs(const inputs&) = delete;
    inputs& operator=(const inputs&) = delete;
    ~inputs();

    const std::vector<input_file>& files() const { return files_; }

private:
    std::vector<input_file> files_;
};

// The file that --output names, open for writing, or nullptr for standard
// output. Usage errors: an output that is also an input, a folder, a file
// that cannot be created beside it.
std::FILE* open_output(const options& o);

// Replaces the --output file with what was written: called at the end of a
// run whose status is 0 or 1. False (with a message) where that fails.
bool commit_output();

// Removes the temporary file of --output: a run that ends otherwise.
void discard_output();

// A usage error where the file that an option writes is also an input, or
// the --output file, or a folder.
void check_target(const options& o, std::string_view option, std::string_view path);

// Writes text to the file of an option (fit --report): to a file beside it
// that then replaces it, so that a failed write leaves it as it was. A
// usage error where it is also an input or the --output file, or a folder;
// false, with a message, where writing fails.
bool write_whole_file(const options& o, std::string_view option, std::string_view path, std::string_view text);

}  // namespace vornconv_cli
