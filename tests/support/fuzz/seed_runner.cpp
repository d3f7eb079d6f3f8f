// The main of a fuzz target outside fuzzing: runs it once over each seed of
// the files and directories given, which must pass without a trap or a
// sanitizer report. No seed at all fails, so a target cannot pass by
// testing nothing.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

int runOne(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    int seeds = 0;
    for (int k = 1; k < argc; ++k) {
        const std::filesystem::path path(argv[k]);
        if (std::filesystem::is_directory(path)) {
            for (const auto& entry : std::filesystem::directory_iterator(path)) {
                if (entry.is_regular_file()) {
                    seeds += runOne(entry.path());
                }
            }
        } else if (std::filesystem::is_regular_file(path)) {
            seeds += runOne(path);
        } else {
            std::fprintf(stderr, "no seed file or directory %s\n", argv[k]);
            return 1;
        }
    }
    if (seeds == 0) {
        std::fprintf(stderr, "no seeds to run\n");
        return 1;
    }
    std::printf("%d seeds run\n", seeds);
    return 0;
}
