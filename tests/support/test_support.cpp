#include "support/test_support.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

namespace veldris::testing {

TempDir::TempDir() {
#ifdef _WIN32
    // No mkdtemp: a random name, taken only if the directory is new.
    std::random_device random;
    for (int attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
        const auto candidate = std::filesystem::temp_directory_path() / ("veldris-test-" + std::to_string(random()));
        if (std::filesystem::create_directory(candidate)) path_ = candidate;
    }
    if (path_.empty()) throw std::runtime_error("no temporary directory");
#else
    std::string pattern = (std::filesystem::temp_directory_path() / "veldris-test-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
#endif
}

TempDir::~TempDir() {
    std::error_code ignored;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path_, ignored);
}

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFile(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

std::filesystem::path sourcePath(std::string_view relative) {
    return std::filesystem::path(VELDRIS_SOURCE_DIR) / relative;
}

std::string contestData(int contacts) {
    std::string data =
        "KOPF;1.41;Test\r\n"
        "E;QQ4RTV/P;JO50JP;QQ4RTV;a;b;c;d;e;25;812;10;287;50986;851;49;0;0;0;0;0\r\n";
    for (int i = 1; i <= contacts; ++i)
        data += "19960203;1403;QQ9YHI;59;" + std::to_string(i) + ";59;9;SSB;JO40VH;80;1;E;;;\r\n";
    return data;
}

}  // namespace veldris::testing
