/*
 * Ties a scratch directory to the lifetime of one object: the constructor clears what a former run
 * left and creates it anew, the destructor deletes it. The name joins the process id and the
 * running test's name, so the object must be built while a test runs. Bytes are written and read
 * in binary, so that comparisons see exactly what is on disk.
 */
#pragma once
// A fresh temporary folder for one settings test, removed with everything in it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

class ConfigTestFolder {
public:
    ConfigTestFolder()
        : path_(std::filesystem::temp_directory_path()
                / ("dovrel-config-" + std::to_string(::getpid()) + "-"
                   + testing::UnitTest::GetInstance()->current_test_info()->name()))
    {
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ConfigTestFolder(const ConfigTestFolder&) = delete;
    ConfigTestFolder& operator=(const ConfigTestFolder&) = delete;
    ~ConfigTestFolder()
    {
        // A test may have taken permissions away from the folder, and without them its contents
        // could not be removed. The error_code overloads keep a failed cleanup from throwing out
        // of the destructor.
        std::error_code ignored;
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                     ignored);
        std::filesystem::remove_all(path_, ignored);
    }

    const std::filesystem::path& path() const { return path_; }

    static void writeBytes(const std::filesystem::path& file, const std::string& bytes)
    {
        std::ofstream(file, std::ios::binary) << bytes;
    }

    static std::string readBytes(const std::filesystem::path& file)
    {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }

    // The names in the folder, sorted.
    std::vector<std::string> entries() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(path_))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    std::filesystem::path path_;
};
