// The plug-in as the program uses it: loaded with dlopen, its two exports resolved by name, its model
// taken from share/skyvane/Assets/Recognizer of the build tree.

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "Recognizer/IRecognizer.h"
#include "RecognizerTestModels.h"
#include "RecognizerTestStrokes.h"

using Lyn::Plugin::IRecognizer;
using Lyn::Plugin::RecognizerInput;
using Lyn::Plugin::RecognizerOutput;
using RecognizerTest::Polyline;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

namespace {

constexpr double kPi = 3.14159265358979;

// Loads the plug-in afresh for each test and unloads it afterwards. Engines must be gone before
// TearDown, because their code and m_destroy live inside the library; the tests keep them as
// locals, which end with the test body.
class RecognizerPluginTest : public testing::Test {
protected:
    void SetUp() override {
        // RTLD_NOW makes an unresolved symbol fail here instead of at some later call. RTLD_LOCAL
        // keeps the plug-in's symbols from serving libraries loaded after it.
        m_library = dlopen(LYN_RECOGNIZER_PLUGIN_PATH, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(m_library, nullptr) << dlerror();
        m_create =
            reinterpret_cast<Lyn::Plugin::CreateRecognizerFunc>(dlsym(m_library, Lyn::Plugin::kCreateRecognizerSymbol));
        m_destroy = reinterpret_cast<Lyn::Plugin::DestroyRecognizerFunc>(
            dlsym(m_library, Lyn::Plugin::kDestroyRecognizerSymbol));
        ASSERT_NE(m_create, nullptr);
        ASSERT_NE(m_destroy, nullptr);
    }
    void TearDown() override {
        // TearDown runs even when a fatal check stopped SetUp, so the handle may still be null.
        if (m_library != nullptr) {
            dlclose(m_library);
        }
    }

    using EnginePtr = std::unique_ptr<IRecognizer, Lyn::Plugin::DestroyRecognizerFunc>;
    // Creates an engine and runs init with standard output captured into m_initOutput, where a
    // test can compare the message. An engine whose init failed is still returned, since tests go
    // on to use it without a model.
    EnginePtr makeEngine(const std::string& modelDir, bool expectInit) {
        // Freed through the plug-in's own export, so the library that allocated the object also
        // releases it.
        EnginePtr engine(m_create(), m_destroy);
        EXPECT_NE(engine, nullptr);
        if (engine) {
            // GoogleTest allows one stdout capture at a time, so this one is closed before the
            // engine is returned and tests can start their own.
            CaptureStdout();
            EXPECT_EQ(engine->init(modelDir), expectInit) << modelDir;
            m_initOutput = GetCapturedStdout();
        }
        return engine;
    }
    // Starts from an empty output on each call because the engine appends points. It also expects
    // true for strokes that are no shape; only kind tells those apart.
    RecognizerOutput run(IRecognizer& engine, const RecognizerInput& input) {
        RecognizerOutput output;
        EXPECT_TRUE(engine.execute(input, output));
        return output;
    }

    void* m_library = nullptr;
    Lyn::Plugin::CreateRecognizerFunc m_create = nullptr;
    Lyn::Plugin::DestroyRecognizerFunc m_destroy = nullptr;
    std::string m_initOutput;
};

// Samples at 0, 2, ... 116 plus the end point 118 make 60 points. The stroke is shared, so tests
// that need a damaged one change a copy.
const RecognizerInput& straightStroke() {
    static const RecognizerInput stroke = Polyline({{0, 0}, {118, 0}});
    return stroke;
}

}  // namespace

// Called directly because unique_ptr skips its deleter for a null pointer, so no other test
// reaches this case.
TEST_F(RecognizerPluginTest, DestroyingNothingIsHarmless) { m_destroy(nullptr); }

TEST_F(RecognizerPluginTest, ShippedModelLoadsFromTheShareFolder) {
    EnginePtr engine = makeEngine(LYN_RECOGNIZER_MODEL_DIR, true);
    // A successful load prints nothing; a failed one names the path, as
    // WithoutModelOnlyGeometryAnswers checks.
    EXPECT_EQ(m_initOutput, "");
}

TEST_F(RecognizerPluginTest, StraightStrokeIsALine) {
    EnginePtr engine = makeEngine(LYN_RECOGNIZER_MODEL_DIR, true);
    ASSERT_EQ(straightStroke().points.size(), 60u);
    const RecognizerOutput out = run(*engine, straightStroke());
    EXPECT_EQ(out.kind, 1);
    ASSERT_EQ(out.points.size(), 2u);
    EXPECT_EQ(out.points[0].x, 0);
    EXPECT_EQ(out.points[1].x, 118);
    EXPECT_EQ(out.points[1].y, 0);
}

TEST_F(RecognizerPluginTest, HookGivesArrowAndSecondLegGivesOpenAngle) {
    EnginePtr engine = makeEngine(LYN_RECOGNIZER_MODEL_DIR, true);
    // The last leg is 30 long and folds back at 30 degrees, ending near (174, 15). The answer
    // keeps just the tail and the tip, not the hook.
    const RecognizerOutput arrow =
        run(*engine, Polyline({{0, 0}, {200, 0}, {200 - 30 * std::cos(kPi / 6), 30 * std::sin(kPi / 6)}}));
    EXPECT_EQ(arrow.kind, 2);
    ASSERT_EQ(arrow.points.size(), 2u);
    EXPECT_EQ(arrow.points[0].x, 0);
    EXPECT_NEAR(arrow.points[1].x, 200, 4);

    const RecognizerOutput angle = run(*engine, Polyline({{0, 0}, {200, 0}, {200, 120}}));
    EXPECT_EQ(angle.kind, 52);
    ASSERT_EQ(angle.points.size(), 3u);
    // The corner may be found up to two samples (4 units) off, but the end is exact, since
    // Polyline emits the last vertex unchanged.
    EXPECT_NEAR(angle.points[1].x, 200, 4);
    EXPECT_EQ(angle.points[2].x, 200);
    EXPECT_EQ(angle.points[2].y, 120);
}

TEST_F(RecognizerPluginTest, ShippedModelRecognisesCleanClosedShapes) {
    EnginePtr engine = makeEngine(LYN_RECOGNIZER_MODEL_DIR, true);
    const RecognizerOutput circle = run(*engine, RecognizerTest::Ellipse(150, 150));
    EXPECT_EQ(circle.kind, 3);
    const RecognizerOutput ellipse = run(*engine, RecognizerTest::Ellipse(250, 100));
    EXPECT_EQ(ellipse.kind, 3);
    ASSERT_EQ(ellipse.points.size(), 2u);
    // The two points span the whole width, 2 * 250 = 500, not the radius.
    EXPECT_NEAR(ellipse.points[1].x - ellipse.points[0].x, 500, 10);
    // Corner order matters: this outline starts with a vertical edge. Begun along the horizontal
    // edge, the same rectangle is expected as kind 51 in InjectedScoresPickTheClass.
    const RecognizerOutput rectangle = run(*engine, Polyline({{0, 0}, {0, 180}, {300, 180}, {300, 0}, {0, 0}}));
    EXPECT_EQ(rectangle.kind, 4);
    const RecognizerOutput triangle = run(*engine, Polyline({{0, 0}, {300, 0}, {150, 240}, {0, 0}}));
    EXPECT_EQ(triangle.kind, 51);
    EXPECT_EQ(triangle.points.size(), 3u);
    const RecognizerOutput diamond = run(*engine, Polyline({{150, 0}, {300, 150}, {150, 300}, {0, 150}, {150, 0}}));
    EXPECT_EQ(diamond.kind, 51);
    EXPECT_EQ(diamond.points.size(), 4u);
}

TEST_F(RecognizerPluginTest, WithoutModelOnlyGeometryAnswers) {
    const std::string dir = RecognizerTest::MakeTempDir();
    EnginePtr engine = makeEngine(dir + "/", false);
    // The engine adds its own slash before the file name, hence the double one. This message has
    // no line end, unlike the one printed by execute below.
    EXPECT_EQ(m_initOutput, "Failed to load model: " + dir + "//shape.tflite");
    EXPECT_EQ(run(*engine, straightStroke()).kind, 1);
    CaptureStdout();
    const RecognizerOutput circle = run(*engine, RecognizerTest::Ellipse(150, 150));
    EXPECT_EQ(GetCapturedStdout(), "retinaface detector model uninitialized.\n");
    EXPECT_EQ(circle.kind, -1);
    EXPECT_TRUE(circle.points.empty());
    // The checks above are all non-fatal, so a failing one still reaches this clean-up.
    RecognizerTest::RemoveDir(dir);
}

TEST_F(RecognizerPluginTest, CorruptModelMeansNoClosedShapes) {
    const std::string dir = RecognizerTest::MakeTempDir();
    // The header reads like a real model but the text breaks off inside the tensor list, so the
    // file opens and the failure comes from its contents.
    RecognizerTest::WriteModel(dir, "%YAML:1.0\n---\nformat: skyvane-lite-model\nversion: 1\ntensors: [ { name: x");
    EnginePtr engine = makeEngine(dir, false);
    CaptureStdout();
    EXPECT_EQ(run(*engine, RecognizerTest::Ellipse(150, 150)).kind, -1);
    // Ends the capture and drops the text; here only the answers matter.
    GetCapturedStdout();
    EXPECT_EQ(run(*engine, straightStroke()).kind, 1);
    RecognizerTest::RemoveDir(dir);
}

TEST_F(RecognizerPluginTest, UnusableStrokesGiveNoShape) {
    EnginePtr engine = makeEngine(LYN_RECOGNIZER_MODEL_DIR, true);
    // Copies of the good stroke, each spoiled in one way. With the model loaded, a missing model
    // cannot explain the -1.
    RecognizerInput few = straightStroke();
    few.points.resize(4);
    RecognizerInput notANumber = straightStroke();
    notANumber.points[10].x = std::numeric_limits<double>::quiet_NaN();
    RecognizerInput huge = straightStroke();
    huge.points.back().x = 1e300;
    huge.width = 1e300;
    for (const RecognizerInput* input : {&few, &notANumber, &huge}) {
        const RecognizerOutput out = run(*engine, *input);
        EXPECT_EQ(out.kind, -1);
        EXPECT_TRUE(out.points.empty());
    }
}

TEST_F(RecognizerPluginTest, InjectedScoresPickTheClass) {
    const std::string dir = RecognizerTest::MakeTempDir();
    const RecognizerInput square = Polyline({{0, 0}, {0, 180}, {300, 180}, {300, 0}, {0, 0}});
    struct {
        const char* name;
        std::vector<float> scores;
        int kind;
        size_t points;
    } cases[] = {
        {"triangle", {0.9f, 0, 0, 0, 0, 0, 0}, 51, 3},
        {"first above half wins", {0.4f, 0.6f, 0.9f, 0, 0, 0, 0}, 4, 2},
        {"rectangle settled by its first edge", {0, 0, 0.9f, 0, 0, 0, 0}, 4, 2},
        {"round", {0, 0, 0, 0.9f, 0, 0, 0}, 3, 2},
        {"further class", {0, 0, 0, 0, 0.9f, 0, 0}, -1, 0},
        {"nothing confident", {0.5f, 0.2f, 0.1f, 0.5f, 0, 0, 0}, -1, 0},
    };
    for (const auto& c : cases) {
        // Each row overwrites the same file, so the engine has to be created after the write to
        // load that row's scores.
        RecognizerTest::WriteModel(dir, RecognizerTest::ConstantScoresModel(c.scores));
        EnginePtr engine = makeEngine(dir, true);
        const RecognizerOutput out = run(*engine, square);
        EXPECT_EQ(out.kind, c.kind) << c.name;
        EXPECT_EQ(out.points.size(), c.points) << c.name;
    }
    // Started rightwards, the same rectangle is settled as turned: its four corners.
    RecognizerTest::WriteModel(dir, RecognizerTest::ConstantScoresModel({0, 0, 0.9f, 0, 0, 0, 0}));
    EnginePtr engine = makeEngine(dir, true);
    const RecognizerOutput turned = run(*engine, Polyline({{0, 0}, {300, 0}, {300, 180}, {0, 180}, {0, 0}}));
    EXPECT_EQ(turned.kind, 51);
    EXPECT_EQ(turned.points.size(), 4u);
    RecognizerTest::RemoveDir(dir);
}

TEST_F(RecognizerPluginTest, AfterUninitExecuteAnswersNoShape) {
    EnginePtr engine = makeEngine(LYN_RECOGNIZER_MODEL_DIR, true);
    engine->uninit();
    // A straight stroke is answered even without a model, so -1 here shows that uninit takes away
    // more than the model.
    const RecognizerOutput out = run(*engine, straightStroke());
    EXPECT_EQ(out.kind, -1);
    EXPECT_TRUE(out.points.empty());
}
