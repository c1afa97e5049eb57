// The file side of an open model: the text lines of the last model file read (or of the text
// last written) and that file's encoding, which a save writes again.
#pragma once

#include <string>
#include <vector>

#include "io/TextEncoding.h"

namespace kavrel {

struct ModelFileState {
    std::vector<std::string> MODEL_TEXT;   // lines of the last model file read
    // Encoding of the last model file read; a save writes the same (code page until one is read).
    TextEncoding MODEL_ENCODING = TextEncoding::Windows1252;
};

}  // namespace kavrel
