/*
 * Runs the sprite tool with bad arguments, damaged files and outputs that cannot be written, and
 * requires one line of error text and an unchanged directory each time. Small helpers build the
 * sprite and PNG files, and badCases joins them to a command line, an exit code and a piece of the
 * message. BadInput plays that table. OutputFault instead gives the tool a file system that fails
 * at a chosen step, to show that an output which already exists survives.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <map>

#include "spritefile/fault_file_system.h"
#include "spritefile/sprite_file.h"
#include "tool_fixture.h"

namespace morv::spritetool::testing {
namespace {

// A valid sprite file. Cases use it as the good input when the fault lies elsewhere, and as the
// base for damaged copies.
Bytes saved10x10() { return spritefile::encodeSpriteFile(spritefile::savedData(10, 10, patternPixel)); }

// The count must be width times height of the picture it is meant for, as in 91 for 91 by 1.
std::vector<Rgba8> solid(int count, Rgba8 colour) {
    return std::vector<Rgba8>(static_cast<std::size_t>(count), colour);
}

// A one-row picture that cycles through the 16 default colours and ends in one that is not among
// them. With 16 pixels the odd colour replaces the last default, so the number of colours is still
// allowed and the colour itself is the fault. With 17 all the defaults remain and the odd one
// makes 17 colours. The count must be at least 1, because the last pixel is overwritten.
Bytes manyColours(int count) {
    std::vector<Rgba8> pixels;
    for (int k = 0; k < count; ++k) {
        pixels.push_back(defaultColours[static_cast<std::size_t>(k % 16)]);
    }
    pixels.back() = {0x12, 0x34, 0x56, 255};
    return rgbaPng(count, 1, pixels);
}

// 17 palette entries, too many to be mapped, and an odd colour in use.
Bytes largePalettePng() {
    std::vector<Rgba8> palette(defaultColours);
    palette.push_back({0x12, 0x34, 0x56, 255});
    // The second pixel uses index 16, the added entry; if no pixel did, the odd colour would not
    // be in the picture.
    return palettePng(2, 1, {1, 16}, palette);
}

struct BadCase {
    // Becomes the test's name, so it must be unique and made of letters and digits.
    std::string label;
    std::map<std::string, Bytes> files;  // put into the directory first
    std::vector<std::string> args;       // "@name" is the path of name in the directory
    ExitCode code;
    std::string says;  // part of the one error line
};

// ToolTest brings the directory and the means to run the tool. The parameter comes through the
// interface class because ToolTest is already a test fixture, and TestWithParam would bring in a
// second one.
class BadInput : public ToolTest, public ::testing::WithParamInterface<BadCase> {};

TEST_P(BadInput, GetsOneLineAndNoOutput) {
    const BadCase& c = GetParam();
    for (const auto& [name, bytes] : c.files) {
        put(name, bytes);
    }
    // Made for every case, since several name it as an input or output. It has to exist before the
    // listing is taken, or it would count as something the tool left behind.
    std::filesystem::create_directory(dir_ / "adir");
    const auto before = entries();
    std::vector<std::string> args;
    for (const auto& a : c.args) {
        // Only a leading @ is replaced, so the empty name, /dev/null and the options reach the
        // tool as written. The name need not exist: @nodir/a.png gives a path into a directory
        // that is never made.
        args.push_back(a.starts_with("@") ? at(a.substr(1)) : a);
    }

    const ToolRun r = run(args);

    EXPECT_EQ(r.code, c.code);
    // Errors must stay out of standard output, where a caller may be collecting the result.
    EXPECT_EQ(r.out, "");
    EXPECT_TRUE(r.err.starts_with("morvantilux-sprite: ")) << r.err;
    // A case can pin more than a fragment: text that starts with the program's name and ends in a
    // line break is the whole message, given the one line break required below.
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_EQ(entries(), before);  // nothing written, no temporary left
    // An unchanged listing does not show that the contents are unchanged, so the inputs are
    // compared byte by byte.
    for (const auto& [name, bytes] : c.files) {
        EXPECT_EQ(get(name), bytes) << name;
    }
}

// The 7 bytes before the data: the marker 0xFD, four zeros and the length with its low byte first,
// so header(6) ends in 6, 0. The length is whatever the caller says and is not checked against the
// data.
Bytes header(std::uint16_t length) {
    return {0xFD, 0, 0, 0, 0, static_cast<std::uint8_t>(length), static_cast<std::uint8_t>(length >> 8)};
}

// Takes the header by value and appends to that copy. The caller has to keep the header's length
// in step with the data if the case is about something else.
Bytes withData(Bytes head, Bytes data) {
    head.insert(head.end(), data.begin(), data.end());
    return head;
}

// Has to be a picture that frompng accepts, because the cases about unwritable outputs must get
// past reading it.
const Bytes pngOf2x2 = rgbaPng(2, 2, solid(4, {0xAA, 0x00, 0x00, 255}));

// Builds the table afresh from one good sprite file and one good PNG, with the damaged variants
// made as copies.
std::vector<BadCase> badCases() {
    const Bytes good = saved10x10();
    Bytes truncatedPng = pngOf2x2;
    // Cuts from the end so that the PNG signature stays. The file is still recognised and must be
    // called damaged, not something other than a PNG.
    truncatedPng.resize(truncatedPng.size() - 20);
    Bytes wrongMarker = good;
    // The message has to name the marker that was found, so the case looks for 0xFE.
    wrongMarker[0] = 0xFE;
    Bytes longer = good;
    // One byte more, and below one byte less, than the length word declares, to catch a check that
    // tests in one direction only.
    longer.push_back(0);
    Bytes shorter = good;
    shorter.pop_back();
    // Each case should fail at the check it names, so what comes earlier is kept valid.
    // SizesBeyondFile declares 6 bytes and has 6, which takes it past the length check to the
    // sizes. NoSizes has 2 bytes, enough for a width but no height. TooWide and TooHigh are one
    // pixel over the limit of 90 by 49, and the scale and size cases stand just outside their
    // ranges. Usage cases come with a good input where one is named, except for the unknown
    // command, which must be refused by its name alone.
    return {
        // The sprite file readers.
        {"Missing", {}, {"info", "@none.spr"}, ExitCode::badInput, "cannot be read"},
        {"Directory", {}, {"info", "@adir"}, ExitCode::badInput, "cannot be read"},
        {"EmptyInputName",
         {},
         {"info", ""},
         ExitCode::badInput,
         "morvantilux-sprite: cannot read the input: no file name was given\n"},
        {"EmptyPngName",
         {},
         {"frompng", "", "@out.spr"},
         ExitCode::badInput,
         "morvantilux-sprite: cannot read the input: no file name was given\n"},
        {"Empty", {{"a.spr", {}}}, {"info", "@a.spr"}, ExitCode::badInput, "fewer than the 7"},
        {"ShortHeader", {{"a.spr", {0xFD, 0, 0, 0, 0, 0}}}, {"info", "@a.spr"}, ExitCode::badInput, "header"},
        {"WrongMarker", {{"a.spr", wrongMarker}}, {"topng", "@a.spr", "@a.png"}, ExitCode::badInput, "0xFE"},
        {"LengthBeyondFile", {{"a.spr", shorter}}, {"tosource", "@a.spr"}, ExitCode::badInput, "length word"},
        {"LengthShortOfFile", {{"a.spr", longer}}, {"info", "@a.spr"}, ExitCode::badInput, "length word"},
        {"NoSizes", {{"a.spr", withData(header(2), {1, 0})}}, {"info", "@a.spr"}, ExitCode::badInput, "width"},
        {"ZeroWidth",
         {{"a.spr", withData(header(4), {0, 0, 5, 0})}},
         {"info", "@a.spr"},
         ExitCode::badInput,
         "at least 1"},
        {"ZeroHeight",
         {{"a.spr", withData(header(4), {5, 0, 0, 0})}},
         {"topng", "@a.spr", "@a.png"},
         ExitCode::badInput,
         "at least 1"},
        {"SizesBeyondFile",
         {{"a.spr", withData(header(6), {90, 0, 49, 0, 0, 0})}},
         {"tosource", "--data", "@a.spr"},
         ExitCode::badInput,
         "damaged: the image of 90 by 49 pixels needs 2356 data bytes, but the file holds 6"},
        {"InfoOfAPng",
         {{"in.png", pngOf2x2}},
         {"info", "@in.png"},
         ExitCode::badInput,
         "in.png: a PNG file, not a sprite file (frompng makes one of it)"},
        // The PNG reader.
        {"NotPng",
         {{"in.png", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '\n'}}},
         {"frompng", "@in.png", "@out.spr"},
         ExitCode::badInput,
         "not a PNG"},
        {"SpriteIsNotPng", {{"in.png", good}}, {"frompng", "@in.png", "@out.spr"}, ExitCode::badInput, "not a PNG"},
        {"DamagedPng", {{"in.png", truncatedPng}}, {"frompng", "@in.png", "@out.spr"}, ExitCode::badInput, "damaged"},
        {"TooWide",
         {{"in.png", rgbaPng(91, 1, solid(91, {0, 0, 0, 255}))}},
         {"frompng", "@in.png", "@out.spr"},
         ExitCode::badInput,
         "91 by 1"},
        {"TooHigh",
         {{"in.png", rgbaPng(1, 50, solid(50, {0, 0, 0, 255}))}},
         {"frompng", "@in.png", "@out.spr"},
         ExitCode::badInput,
         "at most 90 by 49"},
        {"TooManyColours",
         {{"in.png", manyColours(17)}},
         {"frompng", "@in.png", "@out.spr"},
         ExitCode::badInput,
         "17 colours"},
        {"OddColour", {{"in.png", manyColours(16)}}, {"frompng", "@in.png", "@out.spr"}, ExitCode::badInput, "#123456"},
        {"LargePaletteOddColour",
         {{"in.png", largePalettePng()}},
         {"frompng", "@in.png", "@out.spr"},
         ExitCode::badInput,
         "#123456, not one of the 16 default colours (only an indexed PNG of at most 16 entries"},
        {"Transparent",
         {{"in.png", rgbaPng(2, 1, {{0, 0, 0, 255}, {0, 0, 0, 0}})}},
         {"frompng", "@in.png", "@out.spr"},
         ExitCode::badInput,
         "(1, 0) is transparent"},
        {"TransparentPaletteEntry",
         {{"in.png", palettePng(2, 1, {1, 0}, {{0, 0, 0, 255}, {0, 0, 0, 0}})}},
         {"frompng", "@in.png", "@out.spr"},
         ExitCode::badInput,
         "transparent"},
        // Outputs that cannot be written.
        {"PngIntoMissingDirectory",
         {{"a.spr", good}},
         {"topng", "@a.spr", "@nodir/a.png"},
         ExitCode::outputFailed,
         "nodir/a.png: the directory it would go in does not exist\n"},
        {"PngOntoDirectory",
         {{"a.spr", good}},
         {"topng", "@a.spr", "@adir"},
         ExitCode::outputFailed,
         "adir: it is a directory\n"},
        {"SpriteUnderRegularFile",
         {{"in.png", pngOf2x2}},
         {"frompng", "@in.png", "@in.png/x.spr"},
         ExitCode::outputFailed,
         "in.png/x.spr: a part of its path is not a directory\n"},
        {"SpriteEmptyName",
         {{"in.png", pngOf2x2}},
         {"frompng", "@in.png", ""},
         ExitCode::outputFailed,
         "morvantilux-sprite: cannot write the output: no file name was given\n"},
        {"SpriteOntoDevice",
         {{"in.png", pngOf2x2}},
         {"frompng", "@in.png", "/dev/null"},
         ExitCode::outputFailed,
         "morvantilux-sprite: cannot write /dev/null: it is a device, and only a regular file can be replaced\n"},
        // Usage.
        {"NoCommand", {}, {}, ExitCode::badUsage, "no command"},
        {"UnknownCommand", {}, {"show", "@a.spr"}, ExitCode::badUsage, "unknown command 'show'"},
        {"InfoWithoutFile", {}, {"info"}, ExitCode::badUsage, "info takes one FILE"},
        {"TopngWithoutOutput", {{"a.spr", good}}, {"topng", "@a.spr"}, ExitCode::badUsage, "topng takes"},
        {"ScaleZero", {{"a.spr", good}}, {"topng", "@a.spr", "@a.png", "--scale", "0"}, ExitCode::badUsage, "1 to 64"},
        {"ScaleTooLarge",
         {{"a.spr", good}},
         {"topng", "@a.spr", "@a.png", "--scale=65"},
         ExitCode::badUsage,
         "1 to 64"},
        {"ScaleNotNumber",
         {{"a.spr", good}},
         {"topng", "@a.spr", "@a.png", "--scale", "2x"},
         ExitCode::badUsage,
         "'2x'"},
        {"ScaleMissing",
         {{"a.spr", good}},
         {"topng", "@a.spr", "@a.png", "--scale"},
         ExitCode::badUsage,
         "--scale needs a value"},
        {"SizeZero", {{"a.spr", good}}, {"topng", "@a.spr", "@a.png", "--size", "0"}, ExitCode::badUsage, "1 to 4096"},
        {"SizeTooLarge",
         {{"a.spr", good}},
         {"topng", "@a.spr", "@a.png", "--size=4097"},
         ExitCode::badUsage,
         "1 to 4096"},
        {"SizeMissing",
         {{"a.spr", good}},
         {"topng", "@a.spr", "@a.png", "--size"},
         ExitCode::badUsage,
         "--size needs a value"},
        {"SizeAndScale",
         {{"a.spr", good}},
         {"topng", "@a.spr", "@a.png", "--size", "128", "--scale", "2"},
         ExitCode::badUsage,
         "one of --scale and --size"},
        {"UnknownOption", {{"a.spr", good}}, {"topng", "@a.spr", "@a.png", "--big"}, ExitCode::badUsage, "--big"},
        {"BothSourceKinds",
         {{"a.spr", good}},
         {"tosource", "@a.spr", "--c", "--data"},
         ExitCode::badUsage,
         "one of --c and --data"},
        {"FrompngOption",
         {{"in.png", pngOf2x2}},
         {"frompng", "@in.png", "@o.spr", "--scale", "2"},
         ExitCode::badUsage,
         "frompng does not know the option --scale"},
    };
}

INSTANTIATE_TEST_SUITE_P(Table, BadInput, ::testing::ValuesIn(badCases()), [](const auto& p) { return p.param.label; });

// Outputs that exist already keep their content when writing fails midway.
struct FaultCase {
    std::string label;
    // Sets the failure on a file system made for a single run.
    std::function<void(spritefile::testing::FaultFileSystem&)> arrange;
    // The reason at the end of the line, with its line break.
    std::string says;
};

class OutputFault : public ToolTest, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(OutputFault, LeavesTheOldOutputWhole) {
    // Differs from anything the tool would write, so even a partial overwrite shows.
    const Bytes old(3000, 0x42);
    put("in.png", pngOf2x2);
    put("a.spr", saved10x10());
    for (const char* out : {"out.spr", "out.png"}) {
        put(out, old);
    }
    // Both commands that write a file are tried, as each has an output of its own to protect.
    for (const auto& args : std::vector<std::vector<std::string>>{{"frompng", at("in.png"), at("out.spr")},
                                                                  {"topng", at("a.spr"), at("out.png")}}) {
        // A new one for each command, so nothing counted or tripped in the first run carries over
        // to the second.
        spritefile::testing::FaultFileSystem faults;
        GetParam().arrange(faults);
        const auto before = entries();
        const ToolRun r = run(faults, args);
        EXPECT_EQ(r.code, ExitCode::outputFailed) << args[0];
        EXPECT_NE(r.err.find(GetParam().says), std::string::npos) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        // A temporary file left behind after the failure would show up here.
        EXPECT_EQ(entries(), before);
    }
    // The listing cannot show a changed content, so the old bytes are compared once both commands
    // have failed.
    EXPECT_EQ(get("out.spr"), old);
    EXPECT_EQ(get("out.png"), old);
}

// The three faults strike at different steps: creating the new file is refused, writing stops
// partway, or everything is written and the final rename fails. The old output must survive each
// of them, which rules out writing into it directly.
INSTANTIATE_TEST_SUITE_P(
    Faults, OutputFault,
    ::testing::Values(FaultCase{"DiskFull",
                                [](auto& f) {
                                    f.writeLimit = 9;
                                    f.writeErrorAtLimit = ENOSPC;
                                },
                                ": the disk is full\n"},
                      FaultCase{"Refused", [](auto& f) { f.createError = EACCES; }, ": permission denied\n"},
                      FaultCase{"RenameFails", [](auto& f) { f.renameError = EIO; }, ": an input/output error\n"}),
    [](const auto& p) { return p.param.label; });

}  // namespace
}  // namespace morv::spritetool::testing
