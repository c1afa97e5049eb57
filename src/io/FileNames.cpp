// File name rules; see FileNames.h.
#include "io/FileNames.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

namespace kavrel {

namespace {

bool hasExtension(const std::string& name) {
    const std::size_t slash = name.find_last_of('/');
    const std::string last = slash == std::string::npos ? name : name.substr(slash + 1);
    const std::size_t dot = last.find_last_of('.');
    // A leading dot names a hidden file, not an extension.
    return dot != std::string::npos && dot > 0;
}

bool isFile(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(std::filesystem::path(path), ec);
}

}  // namespace

std::string withDefaultExtension(const std::string& name, const std::string& extension) {
    if (name.empty() || name.back() == '/' || hasExtension(name)) return name;
    return name + extension;
}

std::string resolveOpenName(const std::string& typed, const std::string& extension) {
    if (typed.empty() || isFile(typed) || hasExtension(typed)) return typed;
    std::string upper = extension;
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    for (const std::string& candidate : {typed + extension, typed + upper})
        if (isFile(candidate)) return candidate;
    return typed;
}

}  // namespace kavrel
