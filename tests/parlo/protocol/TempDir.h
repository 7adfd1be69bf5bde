#pragma once
// A fresh folder under the system temporary folder (TMPDIR: the run's own under scripts/test.sh), removed
// with everything in it. When none can be made the path is empty: nothing is removed then, and file() names
// nothing a test could write to.
#include <cstdlib>
#include <filesystem>
#include <string>

class TempDir {
public:
    TempDir() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "parlo-test-XXXXXX").string();
        char* made = mkdtemp(tmpl.data());
        path_ = made ? made : "";
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_.empty() ? std::string() : path_ + "/" + name; }

private:
    std::string path_;
};
