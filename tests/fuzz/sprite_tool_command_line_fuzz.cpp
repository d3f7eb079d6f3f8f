// Any command line given to morvantilux-sprite: it ends with one of its four
// documented statuses; a usage error and a bad input are one line each, a
// failed output one line too, and whatever it says on the error stream is
// in lines that name the program. No save leaves a temporary file, and an
// output is written only where it was asked for.
//
// Input: the words separated by NUL bytes; a word "@name" is a file of the
// target's own directory (sprite files whole and cut short, one too wide, a
// PNG, junk, a directory, a named pipe). Outputs may be written there and
// nowhere else: the file system refuses to create anything outside it.
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "sprite_tool.h"
#include "spritefile/file_system.h"
#include "spritefile/path_parts.h"
#include "support/fuzz/fixture_files.h"
#include "support/fuzz/promise.h"

namespace {

using morv::fuzzing::promise;
using morv::spritefile::SysResult;

// The real file system, but a new file may be made only in the target's own
// directory.
class OwnDirectoryOnly final : public morv::spritefile::ForwardingFileSystem {
public:
    SysResult<int> createUnnamed(const std::string& directory, std::uint32_t permissions) override {
        if (!inside(directory)) {
            return {.value = -1, .error = EROFS};
        }
        return ForwardingFileSystem::createUnnamed(directory, permissions);
    }
    SysResult<int> createExclusive(const std::string& path, std::uint32_t permissions) override {
        if (!inside(morv::spritefile::splitPath(path).directory)) {
            return {.value = -1, .error = EROFS};
        }
        return ForwardingFileSystem::createExclusive(path, permissions);
    }
    // The fixtures themselves stay as they are, so that every run sees the
    // same inputs.
    int giveName(int fd, const std::string& path) override {
        return mayPlace(path) ? ForwardingFileSystem::giveName(fd, path) : EROFS;
    }
    int rename(const std::string& from, const std::string& to) override {
        return mayPlace(to) ? ForwardingFileSystem::rename(from, to) : EROFS;
    }

private:
    static bool inside(const std::string& directory) { return directory == morv::fuzzing::fixtureDirectory(); }
    static bool mayPlace(const std::string& path) {
        const auto parts = morv::spritefile::splitPath(path);
        return inside(parts.directory) && morv::fuzzing::fixtureNames().count(parts.name) == 0;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using morv::spritetool::ExitCode;
    const std::vector<std::string> words = morv::fuzzing::commandWords(data, size);
    // A word is printed as it is, a line break in it included, so a command
    // line with one would break the one-line promise by its own hand.
    if (morv::fuzzing::anyLineBreak(words)) {
        return 0;
    }
    OwnDirectoryOnly files;
    std::ostringstream out;
    std::ostringstream err;
    const ExitCode code = morv::spritetool::runSpriteTool(words, files, out, err);
    const std::size_t lines = morv::fuzzing::linesStartingWith(err.str(), "morvantilux-sprite: ");

    switch (code) {
    case ExitCode::success: {
        const std::string said = err.str();
        for (std::size_t at = 0; at < said.size(); at = said.find('\n', at) + 1) {
            const std::string_view rest = std::string_view(said).substr(at + 20);
            promise(rest.starts_with("warning: ") || rest.starts_with("note: "), "success says only notes");
        }
        break;
    }
    case ExitCode::badUsage:
        promise(lines == 1 && err.str().ends_with(" (see morvantilux-sprite --help)\n"), "a usage error is one line");
        promise(out.str().empty(), "a usage error prints nothing else");
        break;
    case ExitCode::badInput:
    case ExitCode::outputFailed:
        promise(lines == 1, "a failure is one line");
        promise(out.str().empty(), "a failure prints nothing else");
        break;
    default: promise(false, "one of the documented statuses");
    }
    promise(!morv::fuzzing::clearOutputs(), "no save leaves a temporary file");
    return 0;
}
