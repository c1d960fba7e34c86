// Group "res": the main window's pictures (ribbon tools and their state variants, loot icons and
// the example pictures of the Training and Upgrade pages), drawn with OpenCV primitives only.

#include "tools/datagen/Generator.h"

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Points = std::vector<cv::Point>;

cv::Scalar Rgb(int r, int g, int b)
{
    return cv::Scalar(b, g, r, 255);
}

const cv::Scalar kWhite = Rgb(255, 255, 255);
const cv::Scalar kOutline = Rgb(60, 60, 60);

cv::Mat Transparent(int width, int height)
{
    return cv::Mat(height, width, CV_8UC4, cv::Scalar(0, 0, 0, 0));
}

void Polygon(cv::Mat& image, const Points& points, const cv::Scalar& colour)
{
    cv::fillPoly(image, std::vector<Points>{points}, colour, cv::LINE_AA);
}

void Disc(cv::Mat& image, cv::Point centre, int radius, const cv::Scalar& colour)
{
    cv::circle(image, centre, radius, colour, cv::FILLED, cv::LINE_AA);
}

// A round 48-pixel button face with a darker rim.
cv::Mat ButtonFace(const cv::Scalar& colour)
{
    cv::Mat image = Transparent(48, 48);
    Disc(image, {24, 24}, 22, kOutline);
    Disc(image, {24, 24}, 20, colour);
    return image;
}

void Text(cv::Mat& image, const std::string& text, cv::Point origin, double scale,
          const cv::Scalar& colour, int thickness)
{
    cv::putText(image, text, origin, cv::FONT_HERSHEY_SIMPLEX, scale, colour, thickness,
                cv::LINE_AA);
}

cv::Mat StartIcon()
{
    cv::Mat image = ButtonFace(Rgb(40, 160, 60));
    Polygon(image, {{18, 13}, {36, 24}, {18, 35}}, kWhite);
    return image;
}

cv::Mat StopIcon()
{
    cv::Mat image = ButtonFace(Rgb(200, 50, 40));
    cv::rectangle(image, {16, 16}, {32, 32}, kWhite, cv::FILLED, cv::LINE_AA);
    return image;
}

cv::Mat PauseIcon(const cv::Scalar& face)
{
    cv::Mat image = ButtonFace(face);
    cv::rectangle(image, {16, 14}, {21, 34}, kWhite, cv::FILLED, cv::LINE_AA);
    cv::rectangle(image, {27, 14}, {32, 34}, kWhite, cv::FILLED, cv::LINE_AA);
    return image;
}

cv::Mat EyeIcon(bool crossed)
{
    cv::Mat image = Transparent(48, 48);
    cv::ellipse(image, {24, 24}, {21, 12}, 0, 0, 360, kOutline, cv::FILLED, cv::LINE_AA);
    cv::ellipse(image, {24, 24}, {19, 10}, 0, 0, 360, kWhite, cv::FILLED, cv::LINE_AA);
    Disc(image, {24, 24}, 8, Rgb(40, 110, 200));
    Disc(image, {24, 24}, 4, Rgb(20, 20, 20));
    if (crossed)
        cv::line(image, {8, 40}, {40, 8}, Rgb(200, 40, 40), 4, cv::LINE_AA);
    return image;
}

cv::Mat FolderIcon()
{
    cv::Mat image = Transparent(48, 48);
    Polygon(image, {{4, 12}, {18, 12}, {22, 16}, {44, 16}, {44, 40}, {4, 40}}, Rgb(190, 140, 40));
    Polygon(image, {{4, 40}, {10, 22}, {46, 22}, {40, 40}}, Rgb(240, 190, 70));
    return image;
}

cv::Mat DiskIcon(bool withPencil)
{
    cv::Mat image = Transparent(48, 48);
    Polygon(image, {{6, 6}, {36, 6}, {42, 12}, {42, 42}, {6, 42}}, Rgb(40, 80, 160));
    cv::rectangle(image, {14, 6}, {32, 18}, Rgb(220, 220, 220), cv::FILLED, cv::LINE_AA);
    cv::rectangle(image, {26, 8}, {30, 16}, Rgb(40, 80, 160), cv::FILLED, cv::LINE_AA);
    cv::rectangle(image, {12, 26}, {36, 42}, kWhite, cv::FILLED, cv::LINE_AA);
    if (withPencil) {
        Polygon(image, {{26, 44}, {28, 36}, {44, 20}, {48, 24}, {32, 40}}, Rgb(230, 170, 40));
        Polygon(image, {{26, 44}, {28, 38}, {31, 41}}, Rgb(60, 60, 60));
    }
    return image;
}

cv::Mat LanguageIcon(const std::string& code, const cv::Scalar& tile, const cv::Scalar& ink)
{
    cv::Mat image = Transparent(48, 48);
    cv::rectangle(image, {3, 8}, {44, 40}, kOutline, cv::FILLED, cv::LINE_AA);
    cv::rectangle(image, {5, 10}, {42, 38}, tile, cv::FILLED, cv::LINE_AA);
    Text(image, code, {8, 32}, 0.75, ink, 2);
    return image;
}

cv::Mat HelpIcon()
{
    cv::Mat image = ButtonFace(Rgb(50, 110, 210));
    Text(image, "?", {15, 35}, 1.1, kWhite, 3);
    return image;
}

cv::Mat CoinIcon()
{
    cv::Mat image = Transparent(24, 24);
    Disc(image, {12, 12}, 10, Rgb(170, 120, 10));
    Disc(image, {12, 12}, 8, Rgb(250, 200, 40));
    Disc(image, {10, 10}, 3, Rgb(255, 240, 160));
    return image;
}

cv::Mat DropIcon(const cv::Scalar& rim, const cv::Scalar& body, const cv::Scalar& shine)
{
    cv::Mat image = Transparent(24, 24);
    Polygon(image, {{12, 1}, {20, 13}, {4, 13}}, rim);
    Disc(image, {12, 15}, 8, rim);
    Polygon(image, {{12, 4}, {18, 13}, {6, 13}}, body);
    Disc(image, {12, 15}, 6, body);
    Disc(image, {10, 15}, 2, shine);
    return image;
}

// A patch of village lawn with one building, marked by a white pointer the way the player
// picks a position.
cv::Mat ExampleScene(const cv::Scalar& roof, bool boostMark)
{
    cv::Mat image(120, 180, CV_8UC4, Rgb(110, 170, 70));
    for (int x = -120; x < 180; x += 20)
        cv::line(image, {x, 120}, {x + 120, 0}, Rgb(100, 160, 62), 1, cv::LINE_AA);
    Polygon(image, {{90, 30}, {130, 50}, {90, 70}, {50, 50}}, Rgb(150, 110, 70));
    Polygon(image, {{50, 50}, {90, 70}, {90, 95}, {50, 75}}, Rgb(120, 85, 55));
    Polygon(image, {{90, 70}, {130, 50}, {130, 75}, {90, 95}}, Rgb(95, 65, 40));
    Polygon(image, {{90, 15}, {130, 50}, {90, 55}, {50, 50}}, roof);
    if (boostMark) {
        Disc(image, {150, 25}, 14, Rgb(60, 40, 10));
        Polygon(image, {{150, 13}, {160, 27}, {153, 27}, {153, 37}, {147, 37}, {147, 27},
                        {140, 27}},
                Rgb(120, 230, 60));
    } else {
        Disc(image, {150, 25}, 14, Rgb(60, 40, 10));
        Polygon(image, {{150, 14}, {161, 31}, {139, 31}}, Rgb(250, 200, 40));
    }
    Polygon(image, {{96, 60}, {96, 88}, {103, 81}, {108, 92}, {112, 90}, {107, 79}, {116, 79}},
            kWhite);
    cv::polylines(image, std::vector<Points>{{{96, 60}, {96, 88}, {103, 81}, {108, 92},
                                              {112, 90}, {107, 79}, {116, 79}}},
                  true, kOutline, 1, cv::LINE_AA);
    return image;
}

void Write(const std::filesystem::path& folder, const char* name, const cv::Mat& image)
{
    const auto file = folder / name;
    if (!cv::imwrite(file.string(), image, {cv::IMWRITE_PNG_COMPRESSION, 9}))
        throw std::runtime_error("cannot write " + file.string());
}

void GenerateResourceImages(const std::filesystem::path& dataRoot)
{
    const auto folder = dataRoot / "res";
    std::filesystem::create_directories(folder);
    Write(folder, "start_48.png", StartIcon());
    Write(folder, "stop_48.png", StopIcon());
    Write(folder, "pause.png", PauseIcon(Rgb(230, 150, 30)));
    Write(folder, "paused.png", PauseIcon(Rgb(130, 130, 130)));
    Write(folder, "hide_48.png", EyeIcon(true));
    Write(folder, "show_48.png", EyeIcon(false));
    Write(folder, "open_48.png", FolderIcon());
    Write(folder, "save_48.png", DiskIcon(false));
    Write(folder, "save_as.png", DiskIcon(true));
    Write(folder, "Chinese.png", LanguageIcon("CN", Rgb(210, 40, 40), Rgb(255, 220, 0)));
    Write(folder, "English.png", LanguageIcon("EN", Rgb(30, 60, 150), kWhite));
    Write(folder, "help_48.png", HelpIcon());
    Write(folder, "gold.png", CoinIcon());
    Write(folder, "elixir.png", DropIcon(Rgb(150, 30, 150), Rgb(225, 80, 248), Rgb(255, 200, 255)));
    Write(folder, "darkElixir.png", DropIcon(Rgb(20, 10, 30), Rgb(70, 50, 90), Rgb(160, 140, 190)));
    Write(folder, "boost_example.png", ExampleScene(Rgb(180, 60, 50), true));
    Write(folder, "upgrade_example.png", ExampleScene(Rgb(60, 90, 180), false));
}

const Datagen::Registration kResourceImages(
    "res", "main window pictures: ribbon tools, loot icons, example pictures",
    GenerateResourceImages);

} // namespace
