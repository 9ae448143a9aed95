#pragma once

#include <filesystem>
#include <random>
#include <string>
#include <system_error>

namespace trovex::test {

// A new folder of its own in the temporary directory, removed with everything in it on every
// path. Throws std::system_error when it cannot be made.
class FreshFolder {
public:
    // The folder's name is `prefix` and a unique ending.
    explicit FreshFolder(const std::string& prefix) {
        std::random_device seed;
        std::mt19937_64 random(seed());
        std::error_code error;
        for (int attempt = 0; attempt < 100; ++attempt) {
            path_ = std::filesystem::temp_directory_path() / (prefix + "-" + std::to_string(random()));
            // False without an error when the name is taken: try another.
            if (std::filesystem::create_directory(path_, error)) return;
            if (error) break;
        }
        throw std::system_error(error, "no fresh folder for " + prefix);
    }
    ~FreshFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    FreshFolder(const FreshFolder&) = delete;
    FreshFolder& operator=(const FreshFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace trovex::test
