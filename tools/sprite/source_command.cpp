// tosource: the data as text for a program, or a whole loader program.
#include <ostream>

#include "command.h"
#include "loader_program.h"
#include "source_text.h"

namespace morv::spritetool {

// Everything that can be refused is checked before the first write to out_, so a failing command
// has printed no partial source.
ExitCode Command::tosource(const Words& w) {
    if (w.positional.size() != 1) {
        return usage("tosource takes one FILE");
    }
    if (!onlyOptions(w, "tosource") || !standardInputOnce(std::span(w.positional).first(1), w)) {
        return failed();
    }
    const bool basic = w.has("--basic");
    // --data alone selects DATA lines, but beside --basic it only changes where the program gets
    // its bytes, so --c is the one that excludes both. With all three given, the message about
    // --basic is the one shown.
    if (w.has("--c") && (w.has("--data") || basic)) {
        return usage(basic ? "tosource takes one of --c and --basic" : "tosource takes one of --c and --data");
    }
    if (w.has("--palette") && !basic) {
        return usage("--palette goes with --basic, whose program sets the colours");
    }
    std::optional<Levels> levels;
    if (!paletteOption(w, levels)) {
        return failed();
    }
    const std::string& path = w.positional[0];
    const auto file = spriteFile(path);
    if (!file) {
        return failed();
    }
    const auto data = spritefile::spriteFileData(file->bytes);
    const std::string name = path == standardStream ? "sprite.spr" : path;
    if (!basic) {
        out_ << (w.has("--data") ? dataLinesSource(name, data, file->info) : cArraySource(name, data, file->info));
        return ExitCode::success;
    }
    const auto pixels = spritefile::allRecordPixels(file->bytes, file->info);
    LoaderSource source;
    source.fileName = name;
    source.data = data;
    // This points into file, which must therefore stay alive until loaderProgram has returned.
    source.info = &file->info;
    source.records = pixels;
    source.dataLines = w.has("--data");
    source.palette = levels;
    if (levels) {
        source.paletteName = nameOf(**w.value("--palette"));
    }
    const LoaderProgram loader = loaderProgram(source);
    if (!loader.ok()) {
        return fail(ExitCode::badInput, nameOf(path), loader.error);
    }
    out_ << loader.text;
    return ExitCode::success;
}

}  // namespace morv::spritetool
