// File name rules of the open and save commands: a name typed without extension gets the
// file type's extension on save, and on open it is taken as typed when such a file exists,
// otherwise with the extension.
#pragma once

#include <string>

namespace kavrel {

// `name` with `extension` (".s2k", ".tcl") appended when its last part has none ("frame" gives
// "frame.s2k"; "frame.txt", "dir.v2/frame.s2k" and "frame." stay as they are).
std::string withDefaultExtension(const std::string& name, const std::string& extension);

// The file an open command reads for a typed name: the name itself when such a file exists;
// otherwise, for a name without extension, the name with `extension` in lower or upper case
// when that file exists; otherwise the name as typed (the read then reports it missing).
std::string resolveOpenName(const std::string& typed, const std::string& extension);

}  // namespace kavrel
