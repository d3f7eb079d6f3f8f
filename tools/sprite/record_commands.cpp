// mask, pack and unpack: files of several records, as games load them.
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <ostream>

#include "command.h"
#include "masks.h"
#include "source_text.h"

namespace morv::spritetool {

namespace {

std::string sizeText(const spritefile::SpritePixels& s) {
    return std::to_string(s.width) + " by " + std::to_string(s.height);
}

// The word at which each record starts when they lie back to back.
std::vector<std::size_t> wordIndices(std::span<const spritefile::SpritePixels> records) {
    // Sizes add up in bytes and are halved, as an array element is two bytes: two records of 132
    // bytes start at words 0 and 66. The indices hold only if the records are given in the order
    // they are written.
    std::vector<std::size_t> words;
    std::size_t offset = 0;
    for (const auto& r : records) {
        words.push_back(offset / 2);
        offset += spritefile::imageRecordSize(r.width, r.height);
    }
    return words;
}

// "walk" of "frames/walk.spr"; "sprite" for standard input.
std::string baseName(const std::string& path) {
    if (path == standardStream) {
        return "sprite";
    }
    std::string name = lastComponent(path);
    const auto dot = name.rfind('.');
    // Only the last extension goes, so 'walk.old.spr' becomes 'walk.old'. A dot in first place is
    // kept, as cutting there would leave no name.
    if (dot != std::string::npos && dot > 0) {
        name.resize(dot);
    }
    return name.empty() ? "sprite" : name;
}

}  // namespace

// Writes two records for each one read, the mask directly before its sprite, which is the order
// maskPairStarts looks for. The word list is printed only after the file has been written.
ExitCode Command::mask(const Words& w) {
    if (w.positional.size() != 2) {
        return usage("mask takes IN and OUT");
    }
    if (!onlyOptions(w, "mask") || !standardInputOnce(std::span(w.positional).first(1), w)) {
        return failed();
    }
    // Colour 0 is see-through unless the option names another; the sprite half then equals the
    // input, since its see-through cells are 0 already.
    int seeThrough = 0;
    if (w.has("--transparent")) {
        const auto n = numberOption(w, "--transparent", 0, 15);
        if (!n) {
            return failed();
        }
        seeThrough = *n;
    }
    const std::string& path = w.positional[0];
    const std::string& outPath = w.positional[1];
    const auto input = records(path, pngread::defaultPalette());
    if (!input) {
        return failed();
    }
    std::vector<spritefile::SpritePixels> pairs;
    for (const auto& r : input->records) {
        MaskPair pair = maskPair(r, seeThrough);
        pairs.push_back(std::move(pair.mask));
        pairs.push_back(std::move(pair.sprite));
    }
    const auto data = spritefile::framesData(pairs);
    // The size test comes first and short-circuits, so data that fail it are never written.
    if (!withinOneLoad(data) || writeSprite(outPath, data) != ExitCode::success) {
        return failed();
    }
    std::ostream& list = listing(outPath);
    const auto words = wordIndices(pairs);
    // Masks sit at even positions and sprites at odd ones, hence the step of 2.
    for (std::size_t k = 0; k < pairs.size(); k += 2) {
        list << "mask " << words[k] << '\n' << "sprite " << words[k + 1] << '\n';
    }
    if (input->cutShort) {
        note("note", nameOf(path),
             "cut short by an older editor; " + spritefile::missingSentence(input->records.front()) +
                 " and written in colour 0");
    }
    return ExitCode::success;
}

// Here the output comes first and the inputs follow, unlike the other commands. All inputs are
// read before anything is written, so one that cannot be read stops the command without an output
// file.
ExitCode Command::pack(const Words& w) {
    if (w.positional.size() < 2) {
        return usage("pack takes OUT and one IN or more");
    }
    const std::vector<std::string> ins(w.positional.begin() + 1, w.positional.end());
    if (!onlyOptions(w, "pack") || !standardInputOnce(ins, w)) {
        return failed();
    }
    const std::string& outPath = w.positional[0];
    struct Source {
        std::string name;
        std::size_t number;  // of the record within its file
        bool several;        // its file has more than one
    };
    std::vector<spritefile::SpritePixels> all;
    std::vector<Source> sources;
    for (const std::string& path : ins) {
        const auto input = records(path, pngread::defaultPalette());
        if (!input) {
            return failed();
        }
        if (input->cutShort) {
            note("note", nameOf(path),
                 "cut short by an older editor; " + spritefile::missingSentence(input->records.front()) +
                     " and written in colour 0");
        }
        // Both lists grow together, so sources[k] tells where all[k] came from; the listing below
        // relies on that.
        for (std::size_t k = 0; k < input->records.size(); ++k) {
            sources.push_back({nameOf(path), k, input->records.size() > 1});
            all.push_back(input->records[k]);
        }
    }
    const auto data = spritefile::framesData(all);
    if (!withinOneLoad(data) || writeSprite(outPath, data) != ExitCode::success) {
        return failed();
    }
    std::ostream& list = listing(outPath);
    const auto words = wordIndices(all);
    for (std::size_t k = 0; k < all.size(); ++k) {
        const Source& s = sources[k];
        list << s.name << (s.several ? " record " + std::to_string(s.number) : "") << ": word " << words[k] << ", "
             << sizeText(all[k]) << '\n';
    }
    return ExitCode::success;
}

// Writes each record to a file of its own. A failure partway stops the command and leaves the
// files already written in place.
ExitCode Command::unpack(const Words& w) {
    if (w.positional.size() != 2) {
        return usage("unpack takes IN and DIR");
    }
    if (!onlyOptions(w, "unpack") || !standardInputOnce(std::span(w.positional).first(1), w)) {
        return failed();
    }
    const std::string& path = w.positional[0];
    const std::string& dir = w.positional[1];
    if (dir == standardStream || dir.empty()) {
        return usage("unpack writes its files into a directory; '" + dir + "' names none");
    }
    // Reading comes before the directory is made, so a bad input leaves no new empty directory
    // behind.
    const auto input = records(path, pngread::defaultPalette());
    if (!input) {
        return failed();
    }
    struct stat st {};
    // Only a missing path leads to mkdir, which makes one level, so the parent must exist. Any
    // other stat error is reported as it is. A link to a directory is accepted, because stat
    // follows it.
    if (::stat(dir.c_str(), &st) != 0) {
        if (errno != ENOENT || ::mkdir(dir.c_str(), 0777) != 0) {
            return fail(ExitCode::outputFailed, "", "cannot make the directory " + dir + ": " + std::strerror(errno));
        }
    } else if (!S_ISDIR(st.st_mode)) {
        return fail(ExitCode::outputFailed, "", "cannot write into " + dir + ": it is not a directory");
    }
    if (input->cutShort) {
        note("note", nameOf(path),
             "cut short by an older editor; " + spritefile::missingSentence(input->records.front()) +
                 " and written in colour 0");
    }
    const auto& all = input->records;
    // The highest number sets the width: 12 records end at 11, so they are numbered 00 to 11 and
    // sort in order by name, while 10 records need one digit. This needs at least one record, as
    // the subtraction is unsigned.
    const std::size_t digits = std::to_string(all.size() - 1).size();
    // A slash is added only where the directory has none: 'out' and 'frames/walk.spr' give
    // 'out/walk-'.
    const std::string stem = (dir.back() == '/' ? dir : dir + "/") + baseName(path) + "-";
    for (std::size_t k = 0; k < all.size(); ++k) {
        std::string number = std::to_string(k);
        number.insert(0, digits - number.size(), '0');
        const std::string name = stem + number + ".spr";
        if (writeSprite(name, spritefile::framesData(std::span(&all[k], 1))) != ExitCode::success) {
            return failed();
        }
        out_ << name << ": record " << k << ", " << sizeText(all[k]) << '\n';
    }
    return ExitCode::success;
}

}  // namespace morv::spritetool
