/*
 * Holds the help text as constant tables and assembles it on request, either for all commands or
 * for one. Both forms take a command's synopsis, indent its continuation lines to suit the place,
 * add the description and close with the shared lines. The single-command lookup also tells the
 * caller whether a word is a command at all, so the table is more than display text.
 */
#include "usage_text.h"

#include "spritefile/sprite_pixels.h"

namespace morv::spritetool {

namespace {

// The views refer to string literals, which last for the whole run, so entries can be copied or
// passed on freely.
struct CommandText {
    std::string_view name;
    std::string_view synopsis;  // after the program's name; a line break goes on under it
    std::string_view text;      // the description and the options, indented
};

// The description of frompng spells out 90 by 49 as plain text; a change to either limit stops the
// build here until that text is changed with it.
static_assert(spritefile::maxSpriteWidth == 90 && spritefile::maxSpriteHeight == 49, "the usage text names the limit");

// The order here is the order in the full help. A synopsis that goes on to a second line holds a
// bare line break, because the indent differs between the two forms of help. Each description
// brings its own indent and ends in a line break, so that the next entry starts on a fresh line. A
// new command also needs its line in the table of methods in runSpriteTool; with an entry here
// alone, its help works but running it reports an unknown command.
constexpr CommandText commands[] = {
    {"info", "info FILE",
     "      Show the header, every record (its word index, width and height and\n"
     "      the screen modes it fits), whether a file is cut short, the padding\n"
     "      and the 16-bit words an integer array needs to load the data.\n"},
    {"topng", "topng FILE OUT.png [--scale N | --size S]\n[--record N | --strip] [--palette P]",
     "      Draw a record of a sprite file, or the sprite of a PNG, as an indexed\n"
     "      PNG in 16 colours.\n"
     "      --scale N    each pixel N by N (1 to 64; default 1)\n"
     "      --size S     the largest whole scale whose longer side is at most S\n"
     "                   pixels (1 to 4096), at least scale 1: for thumbnails\n"
     "      --record N   record N, counted from 0 (default: the first)\n"
     "      --strip      every record side by side, top edges in line\n"
     "      --palette P  the colours of the palette file P (default: the 16\n"
     "                   default colours)\n"},
    {"frompng", "frompng IN.png OUT [--palette P]",
     "      Write the sprite file the editor saves for the picture's pixels (at\n"
     "      most 90 by 49), each in one of the 16 default colours.\n"
     "      --palette P  in one of the colours of the palette file P instead\n"},
    {"tosource", "tosource FILE [--c | --data | --basic [--data] [--palette P]]",
     "      Print the data for a program.\n"
     "      --c          a C array of the data bytes (the default)\n"
     "      --data       DATA lines of the 16-bit words an integer array holds\n"
     "      --basic      a program that loads the file with BLOAD (with --data:\n"
     "                   READs it from DATA lines) and draws every record in\n"
     "                   SCREEN 12, a mask and its sprite with AND and OR\n"
     "      --palette P  with --basic: PALETTE statements for the palette file P\n"},
    {"mask", "mask IN OUT [--transparent N]",
     "      Write a mask and the sprite for each record of IN, and print the word\n"
     "      index of each ('mask 0', 'sprite K'): PUT the mask with AND, then the\n"
     "      sprite with OR, and colour N is see-through.\n"
     "      --transparent N  the see-through colour (0 to 15; default 0)\n"},
    {"pack", "pack OUT IN...",
     "      Write the records of every IN (a sprite file, a PNG or a file of\n"
     "      several records) back to back into OUT, and print each record's\n"
     "      source, word index, width and height. At most 65535 data bytes,\n"
     "      what one BLOAD loads.\n"},
    {"unpack", "unpack IN DIR",
     "      Write each record of IN as a sprite file of its own, DIR/NAME-K.spr\n"
     "      (DIR is made when it does not exist).\n"},
};

// The leading line break leaves an empty line between the last description and these lines, in
// both forms of help.
constexpr std::string_view common =
    "\n"
    "A FILE, IN, OUT or P of '-' is standard input or standard output.\n"
    "\n"
    "  -h, --help     show this text (after a command: that command's part)\n"
    "  -V, --version  show the version\n"
    "\n"
    "Exit status: 0 done, 1 bad input, 2 bad usage, 3 output not written.\n";

// The synopsis with each line after the first indented by `indent`.
std::string synopsis(const CommandText& c, std::string_view first, std::string_view indent) {
    std::string text(first);
    for (const char ch : c.synopsis) {
        text += ch;
        // The indent goes in right after each line break. In the full help, topng starts two
        // spaces in with "topng FILE OUT.png" and its second line starts six spaces in with
        // "[--record N".
        if (ch == '\n') {
            text += indent;
        }
    }
    return text + "\n";
}

}  // namespace

std::string usageText() {
    std::string text = "Usage: morvantilux-sprite COMMAND ARGUMENTS\n\nCommands:\n";
    // Synopsis and description follow each other directly, since synopsis already ends its last
    // line.
    for (const CommandText& c : commands) {
        text += synopsis(c, "  ", "      ") + std::string(c.text);
    }
    return text + std::string(common);
}

std::optional<std::string> commandUsage(std::string_view command) {
    for (const CommandText& c : commands) {
        // The match is exact and case-sensitive, so neither "Info" nor a shortened name is found.
        if (c.name == command) {
            return synopsis(c, "Usage: morvantilux-sprite ", "           ") + "\n" + std::string(c.text) +
                   std::string(common);
        }
    }
    return std::nullopt;
}

}  // namespace morv::spritetool
