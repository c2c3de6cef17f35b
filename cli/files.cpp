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

void check_target(const options& o, std::string_view option, std::string_view path) {
    const fs::path target{std::string(path)};
    for (const std::string_view input : o.inputs) {
        if (input != "-" && (fs::path(std::string(input)) == target || same_file(std::string(input), target))) {
            usage_error(std::string(option) + ": " + quote(path) + " is also an input; write it elsewhere");
        }
    }
    std::error_code error;
    if (fs::is_directory(target, error)) {
        usage_error(std::string(option) + ": " + quote(path) + " is a folder");
    }
    if (option != "--output" && !o.output.empty() &&
        (fs::path(std::string(o.output)) == target || same_file(std::string(o.output), target))) {
        usage_error(std::string(option) + ": " + quote(path) + " is also the --output file");
    }
}

namespace {

// A new file beside target, so that the rename stays on one file system,
// open for writing; nullptr where none can be made.
std::FILE* open_beside(const fs::path& target, fs::path& temporary) {
    std::error_code error;
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = target;
        temporary += ".vornconv-" + std::to_string(attempt) + ".tmp";
        if (!fs::exists(temporary, error)) {
            if (std::FILE* file = std::fopen(temporary.string().c_str(), "wb")) {
                return file;
            }
        }
    }
    temporary.clear();
    return nullptr;
}

}  // namespace

std::FILE* open_output(const options& o) {
    if (o.output.empty()) {
        return nullptr;
    }
    check_target(o, "--output", o.output);
    pending_output& p = pending();
    p.target = fs::path{std::string(o.output)};
    p.file = open_beside(p.target, p.temporary);
    if (p.file == nullptr) {
        usage_error("--output: cannot write beside " + quote(o.output) + ": " + std::strerror(errno));
    }
    std::atexit(discard_output);
    return p.file;
}

bool write_whole_file(const options& o, std::string_view option, std::string_view path, std::string_view text) {
    check_target(o, option, path);
    const fs::path target{std::string(path)};
    fs::path temporary;
    std::FILE* file = open_beside(target, temporary);
    if (file == nullptr) {
        print_message(std::string(option) + ": cannot write beside " + quote(path) + ": " + std::strerror(errno));
        return false;
    }
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    const bool closed = std::fclose(file) == 0;
    std::error_code error;
    if (written && closed) {
        fs::rename(temporary, target, error);
    }
    if (!written || !closed || error) {
        print_message(std::string(option) + ": cannot write " + quote(path) + ": " +
                      (error ? error.message() : std::string(std::strerror(errno))));
        fs::remove(temporary, error);
        return false;
    }
    return true;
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
