// What every command of the tool shares: its words, its one-line messages,
// reading its inputs (a file name, or "-" for standard input) and writing
// its outputs (safely to a file, or to standard output for "-" or a name of
// it such as /dev/stdout).
#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "palette_file.h"
#include "pngread/default_colours.h"
#include "sprite_tool.h"
#include "spritefile/file_system.h"
#include "spritefile/sprite_pixels.h"
#include "spritefile/sprite_reader.h"

namespace morv::spritetool {

inline constexpr const char* program = "morvantilux-sprite";
inline constexpr const char* standardStream = "-";

// One command's view of its words: positional arguments and options.
struct Words {
    std::vector<std::string> positional;
    std::vector<std::pair<std::string, std::optional<std::string>>> options;

    bool has(const std::string& name) const;
    const std::optional<std::string>* value(const std::string& name) const;
};

// The options that take a value, as "--name V" or "--name=V".
bool takesValue(const std::string& option);

// The records of an input: a sprite file (every record) or a PNG (one).
struct InputRecords {
    std::vector<spritefile::SpritePixels> records;
    std::optional<spritefile::SpriteFileInfo> info;  // for a sprite file
    bool cutShort = false;                           // the one record lacks pixels
};

class Command {
public:
    Command(spritefile::FileSystem& fs, std::ostream& out, std::ostream& err, const Console& console)
        : fs_(fs), out_(out), err_(err), console_(console) {}

    ExitCode info(const Words& w);
    ExitCode topng(const Words& w);
    ExitCode frompng(const Words& w);
    ExitCode tosource(const Words& w);
    ExitCode mask(const Words& w);
    ExitCode pack(const Words& w);
    ExitCode unpack(const Words& w);

    ExitCode usage(const std::string& message);

private:
    // Messages. Each failing step reports once and leaves its code in
    // failed(), so that a command returns it.
    ExitCode fail(ExitCode code, const std::string& subject, const std::string& message);
    ExitCode failed() const { return failure_; }
    void note(const std::string& kind, const std::string& subject, const std::string& message);
    // The name an input or output goes by in messages.
    static std::string nameOf(const std::string& path);

    // Options: only those of `command` in the option table, each at most once.
    bool onlyOptions(const Words& w, const char* command);
    std::optional<int> numberOption(const Words& w, const std::string& name, int low, int high);

    // Inputs.
    std::optional<std::vector<std::uint8_t>> inputBytes(const std::string& path, std::size_t limit,
                                                        const std::string& tooLarge);
    std::optional<spritefile::SpriteFileRead> spriteFile(const std::string& path);
    std::optional<InputRecords> records(const std::string& path, const pngread::Palette& palette);
    // A palette file named by --palette, when one is.
    bool paletteOption(const Words& w, std::optional<Levels>& levels);
    // Refuses "-" for more than one of the `inputs` and the palette file.
    bool standardInputOnce(std::span<const std::string> inputs, const Words& w);

    // Outputs.
    bool toStandardOutput(const std::string& path) const;
    ExitCode writeOutput(const std::string& path, std::span<const std::uint8_t> bytes);
    ExitCode writeSprite(const std::string& path, std::span<const std::uint8_t> data);
    // Where a command's listing goes: standard output, or standard error when
    // the output file is standard output.
    std::ostream& listing(const std::string& outPath);
    // The records' data within what one BLOAD loads.
    bool withinOneLoad(std::span<const std::uint8_t> data);

    spritefile::FileSystem& fs_;
    std::ostream& out_;
    std::ostream& err_;
    Console console_;
    bool standardInputRead_ = false;
    ExitCode failure_ = ExitCode::success;
};

std::string plural(std::size_t n, const char* one, const char* many);

}  // namespace morv::spritetool
