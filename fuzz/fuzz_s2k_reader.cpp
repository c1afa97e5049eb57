// Fuzz target: any bytes as a model file. Reading either fails with one of the program's own
// errors or gives a model whose saved text reads back, and saves again to the same text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "io/S2kReader.h"
#include "workspace/WorkspaceFiles.h"
#include "io/S2kWriter.h"
#include "io/TextFile.h"
#include "base/Errors.h"
#include "view/Render.h"

using namespace kavrel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::array<Color, 17> colors = [] {
        DisplayState d;
        FORM_COLOR(d);
        return d.COLOR_TABLE;
    }();
    const TextFileContent text =
        decodeText(std::string_view(reinterpret_cast<const char*>(data), size));
    Model model;
    try {
        model = readS2kModel(text.lines, colors, "fuzz.s2k");
    } catch (const Error&) {
        return 0;
    }
    const std::vector<std::string> saved = s2kLines(model);
    Model back;
    try {
        back = readS2kModel(saved, colors, "saved.s2k");
    } catch (const Error&) {
        std::abort();  // the program wrote a file it cannot read
    }
    if (s2kLines(back) != saved) std::abort();  // a save after a load changed the file
    for (const TextEncoding e : {TextEncoding::Windows1252, TextEncoding::Utf16BE})
        if (decodeText(encodeText(saved, e)).lines != saved) std::abort();
    return 0;
}
