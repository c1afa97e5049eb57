// The encodings a text file of the program can have. A byte-order mark selects UTF-8 or UTF-16;
// a file without one is UTF-8 when its bytes are valid UTF-8, otherwise Windows-1252.
#pragma once

namespace kavrel {

enum class TextEncoding {
    Windows1252,   // 8-bit code page, no mark
    Utf8,          // no mark
    Utf8Bom,       // EF BB BF
    Utf16LE,       // FF FE
    Utf16BE,       // FE FF
};

}  // namespace kavrel
