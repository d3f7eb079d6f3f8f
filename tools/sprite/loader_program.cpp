/*
 * Writes the BASIC program as one growing string, in the order the program will run. The dataLines
 * flag picks one of two routes: READ with the words appended after END, or BLOAD with the file's
 * name in a string. The info gives each record's size and starting word, while the pixels serve
 * only to find mask pairs, so both must list the same records in the same order. Shelves carries
 * its position from record to record, so each place call must be followed by takeWrapped before
 * the next. The error path returns before any text is written.
 */
#include "loader_program.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "masks.h"
#include "source_text.h"

namespace morv::spritetool {

namespace {

constexpr int gap = 8;  // between the records on the screen, and around them
constexpr const char* array = "sprite%";

std::string number(std::size_t n) { return std::to_string(n); }
std::string sizeText(int w, int h) { return std::to_string(w) + " by " + std::to_string(h) + " pixels"; }

struct Place {
    int x = 0;
    int y = 0;
};

// Left to right in rows, a gap between; a row that is full starts the next
// one below the tallest of the row; when the screen is full, the places
// start again at the top.
class Shelves {
public:
    // Nothing for a record larger than the screen.
    std::optional<Place> place(int w, int h) {
        if (w > loaderScreenWidth || h > loaderScreenHeight) {
            return std::nullopt;
        }
        // Moving down adds the tallest record and a gap. With records of 100 by 100, x runs 8,
        // 116, 224, 332, 440; the next would end at 648, so it starts a row at y 116.
        if (x_ + w > loaderScreenWidth) {
            x_ = gap;
            y_ += tallest_ + gap;
            tallest_ = 0;
        }
        // This test comes after the row change because only then is the final y known. Records of
        // 100 by 100 fill rows at y 8, 116, 224 and 332; a row at 440 would end at 540, so the
        // places restart at the top.
        if (y_ + h > loaderScreenHeight) {
            x_ = gap;
            y_ = gap;
            tallest_ = 0;
            wrapped_ = true;
        }
        // A record that fits the screen but not beside the gap is pulled back to stay wholly
        // inside: a width of 636 gives x 4 instead of 8.
        const Place p{std::min(x_, loaderScreenWidth - w), std::min(y_, loaderScreenHeight - h)};
        x_ = p.x + w + gap;
        tallest_ = std::max(tallest_, h);
        return p;
    }
    // Whether a place has come round to the top again, over others.
    bool takeWrapped() { return std::exchange(wrapped_, false); }

private:
    int x_ = gap;
    int y_ = gap;
    int tallest_ = 0;
    bool wrapped_ = false;
};

std::string put(Place p, std::size_t word, const char* action) {
    return "PUT (" + std::to_string(p.x) + ", " + std::to_string(p.y) + "), " + array + "(" + number(word) + "), " +
           action + "\n";
}

std::string recordsSummary(const spritefile::SpriteFileInfo& info) {
    const std::size_t n = info.records.size();
    if (n == 1) {
        return "1 record of " + sizeText(info.width, info.height);
    }
    if (info.sameSizes()) {
        return number(n) + " records of " + sizeText(info.width, info.height);
    }
    return number(n) + " records";
}

// A quote would end the BASIC string early and a control character such as a newline would break
// the statement. The cast matters where char is signed: bytes from 0x80 up would otherwise be
// negative, compare below 0x20 and be refused.
bool fitsInString(std::string_view name) {
    return std::none_of(name.begin(), name.end(),
                        [](char c) { return c == '"' || static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
}

}  // namespace

LoaderProgram loaderProgram(const LoaderSource& source) {
    // The pointer is followed unchecked, so the caller must set info.
    const spritefile::SpriteFileInfo& info = *source.info;
    const std::string name = lastComponent(source.fileName);
    LoaderProgram program;
    // Only BLOAD puts the name inside a string. With DATA lines it appears just in comments,
    // through printable, so no name is refused.
    if (!source.dataLines && !fitsInString(name)) {
        program.error = "the name '" + printable(name) + "' cannot stand in the program's BLOAD string";
        return program;
    }
    const std::size_t words = info.arrayWords;
    std::string& out = program.text;
    out += "' " + printable(name) + ": " + recordsSummary(info) + ", " + number(source.data.size()) + " data bytes\n";
    if (source.dataLines) {
        out += "' The data are in the DATA lines at the end: the program needs no file.\n";
    } else {
        out += "' Loads " + name + " from the current directory and draws every record.\n";
    }
    out += "SCREEN 12\n";
    if (source.palette) {
        out += "' the colours of " + printable(lastComponent(source.paletteName)) +
               ": PALETTE attribute, 65536 * blue + 256 * green + red\n";
        for (std::size_t a = 0; a < source.palette->size(); ++a) {
            out += "PALETTE " + number(a) + ", " + std::to_string(paletteValue((*source.palette)[a])) + "\n";
        }
    }
    // The array runs from 0, so its last index is one less than the word count. There must be at
    // least one word, since 0 would wrap around in unsigned arithmetic.
    out += "DIM " + std::string(array) + "(0 TO " + number(words - 1) + ")  ' " + number(words) + " words hold the " +
           number(source.data.size()) + " data bytes\n";
    if (source.dataLines) {
        out += "FOR i& = 0 TO " + number(words - 1) + "\n";
        out += "    READ " + std::string(array) + "(i&)\n";
        out += "NEXT i&\n";
    } else {
        // BLOAD takes its offset within the current segment, so DEF SEG first selects the array's;
        // the bare DEF SEG afterwards restores BASIC's own.
        out += "DEF SEG = VARSEG(" + std::string(array) + "(0))\n";
        out += "BLOAD \"" + name + "\", VARPTR(" + std::string(array) + "(0))\n";
        out += "DEF SEG\n";
    }

    const std::vector<bool> pairs = maskPairStarts(source.records);
    if (std::find(pairs.begin(), pairs.end(), true) != pairs.end()) {
        out += "' a backdrop in colour 1, for the see-through cells to show it\n";
        out += "LINE (0, 0)-(" + std::to_string(loaderScreenWidth - 1) + ", " + std::to_string(loaderScreenHeight - 1) +
               "), 1, BF\n";
    }
    Shelves shelves;
    for (std::size_t k = 0; k < info.records.size(); ++k) {
        const spritefile::RecordPlace& r = info.records[k];
        const bool pair = pairs[k];
        const std::optional<Place> p = shelves.place(r.width, r.height);
        if (shelves.takeWrapped()) {
            out += "' the screen is full: from here the records are drawn over those above\n";
        }
        if (pair) {
            out += "' records " + number(k) + " and " + number(k + 1) + " at words " + number(r.wordIndex()) + " and " +
                   number(info.records[k + 1].wordIndex()) + ": a mask and its sprite, " + sizeText(r.width, r.height);
        } else {
            out += "' record " + number(k) + " at word " + number(r.wordIndex()) + ": " + sizeText(r.width, r.height);
        }
        // The comment line ends here in either case, so a record that gets no place is still named
        // in the program.
        out += p ? "\n" : ", larger than the screen: not drawn\n";
        if (p && pair) {
            out += put(*p, r.wordIndex(), "AND");
            out += put(*p, info.records[k + 1].wordIndex(), "OR");
        } else if (p) {
            out += put(*p, r.wordIndex(), "PSET");
        }
        // The pair's sprite has just been named and drawn with its mask, so the loop steps over
        // it.
        if (pair) {
            ++k;
        }
    }
    out += "SLEEP\n";
    if (source.dataLines) {
        out += "END\n";
        out += "' the " + number(words) + " words of " + printable(name) + "\n";
        out += dataStatements(source.data);
    }
    return program;
}

}  // namespace morv::spritetool
