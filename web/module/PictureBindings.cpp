// The picture reader, a module of its own: ZXing-cpp is most of the page's code, and
// only "Ler código" needs it, so the page loads it when a picture is chosen.
#include "qrcode/reader/SymbolTexts.h"

#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <cstdint>
#include <vector>

using emscripten::val;

namespace {

// {textos, problemas} for an RGBA picture, which the page draws over white inside a
// white border, as dovrel-cli scan does.
val readPicture(const val& rgba, int width, int height)
{
    const std::vector<std::uint8_t> pixels = emscripten::convertJSArrayToNumberVector<std::uint8_t>(rgba);
    const PictureTexts found = width > 0 && height > 0 && pixels.size() == std::size_t(width) * height * 4
                                   ? readSymbolTexts({pixels.data(), width, height, ZXing::ImageFormat::RGBX})
                                   : PictureTexts{{}, {"a figura está danificada ou vazia"}};
    val texts = val::array();
    for (const std::string& each : found.texts)
        texts.call<void>("push", each);
    val problems = val::array();
    for (const std::string& each : found.problems)
        problems.call<void>("push", each);
    val result = val::object();
    result.set("textos", texts);
    result.set("problemas", problems);
    return result;
}

} // namespace

EMSCRIPTEN_BINDINGS(dovrel_picture)
{
    emscripten::function("readPicture", &readPicture);
}
