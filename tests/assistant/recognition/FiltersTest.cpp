#include "assistant/recognition/GameScene.h"
#include "engine/log/LogLevel.h"
#include "engine/log/MemoryLogListener.h"

#include <gtest/gtest.h>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <cmath>
#include <functional>
#include <string>

namespace {

cv::Mat Gradient()
{
    cv::Mat image(16, 16, CV_8UC1);
    for (int i = 0; i < 256; ++i)
        image.at<unsigned char>(i / 16, i % 16) = static_cast<unsigned char>(i);
    return image;
}

int ByteAfterContrast(float factor, int value)
{
    GameScene scene(cv::Mat(1, 1, CV_8UC1, cv::Scalar(value)));
    scene.ContrastAdjust(factor);
    return scene.GetImage().at<unsigned char>(0, 0);
}

bool SameImage(const cv::Mat& a, const cv::Mat& b)
{
    return a.size() == b.size() && a.type() == b.type() && cv::norm(a, b, cv::NORM_INF) == 0;
}

TEST(FiltersTest, ContrastAdjustTable)
{
    struct Case {
        float factor;
        int in;
        int out;
    } const cases[] = {
        {1.5f, 0, 0},   {1.5f, 100, 86}, {1.5f, 128, 128}, {1.5f, 200, 236}, {1.5f, 255, 255},
        {0.5f, 127, 128}, {0.5f, 0, 64}, {0.0f, 3, 128},   {1.0f, 77, 77},   {2.0f, 129, 130},
        {1e10f, 129, 255}, {1e10f, 127, 0}, {-1e10f, 127, 255}, {std::nanf(""), 200, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ByteAfterContrast(c.factor, c.in), c.out) << c.factor << " " << c.in;
}

TEST(FiltersTest, ByteFiltersRewritePixelsInPlaceSoViewsSeeThem)
{
    GameScene scene(cv::Mat(4, 4, CV_8UC3, cv::Scalar(10, 20, 30)));
    const GameScenePtr view = scene.GetSubScene({1, 1, 3, 3}, false);
    scene.InverseColor();
    int r, g, b;
    ASSERT_TRUE(view->GetPixelRGB({0, 0}, r, g, b));
    EXPECT_EQ(r, 225);
    EXPECT_EQ(b, 245);
    scene.InverseColor();
    EXPECT_TRUE(SameImage(scene.GetImage(), cv::Mat(4, 4, CV_8UC3, cv::Scalar(10, 20, 30))));
}

struct Refusal {
    const char* name;
    std::function<void(GameScene&)> apply;
    const char* line;
};

TEST(FiltersTest, RefusedParametersAreLoggedAndChangeNothing)
{
    const Refusal cases[] = {
        {"GameScene::Blur", [](GameScene& s) { s.Blur(6, 7); }, "Invalidate ksize!"},
        {"GameScene::Blur", [](GameScene& s) { s.Blur(7, -7); }, "Invalidate ksize!"},
        {"GameScene::Blur", [](GameScene& s) { s.Blur(-1, 3); }, "Invalidate ksize!"},
        {"GameScene::GaussianBlur", [](GameScene& s) { s.GaussianBlur(3, 4); }, "Invalidate ksize!"},
        {"GameScene::MedianBlur", [](GameScene& s) { s.MedianBlur(-3); }, "Invalidate ksize!"},
        {"GameScene::BilateralFilter", [](GameScene& s) { s.BilateralFilter(4); }, "Invalidate ksize!"},
        {"GameScene::ErodeDilate", [](GameScene& s) { s.ErodeDilate(2, 0, true); }, "size must be odd!"},
        {"GameScene::Resize", [](GameScene& s) { s.Resize(0, 2.0, 1); }, "Invalidate resize factor!"},
        {"GameScene::Resize", [](GameScene& s) { s.Resize(2.0, -1, 1); }, "Invalidate resize factor!"},
        {"GameScene::RemoveNoise", [](GameScene& s) { SContourList k; s.RemoveNoise(1, k, 0); }, "Invalidate Mat depth!"},
    };
    for (const auto& c : cases) {
        const cv::Mat original = std::string(c.line) == "Invalidate Mat depth!" ? cv::Mat(16, 16, CV_16UC1, cv::Scalar(9))
                                                                                : Gradient();
        GameScene scene(original.clone());
        Tamsel::ScopedLogCapture log;
        c.apply(scene);
        EXPECT_TRUE(SameImage(scene.GetImage(), original)) << c.name;
        ASSERT_EQ(log.Count(), 1u) << c.name;
        const auto line = log.Lines().front();
        EXPECT_EQ(line.level, Tamsel::LOG_LEVEL_ERROR);
        EXPECT_EQ(line.function, c.name);
        EXPECT_EQ(line.message, c.line) << c.name;
    }
}

TEST(FiltersTest, EmptySceneIsLoggedFirst)
{
    const std::function<void(GameScene&)> filters[] = {
        [](GameScene& s) { s.TransformColor(6); },     [](GameScene& s) { s.InverseColor(); },
        [](GameScene& s) { s.Resize(0, 0, 1); },       [](GameScene& s) { s.Blur(2, 2); },
        [](GameScene& s) { s.GaussianBlur(3, 3); },    [](GameScene& s) { s.MedianBlur(3); },
        [](GameScene& s) { s.BilateralFilter(5); },    [](GameScene& s) { s.EqualizeHist(); },
        [](GameScene& s) { s.ContrastAdjust(2); },     [](GameScene& s) { s.Threshold(1, 255, 0); },
        [](GameScene& s) { s.ErodeDilate(4, 0, true); }, [](GameScene& s) { SContourList k; s.RemoveNoise(1, k, 0); },
    };
    for (const auto& apply : filters) {
        GameScene empty;
        Tamsel::ScopedLogCapture log;
        apply(empty);
        EXPECT_FALSE(empty.IsValid());
        ASSERT_EQ(log.Count(), 1u);
        EXPECT_EQ(log.Lines().front().message, "Invalidate Mat!");
    }
}

TEST(FiltersTest, OpenCvRefusalsAreCaughtAndLogged)
{
    const cv::Mat colour(8, 8, CV_8UC3, cv::Scalar(1, 2, 3));
    const std::function<void(GameScene&)> refused[] = {
        [](GameScene& s) { s.EqualizeHist(); },                    // one channel only
        [](GameScene& s) { s.TransformColor(cv::COLOR_GRAY2BGR); }, // code does not fit three channels
        [](GameScene& s) { s.Threshold(0, 255, cv::THRESH_OTSU); }, // Otsu needs one channel
        [](GameScene& s) { SContourList k{{}}; s.RemoveNoise(1, k, 0); EXPECT_TRUE(k.empty()); },
    };
    for (const auto& apply : refused) {
        GameScene scene(colour.clone());
        Tamsel::ScopedLogCapture log;
        EXPECT_NO_THROW(apply(scene));
        EXPECT_TRUE(SameImage(scene.GetImage(), colour));
        EXPECT_TRUE(log.Contains("OpenCV error"));
    }
}

TEST(FiltersTest, AcceptedFiltersChangeTheImage)
{
    GameScene blurred(Gradient());
    blurred.Blur(7, 7);
    EXPECT_FALSE(SameImage(blurred.GetImage(), Gradient()));

    GameScene resized(Gradient());
    resized.Resize(2.0, 2.0, cv::INTER_LINEAR);
    EXPECT_EQ(resized.GetSize(), (SSize{32, 32}));

    GameScene grey(cv::Mat(4, 4, CV_8UC3, cv::Scalar(0, 0, 255)));
    grey.TransformColor(cv::COLOR_BGR2GRAY);
    EXPECT_EQ(grey.GetImage().type(), CV_8UC1);
    grey.Threshold(100, 255, cv::THRESH_TOZERO); // red alone is 76 in grey
    EXPECT_EQ(cv::countNonZero(grey.GetImage()), 0);
}

TEST(FiltersTest, RemoveNoiseKeepsTheBoxesOfLargeBlobs)
{
    cv::Mat image(30, 40, CV_8UC1, cv::Scalar(0));
    image(cv::Rect(2, 2, 4, 4)).setTo(200);    // contour area 3 x 3 = 9
    image(cv::Rect(20, 10, 6, 9)).setTo(200);  // contour area 5 x 8 = 40
    image.at<unsigned char>(0, 39) = 50;        // a speck: area 0

    GameScene scene(image.clone());
    SContourList kept;
    Tamsel::ScopedLogCapture log;
    scene.RemoveNoise(10, kept, 0);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].rect, SRect(20, 10, 26, 19));
    EXPECT_DOUBLE_EQ(kept[0].area, 40.0);
    EXPECT_EQ(cv::countNonZero(scene.GetImage()), 6 * 9);
    EXPECT_TRUE(log.Contains("Contours: 3, removed: 2"));
    EXPECT_EQ(log.Lines().front().level, Tamsel::LOG_LEVEL_DEBUG);
    EXPECT_EQ(log.Lines().front().function, "GameScene::RemoveNoise");

    // A blob of exactly the minimum area stays; with nothing removed nothing is logged.
    GameScene again(image.clone());
    log.Clear();
    again.RemoveNoise(0, kept, 0);
    EXPECT_EQ(kept.size(), 3u);
    EXPECT_EQ(log.Count(), 0u);
    EXPECT_TRUE(SameImage(again.GetImage(), image));

    GameScene filled(image.clone());
    filled.RemoveNoise(9, kept, 7);
    EXPECT_EQ(kept.size(), 2u);
    EXPECT_EQ(filled.GetImage().at<unsigned char>(0, 39), 7);
    EXPECT_EQ(filled.GetImage().at<unsigned char>(3, 3), 200);
}

} // namespace
