// Runs a fuzz target over files without the fuzzer, so that an ordinary
// build compiles every target and the test suite feeds it its seeds.
//   fuzz_NAME FILE-OR-FOLDER...

#include "fuzz_check.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <vector>

namespace fs = std::filesystem;

namespace {

bool runFile(const fs::path &path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::cerr << "cannot read " << path << '\n';
        return false;
    }
    const std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t *>(bytes.data()), bytes.size());
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    int files = 0;
    bool ok = true;
    for (int i = 1; i < argc; ++i) {
        const fs::path arg(argv[i]);
        std::vector<fs::path> paths;
        if (fs::is_directory(arg)) {
            for (const auto &entry : fs::directory_iterator(arg)) {
                if (entry.is_regular_file() && entry.path().filename().string().front() != '.')
                    paths.push_back(entry.path());
            }
            std::sort(paths.begin(), paths.end());
        } else if (fs::exists(arg)) {
            paths.push_back(arg);
        }
        for (const fs::path &path : paths) {
            ok = runFile(path) && ok;
            ++files;
        }
    }
    std::cout << files << " inputs\n";
    return ok ? 0 : 1;
}
