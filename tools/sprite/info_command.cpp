// info: what a sprite file says about itself, record by record.
#include <ostream>

#include "command.h"
#include "screen_modes.h"

namespace morv::spritetool {

namespace {

// Takes four hex digits from the top down, so leading zeros stay: 0x2F gives 0, 0, 2, F and prints
// as 0x002F. Bits above the low 16 are dropped.
std::string hexWord(unsigned value) {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string text = "0x";
    for (int shift = 12; shift >= 0; shift -= 4) {
        text.push_back(digits[(value >> shift) & 0xF]);
    }
    return text;
}

std::string sizeText(int w, int h) { return std::to_string(w) + " by " + std::to_string(h) + " pixels"; }

}  // namespace

// Reads and checks the whole file before printing, so a refused file leaves nothing on the output.
// One record is described by the fields of the file's info; several get a line each from their own
// places in `records`.
ExitCode Command::info(const Words& w) {
    if (w.positional.size() != 1 || !w.options.empty()) {
        return usage("info takes one FILE and no options");
    }
    const std::string& path = w.positional[0];
    const auto file = spriteFile(path);
    if (!file) {
        return failed();
    }
    const spritefile::SpriteFileInfo& i = file->info;
    out_ << nameOf(path) << '\n';
    out_ << "  marker       0xFD\n";
    out_ << "  segment      " << hexWord(i.segment) << '\n';
    out_ << "  offset       " << hexWord(i.offset) << '\n';
    out_ << "  length       " << plural(i.length, "data byte", "data bytes") << " (the file has " << file->bytes.size()
         << " bytes)\n";
    if (i.records.size() == 1) {
        out_ << "  image        " << sizeText(i.width, i.height) << '\n';
        if (i.whole) {
            out_ << "  record       " << i.recordSize << " bytes, whole\n";
        } else {
            // Turns the count of missing pixels into words, using the width; the byte count is
            // worded here, with its own singular.
            const spritefile::MissingPart missing = spritefile::missingPart(i.width, i.missingPixels);
            out_ << "  record       " << i.recordSize << " bytes, cut short by an older editor: "
                 << (i.missingBytes == 1
                         ? "the last byte is missing, and with it "
                         : "the last " + std::to_string(i.missingBytes) + " bytes are missing, and with them ")
                 << missing.words << '\n';
        }
        out_ << "  fits         " << fittingModes(i.width, i.height) << '\n';
    } else {
        out_ << "  records      " << i.records.size();
        // Only when all sizes agree can the first lines speak for every record with one width and
        // height.
        if (i.sameSizes()) {
            out_ << ", each " << sizeText(i.width, i.height);
        }
        out_ << '\n';
        for (std::size_t k = 0; k < i.records.size(); ++k) {
            const spritefile::RecordPlace& r = i.records[k];
            std::string label = "record " + std::to_string(k);
            // Pads to the 13 columns that the other labels fill: "record 0" has 8 characters and
            // gets 5 spaces. A label of 13 or more still gets one space, so it never runs into the
            // text after it.
            label.resize(std::max<std::size_t>(label.size() + 1, 13), ' ');
            out_ << "  " << label << "word " << r.wordIndex() << ", " << sizeText(r.width, r.height) << ", " << r.size
                 << " bytes; fits " << fittingModes(r.width, r.height) << '\n';
        }
    }
    // Three cases: none, all zero, or some not zero. With 3 bytes of which 1 is set, it prints "3
    // bytes after the record, 1 of them not zero".
    out_ << "  padding      ";
    if (i.paddingBytes == 0) {
        out_ << "none\n";
    } else if (i.nonZeroPaddingBytes == 0) {
        out_ << plural(i.paddingBytes, "zero byte", "zero bytes") << " after the "
             << (i.records.size() == 1 ? "record" : "last record") << '\n';
    } else {
        out_ << plural(i.paddingBytes, "byte", "bytes") << " after the "
             << (i.records.size() == 1 ? "record" : "last record") << ", " << i.nonZeroPaddingBytes
             << " of them not zero\n";
    }
    out_ << "  array        " << plural(i.arrayWords, "16-bit word", "16-bit words") << " to load the data\n";
    return ExitCode::success;
}

}  // namespace morv::spritetool
