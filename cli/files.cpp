#include "files.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "messages.h"

namespace vornconv_cli {

namespace {

namespace fs = std::filesystem;

// The --output of this run: its temporary file until it is committed.
struct pending_output {
    std::FILE* file = nullptr;
    fs::path temporary;
    fs::path target;
};

pending_output& pending() {
    static pending_output p;
    return p;
}

bool same_file(const fs::path& a, const fs::path& b) {
    std::error_code error;
    return fs::exists(a, error) && fs::exists(b, error) && fs::equivalent(a, b, error);
}

}  // namespace

inputs::inputs(const options& o) {
    for (const std::string_view name : o.inputs) {
        if (name == "-") {
            files_.push_back({stdin, ""});
            continue;
        }
        std::FILE* file = std::fopen(std::string(name).c_str(), "rb");
        if (file == nullptr) {
            usage_error("--input: cannot read " + quote(name) + ": " + std::strerror(errno));
        }
        files_.push_back({file, std::string(name)});
    }
    if (files_.empty()) {
        files_.push_back({stdin, ""});
    }
}

inputs::~inputs() {
    for (const input_file& f : files_) {
        if (f.file != stdin) {
            std::fclose(f.file);
        }
    }
}

std::FILE* open_output(const options& o) {
    if (o.output.empty()) {
        return nullptr;
    }
    const fs::path target{std::string(o.output)};
    for (const std::string_view input : o.inputs) {
        if (input != "-" && (fs::path(std::string(input)) == target || same_file(std::string(input), target))) {
            usage_error("--output: " + quote(o.output) + " is also an input; write the output elsewhere");
        }
    }
    std::error_code error;
    if (fs::is_directory(target, error)) {
        usage_error("--output: " + quote(o.output) + " is a folder");
    }
    pending_output& p = pending();
    p.target = target;
    // Beside the target, so that the rename stays on one file system.
    for (int attempt = 0; attempt < 100 && p.file == nullptr; ++attempt) {
        p.temporary = target;
        p.temporary += ".vornconv-" + std::to_string(attempt) + ".tmp";
        if (!fs::exists(p.temporary, error)) {
            p.file = std::fopen(p.temporary.string().c_str(), "wb");
        }
    }
    if (p.file == nullptr) {
        usage_error("--output: cannot write beside " + quote(o.output) + ": " + std::strerror(errno));
    }
    std::atexit(discard_output);
    return p.file;
}

bool commit_output() {
    pending_output& p = pending();
    if (p.file == nullptr) {
        return true;
    }
    const bool closed = std::fclose(p.file) == 0;
    p.file = nullptr;
    std::error_code error;
    if (closed) {
        fs::rename(p.temporary, p.target, error);
    }
    if (!closed || error) {
        print_message("--output: cannot replace " + quote(p.target.string()) + ": " +
                      (closed ? error.message() : std::string(std::strerror(errno))));
        fs::remove(p.temporary, error);
        return false;
    }
    p.temporary.clear();
    return true;
}

void discard_output() {
    pending_output& p = pending();
    if (p.file != nullptr) {
        std::fclose(p.file);
        p.file = nullptr;
    }
    if (!p.temporary.empty()) {
        std::error_code error;
        fs::remove(p.temporary, error);
        p.temporary.clear();
    }
}

}  // namespace vornconv_cli
