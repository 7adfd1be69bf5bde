// The two lookup images the library carries, and the generator that made them.
#include <gtest/gtest.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>

#include "BeautyReference.h"

// POSIX leaves this declaration to the program. The generator test passes it to posix_spawnp so
// that python3 starts with the environment of the test process.
extern char** environ;

namespace {

// A file that cannot be opened gives an empty string, not an error, so the generator test checks
// for emptiness first; two missing files would otherwise compare as equal.
std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(BeautyLookupImages, TheGrayCurveIsTheLiftTable) {
    const cv::Mat& gray = BeautyReference::library_gray();
    ASSERT_EQ(gray.cols, 256);
    ASSERT_EQ(gray.rows, 1);
    ASSERT_EQ(gray.channels(), 4);
    const auto curve = BeautyReference::gray_curve();
    for (int v = 0; v < 256; ++v) {
        const cv::Vec4b p = gray.at<cv::Vec4b>(0, v);
        EXPECT_EQ(p, cv::Vec4b(curve[v], curve[v], curve[v], 255)) << "input " << v;
    }
    // A few entries by hand from the table: the lift at 38 is 2, at 39 is 1, at 177 is 4, at 255 is 0.
    EXPECT_EQ(curve[0], 0);
    EXPECT_EQ(curve[16], 17);
    EXPECT_EQ(curve[38], 40);
    // 38 + 2 and 39 + 1 both give 40, so the curve may stay level between neighbours and a
    // strictly rising check would fail here.
    EXPECT_EQ(curve[39], 40);
    EXPECT_EQ(curve[111], 117);
    EXPECT_EQ(curve[177], 181);
    EXPECT_EQ(curve[178], 183);
    EXPECT_EQ(curve[246], 247);
    EXPECT_EQ(curve[255], 255);
}

TEST(BeautyLookupImages, TheCubeHoldsItsAnchors) {
    const cv::Mat& cube = BeautyReference::library_cube();
    ASSERT_EQ(cube.cols, 64);
    ASSERT_EQ(cube.rows, 64);
    ASSERT_EQ(cube.channels(), 4);
    struct Anchor {
        int r, g, b;
        uint8_t out[3];
    };
    const Anchor anchors[] = {
        {0, 0, 0, {0, 0, 0}},          {4, 4, 4, {84, 93, 93}},       {8, 8, 8, {160, 170, 172}},
        {12, 12, 12, {210, 219, 223}}, {15, 15, 15, {242, 249, 251}}, {15, 0, 0, {251, 5, 23}},
        {0, 15, 0, {10, 233, 37}},     {0, 0, 15, {48, 57, 229}},     {10, 7, 5, {194, 155, 127}},
        {12, 9, 7, {216, 183, 163}},   {14, 11, 9, {236, 209, 191}},
    };
    for (const Anchor& a : anchors) {
        // Blue picks the tile (row-major in the 4 x 4 grid), red the column and green the row inside it.
        const cv::Vec4b p = cube.at<cv::Vec4b>((a.b / 4) * 16 + a.g, (a.b % 4) * 16 + a.r);
        // For {10, 7, 5}, blue 5 lies in tile row 1, tile column 1, so the pixel comes from row 16
        // + 7 = 23, column 16 + 10 = 26.
        EXPECT_EQ(p, cv::Vec4b(a.out[0], a.out[1], a.out[2], 255)) << a.r << ", " << a.g << ", " << a.b;
    }
    // A brightening grade: greys up to the 12th level go up (white itself is brought down a little by its
    // anchor), and each channel rises with its own input.
    for (int b = 0; b < 16; ++b) {
        for (int g = 0; g < 16; ++g) {
            for (int r = 0; r < 16; ++r) {
                const cv::Vec4b p = cube.at<cv::Vec4b>((b / 4) * 16 + g, (b % 4) * 16 + r);
                EXPECT_EQ(p[3], 255);
                // Red 15 is the last column of its tile; one step further would read another blue
                // level or leave the image.
                if (r < 15) {
                    EXPECT_GE(cube.at<cv::Vec4b>((b / 4) * 16 + g, (b % 4) * 16 + r + 1)[0], p[0]);
                }
                if (g < 15) {
                    EXPECT_GE(cube.at<cv::Vec4b>((b / 4) * 16 + g + 1, (b % 4) * 16 + r)[1], p[1]);
                }
                // The next blue level is another tile, not the next pixel: from b = 3 to b = 4 the
                // read moves from tile row 0, column 3 to tile row 1, column 0.
                if (b < 15) {
                    EXPECT_GE(cube.at<cv::Vec4b>(((b + 1) / 4) * 16 + g, ((b + 1) % 4) * 16 + r)[2], p[2]);
                }
                // r * 17 spreads the levels 0 to 15 over 0 to 255. Level 12 is 204 and its anchor
                // starts at 210, while level 15 is 255 and its anchor starts at 242. Black is left
                // out because 0 is not greater than 0.
                if (r == g && g == b && r > 0 && r <= 12) {
                    for (int c = 0; c < 3; ++c) EXPECT_GT(p[c], r * 17) << "grey " << r;
                }
            }
        }
    }
}

TEST(BeautyLookupImages, TheGeneratorWritesTheCommittedFiles) {
    // mkdtemp writes the final name over the X characters, so this has to be a writable array and
    // not a pointer to a literal.
    char folder[] = "/tmp/beauty-lookups.XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string source = SKYVANE_TEST_SOURCE_DIR;
    const std::string tool = source + "/tools/beauty/make_beauty_lookups.py";
    const char* argv[] = {"python3", tool.c_str(), "--output-dir", folder, nullptr};
    pid_t child = 0;
    ASSERT_EQ(posix_spawnp(&child, "python3", nullptr, nullptr, const_cast<char* const*>(argv), environ), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // WEXITSTATUS has a meaning only for a child that exited normally, so a child ended by a
    // signal must stop the test here.
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    for (const char* file :
         {"/parlo/beauty_opengl/lookup/beauty_gray.png", "/parlo/beauty_opengl/lookup/beauty_lookup.png",
          "/parlo/beauty_opengl/BeautyLookupImages.cpp"}) {
        const std::string fresh = read_file(folder + std::string(file));
        EXPECT_FALSE(fresh.empty()) << file;
        // Comparing inside EXPECT_TRUE keeps the binary contents of the images out of the failure
        // message.
        EXPECT_TRUE(fresh == read_file(source + file)) << "rerun tools/beauty/make_beauty_lookups.py: " << file;
        unlink((folder + std::string(file)).c_str());
    }
    // rmdir removes empty folders only, so the files go first and then the folders from the
    // innermost outwards.
    rmdir((folder + std::string("/parlo/beauty_opengl/lookup")).c_str());
    rmdir((folder + std::string("/parlo/beauty_opengl")).c_str());
    rmdir((folder + std::string("/parlo")).c_str());
    rmdir(folder);
}

}  // namespace
