// The model-based classifier: loading, its failure texts, input preparation and the score rule.

#include <gtest/gtest.h>

#include <fstream>
#include <opencv2/imgproc.hpp>

#include "RecognizerTestModels.h"
#include "ShapeClassifyTFlite.h"

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

namespace {

// Tests that need a model write a small one into a temporary folder of their own, load it with
// LoadModel and compare what Detect returns, or what went to stdout, with the expected value.
// LoadModel answers 1 for success and 0 for failure, and without a loaded model Detect must still
// answer UNDECIDED. The printed texts are compared as well, so rewording them in the classifier
// breaks tests here. Input preparation is static and tested without a model.
class RecognizerClassifierTest : public testing::Test {
protected:
    void SetUp() override {
        m_dir = RecognizerTest::MakeTempDir();
        ASSERT_FALSE(m_dir.empty());
    }
    void TearDown() override { RecognizerTest::RemoveDir(m_dir); }

    cv::Mat anyRaster() const {
        cv::Mat raster = cv::Mat::zeros(32, 32, CV_8UC3);
        // The models give constant scores, so the drawing does not influence the answer; it only
        // has to be a non-empty three-channel image.
        cv::rectangle(raster, cv::Rect(4, 4, 24, 24), cv::Scalar(255, 255, 255));
        return raster;
    }

    std::string m_dir;
};

}  // namespace

TEST_F(RecognizerClassifierTest, MissingModelNamesItsPath) {
    ShapeClassifyTFlite classifier;
    CaptureStdout();
    EXPECT_EQ(classifier.LoadModel(m_dir + "/"), 0);
    // LoadModel adds its own slash and does not tidy the path, hence the double one; unlike the
    // Detect message below, this text has no line end.
    EXPECT_EQ(GetCapturedStdout(), "Failed to load model: " + m_dir + "//shape.tflite");
    CaptureStdout();
    EXPECT_EQ(classifier.Detect(anyRaster()), CShape::UNDECIDED);
    EXPECT_EQ(GetCapturedStdout(), "retinaface detector model uninitialized.\n");
}

TEST_F(RecognizerClassifierTest, DamagedModelsAreRefused) {
    const std::string good = RecognizerTest::ConstantScoresModel({0.9f, 0, 0, 0, 0, 0, 0});
    struct {
        const char* name;
        std::string text;
        std::string output;
    } cases[] = {
        {"empty file", "", "Failed to load model: "},
        {"not a document", std::string("\x01\x02\xff\xfe garbage {{{[[", 18), "Failed to load model: "},
        {"another format", "%YAML:1.0\n---\nformat: other\nversion: 1\n", "Failed to load model: "},
        {"cut short", good.substr(0, good.size() / 2), "Failed to load model: "},
        {"unknown operator",
         [&] {
             std::string t = good;
             // Both names have 13 characters, so only the operator changes. Were the name absent
             // from the model text, find would give npos and replace would throw, so an undamaged
             // model cannot slip through.
             t.replace(t.find("MEAN_CHANNELS"), 13, "CONVOLUTION_9");
             return t;
         }(),
         "Failed to create interpreter!"},
        {"huge tensor",
         [&] {
             std::string t = good;
             // 100000 x 32 x 32 x 3 is 307,200,000 elements; the load itself must refuse it,
             // before tensors are allocated.
             t.replace(t.find("[ 1, 32, 32, 3 ]"), 16, "[ 100000, 32, 32, 3 ]");
             return t;
         }(),
         "Failed to load model: "},
        {"tensors that do not fit",
         [&] {
             std::string t = good;
             // 16 x 16 x 1 gives 256 values where the network takes 1024 (32 x 32 x 1). The text
             // still loads; the mismatch shows at allocation.
             t.replace(t.find("[ 1, 32, 32, 1 ]"), 16, "[ 1, 16, 16, 1 ]");
             return t;
         }(),
         "Failed to allocate tensors!"},
        {"network too large",
         [&] {
             std::string t = good;
             t.replace(t.find("layer_sizes: [ 1024, 7 ]"), 24, "layer_sizes: [ 1024, 60000 ]");
             return t;
         }(),
         "Failed to load model: "},
        {"network weights missing",
         [&] {
             std::string t = good;
             for (int i = 0; i < 3; ++i) {
                 // Without a count, erase cuts to the end of the text, so each pass drops the last
                 // entry at this indent and whatever follows it.
                 t.erase(t.rfind("               - "));
             }
             return t;
         }(),
         "Failed to load model: "},
        {"two inputs", RecognizerTest::ConstantScoresModel({0.9f, 0, 0, 0, 0, 0, 0}, false, 2),
         "Graph needs to have 1 and only 1 input!"},
    };
    for (const auto& c : cases) {
        RecognizerTest::WriteModel(m_dir, c.text);
        ShapeClassifyTFlite classifier;
        CaptureStdout();
        EXPECT_EQ(classifier.LoadModel(m_dir), 0) << c.name;
        const std::string out = GetCapturedStdout();
        // rfind from position 0 can match only at the start, so this is a prefix test.
        EXPECT_EQ(out.rfind(c.output, 0), 0u) << c.name << ": " << out;
        CaptureStdout();
        EXPECT_EQ(classifier.Detect(anyRaster()), CShape::UNDECIDED) << c.name;
        GetCapturedStdout();
    }
}

// Scores are tried in order and the first strictly above 0.5 decides: 0.4, 0.6, 0.9 gives index 1,
// UPRIGHT_RECT, although 0.9 is larger. Exactly 0.5 does not count, and an eighth output is
// ignored even at 0.9.
TEST_F(RecognizerClassifierTest, FirstScoreAboveHalfDecides) {
    struct {
        const char* name;
        std::vector<float> scores;
        int expected;
    } cases[] = {
        {"first above half wins, not the largest", {0.4f, 0.6f, 0.9f, 0, 0, 0, 0}, CShape::UPRIGHT_RECT},
        {"triangle", {0.9f, 0, 0, 0, 0, 0, 0}, CShape::TRIANGLE},
        {"rectangle for get_rect", {0, 0, 0.51f, 0, 0, 0, 0}, CShape::TURNED_RECT},
        {"round", {0, 0, 0, 0.7f, 0, 0, 0}, CShape::CIRCLE},
        {"class 9", {0, 0, 0, 0, 0.8f, 0, 0}, CShape::EXTRA_9},
        {"class 10", {0, 0, 0, 0, 0, 0.8f, 0}, CShape::EXTRA_10},
        {"class 11", {0, 0, 0, 0, 0, 0, 0.8f}, CShape::EXTRA_11},
        {"all at or below half", {0.5f, 0.5f, 0.3f, 0.5f, 0.1f, 0.2f, 0.5f}, CShape::UNDECIDED},
        {"eighth output", {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.1f, 0.2f, 0.9f}, CShape::UNDECIDED},
        {"fewer scores", {0.2f, 0.8f}, CShape::UPRIGHT_RECT},
    };
    for (bool floatInput : {false, true}) {
        for (const auto& c : cases) {
            RecognizerTest::WriteModel(m_dir, RecognizerTest::ConstantScoresModel(c.scores, floatInput));
            ShapeClassifyTFlite classifier;
            ASSERT_EQ(classifier.LoadModel(m_dir), 1) << c.name;
            EXPECT_EQ(classifier.Detect(anyRaster()), c.expected) << c.name << (floatInput ? " (float input)" : "");
        }
    }
}

TEST_F(RecognizerClassifierTest, EmptyRasterIsReported) {
    RecognizerTest::WriteModel(m_dir, RecognizerTest::ConstantScoresModel({0.9f, 0, 0, 0, 0, 0, 0}));
    ShapeClassifyTFlite classifier;
    ASSERT_EQ(classifier.LoadModel(m_dir), 1);
    CaptureStdout();
    EXPECT_EQ(classifier.Detect(cv::Mat()), CShape::UNDECIDED);
    EXPECT_EQ(GetCapturedStdout(), "input empty.\n");
}

TEST_F(RecognizerClassifierTest, FailedReloadDropsTheOldModel) {
    RecognizerTest::WriteModel(m_dir, RecognizerTest::ConstantScoresModel({0.9f, 0, 0, 0, 0, 0, 0}));
    ShapeClassifyTFlite classifier;
    ASSERT_EQ(classifier.LoadModel(m_dir), 1);
    EXPECT_EQ(classifier.Detect(anyRaster()), CShape::TRIANGLE);
    CaptureStdout();
    // Nothing was written to this folder, so the load fails. Had the earlier model been kept, the
    // next Detect would answer TRIANGLE.
    EXPECT_EQ(classifier.LoadModel(m_dir + "/missing"), 0);
    EXPECT_EQ(classifier.Detect(anyRaster()), CShape::UNDECIDED);
    GetCapturedStdout();
}

TEST(RecognizerClassifierInputTest, SamplesBecomeZeroOrOneInRedGreenBlue) {
    // 127 and 128 lie on either side of the cut between 0 and 1.
    cv::Mat raster(32, 32, CV_8UC3, cv::Scalar(127, 128, 255));  // blue, green, red
    raster.at<cv::Vec3b>(3, 4) = cv::Vec3b(200, 0, 100);
    const cv::Mat input = ShapeClassifyTFlite::PrepareInput(raster, 32, 32);
    ASSERT_EQ(input.type(), CV_8UC3);
    EXPECT_EQ(input.at<cv::Vec3b>(0, 0), cv::Vec3b(1, 1, 0)) << "red 255 -> 1, green 128 -> 1, blue 127 -> 0";
    EXPECT_EQ(input.at<cv::Vec3b>(3, 4), cv::Vec3b(0, 0, 1)) << "red 100 -> 0 first, blue 200 -> 1 last";
    // Width comes before height in the arguments; unequal sizes reveal a swap.
    const cv::Mat small = ShapeClassifyTFlite::PrepareInput(raster, 16, 8);
    EXPECT_EQ(small.cols, 16);
    EXPECT_EQ(small.rows, 8);
}
