// The files a command-line fuzz target works on: a directory of its own,
// made once per process, holding a few inputs of each kind. A word of the
// fuzzed command line that begins with '@' names a file in it ("@a.spr"),
// so that the fuzzer reaches the readers without knowing where the
// directory is; any other word is passed as it is.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace morv::fuzzing {

// The directory, made with its files on the first call.
const std::string& fixtureDirectory();

// The names of the files it holds from the start.
const std::set<std::string>& fixtureNames();

// Removes whatever a run left in the directory beside the fixtures, and
// says whether any of it was a temporary file of a save of this process.
bool clearOutputs();

// The bytes split at NUL into words, '@' words taken into the directory.
std::vector<std::string> commandWords(const std::uint8_t* data, std::size_t size);

// Whether a word holds a line break.
bool anyLineBreak(const std::vector<std::string>& words);

// Promises that every line of `text` ends and begins with `start`; gives
// the number of lines.
std::size_t linesStartingWith(const std::string& text, const std::string& start);

}  // namespace morv::fuzzing
