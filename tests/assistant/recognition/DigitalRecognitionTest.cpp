#include "assistant/recognition/DigitalRecognition.h"
#include "assistant/recognition/GameScene.h"
#include "engine/log/MemoryLogListener.h"
#include "tests/engine/ScratchFolder.h"
#include "tools/datagen/DigitGlyphs.h"

#include <gtest/gtest.h>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <string>

namespace {

const std::string kDataDir = QUILLFERN_DATA_DIR;

Tamsel::String SampleFile(const char* name)
{
    return Tamsel::String((kDataDir + "/digitalRecog/" + name).c_str());
}

// A number as the screen shows it (light glyphs over a coloured background), prepared the way the
// robot prepares a number area before reading it.
GameScene PreparedNumber(const std::string& text, const Datagen::GlyphStyle& style, int leftMargin = 2)
{
    const int blankWidth = Datagen::RenderGlyph('0', style).cols / 2;
    cv::Mat ink = Datagen::RenderText(text, style, 2, blankWidth, 2);
    cv::copyMakeBorder(ink, ink, 0, 0, leftMargin - 2, 0, cv::BORDER_CONSTANT, cv::Scalar(0));
    cv::Mat coverage;
    cv::cvtColor(ink, coverage, cv::COLOR_GRAY2BGR);
    coverage.convertTo(coverage, CV_32FC3, 1.0 / 255);
    const cv::Mat background(ink.size(), CV_32FC3, cv::Scalar(90, 40, 20));
    const cv::Mat glyphColour(ink.size(), CV_32FC3, cv::Scalar(235, 245, 250));
    cv::Mat blended = background.mul(cv::Scalar::all(1) - coverage) + glyphColour.mul(coverage);
    cv::Mat screen;
    blended.convertTo(screen, CV_8UC3);

    GameScene scene(screen);
    scene.TransformColor(cv::COLOR_BGR2GRAY);
    scene.Threshold(100, 255, cv::THRESH_TOZERO);
    return scene;
}

std::string WithoutBlanks(std::string text)
{
    text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
    return text;
}

class DigitalRecognitionTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(common.Init(SampleFile("digital_common.yml")));
        ASSERT_TRUE(force.Init(SampleFile("digital_force.yml")));
    }

    static std::string ReadCommon(const GameScene& scene)
    {
        const Tamsel::String text = common.Recognize(scene, 0.2f, 0.7f, cv::RETR_EXTERNAL);
        return std::string(text.data(), text.size());
    }

    static DigitalRecognition common;
    static DigitalRecognition force;
};

DigitalRecognition DigitalRecognitionTest::common;
DigitalRecognition DigitalRecognitionTest::force;

TEST_F(DigitalRecognitionTest, ReadsNumbersInSeveralStyles)
{
    const Datagen::GlyphStyle styles[] = {
        {cv::FONT_HERSHEY_SIMPLEX, 0.5, 1}, {cv::FONT_HERSHEY_SIMPLEX, 0.85, 1}, {cv::FONT_HERSHEY_DUPLEX, 1.0, 2},
        {cv::FONT_HERSHEY_DUPLEX, 1.2, 1},  {cv::FONT_HERSHEY_SIMPLEX, 1.4, 2},
    };
    const char* values[] = {"0", "7", "42", "305", "1234567", "9081726", "1/5", "250/260"};
    for (const auto& style : styles)
        for (const char* value : values)
            EXPECT_EQ(ReadCommon(PreparedNumber(value, style)), value)
                << "font " << style.fontFace << " scale " << style.scale << " thickness " << style.thickness;
}

TEST_F(DigitalRecognitionTest, WideGapsBecomeBlanks)
{
    const Datagen::GlyphStyle style{cv::FONT_HERSHEY_SIMPLEX, 0.7, 1};
    EXPECT_EQ(ReadCommon(PreparedNumber("1 234 567", style)), "1 234 567");
    EXPECT_EQ(ReadCommon(PreparedNumber("80 000", style)), "80 000");
    // A number that starts far from the left edge of its area gets leading blanks.
    const std::string shifted = ReadCommon(PreparedNumber("88", style, 40));
    EXPECT_GT(shifted.find_first_not_of(' '), 0u);
    EXPECT_EQ(WithoutBlanks(shifted), "88");
}

TEST_F(DigitalRecognitionTest, ForceReaderReadsBoldTroopCounts)
{
    const Datagen::GlyphStyle styles[] = {
        {cv::FONT_HERSHEY_DUPLEX, 0.8, 2}, {cv::FONT_HERSHEY_TRIPLEX, 1.0, 3}, {cv::FONT_HERSHEY_DUPLEX, 1.4, 3}};
    for (const auto& style : styles)
        for (const char* value : {"5", "12", "208", "36"}) {
            const Tamsel::String text = force.Recognize(PreparedNumber(value, style), 0.75f, 0.7f, cv::RETR_TREE);
            EXPECT_EQ(WithoutBlanks(std::string(text.data(), text.size())), value) << style.scale;
        }
}

// Upright bars (taller than wide) stand in for glyphs where only the layout matters.
cv::Mat Bars(const cv::Size& area, std::initializer_list<cv::Rect> bars)
{
    cv::Mat image(area, CV_8UC1, cv::Scalar(0));
    for (const cv::Rect& bar : bars)
        image(bar).setTo(255);
    return image;
}

TEST_F(DigitalRecognitionTest, BlanksFollowTheGapUnit)
{
    // Three glyphs and one speck: unit = trunc(32 x 0.7 / 4) = 5; the first box is measured from 0.
    const GameScene scene(
        Bars({60, 30}, {cv::Rect(12, 4, 10, 20), cv::Rect(25, 4, 12, 20), cv::Rect(40, 4, 10, 20), cv::Rect(55, 0, 1, 1)}));
    const std::string text = ReadCommon(scene);
    ASSERT_EQ(text.size(), 5u);
    EXPECT_EQ(text.substr(0, 2), "  ");
    EXPECT_EQ(text.find(' ', 2), std::string::npos);

    // Gaps of exactly one unit and of two units less one give one blank each; an overlap (the
    // last two boxes, not touching) none. unit = trunc(30 x 0.7 / 4) = 5: gaps 5, 9 and -2.
    const GameScene gaps(Bars({50, 30}, {cv::Rect(0, 4, 10, 20), cv::Rect(15, 4, 10, 20), cv::Rect(34, 14, 5, 15),
                                         cv::Rect(37, 0, 5, 12)}));
    const std::string spaced = ReadCommon(gaps);
    ASSERT_EQ(spaced.size(), 6u);
    EXPECT_EQ(std::count(spaced.begin(), spaced.end(), ' '), 2);
    EXPECT_EQ(spaced[1], ' ');
    EXPECT_EQ(spaced[3], ' ');
}

TEST_F(DigitalRecognitionTest, GlyphFilterAndZeroUnit)
{
    // Area 30 high, ratio 0.2: a box 6 high is dropped, 7 high kept, 10 x 10 dropped (not taller).
    const GameScene filtered(Bars({40, 30}, {cv::Rect(0, 0, 3, 6), cv::Rect(10, 0, 6, 7), cv::Rect(25, 0, 10, 10)}));
    EXPECT_EQ(WithoutBlanks(ReadCommon(filtered)).size(), 1u);

    // Widths summing to 10 with 8 contours: unit trunc(10 x 0.7 / 8) = 0, nothing is read.
    const GameScene crowded(Bars({60, 30}, {cv::Rect(0, 0, 5, 20), cv::Rect(10, 0, 5, 20), cv::Rect(20, 0, 1, 1),
                                            cv::Rect(25, 0, 1, 1), cv::Rect(30, 0, 1, 1), cv::Rect(35, 0, 1, 1),
                                            cv::Rect(40, 0, 1, 1), cv::Rect(45, 0, 1, 1)}));
    EXPECT_EQ(ReadCommon(crowded), "");
}

TEST_F(DigitalRecognitionTest, NothingToReadGivesEmptyText)
{
    EXPECT_EQ(ReadCommon(GameScene(cv::Mat(20, 40, CV_8UC1, cv::Scalar(0)))), "");
    EXPECT_EQ(ReadCommon(GameScene()), "");
    EXPECT_EQ(ReadCommon(GameScene(cv::Mat(20, 40, CV_8UC3, cv::Scalar::all(255)))), "");

    const DigitalRecognition untrained;
    EXPECT_FALSE(untrained.IsInitialized());
    EXPECT_EQ(untrained.Recognize(PreparedNumber("12", {cv::FONT_HERSHEY_SIMPLEX, 0.7, 1}), 0.2f, 0.7f, 0), "");
}

class SampleFileTest : public ::testing::Test {
protected:
    Tamsel::String Write(const std::string& name, int width, int height, const cv::Mat& data, const cv::Mat& classes)
    {
        const std::string path = m_folder / name;
        cv::FileStorage storage(path, cv::FileStorage::WRITE);
        if (width >= 0)
            storage << "width" << width;
        storage << "height" << height << "data" << data << "classes" << classes;
        return Tamsel::String(path.c_str());
    }

    ScratchFolder m_folder;
};

TEST_F(SampleFileTest, MismatchedFilesFailInitAndLeaveTheReaderAsItWas)
{
    const cv::Mat data(3, 12, CV_32FC1, cv::Scalar(1));
    const cv::Mat classes = (cv::Mat_<float>(3, 1) << 48, 49, 50);
    struct Case {
        const char* name;
        int width;
        int height;
        cv::Mat data;
        cv::Mat classes;
    } const cases[] = {
        {"columns.yml", 4, 4, data, classes},                                   // 12 columns, 16 expected
        {"rows.yml", 3, 4, data, (cv::Mat_<float>(2, 1) << 48, 49)},           // 3 samples, 2 classes
        {"types.yml", 3, 4, cv::Mat(3, 12, CV_8UC1, cv::Scalar(1)), classes},   // bytes, not floats
        {"classtypes.yml", 3, 4, data, (cv::Mat_<int>(3, 1) << 48, 49, 50)},
        {"nowidth.yml", -1, 4, data, classes},
        {"huge.yml", 65536, 65536, data, classes},                              // size product beyond 32 bits
        {"empty.yml", 3, 4, cv::Mat(), cv::Mat()},
    };
    DigitalRecognition reader;
    const Tamsel::String good = Write("good.yml", 3, 4, data, classes);
    ASSERT_TRUE(reader.Init(good));
    for (const auto& c : cases) {
        Tamsel::ScopedLogCapture log;
        EXPECT_FALSE(reader.Init(Write(c.name, c.width, c.height, c.data, c.classes))) << c.name;
        EXPECT_TRUE(log.Contains("Bad digit samples")) << c.name;
        EXPECT_TRUE(reader.IsInitialized());
        EXPECT_EQ(reader.GetSampleWidth(), 3);
        EXPECT_EQ(reader.GetSampleHeight(), 4);
    }

    const std::string garbage = m_folder / "garbage.yml";
    m_folder.Write("garbage.yml", "%YAML:1.0\n---\nwidth: [ 1, 2\n  data: {{{\n");
    ASSERT_FALSE(ScratchFolder::Read(garbage).empty());
    DigitalRecognition fresh;
    EXPECT_FALSE(fresh.Init(Tamsel::String(garbage.c_str())));
    EXPECT_FALSE(fresh.Init(Tamsel::String((m_folder / "missing.yml").c_str())));
    EXPECT_FALSE(fresh.IsInitialized());
}

} // namespace
