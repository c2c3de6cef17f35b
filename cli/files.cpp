// SPDX-License-Identifier: MIT
#include "files.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#if !defined(_WIN32)
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "messages.h"

namespace vornconv_cli {

namespace {

namespace fs = std::filesystem;

bool same_file(const fs::path& a, const fs::path& b) {
    std::error_code error;
    return fs::exists(a, error) && fs::exists(b, error) && fs::equivalent(a, b, error);
}

// Where writing to path lands: through a symbolic link to the file it
// names, so that the link stays a link.
fs::path written_path(const fs::path& path) {
    std::error_code error;
    if (fs::is_symlink(fs::symlink_status(path, error))) {
        fs::path resolved = fs::weakly_canonical(path, error);
        if (!error) {
            return resolved;
        }
    }
    return path;
}

// The file that the new content replaces keeps its permissions and, where
// the system allows it, its owner and group.
void keep_mode(const fs::path& temporary, const fs::path& target) {
    std::error_code error;
    const fs::file_status old = fs::status(target, error);
    if (error || !fs::exists(old)) {
        return;
    }
    fs::permissions(temporary, old.permissions(), fs::perm_options::replace, error);
#if !defined(_WIN32)
    struct stat facts {};
    if (::stat(target.c_str(), &facts) == 0 && ::chown(temporary.c_str(), facts.st_uid, facts.st_gid) != 0) {
        // Not the owner: the file is the writer's, as any new file would be.
    }
#endif
}

}  // namespace

checked inputs::open(const options& o) {
    for (const std::string_view name : o.inputs) {
        if (name == "-") {
            files_.push_back({stdin, ""});
            continue;
        }
        std::error_code error;
        if (fs::is_directory(fs::path(std::string(name)), error)) {
            return usage_failure("--input: cannot read " + quote(name) + ": " + std::strerror(EISDIR));
        }
        std::FILE* file = std::fopen(std::string(name).c_str(), "rb");
        if (file == nullptr) {
            return usage_failure("--input: cannot read " + quote(name) + ": " + std::strerror(errno));
        }
        files_.push_back({file, std::string(name)});
    }
    if (files_.empty()) {
        files_.push_back({stdin, ""});
    }
    return std::nullopt;
}

inputs::~inputs() {
    for (const input_file& f : files_) {
        if (f.file != stdin) {
            std::fclose(f.file);
        }
    }
}

checked check_target(const options& o, std::string_view option, std::string_view path) {
    const fs::path target{std::string(path)};
    for (const std::string_view input : o.inputs) {
        if (input != "-" && (fs::path(std::string(input)) == target || same_file(std::string(input), target))) {
            return usage_failure(std::string(option) + ": " + quote(path) + " is also an input; write it elsewhere");
        }
    }
    std::error_code error;
    if (fs::is_directory(target, error)) {
        return usage_failure(std::string(option) + ": " + quote(path) + " is a folder");
    }
    const fs::path folder = written_path(target).parent_path();
    if (!folder.empty() && !fs::is_directory(folder, error)) {
        return usage_failure(std::string(option) + ": cannot write " + quote(path) + ": no folder " +
                             quote(folder.string()));
    }
    if (option != "--output" && !o.output.empty() &&
        (fs::path(std::string(o.output)) == target || same_file(std::string(o.output), target))) {
        return usage_failure(std::string(option) + ": " + quote(path) + " is also the --output file");
    }
    return std::nullopt;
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

checked output_file::open(const options& o) {
    if (o.output.empty()) {
        return std::nullopt;
    }
    if (checked bad = check_target(o, "--output", o.output)) {
        return bad;
    }
    target_ = written_path(fs::path{std::string(o.output)});
    file_ = open_beside(target_, temporary_);
    if (file_ == nullptr) {
        return usage_failure("--output: cannot write beside " + quote(o.output) + ": " + std::strerror(errno));
    }
    return std::nullopt;
}

checked write_whole_file(const options& o, std::string_view option, std::string_view path, std::string_view text) {
    if (checked bad = check_target(o, option, path)) {
        return bad;
    }
    const fs::path target = written_path(fs::path{std::string(path)});
    fs::path temporary;
    std::FILE* file = open_beside(target, temporary);
    if (file == nullptr) {
        return failure{std::string(option) + ": cannot write beside " + quote(path) + ": " + std::strerror(errno),
                       exit_bad_values};
    }
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    const int write_error = errno;
    const bool closed = std::fclose(file) == 0;
    std::error_code error;
    if (written && closed) {
        keep_mode(temporary, target);
        fs::rename(temporary, target, error);
    }
    if (!written || !closed || error) {
        const std::string why = error ? error.message() : std::string(std::strerror(written ? errno : write_error));
        fs::remove(temporary, error);
        return failure{std::string(option) + ": cannot write " + quote(path) + ": " + why, exit_bad_values};
    }
    return std::nullopt;
}

checked output_file::commit() {
    if (file_ == nullptr) {
        return std::nullopt;
    }
    const bool closed = std::fclose(file_) == 0;
    const int close_error = errno;
    file_ = nullptr;
    std::error_code error;
    if (closed) {
        keep_mode(temporary_, target_);
        fs::rename(temporary_, target_, error);
    }
    if (!closed || error) {
        const std::string why = closed ? error.message() : std::string(std::strerror(close_error));
        fs::remove(temporary_, error);
        temporary_.clear();
        return failure{"--output: cannot replace " + quote(target_.string()) + ": " + why, exit_bad_values};
    }
    temporary_.clear();
    return std::nullopt;
}

void output_file::discard() {
    if (file_ != nullptr) {
        std::fclose(file_);
        file_ = nullptr;
    }
    if (!temporary_.empty()) {
        std::error_code error;
        fs::remove(temporary_, error);
        temporary_.clear();
    }
}

output_file::~output_file() { discard(); }

}  // namespace vornconv_cli
